#pragma once
#include <cstddef>
#include <cstdint>
#include <map>

// The two key maps built at connect, keyed by UI key index 0 to 169: the device key
// position and the LED index of each UI key, kNone where the device has none. Pure data;
// the keyboard object rebuilds them after each connect read-out.
struct KeyboardKeyMaps {
    static constexpr int kNone = 0xFF;
    // Every key table is K x 3 bytes in a 512-byte block, so a device has at most 170 positions.
    static constexpr unsigned kMaxKeyPositions = 170;
    static constexpr size_t kTableSize = 512;

    std::map<int, int> KeyPosition;
    std::map<int, int> LedIndex;

    // The key count a buffer may be sized by: at most 170.
    static unsigned BoundedKeyCount(unsigned keyCount) {
        return keyCount < kMaxKeyPositions ? keyCount : kMaxKeyPositions;
    }

    // UI key k gets the first position p below K whose three key-table bytes equal row k of
    // g_KeyCodeTable, and the LED index table's byte p. K is held within 170 and within
    // what the two tables hold, so a corrupt key count never reads past them.
    static KeyboardKeyMaps Build(const uint8_t* keyTable, size_t keyTableSize, const uint8_t* ledTable,
                                 size_t ledTableSize, unsigned keyCount);

    // kNone for a UI key without a position or LED, and for any index outside 0 to 169.
    int PositionOf(int uiKey) const;
    int LedOf(int uiKey) const;
};
