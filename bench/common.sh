# shellcheck shell=bash
# What the corpus scripts share (sourced): a file's name in the corpus, and
# the kinds of audio a WAV file counts among in the tables by kind.

# The name a source file takes in the corpus: its base name without the
# extension, anything but letters, digits, _ . - made _.
name() { basename "$1" | sed 's/\.[^.]*$//; s/[^A-Za-z0-9_.-]/_/g'; }

# kinds_of FILE SECONDS: its kinds, one a line (a file may be of several).
kinds_of() {
    local b
    b=$(basename "$1")
    if [[ $b == silence-* ]]; then
        echo "silence"
        return
    fi
    [[ $b == music-* ]] && echo "16-bit music"
    if (($(echo "$2 < 1" | bc -l))); then
        echo "under 1 s"
    elif (($(soxi -b "$1") <= 16)); then
        echo "16-bit, 1 s or more"
    else
        echo "24-bit, 1 s or more"
    fi
    if (($(soxi -c "$1") == 1)); then echo "mono"; fi
}

# strums UNPACKED taken|left: the 24-bit guitar strums under UNPACKED (the
# corpus' unpacked packages), in order: the three of every five the corpus
# takes (about six minutes), or the two it leaves for the held-out check.
strums() {
    local keep='NR % 5 < 3'
    [ "$2" = left ] && keep='NR % 5 >= 3'
    find "$1" -path '*GuitarStrums*' -name '*.flac' | sort | while read -r f; do
        if [ "$(soxi -b "$f")" = 24 ]; then echo "$f"; fi
    done | awk "$keep"
}
