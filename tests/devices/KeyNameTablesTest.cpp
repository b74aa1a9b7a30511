#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devices/keyboard/KeyNameTables.h"
#include "dui/UIlib.h"

namespace {

using namespace DuiLib;

KeyRecord Rec(int type, int p1, int p2) {
    KeyRecord r;
    r.FunctionType = uint8_t(type);
    r.Param1 = uint8_t(p1);
    r.Param2 = uint8_t(p2);
    return r;
}

// Translation marks each text id, so the tests see which ids a label is built from.
CDuiString Mark(LPCTSTR id) {
    return CDuiString(L"<") + id + L">";
}

TEST(KeyLabelNamer, NamesRecordsByFunctionType) {
    const std::vector<CDuiString> macros = {L"m0", L"m1", L"m2"};
    const CKeyLabelNamer namer(Mark, macros);
    struct Case {
        int type, p1, p2;
        bool fn;
        const wchar_t* label; // nullptr: no label
    };
    const Case cases[] = {
        {0x20, 0, 0x04, false, L"<keyboard_key_A>"},
        {0x20, 0x01, 0x04, false, L"<keyboard_key_LCtrl>+<keyboard_key_A>"},
        // Modifier bits are tested one by one; a 0 in p1 or p2 matches no row.
        {0x20, 0x05, 0x04, false, L"<keyboard_key_LCtrl>+<keyboard_key_LAlt>+<keyboard_key_A>"},
        {0x20, 0x03, 0x00, false, L"<keyboard_key_LCtrl>+<keyboard_key_LShift>"},
        {0x20, 0x00, 0xFE, false, nullptr},
        {0x20, 0x10, 0x12, false, L"<custem_open>"},
        {0x20, 0x10, 0x12, true, L"<keyboard_key_RCtrl>+<keyboard_key_O>"},
        {0x20, 0, 0, false, L"<com_key_nothing>"},
        {0x20, 0, 0, true, L"<close_text>"},
        {0x00, 0, 0, false, L"<com_key_nothing>"},
        // The key-name step compares p1 and p2 only.
        {0x30, 0xCD, 0x00, false, L"<media_play>"},
        {0x20, 0xCD, 0x00, false, L"<keyboard_key_Media Play Pause>"},
        {0x30, 0x00, 0x09, false, nullptr},
        {0x40, 2, 0, false, L"<system_sleep>"},
        {0x10, 0x04, 0, false, L"<mouse_key_middle>"},
        {0x11, 0, 0x80, false, L"<mouse_key_right_Swing>"},
        {0x12, 0, 0x7F, false, L"<mouse_key_up_Swing>"},
        {0x13, 3, 0, false, L"<mouse_key_DPI_loop>"},
        {0x16, 9, 9, false, L"<mouse_key_DPI_shift>"},
        {0x22, 0, 5, false, L"<custem_cut>"},
        {0xA0, 0x02, 0, false, L"<mouse_key_smart_key>"},
        {0xA0, 0x01, 0, false, L"<keyboard_key_FN>"},
        {0xD0, 0xA2, 3, false, L"<keyboard_key_M3>"},
        {0x70, 2, 0, false, L"m2"},
        {0x71, 3, 0, false, nullptr},
        {0x15, 0, 0, false, nullptr},
        {0x01, 0, 0, false, L"关闭"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.type << " " << c.p1 << " " << c.p2 << " fn " << c.fn);
        CDuiString label = L"before";
        const bool named = namer.Name(Rec(c.type, c.p1, c.p2), c.fn, label);
        EXPECT_EQ(c.label != nullptr, named);
        EXPECT_STREQ(c.label ? c.label : L"before", label.GetData());
    }
}

TEST(KeyLabelNamer, NamesMouseKeysWithTheMouseDifferences) {
    const std::vector<CDuiString> macros = {L"m0", L"m1"};
    const std::vector<CDuiString> none;
    const CKeyLabelNamer namer(Mark, macros);
    const CKeyLabelNamer noMacros(Mark, none);
    struct Case {
        int type, p1, p2;
        const CKeyLabelNamer& with;
        const wchar_t* label; // nullptr: no label
    };
    const Case cases[] = {
        // Key names: no office shortcut and no RCtrl rule; no key reads "nothing" as on the normal layer.
        {0x20, 0x10, 0x12, namer, L"<keyboard_key_RCtrl>+<keyboard_key_O>"},
        {0x20, 0x01, 0x04, namer, L"<keyboard_key_LCtrl>+<keyboard_key_A>"},
        {0x20, 0, 0x04, namer, L"<keyboard_key_A>"},
        {0x20, 0, 0, namer, L"<com_key_nothing>"},
        {0x00, 0, 0, namer, L"<com_key_nothing>"},
        {0x20, 0x00, 0xFE, namer, nullptr},
        // Gun keys by their gun.
        {0x72, 0, 0, namer, L"<gun_1_txt>"},
        {0x72, 2, 0, namer, L"<gun_3_txt>"},
        {0x72, 4, 0, namer, nullptr},
        // Everything above 0xC0 is off, the M keys too; 0xC0 itself stays unnamed.
        {0xD0, 0xA2, 1, namer, L"关闭"},
        {0xC1, 0, 0, namer, L"关闭"},
        {0xFF, 9, 9, namer, L"关闭"},
        {0xC0, 0, 0, namer, nullptr},
        {0xB0, 0, 0, namer, nullptr},
        // The rest as on the keyboard.
        {0xA0, 0x1B, 0, namer, L"<keyboard_key_GM>"},
        {0xA0, 0x02, 0, namer, L"<mouse_key_smart_key>"},
        {0xA0, 0, 0, namer, L"<com_key_nothing>"},
        {0x10, 0x01, 0, namer, L"<mouse_key_left>"},
        {0x10, 0x02, 0, namer, L"<mouse_key_right>"},
        {0x13, 1, 0, namer, L"<mouse_key_DPI_add>"},
        {0x14, 0x78, 2, namer, L"<mouse_key_fire_key>"},
        {0x16, 0x90, 1, namer, L"<mouse_key_DPI_shift>"},
        {0x23, 0, 0, namer, L"<show_window>"},
        {0x30, 0xE9, 0, namer, L"<media_vol_add>"},
        {0x40, 1, 0, namer, L"<system_power>"},
        {0x15, 0, 0, namer, nullptr},
        {0x01, 0, 0, namer, L"关闭"},
        {0x70, 1, 0, namer, L"m1"},
        {0x71, 2, 0, namer, nullptr},
        {0x70, 0, 0, noMacros, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.type << " " << c.p1 << " " << c.p2);
        CDuiString label = L"before";
        const bool named = c.with.NameMouseKey(Rec(c.type, c.p1, c.p2), label);
        EXPECT_EQ(c.label != nullptr, named);
        EXPECT_STREQ(c.label ? c.label : L"before", label.GetData());
    }
}

TEST(KeyLabelNamer, OwnNamesComeFromTheKeyCodes) {
    EXPECT_STREQ(L"keyboard_key_Esc", CKeyLabelNamer::OwnNameId(0));
    EXPECT_STREQ(L"keyboard_key_`", CKeyLabelNamer::OwnNameId(21));
    EXPECT_STREQ(L"", CKeyLabelNamer::OwnNameId(-1));
    EXPECT_STREQ(L"", CKeyLabelNamer::OwnNameId(170));
}

// Every text id the key pages can show, whatever a record holds, reads as a text of its own in
// every language the program ships; a missing id would show on the page as the id itself.
TEST(KeyLabelNamer, EveryNameTheKeyPagesShowHasATextInEveryLanguage) {
    std::set<std::wstring> ids;
    const std::vector<CDuiString> macros = {L"m0"};
    const CKeyLabelNamer namer(
        [&ids](LPCTSTR id) {
            ids.insert(id);
            return CDuiString(id);
        },
        macros);
    CDuiString label;
    // Key names read both parameters whole; the other types read p1 and at most a flag or index in p2.
    std::vector<int> allBytes, fewBytes = {0, 1, 2, 0x80};
    for (int b = 0; b < 256; ++b)
        allBytes.push_back(b);
    for (int type = 0; type < 256; ++type) {
        const bool keyName = type == 0x00 || type == 0x20;
        for (int p1 = 0; p1 < 256; ++p1) {
            for (int p2 : keyName ? allBytes : fewBytes) {
                const KeyRecord r = Rec(type, p1, p2);
                namer.Name(r, false, label);
                namer.Name(r, true, label);
                namer.NameMouseKey(r, label);
            }
        }
    }
    // Every row of the tables, whatever parameters reach it.
    const auto addRows = [&ids](const auto& table) {
        for (const KeyNameRow& row : table)
            ids.insert(row.textId);
    };
    addRows(g_KeyNameTable);
    addRows(g_MouseFunctionTable);
    addRows(g_MouseButtonTable);
    addRows(g_DpiFunctionTable);
    addRows(g_ShortcutKeyTable);
    addRows(g_CustomFunctionTable);
    addRows(g_MediaKeyTable);
    addRows(g_SystemKeyTable);
    // The mouse list's own button names, the logo tool tip and the keyboard's key tool tip.
    for (const wchar_t* id :
         {L"mouse_key_left", L"mouse_key_right", L"mouse_key_middle", L"mouse_key_forward", L"mouse_key_back",
          L"mouse_key_DPI_add", L"mouse_key_DPI_sub", L"mouse_key_DPI_loop", L"keyboard_key_GM",
          L"mouse_key_M8_key", L"mouse_key_fire_key", L"Light_Set", L"Overall_Light_Set", L"Key_Set"})
        ids.insert(id);
    ASSERT_GT(ids.size(), 100u);

    std::wstring skin = RESOURCES_DIR L"/skin/";
    for (wchar_t& c : skin)
        if (c == L'/')
            c = L'\\';
    CPaintManagerUI::SetResourcePath(skin.c_str());
    CResourceManager* texts = CResourceManager::GetInstance();
    for (const wchar_t* language : {L"lan_cn.xml", L"lan_en.xml"}) {
        SCOPED_TRACE(std::string(language, language + wcslen(language)));
        ASSERT_TRUE(texts->LoadLanguage(language));
        for (const std::wstring& id : ids) {
            const std::wstring text = texts->GetText(id.c_str()).GetData();
            EXPECT_TRUE(!text.empty() && text != id) << std::string(id.begin(), id.end()) << " has no text";
        }
    }
    texts->LoadLanguage(L"lan_en.xml");
}

} // namespace
