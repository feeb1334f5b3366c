#!/usr/bin/env bash
# Compares our presets with flac, wavpack and Monkey's Audio on the corpus, in
# one run, and prints one table: total size as % of the WAV files and relative
# to flac -8, encoding and decoding speed in times real time (process start
# included, the same for every tool; ours on one thread), and the peak memory
# of any one encoding or decoding. Then the speed of each preset on one
# thread as ofr.exe (the 32-bit Windows build) reports it under Wine, and the
# thread scaling of the default preset, on the corpus' music tracks.
# Usage: bench/run.sh path/to/ofr [path/to/ofr.exe]   (make bench calls it)
set -euo pipefail
ofr=$(realpath "$1")
ofr_exe=${2:+$(realpath "$2")}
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
rows=()
flac8=0

# The decoded audio of a file as 32-bit samples, for decoders that write a
# WAV header of their own.
pcm_sum() { ffmpeg -v error -i "$1" -f s32le -c:a pcm_s32le - | md5sum; }

# Monkey's Audio's encoder reads only plain PCM WAV files, not the extensible
# format that the 24-bit samples come in: it gets copies in the plain format,
# made here outside the timing, with the same samples.
plain=$work/plain
mkdir -p "$plain"
for f in "${wavs[@]}"; do
    sox "$f" -t wavpcm "$plain/$(basename "$f")"
done

# bench NAME EXT ENCODE DECODE [audio]: ENCODE and DECODE are commands with
# IN and OUT; with "audio", ENCODE reads the plain copy and only the samples
# must come back, not the file.
bench() {
    local name=$1 ext=$2 encode=$3 decode=$4 compare=${5:-file}
    local packed=0 peak=0 start mem source
    start=$(now)
    for f in "${wavs[@]}"; do
        rm -f "$work/x.$ext"
        source=$f
        [ "$compare" = audio ] && source=$plain/$(basename "$f")
        mem=$(IN="$source" OUT="$work/x.$ext" /usr/bin/time -f %M bash -c "$encode" 2>&1 >/dev/null |
            tail -1) || true
        if [ ! -s "$work/x.$ext" ] || ! [[ $mem =~ ^[0-9]+$ ]]; then
            echo "  $name: $(basename "$f") failed to encode; counted at its WAV size"
            cp "$f" "$work/x.$ext"
            mem=0
        fi
        ((mem > peak)) && peak=$mem
        packed=$((packed + $(stat -c %s "$work/x.$ext")))
        cp "$work/x.$ext" "$work/$(basename "$f").$ext"
    done
    local encode_time
    encode_time=$(echo "$(now) - $start" | bc -l)
    local decode_time=0 t0
    for f in "${wavs[@]}"; do
        rm -f "$work/y.wav"
        t0=$(now)
        mem=$(IN="$work/$(basename "$f").$ext" OUT="$work/y.wav" /usr/bin/time -f %M \
            bash -c "$decode" 2>&1 >/dev/null | tail -1) || true
        decode_time=$(echo "$decode_time + $(now) - $t0" | bc -l)
        [[ $mem =~ ^[0-9]+$ ]] || { echo "  $name: $(basename "$f") failed to decode"; mem=0; }
        ((mem > peak)) && peak=$mem
        if [ "$compare" = audio ]; then
            [ "$(pcm_sum "$f")" = "$(pcm_sum "$work/y.wav")" ] ||
                echo "  $name: $(basename "$f") does not decode to the same samples"
        else
            cmp -s "$f" "$work/y.wav" ||
                echo "  $name: $(basename "$f") is not restored byte for byte (chunks dropped?)"
        fi
    done
    rm -f "$work"/*."$ext"
    [ "$name" = "flac -8" ] && flac8=$packed
    rows+=("$name|$packed|$(echo "$seconds / $encode_time" | bc -l)|$(echo "$seconds / $decode_time" | bc -l)|$(echo "$peak / 1024" | bc -l)")
}

# flac keeps the WAV file's other chunks as ours does, so that it too gives
# back the file byte for byte.
for level in 5 8; do
    bench "flac -$level" flac "flac -s -f -$level --keep-foreign-metadata \"\$IN\" -o \"\$OUT\"" \
        'flac -s -f -d --keep-foreign-metadata "$IN" -o "$OUT"'
done
for preset in 0 1 2 3 4 5; do
    bench "ofr --preset $preset" ofr \
        "'$ofr' --silent --threads 1 --preset $preset \"\$IN\" --output \"\$OUT\"" \
        "'$ofr' --silent --threads 1 \"\$IN\" --output \"\$OUT\""
done
for mode in -hh -hhx; do
    bench "wavpack $mode" wv "wavpack -q -y $mode \"\$IN\" -o \"\$OUT\"" \
        'wvunpack -q -y "$IN" -o "$OUT"'
done
# ffmpeg writes a WAV header of its own, and 32-bit samples so that none of a
# 24-bit file's bits are lost: only the samples are compared (their check is
# outside the timing).
for level in 3:high 4:extra-high; do
    bench "ape ${level#*:}" ape "jmac c${level%%:*} \"\$IN\" \"\$OUT\" >/dev/null" \
        'ffmpeg -v error -y -i "$IN" -f wav -c:a pcm_s32le "$OUT"' audio
done

printf '\n%-16s %11s  %9s  %10s  %10s  %11s\n' "codec" "size" "vs flac -8" "encode" "decode" \
    "peak memory"
for row in "${rows[@]}"; do
    IFS='|' read -r name packed enc dec mem <<<"$row"
    printf '%-16s %9.2f %%  %+8.2f %%  %9.1fx  %9.1fx  %8.1f MB\n' "$name" \
        "$(echo "100 * $packed / $wav_bytes" | bc -l)" "$(echo "100 * $packed / $flac8 - 100" | bc -l)" \
        "$enc" "$dec" "$mem"
done

# The music tracks, where the speed of coding rather than of starting a
# process is measured; --speed reports each file, summed here as audio time
# over coding time.
music=("$here"/corpus/wav/music-*.wav)
music_seconds=0
for f in "${music[@]}"; do
    music_seconds=$(echo "$music_seconds + $(soxi -D "$f")" | bc -l)
done
# speed_of RUNNER FILES...: the overall speed from --speed's lines.
speed_of() {
    "$@" | sed -n 's/.* at \([0-9.]*\)x real time.*/\1/p' | {
        local used=0 i=0 s
        while read -r s; do
            used=$(echo "$used + $(soxi -D "${music[$i]}") / $s" | bc -l)
            i=$((i + 1))
        done
        echo "$music_seconds / $used" | bc -l
    }
}
packed=()
for f in "${music[@]}"; do
    "$ofr" --silent --overwrite --threads 1 "$f" --output "$work/$(basename "$f" .wav).ofr"
    packed+=("$work/$(basename "$f" .wav).ofr")
