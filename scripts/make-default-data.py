#!/usr/bin/env python3
"""Writes resources/DefaultData/Keyboard.json and resources/DefaultData/default_light.json.

Keyboard.json is the default profile of every device kind: each device reads element 0 of its
"Device" array, so that one element holds the members of every family (lighting and key list of
all, the keyboard's options and colour groups, the mouse's DPI stages and options, the headset's
audio settings and equalisers). Its "KeyList" is g_KeyCodeTable, taken from the program's own
source: src/devices/KeyCodeTable.cpp is compiled with the host compiler and its table printed.

default_light.json holds, per light-list index (0 keyboards, 1 mouse, 2 mouse pad, 3 headset),
the lighting modes in effect-number order: the text id of the name, whether the mode combo shows
it, and the mode code the device gets for it.

Both files are written byte for byte as the program's JSON writer writes them (jsoncpp's styled
writer: members sorted, three-space indent, short arrays of scalars on one line; CRLF), so that
a save of an unchanged profile leaves the file as it is.
"""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(ROOT, "resources", "DefaultData")

UI_KEYS = 170
LEDS = 170
CUSTOM_GROUPS = [(255, 255, 255), (255, 0, 0), (0, 255, 0), (0, 0, 255)]

# Slider positions of the five DPI stages (400, 800, 1600, 2400, 3200 DPI on a sensor with
# 100-DPI steps from 100) and their colours; stage 1 is active.
DPI_POSITIONS = [3, 7, 15, 23, 31]
DPI_COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (255, 0, 255)]
DPI_ACTIVE = 1

# Band values of the headset's equaliser presets 1 to 12 (slot 0 belongs to no preset).
EQ_PRESETS = [
    [7, 11, 2, -3, -1, 4, 9, 12, 9, 5],
    [7, 11, 6, -3, -11, -1, 6, 13, 6, 13],
    [10, 4, 0, -3, -4, -3, -2, -1, 0, 0],
    [2, 1, -2, -3, -5, -7, 0, 4, 9, 8],
    [0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
    [7, 14, -13, -6, -1, 8, 13, 7, 2, 6],
    [14, 10, 4, 0, -4, -3, -1, 1, 2, 3],
    [2, 1, -2, -3, -5, -1, 7, 11, 15, 13],
    [8, 2, -4, -8, 1, 3, 8, 11, 14, 16],
    [-3, 4, 10, 0, -11, 3, 9, 13, 6, 0],
    [18, 14, 8, 2, -3, -6, -1, 2, 5, 6],
    [2, 1, -2, -4, -8, 4, 12, 16, 18, 15],
]
FLAT_EQ = 5

# Lighting modes by effect number; None is a number the device's thread plays the light
# sequence of the current preset for, kept hidden in the combo so later numbers keep their row.
SEQUENCE = "light_mode_sequence"
KEYBOARD_MODES = {
    1: "light_mode_wave",
    2: "light_mode_flow",
    3: "light_mode_spiral",
    4: "light_mode_spectrum",
    5: "light_mode_breathing",
    6: "light_mode_static",
    7: "light_mode_reactive",
    8: "light_mode_ripple",
    9: "light_mode_line_ripple",
    10: "light_mode_starlight",
    11: "light_mode_rainbow",
    12: "light_mode_vertical_wave",
    13: "light_mode_pulse",
    14: "light_mode_light_show",
    15: "light_mode_twinkle",
    16: "light_mode_bounce",
    17: "light_mode_preset_colour",
    18: "light_mode_radiate",
    19: "light_mode_sweep",
    20: "light_mode_custom",
    21: "light_mode_off",
    25: "light_mode_splash",
    26: "light_mode_four_colour_breathing",
    27: "light_mode_four_colour_blink",
    29: "light_mode_music",
    30: "light_mode_music_colour",
    32: "light_mode_chase",
    33: "light_mode_shimmer",
    34: "light_mode_blink",
}
MOUSE_MODES = {
    0: "light_mode_wave",
    1: "light_mode_spectrum",
    2: "light_mode_breathing",
    3: "light_mode_static",
    4: "light_mode_blink",
    5: "light_mode_trail",
    6: "light_mode_sparkle",
    7: "light_mode_four_colour_breathing",
    8: "light_mode_four_colour_blink",
    10: "light_mode_off",
    11: "light_mode_music",
}
ACCESSORY_MODES = {
    0: "light_mode_wave",
    1: "light_mode_spectrum",
    2: "light_mode_breathing",
    3: "light_mode_static",
    4: "light_mode_blink",
    6: "light_mode_trail",
    7: "light_mode_twin_trail",
    8: "light_mode_off",
}


def key_code_table():
    """g_KeyCodeTable as the program builds it: 170 rows of (type, parameter 1, parameter 2)."""
    main = r"""
#include <cstdio>
#include "devices/KeyCodeTable.h"
int main() {
    for (int k = 0; k < kUiKeyCount; ++k)
        std::printf("%d %d %d\n", g_KeyCodeTable[k][0], g_KeyCodeTable[k][1], g_KeyCodeTable[k][2]);
}
"""
    cxx = os.environ.get("CXX", "c++")
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "print_table.cpp")
        exe = os.path.join(tmp, "print_table")
        with open(src, "w") as f:
            f.write(main)
        subprocess.run([cxx, "-std=c++17", "-I", os.path.join(ROOT, "src"), src,
                        os.path.join(ROOT, "src", "devices", "KeyCodeTable.cpp"), "-o", exe], check=True)
        lines = subprocess.run([exe], check=True, capture_output=True, text=True).stdout.split()
    values = list(map(int, lines))
    rows = [tuple(values[i:i + 3]) for i in range(0, len(values), 3)]
    if len(rows) != UI_KEYS:
        sys.exit("KeyCodeTable: expected %d rows, got %d" % (UI_KEYS, len(rows)))
    return rows


