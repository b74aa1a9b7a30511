/*
 * Opens popup menus from a skin file against a real owner window and checks their place, how they
 * close and what the owner receives. A click in the menu travels as a posted message whose wParam
 * points to a heap record; the owner claims the record, copies its strings and frees it. Since
 * this happens through the message queue, the tests pump messages until the expected state is
 * reached. The fixture must register the instance and the resource folder before any window is
 * created.
 */
#include <gtest/gtest.h>

#include <string>

#include "PumpMessages.h"
#include "dui/core/UIControl.h"
#include "dui/windows/UIMenu.h"
#include "dui/windows/WinImplBase.h"

using namespace DuiLib;

namespace {

class COwnerWnd : public WindowImplBase {
public:
    CDuiString GetSkinFile() override { return L"owner.xml"; }
    LPCTSTR GetWindowClassName() const override { return L"DuiTestMenuOwner"; }
    // Takes over the record sent with a menu click. The claim must succeed once and fail the
    // second time, which shows that the record leaves the menu's books when it is taken.
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) override {
        if (uMsg == WM_MENUCLICK) {
            auto* pRecord = reinterpret_cast<MenuCommandRecord*>(wParam);
            ++m_clicks;
            // The receiver owns a record the menu posted, once; nothing else is a record.
            m_taken = CMenuWnd::TakeCommandRecord(pRecord) && !CMenuWnd::TakeCommandRecord(pRecord);
            // The strings are copied before the record is freed, because the test reads them
            // later.
            m_name = pRecord->szName;
            m_userData = pRecord->szUserData;
            m_text = pRecord->szText;
            CPaintManagerUI::DeletePtr(pRecord);
            bHandled = TRUE;
            return 0;
        }
        bHandled = FALSE;
        return 0;
    }
    CPaintManagerUI* Manager() { return &m_pm; }

    int m_clicks = 0;
    bool m_taken = false;
    std::wstring m_name, m_userData, m_text;
};

class MenuWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        // The owner's skin is loaded from this folder during Create, so the path has to be set
        // first.
        CPaintManagerUI::SetResourcePath(WindowsFixtureDir().c_str());
        ASSERT_TRUE(m_owner.Create(nullptr, L"owner", WS_POPUP, 0, 0, 0, 200, 100));
        ShowWindow(m_owner.GetHWND(), SW_SHOWNOACTIVATE);
        // Lets the messages caused by showing the window run before a test opens a menu.
        PumpMessagesFor(50);
    }
    void TearDown() override {
        if (IsWindow(m_owner.GetHWND()))
            DestroyWindow(m_owner.GetHWND());
    }
    static RECT WindowRect(HWND hWnd) {
        RECT rc = {};
        GetWindowRect(hWnd, &rc);
        return rc;
    }

    COwnerWnd m_owner;
};

} // namespace

TEST_F(MenuWndTest, SizedByItsVisibleItemsAndAlignedToThePoint) {
    struct Case {
        // The alignment names the corner of the menu that sits on the point (400, 300). The menu
        // is 120 x 60, so right and bottom give 400 - 120 = 280 and 300 - 60 = 240 for the far
        // corner.
        DWORD align;
        RECT expected;
    } cases[] = {
        {eMenuAlignment_Left | eMenuAlignment_Top, {400, 300, 520, 360}},
        {eMenuAlignment_Right | eMenuAlignment_Bottom, {280, 240, 400, 300}},
        {eMenuAlignment_Left | eMenuAlignment_Bottom, {400, 240, 520, 300}},
        {eMenuAlignment_Top | eMenuAlignment_Right, {280, 300, 400, 360}},
    };
    for (const Case& c : cases) {
        CMenuWnd menu;
        menu.Init(nullptr, L"menu_items.xml", POINT{400, 300}, m_owner.Manager(), nullptr, c.align);
        ASSERT_TRUE(IsWindow(menu.GetHWND())) << c.align;
        EXPECT_TRUE(menu.GetBuildErrors().empty());
        RECT rc = WindowRect(menu.GetHWND());
        EXPECT_EQ(rc.left, c.expected.left) << c.align;
        EXPECT_EQ(rc.top, c.expected.top) << c.align;
        EXPECT_EQ(rc.right, c.expected.right) << c.align;
        EXPECT_EQ(rc.bottom, c.expected.bottom) << c.align;
    }
}

