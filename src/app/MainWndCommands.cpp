#include "app/MainWnd.h"

using namespace DuiLib;

// The commands of the device pages' controls come through here, by sender name.
void CMainWnd::OnButtonClick(TNotifyUI&) {}
void CMainWnd::OnSelectChanged(CControlUI*) {}
void CMainWnd::OnValueChanged(CControlUI*) {}
void CMainWnd::OnMoveValueChanged(CControlUI*) {}
void CMainWnd::OnItemSelect(CControlUI*) {}
void CMainWnd::OnColorChanged(CControlUI*) {}
void CMainWnd::OnWindowSize(CControlUI*) {}
void CMainWnd::OnPointerEnter(CControlUI*) {}
void CMainWnd::OnPointerLeave(CControlUI*) {}
void CMainWnd::OnControlKillFocus(CControlUI*) {}
void CMainWnd::OnSelectEnd(TNotifyUI&) {}
