#pragma once
#include <cstdint>

// One entry of a device's colour frame: the LED's colour and the level it is shown at.
struct LedColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t level = 0;

    // Packed form used by SetLightColor/GetLightColor: red | green << 8 | blue << 16 | level << 24.
    uint32_t Pack() const {
        return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16 | uint32_t(level) << 24;
    }
    static LedColor Unpack(uint32_t packed) {
        return {uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16), uint8_t(packed >> 24)};
    }
    static LedColor Rgb(uint8_t r, uint8_t g, uint8_t b, uint8_t lvl = 0) { return {r, g, b, lvl}; }
    LedColor AtLevel(uint8_t lvl) const { return {red, green, blue, lvl}; }
    bool operator==(const LedColor& o) const { return Pack() == o.Pack(); }
    bool operator!=(const LedColor& o) const { return !(*this == o); }
};
static_assert(sizeof(LedColor) == 4, "LedColor is four bytes");
