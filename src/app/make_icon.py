#!/usr/bin/env python3
"""Draws Ombrel's window icon and writes it as ombrel.ico beside this script
(or to the path given): a blue disc with a white rim and a yellow sound wave
across it, on a transparent ground. The file holds the sizes Windows shows,
16, 32 and 48 pixels, each twice: in the 16 standard colours, for the
systems and displays that have no more, and in 32-bit colour with smooth
edges, for the rest."""
import math
import pathlib
import struct
import sys

# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, GREY, YELLOW, BLUE, WHITE = 0, 4, 8, 11, 12, 15
SIZES = (16, 32, 48)
SUPERSAMPLING = 4  # samples per pixel side in the 32-bit images

# The drawing is made on a grid of 32 units, whatever the size: unit
# coordinates from 0 to 32 across the icon, pixel centres at half units.
UNITS = 32.0


def part(x, y, scale):
    """Which part of the drawing lies at unit coordinates (x, y), or None
    where the icon is transparent; scale is the units per pixel, so that the
    wave stays an unbroken line in the smallest size."""
    cx = cy = UNITS / 2
    r = math.hypot(x - cx, y - cy)
    if r > 16.0:
        return None
    if r > 14.8:
        return "edge"
    if r > 13.5:
        return "rim"
    # The wave: a sine that fades towards both edges.
    t = (x - 3.5) / 25.0
    if 0 <= t <= 1:
        wave = cy + 9 * math.sin(t * 3 * math.pi) * math.sin(t * math.pi)
        line = max(1.3, 0.8 * scale)
        if abs(y - wave) < line:
            return "wave"
        if abs(y - wave) < line + max(0.7, 0.4 * scale):
            return "outline"
    return "disc"


def palette_index(x, y, scale):
    """The colour index at unit coordinates (x, y) in the 16-colour images."""
    p = part(x, y, scale)
    if p is None:
        return None
    if p == "disc":
        return BLUE if x + y < 31 else NAVY
    return {"edge": GREY, "rim": WHITE, "wave": YELLOW, "outline": BLACK}[p]


def true_colour(x, y, scale):
    """The (red, green, blue) at unit coordinates (x, y) in the 32-bit
    images: the disc shades from light blue at the top left to deep blue."""
    p = part(x, y, scale)
    if p is None:
        return None
    if p == "disc":
        s = min(max((x + y) / (2 * UNITS), 0.0), 1.0)
        light, deep = (70, 130, 240), (10, 30, 130)
        return tuple(round(a + (b - a) * s) for a, b in zip(light, deep))
    return {"edge": (110, 110, 120), "rim": (255, 255, 255),
            "wave": (255, 215, 0), "outline": (20, 20, 40)}[p]


def mask_rows(size, transparent):
    """The AND mask, bottom-up, each row padded to 4 bytes."""
    stride = (size + 31) // 32 * 4
    mask = bytearray()
    for y in reversed(range(size)):
        bits = 0
        for x in range(size):
            bits = (bits << 1) | (1 if transparent(x, y) else 0)
        bits <<= stride * 8 - size
        mask += bits.to_bytes(stride, "big")
    return bytes(mask)


def header(size, bits, pixels_and_mask, colours):
    return struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0,
                       pixels_and_mask, 0, 0, colours, 0)


def sixteen_colour_image(size):
    scale = UNITS / size
    rows = [[palette_index((x + 0.5) * scale, (y + 0.5) * scale, scale) for x in range(size)]
            for y in range(size)]
    xor = bytearray()
    for y in reversed(range(size)):  # bitmaps run bottom-up
        row = rows[y]
        for x in range(0, size, 2):
            xor.append(((row[x] or 0) << 4) | (row[x + 1] or 0))
    mask = mask_rows(size, lambda x, y: rows[y][x] is None)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in PALETTE)
    return header(size, 4, len(xor) + len(mask), 16) + palette + bytes(xor) + mask


def true_colour_image(size):
    scale = UNITS / size
    n = SUPERSAMPLING
    pixels = {}
    for y in range(size):
        for x in range(size):
            samples = [true_colour((x + (i + 0.5) / n) * scale, (y + (j + 0.5) / n) * scale, scale)
                       for j in range(n) for i in range(n)]
            inside = [s for s in samples if s is not None]
            if not inside:
                pixels[x, y] = (0, 0, 0, 0)
                continue
            r, g, b = (round(sum(c[k] for c in inside) / len(inside)) for k in range(3))
            pixels[x, y] = (r, g, b, round(255 * len(inside) / len(samples)))
    bgra = bytearray()
    for y in reversed(range(size)):
        for x in range(size):
            r, g, b, a = pixels[x, y]
            bgra += bytes((b, g, r, a))
    mask = mask_rows(size, lambda x, y: pixels[x, y][3] == 0)
    return header(size, 32, len(bgra) + len(mask), 0) + bytes(bgra) + mask


def ico_bytes():
    images = [(size, 4, 16, sixteen_colour_image(size)) for size in SIZES]
    images += [(size, 32, 0, true_colour_image(size)) for size in SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, bits, colours, image in images:
        entries += struct.pack("<BBBBHHII", size, size, colours, 0, 1, bits, len(image), offset)
        offset += len(image)
    return directory + entries + b"".join(image for _, _, _, image in images)


if __name__ == "__main__":
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else \
        pathlib.Path(__file__).with_name("ombrel.ico")
    out.write_bytes(ico_bytes())
    print(out)
