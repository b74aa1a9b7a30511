/*
 * Carries changes made on the settings page into the active device. A setting handler reads the
 * new value from the device's page controls, puts it into the stored DPI stages or option words,
 * and saves the profile. DPI, polling-rate and keyboard-flag changes also go to the hardware
 * through SaveAndSend, while repeat, pointer, scroll and double-click changes only reach the
 * profile. Option words hold two 16-bit settings each, so a handler must start from the stored
 * words and change just its own half. The recoil and headset handlers pass the call on to the page
 * object that does the work, and a handler whose kind of device is not active does nothing.
 */
#include "app/window/MainWnd.h"

#include "devices/accessory/OlvaneHS6533Device.h"
#include "devices/keyboard/OlvaneKeyboardDevice.h"
#include "devices/mouse/OlvaneMouseDevice.h"
#include "pages/panels/ShootControlUI.h"
#include "pages/windows/MsgWnd.h"

using namespace DuiLib;

namespace {

// Upper bound for the keyboard branch of OnPollingRateOption: options 0 to 3 are accepted. Mice
// use their own count.
constexpr int kKeyboardPollingRates = 4;

bool IsDpiStage(int stage) {
    return stage >= 0 && stage < COlvaneMouseDevice::kDpiStageCount;
}

// A copy of the mouse's stages with at least count entries.
std::vector<DpiStage> StagesOf(COlvaneMouseDevice& mouse, size_t count) {
    // A list that is long enough comes back unchanged. A shorter one grows with value-initialised
    // stages, so that the caller can index up to count - 1.
    std::vector<DpiStage> stages = mouse.GetDpiStages();
    if (stages.size() < count)
        stages.resize(count);
    return stages;
}

// Without a DPI scale the stage's editors hold no position the mouse could use: the stage keeps
// the position it has and the page shows it again; true then, and nothing is to be stored.
bool KeepsStoredStage(COlvaneMouseDevice& mouse, int stage) {
    if (mouse.HasDpiScale())
        return false;
    const std::vector<DpiStage> stages = mouse.GetDpiStages();
    // A stage past the end of the stored list has no position to show again; the result is still
    // true, so the caller stops either way.
    if (size_t(stage) < stages.size())
        mouse.SetDpiSlider(stage, stages[size_t(stage)].StageDPIX);
    return true;
}

// The profile file first, then the configuration record to the device.
void SaveAndSend(COlvaneUSBDevice& device) {
    device.SaveProfile();
    device.WriteConfig(0, 0, 1, g_ScreenWidth, g_ScreenHeight);
}

// Replaces bits 16 to 31 and keeps the lower half: 0x00030005 with value 2 becomes 0x00020005. The
// inner cast cuts the value to 16 bits, and the outer one makes the shift unsigned.
uint32_t WithHigh(uint32_t word, int value) {
    return uint32_t(uint16_t(value)) << 16 | (word & 0xFFFF);
}
// Replaces bits 0 to 15 and keeps the upper half: 0x00030005 with value 7 becomes 0x00030007.
uint32_t WithLow(uint32_t word, int value) {
    return (word & 0xFFFF0000u) | uint16_t(value);
}

// The setter takes all three words at once, so callers pass the words they did not touch as they
// read them.
void StoreMouseOptions(COlvaneMouseDevice& mouse, const MouseSystemStages& options) {
    mouse.SetSystemOptions(options.Word[0], options.Word[1], options.Word[2]);
}

// Passes a null mouse through, which lets the handlers hand over the result of ActiveMouse without
// a check of their own.
CShootControlUI* ShootControlOf(COlvaneMouseDevice* mouse) {
    return mouse ? mouse->GetShootControl() : nullptr;
}

// Null for no device, for a type other than 7 and for a page of another class, so one test in the
// handler covers all three.
COlvaneHS6533Device* AsHeadset(COlvaneUSBDevice* device) {
    return device && device->GetDeviceType() == 7 ? dynamic_cast<COlvaneHS6533Device*>(device) : nullptr;
}

} // namespace

// GetActiveDevice looks for a tab that is both visible and selected; without one, or with a device
// of another type or class, the result is null.
COlvaneMouseDevice* CMainWnd::ActiveMouse() {
    COlvaneUSBDevice* device = GetActiveDevice();
    return device && device->GetDeviceType() == 2 ? dynamic_cast<COlvaneMouseDevice*>(device) : nullptr;
}

COlvaneKeyboardDevice* CMainWnd::ActiveKeyboard() {
    COlvaneUSBDevice* device = GetActiveDevice();
    return device && device->GetDeviceType() == 1 ? dynamic_cast<COlvaneKeyboardDevice*>(device) : nullptr;
}

