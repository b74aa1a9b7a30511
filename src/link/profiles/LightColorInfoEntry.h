#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The colour of one key in a custom colour group; byte for byte the layout of a colour-frame entry.
struct LightColorInfoEntry {
    static constexpr size_t kSize = 4;
    using Bytes = std::array<uint8_t, kSize>;

    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    uint8_t Alpha = 0; // the level

    Bytes ToBytes() const { return {Red, Green, Blue, Alpha}; }
    static LightColorInfoEntry FromBytes(const uint8_t* b) {
        LightColorInfoEntry e;
        e.Red = b[0];
        e.Green = b[1];
        e.Blue = b[2];
        e.Alpha = b[3];
        return e;
    }
    bool operator==(const LightColorInfoEntry& o) const { return ToBytes() == o.ToBytes(); }
    bool operator!=(const LightColorInfoEntry& o) const { return !(*this == o); }
};
static_assert(sizeof(LightColorInfoEntry::Bytes) == 4, "LightColorInfoEntry is 4 bytes");
