#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "devices/base/WireBytes.h"
#include "link/profiles/LightInfoRecord.h"

// The 21 bytes of lighting configuration that the mouse pad and the headset keep, in the program's
// meaning: byte 1 is the lighting mode index and byte 3 the speed (4 fastest). On the wire byte 1 is
// the device's mode code and byte 3 is 4 - speed; the device stores 40-byte records, of which these
// are the first 21. A read takes slot s's record at s x 40, a write goes to s x 64: the two strides
// are the devices' own and are kept apart on purpose (every write is of slot 0).
struct AccessoryConfigRecord {
    static constexpr size_t kSize = 21;
    static constexpr size_t kReadSize = 40;
    static constexpr size_t kReadStride = 40;
    static constexpr size_t kWriteStride = 64;
    using Bytes = std::array<uint8_t, kSize>;

    uint8_t ActiveSlot = 0; // 0
    uint8_t ModeIndex = 0;  // 1: the device's mode code on the wire
    uint8_t Brightness = 0; // 2: 0 to 4
    uint8_t Speed = 0;      // 3: 0 to 4; 4 - speed on the wire
    uint8_t Direction = 0;  // 4: as last read, never taken from the profile
    uint8_t MultiColor = 0; // 5
    uint8_t Red = 0;        // 6
    uint8_t Green = 0;      // 7
    uint8_t Blue = 0;       // 8
    uint8_t Kept9[12] = {}; // 9 to 20: as last read

    static size_t ReadOffset(unsigned slot) { return static_cast<size_t>(slot) * kReadStride; }
    static size_t WriteOffset(unsigned slot) { return static_cast<size_t>(slot) * kWriteStride; }

    // Speed and the device's byte 3 convert into each other the same way, on bytes.
    static uint8_t SpeedToDevice(uint8_t speed) { return WireBytes::SpeedToDevice(speed); }
    static uint8_t SpeedFromDevice(uint8_t code) { return WireBytes::SpeedFromDevice(code); }

    // A profile's lighting settings: mode, brightness, speed, multi-colour flag and colour, the
    // levels bounded as the profile limits say. The slot, the direction byte and bytes 9 to 20
    // keep what the device last reported.
    void TakeLightInfo(const LightInfoRecord& light);

    bool operator==(const AccessoryConfigRecord& o) const;
    bool operator!=(const AccessoryConfigRecord& o) const { return !(*this == o); }

protected:
    // The wire bytes with modeCode in byte 1.
    Bytes EncodeWith(uint8_t modeCode) const;
    // Every byte from the wire but byte 1, which the family turns into a mode index.
    void DecodeFrom(const uint8_t* wire);
};
static_assert(sizeof(AccessoryConfigRecord::Bytes) == 21, "the accessory configuration record is 21 bytes");
static_assert(AccessoryConfigRecord::kSize <= AccessoryConfigRecord::kReadSize,
              "the kept bytes lie inside the device's record");
