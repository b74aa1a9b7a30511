/*
 * Turns control notifications into window commands. OnButtonClick picks the action by the sender,
 * matching some controls by name and others by the pointers InitWindow stored, and stops at the
 * first match. Selection changes matter only for the control named "device_select"; the other
 * notification handlers have empty bodies.
 */
#include "app/MainWnd.h"

#include "app/SkinFrame.h"
#include "link/DebugLog.h"

using namespace DuiLib;

// The commands of the main window's and the device pages' controls come through here, by sender.
void CMainWnd::OnButtonClick(TNotifyUI& msg) {
    CControlUI* sender = msg.pSender;
    // Also protects the pointer comparisons below: a button missing from the layout is stored as
    // null and would otherwise match a null sender.
    if (!sender)
        return;
    const CDuiString name = sender->GetName();
    if (NameCompare(name, L"closebtn") == 0) {
        HideToTray();
        return;
    }
    // Minimising goes through WM_SYSCOMMAND, the same path as the system menu's own command.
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
    // Reached only when none of the title bar buttons matched; a sender with any other name is
    // ignored.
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
    // The folder comes from the options the window was constructed with.
    CSkinFrame::Show(GetHWND(), m_SkinButton, GetAppDataDir());
}
void CMainWnd::ShowAboutWindow() {}
void CMainWnd::BeginMacroRecordFromMenu(int, int, bool) {}
void CMainWnd::InsertMacroMouseEvent(LPCTSTR, bool) {}
void CMainWnd::RefreshMacroList() {}
