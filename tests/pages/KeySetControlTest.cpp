/*
 * Checks a key-assignment panel through its public calls and its named child controls. A small
 * fixture builds the skin in a test window, looks the panel up by name and runs FindControls
 * before any other panel call. Key records go in through the Show calls and come back through the
 * Get calls, and the two are compared. The host collects notifications, so tests clear them first
 * and expect none from calls made by the program.
 */
#include <gtest/gtest.h>

#include "pages/panels/KeySetControlUI.h"
#include "pages/panels/KeySetTables.h"
#include "pages/PanelHost.h"

using namespace DuiLib;

namespace {

struct KeySetPanel {
    PanelHost host{1000, 300};
    CKeySetControlUI* panel = nullptr;
    KeySetPanel() {
        host.Build(L"XML\\CustomControlXML\\KeySetControl.xml");
        panel = host.Find<CKeySetControlUI>(L"KeySetControlItem");
        // A constructor cannot use a fatal assertion, so a missing panel leaves the pointer null
        // and the tests check it themselves.
        if (panel)
            panel->FindControls();
    }
    template <class T> T* Find(LPCTSTR name) { return host.Find<T>(name); }
};

// Options are looked up by name from keyboard_key_0 upward, and one missing from the skin counts
// as not selected. Counting them all catches an old selection left on beside the new one.
int SelectedKeyboardOptions(KeySetPanel& p) {
    int n = 0;
    for (int i = 0; i < CKeySetControlUI::kKeyboardKeyCount; ++i) {
        CDuiString name;
        name.Format(L"keyboard_key_%d", i);
        COptionUI* o = p.Find<COptionUI>(name);
        n += o && o->IsSelected() ? 1 : 0;
    }
    return n;
}

} // namespace

TEST(KeySetControl, KeyboardHidesTheDpiAndGunKeyRowsAndAMouseShowsThemAgain) {
    KeySetPanel p;
    ASSERT_NE(nullptr, p.panel);
    CComboUI* combo = p.Find<CComboUI>(L"keyset_function_combo");
    ASSERT_NE(nullptr, combo);
    p.panel->SetDeviceType(1);
    for (int row = 0; row < combo->GetCount(); ++row) {
        SCOPED_TRACE(row);
        // The combo row is translated to an item id before comparing. Hidden rows stay in the
        // combo and keep their index.
        int item = p.panel->GetFunctionItem(row);
        EXPECT_EQ(item != KEYSET_ITEM_DPI && item != KEYSET_ITEM_GUN_KEY, combo->GetItemAt(row)->IsVisible());
    }
    p.panel->SetDeviceType(2);
    for (int row = 0; row < combo->GetCount(); ++row)
        EXPECT_TRUE(combo->GetItemAt(row)->IsVisible()) << row;
}

