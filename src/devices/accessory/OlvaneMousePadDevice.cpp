/*
 * Brings a mouse pad online in a fixed order: information block, profile, page and finally the
 * lighting thread. Most of the work sits in the base class; this one supplies the LED count, the
 * list of named controls and the record type used to encode the configuration.
 */
#include "devices/accessory/OlvaneMousePadDevice.h"

#include <memory>

#include "link/files/DebugLog.h"
#include "pages/panels/DeviceProfileUI.h"
#include "pages/panels/LightControlUI.h"

using namespace DuiLib;

IMPLEMENT_DUICONTROL(COlvaneMousePadDevice)

COlvaneMousePadDevice::COlvaneMousePadDevice()
    : COlvaneAccessoryDevice(3, kLedCount, CAccessoryLightEngine::MousePad,
                             std::make_unique<CBasicProfiledata>()) {
    m_LightListIndex = kLightListIndex;
}

LPCTSTR COlvaneMousePadDevice::GetClass() const {
    return L"OlvaneMousePadDevice";
}

SkinControlList COlvaneMousePadDevice::SkinControls() {
    return {
        SkinControl<CContainerUI>(L"mousepad_device_key_light"),
        SkinControl<CDeviceProfileUI>(L"DeviceProfileItem"),
        SkinControl<CLightControlUI>(L"LightControlItem"),
        SkinControl<CTabLayoutUI>(L"device_function_switch"),
        SkinControl<CTabLayoutUI>(L"device_key_function_switch"),
    };
}

void COlvaneMousePadDevice::OnConnected() {
    ReadDeviceInfo();
    LoadProfile();
    RefreshPage();
    StartLightThread();
}

void COlvaneMousePadDevice::ReadDeviceInfo() {
    // With the channel closed, m_DeviceInfo keeps what it held before.
    if (!IsCommandChannelOpen())
        return;
    m_CommandChannel.SendBegin();
    const int code = m_CommandChannel.ReadDeviceInfo(m_DeviceInfo);
    m_CommandChannel.SendEnd();
    if (code != 1)
        DebugLogF(L"ReadDeviceInfo: the mouse pad answered %d\n", code);
}

AccessoryConfigRecord::Bytes COlvaneMousePadDevice::EncodeConfig(const AccessoryConfigRecord& record) const {
    MousePadConfigRecord pad;
    // The assignment goes through a base reference, so only the AccessoryConfigRecord part of pad
    // is replaced. Whatever MousePadConfigRecord adds keeps the value its construction gave it.
    static_cast<AccessoryConfigRecord&>(pad) = record;
    return pad.Encode();
}
