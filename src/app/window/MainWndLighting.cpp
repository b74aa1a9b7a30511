/*
 * Carries changes of the light controls to the active device. The plain light handlers give
 * ChangeLight small functions that read the panel and edit a copy of the light record;
 * FinishLightWrite then stores, saves, applies and sends it. The audio light handlers take a
 * shorter path through ChangeAudioLight, which works on AudioLightColors and sends no WriteConfig.
 * OnSyncLightMode spreads the active device's effect over the four device families, translating
 * the effect number for each type.
 */
#include "app/window/MainWnd.h"

#include <cwctype>

#include "app/synclight/SyncLightSettings.h"
#include "devices/base/OlvaneUSBDevice.h"
#include "devices/keyboard/OlvaneKeyboardDevice.h"
#include "pages/panels/LightControlUI.h"

using namespace DuiLib;

namespace {

CDuiString Decimal(int value) {
    CDuiString text;
    text.Format(L"%d", value);
    return text;
}

// The keyboard page of the active device, or nullptr when the active page is no keyboard.
COlvaneKeyboardDevice* AsKeyboard(COlvaneUSBDevice* device) {
    // The type is tested before the cast, and a null device gives nullptr, so callers can pass
    // GetActiveDevice() directly.
    return device && device->GetDeviceType() == 1 ? dynamic_cast<COlvaneKeyboardDevice*>(device) : nullptr;
}

// Any channel other than 0 and 1 lands in blue, so the caller has to check the range first, as
// OnLightColorEdit does.
void SetChannel(LightInfoRecord& record, int channel, uint8_t value) {
    if (channel == 0)
        record.Red = value;
    else if (channel == 1)
        record.Green = value;
    else
        record.Blue = value;
}

// Effect numbers of the synchronous modes 0 (breathing) to 4 (off), per device type.
const uint8_t* SyncEffects(int type) {
    // The position in a row is the mode, so the three rows must keep the same order: keyboard
    // effect 34 is mode 2, which is effect 4 on a mouse and on an accessory.
    static const uint8_t kKeyboard[5] = {5, 6, 34, 4, 21};
    static const uint8_t kMouse[5] = {2, 3, 4, 1, 10};
    static const uint8_t kAccessory[5] = {2, 3, 4, 1, 8};
    switch (type) {
    case 1:
        return kKeyboard;
    case 2:
        return kMouse;
    case 3:
    case 7:
        return kAccessory;
    // Other device types have no synchronous modes; a caller with an unchecked type must test for
    // nullptr.
    default:
        return nullptr;
    }
}

} // namespace

// Reads a level from 0 to 255 out of whatever the user typed. Leading spaces and one sign are
// skipped and reading ends at the first non-digit: " 12x" gives 12, "300" gives 255, "-5", "abc"
// and an empty text give 0.
int CMainWnd::ColorLevelFromText(LPCTSTR text) {
    if (!text)
        return 0;
    const wchar_t* p = text;
    while (*p == L' ')
        ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-')
        negative = *p++ == L'-';
    if (!std::iswdigit(*p))
        return 0;
    long value = 0;
    // Stopping once the value passes 255 keeps a long row of digits from overflowing: "99999" ends
    // at 999 after three digits and is then cut to 255.
    for (; std::iswdigit(*p) && value <= 255; ++p)
        value = value * 10 + (*p - L'0');
    if (negative)
        return 0;
    return value > 255 ? 255 : int(value);
}

// The last steps of a light change, in a fixed order: the record goes into the device before the
// profile is saved and applied, and WriteConfig comes last. `afterApply` updates the panel in
// between and runs even when `apply` is false, but not without a panel.
void CMainWnd::FinishLightWrite(COlvaneUSBDevice* device, const LightInfoRecord& record, bool apply,
                                const std::function<void(CLightControlUI&)>& afterApply) {
    device->SetLightInfo(record);
    device->SaveProfile();
    if (apply)
        device->ApplyProfile();
    if (afterApply)
        if (CLightControlUI* panel = device->GetLightControlPanel())
            afterApply(*panel);
    device->WriteConfig(0, 0, 1, g_ScreenWidth, g_ScreenHeight);
}

