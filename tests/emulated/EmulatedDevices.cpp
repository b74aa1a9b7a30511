#include "emulated/EmulatedDevices.h"

#include <vector>

#include "devices/KeyboardLightRecord.h"
#include "devices/MouseConfigRecord.h"
#include "link/DeviceCatalog.h"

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
    return std::make_unique<Device>(uint16_t(g_DeviceCatalog[row].vendorId), uint16_t(g_DeviceCatalog[row].productId));
}

bool UnplugAll(EmuBus& bus, const std::vector<std::wstring>& paths) {
    bool any = false;
    for (const std::wstring& path : paths)
        any = bus.Unplug(path) || any;
    return any;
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
    }
    if (m_Mouse && m_Mouse->Found()) {
        MouseConfigRecord config;
        config.EffectCode = 1;
        config.Brightness = 4;
        config.SpeedCode = 2;
        config.MultiColor = 1;
        config.Red = config.Green = config.Blue = 0xFF;
        m_Mouse->Wired().SetRecord(0, config.Encode());
    }
}

bool EmulatedDevices::Plug(const std::wstring& name) {
    if (name == L"keyboard" && m_Keyboard && m_Keyboard->Found())
        return !m_Keyboard->PlugWired(m_Bus).empty();
    if (name == L"keyboard-receiver" && m_Keyboard && m_Keyboard->Found())
        return !m_Keyboard->PlugReceiver(m_Bus).empty();
    if (name == L"mouse" && m_Mouse && m_Mouse->Found())
        return !m_Mouse->PlugWired(m_Bus).empty();
    if (name == L"mouse-receiver" && m_Mouse && m_Mouse->Found())
        return !m_Mouse->PlugReceiver(m_Bus).empty();
    if (name == L"pad" && m_Pad.Found())
        return !m_Pad.Plug(m_Bus).empty();
    if (name == L"headset" && m_Headset.Found())
        return !m_Headset.Plug(m_Bus).empty();
    return false;
}

bool EmulatedDevices::Unplug(const std::wstring& name) {
    if (name == L"keyboard" && m_Keyboard && m_Keyboard->Found())
        return UnplugAll(m_Bus, {m_Keyboard->Wired().GetPath(), m_Keyboard->GetWiredListenerPath()});
    if (name == L"keyboard-receiver" && m_Keyboard && m_Keyboard->Found())
        return UnplugAll(m_Bus, {m_Keyboard->Receiver().GetPath(), m_Keyboard->GetReceiverListenerPath()});
    if (name == L"mouse" && m_Mouse && m_Mouse->Found())
        return UnplugAll(m_Bus, {m_Mouse->Wired().GetPath(), m_Mouse->GetWiredListenerPath()});
    if (name == L"mouse-receiver" && m_Mouse && m_Mouse->Found())
        return UnplugAll(m_Bus, {m_Mouse->Receiver().GetPath(), m_Mouse->GetReceiverListenerPath()});
    if (name == L"pad" && m_Pad.Found())
        return UnplugAll(m_Bus, {m_Pad.Firmware().GetPath(), m_Pad.GetListenerPath()});
    if (name == L"headset" && m_Headset.Found())
        return UnplugAll(m_Bus, {m_Headset.Firmware().GetPath()});
    return false;
}
