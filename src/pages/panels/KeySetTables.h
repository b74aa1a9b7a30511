#pragma once
#include <array>
#include <cstddef>

#include "link/profiles/KeyRecord.h"

// The functions of the key-assignment panel's function combo; each combo row carries its number
// as decimal user data and the panel's tab layout has one page per number.
enum KeySetFunctionItem {
    KEYSET_ITEM_DEFAULT = 0,
    KEYSET_ITEM_MOUSE_BUTTON = 1,
    KEYSET_ITEM_SWING = 2,
    KEYSET_ITEM_WHEEL = 3,
    KEYSET_ITEM_DPI = 4,
    KEYSET_ITEM_FIRE = 5,
    KEYSET_ITEM_KEYBOARD = 6,
    KEYSET_ITEM_MEDIA = 7,
    KEYSET_ITEM_SYSTEM = 8,
    KEYSET_ITEM_MACRO = 9,
    KEYSET_ITEM_GUN_KEY = 10,
    KEYSET_ITEM_COMBO_KEY = 11,
};

// The values behind the panel's combos and on-screen keyboard. Row n of a table is row n of its
// control and carries n as its key index; the skin gives the rows their texts in this order.
extern const std::array<KeyRecord, 5> KeySetMouseButtonTable;
extern const std::array<KeyRecord, 3> KeySetDpiTable;
extern const std::array<KeyRecord, 3> KeySetSystemTable;
extern const std::array<KeyRecord, 18> KeySetMediaTable;
extern const std::array<KeyRecord, 11> KeySetComboKeyTable;
// Row n belongs to the option "keyboard_key_" n.
extern const std::array<KeyRecord, 126> KeySetKeyboardTable;

// Row of a table, or nullptr when row lies outside it.
template <size_t N> const KeyRecord* KeySetRowAt(const std::array<KeyRecord, N>& table, int row) {
    return row >= 0 && static_cast<size_t>(row) < N ? &table[static_cast<size_t>(row)] : nullptr;
}

// The first row whose two parameters equal the record's (the type is not compared), -1 when none.
template <size_t N> int FindKeySetRow(const std::array<KeyRecord, N>& table, const KeyRecord& record) {
    for (size_t i = 0; i < N; ++i) {
        if (table[i].Param1 == record.Param1 && table[i].Param2 == record.Param2)
            return static_cast<int>(i);
    }
    return -1;
}