void CMainWnd::OnDpiEnableCheck(int stage) {
    COlvaneMouseDevice* mouse = ActiveMouse();
    if (!mouse || !IsDpiStage(stage))
        return;
    // The check box has already changed when this runs. Handing its state to the setter gives the
    // page the chance to correct it, so the value to store is read only afterwards.
    mouse->SetDpiStageEnabled(stage, mouse->IsDpiStageEnabled(stage));
    // Read back: the page keeps the last enabled stage on.
    const int enabled = mouse->IsDpiStageEnabled(stage);
    // Stage 2, for example, needs three entries before it can be written.
    std::vector<DpiStage> stages = StagesOf(*mouse, size_t(stage) + 1);
    stages[size_t(stage)].StageActive = uint8_t(enabled);
    mouse->SetDpiStages(stages);
    SaveAndSend(*mouse);
}

void CMainWnd::OnDpiSelectCheck(int stage) {
    COlvaneMouseDevice* mouse = ActiveMouse();
    if (!mouse || !IsDpiStage(stage))
        return;
    mouse->SelectDpiStage(stage);
    // The whole set is fetched because the loop below rewrites the position of every stage, not
    // just that of the selected one.
    std::vector<DpiStage> stages = StagesOf(*mouse, COlvaneMouseDevice::kDpiStageCount);
    const bool scaled = mouse->HasDpiScale();
    for (int s = 0; s < COlvaneMouseDevice::kDpiStageCount; ++s) {
        // Without a DPI scale the sliders give no usable position, so the stored one is drawn and
        // stored again unchanged.
        const int position = scaled ? mouse->GetDpiSlider(s) : stages[size_t(s)].StageDPIX;
        // Redraws the thumbs: the active stage's differs.
        mouse->SetDpiSlider(s, position);
        stages[size_t(s)].StageDPIX = uint16_t(position);
    }
    mouse->SetDpiStages(stages);
    SaveAndSend(*mouse);
}

void CMainWnd::OnDpiSlider(int stage) {
    COlvaneMouseDevice* mouse = ActiveMouse();
    // The range test must come before KeepsStoredStage, which turns the stage into an unsigned
    // index and may already redraw the slider.
    if (!mouse || !IsDpiStage(stage) || KeepsStoredStage(*mouse, stage))
        return;
    const int position = mouse->GetDpiSlider(stage);
    mouse->SetDpiSlider(stage, position);
    std::vector<DpiStage> stages = StagesOf(*mouse, size_t(stage) + 1);
    stages[size_t(stage)].StageDPIX = uint16_t(position);
    mouse->SetDpiStages(stages);
    SaveAndSend(*mouse);
}

void CMainWnd::OnDpiSliderMove(int stage) {
    COlvaneMouseDevice* mouse = ActiveMouse();
    if (!mouse || !IsDpiStage(stage) || KeepsStoredStage(*mouse, stage))
        return;
    // Runs while the thumb moves: the slider is redrawn at its own position, but nothing is
    // stored, saved or sent. OnDpiSlider does that.
    mouse->SetDpiSlider(stage, mouse->GetDpiSlider(stage));
}

void CMainWnd::OnDpiEditDone(int stage) {
    COlvaneMouseDevice* mouse = ActiveMouse();
    if (!mouse || !IsDpiStage(stage) || KeepsStoredStage(*mouse, stage))
        return;
    // The typed DPI is turned into a slider position first, since stages store positions and not
    // the number in the editor.
    const int position = mouse->DpiEditToSlider(stage);
    mouse->SetDpiSlider(stage, position);
    // The slider clamps the position; the stage takes what it shows.
    const int shown = mouse->GetDpiSlider(stage);
    std::vector<DpiStage> stages = StagesOf(*mouse, size_t(stage) + 1);
    stages[size_t(stage)].StageDPIX = uint16_t(shown);
    mouse->SetDpiStages(stages);
    SaveAndSend(*mouse);
}

void CMainWnd::OnPollingRateOption(int n) {
    COlvaneUSBDevice* device = GetActiveDevice();
    if (!device || n < 0)
        return;
    // The upper limit depends on the kind of device, so it is tested inside each branch; only the
    // negative case is common to both.
    if (COlvaneMouseDevice* mouse = ActiveMouse()) {
        if (n >= COlvaneMouseDevice::kPollingRateCount)
            return;
        mouse->SetPollingRateOption(n);
        MouseSystemStages options = mouse->GetSystemOptions();
        // The mouse keeps its polling rate in the upper half of word 2. The lower half holds the
        // scroll lines and must survive.
        options.Word[2] = WithHigh(options.Word[2], n);
        StoreMouseOptions(*mouse, options);
        SaveAndSend(*mouse);
    } else if (COlvaneKeyboardDevice* keyboard = ActiveKeyboard()) {
        if (n >= kKeyboardPollingRates)
            return;
        keyboard->SetPollingRateOption(n);
        KeyboardSystemStages options = keyboard->GetSystemOptions();
        // The keyboard keeps it in the upper half of word 1 instead, beside the six-key flag in
        // the lower half.
        options.Word[1] = WithHigh(options.Word[1], n);
        keyboard->SetSystemOptions(options);
        SaveAndSend(*keyboard);
    }
}

