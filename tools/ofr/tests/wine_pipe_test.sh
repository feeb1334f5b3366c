#!/usr/bin/env bash
# ofr.exe under Wine with its standard input and output on pipes: round trips
# compared with cmp, and a reader that goes early.
# Usage: wine_pipe_test.sh path/to/ofr.exe repository-root windows-build-folder
set -u
ofr=$(realpath "$1")
if [ -z "${WINEPREFIX:-}" ]; then
    export OMBREL_BUILD="$3"
    # shellcheck source=../../../scripts/wine-env.sh
    . "$2/scripts/wine-env.sh"
fi
export WINEARCH=win32 WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

sox -n -r 44100 -c 2 -b 16 song.wav synth 3 pluck C3 pluck G3 2>/dev/null
sox -n -r 48000 -c 1 -b 24 mono.wav synth 2 sine 300 2>/dev/null
for source in song.wav mono.wav; do
    wine "$ofr" - <"$source" 2>err.txt | cat >piped.ofr
    [ "${PIPESTATUS[0]}" -eq 0 ] || fail "encoding $source from a pipe: $(cat err.txt)"
    wine "$ofr" - --output - <piped.ofr 2>err.txt | cat >piped.wav
    [ "${PIPESTATUS[0]}" -eq 0 ] || fail "decoding $source into a pipe: $(cat err.txt)"
    cmp -s "$source" piped.wav || fail "$source does not round-trip through pipes"
done

sox -n -r 44100 -c 2 -b 16 big.wav synth 30 pluck C3 2>/dev/null
wine "$ofr" big.wav --output - 2>err.txt | head -c 1000 >/dev/null
status=${PIPESTATUS[0]}
[ "$status" -eq 1 ] || fail "a reader that closes early: status $status; $(cat err.txt)"
grep -q "standard output\|cannot be written" err.txt || fail "early close: $(cat err.txt)"

if [ "$failures" -ne 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "all pipe cases pass"
