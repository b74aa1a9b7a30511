#pragma once
#include "devices/accessory/MousePadConfigRecord.h"
#include "devices/accessory/OlvaneAccessoryDevice.h"
#include "pages/common/SkinContract.h"

// The lit mouse pad's page and model (device type 3, 15 LEDs, no keys): its information is read on
// connection, its lighting configuration when it asks for a resynchronisation. Thread rule as
// COlvaneAccessoryDevice.
class COlvaneMousePadDevice : public COlvaneAccessoryDevice {
    DECLARE_DUICONTROL(COlvaneMousePadDevice)
public:
    static constexpr int kLedCount = 15;
    static constexpr int kLightListIndex = 2;

    COlvaneMousePadDevice();
    // The controls the page's code looks up by name, with the classes it drives them as.
    static SkinControlList SkinControls();

    LPCTSTR GetClass() const override;
    void OnConnected() override;
    // When channel A is open: the information block between CMD_BEGIN and CMD_END.
    void ReadDeviceInfo();
    const DeviceInfoBlock& GetDeviceInfo() const { return m_DeviceInfo; }

protected:
    LPCTSTR PictureName() const override { return L"mousepad_device_key_light"; }
    AccessoryConfigRecord DecodeConfig(const uint8_t* wire) const override {
        return MousePadConfigRecord::Decode(wire);
    }
    AccessoryConfigRecord::Bytes EncodeConfig(const AccessoryConfigRecord& record) const override;
};