TEST(KeySetControl, SelectKeyboardKeySelectsOneOptionAndOutOfRangeSelectsNone) {
    KeySetPanel p;
    ASSERT_NE(nullptr, p.panel);
    const struct {
        int n;
        // The getter gives 0 both for key 0 and for no selection, so the count beside it tells {0,
        // 0, 1} from {126, 0, 0}.
        int selected; // GetSelectedKeyboardKey afterwards
        int count;
    } cases[] = {{5, 5, 1}, {125, 125, 1}, {126, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
    p.host.Clear();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        p.panel->SelectKeyboardKey(c.n);
        EXPECT_EQ(c.selected, p.panel->GetSelectedKeyboardKey());
        EXPECT_EQ(c.count, SelectedKeyboardOptions(p));
    }
    EXPECT_TRUE(p.host.Notes().empty());
}

TEST(KeySetControl, ShowingAKeyFillsItsPageWithoutNotifyingAndEncodesItBack) {
    KeySetPanel p;
    ASSERT_NE(nullptr, p.panel);
    KeyAssignmentRecord key;
    // The fourth value carries two settings: 0x8A is 0x80 plus 10, shown as direction 1 and count
    // 10. Changing the count to 3 keeps the direction bit, which gives 0x83.
    key.Assignment = KeyRecord{4, KEY_FUNCTION_SWING, 0x35, 0x8A, 0};
    key.DefaultAssignment = KeyRecord{4, KEY_FUNCTION_MOUSE_BUTTON, 0x01, 0, 0};
    key.FnAssignment = KeyRecord{4, KEY_FUNCTION_KEYBOARD, 0, 0x10, 0};
    p.host.Clear();
    p.panel->ShowKeyboardKey(key, false);
    EXPECT_TRUE(p.host.Notes().empty());
    EXPECT_TRUE(p.Find<CControlUI>(L"keyset_layout")->IsVisible());
    EXPECT_EQ(KEYSET_ITEM_SWING, p.panel->GetFunctionItem(p.panel->GetFunctionSel()));
    EXPECT_EQ(KEYSET_ITEM_SWING, p.Find<CTabLayoutUI>(L"function_switch_tablayout")->GetCurSel());
    EXPECT_EQ(CDuiString(L"10"), p.panel->GetSwingCount());
    EXPECT_EQ(1, p.panel->GetSwingDirectionSel());

    p.panel->SetSwingCount(L"3");
    // False picks the normal layer, so the page is encoded into Assignment while the other two
    // records come back as they were shown.
    KeyAssignmentRecord out = p.panel->GetKeyboardKeyValue(false);
    EXPECT_EQ((KeyRecord{4, KEY_FUNCTION_SWING, 0x35, 0x83, 0}), out.Assignment);
    EXPECT_EQ(key.FnAssignment, out.FnAssignment);
    EXPECT_EQ(key.DefaultAssignment, out.DefaultAssignment);

    // The Fn layer's M key has no page: the editing area goes away.
    p.panel->ShowKeyboardKey(key, true);
    EXPECT_EQ(KEYSET_ITEM_KEYBOARD, p.panel->GetFunctionItem(p.panel->GetFunctionSel()));
    EXPECT_EQ(81, p.panel->GetSelectedKeyboardKey()); // usage 0x10: M
    key.FnAssignment = KeyRecord{4, KEY_FUNCTION_M_KEY, 0xA2, 2, 0};
    p.panel->ShowKeyboardKey(key, true);
    EXPECT_FALSE(p.Find<CControlUI>(L"keyset_layout")->IsVisible());
    EXPECT_TRUE(p.host.Notes().empty());
}

TEST(KeySetControl, APanelWithoutItsControlsDoesNothing) {
    PanelHost host;
    host.Build(L"<CKeySetControlUI name=\"KeySetControlItem\"/>");
    auto* panel = host.Find<CKeySetControlUI>(L"KeySetControlItem");
    ASSERT_NE(nullptr, panel);
    panel->FindControls();
    KeyAssignmentRecord key;
    key.Assignment = KeyRecord{1, KEY_FUNCTION_FIRE, 50, 2, 0};
    panel->ShowMouseKey(key);
    panel->SetDeviceType(1);
    panel->SetMacroList({L"a", L"b"});
    panel->RenameMacroItem(0, L"c");
    panel->RemoveMacroItem(0);
    panel->ResetControls();
    panel->SetKeyboardText(L"keyset_cap_esc");
    panel->SelectKeyboardKey(3);
    panel->SelectComboKeyCheck(1);
    panel->EnableSaveButtons(true);
    // With no controls to read, the getter hands back the record that ShowMouseKey was given.
    EXPECT_EQ(key.Assignment, panel->GetMouseKeyValue().Assignment);
    EXPECT_EQ(-1, panel->GetFunctionSel());
    EXPECT_EQ(0, panel->GetMacroCount());
    EXPECT_EQ(-1, panel->GetComboKeyCheck());
    EXPECT_TRUE(panel->GetFireInterval().IsEmpty());
}
