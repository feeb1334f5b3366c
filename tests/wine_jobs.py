"""What the Python tests of whole jobs under Wine share: their command line,
Wine's name for a path, running a program under the project's prefix, and a
short WAV file."""
import argparse
import math
import os
import struct
import subprocess
import wave


def command_line(*options):
    """The test's command line, in which each of the options is required."""
    parser = argparse.ArgumentParser()
    for option in options:
        parser.add_argument(option, required=True)
    return parser.parse_args()


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run_under_wine(wine_run, *args, env=None):
    return subprocess.run([wine_run, *args], capture_output=True, timeout=180, env=env)


def write_wav(path, frame_count):
    """A stereo 16-bit sine pair at 44.1 kHz."""
    frames = bytearray()
    for n in range(frame_count):
        t = n / 44100
        frames += struct.pack("<hh", int(8000 * math.sin(2 * math.pi * 220 * t)),
                              int(6000 * math.sin(2 * math.pi * 330 * t)))
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(bytes(frames))
