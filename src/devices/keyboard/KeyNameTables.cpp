/*
 * Turns key records into the labels shown for keys. The tables pair a function type and two
 * parameters with a text ID, and FindRow searches them on whichever of those fields the caller
 * selects. Name chooses the table by function type, and NameMouseKey handles the types that mouse
 * keys treat differently before handing the rest to Name. Both send keyboard codes to KeyName,
 * which can also join several names into a combination. When one of these three returns false, the
 * label is left as it was. OwnNameId works from the default key codes instead and returns the text
 * ID untranslated.
 */
#include "devices/keyboard/KeyNameTables.h"

#include "devices/keyboard/KeyCodeTable.h"

using namespace DuiLib;

// HID keyboard-page usages in p2 (modifier bits in p1), consumer-page usages as low byte p1 and
// high byte p2, and the device's own function codes.
const KeyNameRow g_KeyNameTable[142] = {
    {0x20, 0x01, 0x00, L"keyboard_key_LCtrl"},
    {0x20, 0x02, 0x00, L"keyboard_key_LShift"},
    {0x20, 0x04, 0x00, L"keyboard_key_LAlt"},
    {0x20, 0x08, 0x00, L"keyboard_key_LWin"},
    {0x20, 0x10, 0x00, L"keyboard_key_RCtrl"},
    {0x20, 0x20, 0x00, L"keyboard_key_RShift"},
    {0x20, 0x40, 0x00, L"keyboard_key_RAlt"},
    {0x20, 0x80, 0x00, L"keyboard_key_RWin"},
    {0x20, 0x00, 0x04, L"keyboard_key_A"},
    {0x20, 0x00, 0x05, L"keyboard_key_B"},
    {0x20, 0x00, 0x06, L"keyboard_key_C"},
    {0x20, 0x00, 0x07, L"keyboard_key_D"},
    {0x20, 0x00, 0x08, L"keyboard_key_E"},
    {0x20, 0x00, 0x09, L"keyboard_key_F"},
    {0x20, 0x00, 0x0A, L"keyboard_key_G"},
    {0x20, 0x00, 0x0B, L"keyboard_key_H"},
    {0x20, 0x00, 0x0C, L"keyboard_key_I"},
    {0x20, 0x00, 0x0D, L"keyboard_key_J"},
    {0x20, 0x00, 0x0E, L"keyboard_key_K"},
    {0x20, 0x00, 0x0F, L"keyboard_key_L"},
    {0x20, 0x00, 0x10, L"keyboard_key_M"},
    {0x20, 0x00, 0x11, L"keyboard_key_N"},
    {0x20, 0x00, 0x12, L"keyboard_key_O"},
    {0x20, 0x00, 0x13, L"keyboard_key_P"},
    {0x20, 0x00, 0x14, L"keyboard_key_Q"},
    {0x20, 0x00, 0x15, L"keyboard_key_R"},
    {0x20, 0x00, 0x16, L"keyboard_key_S"},
    {0x20, 0x00, 0x17, L"keyboard_key_T"},
    {0x20, 0x00, 0x18, L"keyboard_key_U"},
    {0x20, 0x00, 0x19, L"keyboard_key_V"},
    {0x20, 0x00, 0x1A, L"keyboard_key_W"},
    {0x20, 0x00, 0x1B, L"keyboard_key_X"},
    {0x20, 0x00, 0x1C, L"keyboard_key_Y"},
    {0x20, 0x00, 0x1D, L"keyboard_key_Z"},
    {0x20, 0x00, 0x1E, L"keyboard_key_1"},
    {0x20, 0x00, 0x1F, L"keyboard_key_2"},
    {0x20, 0x00, 0x20, L"keyboard_key_3"},
    {0x20, 0x00, 0x21, L"keyboard_key_4"},
    {0x20, 0x00, 0x22, L"keyboard_key_5"},
    {0x20, 0x00, 0x23, L"keyboard_key_6"},
    {0x20, 0x00, 0x24, L"keyboard_key_7"},
    {0x20, 0x00, 0x25, L"keyboard_key_8"},
    {0x20, 0x00, 0x26, L"keyboard_key_9"},
    {0x20, 0x00, 0x27, L"keyboard_key_0"},
    {0x20, 0x00, 0x28, L"keyboard_key_Enter"},
    {0x20, 0x00, 0x29, L"keyboard_key_Esc"},
    {0x20, 0x00, 0x2A, L"keyboard_key_BackSpace"},
    {0x20, 0x00, 0x2B, L"keyboard_key_Tab"},
    {0x20, 0x00, 0x2C, L"keyboard_key_Space"},
    {0x20, 0x00, 0x2D, L"keyboard_key_-"},
    {0x20, 0x00, 0x2E, L"keyboard_key_="},
    {0x20, 0x00, 0x2F, L"keyboard_key_["},
    {0x20, 0x00, 0x30, L"keyboard_key_]"},
    {0x20, 0x00, 0x31, L"keyboard_key_xiegang"},
    {0x20, 0x00, 0x33, L"keyboard_key_;"},
    {0x20, 0x00, 0x34, L"keyboard_key_'"},
    {0x20, 0x00, 0x35, L"keyboard_key_`"},
    {0x20, 0x00, 0x36, L"keyboard_key_<"},
    {0x20, 0x00, 0x37, L"keyboard_key_."},
    {0x20, 0x00, 0x38, L"keyboard_key_/"},
    {0x20, 0x00, 0x39, L"keyboard_key_Caplk"},
    {0x20, 0x00, 0x3A, L"keyboard_key_F1"},
    {0x20, 0x00, 0x3B, L"keyboard_key_F2"},
    {0x20, 0x00, 0x3C, L"keyboard_key_F3"},
    {0x20, 0x00, 0x3D, L"keyboard_key_F4"},
    {0x20, 0x00, 0x3E, L"keyboard_key_F5"},
    {0x20, 0x00, 0x3F, L"keyboard_key_F6"},
    {0x20, 0x00, 0x40, L"keyboard_key_F7"},
    {0x20, 0x00, 0x41, L"keyboard_key_F8"},
    {0x20, 0x00, 0x42, L"keyboard_key_F9"},
    {0x20, 0x00, 0x43, L"keyboard_key_F10"},
    {0x20, 0x00, 0x44, L"keyboard_key_F11"},
    {0x20, 0x00, 0x45, L"keyboard_key_F12"},
    {0x20, 0x00, 0x46, L"keyboard_key_Print Scr"},
    {0x20, 0x00, 0x47, L"keyboard_key_Scroll Lock"},
    {0x20, 0x00, 0x48, L"keyboard_key_Pause"},
    {0x20, 0x00, 0x49, L"keyboard_key_Insert"},
    {0x20, 0x00, 0x4A, L"keyboard_key_Home"},
    {0x20, 0x00, 0x4B, L"keyboard_key_Page Up"},
    {0x20, 0x00, 0x4C, L"keyboard_key_Delete"},
    {0x20, 0x00, 0x4D, L"keyboard_key_End"},
    {0x20, 0x00, 0x4E, L"keyboard_key_Page Down"},
    {0x20, 0x00, 0x4F, L"keyboard_key_Right"},
    {0x20, 0x00, 0x50, L"keyboard_key_Left"},
    {0x20, 0x00, 0x51, L"keyboard_key_Down"},
    {0x20, 0x00, 0x52, L"keyboard_key_Up"},
    {0x20, 0x00, 0x53, L"keyboard_key_Num Lock"},
    {0x20, 0x00, 0x54, L"keyboard_key_Num /"},
    {0x20, 0x00, 0x55, L"keyboard_key_Num *"},
    {0x20, 0x00, 0x56, L"keyboard_key_Num -"},
    {0x20, 0x00, 0x57, L"keyboard_key_Num +"},
    {0x20, 0x00, 0x58, L"keyboard_key_Num Enter"},
    {0x20, 0x00, 0x59, L"keyboard_key_Num 1"},
    {0x20, 0x00, 0x5A, L"keyboard_key_Num 2"},
    {0x20, 0x00, 0x5B, L"keyboard_key_Num 3"},
    {0x20, 0x00, 0x5C, L"keyboard_key_Num 4"},
    {0x20, 0x00, 0x5D, L"keyboard_key_Num 5"},
    {0x20, 0x00, 0x5E, L"keyboard_key_Num 6"},
    {0x20, 0x00, 0x5F, L"keyboard_key_Num 7"},
    {0x20, 0x00, 0x60, L"keyboard_key_Num 8"},
    {0x20, 0x00, 0x61, L"keyboard_key_Num 9"},
    {0x20, 0x00, 0x62, L"keyboard_key_Num 0"},
    {0x20, 0x00, 0x63, L"keyboard_key_Decimal"},
    {0x20, 0x00, 0x65, L"keyboard_key_App"},
    {0x20, 0x00, 0x64, L"keyboard_key_K45"},
    {0x20, 0x00, 0x87, L"keyboard_key_K56"},
    {0x20, 0x00, 0x89, L"keyboard_key_K14"},
    {0x20, 0x00, 0x85, L"keyboard_key_K107"},
    {0x20, 0x00, 0x8B, L"keyboard_key_K131"},
    {0x20, 0x00, 0x8A, L"keyboard_key_K132"},
    {0x20, 0x00, 0x88, L"keyboard_key_K133"},
    {0x20, 0x00, 0x91, L"keyboard_key_K150"},
    {0x20, 0x00, 0x90, L"keyboard_key_K151"},
    {0x20, 0x00, 0x32, L"keyboard_key_K42"},
    {0x30, 0x92, 0x01, L"keyboard_key_Launch App2"},
    {0x30, 0x23, 0x02, L"keyboard_key_Browaer Home"},
    {0x30, 0xCD, 0x00, L"keyboard_key_Media Play Pause"},
    {0x30, 0x21, 0x02, L"keyboard_key_Browser Search"},
    {0x30, 0x8A, 0x01, L"keyboard_key_Launch Mail"},
    {0x30, 0xE9, 0x00, L"keyboard_key_Volume Up"},
    {0x30, 0xE2, 0x00, L"keyboard_key_Volume Mute"},
    {0x30, 0xB7, 0x00, L"keyboard_key_Media Stop"},
    {0x30, 0xEA, 0x00, L"keyboard_key_Volume Down"},
    {0x30, 0x2A, 0x02, L"keyboard_key_Browser Favorites"},
    {0x30, 0x25, 0x02, L"keyboard_key_Browser ForWard"},
    {0x30, 0x24, 0x02, L"keyboard_key_Browser Back"},
    {0x30, 0xB6, 0x00, L"keyboard_key_Media Prev Track"},
    {0x30, 0xB5, 0x00, L"keyboard_key_Media Next Track"},
    {0x30, 0x94, 0x01, L"keyboard_key_Computer"},
    {0x30, 0x27, 0x02, L"keyboard_key_Browser Refresh"},
    {0x30, 0x26, 0x02, L"wed_stop"},
    {0x30, 0x83, 0x01, L"keyboard_key_Launch Media Select"},
    {0x40, 0x01, 0x00, L"keyboard_key_Power"},
    {0x40, 0x02, 0x00, L"keyboard_key_Sleep"},
    {0x40, 0x04, 0x00, L"keyboard_key_Wakeup"},
    {0xD0, 0xA2, 0x01, L"keyboard_key_M1"},
    {0xD0, 0xA2, 0x02, L"keyboard_key_M2"},
    {0xD0, 0xA2, 0x03, L"keyboard_key_M3"},
    {0xD0, 0xA2, 0x04, L"keyboard_key_M4"},
    {0xD0, 0xA2, 0x05, L"keyboard_key_M5"},
    {0xA0, 0x01, 0x00, L"keyboard_key_FN"},
    {0xA0, 0x1B, 0x00, L"keyboard_key_GM"},
};

