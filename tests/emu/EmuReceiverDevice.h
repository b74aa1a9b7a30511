#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "emu/CommandFirmware.h"
#include "emu/EmuBus.h"
#include "emu/EmuCatalogRows.h"
#include "emu/EmuInterface.h"
#include "link/catalog/DeviceCatalog.h"

// A device with a 2.4 GHz receiver as the device catalogue lists it (see EmuCatalogRows): the
// command and listener collections on its own USB device and on its receiver. The wired and the
// receiver firmware share one memory, as one device behind two links does.
template <class Firmware> class EmuReceiverDevice {
public:
    // The listener's input report: report id, then one 16-bit consumer usage (the input code).
    static constexpr uint8_t kListenerReportId = EmuCatalogRows::kListenerReportId;
    static constexpr USHORT kListenerReportLength = EmuCatalogRows::kListenerReportLength;

    bool Found() const { return m_Found; }
    Firmware& Wired() { return *m_Wired; }
    Firmware& Receiver() { return *m_Receiver; }
    std::shared_ptr<Firmware> SharedWired() const { return m_Wired; }
    std::shared_ptr<Firmware> SharedReceiver() const { return m_Receiver; }
    std::shared_ptr<EmuInterface> WiredListener() const { return m_WiredListener; }
    std::shared_ptr<EmuInterface> ReceiverListener() const { return m_ReceiverListener; }

    // Plug both collections of one link; the result is the command collection's path.
    std::wstring PlugWired(EmuBus& bus) { return PlugPair(bus, m_Wired, m_WiredListener); }
    std::wstring PlugReceiver(EmuBus& bus) { return PlugPair(bus, m_Receiver, m_ReceiverListener); }
    std::wstring GetWiredListenerPath() const { return m_WiredListener->GetPath(); }
    std::wstring GetReceiverListenerPath() const { return m_ReceiverListener->GetPath(); }

    // Queues an input report carrying the code on a listener collection.
    static void SendInputCode(EmuInterface& listener, uint16_t code) {
        EmuCatalogRows::SendInputCode(listener, code);
    }

protected:
    // The device whose wired vendor row of this type has this vendor and product id; Found() is
    // false when the catalogue has no such row with a receiver partner of the receiver type.
    EmuReceiverDevice(uint16_t wiredType, uint16_t receiverType, uint16_t vendorId, uint16_t productId) {
        const EmuCatalogRows rows = EmuCatalogRows::Find(wiredType, receiverType, vendorId, productId);
        m_Found = rows.Found();
        if (!m_Found) {
            // Something to hold, so that a test that checks Found() first cannot crash.
            m_Wired = Firmware::MakeWired(vendorId, productId);
            m_Receiver = Firmware::MakeReceiver(0, 0, m_Wired->SharedMemory());
            m_WiredListener = std::make_shared<EmuInterface>(EmuHidDescriptor());
            m_ReceiverListener = std::make_shared<EmuInterface>(EmuHidDescriptor());
            return;
        }
        m_Wired =
            std::make_shared<Firmware>(EmuCatalogRows::CommandDescriptor(g_DeviceIdTable[rows.wiredCommand]),
                                       CommandFirmware::Link::Wired);
        m_Receiver = std::make_shared<Firmware>(
            EmuCatalogRows::CommandDescriptor(g_DeviceIdTable[rows.receiverCommand]),
            CommandFirmware::Link::Receiver, m_Wired->SharedMemory());
        m_WiredListener = std::make_shared<EmuInterface>(
            EmuCatalogRows::ListenerDescriptor(g_DeviceIdTable[rows.wiredListener]));
        m_ReceiverListener = std::make_shared<EmuInterface>(
            EmuCatalogRows::ListenerDescriptor(g_DeviceIdTable[rows.receiverListener]));
    }

private:
    static std::wstring PlugPair(EmuBus& bus, const std::shared_ptr<Firmware>& firmware,
                                 const std::shared_ptr<EmuInterface>& listener) {
        std::wstring path = bus.Plug(firmware);
        bus.Plug(listener);
        return path;
    }

    bool m_Found = false;
    std::shared_ptr<Firmware> m_Wired;
    std::shared_ptr<Firmware> m_Receiver;
    std::shared_ptr<EmuInterface> m_WiredListener;
    std::shared_ptr<EmuInterface> m_ReceiverListener;
};
