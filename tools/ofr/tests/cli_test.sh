#!/usr/bin/env bash
# The command line on real files: round trips of WAV files written by sox,
# compared with cmp, and the rules that keep the user's files safe.
# Usage: cli_test.sh path/to/ofr
set -u
ofr=$(realpath "$1")
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cd "$work"
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Runs ofr, keeping its status in $status and its messages in $out.
run() {
    out=$("$ofr" "$@" 2>&1)
    status=$?
}

expect_status() {
    [ "$status" -eq "$1" ] || fail "$2: status $status, expected $1; output: $out"
}

leftovers() { ls | grep -E '\.tmp$'; }

# Real files from another writer, in the formats sox produces.
for spec in "-r 44100 -c 2 -b 16" "-r 96000 -c 1 -b 24" "-r 8000 -c 1 -b 8 -e unsigned" \
    "-r 48000 -c 6 -b 32" "-r 22050 -c 3 -b 16"; do
    name=$(echo "$spec" | tr -d ' -')
    sox -n $spec "$name.wav" synth 1.3 pluck C3 pluck E3 pluck G3 tremolo 5 40 2>/dev/null ||
        { fail "sox cannot write $name.wav"; continue; }
    presets="0 2"
    [ "$name" = r44100c2b16 ] && presets="0 1 2 3 4 5"
    for preset in $presets; do
        run --preset $preset --silent "$name.wav" --output "$name.ofr"
        expect_status 0 "encode $name preset $preset"
        run --silent "$name.ofr" --output "$name.back.wav"
        expect_status 0 "decode $name preset $preset"
        cmp -s "$name.wav" "$name.back.wav" || fail "$name preset $preset does not round-trip"
        rm -f "$name.ofr" "$name.back.wav"
    done
done

sox -n -r 44100 -c 2 -b 16 song.wav synth 2 sine 440 sine 660 2>/dev/null
cp song.wav original.wav

# In place: the result goes beside the source with the other extension.
run song.wav
expect_status 0 "encode beside"
[ -f song.ofr ] || fail "song.ofr not written"
case "$out" in *"song.wav -> song.ofr"*"%"*"real time"*) ;; *) fail "no summary line: $out" ;; esac

# An existing output is kept without --overwrite, replaced with it.
run song.wav
expect_status 1 "encode over an existing file"
case "$out" in *'"song.ofr" already exists'*) ;; *) fail "unclear message: $out" ;; esac
run song.ofr
expect_status 1 "decode over the source WAV"
cmp -s song.wav original.wav || fail "the existing WAV was changed"
run --overwrite --preset 1 song.wav
expect_status 0 "encode with --overwrite"
[ -z "$(leftovers)" ] || fail "temporary files left: $(leftovers)"

# The source itself, however the output names it, is refused at once.
here=$(basename "$work")
for source in song.wav song.ofr; do
    cp "$source" before
    for output in "./$source" "$work/$source" "../$here/$source" ".//$source"; do
        run --overwrite --output "$output" "$source"
        expect_status 1 "--output $output of $source"
        case "$out" in *"is the source itself"*) ;; *) fail "--output $output: $out" ;; esac
        cmp -s "$source" before || { fail "--output $output replaced $source"; cp before "$source"; }
    done
done
rm -f before

# A read-only target is kept even with --overwrite, for root too.
cp song.ofr read-only.ofr && chmod 444 read-only.ofr
cp original.wav read-only.wav && chmod 444 read-only.wav
for args in "song.wav --output read-only.ofr" "song.ofr --output read-only.wav"; do
    kept=${args##* }
    cp "$kept" before
    run --overwrite $args
    expect_status 1 "--overwrite $args"
    case "$out" in *"\"$kept\" is read-only"*) ;; *) fail "read-only message: $out" ;; esac
    [ "$(echo "$out" | wc -l)" -eq 1 ] || fail "more than one line: $out"
    cmp -s "$kept" before || fail "--overwrite replaced the read-only $kept"
done
rm -f before read-only.ofr read-only.wav
[ -z "$(leftovers)" ] || fail "temporary files left: $(leftovers)"

# The in-place operations.
run --info song.ofr
expect_status 0 "--info"
case "$out" in *"preset 1"*"16-bit stereo, 44100 Hz"*"0:02.000"*"none"*) ;; *) fail "--info: $out" ;; esac
run --check song.ofr
expect_status 0 "--check"
run --verify song.ofr
expect_status 0 "--verify of a compressed file"
before=$(ls)
run --speed song.wav
expect_status 0 "--speed"
[ "$(ls)" = "$before" ] || fail "--speed wrote a file: $(ls)"
run --verify --overwrite song.wav --output verified.ofr
expect_status 0 "--verify of a WAV file"
case "$out" in *verified*) ;; *) fail "--verify does not say verified: $out" ;; esac

