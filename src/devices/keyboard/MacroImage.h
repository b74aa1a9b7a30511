#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include <json/json.h>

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

    // The "MacroInfo" list of "macro.config" in the profile folder into list: an empty array when
    // the file does not exist or names no list. False (list empty) when the file exists but does
    // not read whole: held open, cut short, not JSON, not an object, or "MacroInfo" not an array.
    static bool ReadMacroList(const DuiLib::CDuiString& profileDir, Json::Value& list);

    // The "Events" of one action file: true with the events of a file that reads whole as an
    // object whose "Events" is absent (a macro saved without actions) or an array of objects;
    // false (events empty) for a file that is missing, held open, broken or of another shape.
    static bool ReadMacroFile(const DuiLib::CDuiString& path, std::vector<MacroEventRecord>& events);

    // Reads "macro.config" of the profile folder and, once each, the ".mac" file named by
    // "Guid" of every listed "MacroInfo" element, in list order. An index outside "MacroInfo"
    // gives a macro without events, so the positions of the others stay. False (image emptied)
    // when "macro.config" does not read whole, or when a listed macro's "Guid" is not a plain
    // file name or its file does not read whole: keys would play an empty macro in its place.
    static bool Load(const DuiLib::CDuiString& profileDir, const std::vector<int>& macroIndexes,
                     MacroImage& image);
};
