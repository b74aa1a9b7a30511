/*
 * Translates between a key record's bytes (function type and two parameters) and the values of the
 * assignment panel's controls, in both directions. EncodeKeyRecord picks an encoder by function
 * item and works on a copy of the edited record, so a failed encoding can be dropped whole.
 * DecodeKeyRecord goes the other way, choosing by function type, and leaves fields empty for
 * controls that do not concern the record. Functions with fixed choices go through the row tables;
 * swing, wheel, fire, macro and gun key are packed by hand, so their two directions must be
 * changed together. No state is kept between calls.
 */
#include "pages/panels/KeySetCodec.h"

#include <cwctype>

#include "pages/panels/KeySetTables.h"

// Blanks, then one sign, then digits, stopping at the first other character: " -3ms" gives -3,
// while "ms3" and an empty text give 0. Nothing is limited to a control's range here; callers mask
// the result to the bits they store.
int ParseKeySetNumber(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        // Only the low bits are ever used; the cap keeps a long run of digits from overflowing.
        if (value < 1000000000LL)
            value = value * 10 + (text[i] - L'0');
    }
    return static_cast<int>(negative ? -value : value);
}

namespace {

// Wraps instead of clamping: 300 becomes 44 and -1 becomes 255.
uint8_t Low8(int v) {
    return static_cast<uint8_t>(v & 0xFF);
}

// Copies only the type and the two parameters, so whatever else the edited record holds stays.
// False, with out untouched, when the control is missing or the row has no table entry.
template <size_t N>
bool CopyTableRow(const std::array<KeyRecord, N>& table, const std::optional<int>& row, KeyRecord& out) {
    const KeyRecord* r = row ? KeySetRowAt(table, *row) : nullptr;
    if (!r)
        return false;
    out.FunctionType = r->FunctionType;
    out.Param1 = r->Param1;
    out.Param2 = r->Param2;
    return true;
}

// Swing and wheel share their speed byte: delay in the high nibble, speed in the low one.
bool EncodeDelaySpeed(const std::optional<std::wstring>& delay, const std::optional<std::wstring>& speed,
                      uint8_t& out) {
    if (!delay || !speed)
        return false;
    // Each number is cut to four bits: delay 3 and speed 5 give 0x35, and a delay of 16 wraps to
    // 0.
    out = static_cast<uint8_t>((ParseKeySetNumber(*delay) & 15) << 4 | (ParseKeySetNumber(*speed) & 15));
    return true;
}

void DecodeDelaySpeed(uint8_t param1, std::optional<std::wstring>& delay,
                      std::optional<std::wstring>& speed) {
    delay = std::to_wstring(param1 >> 4);
    speed = std::to_wstring(param1 & 15);
}

// Param2 holds the count in its low seven bits and the direction in bit 7: count 5 gives 0x05 for
// row 0 and 0x85 for row 1. The missing-control tests come first in the condition, so Param1 is
// written only when all four controls exist.
bool EncodeSwing(const KeySetControlValues& c, KeyRecord& out) {
    if (!c.swingCount || !c.swingDirectionRow || !EncodeDelaySpeed(c.swingDelay, c.swingSpeed, out.Param1))
        return false;
    out.FunctionType = KEY_FUNCTION_SWING;
    int count = ParseKeySetNumber(*c.swingCount);
    if (*c.swingDirectionRow == 1)
        out.Param2 = Low8(count | 0x80);
    else if (*c.swingDirectionRow == 0)
        out.Param2 = static_cast<uint8_t>(count & 0x7F);
    return true;
}

// Count 3 gives 0x03 for row 0; for row 1 it gives 128 - 3 = 0x7D, with bit 7 0xFD, which is -3 as
// a signed byte. DecodeKeyRecord undoes exactly this, so the swing's plain count must not be used
// here.
bool EncodeWheel(const KeySetControlValues& c, KeyRecord& out) {
    if (!c.wheelCount || !c.wheelDirectionRow || !EncodeDelaySpeed(c.wheelDelay, c.wheelSpeed, out.Param1))
        return false;
    out.FunctionType = KEY_FUNCTION_WHEEL;
    int count = ParseKeySetNumber(*c.wheelCount);
    // Direction 1 scrolls the other way: the count is kept as 128 minus itself beside bit 7.
    if (*c.wheelDirectionRow == 1)
        out.Param2 = static_cast<uint8_t>(0x80 | Low8(128 - count));
    else if (*c.wheelDirectionRow == 0)
        out.Param2 = static_cast<uint8_t>(count & 0x7F);
    return true;
}

// The macro's row in the combo is the number stored in Param1, so the combo must list the macros
// in the order the records count them. Row 2 with play mode 4 and repeat text "10" gives the
// repeat type with parameters 2 and 10; with mode 1 it gives the plain macro type with 2 and 1.
bool EncodeMacro(const KeySetControlValues& c, int macroCount, KeyRecord& out) {
    if (!c.macroRow)
        return false;
    int sel = *c.macroRow;
    if (sel < 0 || sel >= macroCount)
        return false;
    // A missing play mode combo and one without a selection both count as mode 0, so neither keeps
    // a macro from being assigned.
    int mode = c.playModeRow.value_or(0);
    if (mode < 0)
        mode = 0;
    out.Param1 = Low8(sel);
    if (mode == kKeySetRepeatPlayMode) {
        if (!c.repeatCount)
            return false;
        out.FunctionType = KEY_FUNCTION_MACRO_REPEAT;
        out.Param2 = Low8(ParseKeySetNumber(*c.repeatCount));
    } else {
        out.FunctionType = KEY_FUNCTION_MACRO;
        out.Param2 = Low8(mode);
    }
    return true;
}

} // namespace

