/*
 * Game event and light restore handlers with empty bodies; calling them changes nothing.
 */
#include "app/MainWnd.h"

void CMainWnd::OnGameEvent(WPARAM, LPARAM) {}
void CMainWnd::RestoreGameLight() {}
