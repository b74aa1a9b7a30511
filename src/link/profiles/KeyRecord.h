#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The function types of a KeyRecord; the field keeps any value it is given.
enum KeyFunctionType : uint8_t {
    KEY_FUNCTION_MOUSE_BUTTON = 0x10, // parameter 1: the button bit
    KEY_FUNCTION_SWING = 0x11,        // parameter 1: delay << 4 | speed, parameter 2: count, bit 7 direction
    KEY_FUNCTION_WHEEL = 0x12,        // parameter 1: delay << 4 | speed, parameter 2: count or 0x80 | -count
    KEY_FUNCTION_DPI = 0x13,          // parameter 1: 1 to 3
    KEY_FUNCTION_FIRE = 0x14,         // parameter 1: interval, parameter 2: count
    KEY_FUNCTION_KEYBOARD = 0x20,     // parameter 1: HID modifier bits, parameter 2: HID keyboard usage
    KEY_FUNCTION_MEDIA = 0x30,        // consumer usage: parameter 1 low byte, parameter 2 high byte
    KEY_FUNCTION_SYSTEM = 0x40,       // parameter 1: 1 power down, 2 sleep, 4 wake up
    KEY_FUNCTION_MACRO = 0x70,        // parameter 1: the macro's number in "macro.config"
    KEY_FUNCTION_MACRO_REPEAT = 0x71, // parameter 1: the macro's number in "macro.config"
    KEY_FUNCTION_GUN_KEY = 0x72,      // parameter 1: the gun-key row
    KEY_FUNCTION_FN = 0xA0,           // the keyboard's Fn key
    KEY_FUNCTION_COMBO_KEY = 0xB0,    // a combination key
    KEY_FUNCTION_M_KEY = 0xD0,        // M1 to M5: parameter 1 0xA2, parameter 2 the key's number
};

// One key assignment, 6 bytes: key index (little-endian), function type, two parameters, spare.
struct KeyRecord {
    static constexpr size_t kSize = 6;
    using Bytes = std::array<uint8_t, kSize>;

    uint16_t KeyIndex = 0;
    uint8_t FunctionType = 0;
    uint8_t Param1 = 0;
    uint8_t Param2 = 0;
    uint8_t Spare = 0;

    // Same function: type and both parameters equal; key index and spare byte ignored.
    bool IsSameAssignment(const KeyRecord& other) const {
        return FunctionType == other.FunctionType && Param1 == other.Param1 && Param2 == other.Param2;
    }

    // The profile's integer form: type << 16 | parameter 1 << 8 | parameter 2.
    uint32_t ToAssignmentValue() const {
        return static_cast<uint32_t>(FunctionType) << 16 | static_cast<uint32_t>(Param1) << 8 | Param2;
    }
    static KeyRecord FromAssignmentValue(uint32_t value, uint16_t keyIndex) {
        KeyRecord r;
        r.KeyIndex = keyIndex;
        r.FunctionType = static_cast<uint8_t>(value >> 16);
        r.Param1 = static_cast<uint8_t>(value >> 8);
        r.Param2 = static_cast<uint8_t>(value);
        return r;
    }

    Bytes ToBytes() const {
        return {static_cast<uint8_t>(KeyIndex & 0xFF), static_cast<uint8_t>(KeyIndex >> 8), FunctionType, Param1, Param2,
                Spare};
    }
    static KeyRecord FromBytes(const uint8_t* b) {
        KeyRecord r;
        r.KeyIndex = static_cast<uint16_t>(b[0] | b[1] << 8);
        r.FunctionType = b[2];
        r.Param1 = b[3];
        r.Param2 = b[4];
        r.Spare = b[5];
        return r;
    }
    bool operator==(const KeyRecord& o) const { return ToBytes() == o.ToBytes(); }
    bool operator!=(const KeyRecord& o) const { return !(*this == o); }
};
static_assert(sizeof(KeyRecord::Bytes) == 6, "KeyRecord is 6 bytes");

// The three assignments of one key, 18 bytes: Fn layer, normal layer, factory default.
struct KeyAssignmentRecord {
    static constexpr size_t kSize = 3 * KeyRecord::kSize;
    using Bytes = std::array<uint8_t, kSize>;

    KeyRecord FnAssignment;
    KeyRecord Assignment;
    KeyRecord DefaultAssignment;

    Bytes ToBytes() const {
        Bytes out{};
        const KeyRecord* parts[3] = {&FnAssignment, &Assignment, &DefaultAssignment};
        for (size_t p = 0; p < 3; ++p) {
            KeyRecord::Bytes b = parts[p]->ToBytes();
            for (size_t i = 0; i < KeyRecord::kSize; ++i) {
                out[p * KeyRecord::kSize + i] = b[i];
            }
        }
        return out;
    }
    static KeyAssignmentRecord FromBytes(const uint8_t* b) {
        KeyAssignmentRecord r;
        r.FnAssignment = KeyRecord::FromBytes(b);
        r.Assignment = KeyRecord::FromBytes(b + KeyRecord::kSize);
        r.DefaultAssignment = KeyRecord::FromBytes(b + 2 * KeyRecord::kSize);
        return r;
    }
    bool operator==(const KeyAssignmentRecord& o) const { return ToBytes() == o.ToBytes(); }
    bool operator!=(const KeyAssignmentRecord& o) const { return !(*this == o); }
};
static_assert(sizeof(KeyAssignmentRecord::Bytes) == 18, "KeyAssignmentRecord is 18 bytes");
