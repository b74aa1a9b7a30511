/*
 * Holds one DPI stage and converts it to and from a fixed nine-byte form. ToBytes and FromBytes
 * mirror each other position by position, so a field moved in one has to move in the other, and
 * equality compares the byte forms.
 */
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// One DPI stage of a mouse profile; 9 bytes with the DPI values little-endian.
struct DpiStage {
    static constexpr size_t kSize = 9;
    using Bytes = std::array<uint8_t, kSize>;

    uint8_t StageActive = 0; // the stage's enabled flag
    uint8_t StageXY = 0;
    uint16_t StageDPIX = 0;
    uint16_t StageDPIY = 0;
    uint8_t StageColorR = 0;
    uint8_t StageColorG = 0;
    uint8_t StageColorB = 0;

    Bytes ToBytes() const {
        return {StageActive,
                StageXY,
                static_cast<uint8_t>(StageDPIX & 0xFF),
                static_cast<uint8_t>(StageDPIX >> 8),
                static_cast<uint8_t>(StageDPIY & 0xFF),
                static_cast<uint8_t>(StageDPIY >> 8),
                StageColorR,
                StageColorG,
                StageColorB};
    }
    // Reads b[0] to b[8], so the caller must supply nine readable bytes. The high byte is shifted
    // up before the OR: 1600 is 0x0640, stored as 0x40, 0x06 and rebuilt as 0x0600 | 0x40.
    static DpiStage FromBytes(const uint8_t* b) {
        DpiStage s;
        s.StageActive = b[0];
        s.StageXY = b[1];
        s.StageDPIX = static_cast<uint16_t>(b[2] | b[3] << 8);
        s.StageDPIY = static_cast<uint16_t>(b[4] | b[5] << 8);
        s.StageColorR = b[6];
        s.StageColorG = b[7];
        s.StageColorB = b[8];
        return s;
    }
    bool operator==(const DpiStage& o) const { return ToBytes() == o.ToBytes(); }
    bool operator!=(const DpiStage& o) const { return !(*this == o); }
};
static_assert(sizeof(DpiStage::Bytes) == 9, "DpiStage is 9 bytes");