// The common path of the light handlers. `read` takes the new value from the panel and may stop
// the change with a negative result; `change` puts the value into the record; `afterApply`, which
// may be empty, brings the other controls into line. `keyboardOnly` ignores other devices, and
// `leaveSync` takes the device out of synchronised lighting.
void CMainWnd::ChangeLight(bool keyboardOnly, bool leaveSync,
                           const std::function<int(CLightControlUI&)>& read,
                           const std::function<void(LightInfoRecord&, int)>& change,
                           const std::function<void(CLightControlUI&)>& afterApply) {
    COlvaneUSBDevice* device = GetActiveDevice();
    if (!device || (keyboardOnly && !AsKeyboard(device)))
        return;
    CLightControlUI* panel = device->GetLightControlPanel();
    if (!panel)
        return;
    if (leaveSync)
        device->SetSyncLightFlag(0);
    const int value = read(*panel);
    // A control the skin lacks reads as -1.
    if (value < 0)
        return;
    // The record is edited as a copy of the stored one, so fields that `change` does not touch
    // keep their values.
    LightInfoRecord record = device->GetLightInfo();
    change(record, value);
    FinishLightWrite(device, record, true, afterApply);
}

// Only the effect number changes; colour, brightness and speed stay as the record has them.
void CMainWnd::OnLightModeSelect() {
    ChangeLight(
        false, true,
        [](CLightControlUI& panel) {
            const int mode = panel.GetLightMode();
            panel.SetLightMode(mode);
            return mode;
        },
        [](LightInfoRecord& r, int v) { r.SelectItem = uint8_t(v); });
}

// Does not go through ChangeLight, because the keyboard has to select the group before the record
// is written and reload its colours afterwards. The synchronisation flag is left alone.
void CMainWnd::OnCustomColorGroupSelect() {
    COlvaneKeyboardDevice* keyboard = AsKeyboard(GetActiveDevice());
    CLightControlUI* panel = keyboard ? keyboard->GetLightControlPanel() : nullptr;
    if (!panel)
        return;
    const int group = panel->GetCustomMode();
    if (group < 0)
        return;
    keyboard->SelectCustomColorGroup(group);
    LightInfoRecord record = keyboard->GetLightInfo();
    record.CustomGroup = uint8_t(group);
    // The group's colours come from the profile after the record went out; the apply is left out.
    FinishLightWrite(keyboard, record, false, nullptr);
    keyboard->ReloadCustomColors();
}

// Works on keyboards only and leaves synchronisation on, since it sets WKPXLedMode and not the
// effect in SelectItem.
void CMainWnd::OnWKPXModeSelect() {
    ChangeLight(
        true, false,
        [](CLightControlUI& panel) {
            const int mode = panel.GetWKPXMode();
            panel.SetWKPXMode(mode);
            return mode;
        },
        [](LightInfoRecord& r, int v) { r.WKPXLedMode = uint8_t(v); });
}

void CMainWnd::OnLightBrightness() {
    ChangeLight(
        false, true,
        [](CLightControlUI& panel) {
            const int level = panel.GetBrightness();
            panel.SetBrightness(level);
            return level;
        },
        [](LightInfoRecord& r, int v) { r.Light = uint8_t(v); });
}

void CMainWnd::OnLightSpeed() {
    ChangeLight(
        false, true,
        [](CLightControlUI& panel) {
            const int speed = panel.GetSpeed();
            panel.SetSpeed(speed);
            return speed;
        },
        [](LightInfoRecord& r, int v) { r.Speed = uint8_t(v); });
}

// The value comes from the keyboard object rather than from the light panel, but ChangeLight still
// does nothing when the keyboard has no such panel.
void CMainWnd::OnVoiceSensitivity() {
    COlvaneKeyboardDevice* keyboard = AsKeyboard(GetActiveDevice());
    if (!keyboard)
        return;
    ChangeLight(
        true, true,
        [keyboard](CLightControlUI&) {
            const int value = keyboard->GetVoiceSensitivity();
            keyboard->SetVoiceSensitivity(value);
            return value;
        },
        [](LightInfoRecord& r, int v) { r.byVoiceSensitivity = uint8_t(v); });
}

