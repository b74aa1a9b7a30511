#pragma once
#include <array>
#include <cstdint>
#include <utility>

#include "devices/lighting/LedColor.h"
#include "link/profiles/ProfileLimits.h"

// The speed tables by the device family whose lighting uses them.
enum class SpeedTableKind { HeadsetPad, PerKey, Mouse, Keyboard };

// Constant lighting data shared by every device. Every accessor bounds its index, so a mode, speed
// or brightness byte that came from a file or a device never reads past a table.
class CLightTables {
public:
    static constexpr int kHueCount = 256;
    static constexpr int kHueCycle = 192; // entries 192 to 255 repeat 0 to 63
    static constexpr int kBreathCount = 128;
    static constexpr int kWaveCount = 96;
    static constexpr int kFourColorCount = 4;
    static constexpr int kBrightnessCount = ProfileLimits::kLevels;
    static constexpr int kSpeedCount = ProfileLimits::kLevels;
    static constexpr int kTrailSlots = 23;
    static constexpr int kMaxLeds = 170;
    static constexpr int kPairCount = 7;

    // Colour of a hue-wheel entry, at level 0; every byte is a valid index.
    static LedColor Hue(uint8_t index);
    // Four-colour table entry; an index above 3 reads entry 0.
    static LedColor FourColor(uint8_t index);
    // Curve values; an index past the curve wraps around it.
    static uint8_t BreathCurve(uint8_t index);
    static uint8_t WaveCurve(uint8_t index);

    // Brightness level of index 0 to 4; larger indexes read 4.
    static uint8_t BrightnessLevel(uint8_t index);
    static uint8_t ClampBrightness(uint8_t index) { return ProfileLimits::Level(index); }
    static uint8_t ClampSpeed(uint8_t speed) { return ProfileLimits::Level(speed); }

    // Ticks between two frames of the effect on `row` at `speed`; row and speed are clamped to the table.
    static uint8_t SpeedTicks(SpeedTableKind table, int row, uint8_t speed);
    static int SpeedRowCount(SpeedTableKind table);

    // The headset's and pad's LED pairs for the pair trail.
    static std::pair<int, int> Pair(int index);

    // A curve value scaled by a brightness level: (value * level) >> 8.
    static uint8_t Scale(uint8_t value, uint8_t level) { return uint8_t((unsigned(value) * level) >> 8); }
};
