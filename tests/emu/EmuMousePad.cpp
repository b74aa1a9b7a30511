/*
 * Scans the device id table for one command row and one consumer row of the pad's type and builds
 * an interface from each. Plug then puts both on a bus.
 */
#include "emu/EmuMousePad.h"

#include "emu/EmuCatalogRows.h"
#include "link/catalog/DeviceCatalog.h"

namespace {

constexpr uint16_t kMousePadType = 3;
constexpr uint16_t kVendorMode = 0;
constexpr uint16_t kConsumerMode = 255;

} // namespace

EmuMousePad::EmuMousePad() {
    const DeviceIdRow* command = nullptr;
    const DeviceIdRow* consumer = nullptr;
    for (int i = 0; i < g_DeviceIdTableCount; ++i) {
        const DeviceIdRow& r = g_DeviceIdTable[i];
        if (r.deviceType != kMousePadType) {
            continue;
        }
        // The first row of each mode wins, so table order decides between duplicates.
        if (r.mode == kVendorMode && !command) {
            command = &r;
        } else if (r.mode == kConsumerMode && !consumer) {
            consumer = &r;
        }
    }
    // One row alone is not enough: the pad then counts as not found.
    m_Found = command && consumer;
    if (!m_Found) {
        // Something to hold, so that a test that checks Found() first cannot crash.
        m_Firmware = MousePadFirmware::MakeWired(0, 0);
        m_Listener = std::make_shared<EmuInterface>(EmuHidDescriptor());
        return;
    }
    m_Firmware = std::make_shared<MousePadFirmware>(EmuCatalogRows::CommandDescriptor(*command));
    m_Listener = std::make_shared<EmuInterface>(EmuCatalogRows::ListenerDescriptor(*consumer));
}

std::wstring EmuMousePad::Plug(EmuBus& bus) {
    // Only the command path is returned; GetListenerPath gives the other one after this call.
    std::wstring path = bus.Plug(m_Firmware);
    bus.Plug(m_Listener);
    return path;
}