def key_list(rows):
    out = []
    for t, p1, p2 in rows:
        v = t << 16 | p1 << 8 | p2
        out.append({"Assignment": v, "FnAssignment": v, "DefaultAssignment": v})
    return out


def device_entry(rows):
    return {
        # Colour cycle at medium brightness and speed on every family: effect 1 is the
        # keyboard's wave and the spectrum of the mouse, pad and headset.
        "LightInfo": {
            "SelectItem": 1, "Light": 2, "Speed": 2, "Fx": 1, "MultiColor": 1,
            "Red": 255, "Green": 0, "Blue": 0,
            "WKPXLedMode": 0, "CustomGroup": 0, "OldLedmode": 0,
            "byVoiceLedmodeSwith": 0, "byVoiceLedmode": 0,
            # The keyboard page's sensitivity slider falls back to 20 as well.
            "byVoiceSensitivity": 20,
        },
        "AudioLightInfo": {
            "AudioMode": 0, "BkColorR": 0, "BkColorG": 0, "BkColorB": 0,
            "FgColorR": 0, "FgColorG": 128, "FgColorB": 255,
            "7ColorFlags": 1, "ColorTypeFlags": 0,
        },
        # No per-LED settings: every LED shows the effect.
        "LightList": [None] * LEDS,
        "KeyList": key_list(rows),
        # The keyboard's and the mouse's option members share the object; each family sets
        # its own members in place and leaves the others.
        "SystemStages": {
            "Repeat": 20, "RepeatDelay": 1, "Key6Flag": 0, "PollingRate": 3, "WFlag": 0, "WinFlag": 0,
            "DoubleClickTime": 500, "MouseSpeed": 10, "PointerPrecision": 1,
            "ScorllPage": 0, "WheelScorlllinse": 3,
        },
        "FnKeysetFlag": False,
        "CustomLightMode": {
            "CustomLightModeGroupIndex": 0,
            "LightColorInfo": [[{"Red": r, "Green": g, "Blue": b, "Alpha": 255}] * UI_KEYS
                               for r, g, b in CUSTOM_GROUPS],
        },
        "DPIStages": {
            "StageActive": DPI_ACTIVE,
            "StageDPIs": [{
                "StageActive": 1, "StageXY": 0, "StageDPIX": pos, "StageDPIY": pos,
                "StageColorR": r, "StageColorG": g, "StageColorB": b,
            } for pos, (r, g, b) in zip(DPI_POSITIONS, DPI_COLOURS)],
        },
        "ReportStages": {"StageActive": 3},
        "CorrectInfo": [
            {"CorrectPixThresh": 0, "CorrectMinSq": 0, "CorrectSelect": 0, "CorrectName": "Default"},
        ],
        "SystemSetStages": {
            "MagicEnable": 0, "MagicType": 0, "EqType": FLAT_EQ, "CustomEqSeletIndex": 0,
            "MicInSelect": 1, "MicInValue": 80, "MicMoniterSelect": 0, "MicMoniterValue": 50,
        },
        "EQHzValueInfo": [None] + [[{"value": v} for v in preset] for preset in EQ_PRESETS],
        "CustomEQNameInfo": [],
        "CustomEQHzValueInfo": [],
    }


