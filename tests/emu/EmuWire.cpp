/*
 * Converts between 64 raw report bytes and EmuPacket fields, handling 16-bit values byte by byte
 * so that the machine's byte order does not matter. Parse stores the checksum without judging it;
 * ChecksumMatches does that.
 */
#include "emu/EmuWire.h"

#include <cstring>

bool EmuPacket::Parse(const uint8_t* report, size_t size, EmuPacket& out) {
    if (!report || size < kSize) {
        return false;
    }
    out.reportId = report[0];
    out.checksum = static_cast<uint16_t>(report[1] | (report[2] << 8));
    out.command = report[3];
    out.length = report[4];
    out.offset = static_cast<uint16_t>(report[5] | (report[6] << 8));
    out.status = report[7];
    // Copies all 56 data bytes whatever the length byte says.
    std::memcpy(out.data.data(), report + kDataStart, kMaxData);
    return true;
}

uint16_t EmuPacket::Checksum(const uint8_t* report64) {
    unsigned sum = 0;
    // Skipping bytes 0 to 2 lets EncodeReply sum before it fills in the checksum. The largest sum,
    // 61 * 255 = 15555, fits 16 bits.
    for (size_t i = 3; i < kSize; ++i) {
        sum += report64[i];
    }
    return static_cast<uint16_t>(sum & 0xFFFF);
}

std::vector<uint8_t> EmuPacket::EncodeReply() const {
    std::vector<uint8_t> bytes(kSize, 0);
    bytes[0] = reportId;
    bytes[3] = command;
    bytes[4] = length;
    bytes[5] = static_cast<uint8_t>(offset & 0xFF);
    bytes[6] = static_cast<uint8_t>(offset >> 8);
    bytes[7] = status;
    std::memcpy(bytes.data() + kDataStart, data.data(), kMaxData);
    const uint16_t sum = Checksum(bytes.data());
    bytes[1] = static_cast<uint8_t>(sum & 0xFF);
    bytes[2] = static_cast<uint8_t>(sum >> 8);
    return bytes;
}
