/*
 * Exercises list selection, scrolling and row mouse handling, with the host recording the
 * notifications that the list sends. Rows are ordinary child controls, and the tests reach their
 * selection state and index through the list item interface. Most checks compare the list's own
 * idea of the selection with that of the rows, since the two have to agree after selecting,
 * inserting or removing. Mouse events are handed straight to a row, without going through the
 * window.
 */
#include <gtest/gtest.h>

#include "ControlHost.h"
#include "dui/core/UIDlgBuilder.h"
#include "dui/controls/UIList.h"
#include "dui/controls/UIListContainerElement.h"
#include "dui/controls/UIListEx.h"
#include "dui/controls/UIListTextElement.h"
#include "dui/controls/UIListLabelElement.h"

using namespace DuiLib;

namespace {

// Each row's text is its starting index. The list joins the root before the rows are added, and
// one layout at the end places them.
CListUI* MakeList(ControlHost& host, int n, int rowHeight = 30) {
    CListUI* list = new CListUI;
    host.Root()->Add(list);
    for (int i = 0; i < n; ++i) {
        auto* row = new CListLabelElementUI;
        row->SetFixedHeight(rowHeight);
        row->SetText(std::to_wstring(i).c_str());
        list->Add(row);
    }
    host.Layout();
    return list;
}

// The index must name an existing row that offers the list item interface, as neither pointer is
// checked.
bool RowSelected(CListUI* list, int i) {
    return static_cast<IListItemUI*>(list->GetItemAt(i)->GetInterface(L"ListItem"))->IsSelected();
}

} // namespace

TEST(List, SingleSelectionMovesAndReportsNewAndOld) {
    ControlHost host;
    CListUI* list = MakeList(host, 4);
    list->SelectItem(1);
    list->SelectItem(3, false, false);
    EXPECT_EQ(list->GetCurSel(), 3);
    EXPECT_FALSE(RowSelected(list, 1));
    ASSERT_EQ(host.Count(L"itemselect"), 1);
    // The one note comes from the first call: row 1 is the new selection and -1 says that nothing
    // was selected before. The second call, with both flags false, moves the selection without
    // adding a note.
    EXPECT_EQ(host.Notes()[0].wParam, 1u);
    EXPECT_EQ(host.Notes()[0].lParam, -1);
    list->SelectMultiItem(0); // not a multi-select list: a plain selection
    EXPECT_EQ(list->GetSelectItemCount(), 1);
    EXPECT_TRUE(RowSelected(list, 0));
}

TEST(List, MultiSelectCollectsAndReleasesRows) {
    ControlHost host;
    CListUI* list = MakeList(host, 5);
    list->SetAttribute(L"multiselect", L"true");
    list->SelectItem(1);
    list->SelectMultiItem(3);
    list->SelectMultiItem(4);
    EXPECT_EQ(list->GetSelectItemCount(), 3);
    // The search starts after the given index, so -1 finds the first selected row. A result of -1
    // means that no selected row follows.
    EXPECT_EQ(list->GetNextSelItem(-1), 1);
    EXPECT_EQ(list->GetNextSelItem(1), 3);
    EXPECT_EQ(list->GetNextSelItem(4), -1);
    list->UnSelectItem(3);
    EXPECT_FALSE(RowSelected(list, 3));
    // With true as the second argument the named row is the one that stays: rows 1 and 4 were
    // selected, and row 4 alone remains.
    list->UnSelectItem(4, true);
    EXPECT_EQ(list->GetSelectItemCount(), 1);
    EXPECT_EQ(list->GetCurSel(), 4);
    EXPECT_FALSE(RowSelected(list, 1));
}

TEST(List, InsertAndRemoveKeepTheSelectionOnItsRow) {
    ControlHost host;
    CListUI* list = MakeList(host, 4);
    list->SelectItem(2, false, false);
    CControlUI* selected = list->GetItemAt(2);
    // The selected control moves from index 2 to 3. Removing index 4, the last of the five rows,
    // leaves it there, and removing the row itself clears the selection.
    list->AddAt(new CListLabelElementUI, 0);
    EXPECT_EQ(list->GetItemAt(list->GetCurSel()), selected);
    list->RemoveAt(4);
    EXPECT_EQ(list->GetItemAt(list->GetCurSel()), selected);
    list->RemoveAt(list->GetCurSel());
    EXPECT_EQ(list->GetCurSel(), -1);
    // A row stores its own index, which must be renumbered after the insertion and the removals.
    for (int i = 0; i < list->GetCount(); ++i) {
        EXPECT_EQ(static_cast<IListItemUI*>(list->GetItemAt(i)->GetInterface(L"ListItem"))->GetIndex(), i);
    }
}

