/*
 * Keeps one light's settings as named bytes and converts them to and from a flat array of
 * LightInfoRecord::kSize bytes. ToBytes sets the byte order; FromBytes must mirror it, and
 * ToLightInfo and the comparisons go through it, so a field moved in one must move in the other.
 */
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "link/profiles/LightInfoRecord.h"

// One LED of a profile's "LightList", in the byte layout of LightInfoRecord.
struct LightListEntry {
    static constexpr size_t kSize = LightInfoRecord::kSize;
    using Bytes = std::array<uint8_t, kSize>;

    uint8_t LEDREGMode = 0;
    uint8_t LEDBrightness = 0;
    uint8_t LEDSpeed = 0;
    uint8_t LEDDirection = 0;  // 0 or 1
    uint8_t LEDMultiColor = 0; // 0 or 1
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t Unused8 = 0;
    uint8_t Unused9 = 0;
    uint8_t Present = 0; // 1 when the list element was an object, 0 when it was null
    uint8_t Tail[6] = {0, 0, 0, 0, 0, 0};

    Bytes ToBytes() const {
        return {LEDREGMode, LEDBrightness, LEDSpeed, LEDDirection, LEDMultiColor, red,     green,   blue, Unused8,
                Unused9,    Present,       Tail[0],  Tail[1],      Tail[2],       Tail[3], Tail[4], Tail[5]};
    }
    // Reads b[0] to b[16] without a length check, so b must point to at least kSize bytes. Values
    // are taken as they are, without bounding.
    static LightListEntry FromBytes(const uint8_t* b) {
        LightListEntry e;
        e.LEDREGMode = b[0];
        e.LEDBrightness = b[1];
        e.LEDSpeed = b[2];
        e.LEDDirection = b[3];
        e.LEDMultiColor = b[4];
        e.red = b[5];
        e.green = b[6];
        e.blue = b[7];
        e.Unused8 = b[8];
        e.Unused9 = b[9];
        e.Present = b[10];
        for (size_t i = 0; i < 6; ++i) {
            e.Tail[i] = b[11 + i];
        }
        return e;
    }
    LightInfoRecord ToLightInfo() const { return LightInfoRecord::FromBytes(ToBytes()); }
    // Compares the whole layout, so entries that differ only in Unused8 or Tail are unequal.
    bool operator==(const LightListEntry& o) const { return ToBytes() == o.ToBytes(); }
    bool operator!=(const LightListEntry& o) const { return !(*this == o); }
};
static_assert(sizeof(LightListEntry::Bytes) == 17, "LightListEntry is 17 bytes");
