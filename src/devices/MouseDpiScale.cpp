/*
 * Reads a mouse's DPI scale from its information block and converts between slider positions and
 * DPI, with a second step size above the split position on one sensor.
 */
#include "devices/MouseDpiScale.h"

MouseDpiScale MouseDpiScale::FromInfo(const DeviceInfoBlock& info) {
    const auto& b = info.bytes;
    MouseDpiScale s;
    // Two-byte values have the low byte first: 0x34, 0x12 reads as 0x1234.
    s.SensorId = static_cast<uint16_t>(b[9] | b[10] << 8);
    s.Step = b[11];
    s.MaxPosition = static_cast<uint16_t>(b[12] | b[13] << 8);
    s.BaseDpi = static_cast<uint16_t>(b[14] | b[15] << 8);
    return s;
}

int MouseDpiScale::PositionToDpi(int position) const {
    if (SensorId == kSplitSensor && position > kSplitPosition) {
        return kSplitPosition * Step + (position - kSplitPosition) * kUpperStep + BaseDpi;
    }
    return position * Step + BaseDpi;
}

int MouseDpiScale::DpiToPosition(int dpi) const {
    if (dpi < BaseDpi) {
        dpi = BaseDpi;
    }
    // The exact inverse of PositionToDpi: the upper range starts where position 48 shows.
    const int splitDpi = kSplitPosition * Step + BaseDpi;
    if (SensorId == kSplitSensor && dpi > splitDpi) {
        return (dpi - splitDpi) / kUpperStep + kSplitPosition;
    }
    // The division rounds down: with step 50 and base 50, 174 DPI gives position 2, which shows
    // 150. A zero step gives position 0.
    return Step ? (dpi - BaseDpi) / Step : 0;
}