// The direction comes from the caller, so `read` only shows it on the panel and hands it on; a
// negative one would end the change there.
void CMainWnd::OnLightDirection(int direction) {
    ChangeLight(
        false, true,
        [direction](CLightControlUI& panel) {
            panel.SetDirection(direction);
            return direction;
        },
        [](LightInfoRecord& r, int v) { r.Fx = uint8_t(v); });
}

// Unchecking gives 0, which is a valid value; only negative results stop ChangeLight.
void CMainWnd::OnSevenColorCheck() {
    ChangeLight(
        false, true,
        [](CLightControlUI& panel) {
            const bool on = panel.IsSevenColor();
            panel.SetSevenColor(on);
            return on ? 1 : 0;
        },
        [](LightInfoRecord& r, int v) { r.MultiColor = uint8_t(v); });
}

namespace {

// Takes the colour apart and drops the alpha byte: 0xFF336699 gives red 51, green 102 and blue
// 153. MultiColor is cleared because a single colour has been chosen.
void SetColor(LightInfoRecord& r, DWORD argb) {
    r.Red = uint8_t(argb >> 16);
    r.Green = uint8_t(argb >> 8);
    r.Blue = uint8_t(argb);
    r.MultiColor = 0;
}

// The panel's side of SetColor: the three texts and the cleared seven-colour check show what the
// record now holds.
void ShowColorTexts(CLightControlUI& panel, DWORD argb) {
    panel.SetRedText(Decimal(int((argb >> 16) & 0xFF)));
    panel.SetGreenText(Decimal(int((argb >> 8) & 0xFF)));
    panel.SetBlueText(Decimal(int(argb & 0xFF)));
    panel.SetSevenColor(false);
}

} // namespace

// The palette is the source here, so the texts and the colour button follow it.
void CMainWnd::OnLightPaletteColor() {
    DWORD colour = 0;
    ChangeLight(
        false, true,
        [&colour](CLightControlUI& panel) {
            // The colour travels in the captured variable and not as the result: with an alpha of
            // 0xFF it would be negative as an int, and ChangeLight would take it for a missing
            // control.
            colour = panel.GetPaletteColor();
            return 0;
        },
        [&colour](LightInfoRecord& r, int) { SetColor(r, colour); },
        [&colour](CLightControlUI& panel) {
            ShowColorTexts(panel, colour);
            panel.SetColorButtonColor(colour);
        });
}

// Here the preset is the source, so the palette is set to its colour along with the texts.
void CMainWnd::OnColorOptionClick(int n) {
    DWORD colour = 0;
    // A preset keeps a synchronised device synchronised.
    ChangeLight(
        false, false,
        [&colour, n](CLightControlUI& panel) {
            colour = panel.GetColorOptionColor(n);
            return 0;
        },
        [&colour](LightInfoRecord& r, int) { SetColor(r, colour); },
        [&colour](CLightControlUI& panel) {
            ShowColorTexts(panel, colour);
            panel.SetPaletteColor(colour);
        });
}

