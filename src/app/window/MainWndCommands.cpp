#include "app/window/MainWnd.h"

#include "app/window/SkinFrame.h"
#include "link/files/DebugLog.h"
#include "link/catalog/DeviceCatalog.h"
#include "pages/windows/AboutWnd.h"

using namespace DuiLib;

// The commands of the main window's and the device pages' controls come through here, by sender.
void CMainWnd::OnButtonClick(TNotifyUI& msg) {
    CControlUI* sender = msg.pSender;
    if (!sender)
        return;
    const CDuiString name = sender->GetName();
    if (NameCompare(name, L"closebtn") == 0) {
        HideToTray();
        return;
    }
    if (sender == m_MinButton) {
        ::SendMessageW(GetHWND(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return;
    }
    if (sender == m_SkinButton) {
        ShowSkinPicker();
        return;
    }
    if (sender == m_SetButton) {
        ShowSettingsWindow(0);
        return;
    }
    if (NameCompare(name, L"device_select_prev") == 0)
        SelectPrevDevice();
    else if (NameCompare(name, L"device_select_next") == 0)
        SelectNextDevice();
}

void CMainWnd::OnSelectChanged(CControlUI* sender) {
    if (sender && NameCompare(sender->GetName(), L"device_select") == 0)
        OnDeviceSelect();
}

void CMainWnd::OnValueChanged(CControlUI*) {}
void CMainWnd::OnMoveValueChanged(CControlUI*) {}
void CMainWnd::OnItemSelect(CControlUI*) {}
void CMainWnd::OnColorChanged(CControlUI*) {}
void CMainWnd::OnWindowSize(CControlUI*) {}
void CMainWnd::OnPointerEnter(CControlUI*) {}
void CMainWnd::OnPointerLeave(CControlUI*) {}
void CMainWnd::OnControlKillFocus(CControlUI*) {}
void CMainWnd::OnSelectEnd(TNotifyUI&) {}
void CMainWnd::ShowSettingsWindow(int) {}
void CMainWnd::SwitchProfile() {}
void CMainWnd::ShowSkinPicker() {
    CSkinFrame::Show(GetHWND(), m_SkinButton, GetAppDataDir());
}
static_assert(WM_LANGUAGE_CHANGED == CSmallWindow::kLanguageChangedMessage,
              "the small windows take the same notice");

void CMainWnd::ShowAboutWindow() {
    if (m_hAboutWnd)
        return;
    CAboutWnd wnd;
    if (!wnd.Create(GetHWND(), L"  ", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 800, 572)) {
        DebugLog(L"ShowAboutWindow: the about window could not be created");
        return;
    }
    wnd.SetVersionText(g_FirmwareCatalog[g_FirmwareCatalogCount - 1].version);
    m_hAboutWnd = wnd.GetHWND();
    wnd.CenterWindow();
    wnd.ShowModal();
    m_hAboutWnd = nullptr;
}
void CMainWnd::BeginMacroRecordFromMenu(int, int, bool) {}
void CMainWnd::InsertMacroMouseEvent(LPCTSTR, bool) {}
void CMainWnd::RefreshMacroList() {}
