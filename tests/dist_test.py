"""The release zip: what it holds, and a job run from the folder it unpacks
to, under Wine, with the programs it carries."""
import contextlib
import os
import re
import shutil
import sys
import unittest
import zipfile

from mutagen.apev2 import APEv2

from wine_jobs import command_line, run_under_wine, windows_path, write_wav

OPTS = None
FOLDER = "ombrel-1.8.0.4"


def wine(*args):
    return run_under_wine(OPTS.wine_run, *args)


@contextlib.contextmanager
def unpacked(name):
    """The release zip unpacked into a fresh folder, removed afterwards."""
    work = os.path.join(OPTS.work, name)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    try:
        with zipfile.ZipFile(OPTS.zip) as z:
            z.extractall(work)
        yield work
    finally:
        shutil.rmtree(work, ignore_errors=True)


class ReleaseZip(unittest.TestCase):
    def test_holds_the_program_folder_the_readme_and_the_licence(self):
        with zipfile.ZipFile(OPTS.zip) as z:
            self.assertIsNone(z.testzip())
            files = sorted(n for n in z.namelist() if not n.endswith("/"))
            self.assertEqual(files, sorted(f"{FOLDER}/{n}" for n in (
                "ombrel.exe", "ofr.exe", "Tag.exe", "win2dos.exe", "README.txt", "LICENSE.txt")))
            for name in ("README.txt", "LICENSE.txt"):
                text = z.read(f"{FOLDER}/{name}")
                self.assertEqual(text.count(b"\n"), text.count(b"\r\n"), name)
                self.assertNotIn(b"\r\r", text, name)
            licence = z.read(f"{FOLDER}/LICENSE.txt").decode("ascii")
            self.assertTrue(licence.startswith("MIT License"))
            self.assertIn("Copyright (c) ", licence)
            self.assertIn("Ombrel", licence)
            for program in ("ombrel.exe", "ofr.exe", "Tag.exe", "win2dos.exe"):
                self.assertEqual(z.read(f"{FOLDER}/{program}")[:2], b"MZ", program)

    def test_the_readme_speaks_to_users_and_names_each_programs_version(self):
        with unpacked("versions") as work:
            with open(os.path.join(work, FOLDER, "README.txt"), "rb") as f:
                readme = f.read().decode("ascii")
            for word in ("Debian", "make test", "CMake"):
                self.assertNotIn(word, readme)
            self.assertRegex(readme, r"ombrel\.exe .* version 1\.8\.4\r\n")
            program = os.path.join(work, FOLDER)
            for tool in ("ofr", "Tag", "win2dos"):
                with self.subTest(tool):
                    run = wine(os.path.join(program, tool + ".exe"), "--version")
                    self.assertEqual(run.returncode, 0, run.stderr)
                    name, version = run.stdout.decode().split()
                    self.assertEqual(name, tool)
                    self.assertRegex(readme, rf"{tool}\.exe .* version {re.escape(version)}\r\n")

    def test_a_job_runs_from_the_unpacked_folder(self):
        with unpacked("unpacked here") as work:
            program = os.path.join(work, FOLDER)
            music = os.path.join(work, "Music")
            os.makedirs(music)
            source = os.path.join(music, "Band - 01 - Song.wav")
            write_wav(source, 44100)
            original = open(source, "rb").read()

            # Encode and tag, as Go would on this system; the job ends at
            # "pause", which the runner answers with Enter.
            run = wine(OPTS.runner, windows_path(program), "--preset 2", "--album", "Live",
                       windows_path(source))
            self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))
            encoded = os.path.join(music, "Band - 01 - Song.ofr")
            self.assertEqual({k: str(v) for k, v in APEv2(encoded).items()},
                             {"Album": "Live", "Artist": "Band", "Track": "1", "Title": "Song"})

            # And back, into an output folder that Go would make.
            out = os.path.join(work, "Out")
            os.makedirs(out)
            os.remove(source)
            run = wine(OPTS.runner, windows_path(program), "", "--output", windows_path(out),
                       windows_path(encoded))
            self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))
            with open(os.path.join(out, "Band - 01 - Song.wav"), "rb") as f:
                self.assertEqual(f.read(), original)
            self.assertTrue(os.path.exists(os.path.join(program, "go.bat")))


if __name__ == "__main__":
    OPTS = command_line("--zip", "--wine-run", "--runner", "--work")
    unittest.main(argv=sys.argv[:1], verbosity=2)
