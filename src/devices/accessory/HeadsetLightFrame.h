#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "devices/lighting/LedColor.h"

// The channel values the headset's 13 LEDs are sent: (channel x level) >> 8, capped at 247.
struct HeadsetLightFrame {
    static constexpr size_t kLedCount = 13;
    // The headset takes nothing above 0xF7 in a channel register.
    static constexpr uint8_t kChannelCap = 0xF7;
    using Channels = std::array<uint8_t, kLedCount>;

    Channels Red{};
    Channels Green{};
    Channels Blue{};

    static uint8_t ChannelValue(uint8_t channel, uint8_t level);
    // The first 13 entries of a colour frame; LEDs the frame has no entry for send 0.
    static HeadsetLightFrame FromColors(const LedColor* colors, size_t count);

    // Channel 0 red, 1 green, 2 blue.
    Channels& Channel(int color) { return color == 0 ? Red : color == 1 ? Green : Blue; }
    const Channels& Channel(int color) const { return color == 0 ? Red : color == 1 ? Green : Blue; }

    bool operator==(const HeadsetLightFrame& o) const {
        return Red == o.Red && Green == o.Green && Blue == o.Blue;
    }
    bool operator!=(const HeadsetLightFrame& o) const { return !(*this == o); }
};
