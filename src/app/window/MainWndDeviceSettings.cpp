#include "app/window/MainWnd.h"

using namespace DuiLib;

// The DPI, system-setting, recoil and headset commands of the active device.
void CMainWnd::OnDpiEnableCheck(int) {}
void CMainWnd::OnDpiSelectCheck(int) {}
void CMainWnd::OnDpiSlider(int) {}
void CMainWnd::OnDpiSliderMove(int) {}
void CMainWnd::OnDpiEditDone(int) {}
void CMainWnd::OnPollingRateOption(int) {}
void CMainWnd::OnRepeatDelayOption(int) {}
void CMainWnd::OnRepeatRate() {}
void CMainWnd::OnKeyboardFlagOption(int) {}
void CMainWnd::OnPointerSpeed() {}
void CMainWnd::OnPointerPrecision() {}
void CMainWnd::OnScrollSpeed() {}
void CMainWnd::OnScrollPage() {}
void CMainWnd::OnDoubleClickSpeed() {}
void CMainWnd::SelectGun(int) {}
void CMainWnd::SelectBullet(int) {}
void CMainWnd::StepBullet(bool) {}
void CMainWnd::SaveBullet() {}
void CMainWnd::WriteRecoilTables() {}
void CMainWnd::ResetRecoilData() {}
void CMainWnd::OnBulletXDirection() {}
void CMainWnd::OnBulletYDirection() {}
void CMainWnd::ToggleMagicVoice() {}
void CMainWnd::SelectMagicVoice(int) {}
void CMainWnd::ToggleMicInMute() {}
void CMainWnd::SetMicInVolume() {}
void CMainWnd::ToggleMicMonitorMute() {}
void CMainWnd::SetMicMonitorVolume() {}
void CMainWnd::SetHeadsetEqBand(int) {}
void CMainWnd::SelectHeadsetEqPreset(int) {}
void CMainWnd::ApplyCustomEq() {}
void CMainWnd::SaveHeadsetEq() {}
void CMainWnd::DeleteHeadsetEq() {}
