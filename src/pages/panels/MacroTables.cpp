/*
 * Holds the fixed data that links captured input, stored macro events and label text ids.
 * Recording searches KeyTable by scan code and extended flag and stores a button and a type;
 * MacroKeyTextId goes the other way, from type and button to a text id. The A key, for instance,
 * is scan code 0x1E in row 8, is stored as button 4 with type 10, and that pair leads back to row
 * 8. Row positions matter, because the counts in the header and fixed indices in the recorder and
 * in MacroKeyTextId divide the tables into ranges.
 */
#include "pages/panels/MacroTables.h"

// Scan codes are set-1 make codes as the low-level hook reports them; extended 1 stands for the
// E0 prefix. Consumer usages follow the HID usage tables' consumer page.
const MacroKeyRow KeyTable[kKeyTableCount] = {
    {{0x00A2, MACRO_KEY_KEYBOARD, 0x01, 0x00, 0}, L"keyboard_key_LCtrl", 0x1D, 0},
    {{0x00A0, MACRO_KEY_KEYBOARD, 0x02, 0x00, 0}, L"keyboard_key_LShift", 0x2A, 0},
    {{0x00A4, MACRO_KEY_KEYBOARD, 0x04, 0x00, 0}, L"keyboard_key_LAlt", 0x38, 0},
    {{0x005B, MACRO_KEY_KEYBOARD, 0x08, 0x00, 0}, L"keyboard_key_LWin", 0x5B, 1},
    {{0x00A3, MACRO_KEY_KEYBOARD, 0x10, 0x00, 0}, L"keyboard_key_RCtrl", 0x1D, 1},
    {{0x00A1, MACRO_KEY_KEYBOARD, 0x20, 0x00, 0}, L"keyboard_key_RShift", 0x36, 1},
    {{0x00A5, MACRO_KEY_KEYBOARD, 0x40, 0x00, 0}, L"keyboard_key_RAlt", 0x38, 1},
    {{0x005C, MACRO_KEY_KEYBOARD, 0x80, 0x00, 0}, L"keyboard_key_RWin", 0x5C, 1},
    {{0x0041, MACRO_KEY_KEYBOARD, 0x00, 0x04, 0}, L"keyboard_key_A", 0x1E, 0},
    {{0x0042, MACRO_KEY_KEYBOARD, 0x00, 0x05, 0}, L"keyboard_key_B", 0x30, 0},
    {{0x0043, MACRO_KEY_KEYBOARD, 0x00, 0x06, 0}, L"keyboard_key_C", 0x2E, 0},
    {{0x0044, MACRO_KEY_KEYBOARD, 0x00, 0x07, 0}, L"keyboard_key_D", 0x20, 0},
    {{0x0045, MACRO_KEY_KEYBOARD, 0x00, 0x08, 0}, L"keyboard_key_E", 0x12, 0},
    {{0x0046, MACRO_KEY_KEYBOARD, 0x00, 0x09, 0}, L"keyboard_key_F", 0x21, 0},
    {{0x0047, MACRO_KEY_KEYBOARD, 0x00, 0x0A, 0}, L"keyboard_key_G", 0x22, 0},
    {{0x0048, MACRO_KEY_KEYBOARD, 0x00, 0x0B, 0}, L"keyboard_key_H", 0x23, 0},
    {{0x0049, MACRO_KEY_KEYBOARD, 0x00, 0x0C, 0}, L"keyboard_key_I", 0x17, 0},
    {{0x004A, MACRO_KEY_KEYBOARD, 0x00, 0x0D, 0}, L"keyboard_key_J", 0x24, 0},
    {{0x004B, MACRO_KEY_KEYBOARD, 0x00, 0x0E, 0}, L"keyboard_key_K", 0x25, 0},
    {{0x004C, MACRO_KEY_KEYBOARD, 0x00, 0x0F, 0}, L"keyboard_key_L", 0x26, 0},
    {{0x004D, MACRO_KEY_KEYBOARD, 0x00, 0x10, 0}, L"keyboard_key_M", 0x32, 0},
    {{0x004E, MACRO_KEY_KEYBOARD, 0x00, 0x11, 0}, L"keyboard_key_N", 0x31, 0},
    {{0x004F, MACRO_KEY_KEYBOARD, 0x00, 0x12, 0}, L"keyboard_key_O", 0x18, 0},
    {{0x0050, MACRO_KEY_KEYBOARD, 0x00, 0x13, 0}, L"keyboard_key_P", 0x19, 0},
    {{0x0051, MACRO_KEY_KEYBOARD, 0x00, 0x14, 0}, L"keyboard_key_Q", 0x10, 0},
    {{0x0052, MACRO_KEY_KEYBOARD, 0x00, 0x15, 0}, L"keyboard_key_R", 0x13, 0},
    {{0x0053, MACRO_KEY_KEYBOARD, 0x00, 0x16, 0}, L"keyboard_key_S", 0x1F, 0},
    {{0x0054, MACRO_KEY_KEYBOARD, 0x00, 0x17, 0}, L"keyboard_key_T", 0x14, 0},
    {{0x0055, MACRO_KEY_KEYBOARD, 0x00, 0x18, 0}, L"keyboard_key_U", 0x16, 0},
    {{0x0056, MACRO_KEY_KEYBOARD, 0x00, 0x19, 0}, L"keyboard_key_V", 0x2F, 0},
    {{0x0057, MACRO_KEY_KEYBOARD, 0x00, 0x1A, 0}, L"keyboard_key_W", 0x11, 0},
    {{0x0058, MACRO_KEY_KEYBOARD, 0x00, 0x1B, 0}, L"keyboard_key_X", 0x2D, 0},
    {{0x0059, MACRO_KEY_KEYBOARD, 0x00, 0x1C, 0}, L"keyboard_key_Y", 0x15, 0},
    {{0x005A, MACRO_KEY_KEYBOARD, 0x00, 0x1D, 0}, L"keyboard_key_Z", 0x2C, 0},
    {{0x0031, MACRO_KEY_KEYBOARD, 0x00, 0x1E, 0}, L"keyboard_key_1", 0x02, 0},
    {{0x0032, MACRO_KEY_KEYBOARD, 0x00, 0x1F, 0}, L"keyboard_key_2", 0x03, 0},
    {{0x0033, MACRO_KEY_KEYBOARD, 0x00, 0x20, 0}, L"keyboard_key_3", 0x04, 0},
    {{0x0034, MACRO_KEY_KEYBOARD, 0x00, 0x21, 0}, L"keyboard_key_4", 0x05, 0},
    {{0x0035, MACRO_KEY_KEYBOARD, 0x00, 0x22, 0}, L"keyboard_key_5", 0x06, 0},
    {{0x0036, MACRO_KEY_KEYBOARD, 0x00, 0x23, 0}, L"keyboard_key_6", 0x07, 0},
    {{0x0037, MACRO_KEY_KEYBOARD, 0x00, 0x24, 0}, L"keyboard_key_7", 0x08, 0},
    {{0x0038, MACRO_KEY_KEYBOARD, 0x00, 0x25, 0}, L"keyboard_key_8", 0x09, 0},
    {{0x0039, MACRO_KEY_KEYBOARD, 0x00, 0x26, 0}, L"keyboard_key_9", 0x0A, 0},
    {{0x0030, MACRO_KEY_KEYBOARD, 0x00, 0x27, 0}, L"keyboard_key_0", 0x0B, 0},
    {{0x000D, MACRO_KEY_KEYBOARD, 0x00, 0x28, 0}, L"keyboard_key_Enter", 0x1C, 0},
    {{0x001B, MACRO_KEY_KEYBOARD, 0x00, 0x29, 0}, L"keyboard_key_Esc", 0x01, 0},
    {{0x0008, MACRO_KEY_KEYBOARD, 0x00, 0x2A, 0}, L"keyboard_key_BackSpace", 0x0E, 0},
    {{0x0009, MACRO_KEY_KEYBOARD, 0x00, 0x2B, 0}, L"keyboard_key_Tab", 0x0F, 0},
    {{0x0020, MACRO_KEY_KEYBOARD, 0x00, 0x2C, 0}, L"keyboard_key_Space", 0x39, 0},
    {{0x00BD, MACRO_KEY_KEYBOARD, 0x00, 0x2D, 0}, L"keyboard_key_-", 0x0C, 0},
    {{0x00BB, MACRO_KEY_KEYBOARD, 0x00, 0x2E, 0}, L"keyboard_key_=", 0x0D, 0},
    {{0x00DB, MACRO_KEY_KEYBOARD, 0x00, 0x2F, 0}, L"keyboard_key_[", 0x1A, 0},
    {{0x00DD, MACRO_KEY_KEYBOARD, 0x00, 0x30, 0}, L"keyboard_key_]", 0x1B, 0},
    {{0x00DC, MACRO_KEY_KEYBOARD, 0x00, 0x31, 0}, L"keyboard_key_xiegang", 0x2B, 0},
    {{0x00BA, MACRO_KEY_KEYBOARD, 0x00, 0x33, 0}, L"keyboard_key_;", 0x27, 0},
    {{0x00DE, MACRO_KEY_KEYBOARD, 0x00, 0x34, 0}, L"keyboard_key_'", 0x28, 0},
    {{0x00C0, MACRO_KEY_KEYBOARD, 0x00, 0x35, 0}, L"keyboard_key_`", 0x29, 0},
    {{0x00BC, MACRO_KEY_KEYBOARD, 0x00, 0x36, 0}, L"keyboard_key_<", 0x33, 0},
    {{0x00BE, MACRO_KEY_KEYBOARD, 0x00, 0x37, 0}, L"keyboard_key_.", 0x34, 0},
    {{0x00BF, MACRO_KEY_KEYBOARD, 0x00, 0x38, 0}, L"keyboard_key_/", 0x35, 0},
    {{0x0014, MACRO_KEY_KEYBOARD, 0x00, 0x39, 0}, L"keyboard_key_Caplk", 0x3A, 0},
    {{0x0070, MACRO_KEY_KEYBOARD, 0x00, 0x3A, 0}, L"keyboard_key_F1", 0x3B, 0},
    {{0x0071, MACRO_KEY_KEYBOARD, 0x00, 0x3B, 0}, L"keyboard_key_F2", 0x3C, 0},
    {{0x0072, MACRO_KEY_KEYBOARD, 0x00, 0x3C, 0}, L"keyboard_key_F3", 0x3D, 0},
    {{0x0073, MACRO_KEY_KEYBOARD, 0x00, 0x3D, 0}, L"keyboard_key_F4", 0x3E, 0},
    {{0x0074, MACRO_KEY_KEYBOARD, 0x00, 0x3E, 0}, L"keyboard_key_F5", 0x3F, 0},
    {{0x0075, MACRO_KEY_KEYBOARD, 0x00, 0x3F, 0}, L"keyboard_key_F6", 0x40, 0},
    {{0x0076, MACRO_KEY_KEYBOARD, 0x00, 0x40, 0}, L"keyboard_key_F7", 0x41, 0},
    {{0x0077, MACRO_KEY_KEYBOARD, 0x00, 0x41, 0}, L"keyboard_key_F8", 0x42, 0},
    {{0x0078, MACRO_KEY_KEYBOARD, 0x00, 0x42, 0}, L"keyboard_key_F9", 0x43, 0},
    {{0x0079, MACRO_KEY_KEYBOARD, 0x00, 0x43, 0}, L"keyboard_key_F10", 0x44, 0},
    {{0x007A, MACRO_KEY_KEYBOARD, 0x00, 0x44, 0}, L"keyboard_key_F11", 0x57, 0},
    {{0x007B, MACRO_KEY_KEYBOARD, 0x00, 0x45, 0}, L"keyboard_key_F12", 0x58, 0},
    {{0x002C, MACRO_KEY_KEYBOARD, 0x00, 0x46, 0}, L"keyboard_key_Print Scr", 0x37, 1},
    {{0x0091, MACRO_KEY_KEYBOARD, 0x00, 0x47, 0}, L"keyboard_key_Scroll Lock", 0x46, 0},
    {{0x0013, MACRO_KEY_KEYBOARD, 0x00, 0x48, 0}, L"keyboard_key_Pause", 0x45, 0},
    {{0x002D, MACRO_KEY_KEYBOARD, 0x00, 0x49, 0}, L"keyboard_key_Insert", 0x52, 1},
    {{0x0024, MACRO_KEY_KEYBOARD, 0x00, 0x4A, 0}, L"keyboard_key_Home", 0x47, 1},
    {{0x0021, MACRO_KEY_KEYBOARD, 0x00, 0x4B, 0}, L"keyboard_key_Page Up", 0x49, 1},
    {{0x002E, MACRO_KEY_KEYBOARD, 0x00, 0x4C, 0}, L"keyboard_key_Delete", 0x53, 1},
    {{0x0023, MACRO_KEY_KEYBOARD, 0x00, 0x4D, 0}, L"keyboard_key_End", 0x4F, 1},
    {{0x0022, MACRO_KEY_KEYBOARD, 0x00, 0x4E, 0}, L"keyboard_key_Page Down", 0x51, 1},
    {{0x0027, MACRO_KEY_KEYBOARD, 0x00, 0x4F, 0}, L"keyboard_key_Right", 0x4D, 1},
    {{0x0025, MACRO_KEY_KEYBOARD, 0x00, 0x50, 0}, L"keyboard_key_Left", 0x4B, 1},
    {{0x0028, MACRO_KEY_KEYBOARD, 0x00, 0x51, 0}, L"keyboard_key_Down", 0x50, 1},
    {{0x0026, MACRO_KEY_KEYBOARD, 0x00, 0x52, 0}, L"keyboard_key_Up", 0x48, 1},
    {{0x0090, MACRO_KEY_KEYBOARD, 0x00, 0x53, 0}, L"keyboard_key_Num Lock", 0x45, 1},
    {{0x006F, MACRO_KEY_KEYBOARD, 0x00, 0x54, 0}, L"keyboard_key_Num /", 0x35, 1},
    {{0x006A, MACRO_KEY_KEYBOARD, 0x00, 0x55, 0}, L"keyboard_key_Num *", 0x37, 0},
    {{0x006D, MACRO_KEY_KEYBOARD, 0x00, 0x56, 0}, L"keyboard_key_Num -", 0x4A, 0},
    {{0x006B, MACRO_KEY_KEYBOARD, 0x00, 0x57, 0}, L"keyboard_key_Num +", 0x4E, 0},
    {{0x0101, MACRO_KEY_KEYBOARD, 0x00, 0x58, 0}, L"keyboard_key_Num Enter", 0x1C, 1},
    {{0x0061, MACRO_KEY_KEYBOARD, 0x00, 0x59, 0}, L"keyboard_key_Num 1", 0x4F, 0},
    {{0x0062, MACRO_KEY_KEYBOARD, 0x00, 0x5A, 0}, L"keyboard_key_Num 2", 0x50, 0},
    {{0x0063, MACRO_KEY_KEYBOARD, 0x00, 0x5B, 0}, L"keyboard_key_Num 3", 0x51, 0},
    {{0x0064, MACRO_KEY_KEYBOARD, 0x00, 0x5C, 0}, L"keyboard_key_Num 4", 0x4B, 0},
    {{0x0065, MACRO_KEY_KEYBOARD, 0x00, 0x5D, 0}, L"keyboard_key_Num 5", 0x4C, 0},
    {{0x0066, MACRO_KEY_KEYBOARD, 0x00, 0x5E, 0}, L"keyboard_key_Num 6", 0x4D, 0},
    {{0x0067, MACRO_KEY_KEYBOARD, 0x00, 0x5F, 0}, L"keyboard_key_Num 7", 0x47, 0},
    {{0x0068, MACRO_KEY_KEYBOARD, 0x00, 0x60, 0}, L"keyboard_key_Num 8", 0x48, 0},
    {{0x0069, MACRO_KEY_KEYBOARD, 0x00, 0x61, 0}, L"keyboard_key_Num 9", 0x49, 0},
    {{0x0060, MACRO_KEY_KEYBOARD, 0x00, 0x62, 0}, L"keyboard_key_Num 0", 0x52, 0},
    {{0x006E, MACRO_KEY_KEYBOARD, 0x00, 0x63, 0}, L"keyboard_key_Decimal", 0x53, 0},
    {{0x005D, MACRO_KEY_KEYBOARD, 0x00, 0x65, 0}, L"keyboard_key_App", 0x5D, 1},
    {{0x00E2, MACRO_KEY_KEYBOARD, 0x00, 0x64, 0}, L"keyboard_key_K45", 0x56, 0},
    {{0x00C1, MACRO_KEY_KEYBOARD, 0x00, 0x87, 0}, L"keyboard_key_K56", 0x73, 0},
    {{0x00FF, MACRO_KEY_KEYBOARD, 0x00, 0x89, 0}, L"keyboard_key_K14", 0x7D, 0},
    {{0x00C2, MACRO_KEY_KEYBOARD, 0x00, 0x85, 0}, L"keyboard_key_K107", 0x7E, 0},
    {{0x00EB, MACRO_KEY_KEYBOARD, 0x00, 0x8B, 0}, L"keyboard_key_K131", 0x7B, 0},
    {{0x00FF, MACRO_KEY_KEYBOARD, 0x00, 0x8A, 0}, L"keyboard_key_K132", 0x79, 0},
    {{0x00FF, MACRO_KEY_KEYBOARD, 0x00, 0x88, 0}, L"keyboard_key_K133", 0x70, 0},
    {{0x00E9, MACRO_KEY_KEYBOARD, 0x00, 0x91, 0}, L"keyboard_key_K150", 0x71, 0},
    {{0x00FF, MACRO_KEY_KEYBOARD, 0x00, 0x90, 0}, L"keyboard_key_K151", 0x72, 0},
    {{0x00BF, MACRO_KEY_KEYBOARD, 0x00, 0x32, 0}, L"keyboard_key_K42", 0x00, 0},
    {{0x00B7, MACRO_KEY_MEDIA, 0x92, 0x01, 0}, L"keyboard_key_Launch App2", 0x00, 0},
    {{0x00AC, MACRO_KEY_MEDIA, 0x23, 0x02, 0}, L"keyboard_key_Browaer Home", 0x00, 0},
    {{0x00B3, MACRO_KEY_MEDIA, 0xCD, 0x00, 0}, L"keyboard_key_Media Play Pause", 0x00, 0},
    {{0x00AA, MACRO_KEY_MEDIA, 0x21, 0x02, 0}, L"keyboard_key_Browser Search", 0x00, 0},
    {{0x00B4, MACRO_KEY_MEDIA, 0x8A, 0x01, 0}, L"keyboard_key_Launch Mail", 0x00, 0},
    {{0x00AF, MACRO_KEY_MEDIA, 0xE9, 0x00, 0}, L"keyboard_key_Volume Up", 0x00, 0},
    {{0x00AD, MACRO_KEY_MEDIA, 0xE2, 0x00, 0}, L"keyboard_key_Volume Mute", 0x00, 0},
    {{0x00B2, MACRO_KEY_MEDIA, 0xB7, 0x00, 0}, L"keyboard_key_Media Stop", 0x00, 0},
    {{0x00AE, MACRO_KEY_MEDIA, 0xEA, 0x00, 0}, L"keyboard_key_Volume Down", 0x00, 0},
    {{0x00AB, MACRO_KEY_MEDIA, 0x2A, 0x02, 0}, L"keyboard_key_Browser Favorites", 0x00, 0},
    {{0x00A7, MACRO_KEY_MEDIA, 0x25, 0x02, 0}, L"keyboard_key_Browser ForWard", 0x00, 0},
    {{0x00A6, MACRO_KEY_MEDIA, 0x24, 0x02, 0}, L"keyboard_key_Browser Back", 0x00, 0},
    {{0x00B1, MACRO_KEY_MEDIA, 0xB6, 0x00, 0}, L"keyboard_key_Media Prev Track", 0x00, 0},
    {{0x00B0, MACRO_KEY_MEDIA, 0xB5, 0x00, 0}, L"keyboard_key_Media Next Track", 0x00, 0},
    {{0x00B6, MACRO_KEY_MEDIA, 0x94, 0x01, 0}, L"keyboard_key_Computer", 0x00, 0},
    {{0x00A8, MACRO_KEY_MEDIA, 0x27, 0x02, 0}, L"keyboard_key_Browser Refresh", 0x00, 0},
    {{0x00A9, MACRO_KEY_MEDIA, 0x26, 0x02, 0}, L"wed_stop", 0x00, 0},
    {{0x00B5, MACRO_KEY_MEDIA, 0x83, 0x01, 0}, L"keyboard_key_Launch Media Select", 0x00, 0},
    {{0x0000, MACRO_KEY_SYSTEM, 0x01, 0x00, 0}, L"keyboard_key_Power", 0x00, 0},
    {{0x005F, MACRO_KEY_SYSTEM, 0x02, 0x00, 0}, L"keyboard_key_Sleep", 0x00, 0},
    {{0x0000, MACRO_KEY_SYSTEM, 0x04, 0x00, 0}, L"keyboard_key_Wakeup", 0x00, 0},
    {{0x0000, MACRO_KEY_MACRO, 0xA2, 0x01, 0}, L"keyboard_key_M1", 0x00, 0},
    {{0x0000, MACRO_KEY_MACRO, 0xA2, 0x02, 0}, L"keyboard_key_M2", 0x00, 0},
    {{0x0000, MACRO_KEY_MACRO, 0xA2, 0x03, 0}, L"keyboard_key_M3", 0x00, 0},
    {{0x0000, MACRO_KEY_MACRO, 0xA2, 0x04, 0}, L"keyboard_key_M4", 0x00, 0},
    {{0x0000, MACRO_KEY_MACRO, 0xA2, 0x05, 0}, L"keyboard_key_M5", 0x00, 0},
    {{0x0000, MACRO_KEY_FN, 0x01, 0x00, 0}, L"keyboard_key_FN", 0x00, 0},
    {{0x0000, MACRO_KEY_FN, 0x1B, 0x00, 0}, L"keyboard_key_GM", 0x00, 0},
};

