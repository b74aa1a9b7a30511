#!/usr/bin/env bash
# The test build of the program, end to end under Wine on the test display: start and first
# scan, the single instance, a device plugged and unplugged, the device bar with all four
# devices, the close button, the tray's exit and screenshots checked at a few pixels.
# Argument: the folder of the program.
set -uo pipefail
BIN="$1"
SHOT="${2:-$BIN/e2e-screenshot.png}"
ANSWER="$BIN/e2e-answer.txt"
. "$(dirname "$0")/RemoteControl.sh"
cd "$BIN"
state() { [ "$(wc state MainWnd "$TITLE" 0)" = "$1" ]; }
trap cleanup EXIT

CHECK="the window appears after the first scan"
rm -rf "$BIN/e2e-data"
launch() { wc launch MainWnd "$TITLE" 30000 ZeroveVoraz_emulated.exe --none --data e2e-data >/dev/null; }
check launch
CHECK="and it is shown by the discovery's first pass, not before"
check eventually emu scanned shown
PID="$(wc pid MainWnd "$TITLE" 5000)"
CHECK="with no device the notice shows"
check eventually emu visible No_device_Link

CHECK="a second start ends at once"
second() { timeout 20 wine ./ZeroveVoraz_emulated.exe --none </dev/null >/dev/null 2>&1; }
wc post MainWnd "$TITLE" 1000 0x401 0 0x202 >/dev/null
eventually state hidden
check second
CHECK="and brings the first window, hidden in the tray, to the front"
check eventually state visible

CHECK="plugging a keyboard links its tab"
emu plug keyboard
check eventually emu linked 1
CHECK="and hides the notice"
check eventually not emu visible No_device_Link

CHECK="a screenshot of the window with the keyboard page"
sleep 2
read -r left top width height < <(wc wait MainWnd "$TITLE" 5000)
check bash -c "xwd -root -silent | convert xwd:- -crop '${width}x${height}+${left}+${top}' +repage '$SHOT'"

pixel() { [ "$(convert "$SHOT" -format "%[pixel:p{$1}]" info:)" = "$2" ]; }
CHECK="the picture's panel has the skin's panel colour #1B1E25"
check pixel 60,110 "srgb(27,30,37)"
CHECK="the lighting panel's card has the skin's raised colour #232730"
check pixel 30,500 "srgb(35,39,48)"
CHECK="the keys of the picture are lit in colour (the emulated keyboard's wave)"
lit() { convert "$SHOT" -crop 900x260+48+52 +repage -colorspace HSL -channel G -separate -format "%[fx:maxima > 0.5]" info: | grep -q 1; }
check lit

CHECK="the per-user files go to the folder the command line names"
check eventually bash -c "ls '$BIN'/e2e-data/*/ProfileList.ini >/dev/null 2>&1"
logged() { emu log keyboard e2e-log.txt && grep -q "$1" "$BIN/e2e-log.txt"; }
CHECK="the profile menu adds a profile once the question is confirmed"
emu click profile_fun_spread_btn
eventually emu visible device_add_btn >/dev/null
emu click device_add_btn
check eventually emu msgbox confirm_btn
CHECK="and the new profile, chosen in the combo, reaches the keyboard"
emu clearlog keyboard
eventually emu select device_profile_combo 1 >/dev/null
check eventually logged WRITE_CONFIG
CHECK="the reset asks first"
emu clearlog keyboard
emu click device_reset_btn
check eventually emu msgbox cancel_btn
sleep 0.5
CHECK="and the keyboard received nothing"
check not logged WRITE_CONFIG

CHECK="the profile menu's export writes the shown profile into the file the dialog answers"
EXPORTED="$BIN/e2e-export.json"
rm -f "$EXPORTED"
emu filedialog "$(winepath -w "$EXPORTED")"
emu click device_export_btn
check eventually grep -q '"profileUUID"' "$EXPORTED"
CHECK="and the import adds that file as a profile of its own"
emu filedialog "$(winepath -w "$EXPORTED")"
emu click device_import_btn
check eventually grep -q '"profilename" : "e2e-export"' "$BIN/e2e-data/keyboard/ProfileList.ini"