# An APEv2 tag appended by a tagger does not stop decoding.
cp song.ofr tagged.ofr
printf 'APETAGEX\xd0\x07\x00\x00\x20\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80\0\0\0\0\0\0\0\0' >>tagged.ofr
printf 'APETAGEX\xd0\x07\x00\x00\x20\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\0\0\0\0\0\0\0\0' >>tagged.ofr
run --info tagged.ofr
case "$out" in *"APEv2 tag present"*) ;; *) fail "tag not seen: $out" ;; esac
run --check tagged.ofr
expect_status 0 "--check of a tagged file"
run tagged.ofr --output tagged.wav
expect_status 0 "decode of a tagged file"
cmp -s tagged.wav original.wav || fail "tagged file does not decode to the original"

# A damaged file: no WAV is written, the repair silences and reports.
cp song.ofr damaged.ofr
size=$(stat -c %s damaged.ofr)
printf '\x55\xAA' | dd of=damaged.ofr bs=1 seek=$((size / 2)) conv=notrunc 2>/dev/null
run damaged.ofr
expect_status 1 "decode of a damaged file"
case "$out" in *'"damaged.ofr" is damaged: the frame at byte'*) ;; *) fail "damage message: $out" ;; esac
[ ! -e damaged.wav ] || fail "a damaged file left damaged.wav"
[ -z "$(leftovers)" ] || fail "temporary files left: $(leftovers)"
run --check damaged.ofr
expect_status 1 "--check of a damaged file"
run --verify damaged.ofr
expect_status 1 "--verify of a damaged file"
run --repair damaged.ofr
expect_status 3 "--repair of a damaged file"
case "$out" in *"not exact"*"samples "*" to "*) ;; *) fail "repair report: $out" ;; esac
[ "$(stat -c %s damaged.repaired.wav)" -eq "$(stat -c %s original.wav)" ] ||
    fail "the repaired file has another length"

# Two files that open with the same second of digital silence share the
# stream identifier; a frame of one moved into the other (the first after
# the silence, whose predecessor both share) is refused by --check, and
# --repair names the samples it could not trust.
sox -n -r 44100 -c 2 -b 16 quiet.wav trim 0 1 2>/dev/null
for tone in 440 660; do
    sox -n -r 44100 -c 2 -b 16 tone.wav synth 1 sine $tone 2>/dev/null
    sox quiet.wav tone.wav opens-quiet-$tone.wav
    "$ofr" --silent --preset 0 opens-quiet-$tone.wav
done
python3 - opens-quiet-440.ofr opens-quiet-660.ofr mixed.ofr 10 <<'PY'
import sys
def varint(s, at):
    value, shift = 0, 0
    while True:
        value |= (s[at] & 0x7F) << shift
        shift += 7
        at += 1
        if not s[at - 1] & 0x80:
            return value, at
def frames(s):
    # Header: 8 bytes, 9 varints, identifier and CRC; the prefix and its CRC
    # unless the flags say it is rebuilt.
    at, fields = 8, []
    for _ in range(9):
        value, at = varint(s, at)
        fields.append(value)
    at += 8
    if not s[7] & 1:
        at += fields[7] + 4
    found = {}
    while s[at:at + 4] == b"OfrF":
        start = at
        segment, at = varint(s, at + 4)
        _, at = varint(s, at)
        size, at = varint(s, at)
        at += 4 + size + 4
        found[segment] = (start, at)
    return found
a, b = (open(name, "rb").read() for name in sys.argv[1:3])
k = int(sys.argv[4])
(a0, a1), (b0, b1) = frames(a)[k], frames(b)[k]
open(sys.argv[3], "wb").write(a[:a0] + b[b0:b1] + a[a1:])
PY
run --check mixed.ofr
expect_status 1 "--check of a frame from another file"
case "$out" in *"comes from another stream"*) ;; *) fail "transplant message: $out" ;; esac
run --repair mixed.ofr
expect_status 3 "--repair of a frame from another file"
case "$out" in *"cannot be trusted:"*"samples 40960 to 49151 "*) ;; *) fail "transplant repair: $out" ;; esac
rm -f quiet.wav tone.wav opens-quiet-* mixed*

