#!/usr/bin/env python3
"""Writes the source list's reorder pointer, data/drag.ico: a 32x32 Windows icon with a
32-bit image and an alpha channel showing an up-and-down arrow over three list lines. The
list uses the icon's centre as the pointer's hot spot.

Usage: scripts/make_drag_icon.py [output path]
"""
import struct
import sys
from pathlib import Path

# K outline, W fill, B list line, S soft shadow, . transparent. 32 columns, centred.
ART = """
...............K................
..............KWK...............
.............KWWWK..............
............KWWWWWK.............
...........KWWWWWWWK............
..........KWWWWWWWWWK...........
.........KKKKKWWWKKKKKS.........
.............KWWWKSSSS..........
.............KWWWKS.............
.............KWWWKS.............
...KKKKKKKKKKKWWWKKKKKKKKKKKK...
...KBBBBBBBBBKWWWKBBBBBBBBBBKS..
...KKKKKKKKKKKWWWKKKKKKKKKKKKS..
.............KWWWKSSSSSSSSSSSS..
...KKKKKKKKKKKWWWKKKKKKKKKKKK...
...KBBBBBBBBBKWWWKBBBBBBBBBBKS..
...KKKKKKKKKKKWWWKKKKKKKKKKKKS..
.............KWWWKSSSSSSSSSSSS..
...KKKKKKKKKKKWWWKKKKKKKKKKKK...
...KBBBBBBBBBKWWWKBBBBBBBBBBKS..
...KKKKKKKKKKKWWWKKKKKKKKKKKKS..
.............KWWWKSSSSSSSSSSSS..
.............KWWWKS.............
.............KWWWKS.............
.........KKKKKWWWKKKKKS.........
..........KWWWWWWWWWKS..........
...........KWWWWWWWKS...........
............KWWWWWKS............
.............KWWWKS.............
..............KWKS..............
...............KS...............
................................
"""

SIZE = 32
COLOURS = {  # (blue, green, red, alpha)
    "K": (0x00, 0x00, 0x00, 0xFF),
    "W": (0xFF, 0xFF, 0xFF, 0xFF),
    "B": (0xD0, 0x80, 0x30, 0xFF),
    "S": (0x00, 0x00, 0x00, 0x50),
    ".": (0x00, 0x00, 0x00, 0x00),
}


def pixels():
    rows = ART.strip("\n").splitlines()
    assert len(rows) == SIZE and all(len(row) == SIZE for row in rows)
    return [list(row) for row in rows]


def icon_bytes():
    grid = pixels()
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(SIZE)):  # bitmaps are stored bottom-up
        for x in range(SIZE):
            xor += bytes(COLOURS[grid[y][x]])
        bits = 0
        for x in range(SIZE):
            if COLOURS[grid[y][x]][3] == 0:
                bits |= 1 << (SIZE - 1 - x)  # 1 = transparent
        mask += struct.pack(">I", bits)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1)  # type 1: icon
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "data" / "drag.ico"
    out.write_bytes(icon_bytes())
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
