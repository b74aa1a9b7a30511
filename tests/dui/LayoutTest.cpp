/*
 * Builds small skins from XML, places them in a fixed 300 x 200 rectangle and compares the
 * resulting control rectangles with values worked out by hand. The fixture's paint manager is
 * attached to the built root, which lets the tests look controls up by name. Anything that changes
 * the tree or the selection after Build is checked either directly or after another SetPos. No
 * window is created, so the results come from the layout code alone.
 */
#include "dui/core/UIDlgBuilder.h"
#include "dui/core/UIManager.h"
#include "dui/layout/UITabLayout.h"
#include "dui/controls/UILabel.h"

#include <gtest/gtest.h>

using namespace DuiLib;

namespace {

// Lays out a skin in a 300 x 200 client area without a window.
class Layout : public ::testing::Test {
protected:
    // Parses the skin, attaches it to the manager and runs the first layout. A skin with parse
    // errors fails the test here, before a wrong rectangle can mislead. A test may call it again,
    // and lookups then go to the newly attached root.
    CControlUI* Build(const wchar_t* xml) {
        CDialogBuilder builder;
        CControlUI* root = builder.Create(xml, nullptr, nullptr, &m_pm);
        EXPECT_NE(nullptr, root);
        EXPECT_EQ(0, builder.GetErrorCount());
        m_pm.AttachDialog(root);
        root->SetPos(RECT{0, 0, 300, 200}, false);
        return root;
    }
    // The name must belong to the attached tree, because the found pointer is used directly.
    RECT Pos(const wchar_t* name) { return m_pm.FindControl(name)->GetPos(); }
    void ExpectRect(const wchar_t* name, LONG l, LONG t, LONG r, LONG b) {
        RECT rc = Pos(name);
        EXPECT_EQ(l, rc.left) << name;
        EXPECT_EQ(t, rc.top) << name;
        EXPECT_EQ(r, rc.right) << name;
        EXPECT_EQ(b, rc.bottom) << name;
    }
    CPaintManagerUI m_pm;
};

TEST_F(Layout, NestedVerticalAndHorizontalShareWhatIsLeft) {
    Build(L"<VerticalLayout inset='10,10,10,10' childpadding='5'>"
          L"  <HorizontalLayout name='top' height='50' childpadding='4'>"
          L"    <Control name='l' width='40'/>"
          L"    <Control name='m'/>"
          L"    <Control name='r' width='60' padding='2,3,4,5'/>"
          L"  </HorizontalLayout>"
          L"  <Control name='fill1'/>"
          L"  <Control name='fill2'/>"
          L"</VerticalLayout>");
    ExpectRect(L"top", 10, 10, 290, 60);
    ExpectRect(L"l", 10, 10, 50, 60);
    // 280 wide: 40 + 4 + m + 4 + (2 + 60 + 4) -> m = 166.
    ExpectRect(L"m", 54, 10, 220, 60);
    // Padding is left, top, right, bottom: the middle control ends at 220, then 4 of child padding
    // and 2 of its own give 226. Vertically, 10 + 3 = 13 and 60 - 5 = 55.
    ExpectRect(L"r", 226, 13, 286, 55);
    // 180 high: 50 + 5 + f1 + 5 + f2 -> 120 shared, 60 each.
    ExpectRect(L"fill1", 10, 65, 290, 125);
    ExpectRect(L"fill2", 10, 130, 290, 190);
}

TEST_F(Layout, FixedChildrenAlignAndClampToMinMax) {
    Build(L"<HorizontalLayout childalign='center' childvalign='vcenter'>"
          L"  <Control name='a' width='100' height='20'/>"
          L"  <Control name='b' width='10' minwidth='50' height='40'/>"
          L"</HorizontalLayout>");
    // 150 of 300 used, centred: starts at 75.
    ExpectRect(L"a", 75, 90, 175, 110);
    // The width of 10 is raised to the minimum of 50, and that raised width is what the centring
    // counts. Across the row, (200 - 40) / 2 = 80.
    ExpectRect(L"b", 175, 80, 225, 120);
}

TEST_F(Layout, VerticalAlignsAlongWithVAlignAndAcrossWithAlign) {
    Build(L"<VerticalLayout childalign='center' childvalign='bottom'>"
          L"  <Control name='a' width='100' height='20'/>"
          L"  <Control name='b' height='10' minheight='50' width='40'/>"
          L"</VerticalLayout>");
    // 70 of 200 used, at the bottom: starts at 130; each child centred in the 300 width.
    ExpectRect(L"a", 100, 130, 200, 150);
    // The minimum height of 50 replaces 10 before the children are stacked from the bottom, and
    // (300 - 40) / 2 = 130 centres it.
    ExpectRect(L"b", 130, 150, 170, 200);
}

TEST_F(Layout, FloatChildrenSitAtTheirPosition) {
    Build(L"<VerticalLayout>"
          L"  <Control name='flow' height='30'/>"
          L"  <Control name='f1' float='true' pos='20,40,70,60'/>"
          L"  <Control name='f2' float='true' pos='-60,-30,-10,-10'/>"
          L"  <Control name='after' height='30'/>"
          L"</VerticalLayout>");
    ExpectRect(L"flow", 0, 0, 300, 30);
    // The two float children stand between these in the skin but take no room, so this one starts
    // right at 30.
    ExpectRect(L"after", 0, 30, 300, 60);
    ExpectRect(L"f1", 20, 40, 70, 60);
    // Negative offsets count from the right and bottom edges.
    ExpectRect(L"f2", 240, 170, 290, 190);
}

TEST_F(Layout, TabShowsOnlyTheSelectedPage) {
    CControlUI* root = Build(L"<TabLayout name='tabs' selectedid='1'>"
                             L"  <VerticalLayout name='p0'/>"
                             L"  <VerticalLayout name='p1'><Control name='in1' height='20'/></VerticalLayout>"
                             L"</TabLayout>");
    auto* tabs = static_cast<CTabLayoutUI*>(root);
    EXPECT_EQ(1, tabs->GetCurSel());
    EXPECT_FALSE(m_pm.FindControl(L"p0")->IsVisible());
    EXPECT_TRUE(m_pm.FindControl(L"p1")->IsVisible());
    ExpectRect(L"in1", 0, 0, 300, 20);

    EXPECT_TRUE(tabs->SelectItem(0, false));
    // Selecting a page does not replace this step here: the layout is run again before the new
    // page's rectangle is checked.
    root->SetPos(RECT{0, 0, 300, 200}, false);
    EXPECT_TRUE(m_pm.FindControl(L"p0")->IsVisible());
    EXPECT_FALSE(m_pm.FindControl(L"p1")->IsVisible());
    // This control was never hidden itself; it counts as invisible because its page is.
    EXPECT_FALSE(m_pm.FindControl(L"in1")->IsVisible());
    ExpectRect(L"p0", 0, 0, 300, 200);
    // Two pages have indexes 0 and 1, so 2 is refused.
    EXPECT_FALSE(tabs->SelectItem(2));
}

TEST_F(Layout, RowChildrenWithoutAHeightFillTheRow) {
    m_pm.SetDefaultFont(L"Arial", 12, false, false, false);
    Build(L"<HorizontalLayout inset='0,10,0,10'>"
          L"  <Label name='label' width='50'/>"
          L"  <Edit name='edit' width='50'/>"
          L"  <Combo name='combo' width='50'/>"
          L"  <Label name='fixed' width='50' height='30'/>"
          L"  <Control name='padded' width='50' padding='0,5,0,5'/>"
          L"</HorizontalLayout>");
    // Without a height a child takes the row less its insets, from 10 to 200 - 10 = 190. A fixed
    // height of 30 wins over that and sits at the top, and vertical padding of 5 shrinks the
    // filled span to 15 through 185.
    ExpectRect(L"label", 0, 10, 50, 190);
    ExpectRect(L"edit", 50, 10, 100, 190);
    ExpectRect(L"combo", 100, 10, 150, 190);
    ExpectRect(L"fixed", 150, 10, 200, 40);
    ExpectRect(L"padded", 200, 15, 250, 185);
}

TEST_F(Layout, TabRemoveAtKeepsTheShownPage) {
    // Page 1 is shown at the start of each case. Removing page 0 keeps the same page shown under
    // index 0, removing the shown page falls back to page 0, and removing page 2 changes nothing.
    const struct {
        int removed;
        int curSel;
        const wchar_t* shown;
    } cases[] = {{0, 0, L"p1"}, {1, 0, L"p0"}, {2, 1, L"p1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        auto* tabs = static_cast<CTabLayoutUI*>(Build(L"<TabLayout selectedid='1'><Control name='p0'/>"
                                                      L"<Control name='p1'/><Control name='p2'/></TabLayout>"));
        ASSERT_TRUE(tabs->RemoveAt(c.removed));
        EXPECT_EQ(c.curSel, tabs->GetCurSel());
        EXPECT_EQ(tabs->GetItemAt(c.curSel), m_pm.FindControl(c.shown));
        EXPECT_TRUE(m_pm.FindControl(c.shown)->IsVisible());
        EXPECT_FALSE(tabs->RemoveAt(5));
    }
    CTabLayoutUI tabs;
    // The two pages are local variables, so the container must not delete them.
    tabs.SetAutoDestroy(false);
    CControlUI a, b;
    tabs.Add(&a);
    tabs.Add(&b);
    tabs.SelectItem(1, false);
    ASSERT_TRUE(tabs.Remove(&a));
    EXPECT_EQ(0, tabs.GetCurSel());
    EXPECT_TRUE(b.IsVisible());
}

TEST_F(Layout, TileCellsAndScrollRange) {
    Build(L"<VerticalLayout vscrollbar='true' name='list'>"
          L"  <Control name='c0' height='150'/>"
          L"  <Control name='c1' height='150'/>"
          L"</VerticalLayout>");
    auto* list = static_cast<CContainerUI*>(m_pm.FindControl(L"list"));
    // 300 needed in 200: the bar appears and the children lose its width.
    EXPECT_EQ(100, list->GetScrollRange().cy);
    // The right edge is 284 because the bar takes 16 of the 300. Scrolling by 40 then moves the
    // top from 150 to 110.
    ExpectRect(L"c1", 0, 150, 284, 300);
    list->SetScrollPos(SIZE{0, 40});
    ExpectRect(L"c1", 0, 110, 284, 260);
    list->SetScrollPos(SIZE{0, 1000});
    // A position of 1000 is held to the scroll range of 300 - 200 = 100.
    EXPECT_EQ(100, list->GetScrollPos().cy);
}

} // namespace
