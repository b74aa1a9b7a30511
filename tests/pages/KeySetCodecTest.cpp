/*
 * Checks the translation between the key-set panel's control values and a five-field key record,
 * in both directions. Encoding replaces the type and parameters of the edited record, takes the
 * default record whole, or changes nothing when a needed control gives no usable value. Decoding
 * picks the page to show and fills in that page's fields. Small helpers build the control values
 * and records, and records are compared as text so that a failure shows all their fields. Two of
 * the tests send decoded values through the encoder again, because a key that is merely shown and
 * saved has to stay the same key.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pages/panels/KeySetCodec.h"
#include "pages/panels/KeySetTables.h"

namespace {

// The default index 7 and spare 9 are those of kEdited, so an expected record built without them
// also demands that encoding leaves both fields of the edited record alone.
KeyRecord Rec(uint8_t type, uint8_t p1, uint8_t p2, uint16_t index = 7, uint8_t spare = 9) {
    return KeyRecord{index, type, p1, p2, spare};
}

// Index and spare are printed in decimal, the other three fields in hex: kEdited reads "{7 10 01
// 00 9}" and kDefault "{3 20 00 04 0}".
std::string Hex(const KeyRecord& r) {
    char s[64];
    snprintf(s, sizeof s, "{%u %02X %02X %02X %u}", r.KeyIndex, r.FunctionType, r.Param1, r.Param2, r.Spare);
    return s;
}

// The other fields stay as a new KeySetControlValues has them, so a case sets just the controls it
// is about.
KeySetControlValues Item(int item) {
    KeySetControlValues c;
    c.functionItem = item;
    return c;
}

// A direction of -1 stands for a list with no row selected, which is not the same as a field that
// was left unset.
KeySetControlValues Swing(const wchar_t* count, const wchar_t* delay, const wchar_t* speed, int direction) {
    KeySetControlValues c = Item(KEYSET_ITEM_SWING);
    c.swingCount = count;
    c.swingDelay = delay;
    c.swingSpeed = speed;
    c.swingDirectionRow = direction;
    return c;
}

KeySetControlValues Wheel(const wchar_t* count, const wchar_t* delay, const wchar_t* speed, int direction) {
    KeySetControlValues c = Item(KEYSET_ITEM_WHEEL);
    c.wheelCount = count;
    c.wheelDelay = delay;
    c.wheelSpeed = speed;
    c.wheelDirectionRow = direction;
    return c;
}

// The repeat text matters in play mode 4, where it becomes the second parameter; in mode 2 the
// mode number itself is stored there.
KeySetControlValues Macro(int row, int mode, const wchar_t* repeat = L"1") {
    KeySetControlValues c = Item(KEYSET_ITEM_MACRO);
    c.macroRow = row;
    c.playModeRow = mode;
    c.repeatCount = repeat;
    return c;
}

// Takes the values by copy and returns the changed copy, which lets a table row adjust a field
// within one expression.
template <class F> KeySetControlValues With(KeySetControlValues c, F set) {
    set(c);
    return c;
}

// The two records differ in index and spare as well as in assignment, so a result tells whether
// the edited record was kept or the default copied whole.
const KeyRecord kEdited = Rec(0x10, 0x01, 0x00);
const KeyRecord kDefault = Rec(0x20, 0x00, 0x04, 3, 0);

} // namespace

TEST(KeySetCodec, EncodesControlsIntoTheEditedRecordAndDecodesThemBack) {
    struct Case {
        const char* name;
        KeySetControlValues controls;
        int macroCount;
        KeyRecord expected;
    };
    // Swing packs delay 3 and speed 5 into 0x35, and count 10 with the direction bit 0x80 into
    // 0x8A. A wheel count going backwards is negated in one byte, so 3 becomes 0xFD; a zero has no
    // negative and is stored as 0x80. Numbers too large lose their high bits: 200 & 0x7F is 0x48,
    // 300 & 0xFF is 44. Text that is no number counts as 0. An item of -1 or an unknown one copies
    // the default, whereas an unset item leaves the edited record as it was.
    const std::vector<Case> cases = {
        {"swing, direction 1", Swing(L"10", L"3", L"5", 1), 0, Rec(0x11, 0x35, 0x8A)},
        {"swing, direction 0", Swing(L"10", L"3", L"5", 0), 0, Rec(0x11, 0x35, 0x0A)},
        {"swing without direction keeps param 2", Swing(L"10", L"3", L"5", -1), 0, Rec(0x11, 0x35, 0x00)},
        {"wheel count 3 backwards", Wheel(L"3", L"0", L"0", 1), 0, Rec(0x12, 0x00, 0xFD)},
        {"wheel count 0 backwards", Wheel(L"0", L"0", L"0", 1), 0, Rec(0x12, 0x00, 0x80)},
        {"wheel count cut to 7 bits", Wheel(L"200", L"1", L"2", 0), 0, Rec(0x12, 0x12, 0x48)},
        {"delay 20 keeps its low 4 bits", Wheel(L"1", L"20", L"x", 0), 0, Rec(0x12, 0x40, 0x01)},
        {"fire interval 300 keeps its low 8 bits",
         With(Item(KEYSET_ITEM_FIRE), [](auto& c) { c.fireInterval = L"300", c.fireCount = L"abc"; }), 0,
         Rec(0x14, 44, 0)},
        {"mouse button row 2", With(Item(KEYSET_ITEM_MOUSE_BUTTON), [](auto& c) { c.mouseButtonRow = 2; }), 0,
         Rec(0x10, 0x02, 0)},
        {"mouse button without selection",
         With(Item(KEYSET_ITEM_MOUSE_BUTTON), [](auto& c) { c.mouseButtonRow = -1; }), 0, kEdited},
        {"dpi cycle", With(Item(KEYSET_ITEM_DPI), [](auto& c) { c.dpiRow = 2; }), 0, Rec(0x13, 3, 0)},
        {"dpi row past the table", With(Item(KEYSET_ITEM_DPI), [](auto& c) { c.dpiRow = 3; }), 0, kEdited},
        {"keyboard with no option selected is Esc",
         With(Item(KEYSET_ITEM_KEYBOARD), [](auto& c) { c.keyboardKey = 0; }), 0, Rec(0x20, 0, 0x29)},
        {"keyboard Fn key", With(Item(KEYSET_ITEM_KEYBOARD), [](auto& c) { c.keyboardKey = 96; }), 0,
         Rec(0xA0, 1, 0)},
        {"media calculator", With(Item(KEYSET_ITEM_MEDIA), [](auto& c) { c.mediaRow = 16; }), 0,
         Rec(0x30, 0x92, 0x01)},
        {"system sleep", With(Item(KEYSET_ITEM_SYSTEM), [](auto& c) { c.systemRow = 1; }), 0,
         Rec(0x40, 2, 0)},
        {"system without selection", With(Item(KEYSET_ITEM_SYSTEM), [](auto& c) { c.systemRow = -1; }), 0,
         kEdited},
        {"macro played in mode 2", Macro(1, 2), 3, Rec(0x70, 1, 2)},
        {"macro repeated 3 times", Macro(0, 4, L"3"), 1, Rec(0x71, 0, 3)},
        {"macro without play mode plays once", Macro(0, -1), 1, Rec(0x70, 0, 0)},
        {"macro with an empty macro list", Macro(0, 0), 0, kEdited},
        {"macro row equal to the count", Macro(2, 0), 2, kEdited},
        {"macro without selection", Macro(-1, 0), 2, kEdited},
        {"gun key 2", With(Item(KEYSET_ITEM_GUN_KEY), [](auto& c) { c.gunKeyRow = 2; }), 0, Rec(0x72, 2, 0)},
        {"gun key without selection", With(Item(KEYSET_ITEM_GUN_KEY), [](auto& c) { c.gunKeyRow = -1; }), 0,
         kEdited},
        {"combo key Ctrl+C", With(Item(KEYSET_ITEM_COMBO_KEY), [](auto& c) { c.comboKeyRow = 4; }), 0,
         Rec(0x20, 0x10, 0x06)},
        {"default item copies the default whole", Item(KEYSET_ITEM_DEFAULT), 0, kDefault},
        {"unknown item copies the default whole", Item(42), 0, kDefault},
        {"row without a number copies the default", Item(-1), 0, kDefault},
        {"no function chosen", KeySetControlValues{}, 0, kEdited},
        {"swing edit missing from the skin",
         With(Swing(L"10", L"3", L"5", 1), [](auto& c) { c.swingSpeed.reset(); }), 0, kEdited},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyRecord got = EncodeKeyRecord(c.controls, c.macroCount, kEdited, kDefault);
        EXPECT_EQ(Hex(c.expected), Hex(got));
        // A result equal to one of the two inputs says nothing about a page's own encoding, so the
        // way back is skipped for it.
        if (got == kEdited || got == kDefault)
            continue;
        // What decoding shows encodes to the same record again.
        KeySetControlValues shown = DecodeKeyRecord(got, c.macroCount, kDefault);
        // This holds only when the field is set to -1; an unset field would compare unequal and go
        // on to the round trip.
        if (shown.functionItem == -1)
            continue; // the Fn and M keys: no page shows them
        // Encoding again starts from kEdited, whose parameters differ from most results, so fields
        // the decoder failed to fill would show as a mismatch.
        EXPECT_EQ(Hex(got), Hex(EncodeKeyRecord(shown, c.macroCount, kEdited, kDefault)));
    }
}

TEST(KeySetCodec, DecodingShowsTheControlValuesOfTheRecord) {
    // The bytes come apart as they were packed: 0x35 gives delay 3 and speed 5, 0x8A gives
    // direction 1 and count 10. An unset field would show as "?" in the failure.
    KeySetControlValues swing = DecodeKeyRecord(Rec(0x11, 0x35, 0x8A), 0, kDefault);
    EXPECT_EQ(KEYSET_ITEM_SWING, swing.functionItem);
    EXPECT_EQ(L"3", swing.swingDelay.value_or(L"?"));
    EXPECT_EQ(L"5", swing.swingSpeed.value_or(L"?"));
    EXPECT_EQ(L"10", swing.swingCount.value_or(L"?"));
    EXPECT_EQ(1, swing.swingDirectionRow);

    // Backward counts are read as 256 minus the byte, so 0x80 shows 128 and 0xFD shows 3. Saving
    // 128 again is harmless: cut to 7 bits it is 0, and a backward 0 is stored as 0x80.
    KeySetControlValues wheel = DecodeKeyRecord(Rec(0x12, 0, 0x80), 0, kDefault);
    EXPECT_EQ(L"128", wheel.wheelCount.value_or(L"?"));
    EXPECT_EQ(1, wheel.wheelDirectionRow);
    EXPECT_EQ(L"3", DecodeKeyRecord(Rec(0x12, 0, 0xFD), 0, kDefault).wheelCount.value_or(L"?"));
}

TEST(KeySetCodec, DecodingPrecedence) {
    struct Case {
        const char* name;
        KeyRecord record;
        int macroCount;
        int item;
        std::optional<int> row; // the field named by the item, when one is
    };
    // The default is tried first and compared by type and parameters alone, since index 5 and
    // spare 1 still match kDefault. The combination rows come before the keyboard page, which is
    // why 0x10 0x06 shows row 4 there. An empty row means that the decoder must leave the field
    // unset, while -1 means it must set the field to no selection, as for a macro index that is
    // not below the macro count.
    const std::vector<Case> cases = {
        {"same assignment as the default shows item 0",
         Rec(0x20, 0x00, 0x04, 5, 1),
         0,
         KEYSET_ITEM_DEFAULT,
         {}},
        {"plain key shows the keyboard page", Rec(0x20, 0x00, 0x05), 0, KEYSET_ITEM_KEYBOARD, 79},
        {"Ctrl+C shows the combo-key page", Rec(0x20, 0x10, 0x06), 0, KEYSET_ITEM_COMBO_KEY, 4},
        {"mouse button outside the table keeps the row", Rec(0x10, 0x20, 0), 0, KEYSET_ITEM_MOUSE_BUTTON, {}},
        {"media volume up", Rec(0x30, 0xE9, 0x00), 0, KEYSET_ITEM_MEDIA, 6},
        {"macro inside the list", Rec(0x70, 1, 2), 2, KEYSET_ITEM_MACRO, 1},
        {"macro index equal to the count shows none", Rec(0x70, 2, 0), 2, KEYSET_ITEM_MACRO, -1},
        {"repeated macro past the list shows none", Rec(0x71, 5, 3), 2, KEYSET_ITEM_MACRO, -1},
        {"gun key", Rec(0x72, 3, 0), 0, KEYSET_ITEM_GUN_KEY, 3},
        {"combo-key type", Rec(0xB0, 1, 1), 0, KEYSET_ITEM_COMBO_KEY, {}},
        {"Fn key has no page", Rec(0xA0, 1, 0), 0, -1, {}},
        {"M key has no page", Rec(0xD0, 0xA2, 3), 0, -1, {}},
        {"unknown type has no page", Rec(0x55, 0, 0), 0, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeySetControlValues v = DecodeKeyRecord(c.record, c.macroCount, kDefault);
        EXPECT_EQ(c.item, v.functionItem);
        // Stays empty for items without a row field, and the comparison after the switch then
        // expects the same of the case.
        std::optional<int> row;
        switch (c.item) {
        case KEYSET_ITEM_KEYBOARD:
            row = v.keyboardKey;
            break;
        case KEYSET_ITEM_COMBO_KEY:
            row = v.comboKeyRow;
            break;
        case KEYSET_ITEM_MOUSE_BUTTON:
            row = v.mouseButtonRow;
            break;
        case KEYSET_ITEM_MEDIA:
            row = v.mediaRow;
            break;
        case KEYSET_ITEM_MACRO:
            row = v.macroRow;
            break;
        case KEYSET_ITEM_GUN_KEY:
            row = v.gunKeyRow;
            break;
        default:
            // The optionals are tested for presence, not value, so even a row 0 filled in by
            // mistake would fail.
            EXPECT_FALSE(v.keyboardKey || v.comboKeyRow || v.macroRow || v.mouseButtonRow);
            break;
        }
        EXPECT_EQ(c.row, row);
    }
    // Index 1 is inside a list of two macros, so the repeat mode and its count appear; index 2 is
    // past it, so the play mode is cleared and the count hidden. The last check shows that type
    // 0x70 hides the count even for a valid macro.
    KeySetControlValues repeated = DecodeKeyRecord(Rec(0x71, 1, 3), 2, kDefault);
    EXPECT_EQ(kKeySetRepeatPlayMode, repeated.playModeRow);
    EXPECT_EQ(true, repeated.repeatCountShown);
    EXPECT_EQ(L"3", repeated.repeatCount.value_or(L"?"));
    KeySetControlValues gone = DecodeKeyRecord(Rec(0x71, 2, 3), 2, kDefault);
    EXPECT_EQ(-1, gone.playModeRow);
    EXPECT_EQ(false, gone.repeatCountShown);
    EXPECT_EQ(false, DecodeKeyRecord(Rec(0x70, 0, 1), 2, kDefault).repeatCountShown);
}

// A keyboard key shown on the panel and encoded back is the key it was, modifiers and all.
TEST(KeySetCodec, KeyboardKeysWithTheirModifiersSurviveTheRoundTrip) {
    // The check column does not tell left from right: 0x01 and 0x10 both give 1. With several
    // modifiers one check is shown, so 0x06, Shift and Alt, gives 2. A key of the combination rows
    // still gets its keyboard option, such as 58 for right Ctrl+A.
    const struct {
        const char* name;
        KeyRecord record;
        int item, option, check;
    } cases[] = {
        {"Esc", Rec(0x20, 0x00, 0x29), KEYSET_ITEM_KEYBOARD, 0, 0},
        {"A", Rec(0x20, 0x00, 0x04), KEYSET_ITEM_KEYBOARD, 58, 0},
        {"Ctrl+A", Rec(0x20, 0x01, 0x04), KEYSET_ITEM_KEYBOARD, 58, 1},
        {"right Ctrl+A, a combination row", Rec(0x20, 0x10, 0x04), KEYSET_ITEM_COMBO_KEY, 58, 1},
        {"right Ctrl+B", Rec(0x20, 0x10, 0x05), KEYSET_ITEM_KEYBOARD, 79, 1},
        {"Shift+Alt+F5", Rec(0x20, 0x06, 0x3E), KEYSET_ITEM_KEYBOARD, 5, 2},
        {"left Shift alone", Rec(0x20, 0x02, 0x00), KEYSET_ITEM_KEYBOARD, 74, 2},
        {"right Win alone", Rec(0x20, 0x80, 0x00), KEYSET_ITEM_KEYBOARD, 105, 4},
        {"Ctrl+C of the combination rows", Rec(0x20, 0x10, 0x06), KEYSET_ITEM_COMBO_KEY, 77, 1},
    };
    // Its type 0x10 matches none of the cases, so no key is shown as the default, and an encoder
    // that changed nothing or copied the default would be noticed. Its index and spare equal those
    // of the cases, as the comparison needs.
    const KeyRecord other = Rec(0x10, 0x01, 0x00);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KeySetControlValues shown = DecodeKeyRecord(c.record, 0, other);
        EXPECT_EQ(c.item, shown.functionItem.value_or(-1));
        EXPECT_EQ(c.option, shown.keyboardKey.value_or(-1));
        EXPECT_EQ(c.check, shown.modifierCheck.value_or(-1));
        // What the panel reads back from the controls it has just set.
        KeySetControlValues read = Item(c.item);
        read.keyboardKey = shown.keyboardKey;
        // The modifier byte is carried over, not the check: for right Ctrl+B the check is 1, whose
        // bit is 0x01, and the record would come back as left Ctrl+B.
        read.keyboardModifiers = shown.keyboardModifiers;
        read.comboKeyRow = shown.comboKeyRow;
        EXPECT_EQ(Hex(c.record), Hex(EncodeKeyRecord(read, 0, other, other)));
    }
}

// The key-set panel's capture: each modifier captured joins the key that follows.
TEST(KeySetCodec, CapturedModifiersJoinTheOptionOfTheNextKey) {
    KeySetControlValues read = Item(KEYSET_ITEM_KEYBOARD);
    read.keyboardKey = FindKeyboardOption(0, 0x04); // A
    // The two bits add up to 0x21, the first parameter expected for A.
    read.keyboardModifiers = uint8_t(0x01 | 0x20);  // left Ctrl and right Shift held
    EXPECT_EQ(Hex(Rec(0x20, 0x21, 0x04)), Hex(EncodeKeyRecord(read, 0, kEdited, kDefault)));
    // The option's own bit 0x20 is already among the held modifiers, so joining them gives 0x21
    // again, with no key code.
    read.keyboardKey = FindKeyboardOption(0x20, 0); // right Shift alone, with left Ctrl
    EXPECT_EQ(Hex(Rec(0x20, 0x21, 0x00)), Hex(EncodeKeyRecord(read, 0, kEdited, kDefault)));
    // The held modifiers are still set here, so the result shows that they are ignored for this
    // option.
    read.keyboardKey = 96; // Fn is a key of its own: no modifier joins it
    EXPECT_EQ(Hex(Rec(0xA0, 0x01, 0x00)), Hex(EncodeKeyRecord(read, 0, kEdited, kDefault)));
    EXPECT_EQ(-1, FindKeyboardOption(0, 0x88)) << "a usage no option shows";
    // Checks 1 to 4 map to the left-hand bits; 0 and 5 lie outside that range and give no bit.
    EXPECT_EQ((std::vector<uint8_t>{0, 0x01, 0x02, 0x04, 0x08, 0}),
              (std::vector<uint8_t>{ModifierBitOfCheck(0), ModifierBitOfCheck(1), ModifierBitOfCheck(2),
                                    ModifierBitOfCheck(3), ModifierBitOfCheck(4), ModifierBitOfCheck(5)}));
}
