/*
 * Matches each UI key's three code bytes against the device's key table once, in Build, and stores
 * the outcome in two maps that PositionOf and LedOf later just look up.
 */
#include "devices/keyboard/KeyboardKeyMaps.h"

#include "devices/keyboard/KeyCodeTable.h"

KeyboardKeyMaps KeyboardKeyMaps::Build(const uint8_t* keyTable, size_t keyTableSize, const uint8_t* ledTable,
                                       size_t ledTableSize, unsigned keyCount) {
    KeyboardKeyMaps maps;
    size_t positions = keyTable ? BoundedKeyCount(keyCount) : 0;
    // Counts whole triples only: a 512-byte table holds 512 / 3 = 170 positions. A null key table
    // has already given 0, so no key matches.
    if (positions > keyTableSize / 3) {
        positions = keyTableSize / 3;
    }
    for (int k = 0; k < kUiKeyCount; ++k) {
        maps.KeyPosition[k] = kNone;
        maps.LedIndex[k] = kNone;
    }
    for (int k = 0; k < kUiKeyCount; ++k) {
        for (size_t p = 0; p < positions; ++p) {
            const uint8_t* code = keyTable + 3 * p;
            if (code[0] == g_KeyCodeTable[k][0] && code[1] == g_KeyCodeTable[k][1] &&
                code[2] == g_KeyCodeTable[k][2]) {
                // The first match wins; a position beyond the LED table keeps kNone as its LED.
                maps.KeyPosition[k] = static_cast<int>(p);
                if (ledTable && p < ledTableSize) {
                    maps.LedIndex[k] = ledTable[p];
                }
                break;
            }
        }
    }
    return maps;
}

int KeyboardKeyMaps::PositionOf(int uiKey) const {
    auto it = KeyPosition.find(uiKey);
    return it == KeyPosition.end() ? kNone : it->second;
}

int KeyboardKeyMaps::LedOf(int uiKey) const {
    auto it = LedIndex.find(uiKey);
    return it == LedIndex.end() ? kNone : it->second;
}