# Bad command lines: one line, status 2; bad files: one line naming the file, status 1.
run --preset 9 song.wav
expect_status 2 "--preset 9"
for n in 0 65 x ""; do
    run --threads "$n" song.wav
    expect_status 2 "--threads \"$n\""
done

# Any number of threads writes the same file and decodes it.
sox -n -r 44100 -c 2 -b 16 long.wav synth 14 pluck C3 pluck G3 tremolo 3 30 2>/dev/null
for n in 1 3; do
    run --silent --threads $n long.wav --output "long$n.ofr"
    expect_status 0 "encode with $n threads"
    run --silent --threads $n long1.ofr --output "long$n.wav"
    expect_status 0 "decode with $n threads"
    cmp -s long.wav "long$n.wav" || fail "$n threads do not round-trip"
done
cmp -s long1.ofr long3.ofr || fail "1 and 3 threads write different files"
run --frobnicate song.wav
expect_status 2 "unknown option"
case "$out" in *"unknown option --frobnicate"*) ;; *) fail "unknown option message: $out" ;; esac
run missing.wav
expect_status 1 "missing file"
case "$out" in *'cannot open "missing.wav"'*) ;; *) fail "missing file message: $out" ;; esac
echo "just text" >notes.txt
run notes.txt
expect_status 1 "a text file"
[ "$(echo "$out" | wc -l)" -eq 1 ] || fail "more than one line: $out"
sox -n -r 44100 -c 1 -e floating-point -b 32 float.wav synth 0.1 sine 440 2>/dev/null
run float.wav
expect_status 1 "a float WAV"
case "$out" in *"floating-point"*) ;; *) fail "float message: $out" ;; esac
[ ! -e float.ofr ] || fail "float.ofr written"
head -c 1000 song.wav >cut.wav
run cut.wav
expect_status 0 "a truncated WAV (streamed writers leave such files)"
run --overwrite cut.ofr
expect_status 0 "decode of a truncated WAV's stream"
cmp -s cut.wav <(head -c 1000 original.wav) || fail "truncated WAV not restored"
head -c 30 song.wav >stub.wav
run stub.wav
expect_status 1 "a WAV cut inside its header"

