# Sourced by the end-to-end scripts: the window tool, the test build's remote control and the
# checks, run from the program's folder BIN. ANSWER names the file the window tool's answers
# pass through (one a script, as the scripts run one after another).
TITLE="TARVIK Zerove Keyboard Voraz"
EMU=0x454D55
failures=0
check() { if "$@"; then echo "ok: ${CHECK}"; else echo "FAILED: ${CHECK}"; failures=$((failures + 1)); fi; }
wc() { wine ./WindowControl.exe "$@" </dev/null >"$ANSWER" 2>/dev/null; local rc=$?; tr -d '\r' <"$ANSWER"; return $rc; }
emu() { wc send ZeroveEmuControl ZeroveEmuControl 5000 $EMU "$*" >/dev/null; }
# Commands that act through the program's own message loop take effect a little later.
eventually() { for _ in $(seq 50); do "$@" && return 0; sleep 0.2; done; return 1; }
not() { ! "$@"; }
cleanup() { wc close MainWnd "$TITLE" 5000 >/dev/null 2>&1 || true; }
# The value of the first "key" : number line after the line opening the member block of a
# profile file (its line ends made plain).
stored_number() { tr -d '\r' <"$1" | awk -v block="\"$2\" : " -v key="\"$3\" :" \
    'index($0, block) { on = 1 } on && index($0, key) { gsub(/[^0-9]/, ""); print; exit }'; }
