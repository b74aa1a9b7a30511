/*
 * Reads a mouse's DPI scale from its information block and converts slider positions to DPI and
 * back, with a separate upper range for one sensor.
 */
#include "devices/mouse/MouseDpiScale.h"

#include "devices/base/WireBytes.h"

MouseDpiScale MouseDpiScale::FromInfo(const DeviceInfoBlock& info) {
    const auto& b = info.bytes;
    MouseDpiScale s;
    s.SensorId = WireBytes::ReadLe16(&b[9]);
    s.Step = b[11];
    s.MaxPosition = WireBytes::ReadLe16(&b[12]);
    s.BaseDpi = WireBytes::ReadLe16(&b[14]);
    return s;
}

int MouseDpiScale::PositionToDpi(int position) const {
    if (SensorId == kSplitSensor && position > kSplitPosition) {
        // With step 50 and base 50, position 50 gives 2400 + 400 + 50 = 2850.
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
        // For that example, (2850 - 2450) / 200 + 48 gives 50 again. A DPI between two positions
        // rounds down.
        return (dpi - splitDpi) / kUpperStep + kSplitPosition;
    }
    return Step ? (dpi - BaseDpi) / Step : 0;
}
