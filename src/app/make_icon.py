#!/usr/bin/env python3
"""Draws Ombrel's window icon, 32 x 32 in the 16 standard colours, and writes
it as ombrel.ico beside this script: a blue disc with a white rim and a yellow
sound wave across it, on a transparent ground."""
import math
import pathlib
import struct

# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, GREY, YELLOW, BLUE, WHITE = 0, 4, 8, 11, 12, 15
SIZE = 32


def pixel(x, y):
    """The colour index at (x, y), or None where the icon is transparent."""
    cx = cy = 15.5
    r = math.hypot(x - cx, y - cy)
    if r > 15.5:
        return None
    if r > 14.3:
        return GREY
    if r > 13.0:
        return WHITE
    # The wave: a sine that fades towards both edges.
    t = (x - 3) / 25.0
    if 0 <= t <= 1:
        wave = cy + 9 * math.sin(t * 3 * math.pi) * math.sin(t * math.pi)
        if abs(y - wave) < 1.3:
            return YELLOW
        if abs(y - wave) < 2.0:
            return BLACK
    return BLUE if (x + y) < 30 else NAVY


def ico_bytes():
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(SIZE)):  # bitmaps run bottom-up
        row = rows[y]
        for x in range(0, SIZE, 2):
            hi = row[x] or 0
            lo = row[x + 1] or 0
            xor.append((hi << 4) | lo)
        bits = 0
        for x in range(SIZE):
            bits = (bits << 1) | (1 if row[x] is None else 0)
        mask += struct.pack(">I", bits)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0,
                         len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    out = pathlib.Path(__file__).with_name("ombrel.ico")
    out.write_bytes(ico_bytes())
    print(out)
