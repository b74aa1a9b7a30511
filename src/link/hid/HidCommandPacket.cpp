#include "link/hid/HidCommandPacket.h"

#include <cstring>

uint16_t HidCommandPacket::ComputeChecksum(const uint8_t* report64) {
    uint32_t sum = 0;
    for (size_t i = 3; i < kSize; ++i) {
        sum += report64[i];
    }
    return static_cast<uint16_t>(sum & 0xFFFF);
}

void HidCommandPacket::Encode(uint8_t (&out)[kSize]) {
    out[0] = reportId;
    out[3] = command;
    out[4] = length;
    out[5] = static_cast<uint8_t>(offset & 0xFF);
    out[6] = static_cast<uint8_t>(offset >> 8);
    out[7] = status;
    std::memcpy(out + kHeaderSize, data.data(), kMaxData);
    checksum = ComputeChecksum(out);
    out[1] = static_cast<uint8_t>(checksum & 0xFF);
    out[2] = static_cast<uint8_t>(checksum >> 8);
}

bool HidCommandPacket::Decode(const uint8_t* report, size_t length) {
    uint8_t raw[kSize] = {};
    if (report) {
        std::memcpy(raw, report, length < kSize ? length : kSize);
    } else {
        length = 0;
    }
    reportId = raw[0];
    checksum = static_cast<uint16_t>(raw[1] | (raw[2] << 8));
    command = raw[3];
    this->length = raw[4];
    offset = static_cast<uint16_t>(raw[5] | (raw[6] << 8));
    status = raw[7];
    std::memcpy(data.data(), raw + kHeaderSize, kMaxData);
    return length >= kHeaderSize;
}
