# Sourced by the scripts that run Windows programs: the project's own Wine
# prefix, a virtual display when there is none, and a clean stop of both.
# Expects OMBREL_BUILD (the Windows build folder) to be set.

export WINEPREFIX="$OMBREL_BUILD/wine"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="

ombrel_started_xvfb=""
ombrel_started_wineserver=""

# Starts Xvfb on a free display number when DISPLAY is empty.
ombrel_start_display() {
    [ -n "${DISPLAY:-}" ] && return 0
    local fifo
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" </dev/null >/dev/null 2>&1 &
    ombrel_started_xvfb=$!
    local n
    read -r -t 30 n <"$fifo" || true
    rm -f "$fifo"
    if [ -z "$n" ]; then
        echo "wine-env: Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$n"
}

# Creates the prefix: 32-bit, without the Mono and Gecko install prompts.
ombrel_prepare_prefix() {
    mkdir -p "$WINEPREFIX"
    echo "wine-env: preparing the Wine prefix in $WINEPREFIX"
    wineboot -i </dev/null >/dev/null 2>&1 || true
    wineserver -w
}

# Wine's own fonts (MS Sans Serif, Marlett for the caption buttons, Tahoma):
# this Wine does not find them where the package puts them, but it does load
# every font in the prefix's Fonts folder.
ombrel_install_fonts() {
    local fonts="$WINEPREFIX/drive_c/windows/Fonts"
    if [ -d /usr/share/wine/fonts ] && [ ! -f "$fonts/marlett.ttf" ]; then
        mkdir -p "$fonts"
        cp /usr/share/wine/fonts/* "$fonts/"
    fi
}

# Creates the prefix on first use and keeps a wineserver running for it.
ombrel_start_wine() {
    [ -f "$WINEPREFIX/system.reg" ] || ombrel_prepare_prefix
    ombrel_install_fonts
    wineserver -p </dev/null >/dev/null 2>&1 || true
    ombrel_started_wineserver=1
    # Start the prefix's background services now, with no output attached:
    # started later by a test, they would inherit its output and keep ctest
    # waiting for the end of it.
    wineboot </dev/null >/dev/null 2>&1 || true
}

ombrel_stop() {
    if [ -n "$ombrel_started_wineserver" ]; then
        wineserver -k >/dev/null 2>&1 || true
        ombrel_started_wineserver=""
    fi
    if [ -n "$ombrel_started_xvfb" ]; then
        kill "$ombrel_started_xvfb" 2>/dev/null || true
        wait "$ombrel_started_xvfb" 2>/dev/null || true
        ombrel_started_xvfb=""
    fi
}
