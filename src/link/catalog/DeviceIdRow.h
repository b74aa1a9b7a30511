#pragma once
#include <cstdint>

#include "dui/UIlib.h"

// One HID collection that the program recognises, and in the main window's
// copy of the table the interface that has claimed it.
struct DeviceIdRow {
    DeviceIdRow();
    DeviceIdRow(uint16_t vendorId, uint16_t productId, uint16_t interfaceNumber, uint16_t collection,
                uint16_t deviceType, uint16_t mode, uint16_t connected, uint16_t usagePage, uint16_t usage,
                uint16_t hasPartner, uint16_t partnerIndex);
    DeviceIdRow(const DeviceIdRow& other);
    DeviceIdRow& operator=(const DeviceIdRow& other);

    // Same collection of the same device: all identifying numbers equal; the
    // connected flag, the partner fields and the path are not compared.
    bool Equals(const DeviceIdRow& other) const;

    uint16_t vendorId;
    uint16_t productId;
    uint16_t interfaceNumber; // the hexadecimal number after "&mi_"
    uint16_t collection;      // the hexadecimal number after "&col"
    uint16_t deviceType; // 1 keyboard, 9 keyboard by receiver, 2 mouse, 6 mouse by receiver, 3 pad, 7 headset
    uint16_t mode;       // 0 vendor-defined collection, 255 consumer-control collection
    uint16_t connected;
    uint16_t usagePage;
    uint16_t usage;
    uint16_t hasPartner;
    uint16_t partnerIndex; // the row of the same device's other connection
    DuiLib::CDuiString path;
};
