#pragma once
#include <cstddef>
#include <cstdint>

#include "dui/UIlib.h"
#include "link/profiles/KeyRecord.h"

// The keys and mouse actions the macro editor can name, record and insert.

// Function types of the key table rows.
enum MacroKeyFunction : uint8_t {
    MACRO_KEY_KEYBOARD = 0x20, // parameter 1: modifier bit, parameter 2: HID keyboard usage
    MACRO_KEY_MEDIA = 0x30,    // parameters 1 and 2: low and high byte of a HID consumer usage
    MACRO_KEY_SYSTEM = 0x40,   // parameter 1: 1 power, 2 sleep, 4 wake
    MACRO_KEY_FN = 0xA0,       // parameter 1: 0x01 Fn, 0x1B game mode
    MACRO_KEY_MACRO = 0xD0,    // parameter 1: 0xA2, parameter 2: 1 to 5
};

// Function types of the mouse table rows.
enum MacroMouseFunction : uint8_t {
    MACRO_MOUSE_BUTTON = 0x10,
    MACRO_MOUSE_WHEEL = 0x12,
    MACRO_MOUSE_MOVE = 0x15,
};

// One key: KeyIndex holds the Windows virtual-key code (0x0101 keypad Enter, 0xFF for keys
// Windows gives no code of their own, 0 for keys that only exist on the device), then the
// function type and its parameters. Rows that can be recorded also carry the set-1 scan code
// and the extended flag that the low-level keyboard hook reports for the key.
struct MacroKeyRow {
    KeyRecord Record;
    LPCTSTR TextId;
    uint8_t ScanCode;
    uint8_t Extended;

    uint16_t VirtualKey() const { return Record.KeyIndex; }
    uint8_t ModifierBit() const { return Record.Param1; }
    uint8_t Usage() const { return Record.Param2; }
};

// One mouse action: KeyIndex holds the window message of a button event (the Type for a
// move), Param1 the button bit and Param2 the type byte (Type, plus 0x80 for a press).
struct MacroMouseRow {
    KeyRecord Record;
    LPCTSTR TextId;

    uint16_t Message() const { return Record.KeyIndex; }
    uint8_t ButtonBit() const { return Record.Param1; }
    uint8_t TypeByte() const { return Record.Param2; }
    bool IsPress() const { return (Record.Param2 & 0x80) != 0; }
};

constexpr size_t kKeyTableCount = 142;
// Rows 0 .. 112 carry the scan codes that recording matches.
constexpr size_t kRecordableKeyCount = 113;
// Rows 0 .. 113 are keyboard keys (type 0x20); 0 .. 7 the modifiers.
constexpr size_t kKeyboardKeyCount = 114;
constexpr size_t kModifierKeyCount = 8;
constexpr size_t kMouseActionTableCount = 15;
constexpr size_t kMouseButtonTableCount = 5;

extern const MacroKeyRow KeyTable[kKeyTableCount];
extern const MacroMouseRow MouseActionTable[kMouseActionTableCount];
// Index, 0x10, button bit: left, middle, right, forward, back.
extern const MacroMouseRow MouseButtonTable[kMouseButtonTableCount];

// The text id of an action row's key label for an event's Type and Button (and, for moves,
// its "Action"); nullptr when no row matches.
LPCTSTR MacroKeyTextId(int type, int button, bool down);
