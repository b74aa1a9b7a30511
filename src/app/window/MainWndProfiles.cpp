#include "app/window/MainWnd.h"

using namespace DuiLib;

// The profile and file commands of the active device page.
void CMainWnd::AddProfile() {}
void CMainWnd::DeleteProfile() {}
void CMainWnd::CopyProfile() {}
void CMainWnd::ImportProfile() {}
void CMainWnd::ExportProfile() {}
void CMainWnd::RenameProfile() {}
void CMainWnd::ResetDevice() {}
void CMainWnd::ImportMacro() {}
void CMainWnd::ExportMacro() {}
void CMainWnd::ImportShootData() {}
void CMainWnd::ExportShootData() {}
void CMainWnd::OnDeviceKeyClick(int) {}
void CMainWnd::SwitchProfile() {}