done
if [ -n "$ofr_exe" ]; then
    echo
    echo "ofr.exe (32-bit Windows build) under Wine, one thread, $(printf '%.1f' "$(echo "$music_seconds / 60" | bc -l)") minutes of music:"
    printf '%-16s %10s  %10s\n' "preset" "encode" "decode"
    wine_paths() { for f in "$@"; do winepath -w "$f"; done; }
    mapfile -t wine_music < <(wine_paths "${music[@]}")
    for preset in 0 1 2 3 4 5; do
        for f in "${music[@]}"; do
            "$ofr" --silent --overwrite --threads 1 --preset "$preset" "$f" \
                --output "$work/$(basename "$f" .wav).ofr"
        done
        mapfile -t wine_packed < <(wine_paths "${packed[@]}")
        printf '%-16s %9.1fx  %9.1fx\n' "ofr --preset $preset" \
            "$(speed_of wine "$ofr_exe" --threads 1 --preset "$preset" --speed "${wine_music[@]}")" \
            "$(speed_of wine "$ofr_exe" --threads 1 --speed "${wine_packed[@]}")"
    done
    for f in "${music[@]}"; do
        "$ofr" --silent --overwrite --threads 1 "$f" --output "$work/$(basename "$f" .wav).ofr"
    done
fi

echo
echo "threads, default preset, native build ($(nproc) processors):"
printf '%-16s %10s  %10s\n' "threads" "encode" "decode"
counts=(1 2 4 "$(nproc)")
for n in "${counts[@]}"; do
    printf '%-16s %9.1fx  %9.1fx\n' "--threads $n" \
        "$(speed_of "$ofr" --threads "$n" --speed "${music[@]}")" \
        "$(speed_of "$ofr" --threads "$n" --speed "${packed[@]}")"
done
