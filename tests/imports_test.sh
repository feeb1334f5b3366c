#!/usr/bin/env bash
# Every program of the program folder must start on Windows 95, 98, ME, NT 4
# and later: each function it imports must be one that all those systems
# export and implement (the list beside this script). Anything else is looked
# up at run time, or its import slot is filled by src/compat.
#   imports_test.sh OBJDUMP LIST PROGRAM...
set -euo pipefail
objdump=$1
list=$2
shift 2
allowed=$(grep -v -e '^#' -e '^$' "$list" | awk '{print tolower($1) " " $2}' | sort -u)
status=0
for exe in "$@"; do
    imports=$("$objdump" -p "$exe" |
        awk '/DLL Name:/ {dll = tolower($3)}
             /^\t+[0-9a-f]+[ \t]+[0-9]+[ \t]+[A-Za-z_]/ {print dll " " $3}' | sort -u)
    bad=$(comm -23 <(echo "$imports") <(echo "$allowed") | awk '{print $2 " (" $1 ")"}')
    if [ -n "$bad" ]; then
        echo "$(basename "$exe") imports what Windows 95, 98, ME or NT 4 lack or only stub:"
        echo "$bad" | sed 's/^/    /'
        status=1
    else
        echo "$(basename "$exe"): every import is on the list of the oldest systems"
    fi
done
exit $status
