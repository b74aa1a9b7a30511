/*
 * Holds one set of sound-reactive light colours and converts it to and from a fixed nine-byte
 * array, which is also the basis for comparing two sets.
 */
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The sound-reactive lighting colours of a profile ("AudioLightInfo"), 9 bytes.
struct AudioLightColors {
    static constexpr size_t kSize = 9;
    using Bytes = std::array<uint8_t, kSize>;

    uint8_t AudioMode = 0; // music-lighting style
    uint8_t BkColorR = 0;
    uint8_t BkColorG = 0;
    uint8_t BkColorB = 0;
    uint8_t FgColorR = 0;
    uint8_t FgColorG = 0;
    uint8_t FgColorB = 0;
    uint8_t SevenColorFlags = 0; // "7ColorFlags", 0 or 1
    uint8_t ColorTypeFlags = 0;  // 1 foreground, 0 background

    // The order here is the byte layout, and FromBytes must use the same one: BkColorR is byte 1,
    // FgColorR byte 4.
    Bytes ToBytes() const {
        return {AudioMode, BkColorR, BkColorG, BkColorB, FgColorR, FgColorG, FgColorB, SevenColorFlags, ColorTypeFlags};
    }
    // b must point to at least kSize readable bytes. Values are copied unchecked, so a flag byte
    // of 5 stays 5.
    static AudioLightColors FromBytes(const uint8_t* b) {
        AudioLightColors r;
        r.AudioMode = b[0];
        r.BkColorR = b[1];
        r.BkColorG = b[2];
        r.BkColorB = b[3];
        r.FgColorR = b[4];
        r.FgColorG = b[5];
        r.FgColorB = b[6];
        r.SevenColorFlags = b[7];
        r.ColorTypeFlags = b[8];
        return r;
    }
    static AudioLightColors FromBytes(const Bytes& b) { return FromBytes(b.data()); }
    // A field left out of ToBytes() would also be ignored here.
    bool operator==(const AudioLightColors& o) const { return ToBytes() == o.ToBytes(); }
    bool operator!=(const AudioLightColors& o) const { return !(*this == o); }
};
static_assert(sizeof(AudioLightColors::Bytes) == 9, "AudioLightColors is 9 bytes");
