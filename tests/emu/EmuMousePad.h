#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "emu/EmuBus.h"
#include "emu/EmuInterface.h"
#include "emu/MousePadFirmware.h"

// The lit mouse pad as the device catalogue lists it (device type 3): on interface 1, the vendor
// collection 4 that carries the commands and the consumer collection 3 that its listener reads.
// The pad has no receiver.
class EmuMousePad {
public:
    // The pad's rows of the catalogue; Found() is false when the catalogue has no such pair.
    EmuMousePad();

    bool Found() const { return m_Found; }
    MousePadFirmware& Firmware() { return *m_Firmware; }
    std::shared_ptr<MousePadFirmware> SharedFirmware() const { return m_Firmware; }
    std::shared_ptr<EmuInterface> Listener() const { return m_Listener; }

    // Plugs both collections; the result is the command collection's path.
    std::wstring Plug(EmuBus& bus);
    std::wstring GetListenerPath() const { return m_Listener->GetPath(); }

    // Queues an input report carrying the code on the listener collection.
    void SendInputCode(uint16_t code) { m_Listener->QueueInputCode(code); }

private:
    bool m_Found = false;
    std::shared_ptr<MousePadFirmware> m_Firmware;
    std::shared_ptr<EmuInterface> m_Listener;
};