// Rows 0 to 9 come in pairs, the press on the even row and its release on the odd one. The
// recorder computes the row numbers of the X buttons, so moving those rows would record the wrong
// button. Forward and back repeat the messages 0x020B and 0x020C; only the button bits 16 and 8
// tell them apart. Param2 packs two facts: 0x81 is type 1 with the press bit 0x80, 0x01 the same
// type without it. In rows 10 to 13 that bit marks a direction instead, set for left and up, clear
// for right and down.
const MacroMouseRow MouseActionTable[kMouseActionTableCount] = {
    {{0x0201, MACRO_MOUSE_BUTTON, 1, 0x81, 0}, L"mouse_key_left"},
    {{0x0202, MACRO_MOUSE_BUTTON, 1, 0x01, 0}, L"mouse_key_left"},
    {{0x0204, MACRO_MOUSE_BUTTON, 2, 0x81, 0}, L"mouse_key_right"},
    {{0x0205, MACRO_MOUSE_BUTTON, 2, 0x01, 0}, L"mouse_key_right"},
    {{0x0207, MACRO_MOUSE_BUTTON, 4, 0x81, 0}, L"mouse_key_middle"},
    {{0x0208, MACRO_MOUSE_BUTTON, 4, 0x01, 0}, L"mouse_key_middle"},
    {{0x020B, MACRO_MOUSE_BUTTON, 16, 0x81, 0}, L"mouse_key_forward"},
    {{0x020C, MACRO_MOUSE_BUTTON, 16, 0x01, 0}, L"mouse_key_forward"},
    {{0x020B, MACRO_MOUSE_BUTTON, 8, 0x81, 0}, L"mouse_key_back"},
    {{0x020C, MACRO_MOUSE_BUTTON, 8, 0x01, 0}, L"mouse_key_back"},
    {{4, MACRO_MOUSE_MOVE, 0, 0x84, 0}, L"mouse_move_to_left_text"},
    {{4, MACRO_MOUSE_MOVE, 0, 0x04, 0}, L"mouse_move_to_right_text"},
    {{5, MACRO_MOUSE_MOVE, 0, 0x85, 0}, L"mouse_move_to_up_text"},
    {{5, MACRO_MOUSE_MOVE, 0, 0x05, 0}, L"mouse_move_to_down_text"},
    {{0x020A, MACRO_MOUSE_WHEEL, 0, 0x00, 0}, L"mouse_cursor_text"},
};

