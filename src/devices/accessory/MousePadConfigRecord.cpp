/*
 * Decodes the shared layout first, then sets the effect number from byte 1 through
 * EffectOfModeCode.
 */
#include "devices/accessory/MousePadConfigRecord.h"

MousePadConfigRecord MousePadConfigRecord::Decode(const uint8_t* wire) {
    MousePadConfigRecord r;
    r.DecodeFrom(wire);
    r.ModeIndex = EffectOfModeCode(wire[1]);
    return r;
}
