/*
 * Feeds hand-made key events to ShowCapturedKey and checks what the key-set panel then shows and
 * encodes. Each test builds its own CapturePanel, so no selection or text carries over between
 * tests. A press the panel can use returns true and changes the modifier check or the key text; a
 * release or an unknown scan code returns false and changes neither. The last test follows
 * captured keys into the record read back from the panel.
 */
#include <gtest/gtest.h>

#include "app/input/KeyCapture.h"
#include "pages/panels/KeySetControlUI.h"
#include "pages/panels/KeySetTables.h"
#include "pages/PanelHost.h"

using namespace DuiLib;
using HookProtocol::HookKeyEvent;

namespace {

// The scan code carries no E0 prefix; the extended flag alone tells right Ctrl from left Ctrl,
// both 0x1D.
HookKeyEvent Press(uint16_t scan, bool extended = false, uint16_t message = WM_KEYDOWN) {
    HookKeyEvent e;
    e.message = message;
    e.scanCode = scan;
    e.flags = extended ? LLKHF_EXTENDED : 0;
    return e;
}

// The key-set panel of the skin, showing a keyboard key assigned to A on its normal layer.
struct CapturePanel {
    PanelHost host{1000, 300};
    CKeySetControlUI* panel = nullptr;
    CapturePanel() {
        host.Build(L"XML\\CustomControlXML\\KeySetControl.xml");
        panel = host.Find<CKeySetControlUI>(L"KeySetControlItem");
        // ASSERT macros cannot be used in a constructor, so a missing panel stays null and each
        // test must check the pointer before using it.
        if (!panel)
            return;
        panel->FindControls();
        KeyAssignmentRecord key;
        // The third value holds the modifier bits and the fourth the HID usage, so 0 and 0x04 mean
        // a plain A.
        key.Assignment = KeyRecord{7, KEY_FUNCTION_KEYBOARD, 0, 0x04, 0};
        key.DefaultAssignment = KeyRecord{7, KEY_FUNCTION_KEYBOARD, 0, 0x04, 0};
        key.FnAssignment = key.DefaultAssignment;
        panel->ShowKeyboardKey(key, false);
    }
    CDuiString KeyText() { return host.Find<CEditUI>(L"keyset_keyboard_text_edit")->GetText(); }
};

} // namespace

TEST(KeyCapture, AModifierSelectsItsCheckAndEmptiesTheKeyText) {
    CapturePanel p;
    ASSERT_NE(p.panel, nullptr);
    struct Case {
        uint16_t scan;
        bool extended;
        int check;
    } cases[] = {{0x2A, false, 2}, {0x1D, true, 1}, {0x38, false, 3}, {0x5C, true, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scan);
        // Refilled for each case, or the text emptied by the first modifier would let the later
        // ones pass unproved.
        p.panel->SetKeyboardText(L"keyboard_key_A");
        ASSERT_TRUE(ShowCapturedKey(*p.panel, Press(c.scan, c.extended)));
        EXPECT_EQ(p.panel->GetComboKeyCheck(), c.check);
        EXPECT_EQ(p.KeyText(), CDuiString(L""));
    }
}

TEST(KeyCapture, APlainKeyShowsItsTextAndSelectsNoneOnlyWithoutAModifier) {
    CapturePanel p;
    ASSERT_NE(p.panel, nullptr);
    // With -1 no check is selected, so the 0 expected below can only come from the capture.
    p.panel->SelectComboKeyCheck(-1);
    ASSERT_TRUE(ShowCapturedKey(*p.panel, Press(0x30))); // B
    EXPECT_EQ(p.KeyText(), CDuiString(L"B"));
    EXPECT_EQ(p.panel->GetComboKeyCheck(), 0);

    p.panel->SelectComboKeyCheck(1);
    ASSERT_TRUE(ShowCapturedKey(*p.panel, Press(0x1E))); // A on a mouse page
    EXPECT_EQ(p.KeyText(), CDuiString(L"A"));
    EXPECT_EQ(p.panel->GetComboKeyCheck(), 1) << "a held modifier stays selected";
}

TEST(KeyCapture, ReleasesAndUnknownKeysLeaveThePanelAlone) {
    CapturePanel p;
    ASSERT_NE(p.panel, nullptr);
    p.panel->SelectComboKeyCheck(1);
    p.panel->SetKeyboardText(L"keyboard_key_A");
    EXPECT_FALSE(ShowCapturedKey(*p.panel, Press(0x2A, false, WM_KEYUP)));
    EXPECT_FALSE(ShowCapturedKey(*p.panel, Press(0x5B))); // Windows key without E0
    EXPECT_FALSE(ShowCapturedKey(*p.panel, Press(0x1234)));
    EXPECT_EQ(p.panel->GetComboKeyCheck(), 1);
    EXPECT_EQ(p.KeyText(), CDuiString(L"A"));
    // A system key press (Alt held) is a press like any other.
    EXPECT_TRUE(ShowCapturedKey(*p.panel, Press(0x38, false, WM_SYSKEYDOWN)));
    EXPECT_EQ(p.panel->GetComboKeyCheck(), 3);
}

TEST(KeyCapture, CapturedKeysEncodeWithTheirModifiersAndACancelShowsTheKeyAsItCame) {
    CapturePanel p;
    ASSERT_NE(p.panel, nullptr);
    p.panel->SetFunctionSel(p.panel->FindFunctionItem(KEYSET_ITEM_KEYBOARD));
    p.panel->SelectComboKeyCheck(-1);
    ASSERT_TRUE(ShowCapturedKey(*p.panel, Press(0x1D, true))); // right Ctrl
    ASSERT_TRUE(ShowCapturedKey(*p.panel, Press(0x2A)));       // left Shift
    ASSERT_TRUE(ShowCapturedKey(*p.panel, Press(0x30)));       // B
    // Modifiers add up across presses: right Ctrl 0x10 and left Shift 0x02 give 0x12, and B is
    // usage 0x05.
    const KeyRecord expected{7, KEY_FUNCTION_KEYBOARD, 0x12, 0x05, 0};
    EXPECT_EQ(expected, p.panel->GetKeyboardKeyValue(false).Assignment);
    EXPECT_EQ(expected, p.panel->GetKeyboardKeyValue(false).Assignment) << "encoding changes nothing";
    // A click on a modifier check stands for that modifier alone.
    p.panel->SelectComboKeyCheck(3);
    // Check 3 replaces both captured modifiers with left Alt, 0x04, while the key stays B.
    EXPECT_EQ((KeyRecord{7, KEY_FUNCTION_KEYBOARD, 0x04, 0x05, 0}),
              p.panel->GetKeyboardKeyValue(false).Assignment);

    // Drops the captured B and the clicked modifier and goes back to the plain A that the
    // constructor showed.
    p.panel->ShowCurrentKey();
    EXPECT_EQ((KeyRecord{7, KEY_FUNCTION_KEYBOARD, 0, 0x04, 0}),
              p.panel->GetKeyboardKeyValue(false).Assignment);
}
