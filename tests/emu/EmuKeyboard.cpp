#include "emu/EmuKeyboard.h"

#include "emu/EmuCatalogRows.h"
#include "link/DeviceCatalog.h"

namespace {

constexpr uint16_t kKeyboardType = 1;
constexpr uint16_t kReceiverKeyboardType = 9;

} // namespace

EmuKeyboard::EmuKeyboard(uint16_t vendorId, uint16_t productId) {
    const EmuCatalogRows rows =
        EmuCatalogRows::Find(kKeyboardType, kReceiverKeyboardType, vendorId, productId);
    m_Found = rows.Found();
    if (!m_Found) {
        // Something to hold, so that a test that checks Found() first cannot crash.
        m_Wired = KeyboardFirmware::MakeWired(vendorId, productId);
        m_Receiver = KeyboardFirmware::MakeReceiver(0, 0, m_Wired->SharedMemory());
        m_WiredListener = std::make_shared<EmuInterface>(EmuHidDescriptor());
        m_ReceiverListener = std::make_shared<EmuInterface>(EmuHidDescriptor());
        return;
    }
    m_Wired = std::make_shared<KeyboardFirmware>(
        EmuCatalogRows::CommandDescriptor(g_DeviceIdTable[rows.wiredCommand]), CommandFirmware::Link::Wired);
    m_Receiver = std::make_shared<KeyboardFirmware>(
        EmuCatalogRows::CommandDescriptor(g_DeviceIdTable[rows.receiverCommand]),
        CommandFirmware::Link::Receiver, m_Wired->SharedMemory());
    m_WiredListener = std::make_shared<EmuInterface>(
        EmuCatalogRows::ListenerDescriptor(g_DeviceIdTable[rows.wiredListener]));
    m_ReceiverListener = std::make_shared<EmuInterface>(
        EmuCatalogRows::ListenerDescriptor(g_DeviceIdTable[rows.receiverListener]));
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
    EmuCatalogRows::SendInputCode(listener, code);
}
