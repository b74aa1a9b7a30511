/*
 * Checks how a combo box keeps its selection, its row indexes and its notifications in step while
 * rows are chosen, hidden or removed, and how its drop-down window behaves. The selection tests
 * call the combo directly and read the notes kept by the host. The drop-down tests lay the host
 * out, open the list with Activate and then work on the real popup window, to which the rows are
 * lent: while it is open they are shown there, and after it closes they must have the combo as
 * parent and the host's manager again.
 */
#include <gtest/gtest.h>

#include "ControlHost.h"
#include "dui/controls/UICombo.h"
#include "dui/controls/UIListLabelElement.h"
#include "dui/controls/UIScrollBar.h"

using namespace DuiLib;

namespace {

// The text of a row is its starting index, so GetText tells which row was chosen even after others
// have been removed.
CComboUI* MakeCombo(ControlHost& host, int n) {
    CComboUI* combo = new CComboUI;
    host.Root()->Add(combo);
    for (int i = 0; i < n; ++i) {
        auto* item = new CListLabelElementUI;
        item->SetText(std::to_wstring(i).c_str());
        combo->Add(item);
    }
    return combo;
}

} // namespace

TEST(Combo, SelectItemNotifiesOnlyWhenAskedAndMinusOneClearsSilently) {
    ControlHost host;
    CComboUI* combo = MakeCombo(host, 3);
    EXPECT_TRUE(combo->SelectItem(1, false, false));
    EXPECT_EQ(host.Count(L"itemselect"), 0);
    EXPECT_EQ(combo->GetText(), L"1");
    EXPECT_TRUE(combo->SelectItem(2));
    ASSERT_EQ(host.Count(L"itemselect"), 1);
    // wParam carries the new index and lParam the one before it: 2 after 1.
    EXPECT_EQ(host.Notes()[0].wParam, 2u);
    EXPECT_EQ(host.Notes()[0].lParam, 1);
    combo->SelectItem(-1);
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_EQ(host.Count(L"itemselect"), 1);
    // The row keeps a selected flag of its own, which has to be cleared together with the combo's
    // index.
    EXPECT_FALSE(static_cast<CListLabelElementUI*>(combo->GetItemAt(2))->IsSelected());
}

TEST(Combo, HiddenRowKeepsItsIndexAndCanBeChosenByTheProgram) {
    ControlHost host;
    CComboUI* combo = MakeCombo(host, 3);
    combo->GetItemAt(1)->SetVisible(false);
    EXPECT_TRUE(combo->SelectItem(1, false, false));
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->GetText(), L"1");
}

TEST(Combo, RemovingRowsKeepsTheSelectionRule) {
    struct Case {
        int count, selected, removed, expectSel;
        bool expectNotify;
    };
    const Case cases[] = {
        {5, 2, 2, 2, true},   // the row that moves up into its place
        {5, 4, 4, 3, true},   // the last row: the one before it
        {5, 1, 3, 1, false},  // a row after the selection
        {5, 3, 1, 2, false},  // a row before it: the index follows the row
        {1, 0, 0, -1, false}, // nothing left to select
    };
    for (const Case& c : cases) {
        ControlHost host;
        CComboUI* combo = MakeCombo(host, c.count);
        // Taken before the removal, because the index of this row may shift: with row 3 selected
        // and row 1 removed, the same row is found at index 2.
        CControlUI* selected = combo->GetItemAt(c.selected);
        combo->SelectItem(c.selected, false, false);
        ASSERT_TRUE(combo->RemoveAt(c.removed));
        EXPECT_EQ(combo->GetCurSel(), c.expectSel) << c.selected << " " << c.removed;
        EXPECT_EQ(host.Count(L"itemselect"), c.expectNotify ? 1 : 0) << c.selected << " " << c.removed;
        // The pointer is compared only if another row was removed; otherwise its row has left the
        // combo.
        if (c.selected != c.removed) {
            EXPECT_EQ(combo->GetItemAt(c.expectSel), selected);
        }
        // The remaining rows must be numbered without gaps, and only the one at the combo's index
        // may be selected. With nothing left the loop does not run.
        for (int i = 0; i < combo->GetCount(); ++i) {
            auto* item = static_cast<IListItemUI*>(combo->GetItemAt(i)->GetInterface(L"ListItem"));
            EXPECT_EQ(item->GetIndex(), i);
            EXPECT_EQ(item->IsSelected(), i == c.expectSel);
        }
    }
}

TEST(Combo, RemoveAllClearsWithoutNotification) {
    ControlHost host;
    CComboUI* combo = MakeCombo(host, 3);
    combo->SelectItem(1, false, false);
    combo->RemoveAll();
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_EQ(combo->GetCount(), 0);
    EXPECT_EQ(host.Count(L"itemselect"), 0);
}