# The mode stored in the keyboard profile saved last.
stored_mode() { [ "$(stored_number "$(ls -t "$BIN"/e2e-data/keyboard/*.Json | head -n 1)" LightInfo SelectItem)" = "$1" ]; }
CHECK="the lighting mode list's first shown row is the mode a click there gives (Wave), after the second"
emu click deng_Op_tab
eventually emu visible light_combo_modeSelect >/dev/null
emu select light_combo_modeSelect 1
eventually stored_mode 2 >/dev/null
emu select light_combo_modeSelect 0
check eventually stored_mode 1

CHECK="unplugging it unlinks the tab"
emu unplug keyboard
check eventually emu linked 0
CHECK="and shows the notice again"
check eventually emu visible No_device_Link

CHECK="with all four devices plugged four tabs are linked"
for device in keyboard mouse pad headset; do emu plug $device; done
check eventually emu linked 4
CHECK="every tab shows its icon and its name inside the device bar"
RECTS="$BIN/e2e-tabs.txt"
TABSHOT="$BIN/e2e-tabs.png"
sleep 2
read -r left top width height < <(wc wait MainWnd "$TITLE" 5000)
xwd -root -silent | convert xwd:- -crop "${width}x${height}+${left}+${top}" +repage "$TABSHOT"
wc send ZeroveEmuControl ZeroveEmuControl 5000 $EMU "tabrects $(winepath -w "$RECTS")" >/dev/null
# Light pixels (icon strokes, text) in a rectangle of the picture.
inked() { convert "$TABSHOT" -crop "$(($3 - $1))x$(($4 - $2))+$1+$2" +repage -colorspace Gray \
    -format "%[fx:maxima > 0.45]" info: | grep -q 1; }
tabs_fit() {
    local bl bt br bb tabs=0
    read -r _ bl bt br bb _ < <(tr -d '\r' <"$RECTS" | grep '^bar ') || return 1
    while read -r _ il it ir ib nl nt nr nb chars _; do
        tabs=$((tabs + 1))
        for r in "$il $ir" "$nl $nr"; do
            set -- $r
            if [ "$1" -lt "$bl" ] || [ "$2" -gt "$br" ]; then echo "tab $tabs leaves the bar"; return 1; fi
        done
        [ "$chars" -gt 0 ] || { echo "tab $tabs has no name"; return 1; }
        inked "$il" "$it" "$ir" "$ib" || { echo "tab $tabs shows no icon"; return 1; }
        inked "$nl" "$nt" "$nr" "$nb" || { echo "tab $tabs shows no name"; return 1; }
    done < <(tr -d '\r' <"$RECTS" | grep '^tab ')
    [ "$tabs" -eq 4 ]
}
check tabs_fit

CHECK="the mouse's DPI page can be shown"
# The emulated mouse counts 100 DPI a position from 100 DPI: 1600 DPI is position 15 (it was 7).
mouse_dpi_page() {
    for n in 0 1 2 3; do
        emu tab $n && emu click system_Op_tab && eventually emu visible DPI_edit_1 && return 0
    done
    return 1
}
second_stage() {
    local f
    for f in "$BIN"/e2e-data/*/*.Json; do
        [ "$(grep -o '"StageDPIX" *: *[0-9]*' "$f" | sed -n 2p | grep -o '[0-9]*$')" = "$1" ] && return 0
    done
    return 1
}
check mouse_dpi_page
CHECK="and stage 2 typed there as 1600 is stored as the position that shows 1600"
emu settext DPI_edit_1 1600
check eventually second_stage 15

CHECK="the close button hides the window to the tray"
emu click closebtn
check eventually state hidden

CHECK="the tray's exit ends the program with its threads joined"
wine ./WindowControl.exe post MainWnd "$TITLE" 1000 0x401 0 0x205 </dev/null >/dev/null 2>&1
sleep 1
emu menu exit
check wine ./WindowControl.exe waitpid "$PID" 10000
trap - EXIT
[ "$failures" -eq 0 ]
