#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/profiles/KeyRecord.h"

// The mouse's key table and its key-position map. The table holds 3 bytes per device key position
// (function type, parameter 1, parameter 2) in a 512-byte block; the map gives, for each of the 11
// button functions of the page (function i belongs to key button i and key record i), the device
// position that holds that function by default, kNone when the mouse has no such position.
struct MouseKeyTable {
    static constexpr int kNone = 170;
    static constexpr size_t kFunctionCount = 11;
    static constexpr size_t kTableSize = 512;
    // Every key table is positions x 3 bytes in a 512-byte block.
    static constexpr unsigned kMaxPositions = 170;

    // The mouse's button functions in the order of the page's key buttons: type, parameter 1, 2.
    static const uint8_t kButtonFunctions[kFunctionCount][3];

    std::array<int, kFunctionCount> Positions;

    MouseKeyTable() { Positions.fill(kNone); }

    static unsigned BoundedPositionCount(unsigned positions) {
        return positions < kMaxPositions ? positions : kMaxPositions;
    }

    // Function j gets the first position k below the position count whose three bytes equal row j.
    // The count is held within 170 and within what the table holds.
    static MouseKeyTable Decode(const uint8_t* table, size_t tableSize, unsigned positionCount);

    // kNone for a function the mouse lacks and for any index outside 0 to 10.
    int PositionOf(int function) const;

    // The macros the key records use, in the order of the functions that the mouse has: each macro
    // index below macroCount once, at its first use. Its positions are the device's macro numbers.
    std::vector<int> UsedMacros(const std::vector<KeyAssignmentRecord>& records, size_t macroCount) const;

    // The table WriteKeyTable sends (positions x 3 bytes): the device's own table with the current
    // assignment of every function the mouse has written at its position. A macro below macroCount
    // is renumbered to its place in UsedMacros; a macro beyond it falls back to the default
    // assignment. Functions without a key record keep the mouse's own function.
    std::vector<uint8_t> Encode(const uint8_t* deviceTable, size_t deviceTableSize, unsigned positionCount,
                                const std::vector<KeyAssignmentRecord>& records, size_t macroCount) const;

    static bool IsMacro(const KeyRecord& r) {
        return r.FunctionType == KEY_FUNCTION_MACRO || r.FunctionType == KEY_FUNCTION_MACRO_REPEAT;
    }
};
