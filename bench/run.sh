#!/usr/bin/env bash
# Compares our presets with flac, wavpack and Monkey's Audio on the corpus, in
# one run, and prints one table: total size as % of the WAV files and relative
# to flac -8 and to flac -8 --no-padding (flac's default 8 KiB of padding is
# not compression), encoding and decoding speed in times real time (process
# start included, the same for every tool; ours on one thread), and the peak
# memory of any one encoding or decoding. A second table gives each kind of
# audio in the corpus (16-bit music, 24-bit, short, mono, silence) as a row:
# every codec's size there relative to flac -8 --no-padding. Then the speed of
# each preset on one thread as ofr.exe (the 32-bit Windows build) reports it
# under Wine, and the thread scaling of the default preset (natively and as
# ofr.exe), on the corpus' music tracks. Last, the goals the codec is held to,
# each beside its measured figure.
# Each codec's line is printed as soon as it is measured, with the time so
# far; the tables follow at the end.
# With OFR_BENCH_QUICK=1 (make bench-quick) it runs on a small part of the
# corpus instead, the first two files of every kind cut to 10 seconds, for a
# developer's quick look in about a minute: its figures are not the corpus'.
# Usage: bench/run.sh path/to/ofr [path/to/ofr.exe]   (make bench calls it)
set -euo pipefail
ofr=$(realpath "$1")
ofr_exe=${2:+$(realpath "$2")}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=common.sh
. "$here/common.sh"
"$here/fetch-corpus.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
corpus=$here/corpus/wav
if [ "${OFR_BENCH_QUICK:-}" = 1 ]; then
    quick=$work/quick
    mkdir -p "$quick"
    for prefix in music sample hires ir short8 silence; do
        find "$corpus" -name "$prefix-*.wav" | sort | head -n 2 | while read -r f; do
            sox "$f" "$quick/$(basename "$f")" trim 0 10
        done
    done
    corpus=$quick
