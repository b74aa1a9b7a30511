/*
 * Declares a DuiLib panel that reaches its controls by skin name through cached lookups, so the
 * class itself keeps few values. A whole record goes in through SetLightInfo or SetAudioLightInfo,
 * while the setter and getter pairs move single values to and from the panel. UpdateModeLayout
 * takes a device type together with a mode, because the groups that apply depend on both. The
 * panel's own state is the device type, the same-mode permission, one set of audio colours and a
 * pointer to a paint manager.
 */
#pragma once
#include <vector>

#include "dui/UIlib.h"
#include "link/profiles/AudioLightColors.h"
#include "link/profiles/LightInfoRecord.h"
#include "pages/common/ControlLookup.h"
#include "pages/common/SkinContract.h"

// The lighting area of a device page: shows one LightInfoRecord and one AudioLightColors record,
// enables the groups the selected effect uses on this device type and hands control values back.
// A view only: its own updates select rows and options without notification, so that only the
// user's changes reach the main window's lighting commands.
class CLightControlUI : public DuiLib::CHorizontalLayoutUI, public DuiLib::INotifyUI {
    // Declares the creation function through which DuiLib builds this panel from a skin; it needs
    // exactly one matching IMPLEMENT_DUICONTROL line in a source file.
    DECLARE_DUICONTROL(CLightControlUI)
public:
    // Preset swatches "color_option_1".."color_option_8" and "audiocolor_option_1".. in the skin.
    static constexpr int kPresetColorCount = 8;

    CLightControlUI();
    ~CLightControlUI() override;

    static SkinControlList SkinControls();

    void SetDeviceType(int type);
    int GetDeviceType() const { return m_DeviceType; }

    // One combo row per name (text id, also the row's user data); a row whose flag is 0 is hidden
    // but keeps its index, so the row index stays the mode number.
    void SetModeList(const std::vector<DuiLib::CDuiString>& names, const std::vector<int>& visible,
                     int maxBrightness, int maxSpeed);
    void SetLightInfo(LightInfoRecord info);

    void SetLightMode(int mode);
    int GetLightMode();
    void SetCustomMode(int group);
    int GetCustomMode();
    void SetBrightness(int level);
    int GetBrightness();
    void SetSpeed(int speed);
    int GetSpeed();
    // Each channel has its own edit control, so the three values travel as text both ways; a
    // caller that wants numbers has to convert them.
    void SetRedText(LPCTSTR text);
    void SetGreenText(LPCTSTR text);
    void SetBlueText(LPCTSTR text);
    DuiLib::CDuiString GetRedText();
    DuiLib::CDuiString GetGreenText();
    DuiLib::CDuiString GetBlueText();
    void SetWKPXMode(int mode);
    int GetWKPXMode();
    void SetPaletteColor(DWORD argb);
    DWORD GetPaletteColor();
    void SetColorButtonColor(DWORD argb);
    DWORD GetColorOptionColor(int n);
    void SetSevenColor(bool on);
    bool IsSevenColor();
    // Non-zero selects the first direction ("deng_FXL_check").
    void SetDirection(int fx);

    void ShowSameMode(bool show);
    void SetSameModeAllowed(bool allowed);
    void UpdateModeLayout(int type, int mode);

    void SetAudioLightInfo(AudioLightColors colors);
    AudioLightColors GetAudioLightInfo(bool readColour);
    DWORD GetLightAudioColor(int n);
    DWORD GetAudioPaletteColor();
    DuiLib::CDuiString GetAudioRgbText(int i);
    void SetAudioRgbText(int i, LPCTSTR text);

    // Keeps the slider value labels in step while the user drags.
    void DoInit() override;
    void Notify(DuiLib::TNotifyUI& msg) override;

    // Packs three channels into the 0xAARRGGBB form DuiLib uses for colours, with full opacity.
    // Only the low byte of each channel is kept, so 256 becomes 0 and -1 becomes 255, and no
    // channel can spill into its neighbour. For example r=255, g=128, b=0 gives 0xFFFF8000.
    static DWORD ToArgb(int r, int g, int b) {
        return 0xFF000000u | (static_cast<DWORD>(r & 0xFF) << 16) | (static_cast<DWORD>(g & 0xFF) << 8) |
               static_cast<DWORD>(b & 0xFF);
    }

    // Only declared here, which is enough for a reference parameter; code that reads its fields
    // must see the definition first.
    struct LayoutStep;

private:
    void ApplyLayoutStep(const LayoutStep& step, bool modeRow);
    DuiLib::CControlUI* LayoutGroup(size_t i);
    void ShowValue(DuiLib::CLabelUI* label, int value);
    static void SetVisible(DuiLib::CControlUI* c, bool visible);
    static void SetEnabled(DuiLib::CControlUI* c, bool enabled);
    static void SelectOption(DuiLib::COptionUI* c, bool selected);

