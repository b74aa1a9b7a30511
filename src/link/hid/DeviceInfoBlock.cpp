/*
 * Copies device information byte for byte; Decode also refuses null and ignores whatever follows
 * byte 34.
 */
#include "link/hid/DeviceInfoBlock.h"

#include <cstring>

void DeviceInfoBlock::Encode(uint8_t (&out)[kSize]) const { std::memcpy(out, bytes.data(), kSize); }

bool DeviceInfoBlock::Decode(const uint8_t* data, size_t length) {
    if (!data || length < kSize) {
        return false;
    }
    std::memcpy(bytes.data(), data, kSize);
    return true;
}
