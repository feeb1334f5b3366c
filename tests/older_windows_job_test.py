"""The tools on the Windows 95 family: under Wine's win95, win98 and winme
answers, a job through the real go.bat (with the line that runs win2dos on
it, which finds nothing to convert: under Wine the script is written in ASCII)
encodes and tags a WAV file with accented names, and a second job decodes it
back, byte for byte."""
import os
import shutil
import sys
import tempfile
import unittest

from mutagen.apev2 import APEv2

from wine_jobs import command_line, run_under_wine, windows_path, write_wav

OPTS = None
TOOLS = ("ofr.exe", "Tag.exe", "win2dos.exe")
RUNNER = "job_runner.exe"


def wine(*args):
    return run_under_wine(OPTS.wine_run, *args)


def set_version_answer(version):
    """Tells Wine to answer as the version for the tools and the runner (all
    by name, so this test runs alone); None takes the answers back."""
    lines = ["REGEDIT4", ""]
    for program in TOOLS + (RUNNER,):
        key = "HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\" + program
        lines += [f"[{key}]", f'"Version"="{version}"', ""] if version else [f"[-{key}]", ""]
    with tempfile.NamedTemporaryFile("w", suffix=".reg", delete=False) as f:
        f.write("\r\n".join(lines))
    try:
        run = wine("regedit", "/S", windows_path(f.name))
        assert run.returncode == 0, run.stderr
    finally:
        os.unlink(f.name)


class NinetyFiveFamily(unittest.TestCase):
    def tearDown(self):
        set_version_answer(None)

    def test_round_trip_through_go_bat(self):
        for version in ("win95", "win98", "winme"):
            with self.subTest(version=version):
                self.round_trip(version)

    def round_trip(self, version):
        work = os.path.join(OPTS.work, version)
        shutil.rmtree(work, ignore_errors=True)
        program = os.path.join(work, "Programme")
        music = os.path.join(work, "Música")
        out = os.path.join(work, "Décodé")
        for folder in (program, music, out):
            os.makedirs(folder)
        for tool in TOOLS:
            shutil.copy(os.path.join(OPTS.dist, tool), program)
        runner = os.path.join(work, RUNNER)
        shutil.copy(OPTS.runner, runner)
        source = os.path.join(music, "Café - 01 - Crème brûlée.wav")
        write_wav(source, 22050)
        original = open(source, "rb").read()
        set_version_answer(version)

        run = wine(runner, windows_path(program), "--preset 2", "--album", "Été",
                   windows_path(source))
        self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))
        with open(os.path.join(program, "go.bat"), "rb") as f:
            self.assertIn(b"\r\nwin2dos go.bat\r\n", f.read(), "the 95 family's script")
        encoded = os.path.join(music, "Café - 01 - Crème brûlée.ofr")
        self.assertEqual({k: str(v) for k, v in APEv2(encoded).items()},
                         {"Album": "Été", "Artist": "Café", "Track": "1",
                          "Title": "Crème brûlée"})

        os.remove(source)
        run = wine(runner, windows_path(program), "", "--output", windows_path(out),
                   windows_path(encoded))
        self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))
        with open(os.path.join(out, "Café - 01 - Crème brûlée.wav"), "rb") as f:
            self.assertEqual(f.read(), original)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    OPTS = command_line("--wine-run", "--dist", "--runner", "--work")
    unittest.main(argv=sys.argv[:1], verbosity=2)
