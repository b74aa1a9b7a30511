#include "app/window/MainWnd.h"

using namespace DuiLib;

// The settings window and the page switches.
void CMainWnd::BuildUpdateList() {}
void CMainWnd::RestoreDefaultSettings() {}
void CMainWnd::SelectOptionTab(int) {}
void CMainWnd::ShowMouseSettingsTab(int) {}
void CMainWnd::ToggleProfileMenu() {}
void CMainWnd::ShowSettingsWindow(int) {}
