"""Tag as a user runs it, its tags read back with an independent reader
(mutagen's APEv2), the audio bytes compared before and after."""
import os
import resource
import signal
import subprocess
import sys
import tempfile
import unittest

from mutagen.apev2 import APEv2, APENoHeaderError

from apebytes import AUDIO, footer, id3v1, item, tag

TAG = None


def run(*args, limit=None):
    def lower_file_size_limit():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    return subprocess.run([TAG, *args], capture_output=True, text=True,
                          preexec_fn=lower_file_size_limit if limit else None)


def read_tags(path):
    return {key: str(value) for key, value in APEv2(path).items()}


class TagReadBack(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def file(self, name, content=AUDIO):
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as f:
            f.write(content)
        return path

    def bytes_of(self, path):
        with open(path, "rb") as f:
            return f.read()

    def assert_ok(self, result):
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_the_scripts_worked_example(self):
        path = self.file("track01.ofr")
        result = run("--nocheck", "--force", "ape2", "--auto", "--album", "Live", "--artist",
                     "Band", "--year", "2003", "--genre", "Rock", path)
        self.assert_ok(result)
        self.assertIn("no common file name scheme fits", result.stdout)
        self.assertEqual(read_tags(path),
                         {"Album": "Live", "Artist": "Band", "Year": "2003", "Genre": "Rock"})
        self.assertEqual(self.bytes_of(path)[:len(AUDIO)], AUDIO)

    def test_custom_scheme_and_explicit_values_win(self):
        path = self.file("Band - Live (2003) - 04 - Song.ofr")
        result = run("--nocheck", "--force", "ape2", "--auto", "--scheme", "A - L (Y) - NN - T",
                     "--artist", "Other Band", "--comment", "100% C:\\", path)
        self.assert_ok(result)
        self.assertEqual(read_tags(path), {"Artist": "Other Band", "Album": "Live",
                                           "Year": "2003", "Track": "4", "Title": "Song",
                                           "Comment": "100% C:\\"})

    def test_a_scheme_that_does_not_fit_keeps_the_explicit_values(self):
        for scheme, message in (("N - T", "does not fit the scheme"), ("", "names no field")):
            with self.subTest(scheme):
                path = self.file("Some Name.ofr")
                result = run("--auto", "--scheme", scheme, "--album", "Live", path)
                self.assert_ok(result)
                self.assertIn(message, result.stdout)
                self.assertEqual(read_tags(path), {"Album": "Live"})

    def test_auto_scheme_is_reported_and_text_is_utf8(self):
        path = self.file("Café Tacuba - 03 - Crème brûlée.ofr")
        result = run("--auto", "-t", "Catalog=ÀÉ-1", "--genre", "Ñu", path)
        self.assert_ok(result)
        self.assertIn('file name scheme "A - N - T"', result.stdout)
        self.assertEqual(read_tags(path), {"Artist": "Café Tacuba", "Track": "3",
                                           "Title": "Crème brûlée", "Catalog": "ÀÉ-1",
                                           "Genre": "Ñu"})

    def test_old_tag_replaced_before_id3v1(self):
        old = tag(item("ARTIST", "Old") + item("Custom", "keep") + item("Title", "x"), 3)
        path = self.file("a.ofr", AUDIO + old + id3v1())
        for _ in range(2):
            self.assert_ok(run("--artist", "New", "--title", "", "--track", "07", path))
        data = self.bytes_of(path)
        self.assertEqual(data[:len(AUDIO)], AUDIO)
        self.assertEqual(data[-128:], id3v1())
        self.assertEqual(data.count(b"APETAGEX") - AUDIO.count(b"APETAGEX"), 2)
        tags = APEv2(path)
        self.assertEqual(list(tags.keys()), ["Artist", "Custom", "Track"])
        self.assertEqual(read_tags(path), {"Artist": "New", "Custom": "keep", "Track": "07"})

    def test_damaged_tags_are_replaced_by_sound_ones(self):
        good = item("Title", "Song")
        phantom = b"c" * 27 + b"TAG" + b"c" * 93  # "TAG" 128 bytes before the end
        cases = {
            "count larger than the items": (tag(good, 1000), {"Title": "Song"}),
            "value size past the end":
                (tag(good + item("Album", "x")[:-1], 2), {"Title": "Song"}),
            "missing NUL": (tag(good + b"\1\0\0\0\0\0\0\0Albumxxx", 2), {"Title": "Song"}),
            "size larger than the file": (good + footer(0x7FFFFF00, 1), {}),
            "footer without items": (footer(32, 3), {}),
            "phantom ID3v1 inside the tag": (tag(item("Comment", phantom), 1),
                                             {"Comment": phantom.decode()}),
            "invalid keys and text": (tag(item("T", "x") + item("Bad", b"\xff") + good, 3),
                                      {"Title": "Song"}),
            "APEv1 tag": (good + footer(32 + len(good), 1, 0, 1000), {"Title": "Song"}),
        }
        for what, (tail, kept) in cases.items():
            with self.subTest(what):
                for id3 in (b"", id3v1()):
                    path = self.file("d.ofr", AUDIO + tail + id3)
                    self.assert_ok(run("--artist", "A", path))
                    data = self.bytes_of(path)
                    self.assertEqual(data[:len(AUDIO)], AUDIO)
                    self.assertEqual(read_tags(path), {**kept, "Artist": "A"})
                    if id3:
                        self.assertEqual(data[-128:], id3)

    def test_a_size_that_reaches_past_the_tag_leaves_the_file_as_it_is(self):
        audio = AUDIO * 12  # long enough for every lie to stay inside the file
        items = item("Artist", "Band") + item("Title", "Song")
        size = len(items) + 32
        header = footer(size, 2, 0xA0000000)
        lies = {
            "by 100 bytes": header + items + footer(size + 100, 2),
            "by 1000 bytes": header + items + footer(size + 1000, 2),
            "the whole file": header + items + footer(len(audio) + 32 + size, 2),
            "a flagged header that is not there": items + footer(size + 64, 2),
        }
        for what, lie in lies.items():
            for id3 in (b"", id3v1()):
                for args in (["--remove"], ["--artist", "A"], ["--list"]):
                    with self.subTest(what, id3=bool(id3), args=args[0]):
                        before = audio + lie + id3
                        path = self.file("lie.ofr", before)
                        result = run(*args, path)
                        self.assertEqual(result.returncode, 1, result.stdout)
                        self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                        self.assertIn("the APE tag is damaged", result.stderr)
                        self.assertEqual(self.bytes_of(path), before)

    def test_an_id3v1_tag_ending_like_an_ape_footer_stays_an_id3v1_tag(self):
        # A year ending in "A" and a comment beginning "PETAGEX".
        lookalike = (b"TAG" + b"Title".ljust(30) + b"Artist".ljust(30) + b"Album".ljust(30) +
                     b"199A" + b"PETAGEX and more".ljust(30) + b"\x11")
        self.assertEqual(lookalike[-32:-24], b"APETAGEX")
        path = self.file("lookalike.ofr", AUDIO + lookalike)
        cases = [
            (["--artist", "A"], AUDIO + tag(item("Artist", "A"), 1) + lookalike),
            (["--title", "T"], AUDIO + tag(item("Artist", "A") + item("Title", "T"), 2) + lookalike),
            (["--remove"], AUDIO + lookalike),
        ]
        for args, expected in cases:
            with self.subTest(args[0]):
                self.assert_ok(run(*args, path))
                self.assertEqual(self.bytes_of(path), expected)

    def test_stacked_tags_all_go(self):
        inner = tag(item("Artist", "Old"), 1) + tag(item("Album", "Older"), 1)
        last = tag(item("Title", "New"), 1)
        for id3 in (b"", id3v1()):
            cases = [
                (["--remove"], AUDIO + id3),
                (["--artist", "A"], AUDIO + tag(item("Title", "New") + item("Artist", "A"), 2) + id3),
            ]
            for args, expected in cases:
                with self.subTest(args[0], id3=bool(id3)):
                    path = self.file("stacked.ofr", AUDIO + inner + last + id3)
                    self.assert_ok(run(*args, path))
                    self.assertEqual(self.bytes_of(path), expected)

    def test_remove_and_list(self):
        path = self.file("r.ofr", AUDIO + tag(item("Artist", "Band"), 1) + id3v1())
        listed = run("--list", path)
        self.assert_ok(listed)
        self.assertIn("Artist=Band", listed.stdout)
        self.assert_ok(run("--remove", path))
        self.assertEqual(self.bytes_of(path), AUDIO + id3v1())
        with self.assertRaises(APENoHeaderError):
            APEv2(path)

    def test_failed_write_leaves_the_file_as_it_was(self):
        before = AUDIO + tag(item("Artist", "Band"), 1)
        path = self.file("full.ofr", before)
        result = run("--comment", "x" * 4000, path, limit=len(before) + 100)
        self.assertEqual(result.returncode, 1)
        self.assertIn("the file is unchanged", result.stderr)
        self.assertEqual(self.bytes_of(path), before)

    def test_refusals(self):
        text = self.file("notes.txt")
        read_only = self.file("read only.ofr")
        os.chmod(read_only, 0o444)  # refused for root too, as Windows refuses it
        cases = [
            (["--artist", "A", text], 1, "not a known audio file type"),
            (["--artist", "A", os.path.join(self.dir.name, "missing.ofr")], 1,
             "cannot open for writing"),
            (["--remove", read_only], 1, "cannot open for writing: the file is read-only"),
            (["--bogus", text], 2, "unknown option --bogus"),
        ]
        for args, status, message in cases:
            with self.subTest(args[0]):
                result = run(*args)
                self.assertEqual(result.returncode, status)
                self.assertIn(message, result.stderr)
                self.assertEqual(len(result.stderr.splitlines()), 1)
        self.assertEqual(self.bytes_of(text), AUDIO)
        self.assertEqual(self.bytes_of(read_only), AUDIO)

    def test_help_fits_a_console_and_both_flags_answer_at_once(self):
        result = run("--help")
        self.assertEqual(result.returncode, 0)
        lines = result.stdout.splitlines()
        self.assertLessEqual(len(lines), 24)
        self.assertLessEqual(max(len(line) for line in lines), 79)
        self.assertIn("--scheme", result.stdout)
        self.assertIn("Exit status: 0 done, 1 an error with a file, 2 a bad command line,",
                      result.stdout)
        result = run("--version")
        self.assertEqual(result.returncode, 0)
        self.assertRegex(result.stdout, r"^Tag \d+\.\d+\.\d+\n$")


if __name__ == "__main__":
    TAG = sys.argv.pop(1)
    unittest.main(verbosity=1)