// Changes one channel, 0 for red, 1 for green and 2 for blue, and keeps the other two from the
// stored record.
void CMainWnd::OnLightColorEdit(int channel) {
    if (channel < 0 || channel > 2)
        return;
    // Filled by `change` and read by `afterApply`, which is not given the record but needs all
    // three channels for the palette.
    LightInfoRecord changed;
    ChangeLight(
        false, true,
        [channel](CLightControlUI& panel) {
            const CDuiString text = channel == 0   ? panel.GetRedText()
                                    : channel == 1 ? panel.GetGreenText()
                                                   : panel.GetBlueText();
            const int value = ColorLevelFromText(text);
            // The edit shows the level that was taken.
            const CDuiString shown = Decimal(value);
            if (channel == 0)
                panel.SetRedText(shown);
            else if (channel == 1)
                panel.SetGreenText(shown);
            else
                panel.SetBlueText(shown);
            // Between 0 and 255, so it is never mistaken for a missing control and fits the byte
            // of the record.
            return value;
        },
        [&changed, channel](LightInfoRecord& r, int v) {
            SetChannel(r, channel, uint8_t(v));
            r.MultiColor = 0;
            changed = r;
        },
        [&changed](CLightControlUI& panel) {
            panel.SetSevenColor(false);
            panel.SetPaletteColor(CLightControlUI::ToArgb(changed.Red, changed.Green, changed.Blue));
        });
}

void CMainWnd::OnFillCustomColors(bool on) {
    if (COlvaneKeyboardDevice* keyboard = AsKeyboard(GetActiveDevice()))
        keyboard->FillCustomColors(on);
}

// Makes the active device's effect the common one. Nothing happens when its type has no
// synchronous modes or its current effect is not among them, as with keyboard effect 7.
void CMainWnd::OnSyncLightMode() {
    COlvaneUSBDevice* active = GetActiveDevice();
    if (!active)
        return;
    const uint8_t* effects = SyncEffects(active->GetDeviceType());
    if (!effects)
        return;
    LightInfoRecord record = active->GetLightInfo();
    int mode = -1;
    // Looks the effect number up backwards to find its mode; the loop ends at the first match.
    for (int m = 0; m < 5 && mode < 0; ++m)
        if (effects[m] == record.SelectItem)
            mode = m;
    if (mode < 0)
        return;
    SyncLightSettings settings;
    settings.mode = uint8_t(mode);
    settings.brightness = record.Light;
    settings.speed = record.Speed;
    settings.direction = record.Fx;
    settings.multiColor = record.MultiColor;
    settings.red = record.Red;
    settings.green = record.Green;
    settings.blue = record.Blue;
    // The common settings hold the mode and not an effect number, since the number differs between
    // device types.
    SetSyncLightSettings(settings);

    // Each list is paired with the type number SyncEffects expects. All four types have a table,
    // so the result is indexed below without a test.
    const struct {
        std::vector<COlvaneUSBDevice*> devices;
        int type;
    } families[] = {
        {GetKeyboardDevices(), 1},
        {GetMouseDevices(), 2},
        {GetMousePadDevices(), 3},
        {GetHeadsetDevices(), 7},
    };
    for (const auto& family : families) {
        // Only the effect number is exchanged per family: keyboard effect 6 is mode 1 and becomes
        // effect 3 on mice, mouse pads and headsets.
        record.SelectItem = SyncEffects(family.type)[mode];
        for (COlvaneUSBDevice* device : family.devices) {
            // A device whose command channel is closed keeps its flag, its panel and its profile
            // as they are. The active device is treated like the others.
            if (!device || !device->IsCommandChannelOpen())
                continue;
            device->SetSyncLightFlag(1);
            // The panel takes the whole record here, so FinishLightWrite needs no `afterApply`.
            if (CLightControlUI* panel = device->GetLightControlPanel())
                panel->SetLightInfo(record);
            FinishLightWrite(device, record, true, nullptr);
        }
    }
}

// The audio counterpart of ChangeLight. `readColour` is passed on to GetAudioLightInfo; `change`
// may be empty, and then the colours are stored just as that call returned them. Without a panel
// nothing is read or saved.
void CMainWnd::ChangeAudioLight(bool readColour,
                                const std::function<void(AudioLightColors&, CLightControlUI&)>& change) {
    COlvaneUSBDevice* device = GetActiveDevice();
    CLightControlUI* panel = device ? device->GetLightControlPanel() : nullptr;
    if (!panel)
        return;
    AudioLightColors colors = device->GetAudioLightInfo(readColour);
    if (change)
        change(colors, *panel);
    device->SetAudioLightInfo(colors);
    device->SaveProfile();
    device->ApplyProfile();
}

