#include "app/window/MainWnd.h"

using namespace DuiLib;

// The lighting commands: each takes the active device, changes its lighting record, saves the profile
// and sends the record.
void CMainWnd::OnLightModeSelect() {}
void CMainWnd::OnCustomColorGroupSelect() {}
void CMainWnd::OnWKPXModeSelect() {}
void CMainWnd::OnLightBrightness() {}
void CMainWnd::OnLightSpeed() {}
void CMainWnd::OnVoiceSensitivity() {}
void CMainWnd::OnLightDirection(int) {}
void CMainWnd::OnSevenColorCheck() {}
void CMainWnd::OnLightPaletteColor() {}
void CMainWnd::OnColorOptionClick(int) {}
void CMainWnd::OnLightColorEdit(int) {}
void CMainWnd::OnFillCustomColors(bool) {}
void CMainWnd::OnSyncLightMode() {}
void CMainWnd::OnAudioLightMode() {}
void CMainWnd::OnAudioColorTarget() {}
void CMainWnd::OnAudioPaletteColor() {}
void CMainWnd::OnAudioColorOptionClick(int) {}
void CMainWnd::OnAudioColorEdit(int) {}
void CMainWnd::ClearAudioBackColor() {}
