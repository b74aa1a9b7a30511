#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dui/UIlib.h"
#include "link/profiles/MacroEventRecord.h"

// The macro memory image of keyboards and mice, written from offset 0 with CMD_WRITE_MACROS:
// a 16-byte header (0x55AA, total size, macro count c, 10 reserved bytes), c 16-bit block
// offsets, then the macro blocks in list order without gaps; each block is a 16-bit event
// count, 2 reserved bytes and the 4-byte events. All 16-bit values are little-endian.
struct MacroImage {
    static constexpr uint16_t kMagic = 0x55AA;
    static constexpr size_t kHeaderSize = 16;
    static constexpr size_t kBlockHeaderSize = 4;
    // The device reports its macro memory in units of 128 bytes.
    static constexpr size_t kMemoryUnit = 128;

    // Build result: the image fits and was encoded.
    static constexpr int kBuilt = 0;
    // Build result: no memory for the image.
    static constexpr int kOutOfMemory = -1;

    // One event list per macro, in image order.
    std::vector<std::vector<MacroEventRecord>> Macros;

    // 16 + 6c + 4 x (sum of the event counts).
    uint64_t GetSize() const;

    // Encodes the image into out when it fits memoryBytes (kBuilt). When it does not, out is
    // emptied and the result is the excess in 4-byte events plus one; kOutOfMemory when the
    // buffer cannot be had. An image never exceeds what its 16-bit size field can name.
    int Encode(size_t memoryBytes, std::vector<uint8_t>& out) const;

    // False (image unchanged) unless the bytes hold a whole, consistent image: the magic, a
    // total size within the bytes, offsets in order and blocks that end where the next starts.
    bool Decode(const uint8_t* data, size_t length);

    // Reads "macro.config" of the profile folder and, once each, the ".mac" file named by
    // "Guid" of every listed "MacroInfo" element, in list order. An index outside "MacroInfo",
    // a "Guid" that is not a plain file name, or a missing or unreadable macro file gives a
    // macro without events, so the positions of the others stay. False (image emptied) when "macro.config"
    // reads as null.
    static bool Load(const DuiLib::CDuiString& profileDir, const std::vector<int>& macroIndexes,
                     MacroImage& image);
};
