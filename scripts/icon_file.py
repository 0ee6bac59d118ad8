"""One 32-bit image in the icon file form that both the drag icon and the hand cursor use:
a directory of one entry, a bitmap header, the colours bottom-up and a 1-bit mask."""
import struct

ICON = 1
CURSOR = 2


def icon_file_bytes(grid, colours, kind, entry_fields=(1, 32)):
    """grid: rows of colour keys, top row first. entry_fields: the directory entry's two
    fields after the size, an icon's planes and bit count or a cursor's hot spot."""
    size = len(grid)
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(size)):  # bitmaps are stored bottom-up
        for x in range(size):
            xor += bytes(colours[grid[y][x]])
        bits = 0
        for x in range(size):
            if colours[grid[y][x]][3] == 0:
                bits |= 1 << (size - 1 - x)  # 1 = transparent
        mask += struct.pack(">I", bits)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + xor + mask
    directory = struct.pack("<HHH", 0, kind, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, entry_fields[0], entry_fields[1], len(image), 6 + 16)
    return directory + entry + image
