#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "emu/EmuBus.h"
#include "emu/EmuCatalogRows.h"
#include "emu/EmuInterface.h"
#include "emu/KeyboardFirmware.h"

// A keyboard as the device catalogue lists it: on interface 1, the vendor collection 4 that
// carries the commands and the consumer collection 3 that the listener reads, once on the
// keyboard's own USB device (type 1) and once on its 2.4 GHz receiver (type 9, the partner
// rows). The wired and the receiver firmware share one memory, as one keyboard behind two
// links does.
class EmuKeyboard {
public:
    // The listener's input report: report id, then one 16-bit consumer usage (the input code).
    static constexpr uint8_t kListenerReportId = EmuCatalogRows::kListenerReportId;
    static constexpr USHORT kListenerReportLength = EmuCatalogRows::kListenerReportLength;

    // The keyboard whose wired vendor row in the catalogue has this vendor and product id;
    // Found() is false when the catalogue has no such keyboard row with a receiver partner.
    EmuKeyboard(uint16_t vendorId, uint16_t productId);

    bool Found() const { return m_Found; }
    KeyboardFirmware& Wired() { return *m_Wired; }
    KeyboardFirmware& Receiver() { return *m_Receiver; }
    std::shared_ptr<KeyboardFirmware> SharedWired() const { return m_Wired; }
    std::shared_ptr<KeyboardFirmware> SharedReceiver() const { return m_Receiver; }
    std::shared_ptr<EmuInterface> WiredListener() const { return m_WiredListener; }
    std::shared_ptr<EmuInterface> ReceiverListener() const { return m_ReceiverListener; }

    // Plug both collections of one link; the result is the command collection's path.
    std::wstring PlugWired(EmuBus& bus);
    std::wstring PlugReceiver(EmuBus& bus);
    std::wstring GetWiredListenerPath() const { return m_WiredListener->GetPath(); }
    std::wstring GetReceiverListenerPath() const { return m_ReceiverListener->GetPath(); }

    // Queues an input report carrying the code on a listener collection.
    static void SendInputCode(EmuInterface& listener, uint16_t code);

private:
    bool m_Found = false;
    std::shared_ptr<KeyboardFirmware> m_Wired;
    std::shared_ptr<KeyboardFirmware> m_Receiver;
    std::shared_ptr<EmuInterface> m_WiredListener;
    std::shared_ptr<EmuInterface> m_ReceiverListener;
};
