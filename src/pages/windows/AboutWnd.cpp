/*
 * Runs the about window: title bar clicks go to the shared small-window handling, a language
 * change refreshes the texts, and SetVersionText fills the version line. The select notifications
 * are passed to IgnoreNotification.
 */
#include "pages/windows/AboutWnd.h"

using namespace DuiLib;

DUI_BEGIN_MESSAGE_MAP(CAboutWnd, WindowImplBase)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, OnClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, OnItemSelect)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, OnSelectChanged)
DUI_END_MESSAGE_MAP()

void CAboutWnd::InitWindow() {
    // Comes first, so that nothing it finds can replace the null set below.
    FindTitleBarControls();
    // The about window has no later button.
    m_pLaterBtn = nullptr;
}

void CAboutWnd::OnClick(TNotifyUI& msg) {
    if (OnTitleBarClick(msg.pSender) || !msg.pSender)
        return;
    if (_wcsicmp(msg.pSender->GetName().GetData(), L"homepage_btn") == 0)
        return; // no home page is opened from here
}

LRESULT CAboutWnd::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled) {
    // Stops timer 1 at its first message, so it does not repeat.
    if (uMsg == WM_TIMER)
        ::KillTimer(m_hWnd, 1);
    else if (uMsg == kLanguageChangedMessage)
        RefreshTexts();
    // Left unhandled on purpose, so that normal processing of the message still follows.
    bHandled = FALSE;
    return 0;
}

void CAboutWnd::OnSelectChanged(TNotifyUI& msg) {
    IgnoreNotification(msg);
}

void CAboutWnd::OnItemSelect(TNotifyUI& msg) {
    IgnoreNotification(msg);
}

void CAboutWnd::Notify(TNotifyUI& msg) {
    WindowImplBase::Notify(msg);
}

// Uses the "text_test" control as a translator: it is given the text id, and GetText returns the
// wording to which the version is appended. Both controls are needed, so nothing changes when
// either is absent.
void CAboutWnd::SetVersionText(CDuiString version) {
    CControlUI* probe = m_pm.FindControl(L"text_test");
    CControlUI* label = m_pm.FindControl(L"software_ver_label");
    if (!probe || !label)
        return;
    probe->SetText(L"software_rev_text");
    label->SetText(probe->GetText() + version);
}

// SetVersionText depends on the last two names; a rename in the skin has to be made in both
// places.
SkinControlList CAboutWnd::SkinControls() {
    return {
        SkinControl<CButtonUI>(L"closebtn"),
        SkinControl<CButtonUI>(L"minbtn"),
        SkinControl<CButtonUI>(L"maxbtn"),
        SkinControl<CButtonUI>(L"restorebtn"),
        SkinControl<CButtonUI>(L"menubtn"),
        SkinControl<CButtonUI>(L"homepage_btn"),
        SkinControl<CLabelUI>(L"software_ver_label"),
        SkinControl<CLabelUI>(L"text_test"),
    };
}