TEST_F(MenuWndTest, StaysOnTheMonitor) {
    CMenuWnd menu;
    // Aligned this way the 120 x 60 menu would start at (-115, -55), so it has to be pushed back
    // to the origin of the screen.
    menu.Init(nullptr, L"menu_items.xml", POINT{5, 5}, m_owner.Manager(), nullptr,
              eMenuAlignment_Right | eMenuAlignment_Bottom);
    RECT rc = WindowRect(menu.GetHWND());
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);
}

TEST_F(MenuWndTest, ItemClickReachesTheOwnerAndClosesTheMenu) {
    auto* menu = new CMenuWnd;
    menu->Init(nullptr, L"menu_items.xml", POINT{400, 300}, m_owner.Manager());
    // The handle is kept because it is still needed to test the window after it has closed.
    HWND hMenu = menu->GetHWND();
    ASSERT_TRUE(IsWindow(hMenu));
    CPaintManagerUI* pm = menu->GetManager();
    // Sends the click notification straight from the item, so the test does not depend on the
    // mouse position.
    pm->SendNotify(pm->FindControl(L"exit"), DUI_MSGTYPE_CLICK);
    // Waits for both events, as the click message and the closing of the window are separate
    // steps.
    EXPECT_TRUE(PumpMessagesUntil([&] { return m_owner.m_clicks > 0 && !IsWindow(hMenu); }));
    EXPECT_EQ(m_owner.m_clicks, 1);
    EXPECT_TRUE(m_owner.m_taken);
    // This record was made here and never posted by a menu, so the claim must be refused.
    MenuCommandRecord forged = {};
    EXPECT_FALSE(CMenuWnd::TakeCommandRecord(&forged));
    EXPECT_EQ(m_owner.m_name, L"exit");
    EXPECT_EQ(m_owner.m_userData, L"x9");
    EXPECT_EQ(m_owner.m_text, L"Exit");
    // The object outlives its window; its creator deletes it.
    delete menu;
}

TEST_F(MenuWndTest, FocusElsewhereClosesTheMenu) {
    CMenuWnd menu;
    menu.Init(nullptr, L"menu_items.xml", POINT{400, 300}, m_owner.Manager());
    HWND hMenu = menu.GetHWND();
    ASSERT_TRUE(IsWindow(hMenu));
    // Gives the menu time to settle with the focus before it is taken away.
    PumpMessagesFor(50);
    SetForegroundWindow(m_owner.GetHWND());
    SetFocus(m_owner.GetHWND());
    EXPECT_TRUE(PumpMessagesUntil([&] { return !IsWindow(hMenu); }));
    // Closing through loss of focus must not count as choosing an item.
    EXPECT_EQ(m_owner.m_clicks, 0);
}

TEST_F(MenuWndTest, DestroyMenuClosesEveryOpenMenu) {
    CMenuWnd first, second;
    first.Init(nullptr, L"menu_items.xml", POINT{10, 10}, m_owner.Manager());
    second.Init(nullptr, L"menu_items.xml", POINT{300, 10}, m_owner.Manager());
    HWND h1 = first.GetHWND(), h2 = second.GetHWND();
    ASSERT_TRUE(IsWindow(h1) && IsWindow(h2));
    // No messages are pumped before the checks, so both windows must be gone when the call
    // returns.
    CMenuWnd::DestroyMenu();
    EXPECT_FALSE(IsWindow(h1));
    EXPECT_FALSE(IsWindow(h2));

    auto* third = new CMenuWnd;
    third->Init(nullptr, L"menu_items.xml", POINT{10, 10}, m_owner.Manager());
    HWND h3 = third->GetHWND();
    ASSERT_TRUE(IsWindow(h3));
    delete third;
    EXPECT_FALSE(IsWindow(h3)) << "deleting an open menu closes it";
    // The third menu's object is already deleted, so this call must find no trace of it among the
    // open menus.
    CMenuWnd::DestroyMenu();
}
