/*
 * Tray, menu and monitor methods, mostly empty; DpiForMonitor reports 96, the Windows value for
 * 100% scaling.
 */
#include "app/MainWnd.h"

using namespace DuiLib;

void CMainWnd::OnTrayNotify(LPARAM) {}
void CMainWnd::ShowTrayMenu() {}
void CMainWnd::AdjustTrayMenuPosition(POINT&, int&, const RECT&) {}
void CMainWnd::ShowMacroActionMenu(TNotifyUI&) {}
void CMainWnd::OnMenuClick(WPARAM) {}
void CMainWnd::OnMenuCommand(const CDuiString&) {}
void CMainWnd::FitWindowToMonitor() {}
int CMainWnd::DpiForMonitor(int, int) { return 96; }
void CMainWnd::OnDisplayChange(WPARAM, LPARAM) {}
void CMainWnd::CloseChildWindows() {}
// Both tests are needed: a minimised window still counts as visible to IsWindowVisible.
bool CMainWnd::IsWindowShown() { return ::IsWindowVisible(GetHWND()) && !::IsIconic(GetHWND()); }