// Rows of several function types share this table, so a search here has to compare the type as
// well. Name uses it for types 0x16, 0x23, 0xA0 and 0xD0 only; buttons and DPI steps are looked up
// in the smaller tables below.
const KeyNameRow g_MouseFunctionTable[15] = {
    {0x10, 0x01, 0, L"mouse_key_left"},
    {0x10, 0x02, 0, L"mouse_key_middle"},
    {0x10, 0x04, 0, L"mouse_key_right"},
    {0x10, 0x10, 0, L"mouse_key_forward"},
    {0x10, 0x08, 0, L"mouse_key_back"},
    {0x14, 0x50, 0x02, L"mouse_key_fire_key"},
    {0x20, 0, 0, L"mouse_key_shortcut_key"},
    {0x20, 0x80, 0, L"win_key_text"},
    {0xA0, 0x02, 0, L"mouse_key_smart_key"},
    {0xA0, 0, 0, L"com_key_nothing"},
    {0x13, 0x03, 0, L"mouse_key_DPI_loop"},
    {0x13, 0x01, 0, L"mouse_key_DPI_add"},
    {0x13, 0x02, 0, L"mouse_key_DPI_sub"},
    {0x16, 0, 0, L"mouse_key_DPI_shift"},
    {0x23, 0, 0, L"show_window"},
};