    // Each lookup ties a skin name to the control class expected under it. A control renamed in
    // the skin needs the same new name here, and the class given must be one the control really
    // has.
    CachedControl<DuiLib::CComboUI> m_ModeCombo{L"light_combo_modeSelect"};
    CachedControl<DuiLib::CSliderUI> m_LightSlider{L"deng_light_slider"};
    CachedControl<DuiLib::CSliderUI> m_SpeedSlider{L"deng_speed_slider"};
    CachedControl<DuiLib::CLabelUI> m_LightValue{L"deng_light_value"};
    CachedControl<DuiLib::CLabelUI> m_SpeedValue{L"deng_speed_value"};
    CachedControl<DuiLib::COptionUI> m_FxLeft{L"deng_FXL_check"};
    CachedControl<DuiLib::COptionUI> m_FxRight{L"deng_FXR_check"};
    CachedControl<DuiLib::COptionUI> m_SevenColor{L"deng_7color_check"};
    CachedControl<DuiLib::CEditUI> m_EditR{L"deng_edit_R"};
    CachedControl<DuiLib::CEditUI> m_EditG{L"deng_edit_G"};
    CachedControl<DuiLib::CEditUI> m_EditB{L"deng_edit_B"};
    CachedControl<DuiLib::CColorPaletteUI> m_Palette{L"deng_Color_Pallet"};
    CachedControl<DuiLib::CButtonUI> m_ColorButton{L"deng_colordp_btn"};
    CachedControl<DuiLib::CComboUI> m_WKPXCombo{L"light_combo_WKPXmodeSelect"};
    CachedControl<DuiLib::CComboUI> m_CustomCombo{L"light_combo_custommodeSelect"};
    CachedControl<DuiLib::CButtonUI> m_SameMode{L"deng_same_mode"};
    CachedControl<DuiLib::CComboUI> m_AudioModeCombo{L"light_combo_audiomodeSelect"};
    CachedControl<DuiLib::COptionUI> m_AudioBk{L"audio_BkColor_check"};
    CachedControl<DuiLib::COptionUI> m_AudioFg{L"audio_FgColor_check"};
    CachedControl<DuiLib::COptionUI> m_AudioSevenColor{L"deng_7audiocolor_check"};
    CachedControl<DuiLib::CEditUI> m_AudioEditR{L"deng_audioedit_R"};
    CachedControl<DuiLib::CEditUI> m_AudioEditG{L"deng_audioedit_G"};
    CachedControl<DuiLib::CEditUI> m_AudioEditB{L"deng_audioedit_B"};
    CachedControl<DuiLib::CColorPaletteUI> m_AudioPalette{L"deng_audioColor_Pallet"};
    CachedControl<DuiLib::CButtonUI> m_AudioColorButton{L"deng_audiocolordp_btn"};

    // The groups are held as plain CControlUI because SetVisible and SetEnabled ask for nothing
    // beyond the base class; m_ColorTabs has its own type since switching pages belongs to the tab
    // layout.
    CachedControl<DuiLib::CControlUI> m_EffectLayout{L"lighteffect_layout"};
    CachedControl<DuiLib::CControlUI> m_ColorLayout{L"deng_color_layout"};
    CachedControl<DuiLib::CControlUI> m_PaletteLayout{L"colorpallet_layout"};
    CachedControl<DuiLib::CControlUI> m_LightLayout{L"deng_light_layout"};
    CachedControl<DuiLib::CControlUI> m_SpeedLayout{L"deng_speed_layout"};
    CachedControl<DuiLib::CControlUI> m_FxLayout{L"deng_fx_layout"};
    CachedControl<DuiLib::CControlUI> m_CustomLayout{L"lightcustom_layout"};
    CachedControl<DuiLib::CControlUI> m_WKPXLayout{L"light_combo_WKPXmodeSelectLayout"};
    CachedControl<DuiLib::CControlUI> m_ColorCard{L"light_color_layout"};
    CachedControl<DuiLib::CControlUI> m_AudioModeLayout{L"light_combo_AudiomodeSelectLayout"};
    CachedControl<DuiLib::CTabLayoutUI> m_ColorTabs{L"light_color_tablayout"};
    CachedControl<DuiLib::CControlUI> m_AudioColorLayout{L"light_audiocolor_layout"};
    CachedControl<DuiLib::CControlUI> m_AudioPaletteLayout{L"audiocolorpallet_layout"};

    int m_DeviceType = 0;
    bool m_SameModeAllowed = false;
    AudioLightColors m_AudioColors;
    // Starts null. A DuiLib paint manager keeps plain pointers to its INotifyUI listeners, so a
    // listener that was added to one has to be removed from it before the listener is destroyed.
    DuiLib::CPaintManagerUI* m_NotifyManager = nullptr;
};
