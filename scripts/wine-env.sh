# Sourced by ./test, ./run and the benchmarks: a Wine prefix inside the build tree,
# one warm wineserver for the whole run and, when needed, an Xvfb display.
# Call wine_env_start; wine_env_stop runs on exit.
: "${BUILD:?BUILD must be set}"
export WINEPREFIX="$BUILD/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
_XVFB_PID=""

wine_env_start() {
    local want_display="${1:-}"
    if [ -n "$want_display" ] && [ -z "${DISPLAY:-}" ]; then
        local n=90
        while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
        _XVFB_PID=$!
        export DISPLAY=":$n"
        for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    fi
    if [ ! -e "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$WINEPREFIX"
        wineboot -i </dev/null >/dev/null 2>&1 || true
        wineserver -w || true
    fi
    wineserver -p </dev/null >/dev/null 2>&1 || true
    # The first Wine process starts the prefix's services, which would inherit (and hold
    # open) the output pipes of whatever ran it; bring them up here with quiet streams.
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
    trap wine_env_stop EXIT
}

wine_env_stop() {
    wineserver -k </dev/null >/dev/null 2>&1 || true
    if [ -n "$_XVFB_PID" ]; then kill "$_XVFB_PID" 2>/dev/null || true; fi
}
