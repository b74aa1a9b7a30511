/*
 * Sends synthetic keys and clicks through SendInput and checks who receives them: the window a
 * capture delivers to, the focused window, or both. The two window procedures log into separate
 * global vectors, and each test compares those logs after pumping messages, because neither the
 * hooks nor the windows get their input without a running message loop. The fixture owns one
 * CDeviceHook and a fresh target window per test, while the focus window is shared by the whole
 * process. To show that a key did not arrive, a test first sends F8 as a marker and waits for it.
 * That marker reaches the focused window only if no capture takes it, so it usually follows
 * StopCapture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/input/DeviceHook.h"
#include "app/input/HookMessages.h"
#include "hookdll/HookDLL.h"
#include "hookdll/HookProtocol.h"

using namespace HookProtocol;

namespace {

// Holds the raw arguments of a window message, so a test can check both the message number and
// what the decoders make of wParam and lParam.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Received> g_TargetLog; // hook messages at the capture's target
std::vector<Received> g_FocusLog;  // keys and clicks that reached the focused window

// Logs a message only if HookMessageIndexOf knows it. Creation, destruction and other window
// traffic goes to DefWindowProcW and leaves the log empty, which several tests rely on.
LRESULT CALLBACK TargetProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (HookMessageIndexOf(message) >= 0) {
        g_TargetLog.push_back({message, wParam, lParam});
        return 0;
    }
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

LRESULT CALLBACK FocusProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // TranslateMessage posts WM_CHAR or WM_SYSCHAR for a key press, and both lie inside the key
    // range. Leaving them out makes a tap of A count as one WM_KEYDOWN and one WM_KEYUP. The mouse
    // range starts above WM_MOUSEMOVE, so cursor movement is not logged, and the wheel message
    // inside the range is excluded by name.
    if ((message >= WM_KEYFIRST && message <= WM_KEYLAST && message != WM_CHAR && message != WM_SYSCHAR) ||
        (message >= WM_LBUTTONDOWN && message <= WM_XBUTTONUP && message != WM_MOUSEWHEEL))
        g_FocusLog.push_back({message, wParam, lParam});
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

HWND MakeWindow(const wchar_t* cls, WNDPROC proc, bool visible) {
    // The class style stays zero. Without CS_DBLCLKS, quick clicks arrive as plain button-down
    // messages and never as double clicks, so click counts do not depend on timing.
    WNDCLASSW wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = cls;
    // A class stays registered after its window is destroyed. From the second target window on,
    // this call fails because the name is taken, and CreateWindowExW uses the earlier
    // registration; the result is therefore not checked.
    RegisterClassW(&wc);
    return CreateWindowExW(0, cls, cls, visible ? WS_POPUP | WS_VISIBLE : WS_POPUP, 0, 0, 400, 300, nullptr,
                           nullptr, wc.hInstance, nullptr);
}

// Dispatches messages until done() holds or two seconds pass; the hooks run inside this loop.
template <class Done> bool PumpUntil(Done done) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // The condition is tested only once the queue is empty, so a true result also means that
        // everything queued before it has been dispatched. It is tested before the timeout, so a
        // late success still counts.
        if (done())
            return true;
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to
        // 0x00000100 gives 0x200, or 512 ms.
        const DWORD spent = GetTickCount() - start;
        if (spent >= 2000)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 2000 - spent, QS_ALLINPUT);
    }
}

// Without KEYEVENTF_SCANCODE the virtual key selects the key, and the scan code travels along for
// the receiver to see. The extended flag tells right Ctrl from left Ctrl, since both have scan
// code 0x1D.
void SendKey(WORD vk, WORD scan, bool extended, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = scan;
    in.ki.dwFlags = (extended ? KEYEVENTF_EXTENDEDKEY : 0) | (up ? KEYEVENTF_KEYUP : 0);
    SendInput(1, &in, sizeof(in));
}

void TapKey(WORD vk, WORD scan, bool extended = false) {
    SendKey(vk, scan, extended, false);
    SendKey(vk, scan, extended, true);
}

// No movement flag is set, so the event happens wherever the cursor is, which is the point chosen
// in SetUp. The data argument matters only for the X buttons, where it says which one.
void SendMouse(DWORD flags, DWORD data = 0) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    in.mi.mouseData = data;
    SendInput(1, &in, sizeof(in));
}

// Matches the virtual key as window messages carry it. Either Ctrl key arrives there as
// VK_CONTROL, while the hook reports VK_RCONTROL, so the two logs need different codes for the
// same key.
int FocusKeyCount(UINT message, WPARAM vk) {
    int n = 0;
    for (const Received& r : g_FocusLog)
        if (r.message == message && r.wParam == vk)
            ++n;
    return n;
}

// A hidden target window for the capture and a shown, focused window at the screen's corner that
// the keys and clicks reach when nothing takes them.
class HookInputTest : public testing::Test {
protected:
    // A fatal failure here skips the test body, so a display that delivers no input fails at the
    // F8 probe and not in some later expectation. The logs are cleared after the probe, which
    // would otherwise leave its own F8 messages in them.
    void SetUp() override {
        ASSERT_TRUE(RegisterHookMessages());
        m_target = MakeWindow(L"HookTestTarget", TargetProc, false);
        // Destroying the foreground window costs Wine two seconds on a display without a window
        // manager, so one focus window serves every test of the process and ends with it.
        static HWND focus = MakeWindow(L"HookTestFocus", FocusProc, true);
        m_focus = focus;
        ASSERT_TRUE(m_target && m_focus);
        SetForegroundWindow(m_focus);
        SetFocus(m_focus);
        // This point lies inside the focus window, which covers 400 by 300 pixels from the
        // screen's origin, so clicks land there. The mouse test expects exactly these coordinates
        // in the decoded events.
        SetCursorPos(100, 120);
        ASSERT_TRUE(ReachesFocus()) << "the display gives the test window no keys";
        g_TargetLog.clear();
        g_FocusLog.clear();
    }
    // Runs after a failed assertion too, so a capture left active by a test ends here. Stopping
    // comes before the target is destroyed; a second stop after the test's own is harmless and
    // returns 0.
    void TearDown() override {
        m_hook.StopCapture();
        DestroyWindow(m_target);
    }

    // Taps F8 and waits until the focused window has it. Input keeps its order, so every key
    // sent before that either reached the window by then or never will.
    bool ReachesFocus() {
        // The log may already hold F8 from earlier probes in the same test, so the wait is for a
        // count above the present one and not for the first F8.
        const int before = FocusKeyCount(WM_KEYUP, VK_F8);
        TapKey(VK_F8, 0x42);
        return PumpUntil([&] { return FocusKeyCount(WM_KEYUP, VK_F8) > before; });
    }

    // Returns the decoded keys of one hook message in order of arrival. Entries that do not decode
    // are skipped, and so is F8, because a probe sent during a capture could be logged as well.
    std::vector<HookKeyEvent> CapturedKeys(UINT message) {
        std::vector<HookKeyEvent> out;
        for (const Received& r : g_TargetLog) {
            HookKeyEvent e;
            if (r.message == message && DecodeKeyEvent(r.wParam, r.lParam, e) && e.virtualKey != VK_F8)
                out.push_back(e);
        }
        return out;
    }

    CDeviceHook m_hook;
    HWND m_target = nullptr;
    HWND m_focus = nullptr;
};

} // namespace

// Two taps per mode must arrive as four events under that mode's message. A is an ordinary key and
// right Ctrl an extended one, so the extended flag is checked in both states.
TEST_F(HookInputTest, KeysGoToTheCaptureAsTheModesMessageAndNoFurther) {
    struct Case {
        int mode;
        int message; // index of the message the keys arrive as
    } cases[] = {
        {kModeSingleKey, kKeySingleKey},     {kModeHitKey, kKeyHitKey},
        {kModeMacro, kKeyKbMacro},           {kModeMacroPrevious, kKeyKbMacroPrevious},
        {kModeMacroLater, kKeyKbMacroLater}, {kModeMacroSingle, kKeyKbMacroSingle},
        {kModeMouKbMacro, kMouKbMacro},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        g_TargetLog.clear();
        g_FocusLog.clear();
        ASSERT_TRUE(m_hook.StartCapture(0, c.mode, m_target, true, true));
        TapKey('A', 0x1E);
        TapKey(VK_RCONTROL, 0x1D, true);
        ASSERT_TRUE(PumpUntil([&] { return CapturedKeys(HookMessage(c.message)).size() >= 4; }));
        // The capture has to end before the probe, or F8 would be swallowed like the other keys.
        // Once F8 arrives, an A that slipped through would already be in the focus log, which
        // gives the zero counts below their meaning.
        m_hook.StopCapture();
        ASSERT_TRUE(ReachesFocus());

        const std::vector<HookKeyEvent> keys = CapturedKeys(HookMessage(c.message));
        ASSERT_EQ(keys.size(), 4u);
        EXPECT_EQ(keys[0].message, WM_KEYDOWN);
        EXPECT_EQ(keys[0].virtualKey, 'A');
        EXPECT_EQ(keys[0].scanCode, 0x1E);
        EXPECT_FALSE(keys[0].IsExtended());
        EXPECT_EQ(keys[1].message, WM_KEYUP);
        EXPECT_EQ(keys[2].virtualKey, VK_RCONTROL);
        EXPECT_EQ(keys[2].scanCode, 0x1D);
        EXPECT_TRUE(keys[2].IsExtended());
        EXPECT_EQ(FocusKeyCount(WM_KEYDOWN, 'A'), 0) << "swallowed once delivered";
        EXPECT_EQ(FocusKeyCount(WM_KEYDOWN, VK_CONTROL), 0);
    }
}

TEST_F(HookInputTest, KeysPassUntouchedWithoutACaptureOrAfterItsEnd) {
    TapKey('A', 0x1E);
    ASSERT_TRUE(ReachesFocus());
    EXPECT_EQ(FocusKeyCount(WM_KEYDOWN, 'A'), 1);

    ASSERT_TRUE(m_hook.StartCapture(0, kModeMacro, m_target, true, true));
    EXPECT_TRUE(m_hook.IsCapturing());
    EXPECT_NE(m_hook.StopCapture(), 0) << "the keyboard hook's removal succeeded";
    EXPECT_FALSE(m_hook.IsCapturing());
    EXPECT_EQ(m_hook.StopCapture(), 0) << "nothing left to remove";
    TapKey('A', 0x1E);
    ASSERT_TRUE(ReachesFocus());
    // The log was not cleared in between: one press came before the capture and one after its end.
    EXPECT_EQ(FocusKeyCount(WM_KEYDOWN, 'A'), 2);
    EXPECT_TRUE(CapturedKeys(HookMessage(kKeyKbMacro)).empty());
}

TEST_F(HookInputTest, ModesWithoutAMessageAndLostTargetsTakeNoKeys) {
    // The capture starts even though no message belongs to mode 64, and the keys simply pass on.
    // It is still running when the next StartCapture replaces it.
    ASSERT_TRUE(m_hook.StartCapture(0, 64, m_target, true, true));
    TapKey('A', 0x1E);
    ASSERT_TRUE(ReachesFocus());
    EXPECT_EQ(FocusKeyCount(WM_KEYDOWN, 'A'), 1);
    EXPECT_TRUE(g_TargetLog.empty());

    // A key that cannot be delivered is not swallowed.
    ASSERT_TRUE(m_hook.StartCapture(0, kModeMacro, m_target, true, false));
    DestroyWindow(m_target);
    TapKey('A', 0x1E);
    ASSERT_TRUE(ReachesFocus());
    EXPECT_EQ(FocusKeyCount(WM_KEYDOWN, 'A'), 2);
    // The old handle is dead by now, so a new window takes its place for TearDown to destroy.
    m_target = MakeWindow(L"HookTestTarget", TargetProc, false);
}

TEST_F(HookInputTest, LockKeysAreReportedAndStillReachTheSystem) {
    // The low bit of GetKeyState is the toggle state; the rest tells whether the key is down.
    const SHORT capsBefore = GetKeyState(VK_CAPITAL) & 1;
    ASSERT_TRUE(m_hook.StartCapture(0, kModeMacro, m_target, true, true));
    TapKey(VK_CAPITAL, 0x3A);
    TapKey(VK_NUMLOCK, 0x45, true);
    // NumLock's release is the last event sent, so its arrival means the Caps Lock events before
    // it have passed too.
    ASSERT_TRUE(PumpUntil([&] { return FocusKeyCount(WM_KEYUP, VK_NUMLOCK) == 1; }));
    EXPECT_EQ(FocusKeyCount(WM_KEYDOWN, VK_CAPITAL), 1);
    EXPECT_EQ(CapturedKeys(HookMessage(kKeyKbMacro)).size(), 4u);
    m_hook.StopCapture();
    // Both locks were toggled: toggle them back.
    TapKey(VK_CAPITAL, 0x3A);
    TapKey(VK_NUMLOCK, 0x45, true);
    ASSERT_TRUE(ReachesFocus());
    // GetKeyState follows the messages this thread has taken from its queue, so the comparison
    // must come after the pumping in ReachesFocus.
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, capsBefore);
}

TEST_F(HookInputTest, MouseButtonsGoToTheCaptureDecodedAndStillClick) {
    struct Case {
        int mode;
        int message;
    } cases[] = {
        {kModeMacro, kKeyMsMacro},
        {kModeMacroPrevious, kKeyMsMacroPrevious},
        {kModeMacroLater, kKeyMsMacroLater},
        {kModeMacroSingle, kKeyMsMacroSingle},
    };
    // Both X buttons share one pair of messages, and only the data tells them apart. The rows are
    // in sending order, and row i is later compared with entry i of both logs.
    const struct {
        DWORD flags;
        DWORD data;
        UINT message;
        WORD xButton;
    } clicks[] = {
        {MOUSEEVENTF_LEFTDOWN, 0, WM_LBUTTONDOWN, 0},     {MOUSEEVENTF_LEFTUP, 0, WM_LBUTTONUP, 0},
        {MOUSEEVENTF_RIGHTDOWN, 0, WM_RBUTTONDOWN, 0},    {MOUSEEVENTF_RIGHTUP, 0, WM_RBUTTONUP, 0},
        {MOUSEEVENTF_MIDDLEDOWN, 0, WM_MBUTTONDOWN, 0},   {MOUSEEVENTF_MIDDLEUP, 0, WM_MBUTTONUP, 0},
        {MOUSEEVENTF_XDOWN, XBUTTON1, WM_XBUTTONDOWN, 1}, {MOUSEEVENTF_XUP, XBUTTON1, WM_XBUTTONUP, 1},
        {MOUSEEVENTF_XDOWN, XBUTTON2, WM_XBUTTONDOWN, 2}, {MOUSEEVENTF_XUP, XBUTTON2, WM_XBUTTONUP, 2},
    };
    const size_t clickCount = sizeof(clicks) / sizeof(clicks[0]);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        g_TargetLog.clear();
        g_FocusLog.clear();
        ASSERT_TRUE(m_hook.StartCapture(0, c.mode, m_target, false, true));
        for (const auto& click : clicks)
            SendMouse(click.flags, click.data);
        // The two logs fill independently, so the wait covers both before either is indexed.
        ASSERT_TRUE(
            PumpUntil([&] { return g_TargetLog.size() >= clickCount && g_FocusLog.size() >= clickCount; }));
        m_hook.StopCapture();
        ASSERT_EQ(g_TargetLog.size(), clickCount);
        for (size_t i = 0; i < clickCount; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(g_TargetLog[i].message, HookMessage(c.message));
            HookMouseEvent e;
            ASSERT_TRUE(DecodeMouseEvent(g_TargetLog[i].wParam, g_TargetLog[i].lParam, e));
            EXPECT_EQ(e.message, clicks[i].message);
            EXPECT_EQ(e.xButton, clicks[i].xButton);
            EXPECT_EQ(e.x, 100);
            EXPECT_EQ(e.y, 120);
            EXPECT_EQ(g_FocusLog[i].message, clicks[i].message) << "the click itself goes on";
        }
    }
}

// First a mode that takes keys only, then a mouse capture that has already ended: in both cases
// the clicks go to the window alone.
TEST_F(HookInputTest, MouseEventsOutsideAMouseCaptureReachNobodyButTheWindow) {
    ASSERT_TRUE(m_hook.StartCapture(0, kModeSingleKey, m_target, true, true));
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return g_FocusLog.size() >= 2; }));
    EXPECT_TRUE(g_TargetLog.empty());
    m_hook.StopCapture();

    ASSERT_TRUE(m_hook.StartCapture(0, kModeMacro, m_target, false, true));
    m_hook.StopCapture();
    SendMouse(MOUSEEVENTF_RIGHTDOWN);
    SendMouse(MOUSEEVENTF_RIGHTUP);
    // The two left-button messages are still in the log, so the right-button pair brings it to
    // four.
    ASSERT_TRUE(PumpUntil([&] { return g_FocusLog.size() >= 4; }));
    EXPECT_TRUE(g_TargetLog.empty());
}

// Calls the library directly at first, without m_hook. Removing a hook that is not installed
// reports success, whereas naming a live window that does not own the capture reports 0 and leaves
// the capture in place for its owner to remove.
TEST_F(HookInputTest, HookLibraryRefusesNoWindowAndAcceptsStopsWithoutCapture) {
    EXPECT_EQ(UnInstallHook(nullptr), 1);
    EXPECT_EQ(UnInstallHook(m_target), 1);
    EXPECT_EQ(InstallHook(nullptr, kModeMacro), 0);
    EXPECT_EQ(InstallHook(m_target, kModeMacro), 1);
    EXPECT_EQ(UnInstallHook(m_focus), 0) << "another live window's capture stays";
    EXPECT_EQ(UnInstallHook(m_target), 1);

    // A capture that cannot deliver does not start and leaves nothing behind.
    EXPECT_FALSE(m_hook.StartCapture(0, kModeMacro, nullptr, true, true));
    EXPECT_FALSE(m_hook.IsCapturing());
    // A tap that reaches the focused window shows that the refused start left no keyboard hook
    // swallowing keys.
    TapKey('A', 0x1E);
    ASSERT_TRUE(ReachesFocus());
    EXPECT_EQ(FocusKeyCount(WM_KEYDOWN, 'A'), 1);
}