KeyRecord EncodeKeyRecord(const KeySetControlValues& c, int macroCount, const KeyRecord& edited,
                          const KeyRecord& defaultRecord) {
    // An absent item means no function is chosen and keeps the record; an item of -1 is a chosen
    // row without a number and falls to the default case below.
    if (!c.functionItem)
        return edited;
    // The encoders write into this copy and may fail halfway: EncodeMacro has already set Param1
    // when it finds no repeat edit. Returning edited unless changed is set discards such partial
    // results.
    KeyRecord out = edited;
    bool changed = false;
    switch (*c.functionItem) {
    case KEYSET_ITEM_MOUSE_BUTTON:
        changed = CopyTableRow(KeySetMouseButtonTable, c.mouseButtonRow, out);
        break;
    case KEYSET_ITEM_SWING:
        changed = EncodeSwing(c, out);
        break;
    case KEYSET_ITEM_WHEEL:
        changed = EncodeWheel(c, out);
        break;
    case KEYSET_ITEM_DPI:
        changed = CopyTableRow(KeySetDpiTable, c.dpiRow, out);
        break;
    case KEYSET_ITEM_FIRE:
        if (c.fireInterval && c.fireCount) {
            out.FunctionType = KEY_FUNCTION_FIRE;
            out.Param1 = Low8(ParseKeySetNumber(*c.fireInterval));
            out.Param2 = Low8(ParseKeySetNumber(*c.fireCount));
            changed = true;
        }
        break;
    case KEYSET_ITEM_KEYBOARD:
        changed = CopyTableRow(KeySetKeyboardTable, c.keyboardKey, out);
        // The Fn and M rows are keys of their own, not keyboard keys that modifiers can join.
        if (changed && out.FunctionType == KEY_FUNCTION_KEYBOARD)
            out.Param1 = static_cast<uint8_t>(out.Param1 | c.keyboardModifiers.value_or(0));
        break;
    case KEYSET_ITEM_MEDIA:
        changed = CopyTableRow(KeySetMediaTable, c.mediaRow, out);
        break;
    case KEYSET_ITEM_SYSTEM:
        changed = CopyTableRow(KeySetSystemTable, c.systemRow, out);
        break;
    case KEYSET_ITEM_MACRO:
        changed = EncodeMacro(c, macroCount, out);
        break;
    case KEYSET_ITEM_GUN_KEY:
        // The row number itself is the parameter, with no table between, so -1 has to be refused
        // here or it would be stored as 255.
        if (c.gunKeyRow && *c.gunKeyRow >= 0) {
            out.FunctionType = KEY_FUNCTION_GUN_KEY;
            out.Param1 = Low8(*c.gunKeyRow);
            out.Param2 = 0;
            changed = true;
        }
        break;
    case KEYSET_ITEM_COMBO_KEY:
        changed = CopyTableRow(KeySetComboKeyTable, c.comboKeyRow, out);
        break;
    default: // item 0 and any number no page stands for
        return defaultRecord;
    }
    return changed ? out : edited;
}