TEST(Combo, DropDownListsTheRowsAndAClickChoosesOne) {
    ControlHost host(true);
    CComboUI* combo = MakeCombo(host, 3);
    combo->SetFixedHeight(24);
    for (int i = 0; i < 3; ++i)
        combo->GetItemAt(i)->SetFixedHeight(20);
    host.Layout();
    ASSERT_TRUE(combo->Activate());
    HWND hDrop = combo->GetDropWindow();
    ASSERT_NE(hDrop, nullptr);
    EXPECT_EQ(host.Count(L"dropdown"), 1);
    RECT rc;
    GetClientRect(hDrop, &rc);
    // Three rows of 20 pixels need at least 60.
    EXPECT_GE(rc.bottom, 60);
    // Forces the first paint now, so that the rows have their places before the click is aimed at
    // one.
    UpdateWindow(hDrop);
    // Row 2 sits 40 pixels down in the popup.
    SendMessageW(hDrop, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 50));
    SendMessageW(hDrop, WM_LBUTTONUP, 0, MAKELPARAM(10, 50));
    MSG msg;
    // The popup goes away while messages are being dispatched, not necessarily within the click
    // itself. The 50 rounds keep a popup that stays open from hanging the test.
    for (int i = 0; i < 50 && IsWindow(hDrop); ++i) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(5);
    }
    EXPECT_FALSE(IsWindow(hDrop));
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(host.Count(L"itemselect"), 1);
    // The rows are the combo's again.
    EXPECT_EQ(combo->GetItemAt(0)->GetManager(), &host.Manager());
    EXPECT_EQ(combo->GetItemAt(0)->GetParent(), combo);
}

TEST(Combo, RemovingRowsWhileOpenClosesTheDropDownFirst) {
    using Removal = void (*)(CComboUI*);
    const struct {
        const char* name;
        Removal remove;
        int left;
    } cases[] = {
        {"RemoveAt", [](CComboUI* c) { c->RemoveAt(1); }, 2},
        {"RemoveAll", [](CComboUI* c) { c->RemoveAll(); }, 0},
    };
    ControlHost host;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CComboUI* combo = MakeCombo(host, 3);
        host.Layout();
        ASSERT_TRUE(combo->Activate());
        HWND hDrop = combo->GetDropWindow();
        ASSERT_NE(hDrop, nullptr);
        // No messages are pumped between this call and the checks, so the window has to be
        // destroyed before the removal returns.
        c.remove(combo);
        EXPECT_FALSE(IsWindow(hDrop));
        EXPECT_EQ(combo->GetDropWindow(), nullptr);
        ASSERT_EQ(combo->GetCount(), c.left);
        for (int i = 0; i < combo->GetCount(); ++i) {
            EXPECT_EQ(combo->GetItemAt(i)->GetManager(), &host.Manager());
            EXPECT_EQ(combo->GetItemAt(i)->GetParent(), combo);
        }
        // The host is shared by the cases, so the old combo is taken out before the next one is
        // added.
        host.Root()->RemoveAll();
    }
}

// The wheel over the open list changed the chosen value (the rows hand their events to the
// combo) instead of scrolling the list, and the list's scroll bar had the stock look of a
// paint manager without the window's defaults.
TEST(Combo, TheOpenListScrollsWithTheWheelInTheWindowsScrollBarLook) {
    ControlHost host(true);
    // Set on the window's manager before the list opens. The popup has a manager of its own, so
    // finding these values on its scroll bar shows that the defaults were carried over.
    host.Manager().AddDefaultAttributeList(L"VScrollBar", L"width=\"8\" thumbcolor=\"#FF4A5262\"");
    CComboUI* combo = MakeCombo(host, 30);
    combo->SetFixedHeight(24);
    // 30 rows of 20 pixels make 600, far more than the 100 allowed, so the list has to scroll.
    combo->SetDropBoxSize({0, 100});
    for (int i = 0; i < 30; ++i)
        combo->GetItemAt(i)->SetFixedHeight(20);
    combo->SelectItem(5, false, false);
    host.Layout();
    ASSERT_TRUE(combo->Activate());
    HWND hDrop = combo->GetDropWindow();
    ASSERT_NE(hDrop, nullptr);
    UpdateWindow(hDrop);
    // The combo gives out only the window handle, so the list is found as the root of the paint
    // manager that paints that window.
    CContainerUI* list = nullptr;
    for (int i = 0; i < CPaintManagerUI::GetPaintManagerCount(); ++i)
        if (CPaintManagerUI::GetPaintManagerAt(i)->GetPaintWindow() == hDrop)
            list = static_cast<CContainerUI*>(CPaintManagerUI::GetPaintManagerAt(i)->GetRoot());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->GetVerticalScrollBar(), nullptr);
    EXPECT_EQ(list->GetVerticalScrollBar()->GetThumbColor(), 0xFF4A5262u);
    EXPECT_EQ(list->GetVerticalScrollBar()->GetFixedWidth(), 8);
    const LONG top = combo->GetItemAt(0)->GetPos().top;
    POINT row = {10, 30};
    // WM_MOUSEWHEEL carries screen coordinates, unlike the button messages, which use client ones.
    ClientToScreen(hDrop, &row);
    // A negative delta scrolls down, which moves row 0 up. The cast to WORD keeps the sign bits
    // inside the high word.
    SendMessageW(hDrop, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), MAKELPARAM(row.x, row.y));
    EXPECT_EQ(combo->GetCurSel(), 5) << "the wheel does not choose";
    EXPECT_LT(combo->GetItemAt(0)->GetPos().top, top) << "it scrolls the list";
    combo->CloseDropWindow();
}
