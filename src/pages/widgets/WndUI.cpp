/*
 * Makes a native window follow a control's rectangle and visibility. The overrides let the base
 * class store the new value first, because SyncHostedWindow reads the position and visibility back
 * from the control. Attach syncs at once, while later changes arrive through the overrides.
 */
#include "pages/widgets/WndUI.h"

namespace DuiLib {

IMPLEMENT_DUICONTROL(CWndUI)

CWndUI::CWndUI() = default;

CWndUI::~CWndUI() = default;

LPCTSTR CWndUI::GetClass() const {
    return _T("Wnd");
}

void CWndUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    SyncHostedWindow();
}

void CWndUI::SetVisible(bool bVisible) {
    CControlUI::SetVisible(bVisible);
    SyncHostedWindow();
}

void CWndUI::SetInternVisible(bool bVisible) {
    CControlUI::SetInternVisible(bVisible);
    SyncHostedWindow();
}

void CWndUI::Attach(HWND hWnd) {
    m_hWnd = hWnd;
    SyncHostedWindow();
}

// Only forgets the handle: the window is neither hidden nor destroyed, and it is the caller's to
// deal with.
HWND CWndUI::Detach() {
    HWND hWnd = m_hWnd;
    m_hWnd = nullptr;
    return hWnd;
}

void CWndUI::SyncHostedWindow() {
    // The window may have been destroyed elsewhere while its handle was still held here.
    if (!m_hWnd || !::IsWindow(m_hWnd))
        return;
    RECT rc = m_rcItem;
    HWND paintWnd = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
    // A child of the paint window is placed in client coordinates, which m_rcItem already uses.
    // Otherwise the rectangle is moved to screen coordinates: left 10 with the client area
    // starting at screen x 300 becomes 310.
    if (paintWnd && ::GetParent(m_hWnd) != paintWnd) {
        POINT origin = {0, 0};
        ::ClientToScreen(paintWnd, &origin);
        ::OffsetRect(&rc, origin.x, origin.y);
    }
    ::SetWindowPos(m_hWnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(m_hWnd, IsVisible() && m_bInternVisible ? SW_SHOWNOACTIVATE : SW_HIDE);
}

} // namespace DuiLib
