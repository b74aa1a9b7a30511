#pragma once
#include "dui/UIlib.h"
#include "pages/common/ControlLookup.h"
#include "pages/common/SkinContract.h"

// The headset's voice-changer panel: an on/off switch and four voice presets. A view only: the
// headset device sets and reads it; the main window routes its clicks.
class CMagicControlUI : public DuiLib::CHorizontalLayoutUI {
    DECLARE_DUICONTROL(CMagicControlUI)
public:
    static const int kVoiceCount = 4;

    CMagicControlUI();
    ~CMagicControlUI() override;

    static SkinControlList SkinControls();

    void SetDeviceType(int type);
    // Selects the switch without notification and enables the presets to match.
    void SetMagicEnable(bool on);
    bool IsMagicEnable();
    void EnableMagicOptions(bool on);
    // Deselects the four presets and selects preset n (1 to 4; any other n selects none).
    void SelectMagicOption(int n);

private:
    CachedControl<DuiLib::CControlUI> m_OptionLayout{L"magic_option_layout"};
    CachedControl<DuiLib::COptionUI> m_EnableOption{L"magic_enable_option"};
    int m_DeviceType = 0;
};
