/*
 * Checks how the enabled state passes from a container to its children and what a disabled button
 * gives up. A fixture lays out two buttons in a row, sends real mouse messages to the host window
 * and paints the tree to an off-screen surface to read back a pixel. State, notifications and
 * painted colour are then compared before, during and after the container is disabled.
 */
#include <gtest/gtest.h>

#include "ControlHost.h"
#include "TestSurface.h"
#include "dui/controls/UIButton.h"
#include "dui/layout/UIHorizontalLayout.h"

using namespace DuiLib;

namespace {

// A row of two buttons in a container: the first left enabled, the second disabled by the program.
struct ButtonRow {
    ControlHost host;
    CHorizontalLayoutUI* row = new CHorizontalLayoutUI;
    CButtonUI* own = new CButtonUI;
    CButtonUI* offItself = new CButtonUI;
    ButtonRow() {
        for (CButtonUI* b : {own, offItself}) {
            // Red when enabled and green when disabled, so one pixel tells which state was
            // painted.
            b->SetBkColor(0xFFFF0000);
            b->SetDisabledBkColor(0xFF00FF00);
            row->Add(b);
        }
        offItself->SetEnabled(false);
        host.Root()->Add(row);
        host.Layout();
    }
    // Aims at the centre of the laid-out control. The move comes first so that the button under
    // the pointer turns hot before it is pressed.
    void Click(CControlUI* p) {
        const RECT& rc = p->GetPos();
        LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        SendMessageW(host.Hwnd(), WM_MOUSEMOVE, 0, at);
        SendMessageW(host.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(host.Hwnd(), WM_LBUTTONUP, 0, at);
    }
    // Paints the whole tree again on each call, so the pixel shows the present state. The result
    // is compared as red, green, blue without alpha: 0xFF0000 is red.
    DWORD PaintedAt(CControlUI* p) {
        CTestSurface surface(400, 300);
        RECT all = {0, 0, 400, 300};
        host.Root()->Paint(surface.DC(), all);
        const RECT& rc = p->GetPos();
        return surface.At((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }
};

} // namespace

TEST(EnabledState, DisablingAContainerDisablesItsChildrenUntilItIsEnabledAgain) {
    ButtonRow r;
    r.own->SetFocus();
    r.Click(r.own);
    ASSERT_EQ(r.host.Count(L"click"), 1);
    // The button must be hot here, or the zero state expected below would prove nothing.
    ASSERT_NE(0u, r.own->GetButtonState() & UISTATE_HOT);

    r.row->SetEnabled(false);
    EXPECT_TRUE(r.row->GetItemAt(0) == r.own && !r.own->IsEnabled());
    EXPECT_EQ(0u, r.own->GetButtonState()) << "hot state dropped";
    EXPECT_EQ(nullptr, r.host.Manager().GetFocus()) << "a disabled control keeps no focus";
    EXPECT_EQ(0x00FF00u, r.PaintedAt(r.own)) << "painted with its disabled colour";
    r.host.Clear();
    r.Click(r.own);
    SendMessageW(r.host.Hwnd(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(r.host.Count(L"click"), 0);

    r.row->SetEnabled(true);
    EXPECT_TRUE(r.own->IsEnabled());
    EXPECT_FALSE(r.offItself->IsEnabled()) << "the program's own disabling outlives the parent's";
    EXPECT_EQ(0xFF0000u, r.PaintedAt(r.own));
    EXPECT_EQ(0x00FF00u, r.PaintedAt(r.offItself));
    r.Click(r.own);
    // Both buttons are clicked after the Clear above, yet one click is counted, and its sender is
    // the button the program left enabled.
    r.Click(r.offItself);
    ASSERT_EQ(r.host.Count(L"click"), 1);
    EXPECT_EQ(r.host.Notes().back().sender, r.own);
}

TEST(EnabledState, AChildAddedToADisabledContainerIsDisabledAndNestedLevelsFollow) {
    ButtonRow r;
    r.host.Root()->SetEnabled(false);
    EXPECT_FALSE(r.row->IsEnabled());
    EXPECT_FALSE(r.own->IsEnabled());
    auto* late = new CButtonUI;
    // The disabled ancestor is two levels up, so the new button has to take its state from the row
    // it joins.
    r.row->Add(late);
    EXPECT_FALSE(late->IsEnabled());
    r.host.Root()->SetEnabled(true);
    EXPECT_TRUE(late->IsEnabled());
    EXPECT_TRUE(r.own->IsEnabled());
}