const KeyNameRow g_MouseButtonTable[5] = {
    {0x10, 0x01, 0, L"mouse_key_left"},  {0x10, 0x04, 0, L"mouse_key_middle"},
    {0x10, 0x02, 0, L"mouse_key_right"}, {0x10, 0x10, 0, L"mouse_key_forward"},
    {0x10, 0x08, 0, L"mouse_key_back"},
};

// Searched by p1 alone, since the caller has already settled the type.
const KeyNameRow g_DpiFunctionTable[3] = {
    {0x13, 1, 0, L"mouse_key_DPI_add"},
    {0x13, 2, 0, L"mouse_key_DPI_sub"},
    {0x13, 3, 0, L"mouse_key_DPI_loop"},
};

// Every row has p1 equal to kShortcutModifier, and p2 is the usage of the key pressed with it:
// 0x06 is the C key, hence copy. A change of the modifier has to be made in both places.
const KeyNameRow g_ShortcutKeyTable[11] = {
    {0x20, 0x10, 0x12, L"custem_open"},       {0x20, 0x10, 0x11, L"custem_new"},
    {0x20, 0x10, 0x1D, L"custem_undo"},       {0x20, 0x10, 0x16, L"custem_save"},
    {0x20, 0x10, 0x06, L"custem_copy"},       {0x20, 0x10, 0x1B, L"custem_cut"},
    {0x20, 0x10, 0x19, L"custem_paste"},      {0x20, 0x10, 0x09, L"custem_find"},
    {0x20, 0x10, 0x04, L"custem_select_all"}, {0x20, 0x10, 0x2D, L"custem_narrow"},
    {0x20, 0x10, 0x2E, L"custem_magnify"},
};

