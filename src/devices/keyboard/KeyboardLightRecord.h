#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices/base/WireBytes.h"
#include "link/profiles/KeyboardSystemStages.h"
#include "link/profiles/LightInfoRecord.h"

// The keyboard's 40-byte lighting and options record. The record of profile slot s lies at
// byte s x 40 of the configuration memory; byte 0 of the memory (byte 0 of slot 0's record)
// is the device's active slot. Bytes the program does not interpret are kept so that they
// go back to the device unchanged.
struct KeyboardLightRecord {
    static constexpr size_t kSize = 40;
    // The device runs a host-driven effect (the sound-reactive effects 29 and 30).
    static constexpr uint8_t kHostEffectCode = 0xFE;
    using Bytes = std::array<uint8_t, kSize>;

    uint8_t ActiveSlot = 0;  // 0
    uint8_t EffectCode = 0;  // 1: the mode code of the effect
    uint8_t Brightness = 0;  // 2
    uint8_t SpeedCode = 0;   // 3: 4 - speed
    uint8_t Direction = 0;   // 4
    uint8_t MultiColor = 0;  // 5
    uint8_t Red = 0;         // 6
    uint8_t Green = 0;       // 7
    uint8_t Blue = 0;        // 8
    uint8_t Kept9[7] = {};   // 9 to 15
    uint8_t Cleared16 = 0;   // 16: always written as 0
    uint8_t Kept17 = 0;      // 17
    uint8_t WKPXLedMode = 0; // 18
    uint8_t WFlag = 0;       // 19
    uint8_t Key6Flag = 0;    // 20
    uint8_t WinFlag = 0;     // 21
    uint8_t PollingRate = 0; // 22: written, not read back
    uint8_t Kept23[3] = {};  // 23 to 25
    uint8_t CustomGroup = 0; // 26
    uint8_t SwitchValue = 0; // 27: second value of a profile-switch report
    uint8_t Kept28[12] = {}; // 28 to 39

    static size_t SlotOffset(unsigned slot) { return static_cast<size_t>(slot) * kSize; }

    Bytes Encode() const;
    void Encode(uint8_t (&out)[kSize]) const;
    static KeyboardLightRecord Decode(const Bytes& bytes) { return Decode(bytes.data()); }
    static KeyboardLightRecord Decode(const uint8_t* bytes);

    // Speed and the device's byte 3 convert into each other the same way, on bytes.
    static uint8_t SpeedToDevice(uint8_t speed) { return WireBytes::SpeedToDevice(speed); }
    static uint8_t SpeedFromDevice(uint8_t code) { return WireBytes::SpeedFromDevice(code); }

    // The effect number of a device code: the index of the first equal mode code, the code
    // itself when none is equal.
    static int EffectNumberOfCode(uint8_t code, const std::vector<int>& modeCodes);
    // The device code of an effect number; an effect without a mode code is written as its
    // number, which the read above maps back to the same effect. Codes 29 and 30 become 0xFE.
    static uint8_t CodeOfEffect(int effect, const std::vector<int>& modeCodes);

    // The record WriteConfig sends: the last device record with the profile's lighting and
    // option values in their bytes (brightness, speed and colour group bounded as the profile
    // limits say), byte 16 cleared and byte 0 := value.
    static KeyboardLightRecord ComposeForWrite(const KeyboardLightRecord& last, const LightInfoRecord& light,
                                               const KeyboardSystemStages& stages,
                                               const std::vector<int>& modeCodes, int value);

    bool operator==(const KeyboardLightRecord& o) const { return Encode() == o.Encode(); }
    bool operator!=(const KeyboardLightRecord& o) const { return !(*this == o); }
};
static_assert(sizeof(KeyboardLightRecord::Bytes) == 40, "KeyboardLightRecord is 40 bytes");
