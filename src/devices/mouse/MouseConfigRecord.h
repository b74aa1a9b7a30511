#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices/base/WireBytes.h"
#include "link/profiles/CorrectInfoEntry.h"
#include "link/profiles/DpiStage.h"
#include "link/profiles/LightInfoRecord.h"
#include "link/profiles/MouseSystemStages.h"
#include "link/profiles/ProfileLimits.h"

// The mouse's 71-byte configuration record. The record of profile p lies at byte p x 128 of the
// configuration memory; byte 0 of the memory (byte 0 of record 0) is the mouse's active profile.
// Multi-byte values are little-endian. Bytes the program writes as 0 and never reads are kept by
// Decode so that a record read back encodes to the same bytes.
struct MouseConfigRecord {
    static constexpr size_t kSize = 71;
    static constexpr size_t kSlotStride = 128;
    static constexpr size_t kStageCount = ProfileLimits::kDpiStages;
    static constexpr size_t kStageOffset = 14;
    // Effect numbers from 12 on are written as effect 0.
    static constexpr int kModeLimit = 12;
    using Bytes = std::array<uint8_t, kSize>;

    uint8_t ActiveProfile = 0;                  // 0: meaningful in record 0
    uint8_t EffectCode = 0;                     // 1: the device's lighting effect code
    uint8_t Brightness = 0;                     // 2: 0 to 4
    uint8_t SpeedCode = 0;                      // 3: 4 - page speed
    uint8_t Direction = 0;                      // 4
    uint8_t MultiColor = 0;                     // 5
    uint8_t Red = 0;                            // 6
    uint8_t Green = 0;                          // 7
    uint8_t Blue = 0;                           // 8
    uint8_t Reserved9 = 0;                      // 9: cleared in the kept copy
    uint8_t Reserved10 = 0;                     // 10
    uint8_t PollingRate = 0;                    // 11: the polling-rate option
    uint8_t ActiveStage = 0;                    // 12: the active DPI stage
    uint8_t Reserved13 = 0;                     // 13
    std::array<DpiStage, kStageCount> Stages{}; // 14 to 58: stage i at 14 + 9i
    uint8_t Flag = 0;                           // 59
    uint16_t ScreenWidth = 0;                   // 60, 61
    uint16_t ScreenHeight = 0;                  // 62, 63
    uint8_t CorrectMinSq = 0;                   // 64
    uint8_t CorrectPixThresh = 0;               // 65
    uint8_t Reserved66[5] = {};                 // 66 to 70

    static size_t SlotOffset(unsigned profile) { return static_cast<size_t>(profile) * kSlotStride; }

    Bytes Encode() const;
    static MouseConfigRecord Decode(const Bytes& bytes) { return Decode(bytes.data()); }
    static MouseConfigRecord Decode(const uint8_t* bytes);

    // Page speed and the device's byte 3 convert into each other the same way, on bytes.
    static uint8_t SpeedToDevice(uint8_t speed) { return WireBytes::SpeedToDevice(speed); }
    static uint8_t SpeedFromDevice(uint8_t code) { return WireBytes::SpeedFromDevice(code); }

    // The one place that maps an effect number to the mouse's effect code: the mouse runs effect
    // n under code n, and a number outside 0 to 11 is written as effect 0.
    static uint8_t ModeCodeOfEffect(int effect);
    // The effect whose code is `code`; a code no effect has is taken as the effect number itself.
    static uint8_t EffectOfModeCode(uint8_t code);

    // The record WriteConfig sends: value in byte 0, the profile's lighting, the first five stages
    // (missing ones stay 0), the active stage (brightness, speed and active stage bounded as the
    // profile limits say), the polling-rate option (high half of option word 2),
    // flag, screen size and the first selected correction entry; every other byte 0.
    static MouseConfigRecord ComposeForWrite(const LightInfoRecord& light,
                                             const std::vector<DpiStage>& stages, int activeStage,
                                             const MouseSystemStages& options,
                                             const std::vector<CorrectInfoEntry>& corrections, int value,
                                             int flag, int screenWidth, int screenHeight);

    // The copy the mouse object keeps of a record it read: byte 0 := the active profile, byte 1 :=
    // the effect number of its code, byte 9 := 0.
    MouseConfigRecord KeptCopy(uint8_t activeProfile) const;
    // The profile's lighting from a kept copy: effect, brightness, speed, multi-colour flag and
    // colour; the direction and every other byte stay as they were.
    void ApplyToLightInfo(LightInfoRecord& light) const;

    bool operator==(const MouseConfigRecord& o) const { return Encode() == o.Encode(); }
    bool operator!=(const MouseConfigRecord& o) const { return !(*this == o); }
};
static_assert(sizeof(MouseConfigRecord::Bytes) == 71, "MouseConfigRecord is 71 bytes");
static_assert(MouseConfigRecord::kStageOffset + MouseConfigRecord::kStageCount * DpiStage::kSize == 59,
              "the DPI stages end before the flag byte");