KeySetControlValues DecodeKeyRecord(const KeyRecord& record, int macroCount, const KeyRecord& defaultRecord) {
    KeySetControlValues c;
    int item = -1;
    // The comparison with the default comes before the type is looked at, so a key whose default
    // is, say, a mouse button shows the default item and not the mouse page.
    const uint8_t type = record.IsSameAssignment(defaultRecord) ? 0 : record.FunctionType;
    const uint8_t p1 = record.Param1;
    const uint8_t p2 = record.Param2;
    // A record that matches no table row leaves the field empty, and the combo then keeps its
    // earlier selection; -1 would clear it.
    auto rowOrUnchanged = [](int row) { return row >= 0 ? std::optional<int>(row) : std::nullopt; };
    // With an empty macro list no macro number is in range.
    const bool macroInRange = p1 < macroCount;
    switch (type) {
    case 0:
        item = KEYSET_ITEM_DEFAULT;
        break;
    case KEY_FUNCTION_MOUSE_BUTTON:
        item = KEYSET_ITEM_MOUSE_BUTTON;
        c.mouseButtonRow = rowOrUnchanged(FindKeySetRow(KeySetMouseButtonTable, record));
        break;
    case KEY_FUNCTION_SWING:
        item = KEYSET_ITEM_SWING;
        DecodeDelaySpeed(p1, c.swingDelay, c.swingSpeed);
        c.swingCount = std::to_wstring(p2 & 0x7F);
        c.swingDirectionRow = (p2 & 0x80) ? 1 : 0;
        break;
    case KEY_FUNCTION_WHEEL:
        item = KEYSET_ITEM_WHEEL;
        DecodeDelaySpeed(p1, c.wheelDelay, c.wheelSpeed);
        // Reverses EncodeWheel: 0xFD has bit 7 set and 0x7D below it, so the count is 128 - 125 =
        // 3.
        c.wheelCount = std::to_wstring((p2 & 0x80) ? 128 - (p2 & 0x7F) : p2);
        c.wheelDirectionRow = (p2 & 0x80) ? 1 : 0;
        break;
    case KEY_FUNCTION_DPI:
        item = KEYSET_ITEM_DPI;
        c.dpiRow = rowOrUnchanged(FindKeySetRow(KeySetDpiTable, record));
        break;
    case KEY_FUNCTION_FIRE:
        item = KEYSET_ITEM_FIRE;
        c.fireInterval = std::to_wstring(p1);
        c.fireCount = std::to_wstring(p2);
        break;
    case KEY_FUNCTION_KEYBOARD: {
        item = KEYSET_ITEM_KEYBOARD;
        c.keyboardKey = rowOrUnchanged(FindKeyboardOption(p1, p2));
        // The whole byte is passed on because the checks can show only one modifier: 0x03 shows
        // the Ctrl check, yet encoding the untouched controls gives 0x03 again.
        c.keyboardModifiers = p1;
        c.modifierCheck = ModifierCheckOfBits(p1);
        // Combo key rows can have the keyboard type too, so the same record is looked up in their
        // table, and a match takes precedence over the keyboard page. The keyboard fields stay set
        // either way.
        int combo = FindKeySetRow(KeySetComboKeyTable, record);
        if (combo >= 0) {
            c.comboKeyRow = combo;
            item = KEYSET_ITEM_COMBO_KEY;
        }
        break;
    }
    case KEY_FUNCTION_MEDIA:
        item = KEYSET_ITEM_MEDIA;
        c.mediaRow = rowOrUnchanged(FindKeySetRow(KeySetMediaTable, record));
        break;
    case KEY_FUNCTION_SYSTEM:
        item = KEYSET_ITEM_SYSTEM;
        c.systemRow = rowOrUnchanged(FindKeySetRow(KeySetSystemTable, record));
        break;
    case KEY_FUNCTION_MACRO:
        item = KEYSET_ITEM_MACRO;
        // A macro number past the list clears the selection on purpose. EncodeMacro refuses row
        // -1, so reading the controls back leaves the record as it was.
        c.macroRow = macroInRange ? p1 : -1;
        c.playModeRow = macroInRange ? p2 : -1;
        c.repeatCountShown = false;
        break;
    case KEY_FUNCTION_MACRO_REPEAT:
        item = KEYSET_ITEM_MACRO;
        c.macroRow = macroInRange ? p1 : -1;
        // A macro that is no longer in the list shows no play mode either, as for a single play.
        c.playModeRow = macroInRange ? kKeySetRepeatPlayMode : -1;
        c.repeatCountShown = macroInRange;
        c.repeatCount = std::to_wstring(p2);
        break;
    case KEY_FUNCTION_GUN_KEY:
        item = KEYSET_ITEM_GUN_KEY;
        c.gunKeyRow = p1;
        break;
    case KEY_FUNCTION_COMBO_KEY:
        item = KEYSET_ITEM_COMBO_KEY;
        break;
    default: // the Fn and M keys among them: no page edits them
        break;
    }
    c.functionItem = item;
    return c;
}

uint8_t ModifierBitOfCheck(int check) {
    switch (check) {
    case 1:
        return 0x01;
    case 2:
        return 0x02;
    case 3:
        return 0x04;
    case 4:
        return 0x08;
    default:
        return 0;
    }
}

// 0x20, the right Shift, matches 0x02 | 0x20 and gives check 2. When several kinds are set the
// lowest check wins: 0x06 gives 2, not 3.
int ModifierCheckOfBits(uint8_t modifiers) {
    // Left and right keys of a kind share a check: the left bit and the one four above it.
    for (int check = 1; check <= 4; ++check) {
        const uint8_t left = ModifierBitOfCheck(check);
        if (modifiers & (left | left << 4))
            return check;
    }
    return 0;
}

int FindKeyboardOption(uint8_t modifiers, uint8_t usage) {
    // With a usage the modifiers are ignored, so a key held with Ctrl still finds its plain row.
    // For a modifier alone, the expression isolates the lowest set bit: 0x06 gives 0x02.
    const uint8_t ownBit = usage ? 0 : static_cast<uint8_t>(modifiers & -modifiers);
    for (size_t i = 0; i < KeySetKeyboardTable.size(); ++i) {
        const KeyRecord& r = KeySetKeyboardTable[i];
        // The type is compared as well because the table also has Fn and M rows, whose parameters
        // mean something else.
        if (r.FunctionType == KEY_FUNCTION_KEYBOARD && r.Param2 == usage && r.Param1 == ownBit)
            return static_cast<int>(i);
    }
    return -1;
}