# A file size limit (or a full disk): the write fails with the system's
# reason, not a guess; the partial file goes, and no summary claims success.
# Also when the limit's signal would otherwise end the program. Encoding,
# decoding and repairing each write a file larger than the limit.
sox -n -r 44100 -c 2 -b 16 big.wav synth 5 whitenoise 2>/dev/null
"$ofr" --silent --preset 0 big.wav --output big-source.ofr
for job in "big.wav:big.ofr" "big-source.ofr --output big.wav.back:big.wav.back" \
    "--repair big-source.ofr:big-source.repaired.wav"; do
    args=${job%%:*} target=${job##*:}
    for xfsz in ignored default; do
        what="$args, XFSZ $xfsz"
        (
            [ $xfsz = ignored ] && trap '' XFSZ
            ulimit -f 200
            # shellcheck disable=SC2086
            "$ofr" $args >out.txt 2>&1
            echo $? >status.txt
        )
        [ "$(cat status.txt)" -eq 1 ] || fail "size limit, $what: status $(cat status.txt)"
        grep -q "\"$target\" cannot be written: File too large" out.txt ||
            fail "size limit, $what: $(cat out.txt)"
        ! grep -qi "disk" out.txt || fail "size limit, $what: a guess: $(cat out.txt)"
        ! grep -q -- "->" out.txt || fail "size limit, $what: a summary: $(cat out.txt)"
        [ ! -e "$target" ] && [ -z "$(leftovers)" ] || fail "size limit, $what left files: $(ls)"
        rm -f "$target" ./*.tmp
    done
done
rm -f big-source.ofr

# Stopped while it writes (one thread, so that it still is): the partial
# file goes, and the status is a failure.
sox -n -r 44100 -c 2 -b 16 long.wav synth 60 whitenoise 2>/dev/null
for sig in INT TERM HUP; do
    "$ofr" --preset 4 --threads 1 long.wav >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 200); do [ -e long.ofr.0.tmp ] && break; sleep 0.05; done
    [ -e long.ofr.0.tmp ] || fail "SIG$sig: no temporary file to interrupt"
    kill -$sig $pid
    wait $pid 2>/dev/null
    status=$?
    [ "$status" -ne 0 ] || fail "SIG$sig: status 0"
    [ ! -e long.ofr ] && [ -z "$(leftovers)" ] || fail "SIG$sig left files: $(ls)"
    rm -f long.ofr ./*.tmp
done
rm -f long.wav

# A folder that cannot be written to (not for root, who may write anywhere).
if [ "$(id -u)" -ne 0 ]; then
    mkdir locked && chmod 555 locked
    run song.wav --output locked/song.ofr
    expect_status 1 "read-only folder"
fi

# Pipes: - reads standard input and, with no --output, writes standard
# output; messages go to standard error only.
"$ofr" - <original.wav >piped.ofr 2>piped.err
status=$?
expect_status 0 "encode from a pipe"
"$ofr" - <piped.ofr 2>/dev/null | cat >piped.wav
cmp -s original.wav piped.wav || fail "a pipe round trip differs"
grep -q -- "- -> -" piped.err || fail "no summary on standard error: $(cat piped.err)"
! grep -q $'\r' piped.err || fail "a progress line went into a file"
"$ofr" original.wav --output - 2>/dev/null | "$ofr" - --output piped2.wav 2>/dev/null
cmp -s original.wav piped2.wav || fail "--output - does not round-trip"
# A streaming writer's WAV: the sizes are not known, 0 and 0xFFFFFFFF.
for size in '\x00\x00\x00\x00' '\xff\xff\xff\xff'; do
    cp original.wav streamed.wav
    printf "$size" | dd of=streamed.wav bs=1 seek=4 conv=notrunc 2>/dev/null
    printf "$size" | dd of=streamed.wav bs=1 seek=40 conv=notrunc 2>/dev/null
    cat streamed.wav | "$ofr" - 2>/dev/null | "$ofr" - 2>/dev/null >streamed.back.wav
    cmp -s streamed.wav streamed.back.wav || fail "a streamed WAV ($size) does not round-trip"
done
# A reader that goes early, and a stream that ends early: status 1, a clear
# line, and no file left as if complete.
sox -n -r 44100 -c 2 -b 16 big.wav synth 30 pluck C3 2>/dev/null
"$ofr" big.wav --output - 2>early.err | head -c 1000 >/dev/null
status=${PIPESTATUS[0]}
expect_status 1 "a reader that closes early"
grep -q "standard output\|cannot be written" early.err || fail "early close: $(cat early.err)"
head -c 5000 piped.ofr | "$ofr" - --output short.wav >/dev/null 2>short.err
status=$?
expect_status 1 "a stream cut short in a pipe"
[ ! -e short.wav ] || fail "a stream cut short left short.wav"
[ -z "$(leftovers)" ] || fail "temporary files left: $(leftovers)"
# Audio is not written to a terminal (script gives the command one).
out=$(script -qec "\"$ofr\" song.wav --output -" /dev/null </dev/null)
case "$out" in *"will not write audio to the console"*) ;; *) fail "audio to a terminal" ;; esac
run - --output-dir out
expect_status 2 "standard input into --output-dir"

# Many sources into one folder, made when missing; the names as beside them.
cp song.wav second.wav
run --output-dir "new dir/inner" song.wav second.wav
expect_status 0 "--output-dir"
[ -e "new dir/inner/song.ofr" ] && [ -e "new dir/inner/second.ofr" ] || fail "--output-dir: $(ls -R)"
run --output-dir "back" "new dir/inner/song.ofr"
expect_status 0 "--output-dir decode"
cmp -s back/song.wav song.wav || fail "--output-dir decode differs"
run --output-dir x --output y.ofr song.wav
expect_status 2 "--output with --output-dir"
touch afile
run --output-dir afile song.wav
expect_status 1 "--output-dir onto a file"
case "$out" in *'cannot create the folder "afile"'*) ;; *) fail "--output-dir onto a file: $out" ;; esac
rm -rf "new dir" back afile second.wav

# The help page fits an 80 by 25 console when shown through more.
run --help
expect_status 0 "--help"
[ "$(echo "$out" | wc -l)" -le 24 ] || fail "--help has more than 24 lines"
[ "$(echo "$out" | wc -L)" -le 79 ] || fail "--help has lines over 79 columns"
case "$out" in *"Exit status: 0 done, 1 an error with a file, 2 a bad command line,"*) ;;
    *) fail "--help does not state the exit-status rule" ;; esac
run --version
expect_status 0 "--version"
case "$out" in "ofr "[0-9]*.[0-9]*.[0-9]*) ;; *) fail "--version: $out" ;; esac

if [ "$failures" -ne 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "all command-line cases pass"
