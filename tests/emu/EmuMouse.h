#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "emu/EmuBus.h"
#include "emu/EmuCatalogRows.h"
#include "emu/EmuInterface.h"
#include "emu/MouseFirmware.h"

// A mouse as the device catalogue lists it: on interface 1, the vendor collection 4 that carries
// the commands and the consumer collection 3 that the listener reads, once on the mouse's own USB
// device (type 2) and once on its 2.4 GHz receiver (type 6, the partner rows, with ids of its own).
// The wired and the receiver firmware share one memory, as one mouse behind two links does.
class EmuMouse {
public:
    // The mouse whose wired vendor row in the catalogue has this vendor and product id; Found() is
    // false when the catalogue has no such mouse row with a receiver partner.
    EmuMouse(uint16_t vendorId, uint16_t productId);

    bool Found() const { return m_Found; }
    MouseFirmware& Wired() { return *m_Wired; }
    MouseFirmware& Receiver() { return *m_Receiver; }
    std::shared_ptr<EmuInterface> WiredListener() const { return m_WiredListener; }
    std::shared_ptr<EmuInterface> ReceiverListener() const { return m_ReceiverListener; }

    // Plug both collections of one link; the result is the command collection's path.
    std::wstring PlugWired(EmuBus& bus);
    std::wstring PlugReceiver(EmuBus& bus);
    std::wstring GetWiredListenerPath() const { return m_WiredListener->GetPath(); }
    std::wstring GetReceiverListenerPath() const { return m_ReceiverListener->GetPath(); }

    static void SendInputCode(EmuInterface& listener, uint16_t code) {
        EmuCatalogRows::SendInputCode(listener, code);
    }

private:
    bool m_Found = false;
    std::shared_ptr<MouseFirmware> m_Wired;
    std::shared_ptr<MouseFirmware> m_Receiver;
    std::shared_ptr<EmuInterface> m_WiredListener;
    std::shared_ptr<EmuInterface> m_ReceiverListener;
};