void CMainWnd::OnRepeatDelayOption(int n) {
    COlvaneKeyboardDevice* keyboard = ActiveKeyboard();
    if (!keyboard || n < 0 || n > 3)
        return;
    CDuiString name;
    // Option 2 needs a control named repeat_delay_check_2 on this keyboard's page. A page without
    // that control does not offer the option, and nothing is changed.
    name.Format(L"repeat_delay_check_%d", n);
    if (!m_pm.FindSubControlByName(keyboard, name))
        return;
    keyboard->SetRepeatDelayOption(n);
    KeyboardSystemStages options = keyboard->GetSystemOptions();
    options.Word[0] = WithHigh(options.Word[0], n);
    keyboard->SetSystemOptions(options);
    keyboard->SaveProfile();
}

void CMainWnd::OnRepeatRate() {
    COlvaneKeyboardDevice* keyboard = ActiveKeyboard();
    if (!keyboard)
        return;
    KeyboardSystemStages options = keyboard->GetSystemOptions();
    // The rate shares word 0 with the repeat delay, which OnRepeatDelayOption keeps in the upper
    // half.
    options.Word[0] = WithLow(options.Word[0], keyboard->GetRepeatRate());
    keyboard->SetSystemOptions(options);
    keyboard->SaveProfile();
}

void CMainWnd::OnKeyboardFlagOption(int flag) {
    COlvaneKeyboardDevice* keyboard = ActiveKeyboard();
    if (!keyboard)
        return;
    KeyboardSystemStages options = keyboard->GetSystemOptions();
    // Flags 0 and 1 are the two halves of word 2, and flag 2 is the lower half of word 1. Another
    // number leaves before anything is saved or sent.
    switch (flag) {
    case 0:
        options.Word[2] = WithHigh(options.Word[2], keyboard->GetWinLockOption() ? 1 : 0);
        break;
    case 1:
        options.Word[2] = WithLow(options.Word[2], keyboard->GetWKeyOption() ? 1 : 0);
        break;
    case 2:
        options.Word[1] = WithLow(options.Word[1], keyboard->GetSixKeyOption() ? 1 : 0);
        break;
    default:
        return;
    }
    keyboard->SetSystemOptions(options);
    SaveAndSend(*keyboard);
}

void CMainWnd::OnPointerSpeed() {
    COlvaneMouseDevice* mouse = ActiveMouse();
    if (!mouse)
        return;
    MouseSystemStages options = mouse->GetSystemOptions();
    // Pointer speed is the upper half of word 0; the lower half belongs to OnDoubleClickSpeed.
    options.Word[0] = WithHigh(options.Word[0], mouse->GetPointerSpeed());
    StoreMouseOptions(*mouse, options);
    mouse->SaveProfile();
}

void CMainWnd::OnPointerPrecision() {
    COlvaneMouseDevice* mouse = ActiveMouse();
    if (!mouse)
        return;
    MouseSystemStages options = mouse->GetSystemOptions();
    // Precision is the lower half of word 1; the upper half holds the page value written by the
    // scroll handlers.
    options.Word[1] = WithLow(options.Word[1], mouse->GetPointerPrecision());
    StoreMouseOptions(*mouse, options);
    mouse->SaveProfile();
}

void CMainWnd::OnScrollSpeed() {
    COlvaneMouseDevice* mouse = ActiveMouse();
    if (!mouse)
        return;
    const int lines = mouse->GetScrollSpeed();
    // Choosing a line count turns page scrolling off. Both the call and the stored word get page
    // 0, so that the mouse's scroll state and its profile agree.
    mouse->SetScrollOptions(0, lines);
    MouseSystemStages options = mouse->GetSystemOptions();
    options.Word[2] = WithLow(options.Word[2], lines);
    options.Word[1] = WithHigh(options.Word[1], 0);
    StoreMouseOptions(*mouse, options);
    mouse->SaveProfile();
}

void CMainWnd::OnScrollPage() {
    COlvaneMouseDevice* mouse = ActiveMouse();
    if (!mouse)
        return;
    const int lines = mouse->GetScrollSpeed();
    const int page = mouse->GetScrollPage();
    // The line count is passed and stored together with the page value, so it is still there when
    // page scrolling is turned off again.
    mouse->SetScrollOptions(page, lines);
    MouseSystemStages options = mouse->GetSystemOptions();
    options.Word[2] = WithLow(options.Word[2], lines);
    options.Word[1] = WithHigh(options.Word[1], page);
    StoreMouseOptions(*mouse, options);
    mouse->SaveProfile();
}

