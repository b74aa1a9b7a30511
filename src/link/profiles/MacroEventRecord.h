#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include <json/json.h>

// The device form of one macro or recoil event, 4 bytes: delay (little-endian), event type
// with bit 7 marking a press, button.
struct MacroEventRecord {
    static constexpr size_t kSize = 4;
    static constexpr uint8_t kPressBit = 0x80;
    using Bytes = std::array<uint8_t, kSize>;

    uint16_t Delay = 0;
    uint8_t Type = 0;
    uint8_t Button = 0;

    Bytes ToBytes() const {
        return {static_cast<uint8_t>(Delay & 0xFF), static_cast<uint8_t>(Delay >> 8), Type, Button};
    }
    static MacroEventRecord FromBytes(const uint8_t* b) {
        MacroEventRecord r;
        r.Delay = static_cast<uint16_t>(b[0] | b[1] << 8);
        r.Type = b[2];
        r.Button = b[3];
        return r;
    }
};
static_assert(sizeof(MacroEventRecord::Bytes) == 4, "MacroEventRecord is 4 bytes");

// Encodes one "Events" element ({"Action", "Button", "Delay", "Type"}) into out[0..3];
// always true. A delay beyond 16 bits is held at 0xFFFF, a negative one at 0.
bool EncodeMacroEvent(Json::Value event, uint8_t* out);
MacroEventRecord EncodeMacroEvent(const Json::Value& event);