// Uses the same text IDs as the first nine shortcut rows, in the same order, but p2 is a plain
// number from 0 to 8 here and not a key usage.
const KeyNameRow g_CustomFunctionTable[9] = {
    {0x22, 0, 0, L"custem_open"},  {0x22, 0, 1, L"custem_new"},  {0x22, 0, 2, L"custem_undo"},
    {0x22, 0, 3, L"custem_save"},  {0x22, 0, 4, L"custem_copy"}, {0x22, 0, 5, L"custem_cut"},
    {0x22, 0, 6, L"custem_paste"}, {0x22, 0, 7, L"custem_find"}, {0x22, 0, 8, L"custem_select_all"},
};

// The two parameters form one 16-bit usage, low byte first: 0x23 and 0x02 stand for 0x0223. Both
// bytes have to match.
const KeyNameRow g_MediaKeyTable[18] = {
    {0x30, 0x83, 0x01, L"media_text"},    {0x30, 0xCD, 0x00, L"media_play"},
    {0x30, 0xB7, 0x00, L"media_stop"},    {0x30, 0xB6, 0x00, L"media_prev"},
    {0x30, 0xB5, 0x00, L"media_next"},    {0x30, 0xEA, 0x00, L"media_vol_sub"},
    {0x30, 0xE9, 0x00, L"media_vol_add"}, {0x30, 0xE2, 0x00, L"media_mute"},
    {0x30, 0x23, 0x02, L"web_text"},      {0x30, 0x27, 0x02, L"web_refresh"},
    {0x30, 0x26, 0x02, L"wed_stop"},      {0x30, 0x24, 0x02, L"wed_back"},
    {0x30, 0x25, 0x02, L"wed_forward"},   {0x30, 0x2A, 0x02, L"wed_favorite"},
    {0x30, 0x21, 0x02, L"web_search"},    {0x30, 0x94, 0x01, L"media_mypc"},
    {0x30, 0x92, 0x01, L"media_calc"},    {0x30, 0x8A, 0x01, L"media_mail"},
};

// The p1 values are single bits but are compared whole, so a record with p1 = 3 finds no row.
const KeyNameRow g_SystemKeyTable[3] = {
    {0x40, 1, 0, L"system_power"},
    {0x40, 2, 0, L"system_sleep"},
    {0x40, 4, 0, L"system_wake_up"},
};

