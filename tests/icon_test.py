"""The program's icon is the one its script draws, and holds the sizes and
colour depths Windows picks from: 16, 32 and 48 pixels, in 16 colours and in
32-bit colour."""
import importlib.util
import pathlib
import struct
import sys
import unittest

APP = pathlib.Path(__file__).resolve().parent.parent / "src" / "app"


def load_script():
    found = importlib.util.spec_from_file_location("make_icon", APP / "make_icon.py")
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


class IconTest(unittest.TestCase):
    def test_committed_icon_is_what_the_script_draws(self):
        self.assertEqual((APP / "ombrel.ico").read_bytes(), load_script().ico_bytes(),
                         "run src/app/make_icon.py and commit ombrel.ico")

    def test_every_size_in_both_depths(self):
        data = (APP / "ombrel.ico").read_bytes()
        reserved, kind, count = struct.unpack_from("<HHH", data, 0)
        self.assertEqual((reserved, kind), (0, 1))
        found = set()
        for i in range(count):
            w, h, colours, _, planes, bits, length, offset = struct.unpack_from(
                "<BBBBHHII", data, 6 + 16 * i)
            self.assertEqual(w, h)
            self.assertLessEqual(offset + length, len(data))
            # The image's own header must agree with its directory entry.
            size, width, double_height, _, header_bits = struct.unpack_from("<IiiHH", data, offset)
            self.assertEqual((size, width, double_height, header_bits), (40, w, 2 * h, bits))
            stride_xor = (w * bits + 31) // 32 * 4
            stride_and = (w + 31) // 32 * 4
            palette = 4 * 16 if bits == 4 else 0
            self.assertEqual(length, 40 + palette + h * (stride_xor + stride_and))
            self.assertEqual(colours, 16 if bits == 4 else 0)
            found.add((w, bits))
        self.assertEqual(found, {(s, b) for s in (16, 32, 48) for b in (4, 32)})


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
