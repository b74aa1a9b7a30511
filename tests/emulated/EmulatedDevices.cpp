#include "emulated/EmulatedDevices.h"

#include <vector>

#include "devices/keyboard/KeyCodeTable.h"
#include "devices/keyboard/KeyboardLightRecord.h"
#include "devices/mouse/MouseKeyTable.h"
#include "devices/mouse/MouseConfigRecord.h"
#include "link/catalog/DeviceCatalog.h"

namespace {

// The first catalogue row of a device type, or -1.
int CatalogRowOfType(int type) {
    for (int i = 0; i < g_DeviceCatalogCount; ++i)
        if (g_DeviceCatalog[i].deviceType == type)
            return i;
    return -1;
}

template <class Device> std::unique_ptr<Device> MakeOfType(int type) {
    const int row = CatalogRowOfType(type);
    if (row < 0)
        return nullptr;
    return std::make_unique<Device>(uint16_t(g_DeviceCatalog[row].vendorId),
                                    uint16_t(g_DeviceCatalog[row].productId));
}

} // namespace

EmulatedDevices::EmulatedDevices()
    : m_Keyboard(MakeOfType<EmuKeyboard>(1)), m_Mouse(MakeOfType<EmuMouse>(2)) {
    // Devices as they come out of the box: a moving colour wave at full brightness, so that a
    // page shows its animation from the first frame.
    if (m_Keyboard && m_Keyboard->Found()) {
        KeyboardLightRecord light;
        light.EffectCode = 1;
        light.Brightness = 4;
        light.SpeedCode = 2;
        light.MultiColor = 1;
        light.Red = light.Green = light.Blue = 0xFF;
        m_Keyboard->Wired().SetRecord(0, light.Encode());
        // Every key of the full layout, each with the LED of its own position, and room for
        // macros, so that key assignments and per-key colours reach the device.
        std::vector<KeyboardFirmware::KeyCode> codes;
        for (int key = 0; key < kRealKeyCount; ++key) {
            const int* row = g_KeyCodeTable[key];
            if (row[0] || row[1] || row[2])
                codes.push_back({uint8_t(row[0]), uint8_t(row[1]), uint8_t(row[2])});
        }
        m_Keyboard->Wired().SetKeys(codes);
        m_Keyboard->Wired().SetMacroUnits(8);
    }
    if (m_Mouse && m_Mouse->Found()) {
        MouseConfigRecord config;
        config.EffectCode = 1;
        config.Brightness = 4;
        config.SpeedCode = 2;
        config.MultiColor = 1;
        config.Red = config.Green = config.Blue = 0xFF;
        m_Mouse->Wired().SetRecord(0, config.Encode());
        // The seven buttons of the mouse with their factory functions.
        std::vector<MouseFirmware::KeyCode> codes;
        for (size_t f : {1, 0, 3, 2, 4, 10, 5}) {
            const uint8_t* row = MouseKeyTable::kButtonFunctions[f];
            codes.push_back({row[0], row[1], row[2]});
        }
        m_Mouse->Wired().SetKeys(codes);
        m_Mouse->Wired().SetMacroUnits(4);
        // A real sensor's scale, so that the DPI stages can be shown and set.
        m_Mouse->ReportSensorScale();
        // A battery three quarters full, not charging; cable and receiver read the same status.
        m_Mouse->Wired().SetStatus({76, 0, 0, 0, 0, 0});
    }
}

EmulatedDevices::Interfaces EmulatedDevices::Find(const std::wstring& name) const {
    const bool keyboard = m_Keyboard && m_Keyboard->Found();
    const bool mouse = m_Mouse && m_Mouse->Found();
    if (name == L"keyboard" && keyboard)
        return {m_Keyboard->SharedWired(), m_Keyboard->WiredListener()};
    if (name == L"keyboard-receiver" && keyboard)
        return {m_Keyboard->SharedReceiver(), m_Keyboard->ReceiverListener()};
    if (name == L"mouse" && mouse)
        return {m_Mouse->SharedWired(), m_Mouse->WiredListener()};
    if (name == L"mouse-receiver" && mouse)
        return {m_Mouse->SharedReceiver(), m_Mouse->ReceiverListener()};
    if (name == L"pad" && m_Pad.Found())
        return {m_Pad.SharedFirmware(), m_Pad.Listener()};
    if (name == L"headset" && m_Headset.Found())
        return {m_Headset.SharedFirmware(), nullptr};
    return {};
}

bool EmulatedDevices::Plug(const std::wstring& name) {
    const Interfaces found = Find(name);
    if (!found.command)
        return false;
    m_Bus.Plug(found.command);
    if (found.listener)
        m_Bus.Plug(found.listener);
    return true;
}

bool EmulatedDevices::Unplug(const std::wstring& name) {
    const Interfaces found = Find(name);
    bool any = false;
    for (const auto& iface : {found.command, found.listener})
        if (iface)
            any = m_Bus.Unplug(iface->GetPath()) || any;
    return any;
}

std::shared_ptr<CommandFirmware> EmulatedDevices::Firmware(const std::wstring& name) const {
    return std::dynamic_pointer_cast<CommandFirmware>(Find(name).command);
}
