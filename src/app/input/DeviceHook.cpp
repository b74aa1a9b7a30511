/*
 * Holds one process-wide capture and forwards its key events to a target window. StartCapture
 * installs the wanted hooks and records the mode last; the hook procedure then turns that mode
 * into a message, packs the event and sends it synchronously. Whether the send succeeds decides if
 * the key is withheld from the rest of the system. Since the state is shared, stopping or
 * destroying one object ends a capture that another one started.
 */
#include "app/input/DeviceHook.h"

#include "app/input/HookMessages.h"
#include "hookdll/HookDLL.h"
#include "hookdll/HookProtocol.h"
#include "link/files/DebugLog.h"

namespace {

struct CaptureState {
    int mode = 0;
    int value = 0;
    HWND target = nullptr;
    HHOOK keyboardHook = nullptr;
    bool libraryInstalled = false;
};

CaptureState g_Capture;

// A hung target must not hold the system's keyboard past the low-level hook time-out.
constexpr UINT kSendTimeoutMs = 200;

bool IsLockKey(DWORD virtualKey) {
    return virtualKey == VK_CAPITAL || virtualKey == VK_NUMLOCK || virtualKey == VK_SCROLL;
}

} // namespace

CDeviceHook::~CDeviceHook() {
    StopCapture();
}

bool CDeviceHook::IsCapturing() const {
    return g_Capture.mode != 0;
}

int CDeviceHook::GetMode() const {
    return g_Capture.mode;
}

// StopCapture does not clear the target, so after a capture this still gives the last window;
// IsCapturing tells whether one is running.
HWND CDeviceHook::GetTarget() const {
    return g_Capture.target;
}

bool CDeviceHook::StartCapture(int value, int mode, HWND target, bool lowLevelHook, bool hookLibrary) {
    StopCapture();
    if (!IsWindow(target)) {
        DebugLogF(L"key capture mode %d not started: no target window", mode);
        return false;
    }
    if (lowLevelHook) {
        // Thread id 0 hooks the keys of the whole desktop, while the procedure is called on the
        // thread that installs it.
        g_Capture.keyboardHook =
            SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardLLProc, GetModuleHandleW(nullptr), 0);
        if (!g_Capture.keyboardHook) {
            DebugLogF(L"key capture mode %d not started: keyboard hook refused (error %lu)", mode,
                      GetLastError());
            return false;
        }
    }
    if (hookLibrary) {
        if (!InstallHook(target, mode)) {
            DebugLogF(L"key capture mode %d not started: the hook library refused the mouse capture", mode);
            // Removes the keyboard hook that may have been installed just above, so that a refused
            // mouse capture leaves nothing behind.
            StopCapture();
            return false;
        }
        g_Capture.libraryInstalled = true;
    }
    // The state is filled in only once both hooks are in place; the failure paths above leave mode
    // at 0.
    g_Capture.value = value;
    g_Capture.target = target;
    g_Capture.mode = mode;
    return true;
}

int CDeviceHook::StopCapture() {
    int result = 0;
    if (g_Capture.keyboardHook) {
        result = UnhookWindowsHookEx(g_Capture.keyboardHook);
        g_Capture.keyboardHook = nullptr;
    }
    // The hook library accepts this with no capture installed.
    UnInstallHook(g_Capture.target);
    g_Capture.libraryInstalled = false;
    g_Capture.mode = 0;
    return result;
}

LRESULT CALLBACK CDeviceHook::KeyboardLLProc(int code, WPARAM wParam, LPARAM lParam) {
    const CaptureState& s = g_Capture;
    if (code != HC_ACTION || !lParam)
        return CallNextHookEx(s.keyboardHook, code, wParam, lParam);
    // A mode without a keyboard message, or one whose message is not registered, gives 0, and the
    // key passes on untouched.
    const UINT message = HookMessage(HookProtocol::KeyboardMessageIndex(s.mode));
    if (!message || !HookProtocol::IsKeyMessage(uint32_t(wParam)))
        return CallNextHookEx(s.keyboardHook, code, wParam, lParam);
    const KBDLLHOOKSTRUCT& record = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    WPARAM w = 0;
    LPARAM l = 0;
    HookProtocol::EncodeKeyEvent(HookProtocol::KeyEventFromHook(wParam, record), w, l);
    DWORD_PTR result = 0;
    const bool delivered =
        SendMessageTimeoutW(s.target, message, w, l, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result) != 0;
    // A timed-out or failed send passes the key on, so a hung target does not make the keyboard
    // dead.
    if (!delivered || IsLockKey(record.vkCode))
        return CallNextHookEx(s.keyboardHook, code, wParam, lParam);
    // A nonzero result without calling the next hook is what swallows the key.
    return 1;
}
