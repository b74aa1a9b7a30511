/*
 * Sorts a 16-bit input code into a kind, first by exact value, then by its high byte, and extracts
 * the fields that kind carries.
 */
#include "devices/base/ListenerCode.h"

ListenerCode ListenerCode::Classify(uint16_t code) {
    ListenerCode c;
    c.code = code;
    const uint8_t high = uint8_t(code >> 8);
    const uint8_t low = uint8_t(code);
    // The result keeps the code although its kind stays None.
    if (code <= 0x0400)
        return c;
    switch (code) {
    case 0x0401:
        c.kind = SyncRequest;
        return c;
    case 0x0402:
        c.kind = SyncReset;
        return c;
    case 0x0403:
        c.kind = Sparkle;
        return c;
    case 0x0404:
        c.kind = Counter;
        return c;
    default:
        break;
    }
    if (high == 0x05 || high == 0x06) {
        // 0xFF is the key tables' mark for "no key".
        if (low == 0xFF)
            return c;
        c.kind = high == 0x05 ? KeyDown : KeyUp;
        c.keyPosition = low;
        return c;
    }
    // 0x1123 gives slot 3 and second 2; 0x1023 also gives slot 3, but its upper nibble is dropped
    // and second stays 0.
    if (high == 0x10 || high == 0x11) {
        c.kind = ProfileSwitch;
        c.slot = low & 0x0F;
        c.hasSecond = high == 0x11;
        c.second = c.hasSecond ? uint8_t((low >> 4) & 0x0F) : 0;
        return c;
    }
    c.kind = Other;
    return c;
}
