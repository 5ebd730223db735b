#!/usr/bin/env python3
"""Writes the trend's four 16 x 14 legend pictures as 24-bit BMP files.

Run from this folder; the BMPs are committed beside this script.
"""
import struct

W, H = 16, 14
WHITE, BLACK = (255, 255, 255), (0, 0, 0)
LIGHT, MID, DARK = (224, 224, 224), (160, 160, 160), (96, 96, 96)
RED, GREEN, BLUE = (255, 0, 0), (0, 160, 0), (0, 0, 192)


def blank(colour=WHITE):
    return [[colour for _ in range(W)] for _ in range(H)]


def box(img, colour_top=LIGHT, colour_side=MID, colour_bottom=DARK, bottom=H - 1):
    for x in range(W):
        img[0][x] = colour_top
        img[bottom][x] = colour_bottom
    for y in range(bottom + 1):
        img[y][0] = colour_side
        img[y][W - 1] = colour_side


def write(name, img):
    row = (W * 3 + 3) & ~3
    data = b""
    for y in range(H - 1, -1, -1):  # bottom-up rows
        line = b"".join(bytes((b, g, r)) for (r, g, b) in img[y])
        data += line + b"\0" * (row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(name, "wb") as f:
        f.write(header + info + data)


# 7005: a small chart picture (loaded, not drawn).
chart = blank()
box(chart, DARK, DARK, DARK)
for x, y in [(2, 10), (4, 8), (6, 9), (8, 5), (10, 6), (12, 3), (13, 4)]:
    chart[y][x] = BLUE
    chart[y + 1][x] = BLUE
write("chart.bmp", chart)

# 7006: the swatch frame; the pen's colour covers the red cross inside.
swatch = blank()
box(swatch, LIGHT, MID, DARK)
for i in range(2, 12):
    swatch[i - 1][i + 1] = RED
    swatch[i - 1][14 - i] = RED
write("swatch.bmp", swatch)

# 7008: the visibility box of a shown pen: a ticked box.
shown = blank()
box(shown, DARK, DARK, DARK)
for x, y in [(3, 6), (4, 7), (5, 8), (6, 9), (7, 8), (8, 7), (9, 6), (10, 5), (11, 4), (12, 3)]:
    shown[y][x] = GREEN
    shown[y + 1][x] = GREEN
write("shown.bmp", shown)

# 7009: the box of a hidden pen: empty.
hidden = blank()
box(hidden, DARK, DARK, DARK)
write("hidden.bmp", hidden)
