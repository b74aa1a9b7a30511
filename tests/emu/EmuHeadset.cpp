#include "emu/EmuHeadset.h"

#include "link/catalog/DeviceCatalog.h"

namespace {

constexpr uint16_t kHeadsetType = 7;

} // namespace

EmuHeadset::EmuHeadset() {
    const DeviceIdRow* row = nullptr;
    for (int i = 0; i < g_DeviceIdTableCount && !row; ++i) {
        if (g_DeviceIdTable[i].deviceType == kHeadsetType) {
            row = &g_DeviceIdTable[i];
        }
    }
    m_Found = row != nullptr;
    if (!m_Found) {
        m_Firmware = std::make_shared<HeadsetFirmware>(EmuHidDescriptor());
        return;
    }
    // Collection 0 is the platform's number for an interface with a single collection, which its
    // path does not name.
    EmuHidDescriptor d =
        EmuInterface::ConsumerCollection(row->vendorId, row->productId, row->interfaceNumber,
                                         row->collection == 0 ? -1 : row->collection, kReportLength);
    d.usagePage = row->usagePage;
    d.usage = row->usage;
    d.buttonCaps[0].usagePage = row->usagePage;
    d.outputReportLength = kReportLength;
    m_Firmware = std::make_shared<HeadsetFirmware>(d);
}
