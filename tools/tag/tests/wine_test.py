"""Tag.exe under Wine: the job script run by the real command interpreter,
Unicode command lines and names, and a read-only target. The tags are read
back with an independent reader (mutagen's APEv2)."""
import argparse
import os
import resource
import shutil
import signal
import stat
import subprocess
import sys
import unittest

from mutagen.apev2 import APEv2

from apebytes import AUDIO, id3v1, item, tag

OPTS = None


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine(*args, limit=None):
    def lower_file_size_limit():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    return subprocess.run([OPTS.wine_run, *args], capture_output=True, timeout=120,
                          preexec_fn=lower_file_size_limit if limit else None)


def bytes_of(path):
    with open(path, "rb") as f:
        return f.read()


def read_tags(path):
    return {key: str(value) for key, value in APEv2(path).items()}


def write_test_wav(path):
    """Two seconds of 16-bit stereo: a chord with a little noise."""
    import math
    import random
    import struct
    import wave
    rng = random.Random(7)
    frames = bytearray()
    for n in range(88200):
        t = n / 44100
        left = 9000 * math.sin(2 * math.pi * 220 * t) + rng.randint(-300, 300)
        right = 7000 * math.sin(2 * math.pi * 330 * t) + rng.randint(-300, 300)
        frames += struct.pack("<hh", int(left), int(right))
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(bytes(frames))


class TagUnderWine(unittest.TestCase):
    def setUp(self):
        self.work = os.path.join(OPTS.work, self.id().rsplit(".", 1)[-1])
        shutil.rmtree(self.work, ignore_errors=True)
        self.program = os.path.join(self.work, "Program Folder")
        self.music = os.path.join(self.work, "Music & More")
        os.makedirs(self.program)
        os.makedirs(self.music)
        shutil.copy(OPTS.tag, os.path.join(self.program, "Tag.exe"))
        shutil.copy(OPTS.win2dos, os.path.join(self.program, "win2dos.exe"))
        shutil.copy(OPTS.ofr, os.path.join(self.program, "ofr.exe"))

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def music_file(self, name, content=AUDIO):
        path = os.path.join(self.music, name)
        with open(path, "wb") as f:
            f.write(content)
        return path

    def wav_with_encoded(self, stem):
        """A WAV row for the job and the .ofr file that the codec would have made."""
        wav = self.music_file(stem + ".wav", b"RIFF")
        return windows_path(wav), self.music_file(stem + ".ofr")

    def run_job(self, *args):
        result = wine(OPTS.driver, windows_path(self.program), *args)
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))

    def test_job_script_on_windows_98_tags_as_typed(self):
        accented, accented_ofr = self.wav_with_encoded("Café Tacuba - 03 - Crème brûlée")
        plain, plain_ofr = self.wav_with_encoded("track01")
        comment = "50% & more ^ ! (live) C:\\"
        self.run_job("--win98", "--album", "Été à Paris", "--year", "2003", "--genre", "Rock",
                     "--comment", comment, "--other", "-t \"Catalog=Nº 7\"", accented, plain)
        self.assertIn(b"win2dos go.bat", bytes_of(os.path.join(self.program, "go.bat")))
        common = {"Album": "Été à Paris", "Year": "2003", "Genre": "Rock", "Comment": comment,
                  "Catalog": "Nº 7"}
        self.assertEqual(read_tags(accented_ofr), {**common, "Artist": "Café Tacuba",
                                                   "Track": "3", "Title": "Crème brûlée"})
        self.assertEqual(read_tags(plain_ofr), common)
        self.assertEqual(bytes_of(plain_ofr)[:len(AUDIO)], AUDIO)

    def test_job_script_with_custom_scheme(self):
        target, target_ofr = self.wav_with_encoded("Band - Live (2003) - 04 - Song")
        old = self.music_file("old.ofr")
        self.run_job("--scheme", "A - L (Y) - NN - T", "--artist", "Other Band", target,
                     windows_path(old))
        self.assertEqual(read_tags(target_ofr), {"Artist": "Other Band", "Album": "Live",
                                                 "Year": "2003", "Track": "4", "Title": "Song"})
        self.assertEqual(bytes_of(old), AUDIO)

    def test_unicode_names_and_values_beyond_the_ansi_code_page(self):
        path = self.music_file("Пётр - 01 - 日本.ofr", AUDIO + tag(item("Artist", "x"), 1) + id3v1())
        result = wine(os.path.join(self.program, "Tag.exe"), "--auto", "--comment", "Ωμέγα ♫",
                      windows_path(path))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(read_tags(path), {"Artist": "Пётр", "Track": "1", "Title": "日本",
                                           "Comment": "Ωμέγα ♫"})
        self.assertEqual(bytes_of(path)[-128:], id3v1())

    def test_read_only_target_is_left_as_it_was(self):
        # Wine shows a file without write bits as read-only, and lets root
        # write into it: the tool itself must refuse, for every user.
        before = AUDIO + tag(item("Artist", "Band"), 1)
        for args in (["--artist", "New"], ["--remove"]):
            with self.subTest(args[0]):
                path = self.music_file("read only.ofr", before)
                os.chmod(path, stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)
                try:
                    result = wine(os.path.join(self.program, "Tag.exe"), *args,
                                  windows_path(path))
                finally:
                    os.chmod(path, stat.S_IRUSR | stat.S_IWUSR)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                self.assertIn(b"cannot open for writing: the file is read-only", result.stderr)
                self.assertEqual(bytes_of(path), before)

    def test_write_that_fails_midway_leaves_the_file_as_it_was(self):
        # A file size limit on the process: the system refuses the growing
        # write as it would on a full disk.
        before = AUDIO + tag(item("Artist", "Band"), 1) + id3v1()
        path = self.music_file("full.ofr", before)
        result = wine(os.path.join(self.program, "Tag.exe"), "--comment", "x" * 4000,
                      windows_path(path), limit=len(before) + 100)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn(b"the file is unchanged", result.stderr)
        self.assertEqual(bytes_of(path), before)

    def test_real_codec_encodes_the_job_and_the_tagged_file_decodes_to_the_original(self):
        shutil.copy(OPTS.real_ofr, os.path.join(self.program, "ofr.exe"))
        wav = os.path.join(self.music, "Crème - 01 - Brûlée.wav")
        write_test_wav(wav)
        self.run_job("--win98", "--album", "100% Pure", "--comment", "C:\\", windows_path(wav))
        encoded = wav[:-4] + ".ofr"
        self.assertEqual(read_tags(encoded), {"Album": "100% Pure", "Comment": "C:\\",
                                              "Artist": "Crème", "Track": "1", "Title": "Brûlée"})
        decoded = os.path.join(self.work, "decoded.wav")
        result = wine(os.path.join(self.program, "ofr.exe"), windows_path(encoded), "--output",
                      windows_path(decoded))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(bytes_of(decoded), bytes_of(wav))

    def test_help(self):
        result = wine(os.path.join(self.program, "Tag.exe"), "--help")
        self.assertEqual(result.returncode, 0)
        self.assertIn(b"--scheme", result.stdout)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    for name in ("--wine-run", "--tag", "--win2dos", "--ofr", "--real-ofr", "--driver", "--work"):
        parser.add_argument(name, required=True)
    OPTS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=1)
