#pragma once
#include <windows.h>

// System-wide key capture for key assignment and macro recording: a low-level keyboard hook of
// its own and the hook library's mouse capture, both delivering to the target window as the
// registered hook messages of the capture mode. One capture at a time; UI thread only.
class CDeviceHook {
public:
    CDeviceHook() = default;
    // Ends any capture.
    ~CDeviceHook();
    CDeviceHook(const CDeviceHook&) = delete;
    CDeviceHook& operator=(const CDeviceHook&) = delete;

    // Ends the previous capture, then starts one in mode; false (nothing captured) when the
    // low-level hook cannot be installed.
    bool StartCapture(int value, int mode, HWND target, bool lowLevelHook, bool hookLibrary);
    // Ends the capture; the result of removing the low-level hook, 0 when none was installed.
    int StopCapture();
    bool IsCapturing() const { return m_Mode != 0; }
    int GetMode() const { return m_Mode; }

private:
    int m_Mode = 0;
    int m_Value = 0;
    HWND m_Target = nullptr;
};