// Indexed directly by Param1 of a type 0x72 record, so the order of the texts is part of the
// coding.
const LPCTSTR g_GunKeyTexts[4] = {L"gun_1_txt", L"gun_2_txt", L"gun_3_txt", L"gun_4_txt"};

namespace {

// Separate bits, so that a caller can combine the fields to compare with the | operator.
enum Field { kType = 1, kP1 = 2, kP2 = 4 };

// Returns the first row that agrees in all selected fields, or null. Fields left out of the mask
// are ignored, so row order decides between rows that differ only in those. The pointer refers to
// the global table itself and stays valid.
template <size_t N> const KeyNameRow* FindRow(const KeyNameRow (&table)[N], const KeyRecord& r, int fields) {
    for (const KeyNameRow& row : table) {
        if ((fields & kType) && row.type != r.FunctionType)
            continue;
        if ((fields & kP1) && row.p1 != r.Param1)
            continue;
        if ((fields & kP2) && row.p2 != r.Param2)
            continue;
        return &row;
    }
    return nullptr;
}

// On the normal layer, RCtrl (0x10) with a key is an office shortcut, named from its own table.
constexpr uint8_t kShortcutModifier = 0x10;

} // namespace

// Looks up the default code of the UI key, not its current assignment. Empty keys have both
// parameters 0, which no row of the name table has, so they give the same result as an index out
// of range.
LPCTSTR CKeyLabelNamer::OwnNameId(int uiKey) {
    if (uiKey < 0 || uiKey >= kUiKeyCount)
        return L"";
    KeyRecord code;
    code.FunctionType = uint8_t(g_KeyCodeTable[uiKey][0]);
    code.Param1 = uint8_t(g_KeyCodeTable[uiKey][1]);
    code.Param2 = uint8_t(g_KeyCodeTable[uiKey][2]);
    const KeyNameRow* row = FindRow(g_KeyNameTable, code, kType | kP1 | kP2);
    return row ? row->textId : L"";
}

// Names a record of the normal or the Fn layer. The layer matters for keyboard codes only: it
// selects the text for an empty key and whether office shortcuts are recognised.
bool CKeyLabelNamer::Name(const KeyRecord& r, bool fnLayer, CDuiString& label) const {
    const KeyNameRow* row = nullptr;
    switch (r.FunctionType) {
    case 0x00:
    case 0x20:
        return KeyName(r, !fnLayer, fnLayer ? L"close_text" : L"com_key_nothing", label);
    case 0x10:
        row = FindRow(g_MouseButtonTable, r, kP1);
        break;
    case 0x11:
        // Only the top bit of Param2 picks the direction; its other bits and Param1 do not affect
        // the label.
        label = m_Translate((r.Param2 & 0x80) ? L"mouse_key_right_Swing" : L"mouse_key_left_Swing");
        return true;
    case 0x12:
        label = m_Translate((r.Param2 & 0x80) ? L"mouse_key_down_Swing" : L"mouse_key_up_Swing");
        return true;
    case 0x13:
        row = FindRow(g_DpiFunctionTable, r, kP1);
        break;
    case 0x14:
        label = m_Translate(L"mouse_key_fire_key");
        return true;
    case 0x16:
        // Compares the type alone, so any parameters give the one row of type 0x16.
        row = FindRow(g_MouseFunctionTable, r, kType);
        break;
    case 0x22:
        row = FindRow(g_CustomFunctionTable, r, kP1 | kP2);
        break;
    case 0x23:
        // The row of this type has both parameters 0; a record with other values gets no name.
        row = FindRow(g_MouseFunctionTable, r, kType | kP1 | kP2);
        break;
    case 0x30:
        row = FindRow(g_MediaKeyTable, r, kP1 | kP2);
        break;
    case 0x40:
        row = FindRow(g_SystemKeyTable, r, kP1 | kP2);
        break;
    case 0x70:
    case 0x71:
        // Param1 is an index into the macro names. With three names, 0 to 2 are valid and 3
        // returns false. The name is user-visible text already, so it is not translated.
        if (r.Param1 >= m_MacroNames.size())
            return false;
        label = m_MacroNames[r.Param1];
        return true;
    case 0xA0:
    case 0xD0:
        // The mouse table goes first and ignores Param2: 0xA0 with Param1 0x02 is found there. It
        // has no row for 0xA0 with 0x01 or for type 0xD0, so those fall through to the key table,
        // where 0xD0, 0xA2, 0x03 is M3.
        row = FindRow(g_MouseFunctionTable, r, kType | kP1);
        if (!row)
            row = FindRow(g_KeyNameTable, r, kType | kP1 | kP2);
        break;
    case 0x15:
    case 0x21:
    case 0x50:
    case 0x60:
    case 0xB0:
    case 0xC0:
        // These types are known but have no label here, unlike the unlisted types below, which get
        // a fixed text and count as named.
        return false;
    default:
        label = L"关闭";
        return true;
    }
    // Reached only by the cases that searched a table; the others have returned by now.
    if (!row)
        return false;
    label = m_Translate(row->textId);
    return true;
}

