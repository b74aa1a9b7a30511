/*
 * Makes id rows copyable values and compares them by the numbers that identify a collection, apart
 * from their connection state.
 */
#include "link/catalog/DeviceIdRow.h"

DeviceIdRow::DeviceIdRow()
    : vendorId(0), productId(0), interfaceNumber(0), collection(0), deviceType(0), mode(0), connected(0),
      usagePage(0), usage(0), hasPartner(0), partnerIndex(0) {}

// All parameters have the same type, so swapped arguments compile unnoticed; path starts empty.
DeviceIdRow::DeviceIdRow(uint16_t vendorId_, uint16_t productId_, uint16_t interfaceNumber_,
                         uint16_t collection_, uint16_t deviceType_, uint16_t mode_, uint16_t connected_,
                         uint16_t usagePage_, uint16_t usage_, uint16_t hasPartner_, uint16_t partnerIndex_)
    : vendorId(vendorId_), productId(productId_), interfaceNumber(interfaceNumber_), collection(collection_),
      deviceType(deviceType_), mode(mode_), connected(connected_), usagePage(usagePage_), usage(usage_),
      hasPartner(hasPartner_), partnerIndex(partnerIndex_) {}

// A copy takes over connected and path too, although Equals ignores them.
DeviceIdRow::DeviceIdRow(const DeviceIdRow& other) = default;

DeviceIdRow& DeviceIdRow::operator=(const DeviceIdRow& other) = default;

// Receiver rows 2, 13, 17 and 21 of g_DeviceIdTable are equal by this test; only their
// partnerIndex differs.
bool DeviceIdRow::Equals(const DeviceIdRow& other) const {
    return vendorId == other.vendorId && productId == other.productId &&
           interfaceNumber == other.interfaceNumber && collection == other.collection &&
           deviceType == other.deviceType && mode == other.mode && usagePage == other.usagePage &&
           usage == other.usage;
}