def mode_list(modes, count, codes=None):
    codes = codes or {}
    return [{
        "LightName": modes.get(n, SEQUENCE),
        "visible": n in modes,
        "value": codes.get(n, n),
    } for n in range(count)]


def default_light():
    return {
        "DefaultLightName": [
            mode_list(KEYBOARD_MODES, 35),
            # The mouse writes mode indexes of 12 and above as entry 0.
            mode_list(MOUSE_MODES, 12),
            mode_list(ACCESSORY_MODES, 9),
            mode_list(ACCESSORY_MODES, 9),
        ],
    }


class StyledWriter:
    """jsoncpp's StyledWriter, for the values this script writes."""

    RIGHT_MARGIN = 74

    def __init__(self):
        self.doc = ""
        self.indent = ""
        self.child_values = []
        self.add_child_values = False

    def write(self, value):
        self.doc = ""
        self.write_value(value)
        return self.doc + "\n"

    @staticmethod
    def scalar(value):
        if value is None:
            return "null"
        if isinstance(value, bool):
            return "true" if value else "false"
        if isinstance(value, int):
            return str(value)
        if isinstance(value, str):
            if any(c in value for c in '"\\') or any(ord(c) < 0x20 or ord(c) > 0x7E for c in value):
                raise ValueError("text needs escaping: %r" % value)
            return '"%s"' % value
        raise TypeError(type(value))

    def push(self, text):
        if self.add_child_values:
            self.child_values.append(text)
        else:
            self.doc += text

    def write_indent(self):
        if self.doc:
            last = self.doc[-1]
            if last == " ":
                return
            if last != "\n":
                self.doc += "\n"
        self.doc += self.indent

    def write_with_indent(self, text):
        self.write_indent()
        self.doc += text

    def write_value(self, value):
        if isinstance(value, dict):
            if not value:
                self.push("{}")
                return
            self.write_with_indent("{")
            self.indent += "   "
            names = sorted(value, key=lambda s: s.encode())
            for i, name in enumerate(names):
                self.write_with_indent(self.scalar(name))
                self.doc += " : "
                self.write_value(value[name])
                if i + 1 < len(names):
                    self.doc += ","
            self.indent = self.indent[:-3]
            self.write_with_indent("}")
        elif isinstance(value, list):
            self.write_array(value)
        else:
            self.push(self.scalar(value))

    def is_multiline(self, value):
        multi = len(value) * 3 >= self.RIGHT_MARGIN
        self.child_values = []
        for child in value:
            if multi:
                break
            multi = isinstance(child, (dict, list)) and len(child) > 0
        if not multi:
            self.add_child_values = True
            length = 4 + (len(value) - 1) * 2
            for child in value:
                self.write_value(child)
                length += len(self.child_values[-1])
            self.add_child_values = False
            multi = length >= self.RIGHT_MARGIN
        return multi

    def write_array(self, value):
        if not value:
            self.push("[]")
            return
        if self.is_multiline(value):
            self.write_with_indent("[")
            self.indent += "   "
            has_child_values = bool(self.child_values)
            children = list(self.child_values)
            for i, child in enumerate(value):
                if has_child_values:
                    self.write_with_indent(children[i])
                else:
                    self.write_indent()
                    self.write_value(child)
                if i + 1 < len(value):
                    self.doc += ","
            self.indent = self.indent[:-3]
            self.write_with_indent("]")
        else:
            self.doc += "[ " + ", ".join(self.child_values) + " ]"


def write(name, value):
    # The program's writer appends a line break to the writer's text and writes CRLF.
    text = (StyledWriter().write(value) + "\n").replace("\n", "\r\n")
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(text.encode("utf-8"))


def main():
    profile = {
        "profilename": "Default",
        # The default file's own title, as a profile file is named by its id.
        "profileUUID": "Keyboard",
        "Device": [device_entry(key_code_table())],
    }
    write("Keyboard.json", profile)
    write("default_light.json", default_light())


if __name__ == "__main__":
    main()
