#!/usr/bin/env python3
"""Writes the program's hand cursor, data/HAND-M.CUR: a 32x32 Windows cursor file with a
32-bit image, an alpha channel and its hot spot at the tip of the pointing finger.

Usage: scripts/make_hand_cursor.py [output path]
"""
import sys
from pathlib import Path

from icon_file import CURSOR, icon_file_bytes

# K outline, W fill, S soft shadow, . transparent.
ART = """
.....KK.............
....KWWK............
....KWWK............
....KWWK............
....KWWK............
....KWWKKK..........
....KWWKWWKKK.......
....KWWKWWKWWKK.....
.KK.KWWKWWKWWKWKS...
KWWKKWWWWWWWWKWWKS..
KWWWKWWWWWWWWWWWKS..
.KWWKWWWWWWWWWWWKS..
..KWWWWWWWWWWWWWKS..
..KWWWWWWWWWWWWWKS..
...KWWWWWWWWWWWWKS..
...KWWWWWWWWWWWKS...
....KWWWWWWWWWWKS...
....KWWWWWWWWWKS....
.....KWWWWWWWWKS....
.....KWWWWWWWWKS....
.....KKKKKKKKKKS....
......SSSSSSSSSS....
"""

SIZE = 32
HOT_SPOT = (5, 0)
COLOURS = {  # (blue, green, red, alpha)
    "K": (0x00, 0x00, 0x00, 0xFF),
    "W": (0xFF, 0xFF, 0xFF, 0xFF),
    "S": (0x00, 0x00, 0x00, 0x50),
    ".": (0x00, 0x00, 0x00, 0x00),
}


def pixels():
    rows = [line for line in ART.strip("\n").splitlines()]
    grid = [["."] * SIZE for _ in range(SIZE)]
    for y, line in enumerate(rows):
        for x, cell in enumerate(line):
            grid[y][x] = cell
    return grid


def cursor_bytes():
    return icon_file_bytes(pixels(), COLOURS, CURSOR, HOT_SPOT)


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "data" / "HAND-M.CUR"
    out.write_bytes(cursor_bytes())
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
