#pragma once
#include <cstdint>

#include "emu/EmuInterface.h"
#include "link/catalog/DeviceIdRow.h"

// The catalogue rows of a device with a 2.4 GHz receiver: on its own USB device the vendor
// collection (mode 0) that carries the commands and the consumer collection (mode 255) that the
// listener reads, and the receiver's two rows that the partner fields name. Shared by the emulated
// keyboard and mouse, which plug their collections as these rows describe them; the mouse pad,
// which has no receiver, takes its two descriptors from here as well.
struct EmuCatalogRows {
    // The listener's input report: report id, then one 16-bit consumer usage (the input code).
    static constexpr uint8_t kListenerReportId = EmuInterface::kInputCodeReportId;
    static constexpr USHORT kListenerReportLength = 3;

    int wiredCommand = -1;
    int wiredListener = -1;
    int receiverCommand = -1;
    int receiverListener = -1;

    // Found() is false unless all four rows exist with the wired and the receiver device type.
    static EmuCatalogRows Find(uint16_t wiredType, uint16_t receiverType, uint16_t vendorId,
                               uint16_t productId);
    bool Found() const { return receiverCommand >= 0 && receiverListener >= 0; }

    static EmuHidDescriptor CommandDescriptor(const DeviceIdRow& row);
    static EmuHidDescriptor ListenerDescriptor(const DeviceIdRow& row);
    // Queues an input report carrying the code on a listener collection.
    static void SendInputCode(EmuInterface& listener, uint16_t code);
};
