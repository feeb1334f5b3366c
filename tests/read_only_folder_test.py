"""A program folder that cannot be written, under Wine: a copy of the program
folder with a presets.cfg and an Ombrel.ini as the starting state, on a
read-only bind mount, with the test program read_only_folder_tests.exe beside
the tools. Its first start keeps everything in the user's own folder and runs a
job that encodes and tags a WAV file; its restart, a second process, finds the
presets and settings that the first one saved there.

The tests run as root, whom no file mode stops, and Wine as root writes into
a folder and a file without write permission alike; a read-only mount stops
root too. A user other than root can be stopped by the file modes instead."""
import os
import shutil
import subprocess
import sys
import unittest

from mutagen.apev2 import APEv2

from wine_jobs import command_line, run_under_wine, windows_path, write_wav

OPTS = None
TOOLS = ("ofr.exe", "Tag.exe", "win2dos.exe")
SKIPPED = 77

PRESETS = b"--preset 2\r\n--preset 0 --silent\r\n"
SETTINGS = (b"[Form Data]\r\n"
            b"frmMain.Left=165\r\n"
            b"frmMain.Top=450\r\n"
            b"[Control Data]\r\n"
            b"frmMain.chkTag.Value=1\r\n"
            b"frmMain.cmbPreset.Value=--preset 0 --silent\r\n"
            b"frmTag.txtArtist.Value=Starting Band\r\n")


def run(*args):
    return subprocess.run(args, capture_output=True, text=True)


def unmount(folder):
    """Every mount on the folder, a test's that stopped midway too. A bind
    mount of a folder on itself shows as no mount point to os.path.ismount."""
    while os.path.isdir(folder) and run("umount", folder).returncode == 0:
        pass


def make_read_only(folder):
    """A read-only bind mount of the folder on itself; for a user other than
    root, the file modes will do. False when neither holds."""
    if os.geteuid() == 0:
        if (run("mount", "--bind", folder, folder).returncode != 0
                or run("mount", "-o", "remount,ro,bind", folder).returncode != 0):
            unmount(folder)
            return False
    else:
        for name in os.listdir(folder):
            os.chmod(os.path.join(folder, name), 0o555)
        os.chmod(folder, 0o555)
    try:
        open(os.path.join(folder, "probe"), "wb").close()
    except OSError:
        return True
    os.remove(os.path.join(folder, "probe"))
    return False


class ReadOnlyProgramFolder(unittest.TestCase):
    def setUp(self):
        self.work = os.path.abspath(OPTS.work)
        self.program = os.path.join(self.work, "Program Files", "Ombrel")
        unmount(self.program)
        if os.path.isdir(self.work):
            for root, folders, _ in os.walk(self.work):
                for name in folders:
                    os.chmod(os.path.join(root, name), 0o755)
            shutil.rmtree(self.work)
        self.music = os.path.join(self.work, "Music")
        os.makedirs(self.program)
        os.makedirs(self.music)
        for tool in TOOLS:
            shutil.copy(os.path.join(OPTS.dist, tool), self.program)
        shutil.copy(OPTS.tests, self.program)
        with open(os.path.join(self.program, "presets.cfg"), "wb") as f:
            f.write(PRESETS)
        with open(os.path.join(self.program, "Ombrel.ini"), "wb") as f:
            f.write(SETTINGS)
        write_wav(os.path.join(self.music, "song.wav"), 22050)
        if not make_read_only(self.program):
            raise unittest.SkipTest("cannot make a read-only folder here: no read-only bind mount")

    def tearDown(self):
        unmount(self.program)

    def run_tests(self, pattern):
        exe = os.path.join(self.program, os.path.basename(OPTS.tests))
        env = dict(os.environ, OMBREL_MUSIC_FOLDER=windows_path(self.music))
        done = subprocess.run([OPTS.wine_run, exe, "--gtest_filter=" + pattern],
                              capture_output=True, timeout=300, env=env)
        output = done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace")
        self.assertEqual(done.returncode, 0, output)
        self.assertIn("[  PASSED  ]", output)

    def test_first_start_and_restart(self):
        self.run_tests("FirstStart.*")
        encoded = os.path.join(self.music, "song.ofr")
        self.assertEqual(str(APEv2(encoded)["Artist"]), "Starting Band")
        os.rename(os.path.join(self.music, "song.wav"), os.path.join(self.music, "original.wav"))
        decoded = run_under_wine(OPTS.wine_run, os.path.join(self.program, "ofr.exe"),
                                 windows_path(encoded))
        self.assertEqual(decoded.returncode, 0, decoded.stderr)
        with open(os.path.join(self.music, "song.wav"), "rb") as a, \
                open(os.path.join(self.music, "original.wav"), "rb") as b:
            self.assertEqual(a.read(), b.read())
        self.run_tests("Restart.*")
        self.assertEqual(sorted(os.listdir(self.program)),
                         sorted(TOOLS + ("Ombrel.ini", "presets.cfg",
                                         os.path.basename(OPTS.tests))))


if __name__ == "__main__":
    OPTS = command_line("--wine-run", "--dist", "--tests", "--work")
    result = unittest.main(argv=sys.argv[:1], verbosity=2, exit=False).result
    if result.skipped and result.wasSuccessful():
        sys.exit(SKIPPED)
    sys.exit(0 if result.wasSuccessful() else 1)
