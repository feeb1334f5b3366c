#!/usr/bin/env python3
"""Draws the pointing hand that the About window shows over its links, a
32 x 32 monochrome cursor, and writes it as hand.cur beside this script: a
white hand with a black outline, the index finger up, on a transparent
ground. The hot spot is the top of the fingertip."""
import pathlib
import struct

SIZE = 32
HOT_SPOT = (5, 0)  # column, row

# X black outline, o white, anything else transparent; the rest of the
# 32 x 32 square is transparent too.
HAND = [
    ".....XX..........",
    "....XooX.........",
    "....XooX.........",
    "....XooX.........",
    "....XooX.........",
    "....XooXXX.......",
    "....XooXooXXX....",
    "....XooXooXooXX..",
    "....XooXooXooXoX.",
    ".XX.XooXooXooXoX.",
    "XooXXooooooooooX.",
    "XoooXooooooooooX.",
    ".XooXooooooooooX.",
    "..XoooooooooooooX",
    "..XoooooooooooooX",
    "...XooooooooooooX",
    "...XoooooooooooX.",
    "....XooooooooooX.",
    "....XoooooooooX..",
    ".....XooooooooX..",
    ".....XooooooooX..",
    ".....XXXXXXXXXX..",
]


def pixel(x, y):
    """'X', 'o' or None (transparent) at (x, y)."""
    if y < len(HAND) and x < len(HAND[y]) and HAND[y][x] in "Xo":
        return HAND[y][x]
    return None


def cur_bytes():
    assert pixel(*HOT_SPOT) is not None, "the hot spot must lie on the hand"
    # A monochrome cursor is drawn as (screen AND mask) XOR colour: mask 0
    # with colour 1 is white, with colour 0 black; mask 1 with colour 0
    # leaves the screen as it is.
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(SIZE)):  # bitmaps run bottom-up
        colour_bits = mask_bits = 0
        for x in range(SIZE):
            p = pixel(x, y)
            colour_bits = (colour_bits << 1) | (1 if p == "o" else 0)
            mask_bits = (mask_bits << 1) | (1 if p is None else 0)
        xor += struct.pack(">I", colour_bits)
        mask += struct.pack(">I", mask_bits)
    palette = struct.pack("BBBB", 0, 0, 0, 0) + struct.pack("BBBB", 255, 255, 255, 0)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 1, 0,
                         len(xor) + len(mask), 0, 0, 2, 0)
    image = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 2, 1)  # type 2: cursor
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, HOT_SPOT[0], HOT_SPOT[1],
                        len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    out = pathlib.Path(__file__).with_name("hand.cur")
    out.write_bytes(cur_bytes())
    print(out)
