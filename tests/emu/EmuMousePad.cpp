#include "emu/EmuMousePad.h"

#include "link/DeviceCatalog.h"

namespace {

constexpr uint16_t kMousePadType = 3;
constexpr uint16_t kVendorMode = 0;
constexpr uint16_t kConsumerMode = 255;
// The listener's input report: report id, one 16-bit input code.
constexpr USHORT kListenerReportLength = 3;

} // namespace

EmuMousePad::EmuMousePad() {
    const DeviceIdRow* command = nullptr;
    const DeviceIdRow* consumer = nullptr;
    for (int i = 0; i < g_DeviceIdTableCount; ++i) {
        const DeviceIdRow& r = g_DeviceIdTable[i];
        if (r.deviceType != kMousePadType) {
            continue;
        }
        if (r.mode == kVendorMode && !command) {
            command = &r;
        } else if (r.mode == kConsumerMode && !consumer) {
            consumer = &r;
        }
    }
    m_Found = command && consumer;
    if (!m_Found) {
        // Something to hold, so that a test that checks Found() first cannot crash.
        m_Firmware = MousePadFirmware::MakeWired(0, 0);
        m_Listener = std::make_shared<EmuInterface>(EmuHidDescriptor());
        return;
    }
    EmuHidDescriptor d = EmuInterface::CommandCollection(command->vendorId, command->productId,
                                                         command->interfaceNumber, command->collection);
    d.usagePage = command->usagePage;
    d.usage = command->usage;
    m_Firmware = std::make_shared<MousePadFirmware>(d);
    EmuHidDescriptor listener =
        EmuInterface::ConsumerCollection(consumer->vendorId, consumer->productId, consumer->interfaceNumber,
                                         consumer->collection, kListenerReportLength);
    listener.usagePage = consumer->usagePage;
    listener.usage = consumer->usage;
    listener.buttonCaps[0].usagePage = consumer->usagePage;
    m_Listener = std::make_shared<EmuInterface>(listener);
}

std::wstring EmuMousePad::Plug(EmuBus& bus) {
    std::wstring path = bus.Plug(m_Firmware);
    bus.Plug(m_Listener);
    return path;
}
