#pragma once
#include <cstdint>

#include "dui/UIlib.h"
#include "pages/common/ControlLookup.h"
#include "pages/common/SkinContract.h"

// The status row of a wireless device: battery level as a bar and a percentage, the charging
// state as an image, the wireless logo and, on the mouse pad, the phone lying on it. It only
// shows what the device object hands it after each status read.
class CMpDevicePowerUI : public DuiLib::CHorizontalLayoutUI {
    DECLARE_DUICONTROL(CMpDevicePowerUI)
public:
    static const unsigned kStatusSize = 64;

    CMpDevicePowerUI();
    ~CMpDevicePowerUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    // The base's activation, then "selectchanged".
    bool Activate() override;
    void DoEvent(DuiLib::TEventUI& event) override;

    static SkinControlList SkinControls();

    // The page builder's number is not used by the row.
    void SetDeviceInfo(int deviceType, int number);
    void ShowPowerLayout(bool show);
    // Status bytes: 0 battery level, 1 charging state, 3 wireless flag, 5 phone type (mouse
    // pad). Up to 64 bytes are taken; missing ones read as zero.
    void UpdatePowerStatus(const uint8_t* status, unsigned length);
    // Whether the last status said the device talks through its receiver.
    bool IsWireless() const;

private:
    int m_DeviceType = 0;
    bool m_Wireless = false;
    CachedControl<DuiLib::CControlUI> m_Layout{L"device_power_Layout"};
    CachedControl<DuiLib::CLabelUI> m_Value{L"device_power_value"};
    CachedControl<DuiLib::CControlUI> m_Logo{L"device_wuxian_logo"};
    CachedControl<DuiLib::CControlUI> m_Status{L"device_power_status"};
    CachedControl<DuiLib::CProgressUI> m_Progress{L"device_Power_progress"};
    CachedControl<DuiLib::CControlUI> m_PhoneType{L"device_phone_type"};
};
