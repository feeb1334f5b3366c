#!/usr/bin/env bash
# Builds the benchmark corpus in bench/corpus/wav from two Debian packages:
# game music (Ogg Vorbis, decoded to 16-bit WAV) and the lossless samples of a
# live-coding synth (FLAC, converted to WAV as they are). The audio is never
# committed; bench/corpus/ is ignored by git. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")"
corpus=corpus
tracks=${OFR_BENCH_TRACKS:-6}
[ -f "$corpus/wav/.complete" ] && exit 0

mkdir -p "$corpus/debs" "$corpus/unpacked" "$corpus/wav"
(
    cd "$corpus/debs"
    ls wesnoth-1.16-music_*.deb >/dev/null 2>&1 || apt-get download wesnoth-1.16-music
    ls sonic-pi-samples_*.deb >/dev/null 2>&1 || apt-get download sonic-pi-samples
)
for deb in "$corpus"/debs/*.deb; do
    dpkg-deb -x "$deb" "$corpus/unpacked"
done

find "$corpus/unpacked" -name '*.ogg' | sort | head -n "$tracks" | while read -r f; do
    sox "$f" -b 16 "$corpus/wav/music-$(basename "${f%.ogg}").wav"
done
find "$corpus/unpacked" -name '*.flac' | sort | while read -r f; do
    sox "$f" "$corpus/wav/sample-$(basename "${f%.flac}").wav"
done
touch "$corpus/wav/.complete"
echo "corpus: $(ls "$corpus/wav" | wc -l) files, $(du -sh "$corpus/wav" | cut -f1)"
