#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The 34 bytes a device returns for CMD_READ_INFO, in the order received. Every family reads
// the key count and the macro memory size; a mouse also reports its DPI scale in bytes 9 to 15
// (read by MouseDpiScale), which is all zero on a mouse that reports none.
struct DeviceInfoBlock {
    static constexpr size_t kSize = 34;

    std::array<uint8_t, kSize> bytes{};

    // Number of key positions of the device (byte 5).
    uint8_t GetKeyCount() const { return bytes[5]; }
    // Size of the macro memory in units of 128 bytes (byte 6).
    uint8_t GetMacroMemoryUnits() const { return bytes[6]; }
    uint32_t GetMacroMemoryBytes() const { return static_cast<uint32_t>(bytes[6]) * 128u; }

    void Encode(uint8_t (&out)[kSize]) const;
    // False (and nothing changed) when fewer than 34 bytes are given.
    bool Decode(const uint8_t* data, size_t length);
};

static_assert(DeviceInfoBlock::kSize == 34, "device information is 34 bytes");
