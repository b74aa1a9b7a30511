# Sourced by ./test, ./run and the benchmarks: a Wine prefix inside the build tree,
# one warm wineserver for the whole run and, when needed, an Xvfb display.
# Call wine_env_start; wine_env_stop runs on exit.
: "${BUILD:?BUILD must be set}"
export WINEPREFIX="$BUILD/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
_XVFB_PID=""

# A private Xvfb display of its own for this run: sets DISPLAY and _XVFB_PID.
wine_env_xvfb() {
    local n=90
    # Two runs starting at once may pick the same free number: the display is ours only when
    # the lock file names our own server; otherwise that run moves on to the next number
    # rather than sharing the other run's display and its injected input.
    local owner
    while :; do
        owner=""
        while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
        _XVFB_PID=$!
        for _ in $(seq 50); do
            kill -0 "$_XVFB_PID" 2>/dev/null || break
            owner="$({ tr -d ' \n' <"/tmp/.X$n-lock"; } 2>/dev/null || true)"
            [ -n "$owner" ] && [ -e "/tmp/.X11-unix/X$n" ] && break
            sleep 0.1
        done
        [ "$owner" = "$_XVFB_PID" ] && kill -0 "$_XVFB_PID" 2>/dev/null && break
        kill "$_XVFB_PID" 2>/dev/null || true
        n=$((n + 1))
    done
    export DISPLAY=":$n"
}

wine_env_start() {
    local want_display="${1:-}"
    if [ -n "$want_display" ] && [ -z "${DISPLAY:-}" ]; then
        wine_env_xvfb
    fi
    if [ ! -e "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$WINEPREFIX"
        wineboot -i </dev/null >/dev/null 2>&1 || true
        wineserver -w || true
    fi
    wineserver -p </dev/null >/dev/null 2>&1 || true
    wine_env_fonts
    # The first Wine process starts the prefix's services, which would inherit (and hold
    # open) the output pipes of whatever ran it; bring them up here with quiet streams.
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
    trap wine_env_stop EXIT
}

# Once per prefix (a new mark name redoes it in existing prefixes): "Arial" (the skins' face) is
# Liberation Sans, and it links to Droid Sans Fallback for the Chinese glyphs it lacks, as a
# Windows Arial links to the system's CJK fonts.
wine_env_fonts() {
    local mark="$WINEPREFIX/.fonts-arial-3"
    [ -e "$mark" ] && return 0
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d 'Liberation Sans' /f </dev/null >/dev/null 2>&1 || return 0
    # Wine looks links up under the family the replacement resolves to, and those of a bold face
    # under the face's own name ("Liberation Sans Bold"), as Windows keeps bold links apart; the
    # fallback has no bold face, so Wine draws its glyphs bold itself.
    local face
    for face in Arial 'Liberation Sans' 'Liberation Sans Bold'; do
        wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v "$face" \
            /t REG_MULTI_SZ /d 'DroidSansFallbackFull.ttf,Droid Sans Fallback' /f </dev/null >/dev/null 2>&1 || return 0
    done
    touch "$mark"
}

# wine_env_pid PATTERN: the Linux process id of a program of this prefix whose command line
# matches PATTERN (as pgrep -f), nothing when none runs. Other prefixes (another build tree,
# ./run) may run the same program at the same time; a Wine process carries its prefix in its
# environment, so only the processes whose WINEPREFIX is this one are taken.
wine_env_pid() {
    local pid
    for pid in $(pgrep -f "$1"); do
        if grep -qzxF "WINEPREFIX=$WINEPREFIX" "/proc/$pid/environ" 2>/dev/null; then
            echo "$pid"
            return 0
        fi
    done
}

wine_env_stop() {
    wineserver -k </dev/null >/dev/null 2>&1 || true
    if [ -n "$_XVFB_PID" ]; then kill "$_XVFB_PID" 2>/dev/null || true; fi
}
