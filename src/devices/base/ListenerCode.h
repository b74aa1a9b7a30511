#pragma once
#include <cstdint>

// What one input code of a listener interface asks for. Families react to the kinds their
// devices send and ignore the rest.
struct ListenerCode {
    enum Kind : uint8_t {
        None,          // 0x0400 and below, and key reports for key position 0xFF (no key)
        SyncRequest,   // 0x0401: read the device again
        SyncReset,     // 0x0402: read it again after resetting the active profile to the default
        Sparkle,       // 0x0403
        Counter,       // 0x0404
        KeyDown,       // 0x0500 + key position
        KeyUp,         // 0x0600 + key position
        ProfileSwitch, // 0x1000 + slot, 0x1100 + (second value << 4) + slot
        Other,         // any other code above 0x0402
    };

    Kind kind = None;
    uint16_t code = 0;
    uint8_t keyPosition = 0; // KeyDown, KeyUp
    uint8_t slot = 0;        // ProfileSwitch: the low nibble
    bool hasSecond = false;  // ProfileSwitch through 0x11xx
    uint8_t second = 0;      // bits 4 to 7 of a 0x11xx code

    static ListenerCode Classify(uint16_t code);
};
