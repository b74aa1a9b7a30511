/*
 * Creates real windows on top of WindowImplBase, drives them with sent or posted messages, and
 * checks their state and what they recorded. CFrameWnd is the recorder: its overrides note which
 * calls arrive and what the owner's state is at that moment. Windows that are not modal are shown
 * through CreateShown, which pumps messages until the "windowinit" notification is in. Modal tests
 * post their messages before ShowModal, since that call blocks and its own loop has to pick them
 * up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PumpMessages.h"
#include "dui/core/UIControl.h"
#include "dui/windows/WinImplBase.h"

using namespace DuiLib;

namespace {

class CFrameWnd : public WindowImplBase {
public:
    // The counter belongs to the test, not to the window, so it can still be read after a window
    // has deleted itself.
    explicit CFrameWnd(LPCTSTR skin = L"window_frame.xml", bool deleteSelf = false, int* finals = nullptr)
        : m_skin(skin), m_deleteSelf(deleteSelf), m_finals(finals) {}

    CDuiString GetSkinFile() override { return m_skin; }
    LPCTSTR GetWindowClassName() const override { return L"DuiTestFrameWnd"; }
    // Keeps a record of every class name the skin builder asks for. Only "TestCustom" is made
    // here; null says that this window does not know the class.
    CControlUI* CreateControl(LPCTSTR pstrClass) override {
        m_asked.push_back(pstrClass);
        if (_wcsicmp(pstrClass, L"TestCustom") == 0)
            return new CControlUI;
        return nullptr;
    }
    // The root is tested first, so the lookup by name runs only once a skin is attached.
    void InitWindow() override { m_initSawRoot = m_pm.GetRoot() != nullptr && m_pm.FindControl(L"ok_btn"); }
    void Notify(TNotifyUI& msg) override {
        // The type is copied into a string of its own, so the record stays valid after the message
        // is gone. The base call keeps the normal routing working.
        m_notes.push_back(std::wstring(msg.sType.GetData()));
        WindowImplBase::Notify(msg);
    }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled) override {
        // A probe: a test posts this message before ShowModal, so it is handled inside the modal
        // loop and records whether the owner is enabled at that time.
        if (uMsg == WM_APP + 7)
            m_ownerEnabledDuringModal = IsWindowEnabled(GetWindow(m_hWnd, GW_OWNER)) != FALSE;
        // Taken while the window is being destroyed, when its owner can still be asked for. A
        // window without an owner leaves the flag alone.
        if (uMsg == WM_DESTROY && GetWindow(m_hWnd, GW_OWNER))
            m_ownerEnabledAtDestroy = IsWindowEnabled(GetWindow(m_hWnd, GW_OWNER)) != FALSE;
        // The method only observes, so it reports each message as unhandled and leaves the normal
        // processing to go on.
        bHandled = FALSE;
        return 0;
    }
    // The order matters: the base call and the counter come first, because no member may be
    // touched after the object has deleted itself.
    void OnFinalMessage(HWND hWnd) override {
        WindowImplBase::OnFinalMessage(hWnd);
        if (m_finals)
            ++*m_finals;
        if (m_deleteSelf)
            delete this;
    }
    CPaintManagerUI& Manager() { return m_pm; }
    bool SawWindowInit() const {
        for (const auto& n : m_notes)
            if (n == L"windowinit")
                return true;
        return false;
    }
    // Sends the click notification directly, so the tests need no mouse position and depend only
    // on how the window routes it.
    void Click(LPCTSTR name) { m_pm.SendNotify(m_pm.FindControl(name), DUI_MSGTYPE_CLICK); }

    std::vector<std::wstring> m_asked;
    std::vector<std::wstring> m_notes;
    // These three flags start at the opposite of what the tests expect, so a callback or probe
    // that never ran makes the check fail.
    bool m_initSawRoot = false;
    bool m_ownerEnabledDuringModal = true;
    bool m_ownerEnabledAtDestroy = false;

private:
    CDuiString m_skin;
    bool m_deleteSelf;
    int* m_finals;
};

// A window whose own map sends "click" to the title-bar handling, as the small windows do.
class CDialogWnd : public CFrameWnd {
public:
    using CFrameWnd::CFrameWnd;
    DUI_DECLARE_MESSAGE_MAP()
};

// The map names WindowImplBase as its parent because CFrameWnd declares no map of its own.
DUI_BEGIN_MESSAGE_MAP(CDialogWnd, WindowImplBase)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, OnClick)
DUI_END_MESSAGE_MAP()

class WindowImplBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourcePath(WindowsFixtureDir().c_str());
    }
};

// Shown without activation: under Wine on a bare X display, hiding or destroying the active
// window waits two seconds for a focus change that never comes.
HWND CreateShown(CFrameWnd& wnd, int x, int y, HWND owner = nullptr) {
    HWND hWnd = wnd.Create(owner, L"frame", WS_POPUP, WS_EX_TOOLWINDOW, x, y, 300, 200);
    if (hWnd)
        ShowWindow(hWnd, SW_SHOWNOACTIVATE);
    // The outcome of the wait is not passed on, so a test that depends on the notification has to
    // ask SawWindowInit itself. A failed creation returns null for the caller to assert on.
    if (hWnd)
        PumpMessagesUntil([&] { return wnd.SawWindowInit(); });
    return hWnd;
}

} // namespace

TEST_F(WindowImplBaseTest, BuildsItsSkinWithTheCallbackAndHasNoFrame) {
    CFrameWnd wnd;
    // A caption and system menu are requested on purpose: the checks below want the caption style
    // gone and the client area as large as the window.
    HWND hWnd = wnd.Create(nullptr, L"frame", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 300, 200);
    ASSERT_TRUE(hWnd);
    EXPECT_TRUE(wnd.m_initSawRoot) << "InitWindow runs after the skin is attached";
    EXPECT_NE(std::find(wnd.m_asked.begin(), wnd.m_asked.end(), L"TestCustom"), wnd.m_asked.end());
    EXPECT_NE(wnd.Manager().FindControl(L"custom"), nullptr);
    EXPECT_EQ(GetWindowLongW(hWnd, GWL_STYLE) & WS_CAPTION, 0);
    RECT rcWnd, rcClient;
    GetWindowRect(hWnd, &rcWnd);
    GetClientRect(hWnd, &rcClient);
    EXPECT_EQ(rcClient.right, rcWnd.right - rcWnd.left);
    EXPECT_EQ(rcClient.bottom, rcWnd.bottom - rcWnd.top);
    DestroyWindow(hWnd);
}

TEST_F(WindowImplBaseTest, MissingSkinFailsTheCreation) {
    int finals = 0;
    // This object must come from new because it deletes itself in its final message. After Create
    // returns, the pointer is dead and only the counter may be read.
    auto* wnd = new CFrameWnd(L"no_such_skin.xml", true, &finals);
    EXPECT_EQ(wnd->Create(nullptr, L"frame", WS_POPUP, 0, 0, 0, 100, 100), nullptr);
    EXPECT_EQ(finals, 1) << "the object hears of the window's end (and here deletes itself)";
}

TEST_F(WindowImplBaseTest, HitTestFollowsCaptionAndSizeBox) {
    CFrameWnd wnd;
    HWND hWnd = CreateShown(wnd, 100, 100);
    ASSERT_TRUE(hWnd);
    ASSERT_TRUE(wnd.SawWindowInit());
    struct Case {
        int x, y;
        LRESULT expected;
    } cases[] = {
        {100, 20, HTCAPTION}, // label in the caption
        {220, 20, HTCAPTION}, // plain control in the caption
        {250, 20, HTCLIENT},  // a button in the caption takes the click itself
        {150, 90, HTCLIENT},  // below the caption
        {2, 100, HTLEFT},     {297, 100, HTRIGHT}, {150, 1, HTTOP},
        {150, 198, HTBOTTOM}, {1, 1, HTTOPLEFT},   {298, 198, HTBOTTOMRIGHT},
    };
    for (const Case& c : cases) {
        // The message carries screen coordinates, and the window sits at (100, 100). The case
        // (250, 20) is therefore sent as (350, 120).
        LRESULT hit = SendMessageW(hWnd, WM_NCHITTEST, 0, MAKELPARAM(100 + c.x, 100 + c.y));
        EXPECT_EQ(hit, c.expected) << c.x << "," << c.y;
    }
    DestroyWindow(hWnd);
}

TEST_F(WindowImplBaseTest, ModalResultSurvivesAWindowThatDeletesItself) {
    CFrameWnd owner;
    HWND hOwner = CreateShown(owner, 0, 0);
    ASSERT_TRUE(hOwner);

    auto* dlg = new CFrameWnd(L"window_frame.xml", true);
    HWND hDlg = dlg->Create(hOwner, L"dlg", WS_POPUP, WS_EX_TOOLWINDOW, 320, 0, 300, 200);
    ASSERT_TRUE(hDlg);
    PostMessageW(hDlg, WM_APP + 7, 0, 0);
    // Close is called before the loop even starts, and ShowModal must still return its 7. The
    // dialog deletes itself on the way, so afterwards only its handle is used.
    dlg->Close(7);
    EXPECT_EQ(dlg->ShowModal(), 7u);
    EXPECT_FALSE(IsWindow(hDlg));
    EXPECT_TRUE(IsWindowEnabled(hOwner)) << "the owner is enabled again";

    // This dialog lives on the stack and does not delete itself, so its recorded flags can be read
    // after the loop.
    CFrameWnd dlg2;
    HWND hDlg2 = dlg2.Create(hOwner, L"dlg", WS_POPUP, WS_EX_TOOLWINDOW, 320, 0, 300, 200);
    ASSERT_TRUE(hDlg2);
    PostMessageW(hDlg2, WM_APP + 7, 0, 0);
    // Posted messages are taken in order, so the probe runs while the loop is still active and the
    // close follows it.
    PostMessageW(hDlg2, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(dlg2.ShowModal(), 0u) << "the system close ends the loop with 0";
    EXPECT_FALSE(dlg2.m_ownerEnabledDuringModal) << "the owner is disabled while the loop runs";
    // Activation can only return to an owner that is enabled when the window goes.
    EXPECT_TRUE(dlg2.m_ownerEnabledAtDestroy);
    DestroyWindow(hOwner);
}

TEST_F(WindowImplBaseTest, EscapeClosesOnlyAModalWindow) {
    CFrameWnd main;
    HWND hMain = CreateShown(main, 0, 0);
    ASSERT_TRUE(hMain);
    PostMessageW(hMain, WM_KEYDOWN, VK_ESCAPE, 0);
    // Since nothing is expected to happen, the test pumps for a fixed time to give the key a
    // chance to act before it looks.
    PumpMessagesFor(100);
    EXPECT_TRUE(IsWindow(hMain)) << "Escape does not close a window that is not modal";

    CFrameWnd dlg;
    HWND hDlg = dlg.Create(hMain, L"dlg", WS_POPUP, WS_EX_TOOLWINDOW, 320, 0, 300, 200);
    ASSERT_TRUE(hDlg);
    // The same key waits in the queue until the modal loop takes it, and it ends the loop with 0.
    PostMessageW(hDlg, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(dlg.ShowModal(), 0u);
    EXPECT_FALSE(IsWindow(hDlg));
    DestroyWindow(hMain);
}

TEST_F(WindowImplBaseTest, TitleButtonsActOnlyWhereTheMapRoutesClicks) {
    CDialogWnd dlg;
    HWND hDlg = CreateShown(dlg, 0, 0);
    ASSERT_TRUE(hDlg);
    CControlUI* pMax = dlg.Manager().FindControl(L"maxbtn");
    CControlUI* pRestore = dlg.Manager().FindControl(L"restorebtn");
    ASSERT_TRUE(pMax && pRestore);

    // Maximizing and restoring also swap the two buttons, so exactly one of them is visible at a
    // time.
    dlg.Click(L"maxbtn");
    EXPECT_TRUE(IsZoomed(hDlg));
    EXPECT_FALSE(pMax->IsVisible());
    EXPECT_TRUE(pRestore->IsVisible());
    dlg.Click(L"restorebtn");
    EXPECT_FALSE(IsZoomed(hDlg));
    EXPECT_TRUE(pMax->IsVisible());
    EXPECT_FALSE(pRestore->IsVisible());
    dlg.Click(L"closebtn");
    // The window need not be gone when the click returns, so the test pumps messages until the
    // handle is no longer valid.
    EXPECT_TRUE(PumpMessagesUntil([&] { return !IsWindow(hDlg); }));

    // Without a "click" route the base leaves the buttons to the window (the main window hides
    // itself on "closebtn" instead of closing).
    CFrameWnd main;
    HWND hMain = CreateShown(main, 0, 0);
    ASSERT_TRUE(hMain);
    // The same click on the same button as above; the only difference is that this class has no
    // map entry for it.
    main.Click(L"closebtn");
    PumpMessagesFor(100);
    EXPECT_TRUE(IsWindow(hMain));
    DestroyWindow(hMain);
}

// The result of a modal loop is what the window chose with Close: a WM_CLOSE that anyone can post
// (whatever its parameters, before or after the window's own close) never confirms anything.
TEST_F(WindowImplBaseTest, TheModalResultIsTheWindowsOwnChoice) {
    // A foreign WM_CLOSE alone gives 0 whatever it carries, even 7. In the last case the window
    // has already chosen 1, and the later message with 0 does not replace it.
    struct Case {
        const char* what;
        bool closeFirst; // the window calls Close(closeResult) before the posted messages
        UINT closeResult;
        WPARAM forgedWParam; // a WM_CLOSE posted by someone else, or none
        bool forged;
        UINT expected;
    } cases[] = {
        {"Close(1)", true, 1, 0, false, 1},
        {"Close(0)", true, 0, 0, false, 0},
        {"a foreign WM_CLOSE 1", false, 0, 1, true, 0},
        {"a foreign WM_CLOSE 7", false, 0, 7, true, 0},
        {"Close(1), then a foreign WM_CLOSE 0", true, 1, 0, true, 1},
    };
    CFrameWnd owner;
    HWND hOwner = CreateShown(owner, 0, 0);
    ASSERT_TRUE(hOwner);
    // Each round needs a fresh dialog, since the modal loop ends with the window destroyed. The
    // owner is reused, so it has to come back usable each time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFrameWnd dlg;
        HWND hDlg = dlg.Create(hOwner, L"dlg", WS_POPUP, WS_EX_TOOLWINDOW, 320, 0, 300, 200);
        ASSERT_TRUE(hDlg);
        // Close goes ahead of the posted message, so the last case really tests a foreign close
        // that comes after the window's own choice.
        if (c.closeFirst)
            dlg.Close(c.closeResult);
        if (c.forged)
            PostMessageW(hDlg, WM_CLOSE, c.forgedWParam, 0);
        EXPECT_EQ(c.expected, dlg.ShowModal());
        EXPECT_FALSE(IsWindow(hDlg));
    }
    DestroyWindow(hOwner);
}
