/*
 * Gives small windows a shared title bar, system command and DPI behaviour. FindTitleBarControls
 * caches the button pointers that the click handler compares and the system command handler shows
 * or hides, so it has to run before either can act on a button. A DPI request passes through
 * StepDpi, which decides without side effects, and RequestDpi, which stores the outcome and leaves
 * applying it to the caller. A DPI change from the system goes straight to the paint manager and
 * leaves the stored value as it was.
 */
#include "pages/windows/SmallWindow.h"

#include "link/files/DebugLog.h"

using namespace DuiLib;

bool CSmallWindow::IsSupportedDpi(int dpi) {
    // 120 passes as 5 * 24; 100 fails on the remainder and 216 on the upper bound.
    return dpi >= 48 && dpi <= 192 && dpi % 24 == 0;
}

CSmallWindow::DpiStep CSmallWindow::StepDpi(int stored, int requested) {
    // The raw request is compared, so with 96 stored a request for 100 still comes back as
    // something to apply, with 96 and the invalid mark.
    if (requested == stored)
        return {false, stored, false};
    if (IsSupportedDpi(requested))
        return {true, requested, false};
    return {true, 96, true};
}

void CSmallWindow::FindTitleBarControls() {
    m_pCloseBtn = m_pm.FindControl(L"closebtn");
    m_pMaxBtn = m_pm.FindControl(L"maxbtn");
    m_pRestoreBtn = m_pm.FindControl(L"restorebtn");
    m_pMinBtn = m_pm.FindControl(L"minbtn");
    m_pMenuBtn = m_pm.FindControl(L"menubtn");
    m_pLaterBtn = m_pm.FindControl(L"laterbtn");
}

bool CSmallWindow::OnTitleBarClick(CControlUI* sender) {
    // A button the skin lacks is cached as null, so a null sender would otherwise match it and
    // close the window.
    if (!sender)
        return false;
    if (sender == m_pCloseBtn || sender == m_pLaterBtn) {
        OnCloseRequest();
        Close(0);
        return true;
    }
    if (sender == m_pMinBtn) {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return true;
    }
    if (sender == m_pMaxBtn) {
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        return true;
    }
    if (sender == m_pRestoreBtn) {
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
        return true;
    }
    return sender == m_pMenuBtn;
}

LRESULT CSmallWindow::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    bHandled = TRUE;
    // The system uses the low four bits of the command for itself, so they are masked off before
    // the comparison.
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        OnCloseRequest();
        Close(0);
        return 0;
    }
    const bool zoomed = ::IsZoomed(m_hWnd) != FALSE;
    LRESULT result = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    // The default handling can end with the window destroyed, and the handle must not be asked for
    // its zoomed state then.
    if (!::IsWindow(m_hWnd))
        return result;
    const bool nowZoomed = ::IsZoomed(m_hWnd) != FALSE;
    if (nowZoomed != zoomed) {
        if (m_pMaxBtn)
            m_pMaxBtn->SetVisible(!nowZoomed);
        if (m_pRestoreBtn)
            m_pRestoreBtn->SetVisible(nowZoomed);
    }
    return result;
}

bool CSmallWindow::RequestDpi(int dpi, const wchar_t* invalidTrace) {
    const DpiStep step = StepDpi(m_Dpi, dpi);
    if (!step.apply)
        return false;
    if (step.invalid)
        DebugLog(invalidTrace);
    m_Dpi = step.dpi;
    return true;
}

void CSmallWindow::OnDpiChanged(WPARAM wParam, LPARAM lParam) {
    ApplyDpiChange(m_pm, m_hWnd, wParam, lParam);
}

void CSmallWindow::ApplyDpiChange(CPaintManagerUI& pm, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    const int dpi = LOWORD(wParam);
    // A DPI of 0 leaves the paint manager alone, but the rectangle below is still considered.
    if (dpi > 0) {
        pm.SetDPI(dpi);
        pm.ResetDPIAssets();
    }
    // The suggested rectangle is the system's, sent on this window's own thread; a sender on
    // another thread or in another process could hand over any address, so it is not read then.
    const bool fromOtherThread = (::InSendMessageEx(nullptr) & ISMEX_SEND) != 0;
    const RECT* rc = reinterpret_cast<const RECT*>(lParam);
    if (rc && !fromOtherThread) {
        ::SetWindowPos(hwnd, nullptr, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (CControlUI* root = pm.GetRoot())
        root->NeedUpdate();
}

void CSmallWindow::RefreshTexts() {
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    if (CControlUI* root = m_pm.GetRoot())
        root->NeedUpdate();
    m_pm.NeedUpdate();
}

void CSmallWindow::IgnoreNotification(TNotifyUI& msg) {
    if (!msg.pSender)
        return;
    CDuiString name = msg.pSender->GetName();
    name.MakeLower();
}
