/*
 * Turns a captured key event into a key table row, the row into an assignable record, and the
 * record into what the panel shows. The row index links the steps, and -1 from the search is
 * turned down by the next one.
 */
#include "app/input/KeyCapture.h"

#include "pages/panels/KeySetControlUI.h"
#include "pages/panels/MacroTables.h"

int FindCapturedKeyRow(const HookProtocol::HookKeyEvent& event) {
    if (event.scanCode > 0xFF)
        return -1;
    const uint8_t extended = event.IsExtended() ? 1 : 0;
    for (size_t i = 0; i < kRecordableKeyCount; ++i)
        if (KeyTable[i].ScanCode == event.scanCode && KeyTable[i].Extended == extended)
            return int(i);
    return -1;
}

bool CapturedKeyRecord(int row, KeyRecord& record) {
    if (row < 0 || size_t(row) >= kKeyTableCount || KeyTable[row].Record.FunctionType != MACRO_KEY_KEYBOARD)
        return false;
    record = KeyRecord();
    record.FunctionType = MACRO_KEY_KEYBOARD;
    record.Param1 = KeyTable[row].ModifierBit();
    record.Param2 = KeyTable[row].Usage();
    return true;
}

int ModifierCheckForRow(int row) {
    if (row < 0 || size_t(row) >= kModifierKeyCount)
        return -1;
    // Folds the left and right keys onto one number: row 0 gives 1 + 0 = 1, row 3 gives 4 + 0 = 4,
    // row 4 gives 0 + 1 = 1 and row 7 gives 3 + 1 = 4.
    return (row + 1) % 5 + (row + 1) / 5;
}

bool ShowCapturedKey(CKeySetControlUI& panel, const HookProtocol::HookKeyEvent& event) {
    // The key assigned is the one pressed; its release would clear a modifier just shown.
    if (!event.IsPress())
        return false;
    KeyRecord record;
    const int row = FindCapturedKeyRow(event);
    // An unknown key stops here with row -1, before KeyTable is indexed below.
    if (!CapturedKeyRecord(row, record) || !panel.CaptureKeyboardKey(record.Param1, record.Param2))
        return false;
    panel.SetKeyboardText(ModifierCheckForRow(row) >= 0 ? L"" : KeyTable[row].TextId);
    return true;
}
