#include "app/MainWnd.h"

void CMainWnd::OnHookKeySingle(WPARAM, LPARAM) {}
void CMainWnd::OnHookKbMacro(UINT, WPARAM, LPARAM) {}
void CMainWnd::OnHookMsMacro(UINT, WPARAM, LPARAM) {}
