#!/usr/bin/env python3
"""Draws the sample picture, data/Samples/Sunrise.png: a small 64x40 landscape (sky, sun,
hills and a lake) written as a PNG with nothing but the standard library.

Usage: scripts/make_sample_picture.py [output path]
"""
import struct
import sys
import zlib
from pathlib import Path

WIDTH, HEIGHT = 64, 40


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def colour_at(x, y):
    sky_top, sky_low = (0x3a, 0x6e, 0xc8), (0xff, 0xc4, 0x7a)
    sun = (0xff, 0xe0, 0x5a)
    hill_near, hill_far = (0x2f, 0x8a, 0x3c), (0x5f, 0xa8, 0x5a)
    water = (0x2a, 0x5d, 0x9e)
    horizon = 28
    if y >= horizon + 4:
        # The lake mirrors a strip of the sun.
        shimmer = abs(x - 40) < 5 - (y - horizon - 4) // 2 and y % 2 == 0
        return sun if shimmer else mix(water, (0x12, 0x30, 0x60), (y - horizon - 4) / 8)
    far = horizon - 7 + abs((x % 24) - 12) // 2
    near = horizon - 2 + abs(((x + 9) % 32) - 16) // 4
    if y >= near:
        return hill_near
    if y >= far:
        return hill_far
    if (x - 40) ** 2 + (y - 17) ** 2 <= 36:
        return sun
    return mix(sky_top, sky_low, y / horizon)


def png(width, height, pixel):
    raw = b"".join(
        b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else (
        Path(__file__).resolve().parent.parent / "data" / "Samples" / "Sunrise.png")
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(png(WIDTH, HEIGHT, colour_at))


if __name__ == "__main__":
    main()
