#pragma once
#include <windows.h>

#include <string>

class CMainWnd;
class EmulatedDevices;

// The test build's remote control: a hidden window of class and title "ZeroveEmuControl" that
// takes text commands by WM_COPYDATA (dwData kEmuCommand, UTF-16 text):
//   "plug <device>", "unplug <device>"   device: keyboard, mouse, pad, headset; with a
//                                        "-receiver" suffix the keyboard or mouse receiver
//   "click <control>"                     a left click on the main window's named control
//   "menu <item>"                         a left click on the item of the open popup menu
//   "visible <control>"                   whether the main window's control is visible
//   "linked <n>"                          whether exactly n device tabs are linked
//   "scanned shown"                       whether the main window is visible and the discovery
//                                        thread's first-pass activation has reached it
// The reply (the message's result) is 1 when the command was carried out, 0 otherwise.
// UI thread: the window lives on the thread that runs the program's message loop.
class EmuControl {
public:
    static constexpr ULONG_PTR kEmuCommand = 0x454D55;

    EmuControl(EmulatedDevices& devices, CMainWnd** window);
    ~EmuControl();
    EmuControl(const EmuControl&) = delete;
    EmuControl& operator=(const EmuControl&) = delete;

    // Carries out one command; false when it is unknown or could not be done.
    bool Run(const std::wstring& command);

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam);
    HHOOK m_MessageHook = nullptr;

    EmulatedDevices& m_Devices;
    CMainWnd** m_Window;
    HWND m_Hwnd = nullptr;
};
