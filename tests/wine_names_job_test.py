"""Accented names under Wine, whose command interpreter reads go.bat in the
OEM code page (437) while Ombrel writes in the ANSI page (1252): a job through
the real go.bat and the real tools, from a program folder and into an output
folder with accented names, encodes, tags and names every file right, also
where a name holds characters that page 437 lacks ("–", "œ", "€")."""
import os
import shutil
import sys
import unittest

from mutagen.apev2 import APEv2

from wine_jobs import command_line, run_under_wine, windows_path, write_wav

OPTS = None
NAMES = ("Café crème", "Müller – Straße", "Ñandú œ €", "naïve façade")
ALBUM = "Été – œuvre €"


class AccentedNamesUnderWine(unittest.TestCase):
    def test_every_file_is_encoded_tagged_and_named(self):
        work = OPTS.work
        shutil.rmtree(work, ignore_errors=True)
        program = os.path.join(work, "Outils – é")
        music = os.path.join(work, "Déjà vu")
        out = os.path.join(work, "Sortie é")
        for folder in (program, music, out):  # Go creates the output folder
            os.makedirs(folder)
        for tool in ("ofr.exe", "Tag.exe", "win2dos.exe"):
            shutil.copy(os.path.join(OPTS.dist, tool), program)
        sources = []
        for i, name in enumerate(NAMES):
            sources.append(os.path.join(music, name + ".wav"))
            write_wav(sources[-1], 4410 * (i + 1))

        run = run_under_wine(OPTS.wine_run, OPTS.runner, windows_path(program), "--preset 2",
                             "--output", windows_path(out), "--album", ALBUM,
                             *map(windows_path, sources))
        self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))
        with open(os.path.join(program, "go.bat"), "rb") as f:
            self.assertTrue(f.read().isascii(), "go.bat is written in ASCII under Wine")
        self.assertEqual(sorted(os.listdir(out)), sorted(n + ".ofr" for n in NAMES))

        for name, source in zip(NAMES, sources):
            with self.subTest(name=name):
                encoded = os.path.join(out, name + ".ofr")
                self.assertEqual(APEv2(encoded)["Album"], ALBUM)
                decoded = os.path.join(work, "back.wav")
                run = run_under_wine(OPTS.wine_run, os.path.join(program, "ofr.exe"),
                                     windows_path(encoded), "--output", windows_path(decoded))
                self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))
                with open(source, "rb") as a, open(decoded, "rb") as b:
                    self.assertEqual(a.read(), b.read())
                os.remove(decoded)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    OPTS = command_line("--wine-run", "--dist", "--runner", "--work")
    unittest.main(argv=sys.argv[:1], verbosity=2)
