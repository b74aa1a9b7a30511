#pragma once
#include <cstdint>

#include "link/hid/DeviceInfoBlock.h"

// The DPI scale a mouse reports in its information block: sensor id (bytes 9-10), DPI step (byte
// 11), highest slider position (bytes 12-13) and base DPI (bytes 14-15), 16-bit values low byte
// first. A stage keeps a slider position; the page shows it as DPI.
struct MouseDpiScale {
    // This sensor counts 200 DPI per position above position 48.
    static constexpr uint16_t kSplitSensor = 0x3325;
    static constexpr int kSplitPosition = 48;
    static constexpr int kUpperStep = 200;

    uint16_t SensorId = 0;
    uint8_t Step = 0;
    uint16_t MaxPosition = 0;
    uint16_t BaseDpi = 0;

    static MouseDpiScale FromInfo(const DeviceInfoBlock& info);

    // A mouse that reports step 0 or highest position 0 (or whose information was never read)
    // gives no way to turn a position into DPI: its stages can be neither shown nor set.
    bool IsKnown() const { return Step != 0 && MaxPosition != 0; }

    // The edit's range: the highest position x the step.
    int MaxEditValue() const { return int(MaxPosition) * Step; }
    int PositionToDpi(int position) const;
    // The position that shows a typed DPI (the inverse of PositionToDpi), raised to the base DPI
    // first; 0 in the lower range when the mouse reports step 0.
    int DpiToPosition(int dpi) const;
};
