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
//   "settext <control> <text>"            sets an edit's text, then moves the focus away from it
//                                         (the edit's kill-focus command runs)
//   "select <combo> <row>"                selects the n-th row the combo's list shows (from 0; the
//                                         rows a device hides are not counted), with its
//                                         notification, as the user's click in the list does
//   "slider <slider> <value>"             sets a slider and sends its value change
//   "log <device> <file>"                 writes the decoded command log of the device's
//                                         firmware (e.g. "BEGIN, WRITE_CONFIG 40@0, END") to file
//   "clearlog <device>"                   forgets what the device's firmware received
//   "msgbox <button>"                     a click on "confirm_btn" or "cancel_btn" of the open
//                                         message box
//   "filedialog <path>", "filedialog cancel"  the answer of the next open or save dialog
//   "tab <n>"                             a left click on the n-th shown device tab (from 0)
//   "tabrects <file>"                     writes the device bar's rectangle and each shown tab's
//                                         icon and name rectangles, name length and selection
//                                         (1 or 0) to the file
//   "point <x> <y>"                       moves the pointer to a point of the main window
//   "press <x> <y>"                       moves it there and clicks the left button, as the user
//   "wheel <x> <y>"                       moves it there and turns the wheel one notch down
// Controls are named as in the skins and looked up in the shown device page first, then in the
// whole main window; text after the control name is taken as it stands, spaces included.
// Command line of the test build: "--data <folder>" keeps every per-user file (profiles, lists,
// "updatetime.config", the palette) in folder instead of the local application data.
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
