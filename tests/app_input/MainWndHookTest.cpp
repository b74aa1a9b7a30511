/*
 * Checks when the main window's input capture starts, changes mode and stops. The first tests call
 * OnHookSwitch, EnableInputCapture and EndInputCapture directly and read the outcome from the
 * device hook's mode and from IsKeyEditIdle. The last one sends real key strokes and looks in
 * g_OtherKeys for those that got through to a second window. The tests share one CMainWnd held in
 * statics, so each relies on TearDown having switched the capture off and dropped the focus before
 * it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/ShellHost.h"
#include "app/input/HookMessages.h"
#include "app/window/MainWnd.h"
#include "app/program/ProgramMessages.h"
#include "devices/base/DeviceControls.h"
#include "pages/common/PageControls.h"

using namespace DuiLib;
using namespace HookProtocol;

namespace {

// The main window, created hidden from the program's skin with no worker threads or companion,
// and two edits in its root: the key-assignment edit and another one. Destroying it costs Wine
// two seconds here, so one window serves every test of the process and ends with it; each test
// leaves it idle without focus.
class MainWndHookTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourceType(1);
        CPaintManagerUI::SetResourcePath(ShellHost::Folder(L"/skin/").c_str());
        CResourceManager::GetInstance()->LoadResource(L"res.xml", nullptr);
        RegisterPageControls();
        RegisterDeviceControls();
        RegisterHookMessages();
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        MainWndOptions options;
        options.appDataDir = temp;
        options.startWorkers = false;
        options.launchCompanion = false;
        s_window = new CMainWnd(options);
        s_window->Create(nullptr, L"hook test", WS_POPUP, 0, 0, 0, 800, 572);
        // A root that is absent or no container leaves both edits null, which SetUp asserts
        // against before a test body runs.
        auto* root = dynamic_cast<CContainerUI*>(s_window->GetPaintManager().GetRoot());
        if (!root)
            return;
        // Both edits are of one class and sit in the same root. The name is what sets the key edit
        // apart, so changing either string changes what the first test proves.
        s_keyEdit = new CEditUI;
        s_keyEdit->SetName(L"keyset_keyboard_text_edit");
        root->Add(s_keyEdit);
        s_otherEdit = new CEditUI;
        s_otherEdit->SetName(L"keyset_macro_cycle_edit");
        root->Add(s_otherEdit);
    }
    void SetUp() override {
        ASSERT_TRUE(IsWindow(s_window->GetHWND()));
        ASSERT_TRUE(s_keyEdit && s_otherEdit);
        m_window = s_window;
        m_keyEdit = s_keyEdit;
        m_otherEdit = s_otherEdit;
    }
    void TearDown() override {
        // Runs also after a test that stopped at a failed ASSERT, so a capture left on there does
        // not reach the next test.
        m_window->EnableInputCapture(0, false, true, true);
        m_window->GetPaintManager().SetFocus(nullptr, false);
    }
    // Zero means that no capture runs. This is the hook's own mode; the window's IsKeyEditIdle can
    // still be false while it is 0, as after EndInputCapture on a recording.
    int Mode() { return m_window->GetDeviceHook().GetMode(); }

    static inline CMainWnd* s_window = nullptr;
    static inline CEditUI* s_keyEdit = nullptr;
    static inline CEditUI* s_otherEdit = nullptr;
    CMainWnd* m_window = nullptr;
    CEditUI* m_keyEdit = nullptr;
    CEditUI* m_otherEdit = nullptr;
};

} // namespace

TEST_F(MainWndHookTest, KeyAssignmentCaptureRunsOnlyWhileTheKeyEditHasTheFocus) {
    m_window->OnHookSwitch(1);
    EXPECT_EQ(Mode(), 0) << "no focused control";
    m_window->GetPaintManager().SetFocus(m_otherEdit, false);
    m_window->OnHookSwitch(1);
    EXPECT_EQ(Mode(), 0) << "another edit";
    m_window->GetPaintManager().SetFocus(m_keyEdit, false);
    m_window->OnHookSwitch(1);
    EXPECT_EQ(Mode(), kModeSingleKey);
    EXPECT_EQ(m_window->GetDeviceHook().GetTarget(), m_window->GetHWND());
    m_window->OnHookSwitch(2);
    EXPECT_EQ(Mode(), kModeSingleKey) << "values other than 0 and 1 do nothing";
    m_window->OnHookSwitch(0);
    EXPECT_EQ(Mode(), 0);
}

TEST_F(MainWndHookTest, RecordingReplacesKeyCaptureAndSurvivesTheKeyEditLosingFocus) {
    m_window->GetPaintManager().SetFocus(m_keyEdit, false);
    m_window->OnHookSwitch(1);
    ASSERT_EQ(Mode(), kModeSingleKey);
    m_window->EnableInputCapture(kModeMacro, true, true, true);
    EXPECT_EQ(Mode(), kModeMacro);
    EXPECT_FALSE(m_window->IsKeyEditIdle());
    // The same call ends a single-key capture in the test above; here the mode is a recording's,
    // so it must change nothing.
    m_window->OnHookSwitch(0);
    EXPECT_EQ(Mode(), kModeMacro) << "the key edit's focus loss is not the recording's end";
    m_window->EnableInputCapture(kModeMacro, false, true, true);
    EXPECT_EQ(Mode(), 0);
    EXPECT_TRUE(m_window->IsKeyEditIdle());
}

TEST_F(MainWndHookTest, EndInputCaptureEndsEitherCaptureAndLeavesARecordingPending) {
    m_window->EndInputCapture();
    EXPECT_TRUE(m_window->IsKeyEditIdle()) << "nothing running: nothing changes";

    m_window->GetPaintManager().SetFocus(m_keyEdit, false);
    m_window->OnHookSwitch(1);
    ASSERT_EQ(Mode(), kModeSingleKey);
    m_window->EndInputCapture();
    EXPECT_EQ(Mode(), 0);
    EXPECT_TRUE(m_window->IsKeyEditIdle());

    m_window->EnableInputCapture(kModeMacroLater, true, true, true);
    ASSERT_EQ(Mode(), kModeMacroLater);
    // Unlike the key capture above, a recording ended this way takes the hook's mode to 0 but
    // leaves IsKeyEditIdle false, so the two states are checked apart.
    m_window->EndInputCapture();
    EXPECT_EQ(Mode(), 0);
    EXPECT_FALSE(m_window->IsKeyEditIdle());
}

TEST_F(MainWndHookTest, DispatchClaimsTheHookMessagesOnly) {
    for (int i = 0; i < kHookMessageCount; ++i) {
        SCOPED_TRACE(kHookMessageNames[i]);
        // Pointer-like values from a forger are taken as values and come to nothing.
        EXPECT_TRUE(m_window->DispatchHookMessage(HookMessage(i), WPARAM(0x0012FF40), LPARAM(0x0012FF40)));
    }
    // WM_HOOK_SWITCH is in this list although it concerns the hook: DispatchHookMessage must
    // answer false for it, as for ordinary window messages.
    for (UINT other : {UINT(WM_NULL), UINT(WM_KEYDOWN), UINT(WM_HOOK_SWITCH), UINT(WM_USER + 100)})
        EXPECT_FALSE(m_window->DispatchHookMessage(other, 0, 0)) << other;
    EXPECT_EQ(Mode(), 0);
}

namespace {

std::vector<WPARAM> g_OtherKeys; // keys that reached the other application's window

LRESULT CALLBACK OtherProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN)
        g_OtherKeys.push_back(wParam);
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

// A real key press and release, as the keyboard gives them, then time for the hook to run.
void Tap(WORD vk) {
    INPUT in[2] = {};
    for (INPUT& i : in) {
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        i.ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    }
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
    // The other window belongs to this thread, so OtherProc sees a key only when messages are
    // dispatched here; without the pump OtherGot would answer too early.
    ShellHost::Pump(150);
}

bool OtherGot(WPARAM vk) {
    for (WPARAM k : g_OtherKeys)
        if (k == vk)
            return true;
    return false;
}

} // namespace

// With real keys: a capture swallows them, and once the window is deactivated (key capture), hidden
// to the tray or destroyed (recording), they reach the other application again.
TEST_F(MainWndHookTest, DeactivatingHidingOrDestroyingTheWindowGivesTheKeysBack) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = OtherProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"HookTestOtherApp";
    RegisterClassW(&wc);
    HWND other = CreateWindowExW(0, wc.lpszClassName, L"other", WS_POPUP | WS_VISIBLE, 500, 0, 200, 200,
                                 nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, other);
    HWND main = m_window->GetHWND();
    // Cleared once for the whole test. Each stage types letters of its own, B to F, so a key
    // recorded earlier cannot satisfy a later check.
    g_OtherKeys.clear();
    {
        SCOPED_TRACE("deactivated during the key capture");
        ShowWindow(main, SW_SHOW);
        // The main window has to be active first, or activating the other one would not deactivate
        // it.
        SetForegroundWindow(main);
        SetFocus(main);
        ShellHost::Pump(100);
        m_window->GetPaintManager().SetFocus(m_keyEdit, false);
        m_window->OnHookSwitch(1);
        ASSERT_EQ(Mode(), kModeSingleKey);
        SetForegroundWindow(other);
        SetFocus(other);
        ShellHost::Pump(100);
        // No OnHookSwitch(0) is called by the test here: the loss of activation alone has to end
        // the capture.
        EXPECT_EQ(Mode(), 0);
        Tap('B');
        EXPECT_TRUE(OtherGot('B'));
    }
    {
        SCOPED_TRACE("hidden to the tray during a recording");
        m_window->EnableInputCapture(kModeMacro, true, true, true);
        ASSERT_EQ(Mode(), kModeMacro);
        // The other window was given the focus in the stage above, so C would reach it if the
        // recording did not swallow it.
        Tap('C');
        EXPECT_FALSE(OtherGot('C')) << "the recording takes the key";
        // Shown without activation, so there is a visible window for the tray click to hide and
        // the focus stays where it was.
        ShowWindow(main, SW_SHOWNOACTIVATE);
        ShellHost::Pump(50);
        ASSERT_TRUE(IsWindowVisible(main));
        // Stands for a left click on the tray icon. SendMessageW returns after the handler has
        // run, so the visibility can be checked at once.
        SendMessageW(main, WM_TRAY_NOTIFY, 0, WM_LBUTTONUP);
        EXPECT_FALSE(IsWindowVisible(main));
        SetForegroundWindow(other);
        SetFocus(other);
        Tap('D');
        EXPECT_TRUE(OtherGot('D'));
    }
    {
        SCOPED_TRACE("destroyed during a recording");
        MainWndOptions options;
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        options.appDataDir = temp;
        options.startWorkers = false;
        options.launchCompanion = false;
        CMainWnd* second = new CMainWnd(options);
        ASSERT_NE(nullptr, second->Create(nullptr, L"hook test 2", WS_POPUP, 0, 0, 0, 800, 572));
        second->EnableInputCapture(kModeMacro, true, true, true);
        ASSERT_EQ(second->GetDeviceHook().GetMode(), kModeMacro);
        SetForegroundWindow(other);
        SetFocus(other);
        Tap('E');
        // Proves that the capture was live before the window goes; without it the F check would
        // pass even if no key had ever been held back.
        EXPECT_FALSE(OtherGot('E'));
        DestroyWindow(second->GetHWND());
        MSG msg;
        // Takes out any WM_QUIT the destruction may have posted, so that it cannot end a later
        // message loop of this thread.
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        Tap('F');
        EXPECT_TRUE(OtherGot('F'));
        delete second;
    }
    DestroyWindow(other);
}
