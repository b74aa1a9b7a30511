#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "link/profiles/KeyRecord.h"

// The key-assignment panel's control values, as the codec reads and writes them. For encoding,
// an empty field is a control the skin lacks; for decoding, an empty field is a control that
// showing the record leaves as it is. Combo rows are -1 when nothing is selected.
struct KeySetControlValues {
    // Item number of the function combo's selected row; -1 for a row without a number.
    std::optional<int> functionItem;

    std::optional<int> mouseButtonRow;
    std::optional<int> swingDirectionRow;
    std::optional<std::wstring> swingCount, swingDelay, swingSpeed;
    std::optional<int> wheelDirectionRow;
    std::optional<std::wstring> wheelCount, wheelDelay, wheelSpeed;
    std::optional<int> dpiRow;
    std::optional<std::wstring> fireInterval, fireCount;
    // The selected on-screen keyboard option (0 when none is selected); decoding selects it.
    std::optional<int> keyboardKey;
    // The HID modifier byte held beside the keyboard key; encoding adds it to the option's own
    // bit, decoding sets it to the record's parameter 1.
    std::optional<uint8_t> keyboardModifiers;
    // Decoding only: the modifier check to show (0 none, 1 Ctrl, 2 Shift, 3 Alt, 4 Win).
    std::optional<int> modifierCheck;
    std::optional<int> mediaRow;
    std::optional<int> systemRow;
    std::optional<int> macroRow;
    std::optional<int> playModeRow;
    std::optional<std::wstring> repeatCount;
    std::optional<bool> repeatCountShown;
    std::optional<int> gunKeyRow;
    std::optional<int> comboKeyRow;
};

// The macro play mode whose row repeats the macro a counted number of times.
constexpr int kKeySetRepeatPlayMode = 4;

// A decimal number as the panel's edits hold it: leading blanks and a sign allowed, digits up to
// the first other character; text that does not start with a number counts 0.
int ParseKeySetNumber(const std::wstring& text);

// The edited record with the function the controls show. Item 0 and unknown items give the
// default record whole; the other items change type and parameters only. An item whose control
// is missing or whose combo has no selection gives the edited record unchanged; macroCount is the
// number of rows of the macro combo.
KeyRecord EncodeKeyRecord(const KeySetControlValues& controls, int macroCount, const KeyRecord& edited,
                          const KeyRecord& defaultRecord);

// The control values that show record: the fields to set, and in functionItem the item to show
// (-1 when no page shows the record, so the editing area is hidden). A record with the default
// assignment shows item 0 and changes nothing else.
KeySetControlValues DecodeKeyRecord(const KeyRecord& record, int macroCount, const KeyRecord& defaultRecord);

// The modifier bit a modifier check stands for (the left key's): 0x01 Ctrl, 0x02 Shift, 0x04 Alt,
// 0x08 Win; 0 for the "none" check and any other number.
uint8_t ModifierBitOfCheck(int check);
// The check of the first of Ctrl, Shift, Alt and Win (either side) present in modifiers; 0 none.
int ModifierCheckOfBits(uint8_t modifiers);
// The on-screen keyboard option that shows a keyboard key: the first plain-key row with the
// usage, or for a modifier alone (usage 0) the row of its lowest bit; -1 when none does.
int FindKeyboardOption(uint8_t modifiers, uint8_t usage);
