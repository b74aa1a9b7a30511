/*
 * Finds where each button function sits in a mouse's key table and writes new assignments to those
 * places. Decode stores one position per function, and UsedMacros and Encode pair these with the
 * records by index, so records must be in function order. Both number macros by first use; the
 * results agree for the same records and macro count if every found position lies within the count
 * given to Encode.
 */
#include "devices/mouse/MouseKeyTable.h"

#include <algorithm>

const uint8_t MouseKeyTable::kButtonFunctions[kFunctionCount][3] = {
    {0x10, 0x01, 0}, {0x10, 0x02, 0}, {0x10, 0x04, 0}, {0x10, 0x10, 0}, {0x10, 0x08, 0}, {0x13, 1, 0},
    {0x13, 2, 0},    {0x13, 3, 0},    {0xA0, 0x1B, 0}, {0x16, 0x90, 1}, {0x14, 0x78, 2},
};

namespace {

unsigned UsablePositions(size_t tableSize, unsigned positionCount) {
    // Only whole three-byte entries count: 20 bytes hold 6.
    const unsigned held =
        static_cast<unsigned>(std::min<size_t>(tableSize / 3, MouseKeyTable::kMaxPositions));
    return std::min(MouseKeyTable::BoundedPositionCount(positionCount), held);
}

} // namespace

MouseKeyTable MouseKeyTable::Decode(const uint8_t* table, size_t tableSize, unsigned positionCount) {
    MouseKeyTable map;
    // A null table gives a count of 0, so nothing is read or matched.
    const unsigned count = table ? UsablePositions(tableSize, positionCount) : 0;
    for (size_t j = 0; j < kFunctionCount; ++j) {
        for (unsigned k = 0; k < count; ++k) {
            const uint8_t* p = table + 3 * k;
            if (p[0] == kButtonFunctions[j][0] && p[1] == kButtonFunctions[j][1] &&
                p[2] == kButtonFunctions[j][2]) {
                map.Positions[j] = static_cast<int>(k);
                // When several positions carry the same function, the lowest one is kept.
                break;
            }
        }
    }
    return map;
}

int MouseKeyTable::PositionOf(int function) const {
    return function >= 0 && static_cast<size_t>(function) < kFunctionCount ? Positions[size_t(function)]
                                                                           : kNone;
}

std::vector<int> MouseKeyTable::UsedMacros(const std::vector<KeyAssignmentRecord>& records,
                                           size_t macroCount) const {
    std::vector<int> used;
    for (size_t i = 0; i < kFunctionCount && i < records.size(); ++i) {
        const KeyRecord& current = records[i].Assignment;
        // These tests must stay in step with Encode, or the list order would no longer fit the
        // indexes it writes.
        if (Positions[i] == kNone || !IsMacro(current) || current.Param1 >= macroCount) {
            continue;
        }
        if (std::find(used.begin(), used.end(), current.Param1) == used.end()) {
            used.push_back(current.Param1);
        }
    }
    return used;
}

std::vector<uint8_t> MouseKeyTable::Encode(const uint8_t* deviceTable, size_t deviceTableSize,
                                           unsigned positionCount,
                                           const std::vector<KeyAssignmentRecord>& records,
                                           size_t macroCount) const {
    const unsigned count = BoundedPositionCount(positionCount);
    std::vector<uint8_t> table(count * 3, 0);
    if (deviceTable) {
        // Starting from the device's own bytes keeps the entries that no record replaces; whatever
        // a short table lacks stays 0.
        std::copy_n(deviceTable, std::min<size_t>(table.size(), deviceTableSize), table.begin());
    }
    std::vector<int> used;
    for (size_t i = 0; i < kFunctionCount && i < records.size(); ++i) {
        const int p = Positions[i];
        if (p == kNone || static_cast<unsigned>(p) >= count) {
            continue;
        }
        // Working on a copy keeps the macro renumbering out of the caller's records.
        KeyRecord current = records[i].Assignment;
        if (IsMacro(current)) {
            if (current.Param1 < macroCount) {
                // Macros 7, 3 and 7 are written as 0, 1 and 0, with `used` growing to {7, 3}.
                auto it = std::find(used.begin(), used.end(), current.Param1);
                if (it == used.end()) {
                    used.push_back(current.Param1);
                    // push_back may move the storage, so the iterator is taken afresh.
                    it = used.end() - 1;
                }
                current.Param1 = static_cast<uint8_t>(it - used.begin());
            } else {
                // A macro index beyond the list falls back to the button's default assignment,
                // which is written without renumbering.
                current = records[i].DefaultAssignment;
            }
        }
        table[3 * size_t(p)] = current.FunctionType;
        table[3 * size_t(p) + 1] = current.Param1;
        table[3 * size_t(p) + 2] = current.Param2;
    }
    return table;
}
