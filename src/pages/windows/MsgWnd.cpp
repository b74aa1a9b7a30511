/*
 * Builds, fills and runs a modal message box, from ShowMessageBox down to the result it returns.
 * ShowMessageBox has CreateMessageBox create and set up the window, then centres it and waits in
 * ShowModal. The setters look controls up by name in the loaded skin, so they have to run after
 * Create. A click reaches OnClick, which ends the modal loop through Close with the value that
 * ShowModal hands back.
 */
#include "pages/windows/MsgWnd.h"

#include "pages/common/ControlLookup.h"

using namespace DuiLib;

DUI_BEGIN_MESSAGE_MAP(CMsgWnd, WindowImplBase)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, OnClick)
DUI_END_MESSAGE_MAP()

void CMsgWnd::OnFinalMessage(HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    // Nothing may touch the object after this, so the base class call comes first. The object must
    // have been allocated with new.
    delete this;
}

void CMsgWnd::InitWindow() {
    m_pCloseBtn = m_pm.FindControl(L"closebtn");
}

void CMsgWnd::OnClick(TNotifyUI& msg) {
    if (!msg.pSender)
        return;
    // The close button is matched by the pointer stored in InitWindow, the two answer buttons by
    // name without regard to case.
    if (msg.pSender == m_pCloseBtn) {
        Close(0);
        return;
    }
    const CDuiString& name = msg.pSender->GetName();
    if (_wcsicmp(name.GetData(), L"confirm_btn") == 0)
        Close(1);
    else if (_wcsicmp(name.GetData(), L"cancel_btn") == 0)
        Close(0);
}

LRESULT CMsgWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    return WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
}

LRESULT CMsgWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == WM_DPICHANGED)
        OnDpiChanged(wParam, lParam);
    // Left unhandled, WM_DPICHANGED included, so the library goes on processing the message after
    // the DPI step.
    bHandled = FALSE;
    return 0;
}

void CMsgWnd::SetTitle(LPCTSTR title) {
    if (!title || !*title)
        return;
    if (CControlUI* label = m_pm.FindControl(L"MessageTitle"))
        label->SetText(title);
}

void CMsgWnd::SetText(LPCTSTR text, int resourceText) {
    if (!text || !*text)
        return;
    if (CControlUI* label = m_pm.FindControl(L"MessageText")) {
        label->SetResourceText(resourceText != 0);
        label->SetText(text);
    }
}

void CMsgWnd::SetButtons(int mode) {
    if (mode != 0 && mode != 1)
        return;
    // Visibility is set in both directions, so the mode can be changed again later: 0 hides
    // cancel, 1 brings it back.
    if (CControlUI* cancel = m_pm.FindControl(L"cancel_btn"))
        cancel->SetVisible(mode == 1);
    if (CControlUI* confirm = m_pm.FindControl(L"confirm_btn"))
        confirm->SetVisible(true);
}

void CMsgWnd::SetDPI(int dpi) {
    if (RequestDpi(dpi, L"MSG_WND DPI SET ERROR"))
        CPaintManagerUI::SetAllDPI(m_Dpi);
}

SkinControlList CMsgWnd::SkinControls() {
    return {
        SkinControl<CButtonUI>(L"closebtn"),   SkinControl<CLabelUI>(L"MessageTitle"),
        SkinControl<CLabelUI>(L"MessageText"), SkinControl<CButtonUI>(L"confirm_btn"),
        SkinControl<CButtonUI>(L"cancel_btn"),
    };
}

CMsgWnd* CreateMessageBox(HWND parent, LPCTSTR title, LPCTSTR text, int dpi, int resourceText, int buttons) {
    CMsgWnd* wnd = new CMsgWnd;
    if (!wnd->Create(parent, L"msgwnd", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, CW_USEDEFAULT,
                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT)) {
        // A window that failed in WM_CREATE has already been destroyed, and its final message
        // has deleted the object.
        return nullptr;
    }
    wnd->SetTitle(title);
    wnd->SetText(text, resourceText);
    wnd->SetDPI(dpi);
    wnd->SetButtons(buttons);
    return wnd;
}

UINT ShowMessageBox(HWND parent, LPCTSTR title, LPCTSTR text, int dpi, int resourceText, int buttons) {
    CMsgWnd* wnd = CreateMessageBox(parent, title, text, dpi, resourceText, buttons);
    if (!wnd)
        return 0;
    wnd->CenterWindow();
    // The object may already be gone when the loop returns, so the result is passed straight on
    // and wnd is not used again.
    return wnd->ShowModal();
}
