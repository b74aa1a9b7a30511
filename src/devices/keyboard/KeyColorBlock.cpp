/*
 * Converts between per-key colour frames and the LED-ordered byte block of the device. FromFrame
 * and ToFrame walk the frame by UI key, ask the key maps for the LED and go through SetLed and
 * GetLed, while Encode and Decode copy the raw bytes.
 */
#include "devices/keyboard/KeyColorBlock.h"

#include <cstring>

namespace {

// The product is computed as int, so it cannot overflow. Dividing by 256 makes 255 at level 255
// come out as 254.
uint8_t Scaled(uint8_t colour, uint8_t level) {
    return static_cast<uint8_t>((colour * level) >> 8);
}

} // namespace

bool KeyColorBlock::SetLed(unsigned led, uint8_t red, uint8_t green, uint8_t blue) {
    if (led >= kMaxLeds) {
        return false;
    }
    // The last LED, 169, fills bytes 507 to 509, so bytes 510 and 511 are not touched here.
    Bytes[3 * led] = red;
    Bytes[3 * led + 1] = green;
    Bytes[3 * led + 2] = blue;
    return true;
}

LightColorInfoEntry KeyColorBlock::GetLed(unsigned led) const {
    LightColorInfoEntry e;
    if (led < kMaxLeds) {
        e.Red = Bytes[3 * led];
        e.Green = Bytes[3 * led + 1];
        e.Blue = Bytes[3 * led + 2];
    }
    return e;
}

void KeyColorBlock::Encode(uint8_t (&out)[kSize]) const {
    std::memcpy(out, Bytes.data(), kSize);
}

KeyColorBlock KeyColorBlock::Decode(const uint8_t* data, size_t length) {
    KeyColorBlock block;
    if (data) {
        std::memcpy(block.Bytes.data(), data, length < kSize ? length : kSize);
    }
    return block;
}

KeyColorBlock KeyColorBlock::FromFrame(const LightColorInfoEntry* frame, size_t count,
                                       const KeyboardKeyMaps& maps, Level level) {
    KeyColorBlock block;
    for (size_t i = 0; frame && i < count; ++i) {
        const int led = maps.LedOf(static_cast<int>(i));
        // Tested while still signed, before SetLed takes it as unsigned. If two entries share an
        // LED, the later one wins.
        if (led < 0 || led >= static_cast<int>(kMaxLeds)) {
            continue;
        }
        const LightColorInfoEntry& e = frame[i];
        if (level == Level::Scale) {
            block.SetLed(led, Scaled(e.Red, e.Alpha), Scaled(e.Green, e.Alpha), Scaled(e.Blue, e.Alpha));
        } else {
            block.SetLed(led, e.Red, e.Green, e.Blue);
        }
    }
    return block;
}

void KeyColorBlock::ToFrame(LightColorInfoEntry* frame, size_t count, const KeyboardKeyMaps& maps) const {
    for (size_t i = 0; frame && i < count; ++i) {
        const int led = maps.LedOf(static_cast<int>(i));
        if (led < 0 || led >= static_cast<int>(kMaxLeds)) {
            continue;
        }
        // Scaling is not undone: 200 sent at level 128 is stored as 100 and comes back as 100.
        const LightColorInfoEntry c = GetLed(led);
        frame[i].Red = c.Red;
        frame[i].Green = c.Green;
        frame[i].Blue = c.Blue;
    }
}
