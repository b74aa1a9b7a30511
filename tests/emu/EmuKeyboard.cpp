#include "emu/EmuKeyboard.h"

#include "link/DeviceCatalog.h"

namespace {

constexpr uint16_t kKeyboardType = 1;
constexpr uint16_t kReceiverKeyboardType = 9;
constexpr uint16_t kVendorMode = 0;
constexpr uint16_t kConsumerMode = 255;

EmuHidDescriptor CommandDescriptor(const DeviceIdRow& row) {
    EmuHidDescriptor d =
        EmuInterface::CommandCollection(row.vendorId, row.productId, row.interfaceNumber, row.collection);
    d.usagePage = row.usagePage;
    d.usage = row.usage;
    return d;
}

EmuHidDescriptor ListenerDescriptor(const DeviceIdRow& row) {
    EmuHidDescriptor d = EmuInterface::ConsumerCollection(row.vendorId, row.productId, row.interfaceNumber,
                                                          row.collection, EmuKeyboard::kListenerReportLength);
    d.usagePage = row.usagePage;
    d.usage = row.usage;
    d.buttonCaps[0].usagePage = row.usagePage;
    return d;
}

// A row index of the catalogue, or -1.
int Checked(int row) {
    return row >= 0 && row < g_DeviceIdTableCount ? row : -1;
}

} // namespace

EmuKeyboard::EmuKeyboard(uint16_t vendorId, uint16_t productId) {
    int wiredRow = -1;
    int wiredConsumer = -1;
    for (int i = 0; i < g_DeviceIdTableCount; ++i) {
        const DeviceIdRow& r = g_DeviceIdTable[i];
        if (r.deviceType != kKeyboardType || r.vendorId != vendorId || r.productId != productId ||
            !r.hasPartner) {
            continue;
        }
        if (r.mode == kVendorMode && wiredRow < 0) {
            wiredRow = i;
        } else if (r.mode == kConsumerMode && wiredConsumer < 0) {
            wiredConsumer = i;
        }
    }
    // The receiver rows carry no ids of their own; the partner fields name them.
    const int receiverRow = wiredRow < 0 ? -1 : Checked(g_DeviceIdTable[wiredRow].partnerIndex);
    const int receiverConsumer =
        wiredConsumer < 0 ? -1 : Checked(g_DeviceIdTable[wiredConsumer].partnerIndex);
    m_Found = receiverRow >= 0 && receiverConsumer >= 0 &&
              g_DeviceIdTable[receiverRow].deviceType == kReceiverKeyboardType &&
              g_DeviceIdTable[receiverRow].mode == kVendorMode &&
              g_DeviceIdTable[receiverConsumer].deviceType == kReceiverKeyboardType &&
              g_DeviceIdTable[receiverConsumer].mode == kConsumerMode;
    if (!m_Found) {
        // Something to hold, so that a test that checks Found() first cannot crash.
        m_Wired = KeyboardFirmware::MakeWired(vendorId, productId);
        m_Receiver = KeyboardFirmware::MakeReceiver(0, 0, m_Wired->SharedMemory());
        m_WiredListener = std::make_shared<EmuInterface>(EmuHidDescriptor());
        m_ReceiverListener = std::make_shared<EmuInterface>(EmuHidDescriptor());
        return;
    }
    m_Wired = std::make_shared<KeyboardFirmware>(CommandDescriptor(g_DeviceIdTable[wiredRow]),
                                                 CommandFirmware::Link::Wired);
    m_Receiver = std::make_shared<KeyboardFirmware>(CommandDescriptor(g_DeviceIdTable[receiverRow]),
                                                    CommandFirmware::Link::Receiver, m_Wired->SharedMemory());
    m_WiredListener = std::make_shared<EmuInterface>(ListenerDescriptor(g_DeviceIdTable[wiredConsumer]));
    m_ReceiverListener =
        std::make_shared<EmuInterface>(ListenerDescriptor(g_DeviceIdTable[receiverConsumer]));
}

std::wstring EmuKeyboard::PlugWired(EmuBus& bus) {
    std::wstring path = bus.Plug(m_Wired);
    bus.Plug(m_WiredListener);
    return path;
}

std::wstring EmuKeyboard::PlugReceiver(EmuBus& bus) {
    std::wstring path = bus.Plug(m_Receiver);
    bus.Plug(m_ReceiverListener);
    return path;
}

void EmuKeyboard::SendInputCode(EmuInterface& listener, uint16_t code) {
    listener.QueueInputCode(code);
}
