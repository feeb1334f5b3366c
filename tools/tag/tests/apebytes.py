"""Hand-made APE tag bytes for the tests, damaged as a case needs."""
import struct


def item(key, value, flags=0):
    if isinstance(value, str):
        value = value.encode()
    return struct.pack("<II", len(value), flags) + key.encode() + b"\0" + value


def footer(size, count, flags=0x80000000, version=2000):
    return b"APETAGEX" + struct.pack("<IIII", version, size, count, flags) + bytes(8)


def tag(items, count):
    size = len(items) + 32
    return footer(size, count, 0xA0000000) + items + footer(size, count)


def id3v1(title=b"Old"):
    return (b"TAG" + title).ljust(128, b"\0")


# Audio bytes that end like a tag would, to catch a reader that looks too far.
AUDIO = b"OFR " + bytes(range(256)) * 3 + b"TAGAPETAGEX"
