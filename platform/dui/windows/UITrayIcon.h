#pragma once
#include <windows.h>

#include <shellapi.h>

namespace DuiLib {

// The default callback message of a tray icon; lParam carries the mouse message (WM_LBUTTONUP ...).
#define UIMSG_TRAYICON (WM_USER + 1)

// One icon in the notification area that reports mouse actions to a window.
class CTrayIcon {
public:
    CTrayIcon() = default;
    ~CTrayIcon();
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

    // Adds the icon (resource nIconIDResource of the UI library's instance, the application icon
    // when that is missing); nMessage 0 means UIMSG_TRAYICON. A previous icon is removed first.
    void CreateTrayIcon(HWND hRecvWnd, UINT nIconIDResource, LPCTSTR pstrToolTipText = nullptr,
                        UINT nMessage = 0);
    void DeleteTrayIcon();
    // True while the notification area holds the icon.
    bool IsEnabled() const { return m_bEnabled; }

private:
    NOTIFYICONDATAW m_trayData = {};
    HICON m_hIcon = nullptr;
    bool m_bOwnIcon = false;
    bool m_bEnabled = false;
};

} // namespace DuiLib
