#!/usr/bin/env bash
# The test build end to end from another process, on the emulated keyboard and mouse: a key edit
# applied and then cancelled after a lighting change leaves the profile file's keys as they were,
# and a DPI typed into a stage gives that stage a real position.
# Argument: the folder of the program.
set -uo pipefail
BIN="$1"
ANSWER="$BIN/e2e-keys-answer.txt"
DATA=e2e-keys-data
. "$(dirname "$0")/RemoteControl.sh"
cd "$BIN"
trap cleanup EXIT

# The one profile file of a device's folder (a fresh data folder holds one profile a device).
profile_of() { ls "$BIN/$DATA/$1"/*.Json 2>/dev/null | head -n 1; }
# The "KeyList" array of a profile file as its lines, the line ends made plain.
key_list() {
    tr -d '\r' <"$1" | awk '/"KeyList" : \[/ { indent = index($0, "\""); on = 1 }
        on { print } on && /^ *\],?$/ && index($0, "]") == indent { exit }'
}
# The stored position of DPI stage n (from 1) of a profile file.
stage_position() { tr -d '\r' <"$1" | grep -o '"StageDPIX" : [0-9]*' | sed -n "$2p" | grep -o '[0-9]*$'; }

rm -rf "$BIN/$DATA"
CHECK="the test build starts with an emulated keyboard and mouse"
check wc launch MainWnd "$TITLE" 30000 ZeroveVoraz_emulated.exe --keyboard --mouse --data "$DATA"
eventually emu linked 2 >/dev/null
sleep 1

CHECK="the keyboard has its profile file"
emu tab 0
check eventually bash -c "ls '$BIN/$DATA'/keyboard/*.Json >/dev/null 2>&1"
KEYBOARD="$(profile_of keyboard)"
KEYS_BEFORE="$(key_list "$KEYBOARD")"
LIGHT_BEFORE="$(stored_number "$KEYBOARD" LightInfo Light)"

CHECK="key 5 given Ctrl+A is applied"
emu click key_Op_tab
eventually emu visible key_5 >/dev/null
emu click key_5
eventually emu visible keyset_function_combo >/dev/null
# The keyboard's function list hides its DPI row: its sixth shown row is the keyboard key.
emu select keyset_function_combo 5
eventually emu visible keyboard_key_58 >/dev/null
emu click key_ComBox_check_1
emu click keyboard_key_58
check emu click key_butt_keysave

CHECK="a lighting change is saved to the profile file meanwhile"
emu click deng_Op_tab
eventually emu visible deng_light_slider >/dev/null
NEW_LIGHT=$(( LIGHT_BEFORE == 1 ? 3 : 1 ))
emu slider deng_light_slider "$NEW_LIGHT"
light_is() { [ "$(stored_number "$KEYBOARD" LightInfo Light)" = "$1" ]; }
check eventually light_is "$NEW_LIGHT"

CHECK="after Cancel the profile file keeps key 5 (every key) as before the edit"
emu click key_Op_tab
eventually emu visible key_butt_keycancel >/dev/null
emu click key_butt_keycancel
sleep 1
keys_kept() {
    local now
    now="$(key_list "$KEYBOARD")"
    [ -n "$KEYS_BEFORE" ] && [ "$now" = "$KEYS_BEFORE" ] && return 0
    diff <(echo "$KEYS_BEFORE") <(echo "$now") | head -n 20
    return 1
}
check keys_kept

CHECK="on the mouse, stage 2 typed as 1600 gets a stage position that is not 0"
emu tab 1
sleep 1
emu click system_Op_tab
eventually emu visible DPI_edit_1 >/dev/null
emu settext DPI_edit_1 1600
MOUSE="$(profile_of mouse)"
position_set() {
    local position
    position="$(stage_position "$MOUSE" 2)"
    [ -n "$position" ] && [ "$position" != 0 ] && return 0
    echo "stage 2 is stored at position '${position}'"
    return 1
}
sleep 1
check position_set

cleanup
trap - EXIT
[ "$failures" -eq 0 ]
