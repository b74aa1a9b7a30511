/*
 * Holds one set of lighting settings and converts it to and from a fixed 17-byte form. Byte access
 * by index and comparison both go through that form, so the byte order in ToBytes and FromBytes
 * defines what an index means and the two must change together.
 */
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// A device's lighting settings, "LightInfo" of a profile; 17 bytes in the order below.
struct LightInfoRecord {
    static constexpr size_t kSize = 17;
    using Bytes = std::array<uint8_t, kSize>;

    uint8_t SelectItem = 0; // effect number
    uint8_t Light = 0;      // brightness level
    uint8_t Speed = 0;
    uint8_t Fx = 0;         // direction
    uint8_t MultiColor = 0; // 0 or 1
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    uint8_t Unstored[3] = {0, 0, 0}; // bytes 8 to 10, never kept in a profile
    uint8_t WKPXLedMode = 0;
    uint8_t CustomGroup = 0;
    uint8_t OldLedmode = 0;
    uint8_t byVoiceLedmodeSwith = 0;
    uint8_t byVoiceLedmode = 0;
    uint8_t byVoiceSensitivity = 0;

    // Filled by position: an initialiser left out would still compile, shift the later bytes down
    // and leave the last one zero.
    Bytes ToBytes() const {
        return {SelectItem, Light,       Speed,       Fx,         MultiColor,          Red,
                Green,      Blue,        Unstored[0], Unstored[1], Unstored[2],        WKPXLedMode,
                CustomGroup, OldLedmode, byVoiceLedmodeSwith, byVoiceLedmode, byVoiceSensitivity};
    }
    // Reads b[0] to b[16], so the pointer must have 17 readable bytes behind it; the array
    // overload guarantees that by its type.
    static LightInfoRecord FromBytes(const uint8_t* b) {
        LightInfoRecord r;
        r.SelectItem = b[0];
        r.Light = b[1];
        r.Speed = b[2];
        r.Fx = b[3];
        r.MultiColor = b[4];
        r.Red = b[5];
        r.Green = b[6];
        r.Blue = b[7];
        r.Unstored[0] = b[8];
        r.Unstored[1] = b[9];
        r.Unstored[2] = b[10];
        r.WKPXLedMode = b[11];
        r.CustomGroup = b[12];
        r.OldLedmode = b[13];
        r.byVoiceLedmodeSwith = b[14];
        r.byVoiceLedmode = b[15];
        r.byVoiceSensitivity = b[16];
        return r;
    }
    static LightInfoRecord FromBytes(const Bytes& b) { return FromBytes(b.data()); }

    uint8_t GetByte(size_t i) const { return i < kSize ? ToBytes()[i] : 0; }
    // Rebuilds the whole record with one byte changed: SetByte(5, 255) sets Red to 255. An index
    // of 17 or more is ignored, just as GetByte returns 0 for it.
    void SetByte(size_t i, uint8_t v) {
        if (i < kSize) {
            Bytes b = ToBytes();
            b[i] = v;
            *this = FromBytes(b);
        }
    }
    // The Unstored bytes count too, so records that differ only there are unequal.
    bool operator==(const LightInfoRecord& o) const { return ToBytes() == o.ToBytes(); }
    bool operator!=(const LightInfoRecord& o) const { return !(*this == o); }
};
static_assert(sizeof(LightInfoRecord::Bytes) == 17, "LightInfoRecord is 17 bytes");
