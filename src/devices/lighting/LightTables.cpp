/*
 * Supplies the colours, curves, brightness levels and tick counts that lighting effects look up by
 * index. The hue wheel and both curves are built once, on first use, from the short ramps below,
 * while the other values are read straight from constants. Nothing changes after that, so callers
 * share the data without a lock.
 */
#include "devices/lighting/LightTables.h"

namespace {

const uint8_t kRise[32] = {1,  3,  5,  7,   10,  14,  18,  22,  26,  32,  38,  44,  50,  57,  65,  73,
                           81, 89, 99, 109, 119, 129, 140, 152, 164, 176, 188, 200, 213, 227, 241, 255};
const uint8_t kFall[32] = {248, 234, 220, 206, 194, 182, 170, 158, 146, 134, 124, 114, 104, 94, 85, 77,
                           69,  61,  53,  47,  41,  35,  29,  24,  20,  16,  12,  8,   6,   4,  2,  0};

const uint8_t kBreathRise[64] = {0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  12,  14,
                                 16,  18,  20,  22,  24,  27,  30,  33,  36,  39,  42,  45,  49,
                                 53,  57,  61,  65,  69,  73,  77,  81,  85,  89,  94,  99,  104,
                                 109, 114, 119, 124, 129, 134, 140, 146, 152, 158, 164, 170, 176,
                                 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};

const LedColor kFourColors[CLightTables::kFourColorCount] = {
    {0, 255, 180, 0}, {0, 255, 0, 0}, {255, 255, 255, 0}, {255, 0, 0, 0}};

const uint8_t kBrightness[CLightTables::kBrightnessCount] = {0, 80, 135, 195, 255};

// Each speed row holds the ticks to wait at speeds 0 to 4, so a higher speed waits less or, in the
// fixed keyboard row, the same.
const uint8_t kUniformRow[CLightTables::kSpeedCount] = {8, 6, 4, 2, 1};
const uint8_t kMouseTrailRow[CLightTables::kSpeedCount] = {16, 12, 8, 4, 2};
const uint8_t kKeyboardRow[CLightTables::kSpeedCount] = {10, 8, 5, 3, 1};
const uint8_t kKeyboardFixedRow[CLightTables::kSpeedCount] = {3, 3, 3, 3, 3};
const uint8_t kKeyboardFastRow[CLightTables::kSpeedCount] = {1, 0, 0, 0, 0};

struct Tables {
    LedColor hue[CLightTables::kHueCount];
    uint8_t breath[CLightTables::kBreathCount];
    uint8_t wave[CLightTables::kWaveCount];

    Tables() {
        for (int i = 0; i < 32; ++i) {
            // Six runs of 32 entries each move one channel while the other two stay at 0 or 255,
            // going from red through yellow, green, cyan, blue and magenta back to red. A rise
            // ends on 255 and the next fall starts at 248, so entries 31 and 32 differ: {255, 255,
            // 0} and {248, 255, 0}.
            hue[i] = {255, kRise[i], 0, 0};
            hue[32 + i] = {kFall[i], 255, 0, 0};
            hue[64 + i] = {0, 255, kRise[i], 0};
            hue[96 + i] = {0, kFall[i], 255, 0};
            hue[128 + i] = {kRise[i], 0, 255, 0};
            hue[160 + i] = {255, 0, kFall[i], 0};
        }
        // This needs the wheel above to be complete. Entry 200, for example, becomes a copy of
        // entry 8.
        for (int i = CLightTables::kHueCycle; i < CLightTables::kHueCount; ++i)
            hue[i] = hue[i - CLightTables::kHueCycle];
        for (int k = 0; k < 64; ++k) {
            breath[k] = kBreathRise[k];
            // The second half mirrors the first: the curve peaks at 255 in entries 63 and 64 and
            // is 0 at both ends.
            breath[64 + k] = kBreathRise[63 - k];
        }
        // The wave is cut from the finished breath curve, so it must come second. It leaves out
        // the 16 darkest entries and therefore runs from 22 up to 255 and back, never going dark.
        for (int k = 0; k < 48; ++k) {
            wave[k] = breath[16 + k];
            wave[95 - k] = wave[k];
        }
    }
};

const Tables& Data() {
    // The language builds a local static once, even when several threads make the first call
    // together.
    static const Tables tables;
    return tables;
}

const uint8_t* SpeedRow(SpeedTableKind table, int row) {
    switch (table) {
    case SpeedTableKind::Mouse:
        return row == 5 ? kMouseTrailRow : kUniformRow;
    case SpeedTableKind::Keyboard:
        if (row == 16 || row == 18)
            return kKeyboardFixedRow;
        return row >= 30 ? kKeyboardFastRow : kKeyboardRow;
    case SpeedTableKind::HeadsetPad:
    case SpeedTableKind::PerKey:
        break;
    }
    return kUniformRow;
}

} // namespace

LedColor CLightTables::Hue(uint8_t index) {
    return Data().hue[index];
}

LedColor CLightTables::FourColor(uint8_t index) {
    return kFourColors[index < kFourColorCount ? index : 0];
}

uint8_t CLightTables::BreathCurve(uint8_t index) {
    return Data().breath[index % kBreathCount];
}

uint8_t CLightTables::WaveCurve(uint8_t index) {
    return Data().wave[index % kWaveCount];
}

uint8_t CLightTables::BrightnessLevel(uint8_t index) {
    return kBrightness[ClampBrightness(index)];
}

int CLightTables::SpeedRowCount(SpeedTableKind table) {
    return table == SpeedTableKind::Keyboard ? 35 : 15;
}

uint8_t CLightTables::SpeedTicks(SpeedTableKind table, int row, uint8_t speed) {
    const int rows = SpeedRowCount(table);
    if (row < 0)
        row = 0;
    // A keyboard row of 40 becomes 34 and so uses the fast row.
    if (row >= rows)
        row = rows - 1;
    return SpeedRow(table, row)[ClampSpeed(speed)];
}

std::pair<int, int> CLightTables::Pair(int index) {
    // Callers must check for -1 before using the result as LED indexes.
    if (index < 0 || index >= kPairCount)
        return {-1, -1};
    // The pairs close in from both ends: index 0 gives 1 and 14, index 6 gives 7 and 8.
    return {1 + index, 14 - index};
}