// There is no edit of its own: reading the audio settings and storing them again is the whole
// change.
void CMainWnd::OnAudioLightMode() {
    ChangeAudioLight(true, nullptr);
}

void CMainWnd::OnAudioColorTarget() {
    ChangeAudioLight(false, nullptr);
}

namespace {

// Leaves SevenColorFlags to the caller, unlike SetColor with MultiColor, because the callers clear
// it under different conditions.
void SetForeground(AudioLightColors& c, DWORD argb) {
    c.FgColorR = uint8_t(argb >> 16);
    c.FgColorG = uint8_t(argb >> 8);
    c.FgColorB = uint8_t(argb);
}

void SetBackground(AudioLightColors& c, DWORD argb) {
    c.BkColorR = uint8_t(argb >> 16);
    c.BkColorG = uint8_t(argb >> 8);
    c.BkColorB = uint8_t(argb);
}

} // namespace

void CMainWnd::OnAudioPaletteColor() {
    COlvaneUSBDevice* device = GetActiveDevice();
    // The panel is tested here as well, because the stored colours are read before
    // ChangeAudioLight makes its own test.
    if (!device || !device->GetLightControlPanel())
        return;
    // The stored colours, before the colour button is read into the target.
    const AudioLightColors before = device->GetAudioLightInfo(false);
    ChangeAudioLight(true, [&before](AudioLightColors& c, CLightControlUI& panel) {
        const DWORD colour = panel.GetAudioPaletteColor();
        // A nonzero ColorTypeFlags directs the colour to the foreground, zero to the background;
        // the other colour is not touched.
        if (c.ColorTypeFlags) {
            SetForeground(c, colour);
            // Seven-colour mode ends only when the foreground really changes; picking the stored
            // colour again keeps it. The comparison uses `before`, as `c` already holds the new
            // colour.
            if (c.FgColorR != before.FgColorR || c.FgColorG != before.FgColorG ||
                c.FgColorB != before.FgColorB)
                c.SevenColorFlags = 0;
        } else {
            SetBackground(c, colour);
        }
    });
}

// A preset for the foreground ends seven-colour mode even when it equals the stored colour, unlike
// the palette.
void CMainWnd::OnAudioColorOptionClick(int n) {
    ChangeAudioLight(true, [n](AudioLightColors& c, CLightControlUI& panel) {
        const DWORD colour = panel.GetLightAudioColor(n);
        if (c.ColorTypeFlags) {
            SetForeground(c, colour);
            c.SevenColorFlags = 0;
        } else {
            SetBackground(c, colour);
        }
    });
}

// Edits one channel of the foreground or the background. The range is checked first because the
// choice of the target below would take any other number for blue.
void CMainWnd::OnAudioColorEdit(int channel) {
    if (channel < 0 || channel > 2)
        return;
    ChangeAudioLight(false, [channel](AudioLightColors& c, CLightControlUI& panel) {
        const uint8_t value = uint8_t(ColorLevelFromText(panel.GetAudioRgbText(channel)));
        // The edit shows the level that was taken: "300" becomes "255".
        panel.SetAudioRgbText(channel, Decimal(value));
        // A reference into `c`, so the assignment below changes the colours that ChangeAudioLight
        // stores afterwards.
        uint8_t& target = c.ColorTypeFlags ? (channel == 0   ? c.FgColorR
                                              : channel == 1 ? c.FgColorG
                                                             : c.FgColorB)
                                           : (channel == 0   ? c.BkColorR
                                              : channel == 1 ? c.BkColorG
                                                             : c.BkColorB);
        target = value;
        if (c.ColorTypeFlags)
            c.SevenColorFlags = 0;
    });
}

// Sets the background to black whatever ColorTypeFlags says; this edit touches neither the
// foreground nor SevenColorFlags.
void CMainWnd::ClearAudioBackColor() {
    ChangeAudioLight(true,
                     [](AudioLightColors& c, CLightControlUI&) { c.BkColorR = c.BkColorG = c.BkColorB = 0; });
}
