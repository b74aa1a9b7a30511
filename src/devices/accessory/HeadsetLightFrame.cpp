/*
 * Scales LED colours by their level into the values sent to the headset.
 */
#include "devices/accessory/HeadsetLightFrame.h"

uint8_t HeadsetLightFrame::ChannelValue(uint8_t channel, uint8_t level) {
    // The largest product, 255 * 255 = 65025, fits 16 bits; its high byte 254 is then capped to
    // 247.
    const uint16_t product = static_cast<uint16_t>(channel * level);
    const uint16_t value = static_cast<uint16_t>(product >> 8);
    return static_cast<uint8_t>(value > kChannelCap ? kChannelCap : value);
}

HeadsetLightFrame HeadsetLightFrame::FromColors(const LedColor* colors, size_t count) {
    HeadsetLightFrame frame;
    // A null colors pointer gives an all-zero frame.
    for (size_t i = 0; colors && i < count && i < kLedCount; ++i) {
        frame.Red[i] = ChannelValue(colors[i].red, colors[i].level);
        frame.Green[i] = ChannelValue(colors[i].green, colors[i].level);
        frame.Blue[i] = ChannelValue(colors[i].blue, colors[i].level);
    }
    return frame;
}
