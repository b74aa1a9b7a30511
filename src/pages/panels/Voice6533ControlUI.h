#pragma once
#include "dui/UIlib.h"
#include "pages/common/ControlLookup.h"
#include "pages/common/SkinContract.h"

// The headset's equaliser and microphone panel: thirteen equaliser presets (13 is the custom
// equaliser), the ten band sliders and the saved custom equalisers, the microphone and monitor
// switches and levels. A view only: the headset device sets and reads it.
class CVoice6533ControlUI : public DuiLib::CHorizontalLayoutUI {
    DECLARE_DUICONTROL(CVoice6533ControlUI)
public:
    static const int kEqOptionCount = 13;
    static const int kBandCount = 10;

    CVoice6533ControlUI();
    ~CVoice6533ControlUI() override;

    static SkinControlList SkinControls();

    void SetDeviceType(int type);
    // Deselects the thirteen presets and selects preset n (1 to 13; any other n selects none).
    void SelectEqOption(int n);
    void EnableCustomEqOptions(bool on);

    // Band 0 to 9; the getter gives -1 when the slider is missing.
    void SetEqHzValue(int band, int value);
    int GetEqHzValue(int band);

    void SetMicInSelect(bool on);
    void SetMicMoniterSelect(bool on);
    void SetMicInValue(int value);
    int GetMicInValue();
    void SetMicMoniterValue(int value);
    int GetMicMoniterValue();

    void SetCustomEqName(const DuiLib::CDuiString& name);
    DuiLib::CDuiString GetCustomEqName();
    void AddCustomEqName(const DuiLib::CDuiString& name);
    int GetCustomEqCurSel();
    int GetCustomEqCount();
    // Empty for an index that names no saved equaliser.
    DuiLib::CDuiString GetCustomEqNameAt(int i);
    // Selects saved equaliser i (-1 none) without notification and clears the name edit.
    void SelectCustomEq(int i);
    void RemoveCustomEqAt(int i);
    void RemoveAllCustomEq();

private:
    CachedControl<DuiLib::CControlUI> m_CustomEqLayout{L"custom_eq_option_layout"};
    CachedControl<DuiLib::CSliderUI> m_MicMoniterSlider{L"6533_MicMoniter_slider"};
    CachedControl<DuiLib::CSliderUI> m_MicInSlider{L"6533_MicIn_slider"};
    CachedControl<DuiLib::COptionUI> m_MicInOption{L"6533_MicIn_option"};
    CachedControl<DuiLib::COptionUI> m_MicMoniterOption{L"6533_MicMoniter_option"};
    CachedControl<DuiLib::CEditUI> m_CustomEqNameEdit{L"custom_eq_name_edit"};
    CachedControl<DuiLib::CComboUI> m_CustomEqNameCombo{L"custom_eq_name_combo"};
    int m_DeviceType = 0;
};
