#!/usr/bin/env bash
# Sizes on audio the codec was not tuned on: the drum kits of the drum
# machine whose effects collection gives the corpus its strums (16 and 24
# bits, 44.1 and 48 kHz, mono and stereo, most of them hits), and the two of
# every five strums that the corpus leaves out. One table by kind of audio:
# flac -8 --no-padding as % of the WAV files, every other codec relative to
# it. Sizes only, each file coded on a processor of its own; our presets
# verify what they write, so that a file they cannot restore is reported.
# Usage: bench/heldout.sh path/to/ofr   (make bench-heldout calls it)
set -euo pipefail
ofr=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=common.sh
. "$here/common.sh"
"$here/fetch-corpus.sh"
held=$here/corpus/heldout
complete=$held/wav/.complete-1
if [ ! -f "$complete" ]; then
    rm -rf "$held"
    mkdir -p "$held/wav"
    (cd "$here/corpus/debs" && { ls hydrogen-drumkits_*.deb >/dev/null 2>&1 ||
        apt-get download hydrogen-drumkits; })
    dpkg-deb -x "$here"/corpus/debs/hydrogen-drumkits_*.deb "$held/unpacked"
    find "$held/unpacked" -type f \( -iname '*.flac' -o -iname '*.wav' -o -iname '*.aif*' \) |
        sort | while read -r f; do
        sox "$f" "$held/wav/kit-$(name "$(dirname "$f")")-$(name "$f").wav"
    done
    strums "$here/corpus/unpacked" left | while read -r f; do
        sox "$f" "$held/wav/strum-$(name "$f").wav"
    done
    rm -rf "$held/unpacked"
    touch "$complete"
fi
wavs=("$held"/wav/*.wav)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each file's kinds, bytes and seconds, as "file|kind" lines and two tables.
classes=("16-bit, 1 s or more" "24-bit, 1 s or more" "under 1 s" "mono")
declare -A wav_size wav_seconds
: >"$work/kinds"
for f in "${wavs[@]}"; do
    b=$(basename "$f")
    wav_size[$b]=$(stat -c %s "$f")
    wav_seconds[$b]=$(soxi -D "$f")
    kinds_of "$f" "${wav_seconds[$b]}" | sed "s/^/$b|/" >>"$work/kinds"
done

# sizes NAME EXT ENCODE: every file's packed size with ENCODE (a command with
# IN and OUT, OUT ending in .EXT), as "file size" lines in $work/NAME; a file
# it fails on counts at its WAV size, and is reported.
sizes() {
    local out=$work/sizes-$1
    mkdir -p "$out"
    printf '%s\0' "${wavs[@]}" | xargs -0 -P "$(nproc)" -I{} bash -c '
        b=$(basename "$1")
        packed=$2/$b.$5
        if ! IN=$1 OUT=$packed bash -c "$3" >/dev/null 2>&1 || [ ! -s "$packed" ]; then
            echo "  $4: $b failed" >&2
            cp "$1" "$packed"
        fi
        echo "$b $(stat -c %s "$packed")" >"$2/$b.size"
        rm -f "$packed"' _ {} "$out" "$3" "$1" "$2"
    cat "$out"/*.size >"$work/$1"
}
codecs=("flac -8 --no-padding" "wavpack -hhx")
sizes "flac -8 --no-padding" flac \
    'flac -s -f -8 --no-padding --keep-foreign-metadata "$IN" -o "$OUT"'
sizes "wavpack -hhx" wv 'wavpack -q -y -hhx "$IN" -o "$OUT"'
for preset in 1 2 3 4 5; do
    codecs+=("ofr $preset")
    sizes "ofr $preset" ofr \
        "'$ofr' --silent --threads 1 --verify --preset $preset \"\$IN\" --output \"\$OUT\""
done

total_bytes=0 total_seconds=0
for b in "${!wav_size[@]}"; do
    total_bytes=$((total_bytes + wav_size[$b]))
    total_seconds=$(echo "$total_seconds + ${wav_seconds[$b]}" | bc -l)
done
printf 'held-out audio: %d files, %.1f MB, %.1f minutes\n\n' "${#wavs[@]}" \
    "$(echo "$total_bytes / 1000000" | bc -l)" "$(echo "$total_seconds / 60" | bc -l)"
echo "flac -8 --no-padding (-8 nopad) as % of the WAV files, the others relative to it"
printf '%-20s %5s %7s' "kind" "files" "minutes"
for c in "${codecs[@]}"; do
    h=${c/flac -8 --no-padding/-8 nopad}
    printf ' %9s' "${h/wavpack /wv }"
done
echo
# row NAME FILE...: the files' sizes with each codec.
row() {
    local label=$1 bytes=0 seconds=0 b c base sum
    shift
    for b in "$@"; do
        bytes=$((bytes + wav_size[$b]))
        seconds=$(echo "$seconds + ${wav_seconds[$b]}" | bc -l)
    done
    printf '%-20s %5d %7.1f' "$label" "$#" "$(echo "$seconds / 60" | bc -l)"
    printf '%s\n' "$@" >"$work/members"
    base=$(awk 'NR == FNR { want[$1] = 1; next } ($1 in want) { s += $2 } END { print s }' \
        "$work/members" "$work/flac -8 --no-padding")
    for c in "${codecs[@]}"; do
        sum=$(awk 'NR == FNR { want[$1] = 1; next } ($1 in want) { s += $2 } END { print s }' \
            "$work/members" "$work/$c")
        if [ "$c" = "flac -8 --no-padding" ]; then
            printf ' %7.2f %%' "$(echo "100 * $base / $bytes" | bc -l)"
        else
            printf ' %+7.2f %%' "$(echo "100 * $sum / $base - 100" | bc -l)"
        fi
    done
    echo
}
row "all" "${!wav_size[@]}"
for k in "${classes[@]}"; do
    mapfile -t members < <(awk -F'|' -v k="$k" '$2 == k { print $1 }' "$work/kinds")
    if ((${#members[@]} > 0)); then row "$k" "${members[@]}"; fi
done
