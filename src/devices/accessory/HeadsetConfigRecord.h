#pragma once
#include <cstdint>

#include "devices/accessory/AccessoryConfigRecord.h"

// The headset's lighting configuration (see AccessoryConfigRecord for the layout).
struct HeadsetConfigRecord : AccessoryConfigRecord {
    // The headset numbers its effects as the program's mode list does: the code of effect n is n,
    // and a code read back is the effect number itself.
    static uint8_t ModeCodeOfEffect(uint8_t effect) { return effect; }
    static uint8_t EffectOfModeCode(uint8_t code) { return code; }

    // The 21 bytes WriteConfig sends.
    Bytes Encode() const { return EncodeWith(ModeCodeOfEffect(ModeIndex)); }
    // From the first 21 bytes of a record read from the device (at least kSize bytes).
    static HeadsetConfigRecord Decode(const uint8_t* wire);
    static HeadsetConfigRecord Decode(const Bytes& wire) { return Decode(wire.data()); }
};
static_assert(sizeof(HeadsetConfigRecord::Bytes) == 21, "the headset's configuration record is 21 bytes");
