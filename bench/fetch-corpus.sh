#!/usr/bin/env bash
# Builds the benchmark corpus in bench/corpus/wav from Debian packages:
#   music-*    game music (Ogg Vorbis, decoded to 16-bit WAV)
#   sample-*   the lossless samples of a live-coding synth (FLAC, as they are:
#              16-bit and a few 24-bit, many shorter than a second)
#   hires-*    24-bit recordings: guitar strums (96 kHz stereo, loud to
#              quiet, from the effects collection of a drum machine, which
#              holds no drums) and a hall's impulse response (48 kHz stereo)
#   ir-*       a guitar amplifier's and an effects processor's impulse
#              responses (24-bit mono, 44.1 kHz, mostly under a second)
#   short8-*   some of the short samples at 8 bits
#   silence-*  digital silence and near silence, made here
# The drum kits of that drum machine are left out on purpose: they stay
# aside for checking the codec on audio it was not tuned on. The audio is
# never committed; bench/corpus/ is ignored by git. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")"
# shellcheck source=common.sh
. ./common.sh
corpus=corpus
tracks=${OFR_BENCH_TRACKS:-6}
# The marker names the corpus' version: a corpus of an earlier one is built
# again.
complete=$corpus/wav/.complete-3
[ -f "$complete" ] && exit 0
rm -rf "$corpus/wav" "$corpus/unpacked"

mkdir -p "$corpus/debs" "$corpus/unpacked" "$corpus/wav"
(
    cd "$corpus/debs"
    for p in wesnoth-1.16-music sonic-pi-samples hydrogen-drumkits-effects guitarix-common \
        rakarrack; do
        ls "${p}"_*.deb >/dev/null 2>&1 || apt-get download "$p"
    done
)
for deb in "$corpus"/debs/*.deb; do
    dpkg-deb -x "$deb" "$corpus/unpacked"
done
wav=$corpus/wav

find "$corpus/unpacked" -name '*.ogg' | sort | head -n "$tracks" | while read -r f; do
    sox "$f" -b 16 "$wav/music-$(name "$f").wav"
done
find "$corpus/unpacked/usr/share/sonic-pi" -name '*.flac' | sort | while read -r f; do
    sox "$f" "$wav/sample-$(name "$f").wav"
done
strums "$corpus/unpacked" taken | while read -r f; do
    sox "$f" "$wav/hires-strum-$(name "$f").wav"
done
sox "$corpus/unpacked/usr/share/gx_head/sounds/greathall.wav" "$wav/hires-greathall.wav"
find "$corpus/unpacked/usr/share/gx_head/sounds" "$corpus/unpacked/usr/share/rakarrack" \
    -name '*.wav' ! -name greathall.wav | sort | while read -r f; do
    if [ "$(soxi -b "$f")" = 24 ]; then sox "$f" "$wav/ir-$(name "$f").wav"; fi
done
for s in bd_haus elec_blip sn_dolf perc_snap; do
    sox "$wav/sample-$s.wav" -b 8 -D "$wav/short8-$s.wav"
done
# Silence: a moment and half a minute of it, in 16 and 24 bits; near
# silence: a recording faded to its last bits, and the least noise (sox
# without its dither, which would make noise of the silence).
sox -D -n -r 44100 -c 2 -b 16 "$wav/silence-moment.wav" trim 0 0.04
sox -D -n -r 44100 -c 2 -b 16 "$wav/silence-long16.wav" trim 0 30
sox -D -n -r 48000 -c 1 -b 24 "$wav/silence-long24.wav" trim 0 30
sox -D "$(ls "$wav"/hires-strum-*.wav | head -1)" -b 24 "$wav/silence-faded24.wav" gain -90
sox -D -R -n -r 44100 -c 2 -b 16 "$wav/silence-lsb16.wav" synth 10 whitenoise gain -93
touch "$complete"
echo "corpus: $(ls "$wav" | wc -l) files, $(du -sh "$wav" | cut -f1)"
