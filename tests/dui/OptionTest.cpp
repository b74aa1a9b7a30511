#include <gtest/gtest.h>

#include "ControlHost.h"
#include "dui/controls/UICheckBox.h"
#include "dui/controls/UIOption.h"
#include "dui/controls/UIScrollBar.h"
#include "dui/layout/UIHorizontalLayout.h"
#include "dui/layout/UITabLayout.h"

using namespace DuiLib;

namespace {

struct OptionGroup {
    ControlHost host;
    COptionUI* options[3];
    OptionGroup() {
        for (COptionUI*& o : options) {
            o = new COptionUI;
            o->SetGroup(L"g");
            host.Root()->Add(o);
        }
    }
};

} // namespace

TEST(OptionGroup, SelectingOneClearsTheOthersAndOnlyItNotifies) {
    OptionGroup g;
    g.options[0]->Selected(true);
    g.host.Clear();
    g.options[1]->Selected(true);
    EXPECT_FALSE(g.options[0]->IsSelected());
    EXPECT_TRUE(g.options[1]->IsSelected());
    ASSERT_EQ(g.host.Count(L"selectchanged"), 1);
    EXPECT_EQ(g.host.Notes()[0].sender, g.options[1]);

    g.host.Clear();
    g.options[2]->Selected(true, false);
    EXPECT_FALSE(g.options[1]->IsSelected());
    EXPECT_TRUE(g.options[2]->IsSelected());
    EXPECT_TRUE(g.host.Notes().empty());
}

TEST(OptionGroup, ClickKeepsOrMovesTheSelectionAndOnlyTheNewOneNotifies) {
    OptionGroup g;
    g.options[0]->Selected(true, false);
    EXPECT_TRUE(g.options[0]->Activate());
    EXPECT_TRUE(g.options[0]->IsSelected());
    EXPECT_EQ(g.host.Count(L"click"), 1);
    EXPECT_EQ(g.host.Count(L"selectchanged"), 0);
    // A click that moves the group's selection reports only the newly selected option, so a
    // handler keyed by the sender's index sees the index the user chose, once.
    g.host.Clear();
    EXPECT_TRUE(g.options[2]->Activate());
    ASSERT_EQ(g.host.Count(L"selectchanged"), 1);
    EXPECT_EQ(g.host.Notes()[1].sender, g.options[2]);
    EXPECT_EQ(g.host.Count(L"checkclick"), 0);
}

TEST(OptionGroup, SelectedAttributeBeforeJoiningKeepsOneSelected) {
    ControlHost host;
    COptionUI* a = new COptionUI;
    a->SetAttribute(L"group", L"g");
    a->SetAttribute(L"selected", L"true");
    COptionUI* b = new COptionUI;
    b->SetAttribute(L"selected", L"true");
    b->SetAttribute(L"group", L"g");
    host.Root()->Add(a);
    host.Root()->Add(b);
    EXPECT_NE(a->IsSelected(), b->IsSelected());
    EXPECT_TRUE(host.Notes().empty());
}

TEST(CheckBox, TogglesAndNotifiesBothWaysUnlessTold) {
    ControlHost host;
    CCheckBoxUI* box = new CCheckBoxUI;
    host.Root()->Add(box);
    box->Activate();
    box->Activate();
    EXPECT_FALSE(box->GetCheck());
    // A click toggles, reports the change, then the new state as "checkclick".
    const wchar_t* expected[] = {L"click", L"selectchanged", L"checkclick"};
    ASSERT_EQ(host.Notes().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(host.Notes()[i].type, expected[i % 3]) << i;
        EXPECT_EQ(host.Notes()[i].sender, box) << i;
    }
    EXPECT_EQ(host.Notes()[1].wParam, 1u);
    EXPECT_EQ(host.Notes()[2].wParam, 1u);
    EXPECT_EQ(host.Notes()[4].wParam, 0u);
    EXPECT_EQ(host.Notes()[5].wParam, 0u);
    host.Clear();
    box->SetCheck(true, false);
    box->SetCheck(false);
    EXPECT_FALSE(box->GetCheck());
    EXPECT_EQ(host.Count(L"selectchanged"), 1);
    EXPECT_EQ(host.Count(L"checkclick"), 0);
}

TEST(OptionGroup, BoundTabPageFollowsTheSelection) {
    ControlHost host;
    CTabLayoutUI* tab = new CTabLayoutUI;
    tab->SetName(L"pages");
    tab->Add(new CControlUI);
    tab->Add(new CControlUI);
    host.Root()->Add(tab);
    COptionUI* opt = new COptionUI;
    opt->SetGroup(L"tabs");
    opt->BindTabLayoutName(L"pages");
    opt->BindTabIndex(1);
    host.Root()->Add(opt);
    ASSERT_EQ(tab->GetCurSel(), 0);
    opt->Selected(true, false);
    EXPECT_EQ(tab->GetCurSel(), 1);
    EXPECT_EQ(host.Count(L"tabselect"), 0);
}

// The device bar holds more tabs than it shows; a tab selected beyond its edge (by the bar's
// previous and next buttons) was selected unseen.
TEST(OptionGroup, SelectingAnOptionScrollsItsBranchIntoTheScrollingContainersView) {
    ControlHost host;
    auto* bar = new CHorizontalLayoutUI;
    bar->SetFixedWidth(100);
    bar->SetFixedHeight(20);
    bar->SetChildPadding(4);
    bar->EnableScrollBar(false, true);
    bar->GetHorizontalScrollBar()->SetFixedHeight(0);
    host.Root()->Add(bar);
    COptionUI* options[5];
    CControlUI* branches[5];
    for (int i = 0; i < 5; ++i) {
        // Each option inside a tab of its own, as in the device bar.
        auto* tab = new CHorizontalLayoutUI;
        tab->SetFixedWidth(40);
        options[i] = new COptionUI;
        options[i]->SetGroup(L"tabs");
        tab->Add(options[i]);
        bar->Add(tab);
        branches[i] = tab;
    }
    host.Layout();
    // The option itself, nested in its tab, must be where its tab is.
    auto inView = [&](int i) {
        const RECT view = bar->GetClientPos();
        const RECT r = options[i]->GetPos();
        return r.left >= view.left && r.right <= view.right && r.left == branches[i]->GetPos().left;
    };
    ASSERT_TRUE(inView(0));
    ASSERT_FALSE(inView(4));
    struct Step {
        const char* what;
        int select;
        bool showFirst; // the tab was hidden: the selection comes before its layout
    } steps[] = {{"last", 4, false}, {"first", 0, false}, {"one just shown", 3, true}, {"previous", 2, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.showFirst) {
            branches[s.select]->SetVisible(false);
            host.Layout();
            branches[s.select]->SetVisible(true);
        }
        options[s.select]->Selected(true);
        // Later layouts (a sibling shown or hidden) keep it there, and the view stays in range.
        for (int again = 0; again < 3; ++again) {
            host.Layout();
            EXPECT_TRUE(inView(s.select)) << again;
            EXPECT_GE(branches[4]->GetPos().right, bar->GetClientPos().right) << again;
            EXPECT_LE(branches[0]->GetPos().left, bar->GetClientPos().left) << again;
        }
    }
}
