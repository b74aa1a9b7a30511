#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "devices/keyboard/KeyboardKeyMaps.h"
#include "link/profiles/LightColorInfoEntry.h"

// The keyboard's key colour table: red, green, blue of LED index L at bytes 3L to 3L + 2,
// in a 512-byte block with room for LED indexes 0 to 169; K x 3 bytes of it are sent. In the
// key colour memory the block of colour group g lies at g x 512. The live key-colour stream
// uses the same layout. Frame entries (a colour frame or a profile's colour group: red, green,
// blue, level) are mapped to LEDs through the LED-index map.
struct KeyColorBlock {
    static constexpr size_t kSize = 512;
    static constexpr unsigned kMaxLeds = 170;

    // Whether a frame's levels scale its colours on the way to the device.
    enum class Level { Ignore, Scale };

    std::array<uint8_t, kSize> Bytes{};

    static size_t GroupOffset(unsigned group) { return static_cast<size_t>(group) * kSize; }
    // The bytes sent for a device of K key positions: K x 3, K held within 170.
    static size_t SendLength(unsigned keyCount) { return KeyboardKeyMaps::BoundedKeyCount(keyCount) * 3u; }

    // False (nothing changed) for an LED index of 170 or more.
    bool SetLed(unsigned led, uint8_t red, uint8_t green, uint8_t blue);
    // Red, green, blue of the LED with level 0; all zero for an LED index of 170 or more.
    LightColorInfoEntry GetLed(unsigned led) const;

    void Encode(uint8_t (&out)[kSize]) const;
    // Copies min(length, 512) bytes; the rest of the block is zero.
    static KeyColorBlock Decode(const uint8_t* data, size_t length);

    // A zeroed block with the colour of every frame entry whose UI key has an LED index below
    // 170 (scaled: (colour x level) >> 8). LEDs that no UI key reaches stay black.
    static KeyColorBlock FromFrame(const LightColorInfoEntry* frame, size_t count,
                                   const KeyboardKeyMaps& maps, Level level);
    // Red, green, blue of every frame entry whose UI key has an LED index below 170 from its
    // LED; levels and the other entries stay.
    void ToFrame(LightColorInfoEntry* frame, size_t count, const KeyboardKeyMaps& maps) const;
};
static_assert(sizeof(KeyColorBlock::Bytes) == 512, "a colour group block is 512 bytes");
static_assert(KeyColorBlock::kMaxLeds * 3 <= KeyColorBlock::kSize, "every LED index fits the block");
