#!/usr/bin/env bash
# Compares our presets with flac and wavpack on the corpus, in one run, and
# prints one table: total size as % of the WAV files, encoding and decoding
# speed in times real time (process start included, the same for every tool),
# and the peak memory of any one encoding or decoding.
# Usage: bench/run.sh path/to/ofr   (make bench builds it and calls this)
set -euo pipefail
ofr=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
"$here/fetch-corpus.sh"
wavs=("$here"/corpus/wav/*.wav)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

wav_bytes=0
seconds=0
for f in "${wavs[@]}"; do
    wav_bytes=$((wav_bytes + $(stat -c %s "$f")))
    seconds=$(echo "$seconds + $(soxi -D "$f")" | bc -l)
done
printf 'corpus: %d files, %.1f MB, %.1f minutes of audio\n\n' "${#wavs[@]}" \
    "$(echo "$wav_bytes / 1000000" | bc -l)" "$(echo "$seconds / 60" | bc -l)"

now() { date +%s.%N; }

# bench NAME EXT ENCODE DECODE: ENCODE and DECODE are commands with IN and OUT.
bench() {
    local name=$1 ext=$2 encode=$3 decode=$4
    local packed=0 peak=0 start mem
    start=$(now)
    for f in "${wavs[@]}"; do
        rm -f "$work/x.$ext"
        mem=$(IN="$f" OUT="$work/x.$ext" /usr/bin/time -f %M bash -c "$encode" 2>&1 >/dev/null |
            tail -1) || echo "  $name: $(basename "$f") failed to encode"
        ((mem > peak)) && peak=$mem
        packed=$((packed + $(stat -c %s "$work/x.$ext")))
        cp "$work/x.$ext" "$work/$(basename "$f").$ext"
    done
    local encode_time
    encode_time=$(echo "$(now) - $start" | bc -l)
    start=$(now)
    for f in "${wavs[@]}"; do
        rm -f "$work/y.wav"
        mem=$(IN="$work/$(basename "$f").$ext" OUT="$work/y.wav" /usr/bin/time -f %M \
            bash -c "$decode" 2>&1 >/dev/null | tail -1) ||
            echo "  $name: $(basename "$f") failed to decode"
        ((mem > peak)) && peak=$mem
        cmp -s "$f" "$work/y.wav" ||
            echo "  $name: $(basename "$f") is not restored byte for byte (chunks dropped?)"
    done
    local decode_time
    decode_time=$(echo "$(now) - $start" | bc -l)
    rm -f "$work"/*."$ext"
    printf '%-14s %9.2f %%  %9.1fx  %9.1fx  %8.1f MB\n' "$name" \
        "$(echo "100 * $packed / $wav_bytes" | bc -l)" \
        "$(echo "$seconds / $encode_time" | bc -l)" "$(echo "$seconds / $decode_time" | bc -l)" \
        "$(echo "$peak / 1024" | bc -l)"
}

printf '%-14s %11s  %10s  %10s  %11s\n' "codec" "size" "encode" "decode" "peak memory"
for preset in 0 1 2 3 4; do
    bench "ofr --preset $preset" ofr "'$ofr' --silent --preset $preset \"\$IN\" --output \"\$OUT\"" \
        "'$ofr' --silent \"\$IN\" --output \"\$OUT\""
done
bench "flac -5" flac 'flac -s -f -5 "$IN" -o "$OUT"' 'flac -s -f -d "$IN" -o "$OUT"'
bench "flac -8" flac 'flac -s -f -8 "$IN" -o "$OUT"' 'flac -s -f -d "$IN" -o "$OUT"'
for mode in "" -hh -hhx; do
    bench "wavpack $mode" wv "wavpack -q -y $mode \"\$IN\" -o \"\$OUT\"" \
        'wvunpack -q -y "$IN" -o "$OUT"'
done
