#pragma once
#include <windows.h>

#include "dui/UIlib.h"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

// What the small windows share: the title-bar controls found by name, their clicks, the system
// close that acts like the close button, the zoom buttons that follow the zoomed state, the DPI
// rule and WM_DPICHANGED. The keyboard filter (Enter and Escape to ResponseDefaultKeyEvent) is
// the library's own. UI thread only.
class CSmallWindow : public DuiLib::WindowImplBase {
public:
    // The main window's language notice (its WM_LANGUAGE_CHANGED), sent to the open windows.
    static constexpr UINT kLanguageChangedMessage = 0x0C11;
    // WM_DPICHANGED for any window of the program: the new DPI, then the suggested rectangle
    // when the system (this thread) sent it.
    static void ApplyDpiChange(DuiLib::CPaintManagerUI& pm, HWND hwnd, WPARAM wParam, LPARAM lParam);
    // The outcome of a DPI request: apply = something to apply, dpi = the value to store and
    // apply, invalid = the request was not one of 48, 72, ..., 192 (96 is used instead).
    struct DpiStep {
        bool apply;
        int dpi;
        bool invalid;
    };
    static DpiStep StepDpi(int stored, int requested);
    static bool IsSupportedDpi(int dpi);

    int GetRequestedDpi() const { return m_Dpi; }
    DuiLib::CPaintManagerUI* GetManager() { return &m_pm; }

protected:
    // Fills the cached title-bar controls ("closebtn", "maxbtn", "restorebtn", "minbtn",
    // "menubtn", "laterbtn"); the ones a skin lacks stay null.
    void FindTitleBarControls();
    // Close, later, min, max, restore and menu buttons; true when sender was one of them.
    bool OnTitleBarClick(DuiLib::CControlUI* sender);
    // Called before the window closes through its close or later button or the system close.
    virtual void OnCloseRequest() {}

    // SC_CLOSE closes with result 0 like the close button; other commands run by default and
    // swap "maxbtn" and "restorebtn" when the zoomed state changes.
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // Runs the DPI rule; invalidTrace is written when the request is not supported. Returns true
    // when a value was stored and the caller should apply it (ApplyDpi does for its own manager).
    bool RequestDpi(int dpi, const wchar_t* invalidTrace);
    virtual void ApplyDpi(int dpi) { m_pm.SetDPI(dpi); }
    // WM_DPICHANGED: the paint manager takes the new DPI and the window the suggested rectangle.
    // Not marked handled.
    void OnDpiChanged(WPARAM wParam, LPARAM lParam);
    // A notification the window has nothing to do for: its sender's name is read and dropped.
    static void IgnoreNotification(DuiLib::TNotifyUI& msg);
    // Makes resource texts be read again (after a language change).
    void RefreshTexts();

    DuiLib::CControlUI* m_pCloseBtn = nullptr;
    DuiLib::CControlUI* m_pMaxBtn = nullptr;
    DuiLib::CControlUI* m_pRestoreBtn = nullptr;
    DuiLib::CControlUI* m_pMinBtn = nullptr;
    DuiLib::CControlUI* m_pMenuBtn = nullptr;
    DuiLib::CControlUI* m_pLaterBtn = nullptr;
    int m_Dpi = 96;
};
