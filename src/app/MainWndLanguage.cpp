/*
 * Supplies the language setting, fixed at 0, and the two data folders; the default one lies below
 * the program's own folder.
 */
#include "app/MainWnd.h"

using namespace DuiLib;

int CMainWnd::ReadLanguageSetting() { return 0; }
void CMainWnd::WriteLanguageSetting(int) {}
void CMainWnd::ApplyLanguage(int) {}
void CMainWnd::SetupFonts(LPCTSTR) {}
CDuiString CMainWnd::GetDefaultDataDir() { return CPaintManagerUI::GetInstancePath() + L"DefaultData\\"; }
CDuiString CMainWnd::GetAppDataDir() { return m_Options.appDataDir; }
