#!/usr/bin/env python3
"""Draws the five 18 x 18 menu pictures of the main window on the key green #1EE600. Writes
each as a BMP file (24 bits, bottom-up, 2834 pixels per metre) into resources/menu/, and
app/Unit1Pictures.cpp with the picture streams that the window's layout stores, in hex as a
form file keeps binary data: the class name "TBitmap" as a length-prefixed string, the 32-bit
byte count of the file, then the file."""
import os
import struct

SIZE = 18
GREEN = (0x1E, 0xE6, 0x00)

# Pixel art, one character a pixel; "." is the key green.
PALETTE = {
    ".": GREEN,
    # head
    "k": (0x24, 0x28, 0x3C), "h": (0x4A, 0x52, 0x70), "w": (0xFF, 0xFF, 0xFF), "p": (0x00, 0x00, 0x00),
    "y": (0xFF, 0xD8, 0x00), "o": (0xC8, 0x90, 0x00),
    # window
    "d": (0x40, 0x40, 0x40), "b": (0x00, 0x40, 0xC8), "c": (0x60, 0x98, 0xF0), "s": (0xD8, 0xD8, 0xD8),
    "f": (0xF4, 0xF4, 0xF4), "g": (0xA0, 0xA0, 0xA0),
    # scroll
    "e": (0x80, 0x58, 0x20), "t": (0xD8, 0xA8, 0x60), "l": (0xF8, 0xE8, 0xC0), "m": (0xB0, 0x98, 0x70),
    # letter
    "a": (0x00, 0x30, 0xE0), "n": (0x00, 0x18, 0x90),
}

HEAD = """
..................
......kkkkkk......
....kkhhhhhhkk....
...khhkkkkkkhhk...
..khkkkkkkkkkkhk..
..kkkwwwkkwwwkkk..
.kkkwwwwkkwwwwkkk.
.kkkwwppkkwppwkkk.
.kkkwwppkkwppwkkk.
.kkkkwwkkkkwwkkkk.
.kkkkkkyyyykkkkkk.
..kkkkyyyyyykkkk..
..kkkkkoyyokkkkk..
...kkkkkookkkkk...
....kkkkkkkkkk....
......kkkkkk......
..................
..................
"""

WINDOW = """
..................
.dddddddddddddddd.
.dbbbbbbbbbbbbbbd.
.dbccbbbbbbbssfsd.
.dbbbbbbbbbbbbbbd.
.dddddddddddddddd.
.dffffffffffffffd.
.dfggggggggffffsd.
.dffffffffffffffd.
.dfggggggfffffffd.
.dffffffffffffffd.
.dfgggggggggffffd.
.dffffffffffffffd.
.dfggggfffffffffd.
.dffffffffffffffd.
.dfsssssssssssssd.
.dddddddddddddddd.
..................
"""

SCROLL = """
..................
...eeeeeeeeeeee...
..etttttttttttte..
..ettlllllllllte..
...eeelllllltee...
....elllllllle....
....elmmmmmmle....
....elllllllle....
....elmmmmmlle....
....elllllllle....
....elmmmmmmle....
....elllllllle....
....elmmmmllle....
...eetlllllleee...
..etlllllllllte...
..ettttttttttte...
...eeeeeeeeeee....
..................
"""

LETTER_A = """
..................
.......aaaa.......
.......aaaa.......
......aaaaaa......
......aannaa......
.....aaa..aaa.....
.....aan..aaa.....
....aaa....aaa....
....aan....aaa....
...aaaaaaaaaaaa...
...aaaaaaaaaaaa...
..aaan......aaa...
..aaa........aaa..
.aaan........aaa..
.aaa..........aaa.
.aaa..........aaa.
..................
..................
"""


def from_text(art):
    rows = [line for line in art.strip("\n").split("\n")]
    assert len(rows) == SIZE, len(rows)
    pixels = []
    for row in rows:
        assert len(row) == SIZE, row
        pixels.append([PALETTE[c.lower()] for c in row])
    return pixels


def pencil():
    """A violet pencil lying from the top right down to its tip at the lower left, drawing a
    gray line that trails off to the right along the bottom."""
    violet = {-1: (0xB0, 0x80, 0xE8), 0: (0x80, 0x40, 0xC0), 1: (0x50, 0x20, 0x88)}
    wood, graphite = (0xF0, 0xC8, 0x90), (0x38, 0x38, 0x38)
    ferrule, eraser = (0xC8, 0xC8, 0xC8), (0xF0, 0x80, 0xA0)
    gray = (0x80, 0x80, 0x80)
    px = [[GREEN] * SIZE for _ in range(SIZE)]
    for x in range(4, 16):
        px[15][x] = gray
    px[14][4] = gray
    for y in range(SIZE):
        for x in range(SIZE):
            d = x + y - 17          # across the pencil
            u = x - y               # along it, 13 at the eraser end, -9 at the tip
            if abs(d) > 1 or u > 13 or u < -9:
                continue
            if u >= 10:
                colour = eraser
            elif u >= 8:
                colour = ferrule
            elif u >= -4:
                colour = violet[d]
            elif u >= -7:
                colour = wood if abs(d) <= (1 if u > -7 else 0) else None
            else:
                colour = graphite if d == 0 else None
            if colour:
                px[y][x] = colour
    return px


def bmp(pixels):
    row_bytes = (SIZE * 3 + 3) // 4 * 4
    data = bytearray()
    for row in reversed(pixels):     # bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        data += line + bytes(row_bytes - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 2834, 2834, 0, 0)
    return header + info + bytes(data)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    here = os.path.join(root, "resources", "menu")
    pictures = {
        "BmpMenu1": from_text(HEAD),
        "BmpMenu2": pencil(),
        "BmpMenu3": from_text(WINDOW),
        "BmpMenu4": from_text(SCROLL),
        "BmpMenu5": from_text(LETTER_A),
    }
    source = [
        "// The picture streams of BmpMenu1 to BmpMenu5 as the main window's layout stores them.",
        "// Written by tools/make_menu_pictures.py; do not edit.",
        '#include "Unit1.h"',
        "",
        "const char* const Form1PictureData[5] = {",
    ]
    for name, pixels in pictures.items():
        assert pixels[SIZE - 1][0] == GREEN, name
        file = bmp(pixels)
        assert len(file) == 1062
        with open(os.path.join(here, name + ".bmp"), "wb") as f:
            f.write(file)
        stream = (bytes((7,)) + b"TBitmap" + struct.pack("<I", len(file)) + file).hex().upper()
        source.append("    // " + name)
        for i in range(0, len(stream), 96):
            source.append('    "' + stream[i:i + 96] + '"' + ("," if i + 96 >= len(stream) else ""))
    source.append("};")
    with open(os.path.join(root, "app", "Unit1Pictures.cpp"), "w") as f:
        f.write("\n".join(source) + "\n")


if __name__ == "__main__":
    main()