TEST(List, EnsureVisibleScrollsARowIntoTheBody) {
    ControlHost host;
    CListUI* list = MakeList(host, 30);
    // Without a header the body fills the list from its top edge, which the comparison of the two
    // tops below relies on.
    list->SetAttribute(L"header", L"hidden");
    list->SetAttribute(L"vscrollbar", L"true");
    host.Layout(400, 300);
    // Rows are 30 high, so row 20 starts 600 down, well below a 300 high view. The layout that
    // follows must keep the new scroll position.
    list->EnsureVisible(20);
    host.Layout(400, 300);
    const RECT rcRow = list->GetItemAt(20)->GetPos();
    const RECT rcBody = list->GetList()->GetClientPos();
    EXPECT_GE(rcRow.top, rcBody.top);
    EXPECT_LE(rcRow.bottom, rcBody.bottom);
    EXPECT_GT(list->GetScrollPos().cy, 0);
    // The body scrolls its rows; it stays in the list's place itself, laid out again or not.
    EXPECT_EQ(list->GetPos().top, rcBody.top);
    EXPECT_EQ(list->GetPos().bottom, list->GetList()->GetPos().bottom);
}

// Text rows and rows holding controls take the mouse the same way.
TEST(List, ClickOnARowSelectsItAndSendsItemClick) {
    using MakeRow = CControlUI* (*)();
    // The lambdas capture nothing and so convert to a plain function pointer. The written return
    // type is needed, because each would otherwise return its own row type and not fit.
    const MakeRow kinds[] = {[]() -> CControlUI* { return new CListLabelElementUI; },
                             []() -> CControlUI* { return new CListContainerElementUI; }};
    for (MakeRow make : kinds) {
        ControlHost host;
        CListUI* list = new CListUI;
        host.Root()->Add(list);
        for (int i = 0; i < 3; ++i) {
            CControlUI* r = make();
            r->SetFixedHeight(30);
            list->Add(r);
        }
        host.Layout();
        CControlUI* row = list->GetItemAt(1);
        SCOPED_TRACE(row->GetClass());
        POINT pt = {row->GetPos().left + 5, row->GetPos().top + 5};
        TEventUI down = ControlHost::MouseEvent(UIEVENT_BUTTONDOWN, row, pt);
        row->DoEvent(down);
        TEventUI up = ControlHost::MouseEvent(UIEVENT_BUTTONUP, row, pt);
        row->DoEvent(up);
        EXPECT_EQ(list->GetCurSel(), 1);
        EXPECT_EQ(host.Count(L"itemselect"), 1);
        EXPECT_EQ(host.Count(L"itemclick"), 1);
        TEventUI dbl = ControlHost::MouseEvent(UIEVENT_DBLCLICK, row, pt);
        row->DoEvent(dbl);
        EXPECT_EQ(host.Count(L"itemactivate"), 1);

        // A disabled row gets the same press and release, and both the selection and the click
        // count must stay as the enabled row left them.
        CControlUI* off = list->GetItemAt(2);
        off->SetEnabled(false);
        TEventUI offDown = ControlHost::MouseEvent(UIEVENT_BUTTONDOWN, off, pt);
        off->DoEvent(offDown);
        TEventUI offUp = ControlHost::MouseEvent(UIEVENT_BUTTONUP, off, pt);
        off->DoEvent(offUp);
        EXPECT_EQ(list->GetCurSel(), 1);
        EXPECT_EQ(host.Count(L"itemclick"), 1);
    }
}

TEST(ListEx, SkinTagMakesAListThatSelectsTextRows) {
    ControlHost host;
    CDialogBuilder builder;
    CControlUI* p = builder.Create(L"<ListEx name='macro_name_list'/>", nullptr, nullptr, &host.Manager());
    EXPECT_EQ(builder.GetErrorCount(), 0);
    ASSERT_NE(p, nullptr);
    auto* list = static_cast<CListExUI*>(p->GetInterface(L"ListEx"));
    ASSERT_NE(list, nullptr);
    // The interface comes back as an untyped pointer, so it has to be the address of the CListUI
    // part for a later cast to work.
    EXPECT_EQ(p->GetInterface(L"List"), static_cast<CListUI*>(list));
    host.Root()->Add(list);
    list->InitListCtrl();
    auto* row = new CListTextElementUI;
    row->SetFixedHeight(30);
    list->Add(row);
    row->SetText(0, L"macro_1");
    list->SelectItem(0);
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_EQ(CDuiString(L"macro_1"), row->GetText(0));
    EXPECT_EQ(host.Count(L"itemselect"), 1);
}

TEST(List, ADisabledListStillShowsTheProgramsSelectionButADisabledRowRefusesIt) {
    ControlHost host;
    CListUI* list = MakeList(host, 3);
    host.Root()->SetEnabled(false);
    EXPECT_TRUE(list->SelectItem(1, false, false)) << "a value shown in a disabled group";
    EXPECT_EQ(1, list->GetCurSel());
    host.Root()->SetEnabled(true);
    list->GetItemAt(2)->SetEnabled(false);
    // The refused call returns false and also leaves nothing selected: row 1 is not kept.
    EXPECT_FALSE(list->SelectItem(2, false, false));
    EXPECT_EQ(-1, list->GetCurSel());
}