void CMainWnd::OnDoubleClickSpeed() {
    COlvaneMouseDevice* mouse = ActiveMouse();
    if (!mouse)
        return;
    MouseSystemStages options = mouse->GetSystemOptions();
    options.Word[0] = WithLow(options.Word[0], mouse->GetDoubleClickSpeed());
    StoreMouseOptions(*mouse, options);
    mouse->SaveProfile();
}

void CMainWnd::SelectGun(int n) {
    if (CShootControlUI* shoot = ShootControlOf(ActiveMouse())) {
        shoot->SelectGun(n);
        // Loading takes no gun number, so it has to follow the selection.
        shoot->LoadBullet();
    }
}

void CMainWnd::SelectBullet(int n) {
    if (CShootControlUI* shoot = ShootControlOf(ActiveMouse()))
        shoot->SelectBullet(n);
}

void CMainWnd::StepBullet(bool next) {
    if (CShootControlUI* shoot = ShootControlOf(ActiveMouse())) {
        if (next)
            shoot->SelectNextBullet();
        else
            shoot->SelectPrevBullet();
    }
}

void CMainWnd::SaveBullet() {
    if (CShootControlUI* shoot = ShootControlOf(ActiveMouse()))
        shoot->SaveBullet();
}

void CMainWnd::WriteRecoilTables() {
    COlvaneMouseDevice* mouse = ActiveMouse();
    // A result other than 1 counts as failure and brings up the message. With no active mouse the
    // first test stops the condition, and no message appears.
    if (mouse && mouse->WriteRecoilTables() != 1)
        ShowMainMessage(L"message_text_7", 0);
}

void CMainWnd::ResetRecoilData() {
    if (CShootControlUI* shoot = ShootControlOf(ActiveMouse()))
        shoot->ResetShootData();
}

void CMainWnd::OnBulletXDirection() {
    if (CShootControlUI* shoot = ShootControlOf(ActiveMouse()))
        shoot->UpdateXDirectionText();
}

void CMainWnd::OnBulletYDirection() {
    if (CShootControlUI* shoot = ShootControlOf(ActiveMouse()))
        shoot->UpdateYDirectionText();
}

void CMainWnd::ToggleMagicVoice() {
    if (COlvaneHS6533Device* headset = AsHeadset(GetActiveDevice()))
        headset->ToggleMagicVoice();
}

void CMainWnd::SelectMagicVoice(int n) {
    if (COlvaneHS6533Device* headset = AsHeadset(GetActiveDevice()))
        headset->SelectMagicVoice(n);
}

void CMainWnd::ToggleMicInMute() {
    if (COlvaneHS6533Device* headset = AsHeadset(GetActiveDevice()))
        headset->ToggleMicInMute();
}

void CMainWnd::SetMicInVolume() {
    if (COlvaneHS6533Device* headset = AsHeadset(GetActiveDevice()))
        headset->SetMicInVolume();
}

void CMainWnd::ToggleMicMonitorMute() {
    if (COlvaneHS6533Device* headset = AsHeadset(GetActiveDevice()))
        headset->ToggleMicMonitorMute();
}

void CMainWnd::SetMicMonitorVolume() {
    if (COlvaneHS6533Device* headset = AsHeadset(GetActiveDevice()))
        headset->SetMicMonitorVolume();
}

void CMainWnd::SetHeadsetEqBand(int band) {
    if (COlvaneHS6533Device* headset = AsHeadset(GetActiveDevice()))
        headset->SetEqBand(band);
}

void CMainWnd::SelectHeadsetEqPreset(int n) {
    if (COlvaneHS6533Device* headset = AsHeadset(GetActiveDevice()))
        headset->SelectEqPreset(n);
}

void CMainWnd::ApplyCustomEq() {
    if (COlvaneHS6533Device* headset = AsHeadset(GetActiveDevice()))
        headset->ApplyEq();
}

void CMainWnd::SaveHeadsetEq() {
    // Unlike the other headset handlers this one needs the result of the call, because one outcome
    // has to be told to the user.
    COlvaneHS6533Device* headset = AsHeadset(GetActiveDevice());
    if (!headset)
        return;
    // 0: a custom equaliser of that name exists; 1 saved and -1 nothing to save show nothing.
    if (headset->SaveCustomEq() == 0)
        ShowMessageBox(GetHWND(), L"", L"message_text_5", m_Dpi, 1, 0);
}

void CMainWnd::DeleteHeadsetEq() {
    if (COlvaneHS6533Device* headset = AsHeadset(GetActiveDevice()))
        headset->DeleteCustomEq();
}
