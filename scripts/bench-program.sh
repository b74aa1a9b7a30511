#!/usr/bin/env bash
# The program's own figures, under Wine on an Xvfb display: the time from start to the main
# window shown (warm, no device), its idle CPU as a share of one core (no device; and the
# emulated keyboard and mouse attached with the window hidden to the tray), and its private
# memory with all four emulated device kinds attached. Sourced by scripts/bench.sh after the
# Wine environment is up; BUILD is set.
BIN="$BUILD/bin"
TITLE="TARVIK Zerove Keyboard Voraz"
WC() { (cd "$BIN" && wine ./WindowControl.exe "$@" </dev/null | tr -d '\r'); }
# The program inherits the tool's output; keep it away from the pipe that the caller reads.
launch() { (cd "$BIN" && wine ./WindowControl.exe launch MainWnd "$TITLE" 30000 "$@" >"$BUILD/bench-window.txt" </dev/null) &&
    tr -d '\r' <"$BUILD/bench-window.txt"; }
# Wine does not report another process's times or memory; the program is one Linux process, so
# read them there: CPU from /proc/<pid>/stat, private memory from smaps_rollup (it includes
# what Wine itself keeps private in the process). Only the process of this Wine prefix counts.
program_pid() { wine_env_pid 'ZeroveVoraz(_emulated)?\.exe'; }
stats() { # seconds -> "cpu% privateMB"
    local pid; pid=$(program_pid)
    [ -n "$pid" ] || { echo "0 0"; return; }
    local hz; hz=$(getconf CLK_TCK)
    local before; before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    sleep "$1"
    local after; after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    local priv; priv=$(awk '/^Private_(Clean|Dirty):/ {kb += $2} END {print kb}' "/proc/$pid/smaps_rollup")
    awk -v b="$before" -v a="$after" -v hz="$hz" -v s="$1" -v p="$priv" \
        'BEGIN {printf "%.2f %.1f\n", (a - b) * 100 / (hz * s), p / 1024}'
}
close_program() { WC close MainWnd "$TITLE" 10000 >/dev/null || echo "   (the program did not close)"; }

launch ZeroveVoraz.exe >/dev/null && close_program
for i in 1 2 3; do
    read -r ms _ <<<"$(launch ZeroveVoraz.exe)"
    echo "   start to main window shown (warm, no device), run $i: ${ms} ms"
    [ "$i" = 3 ] || close_program
done
sleep 3
read -r cpu mem <<<"$(stats 10)"
echo "   idle CPU, no device, window shown: ${cpu} % of one core (private memory ${mem} MB)"
close_program

launch ZeroveVoraz_emulated.exe --keyboard --mouse >/dev/null
sleep 5
# WM_TRAY_NOTIFY with WM_LBUTTONUP: the tray icon's click hides the shown window.
WC post MainWnd "$TITLE" 5000 0x401 0 0x202 >/dev/null
sleep 3
read -r cpu mem <<<"$(stats 10)"
echo "   idle CPU, emulated keyboard and mouse, hidden to the tray: ${cpu} % of one core"
close_program

launch ZeroveVoraz_emulated.exe >/dev/null
sleep 6
read -r cpu mem <<<"$(stats 2)"
echo "   private memory, all four emulated devices attached, window shown: ${mem} MB (CPU ${cpu} %)"
close_program
