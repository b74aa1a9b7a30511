#pragma once
#include <windows.h>

// System-wide key capture for key assignment and macro recording: a low-level keyboard hook of
// its own and the hook library's mouse capture, both delivering to the target window as the
// registered hook messages of the capture mode, with the event's values packed as
// HookProtocol.h says. A key is swallowed only once its message was delivered; Caps Lock, Num
// Lock and Scroll Lock always reach the system. The capture state is process-wide (one capture
// at a time, whichever object started it); UI thread only, and that thread must pump messages
// for the hooks to run.
class CDeviceHook {
public:
    CDeviceHook() = default;
    // Ends any capture.
    ~CDeviceHook();
    CDeviceHook(const CDeviceHook&) = delete;
    CDeviceHook& operator=(const CDeviceHook&) = delete;

    // Ends the previous capture, then starts one in mode. False, traced, with nothing captured
    // (idle), when target is not a window or a wanted hook cannot be installed.
    bool StartCapture(int value, int mode, HWND target, bool lowLevelHook, bool hookLibrary);
    // Ends the capture; the result of removing the low-level hook, 0 when none was installed.
    int StopCapture();
    bool IsCapturing() const;
    // The mode of the running capture, 0 when idle.
    int GetMode() const;
    HWND GetTarget() const;

    // The low-level keyboard hook procedure.
    static LRESULT CALLBACK KeyboardLLProc(int code, WPARAM wParam, LPARAM lParam);
};
