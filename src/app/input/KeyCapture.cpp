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
    return (row + 1) % 5 + (row + 1) / 5;
}

bool ShowCapturedKey(CKeySetControlUI& panel, const HookProtocol::HookKeyEvent& event, bool keyboard,
                     bool fnLayer) {
    // The key assigned is the one pressed; its release would clear a modifier just shown.
    if (!event.IsPress())
        return false;
    KeyRecord record;
    const int row = FindCapturedKeyRow(event);
    if (!CapturedKeyRecord(row, record))
        return false;
    const int check = ModifierCheckForRow(row);
    if (check >= 0) {
        panel.SelectComboKeyCheck(check);
        panel.SetKeyboardText(L"");
    } else {
        if (panel.GetComboKeyCheck() == -1) {
            panel.SelectComboKeyCheck(0);
        } else {
            // A held combination survives: the new key takes the modifiers shown now.
            const KeyAssignmentRecord current =
                keyboard ? panel.GetKeyboardKeyValue(fnLayer) : panel.GetMouseKeyValue();
            record.Param1 = (keyboard && fnLayer ? current.FnAssignment : current.Assignment).Param1;
        }
        panel.SetKeyboardText(KeyTable[row].TextId);
    }
    if (keyboard)
        panel.SetEditedKey(record, fnLayer);
    else
        panel.SetCurrentKey(record);
    return true;
}
