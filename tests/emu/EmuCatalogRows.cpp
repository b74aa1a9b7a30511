/*
 * Picks a device's wired and receiver rows out of the catalogue and turns rows into HID
 * descriptors. Find scans for the wired pair first, then follows their partner indexes to the
 * receiver pair. The receiver indexes are set together or not at all, which is why Found() can
 * test those two alone.
 */
#include "emu/EmuCatalogRows.h"

#include "link/catalog/DeviceCatalog.h"

namespace {

constexpr uint16_t kVendorMode = 0;
constexpr uint16_t kConsumerMode = 255;

// A row index of the catalogue, or -1.
int Checked(int row) {
    return row >= 0 && row < g_DeviceIdTableCount ? row : -1;
}

bool Is(int row, uint16_t type, uint16_t mode) {
    // The sign test comes first so that -1 never indexes the table; the upper bound is left to
    // Checked.
    return row >= 0 && g_DeviceIdTable[row].deviceType == type && g_DeviceIdTable[row].mode == mode;
}

} // namespace

EmuCatalogRows EmuCatalogRows::Find(uint16_t wiredType, uint16_t receiverType, uint16_t vendorId,
                                    uint16_t productId) {
    EmuCatalogRows rows;
    for (int i = 0; i < g_DeviceIdTableCount; ++i) {
        const DeviceIdRow& r = g_DeviceIdTable[i];
        if (r.deviceType != wiredType || r.vendorId != vendorId || r.productId != productId ||
            !r.hasPartner) {
            continue;
        }
        // The first match wins, so later duplicates are ignored.
        if (r.mode == kVendorMode && rows.wiredCommand < 0) {
            rows.wiredCommand = i;
        } else if (r.mode == kConsumerMode && rows.wiredListener < 0) {
            rows.wiredListener = i;
        }
    }
    const int receiverCommand =
        rows.wiredCommand < 0 ? -1 : Checked(g_DeviceIdTable[rows.wiredCommand].partnerIndex);
    const int receiverListener =
        rows.wiredListener < 0 ? -1 : Checked(g_DeviceIdTable[rows.wiredListener].partnerIndex);
    // With wired rows 4 and 5, partners 8 and 30 and a table of 20 rows, 30 becomes -1 and both
    // receiver fields stay -1, though the wired ones are kept.
    if (Is(receiverCommand, receiverType, kVendorMode) && Is(receiverListener, receiverType, kConsumerMode)) {
        rows.receiverCommand = receiverCommand;
        rows.receiverListener = receiverListener;
    }
    return rows;
}

EmuHidDescriptor EmuCatalogRows::CommandDescriptor(const DeviceIdRow& row) {
    EmuHidDescriptor d =
        EmuInterface::CommandCollection(row.vendorId, row.productId, row.interfaceNumber, row.collection);
    d.usagePage = row.usagePage;
    d.usage = row.usage;
    return d;
}

EmuHidDescriptor EmuCatalogRows::ListenerDescriptor(const DeviceIdRow& row) {
    EmuHidDescriptor d = EmuInterface::ConsumerCollection(row.vendorId, row.productId, row.interfaceNumber,
                                                          row.collection, kListenerReportLength);
    d.usagePage = row.usagePage;
    d.usage = row.usage;
    // The button capability has its own usage page, which must follow the collection's when the
    // row changes it.
    d.buttonCaps[0].usagePage = row.usagePage;
    return d;
}

void EmuCatalogRows::SendInputCode(EmuInterface& listener, uint16_t code) { listener.QueueInputCode(code); }
