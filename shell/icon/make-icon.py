#!/usr/bin/env python3
"""Draws the program's icon and writes it as a Windows icon file.

The file holds one 32x32 image in 16 colours: a 6-byte header, one 16-byte directory entry and a
744-byte image (40-byte bitmap header, 16-entry palette, 4-bit pixels, 1-bit transparency mask),
766 bytes in all. The picture is a festival passport: a navy booklet with a gold star, the lines
of its title, a red bookmark ribbon and confetti around it.

    make-icon.py [OUTPUT]      (default: passport.ico beside this script)
"""

import pathlib
import struct
import sys

SIZE = 32

# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, MAROON, OLIVE, NAVY = 0, 1, 3, 4
SILVER, GREY, RED, LIME, YELLOW, BLUE, MAGENTA, CYAN, WHITE = 7, 8, 9, 10, 11, 12, 13, 14, 15

STAR = [
    "......#......",
    ".....###.....",
    ".....###.....",
    "#############",
    ".###########.",
    "..#########..",
    "...#######...",
    "...#######...",
    "..####.####..",
    "..###...###..",
    ".##.......##.",
]

CONFETTI = [
    (2, 3, MAGENTA), (1, 9, CYAN), (2, 15, LIME), (1, 21, YELLOW), (3, 26, MAGENTA),
    (30, 1, YELLOW), (30, 8, MAGENTA), (29, 13, LIME), (31, 19, CYAN), (30, 25, YELLOW),
]


def draw():
    """The picture as rows of palette indices, top row first; None is transparent."""
    pixels = [[None] * SIZE for _ in range(SIZE)]

    def fill(left, top, right, bottom, colour):
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                pixels[y][x] = colour

    # Page block showing at the right and bottom, behind the cover.
    fill(7, 4, 28, 30, BLACK)
    fill(8, 5, 27, 29, WHITE)
    for y in range(6, 29, 2):
        pixels[y][27] = SILVER
    # The cover with its spine and a lighter crease beside the spine.
    fill(4, 2, 25, 28, BLACK)
    fill(5, 3, 24, 27, NAVY)
    fill(5, 3, 6, 27, BLACK)
    fill(7, 3, 7, 27, BLUE)
    # The gold star and the lines of the title below it.
    for dy, row in enumerate(STAR):
        for dx, mark in enumerate(row):
            if mark == "#":
                pixels[5 + dy][10 + dx] = YELLOW
    fill(11, 18, 22, 18, YELLOW)
    fill(12, 21, 21, 21, OLIVE)
    fill(13, 23, 20, 23, OLIVE)
    # A bookmark ribbon hanging out below the pages, notched at its end.
    fill(19, 25, 21, 30, RED)
    fill(19, 25, 19, 30, MAROON)
    pixels[31][19] = RED
    pixels[31][21] = RED
    for x, y, colour in CONFETTI:
        pixels[y][x] = colour
    return pixels


def icon_file(pixels):
    colour_rows, mask_rows = [], []
    for row in reversed(pixels):  # bitmaps store the bottom row first
        indices = [BLACK if p is None else p for p in row]
        colour_rows.append(bytes(indices[i] << 4 | indices[i + 1] for i in range(0, SIZE, 2)))
        mask = 0
        for p in row:
            mask = mask << 1 | (p is None)
        mask_rows.append(mask.to_bytes(SIZE // 8, "big"))
    colour = b"".join(colour_rows)
    mask = b"".join(mask_rows)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)

    # Height 64: the colour image and the mask stacked.
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 4, 0, len(colour) + len(mask),
                         0, 0, 0, 0)
    image = header + palette + colour + mask
    offset = 6 + 16
    directory = struct.pack("<BBBBHHII", SIZE, SIZE, len(PALETTE), 0, 1, 4, len(image), offset)
    data = struct.pack("<HHH", 0, 1, 1) + directory + image
    assert len(image) == 744 and len(data) == 766
    return data


def main():
    here = pathlib.Path(__file__).resolve().parent
    output = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here / "passport.ico"
    output.write_bytes(icon_file(draw()))


if __name__ == "__main__":
    main()