// Keyboard codes are caught here and not left to Name, because Name with fnLayer false would turn
// office shortcuts on. On a mouse key, RCtrl with C therefore reads as a combination and not as
// copy.
bool CKeyLabelNamer::NameMouseKey(const KeyRecord& r, CDuiString& label) const {
    switch (r.FunctionType) {
    case 0x00:
    case 0x20:
        return KeyName(r, false, L"com_key_nothing", label);
    case 0x72:
        // The bound is taken from the array, so it follows when texts are added or removed.
        if (r.Param1 >= sizeof(g_GunKeyTexts) / sizeof(g_GunKeyTexts[0]))
            return false;
        label = m_Translate(g_GunKeyTexts[r.Param1]);
        return true;
    default:
        // This test comes before the call to Name, so type 0xD0 gets the fixed text here although
        // Name could find an M key for it. 0xC0 itself still goes to Name, which returns false.
        if (r.FunctionType > 0xC0) {
            label = L"关闭";
            return true;
        }
        return Name(r, false, label);
    }
}

// Tries three things in order: a row that matches both parameters exactly, the text for an empty
// key, and a label built from parts.
bool CKeyLabelNamer::KeyName(const KeyRecord& r, bool shortcuts, LPCTSTR nothingId, CDuiString& label) const {
    // The type is not compared, so records of type 0x00 are named too. That makes row order
    // matter: parameters 0x01 and 0x00 fit both LCtrl and Power, and LCtrl is found because the
    // modifiers stand first.
    if (const KeyNameRow* row = FindRow(g_KeyNameTable, r, kP1 | kP2)) {
        label = m_Translate(row->textId);
        return true;
    }
    if (r.Param1 == 0 && r.Param2 == 0) {
        label = m_Translate(nothingId);
        return true;
    }
    // A combination: each modifier bit set in p1 and the key in p2, in table order. Rows with
    // p1 0 are keys and rows with p2 0 are modifiers, so a 0 matches nothing.
    const bool modifiersCount = !shortcuts || r.Param1 != kShortcutModifier;
    // Collected apart from label, so that a failed search does not alter the caller's text. With
    // parameters 0x03 and 0x04 it becomes the names of LCtrl, LShift and A joined by plus signs.
    CDuiString built;
    for (const KeyNameRow& row : g_KeyNameTable) {
        // Keeps media and system rows, whose p1 may share bits with the modifiers, out of the
        // combination. No row has type 0x00, so such a record builds nothing and returns false.
        if (row.type != r.FunctionType)
            continue;
        const bool byModifier = modifiersCount && (row.p1 & r.Param1) != 0;
        // Requiring p1 to be 0 limits this to plain key rows.
        const bool byKey = r.Param2 != 0 && row.p1 == 0 && row.p2 == r.Param2;
        if (!byModifier && !byKey)
            continue;
        // Puts the separator between names only, with none before the first.
        if (!built.IsEmpty())
            built += L"+";
        built += m_Translate(row.textId);
    }
    // A shortcut text replaces the built label as a whole: 0x10 with 0x06 becomes copy. With 0x05
    // there is no shortcut row, and the label stays the key name B without its modifier, which
    // modifiersCount has left out.
    if (shortcuts && !built.IsEmpty())
        if (const KeyNameRow* shortcut = FindRow(g_ShortcutKeyTable, r, kP1 | kP2))
            built = m_Translate(shortcut->textId);
    if (built.IsEmpty())
        return false;
    label = built;
    return true;
}
