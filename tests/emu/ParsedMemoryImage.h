#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A macro or recoil image as a device finds it in its memory, read straight from the byte layout
// (independent of the program's codecs): 0x55AA, total size, entry count, 10 zero bytes, the 16-bit
// entry offsets, then each entry's event count, 2 zero bytes and its 4-byte events, without gaps.
struct ParsedMemoryImage {
    bool valid = false;
    std::string fault; // why the image is not valid
    unsigned totalSize = 0;
    std::vector<std::vector<std::array<uint8_t, 4>>> entries; // the events of each entry

    static ParsedMemoryImage Parse(const std::vector<uint8_t>& memory);
};
