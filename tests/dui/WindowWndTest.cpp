/*
 * Opens real windows through CWindowWnd and compares what the object reports with what Windows
 * reports. One helper answers WM_APP itself and counts final messages through a caller's pointer;
 * the other puts the native EDIT control under a CWindowWnd and counts WM_SETTEXT. The close check
 * pumps messages until the final one has arrived, while the parent's destruction is checked
 * straight after the call, because DestroyWindow finishes its work before it returns.
 */
#include <gtest/gtest.h>

#include "PumpMessages.h"
#include "dui/windows/UIBase.h"

using namespace DuiLib;

namespace {

class CPlainWnd : public CWindowWnd {
public:
    // The counter stays the caller's and must outlive the window, because OnFinalMessage writes
    // through it; null turns counting off.
    explicit CPlainWnd(int* finals = nullptr) : m_finals(finals) {}
    LPCTSTR GetWindowClassName() const override { return L"DuiTestPlainWnd"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        // Default handling returns 0 for WM_APP, so a 42 shows that the message reached this
        // override.
        if (uMsg == WM_APP)
            return 42;
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
    void OnFinalMessage(HWND) override {
        if (m_finals)
            ++*m_finals;
    }

private:
    int* m_finals;
};

// The native edit control under our object, as an edit control's own window is made.
class CWrappedEdit : public CWindowWnd {
public:
    LPCTSTR GetWindowClassName() const override { return L"DuiTestWrappedEdit"; }
    LPCTSTR GetSuperClassName() const override { return L"EDIT"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        // Counted and then still passed on: the native control has to see the message to store the
        // text.
        if (uMsg == WM_SETTEXT)
            ++m_setTexts;
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
    void OnFinalMessage(HWND) override { m_final = true; }
    int m_setTexts = 0;
    bool m_final = false;
};

} // namespace

TEST(WindowWnd, RoutesMessagesAndReportsTheEnd) {
    int finals = 0;
    CPlainWnd wnd(&finals);
    HWND hWnd = wnd.Create(nullptr, L"plain", WS_POPUP, 0, 0, 0, 100, 50);
    ASSERT_TRUE(hWnd);
    EXPECT_EQ(wnd.GetHWND(), hWnd);
    EXPECT_EQ(wnd.Create(nullptr, L"again", WS_POPUP, 0), nullptr) << "one window per object";
    EXPECT_EQ(wnd.SendMessage(WM_APP), 42);
    wnd.Close(0);
    EXPECT_TRUE(PumpMessagesUntil([&] { return finals == 1; }));
    EXPECT_EQ(wnd.GetHWND(), nullptr);
    EXPECT_FALSE(IsWindow(hWnd));
}

TEST(WindowWnd, SuperclassKeepsTheNativeBehaviour) {
    CPlainWnd parent;
    HWND hParent = parent.Create(nullptr, L"parent", WS_POPUP, 0, 0, 0, 200, 100);
    ASSERT_TRUE(hParent);
    CWrappedEdit edit;
    HWND hEdit = edit.Create(hParent, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 100, 20);
    ASSERT_TRUE(hEdit);
    SetWindowTextW(hEdit, L"typed");
    wchar_t text[16] = L"";
    GetWindowTextW(hEdit, text, 16);
    EXPECT_STREQ(text, L"typed");
    EXPECT_EQ(edit.m_setTexts, 1);
    // Children are destroyed within this call, so the flag can be checked without pumping.
    DestroyWindow(hParent);
    EXPECT_TRUE(edit.m_final) << "a child ends with its parent and its object hears of it";
}

TEST(WindowWnd, AnObjectThatGoesFirstTakesItsWindowAlong) {
    HWND hWnd = nullptr;
    {
        CPlainWnd wnd;
        hWnd = wnd.Create(nullptr, L"plain", WS_POPUP, 0, 0, 0, 100, 50);
        ASSERT_TRUE(hWnd);
    }
    EXPECT_FALSE(IsWindow(hWnd));
}

TEST(WindowWnd, CentresOnItsOwner) {
    CPlainWnd owner;
    HWND hOwner = owner.Create(nullptr, L"owner", WS_POPUP, 0, 40, 60, 300, 200);
    ASSERT_TRUE(hOwner);
    // The owner has to be visible to serve as the reference; this shows it without taking the
    // activation.
    ShowWindow(hOwner, SW_SHOWNOACTIVATE);
    CPlainWnd child;
    HWND hChild = child.Create(hOwner, L"child", WS_POPUP, 0, 0, 0, 100, 50);
    ASSERT_TRUE(hChild);
    child.CenterWindow();
    RECT rc = {};
    GetWindowRect(hChild, &rc);
    // The owner is 300 x 200 and the child 100 x 50, so the margins are (300 - 100) / 2 = 100 and
    // (200 - 50) / 2 = 75.
    EXPECT_EQ(rc.left, 40 + 100);
    EXPECT_EQ(rc.top, 60 + 75);

    // Without a visible owner the work area is the reference, and the window stays inside it.
    CPlainWnd lone;
    HWND hLone = lone.Create(nullptr, L"lone", WS_POPUP, 0, 0, 0, 100, 50);
    lone.CenterWindow();
    RECT rcWork = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
    GetWindowRect(hLone, &rc);
    // Half the window's size is taken off the middle: a work area 0..1920 wide gives 960 - 50 =
    // 910.
    EXPECT_EQ(rc.left, (rcWork.left + rcWork.right) / 2 - 50);
    EXPECT_EQ(rc.top, (rcWork.top + rcWork.bottom) / 2 - 25);
    DestroyWindow(hLone);
    DestroyWindow(hOwner);
}