// Lists buttons rather than events: KeyIndex is the row's own position, so Message() returns 0 to
// 4 here and not a window message, and Param2 is 0, which makes IsPress() false for these rows.
// The order differs from MouseActionTable, with middle ahead of right, so an index from one table
// doesn't fit the other. The button bit is what they share: bit 4 is row 1 here and rows 4 and 5
// there, with the same text id.
const MacroMouseRow MouseButtonTable[kMouseButtonTableCount] = {
    {{0, MACRO_MOUSE_BUTTON, 1, 0, 0}, L"mouse_key_left"},
    {{1, MACRO_MOUSE_BUTTON, 4, 0, 0}, L"mouse_key_middle"},
    {{2, MACRO_MOUSE_BUTTON, 2, 0, 0}, L"mouse_key_right"},
    {{3, MACRO_MOUSE_BUTTON, 16, 0, 0}, L"mouse_key_forward"},
    {{4, MACRO_MOUSE_BUTTON, 8, 0, 0}, L"mouse_key_back"},
};

// Picks a range of rows by type, then returns the text id of the first row in it that fits. The
// types are those the recorder writes to an event, 10 for a key with a usage, 9 for a modifier and
// 1 for a mouse button, and also 4 and 5 for the moves, where button is ignored. The result points
// at a string literal held by a table, so it stays valid for the whole run and must not be freed.
LPCTSTR MacroKeyTextId(int type, int button, bool down) {
    switch (type) {
    case 10:
        // Starts behind the modifiers, whose usage is 0, and runs to the table's end, further than
        // recording does: usage 0x32 is found in row 113, which the recorder's search doesn't
        // reach.
        for (size_t i = kModifierKeyCount; i < kKeyTableCount; ++i) {
            const MacroKeyRow& row = KeyTable[i];
            // The function type is tested because Param1 and Param2 mean something else outside
            // the keyboard rows: the browser home row holds 0x23 and 0x02, the two bytes of
            // consumer usage 0x0223. Usages don't repeat among the keyboard rows, so the first
            // match is the only one. The comparison is done in int, so a button below 0 or above
            // 255 matches nothing instead of being cut to a byte.
            if (row.Record.FunctionType == MACRO_KEY_KEYBOARD && row.ModifierBit() == 0 && row.Usage() == button)
                return row.TextId;
        }
        return nullptr;
    case 9:
        // Modifiers are stored by bit, not by usage, and fill the first eight rows. Button 16
        // finds row 4, the right Ctrl, and 128 finds row 7, the right Win key.
        for (size_t i = 0; i < kModifierKeyCount; ++i) {
            const MacroKeyRow& row = KeyTable[i];
            // The whole value is compared, not tested as a mask, so a combination such as 3, left
            // Ctrl with left Shift, finds no row and ends in nullptr.
            if (row.Record.FunctionType == MACRO_KEY_KEYBOARD && row.Usage() == 0 && row.ModifierBit() == button)
                return row.TextId;
        }
        return nullptr;
    case 1:
        // The limit of 10 keeps out the move and wheel rows, whose button bit is 0; with them in
        // range, button 0 would be labelled as a move to the left.
        for (size_t i = 0; i < 10; ++i) {
            // The press row is met first and its release has the same text id, so down plays no
            // part: button 8 stops at row 8 either way.
            if (MouseActionTable[i].ButtonBit() == button) return MouseActionTable[i].TextId;
        }
        return nullptr;
    case 4:
    case 5: {
        // For a move, down carries the direction and not a press. The sum rebuilds the type byte
        // as the table stores it: type 4 with down set gives 0x84, the move to the left, and
        // without it 0x04, to the right; type 5 gives 0x85 for up and 0x05 for down.
        const int typeByte = down ? type + 0x80 : type;
        // Rows 10 to 13 hold just these four type bytes, so with the present table the search
        // succeeds for both types and both directions. KeyIndex wouldn't do as the search key,
        // since left and right share 4, and up and down share 5.
        for (size_t i = 10; i < 14; ++i) {
            if (MouseActionTable[i].TypeByte() == typeByte) return MouseActionTable[i].TextId;
        }
        return nullptr;
    }
    // Takes in type 0 as well, the type byte of the wheel row, so a wheel action gets no label
    // from this function.
    default:
        return nullptr;
    }
}
