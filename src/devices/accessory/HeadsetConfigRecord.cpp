/*
 * Decodes the shared layout first, then sets the effect number from byte 1 through the headset's
 * mapping.
 */
#include "devices/accessory/HeadsetConfigRecord.h"

HeadsetConfigRecord HeadsetConfigRecord::Decode(const uint8_t* wire) {
    HeadsetConfigRecord r;
    r.DecodeFrom(wire);
    r.ModeIndex = EffectOfModeCode(wire[1]);
    return r;
}
