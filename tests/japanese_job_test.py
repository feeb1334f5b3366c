"""A job under a Japanese locale, where Wine's ANSI and OEM code pages are 932:
names whose characters end in the byte of a backslash (表, ソ, 能) are encoded
into an output folder 出力 through the real go.bat and cmd.exe, tagged with an
album that ends in ソ, and decoded back byte for byte into a new folder 能力."""
import os
import shutil
import sys
import unittest

from mutagen.apev2 import APEv2

from wine_jobs import command_line, run_under_wine, windows_path, write_wav

OPTS = None
TOOLS = ("ofr.exe", "Tag.exe", "win2dos.exe")
NAMES = ("表", "ソフト", "能力")
ALBUM = "ミソ"


def japanese_environment():
    """The environment of a Wine process with the Japanese locale, whose C
    library locale the test run has compiled into a folder of its own. The
    folder is named by an absolute path: the tools run in folders of theirs."""
    env = dict(os.environ)
    for name in ("LANG", "LANGUAGE") + tuple(k for k in env if k.startswith("LC_")):
        env.pop(name, None)
    env.update(LOCPATH=os.path.abspath(OPTS.locales), LC_ALL="ja_JP.UTF-8")
    return env


class JapaneseLocale(unittest.TestCase):
    def setUp(self):
        self.env = japanese_environment()
        self.work = os.path.join(OPTS.work, "job")
        shutil.rmtree(self.work, ignore_errors=True)
        self.program = os.path.join(self.work, "ツール表")
        self.music = os.path.join(self.work, "音楽")
        for folder in (self.program, self.music):
            os.makedirs(folder)
        for tool in TOOLS:
            shutil.copy(os.path.join(OPTS.dist, tool), self.program)
        self.runner = os.path.join(self.work, "job_runner.exe")
        shutil.copy(OPTS.runner, self.runner)

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def job(self, *args):
        run = run_under_wine(OPTS.wine_run, self.runner, windows_path(self.program), *args,
                             env=self.env)
        self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))

    def test_names_ending_in_a_backslash_byte_are_encoded_tagged_and_decoded(self):
        originals = {}
        for n, name in enumerate(NAMES):
            path = os.path.join(self.music, name + ".wav")
            write_wav(path, 11025 * (n + 1))
            with open(path, "rb") as f:
                originals[name] = f.read()
        out = os.path.join(self.work, "出力")

        self.job("--preset 2", "--output", windows_path(out), "--album", ALBUM,
                 *(windows_path(os.path.join(self.music, n + ".wav")) for n in NAMES))
        with open(os.path.join(self.program, "go.bat"), "rb") as f:
            script = f.read()
        self.assertIn(f' --output "{windows_path(out)}\\表.ofr"'.encode("cp932"), script)
        self.assertIn(f' --album "{ALBUM}" '.encode("cp932"), script)
        self.assertEqual(sorted(os.listdir(out)), sorted(n + ".ofr" for n in NAMES))
        for name in NAMES:
            tags = {k: str(v) for k, v in APEv2(os.path.join(out, name + ".ofr")).items()}
            self.assertEqual(tags.get("Album"), ALBUM, name)

        back = os.path.join(self.work, "復元", "能力")
        self.job("", "--output", windows_path(back),
                 *(windows_path(os.path.join(out, n + ".ofr")) for n in NAMES))
        self.assertEqual(os.listdir(os.path.dirname(back)), ["能力"], "the folders made")
        for name in NAMES:
            with open(os.path.join(back, name + ".wav"), "rb") as f:
                self.assertEqual(f.read(), originals[name], name)


if __name__ == "__main__":
    OPTS = command_line("--wine-run", "--dist", "--runner", "--locales", "--work")
    unittest.main(argv=sys.argv[:1], verbosity=2)
