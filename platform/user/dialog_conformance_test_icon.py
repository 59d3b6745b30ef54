#!/usr/bin/env python3
"""Writes dialog_conformance_test.ico: one 32 x 32, 16-colour image, a square of four blue and
yellow quarters on a transparent ground, for the test dialog's icon control."""
import os
import struct

SIZE = 32
# The standard 16-colour palette, as red, green, blue.
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLUE, YELLOW = 12, 11


def colour_at(x, y):
    """Palette index at (x, y), rows top-down; None where the icon is transparent."""
    if 4 <= x < 28 and 4 <= y < 28:
        return BLUE if (x < 16) == (y < 16) else YELLOW
    return None


def main():
    image, mask = b"", b""
    for y in range(SIZE - 1, -1, -1):  # bottom-up rows
        row, bits = bytearray(SIZE // 2), 0
        for x in range(SIZE):
            index = colour_at(x, y)
            if index is None:
                bits |= 1 << (31 - x)
                index = 0
            row[x // 2] |= index << 4 if x % 2 == 0 else index
        image += bytes(row)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 4, 0, len(image) + len(mask), 0, 0, 0, 0)
    colours = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    bitmap = header + colours + image + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(bitmap), 22)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "dialog_conformance_test.ico")
    with open(path, "wb") as out:
        out.write(directory + bitmap)


if __name__ == "__main__":
    main()
