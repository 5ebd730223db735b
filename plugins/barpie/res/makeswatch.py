#!/usr/bin/env python3
"""Writes swatch.bmp, the legend swatch frame of the bar and pie charts:
16 x 14 pixels, 24-bit, a white box with a one-pixel frame (top light grey,
left and right mid grey, bottom dark grey) and a red cross inside, which the
tag's colour covers when a swatch is drawn."""
import struct

W, H = 16, 14
WHITE, LIGHT, MID, DARK, RED = (255, 255, 255), (192, 192, 192), (128, 128, 128), (64, 64, 64), (255, 0, 0)


def pixel(x, y):
    if y == 0:
        return LIGHT
    if y == H - 1:
        return DARK
    if x == 0 or x == W - 1:
        return MID
    # The cross runs corner to corner of the inside (columns 1-14, rows 1-12).
    ix, iy = x - 1, y - 1
    if abs(ix * 11 - iy * 13) <= 6 or abs(ix * 11 - (11 - iy) * 13) <= 6:
        return RED
    return WHITE


row_bytes = (W * 3 + 3) & ~3
data = b""
for y in range(H - 1, -1, -1):  # bottom-up rows
    row = b"".join(bytes((b, g, r)) for (r, g, b) in (pixel(x, y) for x in range(W)))
    data += row + b"\0" * (row_bytes - len(row))
header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
with open("swatch.bmp", "wb") as f:
    f.write(header + info + data)
