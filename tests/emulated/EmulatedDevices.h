#pragma once
#include <memory>
#include <string>

#include "emu/EmuBus.h"
#include "emu/EmuHeadset.h"
#include "emu/EmuKeyboard.h"
#include "emu/EmuMouse.h"
#include "emu/EmuMousePad.h"

// One emulated device of each kind on one emulated bus (the process-wide HID seam while this
// lives), plugged and unplugged by name: "keyboard", "mouse", "pad", "headset", and
// "keyboard-receiver", "mouse-receiver" for the 2.4 GHz receivers. Any thread.
class EmulatedDevices {
public:
    EmulatedDevices();
    bool Plug(const std::wstring& name);
    bool Unplug(const std::wstring& name);
    // The command firmware of a device name (its link's), or null when unknown.
    std::shared_ptr<CommandFirmware> Firmware(const std::wstring& name) const;

private:
    // The command and the listener interface of a device name (nulls when unknown).
    struct Interfaces {
        std::shared_ptr<EmuInterface> command;
        std::shared_ptr<EmuInterface> listener;
    };
    Interfaces Find(const std::wstring& name) const;

    EmuBus m_Bus;
    std::unique_ptr<EmuKeyboard> m_Keyboard;
    std::unique_ptr<EmuMouse> m_Mouse;
    EmuMousePad m_Pad;
    EmuHeadset m_Headset;
};
