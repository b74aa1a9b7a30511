/*
 * Hook message handlers with empty bodies; DispatchHookMessage returns false for every message,
 * whatever its arguments.
 */
#include "app/MainWnd.h"

void CMainWnd::OnHookKeySingle(WPARAM, LPARAM) {}
void CMainWnd::OnHookKbMacro(UINT, WPARAM, LPARAM) {}
void CMainWnd::OnHookMsMacro(UINT, WPARAM, LPARAM) {}
bool CMainWnd::DispatchHookMessage(UINT, WPARAM, LPARAM) { return false; }
void CMainWnd::OnHookSwitch(WPARAM) {}
void CMainWnd::EnableInputCapture(int, bool, bool, bool) {}
void CMainWnd::EndInputCapture() {}
