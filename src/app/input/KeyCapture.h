#pragma once
#include <cstdint>

#include "hookdll/HookProtocol.h"
#include "link/profiles/KeyRecord.h"

class CKeySetControlUI;

// The key-assignment side of a captured key: the KeyTable row the key is and what the key-set
// panel shows for it. UI thread for the panel; the rest are pure functions.

// The first of the recordable KeyTable rows whose scan code and extended flag are the event's;
// -1 when none is (scan codes above one byte included).
int FindCapturedKeyRow(const HookProtocol::HookKeyEvent& event);

// The record a plain key row assigns: type 0x20, the row's modifier bit and HID usage, key
// index and spare byte 0. False for a row that is not a keyboard key (or out of range).
bool CapturedKeyRecord(int row, KeyRecord& record);

// The modifier check ("key_ComBox_check_" index) of a modifier row 0..7: 1 for both Ctrl keys,
// 2 Shift, 3 Alt, 4 Windows; -1 for any other row.
int ModifierCheckForRow(int row);

// Shows a captured key press on a key-set panel: the option of the key is selected; a modifier
// adds its bit to the panel's modifiers, selects its check and empties the key text; any other
// key shows its text, keeping the modifiers held (the "none" check selected when none is). The
// panel's next encoding gives the key with those modifiers. False, panel untouched, for a
// release or a key that is not a recordable plain key.
bool ShowCapturedKey(CKeySetControlUI& panel, const HookProtocol::HookKeyEvent& event);
