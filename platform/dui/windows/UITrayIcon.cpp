/*
 * Keeps one notification area icon in step with its Win32 icon handle. CreateTrayIcon clears the
 * previous icon, loads a new one and registers it; DeleteTrayIcon, also run by the destructor,
 * undoes both using the saved m_trayData.
 */
#include "dui/windows/UITrayIcon.h"

#include "dui/core/UIManager.h"

namespace DuiLib {

CTrayIcon::~CTrayIcon() {
    DeleteTrayIcon();
}

void CTrayIcon::CreateTrayIcon(HWND hRecvWnd, UINT nIconIDResource, LPCTSTR pstrToolTipText, UINT nMessage) {
    DeleteTrayIcon();
    if (!hRecvWnd)
        return;
    HINSTANCE hInst = CPaintManagerUI::GetInstance();
    m_hIcon = static_cast<HICON>(::LoadImageW(
        hInst ? hInst : ::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(nIconIDResource), IMAGE_ICON,
        ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    // An icon from LoadImageW without LR_SHARED must be destroyed by its owner; the stock icon
    // from LoadIconW is shared and must not be.
    m_bOwnIcon = m_hIcon != nullptr;
    if (!m_hIcon)
        m_hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
    m_trayData = {};
    m_trayData.cbSize = sizeof(m_trayData);
    m_trayData.hWnd = hRecvWnd;
    m_trayData.uID = nIconIDResource;
    m_trayData.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    m_trayData.uCallbackMessage = nMessage ? nMessage : UIMSG_TRAYICON;
    m_trayData.hIcon = m_hIcon;
    // lstrcpynW cuts a long tip to fit and still terminates it.
    if (pstrToolTipText)
        lstrcpynW(m_trayData.szTip, pstrToolTipText, ARRAYSIZE(m_trayData.szTip));
    m_bEnabled = ::Shell_NotifyIconW(NIM_ADD, &m_trayData) != FALSE;
}

void CTrayIcon::DeleteTrayIcon() {
    if (m_bEnabled)
        ::Shell_NotifyIconW(NIM_DELETE, &m_trayData);
    m_bEnabled = false;
    if (m_hIcon && m_bOwnIcon)
        ::DestroyIcon(m_hIcon);
    m_hIcon = nullptr;
    m_bOwnIcon = false;
}

} // namespace DuiLib