fi
wavs=("$corpus"/*.wav)
SECONDS=0
# The time since the start, as m:ss, before each line of progress.
so_far() { printf '[%d:%02d]' $((SECONDS / 60)) $((SECONDS % 60)); }

wav_bytes=0
seconds=0
# The kinds of audio, each a row of the second table (a file may be of
# several): the files of each, and their bytes and seconds.
classes=("16-bit music" "16-bit, 1 s or more" "24-bit, 1 s or more" "under 1 s" "mono" "silence")
declare -A class_files class_bytes class_seconds
for c in "${classes[@]}"; do
    class_files[$c]="" class_bytes[$c]=0 class_seconds[$c]=0
done
for f in "${wavs[@]}"; do
    bytes=$(stat -c %s "$f")
    d=$(soxi -D "$f")
    wav_bytes=$((wav_bytes + bytes))
    seconds=$(echo "$seconds + $d" | bc -l)
    b=$(basename "$f")
    mapfile -t kinds < <(kinds_of "$f" "$d")
    for c in "${kinds[@]}"; do
        class_files[$c]+="$b"$'\n'
        class_bytes[$c]=$((class_bytes[$c] + bytes))
        class_seconds[$c]=$(echo "${class_seconds[$c]} + $d" | bc -l)
    done
done
printf 'corpus: %d files, %.1f MB, %.1f minutes of audio\n\n' "${#wavs[@]}" \
    "$(echo "$wav_bytes / 1000000" | bc -l)" "$(echo "$seconds / 60" | bc -l)"

now() { date +%s.%N; }
rows=()
flac8=0
flac8np=0
# Every codec's packed size of every file, by "codec|file".
declare -A packed_size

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

# bench NAME EXT ENCODE DECODE [audio] [NAME EXT ENCODE DECODE [audio]]...:
# each codec's ENCODE and DECODE are commands with IN and OUT; with "audio",
# ENCODE reads the plain copy and only the samples must come back, not the
# file. Codecs given together run side by side, file by file and each in
# turn, so that the machine's drift in speed falls on all of them alike: one
# after the other, a slower codec can come out faster than a quicker one.
# Only the commands are timed.
bench() {
    local specs=() name ext encode decode compare
    while (($# > 0)); do
        name=$1 ext=$2 encode=$3 decode=$4 compare=file
        shift 4
        if [ "${1:-}" = audio ]; then
            compare=audio
            shift
        fi
        specs+=("$name" "$ext" "$encode" "$decode" "$compare")
    done
    local count=$((${#specs[@]} / 5)) i f t0 mem source out
    local -a packed encoded decoded peak
    for ((i = 0; i < count; i++)); do
        packed[i]=0 encoded[i]=0 decoded[i]=0 peak[i]=0
    done
    for f in "${wavs[@]}"; do
        for ((i = 0; i < count; i++)); do
            name=${specs[5 * i]} ext=${specs[5 * i + 1]} encode=${specs[5 * i + 2]}
            compare=${specs[5 * i + 4]}
            out="$work/$i-$(basename "$f").$ext"
            rm -f "$out"
            source=$f
            [ "$compare" = audio ] && source=$plain/$(basename "$f")
            t0=$(now)
            mem=$(IN="$source" OUT="$out" /usr/bin/time -f %M bash -c "$encode" 2>&1 >/dev/null |
                tail -1) || true
            encoded[i]=$(echo "${encoded[i]} + $(now) - $t0" | bc -l)
            if [ ! -s "$out" ] || ! [[ $mem =~ ^[0-9]+$ ]]; then
                echo "  $name: $(basename "$f") failed to encode; counted at its WAV size"
                cp "$f" "$out"
                mem=0
            fi
            ((mem > peak[i])) && peak[i]=$mem
            packed_size["$name|$(basename "$f")"]=$(stat -c %s "$out")
            packed[i]=$((packed[i] + $(stat -c %s "$out")))
        done
    done
    for f in "${wavs[@]}"; do
        for ((i = 0; i < count; i++)); do
            name=${specs[5 * i]} ext=${specs[5 * i + 1]} decode=${specs[5 * i + 3]}
            compare=${specs[5 * i + 4]}
            rm -f "$work/y.wav"
            t0=$(now)
            mem=$(IN="$work/$i-$(basename "$f").$ext" OUT="$work/y.wav" /usr/bin/time -f %M \
                bash -c "$decode" 2>&1 >/dev/null | tail -1) || true
            decoded[i]=$(echo "${decoded[i]} + $(now) - $t0" | bc -l)
            [[ $mem =~ ^[0-9]+$ ]] || { echo "  $name: $(basename "$f") failed to decode"; mem=0; }
            ((mem > peak[i])) && peak[i]=$mem
            if [ "$compare" = audio ]; then
                [ "$(pcm_sum "$f")" = "$(pcm_sum "$work/y.wav")" ] ||
                    echo "  $name: $(basename "$f") does not decode to the same samples"
            else
                cmp -s "$f" "$work/y.wav" ||
                    echo "  $name: $(basename "$f") is not restored byte for byte (chunks dropped?)"
            fi
            rm -f "$work/$i-$(basename "$f").$ext"
        done
    done
    for ((i = 0; i < count; i++)); do
        name=${specs[5 * i]}
        printf '%s %-20s %6.2f %% of the WAV files, encoding %.1fx, decoding %.1fx real time\n' \
            "$(so_far)" "$name" "$(echo "100 * ${packed[i]} / $wav_bytes" | bc -l)" \
            "$(echo "$seconds / ${encoded[i]}" | bc -l)" "$(echo "$seconds / ${decoded[i]}" | bc -l)"
        [ "$name" = "flac -8" ] && flac8=${packed[i]}
        [ "$name" = "flac -8 --no-padding" ] && flac8np=${packed[i]}
        rows+=("$name|${packed[i]}|$(echo "$seconds / ${encoded[i]}" | bc -l)|$(echo "$seconds / ${decoded[i]}" | bc -l)|$(echo "${peak[i]} / 1024" | bc -l)")
    done
}

# flac keeps the WAV file's other chunks as ours does, so that it too gives
# back the file byte for byte.
flacs=()
for level in 5 8 "8 --no-padding"; do
    flacs+=("flac -$level" flac "flac -s -f -$level --keep-foreign-metadata \"\$IN\" -o \"\$OUT\""
        'flac -s -f -d --keep-foreign-metadata "$IN" -o "$OUT"')
done
bench "${flacs[@]}"
presets=()
for preset in 0 1 2 3 4 5; do
    presets+=("ofr --preset $preset" ofr
        "'$ofr' --silent --threads 1 --preset $preset \"\$IN\" --output \"\$OUT\""
        "'$ofr' --silent --threads 1 \"\$IN\" --output \"\$OUT\"")
done
bench "${presets[@]}"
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

printf '\n%-20s %11s  %10s  %13s  %10s  %10s  %11s\n' "codec" "size" "vs flac -8" \
    "vs -8 no pad" "encode" "decode" "peak memory"
for row in "${rows[@]}"; do
    IFS='|' read -r name packed enc dec mem <<<"$row"
    printf '%-20s %9.2f %%  %+8.2f %%  %+11.2f %%  %9.1fx  %9.1fx  %8.1f MB\n' "$name" \
        "$(echo "100 * $packed / $wav_bytes" | bc -l)" "$(echo "100 * $packed / $flac8 - 100" | bc -l)" \
        "$(echo "100 * $packed / $flac8np - 100" | bc -l)" "$enc" "$dec" "$mem"
done

# The second table: each kind of audio, its size with flac -8 --no-padding
# (as % of its WAV files), and every other codec's relative to that.
names=()
for row in "${rows[@]}"; do
    names+=("${row%%|*}")
done
echo
echo "by kind of audio: flac -8 --no-padding (-8 nopad) as % of the WAV files, the others relative to it"
printf '%-20s %5s %7s' "kind" "files" "minutes"
# Short column heads: ofr N, wv for wavpack.
head_of() {
    local h=${1/ofr --preset /ofr }
    h=${h/wavpack /wv }
    h=${h/extra-high/xhigh}
    [ "$1" = "flac -8 --no-padding" ] && h="-8 nopad"
    echo "$h"
}
for name in "${names[@]}"; do
    printf ' %9s' "$(head_of "$name")"
done
echo
for c in "${classes[@]}"; do
    [ -n "${class_files[$c]}" ] || continue
    mapfile -t members < <(printf '%s' "${class_files[$c]}")
    declare -A sum=()
    for name in "${names[@]}"; do
        sum[$name]=0
        for b in "${members[@]}"; do
            sum[$name]=$((sum[$name] + packed_size["$name|$b"]))
        done
    done
    base=${sum["flac -8 --no-padding"]}
    printf '%-20s %5d %7.1f' "$c" "${#members[@]}" "$(echo "${class_seconds[$c]} / 60" | bc -l)"
    for name in "${names[@]}"; do
        if [ "$name" = "flac -8 --no-padding" ]; then
            printf ' %7.2f %%' "$(echo "100 * $base / ${class_bytes[$c]}" | bc -l)"
        else
            printf ' %+7.2f %%' "$(echo "100 * ${sum[$name]} / $base - 100" | bc -l)"
        fi
    done
    echo
    unset sum
done

# The music tracks, where the speed of coding rather than of starting a
# process is measured; --speed reports each file, summed here as audio time
# over coding time.
music=("$corpus"/music-*.wav)
music_seconds=0
for f in "${music[@]}"; do
    music_seconds=$(echo "$music_seconds + $(soxi -D "$f")" | bc -l)
done
# speed RUNNER...: the speed that --speed reports for the one file given.
speed() {
    "$@" | sed -n 's/.* at \([0-9.]*\)x real time.*/\1/p'
}
packed_as() { echo "$work/$(basename "$1" .wav).$2.ofr"; }
# The peers' packed copy of a music track: EXT wv or flac.
peer_packed() { echo "$work/$(basename "$1" .wav).$2"; }
# measure HOW PRESET THREADS FILE: the speed of coding FILE (decoding it
# as packed by PRESET) natively or, with wine-encode and wine-decode, as
# ofr.exe under Wine.
measure() {
    case $1 in
    encode) speed "$ofr" --threads "$3" --preset "$2" --speed "$4" ;;
    decode) speed "$ofr" --threads "$3" --speed "$(packed_as "$4" "$2")" ;;
    wine-encode) speed wine "$ofr_exe" --threads "$3" --preset "$2" --speed "$(winepath -w "$4")" ;;
    wine-decode) speed wine "$ofr_exe" --threads "$3" --speed "$(winepath -w "$(packed_as "$4" "$2")")" ;;
    # The peers, as whole processes (on tracks of minutes their start counts
    # for little): the speed from the wall-clock time.
    wavpack-encode) peer_speed "$4" wavpack -q -y -hhx "$4" -o "$work/peer.wv" ;;
    wvunpack) peer_speed "$4" wvunpack -q -y "$(peer_packed "$4" wv)" -o "$work/peer.wav" ;;
    flac-decode) peer_speed "$4" flac -s -f -d "$(peer_packed "$4" flac)" -o "$work/peer.wav" ;;
    esac
}
# peer_speed WAV COMMAND...: times real time at which COMMAND codes WAV.
peer_speed() {
    local wav=$1 t0
    shift
    t0=$(now)
    "$@" >/dev/null
    echo "$(soxi -D "$wav") / ($(now) - $t0)" | bc -l
}
# side_by_side HOW:PRESET:THREADS...: the overall speed of each measurement
# on the music, as audio time over the sum of coding times, taken in turn
# file by file so that the machine's drift falls on all of them alike.
side_by_side() {
    local -a used=()
    local f d i s how preset threads
    for i in $(seq $#); do used+=(0); done
    for f in "${music[@]}"; do
        d=$(soxi -D "$f")
        i=0
        for spec in "$@"; do
            IFS=: read -r how preset threads <<<"$spec"
            s=$(measure "$how" "$preset" "$threads" "$f")
            used[i]=$(echo "${used[i]} + $d / $s" | bc -l)
            i=$((i + 1))
        done
    done
    for i in "${!used[@]}"; do
        echo "$music_seconds / ${used[i]}" | bc -l
    done
}
# measured ARRAY WHAT HOW:PRESET:THREADS...: side_by_side's speeds into
# ARRAY, then the progress line that WHAT was measured.
measured() {
    local name=$1 what=$2
    shift 2
    mapfile -t "$name" < <(side_by_side "$@")
    echo "$(so_far) $what measured"
}
for f in "${music[@]}"; do
    for preset in 0 1 2 3 4 5; do
        "$ofr" --silent --overwrite --threads 1 --preset "$preset" "$f" \
            --output "$(packed_as "$f" "$preset")"
    done
done
for f in "${music[@]}"; do
    wavpack -q -y -hhx "$f" -o "$(peer_packed "$f" wv)"
    flac -s -f -8 "$f" -o "$(peer_packed "$f" flac)"
done
presets=(0 1 2 3 4 5)
if [ -n "$ofr_exe" ]; then
    measured encoding "encoding under Wine" $(printf 'wine-encode:%s:1 ' "${presets[@]}")
    measured decoding "decoding under Wine" $(printf 'wine-decode:%s:1 ' "${presets[@]}")
    echo
    echo "ofr.exe (32-bit Windows build) under Wine, one thread, $(printf '%.1f' "$(echo "$music_seconds / 60" | bc -l)") minutes of music:"
    printf '%-16s %10s  %10s\n' "preset" "encode" "decode"
    for preset in "${presets[@]}"; do
        printf '%-16s %9.1fx  %9.1fx\n' "ofr --preset $preset" "${encoding[preset]}" \
            "${decoding[preset]}"
    done
fi

counts=(1 2 4 "$(nproc)")
measured encoding "encoding by threads" $(printf 'encode:2:%s ' "${counts[@]}")
measured decoding "decoding by threads" $(printf 'decode:2:%s ' "${counts[@]}")
if [ -n "$ofr_exe" ]; then
    measured wine_encoding "encoding by threads under Wine" $(printf 'wine-encode:2:%s ' "${counts[@]}")
    measured wine_decoding "decoding by threads under Wine" $(printf 'wine-decode:2:%s ' "${counts[@]}")
fi
echo
echo "threads, default preset, native build ($(nproc) processors)${ofr_exe:+ and ofr.exe under Wine}:"
printf '%-16s %10s  %10s' "threads" "encode" "decode"
[ -n "$ofr_exe" ] && printf '  %11s  %11s' "wine encode" "wine decode"
echo
for i in "${!counts[@]}"; do
    printf '%-16s %9.1fx  %9.1fx' "--threads ${counts[i]}" "${encoding[i]}" "${decoding[i]}"
    [ -n "$ofr_exe" ] && printf '  %10.1fx  %10.1fx' "${wine_encoding[i]}" "${wine_decoding[i]}"
    echo
done

# The goals the codec is held to, each beside what this run measured: the
# sizes from the tables above (whole corpus and its kinds, against flac -8
# --no-padding and wavpack -hhx), the speeds on the music tracks, one thread,
# ofr.exe under Wine (--speed) against the native peers' whole processes,
# taken side by side.
# kind_bytes NAME KIND: NAME's packed bytes of the files of KIND ("" all).
kind_bytes() {
    local sum=0 b
    if [ -z "$2" ]; then
        for f in "${wavs[@]}"; do
            sum=$((sum + packed_size["$1|$(basename "$f")"]))
        done
    else
        while IFS= read -r b; do
            [ -n "$b" ] && sum=$((sum + packed_size["$1|$b"]))
        done <<<"${class_files[$2]}"
    fi
    echo "$sum"
}
# against NAME KIND [BASE]: NAME's size on KIND relative to BASE (flac -8
# --no-padding), in %.
against() {
    echo "100 * $(kind_bytes "$1" "$2") / $(kind_bytes "${3:-flac -8 --no-padding}" "$2") - 100" |
        bc -l
}
default="ofr --preset 2" strongest="ofr --preset 5"
# goal TEXT MEASURED OP WANTED UNIT: a row, with whether it holds.
goal() {
    local held=no
    (($(echo "$2 $3 $4" | bc -l))) && held=yes
    printf '%-58s %9.2f%-2s %2s %6.2f%-2s  %s\n' "$1" "$2" "$5" "$3" "$4" "$5" "$held"
}
if [ -n "$ofr_exe" ]; then
    measured encoding "encoding against the peers" wine-encode:2:1 wavpack-encode::1
    measured decoding "decoding against the peers" wine-decode:2:1 wvunpack::1 wine-decode:5:1 flac-decode::1
fi
echo
echo "goals (sizes against flac -8 --no-padding; speeds on the music, one thread):"
printf '%-58s %11s %9s  %s\n' "goal" "measured" "wanted" "held"
goal "default preset, whole corpus" "$(against "$default" "")" "<=" -6 " %"
goal "default preset, 24-bit, 1 s or more" "$(against "$default" "24-bit, 1 s or more")" "<=" -6 " %"
worst=-100 worst_kind=""
for c in "${classes[@]}"; do
    [ -n "${class_files[$c]}" ] || continue
    r=$(against "$default" "$c")
    if (($(echo "$r > $worst" | bc -l))); then worst=$r worst_kind=$c; fi
done
goal "default preset, its worst kind ($worst_kind)" "$worst" "<=" 0 " %"
goal "strongest preset, whole corpus" "$(against "$strongest" "")" "<=" -11 " %"
goal "default preset against wavpack -hhx, whole corpus" \
    "$(against "$default" "" "wavpack -hhx")" "<=" -4 " %"
if [ -n "$ofr_exe" ]; then
    goal "default encoding (ofr.exe, Wine) / wavpack -hhx's" \
        "$(echo "${encoding[0]} / ${encoding[1]}" | bc -l)" ">=" 1 "x"
    goal "default decoding (ofr.exe, Wine) / wvunpack's" \
        "$(echo "${decoding[0]} / ${decoding[1]}" | bc -l)" ">=" 1 "x"
    goal "strongest decoding (ofr.exe, Wine) / flac -8's" \
        "$(echo "${decoding[2]} / ${decoding[3]}" | bc -l)" ">=" 0.08 "x"
    printf '  (ofr.exe encodes at %.1fx, wavpack -hhx at %.1fx; ofr.exe decodes at %.1fx and at\n' \
        "${encoding[0]}" "${encoding[1]}" "${decoding[0]}"
    printf '   %.1fx with the strongest preset, wvunpack at %.1fx, flac -8 at %.1fx real time)\n' \
        "${decoding[2]}" "${decoding[1]}" "${decoding[3]}"
fi
