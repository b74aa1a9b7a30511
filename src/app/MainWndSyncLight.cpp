/*
 * Light synchronisation steps with empty bodies; calling them changes no state.
 */
#include "app/MainWnd.h"

void CMainWnd::SyncLightBreath() {}
void CMainWnd::SyncLightStatic() {}
void CMainWnd::SyncLightBlink() {}
void CMainWnd::SyncLightCycle() {}
void CMainWnd::SyncLightOff() {}
void CMainWnd::PushSyncLightColor(uint8_t, uint8_t, uint8_t, uint8_t) {}
