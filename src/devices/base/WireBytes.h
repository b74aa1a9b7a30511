#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Byte conventions the devices' wire records share: 16-bit values are little-endian, byte 3 of a
// lighting record holds 4 - speed, and a mode code read back maps to the first effect that has it.
struct WireBytes {
    static uint16_t ReadLe16(const uint8_t* b) { return static_cast<uint16_t>(b[0] | b[1] << 8); }
    static void WriteLe16(uint8_t* b, uint16_t value) {
        b[0] = static_cast<uint8_t>(value & 0xFF);
        b[1] = static_cast<uint8_t>(value >> 8);
    }

    // Speed and the device's byte 3 convert into each other the same way, on bytes.
    static uint8_t SpeedToDevice(uint8_t speed) { return static_cast<uint8_t>(4 - speed); }
    static uint8_t SpeedFromDevice(uint8_t code) { return static_cast<uint8_t>(4 - code); }

    // The first effect below `effects` whose code (codeOf(effect)) is `code`; the code itself when
    // no effect has it.
    template <class CodeOf> static int EffectOfCode(uint8_t code, size_t effects, CodeOf codeOf) {
        for (size_t effect = 0; effect < effects; ++effect) {
            if (codeOf(effect) == code) {
                return static_cast<int>(effect);
            }
        }
        return code;
    }
};
