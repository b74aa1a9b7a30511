/*
 * Translates the keyboard's 40-byte record between raw bytes and named fields, and builds the
 * record to be sent. Decode and Encode mirror each other byte for byte, so a record read from the
 * device can be changed in a few fields and written back with the rest intact. ComposeForWrite
 * relies on this: it starts from the last device record and overlays the bounded profile values
 * and option stages.
 */
#include "devices/keyboard/KeyboardLightRecord.h"

#include <cstring>

#include "link/profiles/ProfileLimits.h"

// Offsets here must match Decode, and the three copied runs fill 9 to 15, 23 to 25 and 28 to 39.
// Equality compares this output, so a field left out here would also be ignored by operator==.
KeyboardLightRecord::Bytes KeyboardLightRecord::Encode() const {
    Bytes b{};
    b[0] = ActiveSlot;
    b[1] = EffectCode;
    b[2] = Brightness;
    b[3] = SpeedCode;
    b[4] = Direction;
    b[5] = MultiColor;
    b[6] = Red;
    b[7] = Green;
    b[8] = Blue;
    std::memcpy(&b[9], Kept9, sizeof(Kept9));
    b[16] = Cleared16;
    b[17] = Kept17;
    b[18] = WKPXLedMode;
    b[19] = WFlag;
    b[20] = Key6Flag;
    b[21] = WinFlag;
    b[22] = PollingRate;
    std::memcpy(&b[23], Kept23, sizeof(Kept23));
    b[26] = CustomGroup;
    b[27] = SwitchValue;
    std::memcpy(&b[28], Kept28, sizeof(Kept28));
    return b;
}

void KeyboardLightRecord::Encode(uint8_t (&out)[kSize]) const {
    Bytes b = Encode();
    std::memcpy(out, b.data(), kSize);
}

// The caller must supply at least kSize readable bytes, as a bare pointer carries no length.
KeyboardLightRecord KeyboardLightRecord::Decode(const uint8_t* b) {
    KeyboardLightRecord r;
    r.ActiveSlot = b[0];
    r.EffectCode = b[1];
    r.Brightness = b[2];
    r.SpeedCode = b[3];
    r.Direction = b[4];
    r.MultiColor = b[5];
    r.Red = b[6];
    r.Green = b[7];
    r.Blue = b[8];
    std::memcpy(r.Kept9, &b[9], sizeof(r.Kept9));
    r.Cleared16 = b[16];
    r.Kept17 = b[17];
    r.WKPXLedMode = b[18];
    r.WFlag = b[19];
    r.Key6Flag = b[20];
    r.WinFlag = b[21];
    r.PollingRate = b[22];
    std::memcpy(r.Kept23, &b[23], sizeof(r.Kept23));
    r.CustomGroup = b[26];
    r.SwitchValue = b[27];
    std::memcpy(r.Kept28, &b[28], sizeof(r.Kept28));
    return r;
}

int KeyboardLightRecord::EffectNumberOfCode(uint8_t code, const std::vector<int>& modeCodes) {
    return WireBytes::EffectOfCode(code, modeCodes.size(), [&](size_t effect) { return modeCodes[effect]; });
}

uint8_t KeyboardLightRecord::CodeOfEffect(int effect, const std::vector<int>& modeCodes) {
    // A negative or too large effect number skips the table and stands as its own code; the cast
    // below then keeps only its low byte, so 300 becomes 44.
    int code = effect >= 0 && static_cast<size_t>(effect) < modeCodes.size() ? modeCodes[effect] : effect;
    uint8_t byte = static_cast<uint8_t>(code);
    // The test is on the looked-up code, not the effect number: effect 3 with mode code 30 gives
    // 0xFE, while effect 29 with mode code 7 gives 7.
    return byte == 29 || byte == 30 ? kHostEffectCode : byte;
}

KeyboardLightRecord KeyboardLightRecord::ComposeForWrite(const KeyboardLightRecord& last,
                                                         const LightInfoRecord& profile,
                                                         const KeyboardSystemStages& stages,
                                                         const std::vector<int>& modeCodes, int value) {
    // Whatever the profile document was given since it was loaded, the keyboard gets only levels
    // and a colour group that exist.
    const LightInfoRecord light = ProfileLimits::Bounded(profile);
    // Copying first carries over the fields not assigned below: the Kept runs, Kept17 and
    // SwitchValue.
    KeyboardLightRecord r = last;
    r.WFlag = static_cast<uint8_t>(stages.WFlag());
    r.Key6Flag = static_cast<uint8_t>(stages.Key6Flag());
    r.WinFlag = static_cast<uint8_t>(stages.WinFlag());
    r.PollingRate = static_cast<uint8_t>(stages.PollingRate());
    r.EffectCode = CodeOfEffect(light.SelectItem, modeCodes);
    r.Brightness = light.Light;
    r.SpeedCode = SpeedToDevice(light.Speed);
    r.MultiColor = light.MultiColor;
    r.Direction = light.Fx;
    r.Red = light.Red;
    r.Green = light.Green;
    r.Blue = light.Blue;
    r.Cleared16 = 0;
    r.WKPXLedMode = light.WKPXLedMode;
    r.CustomGroup = light.CustomGroup;
    r.ActiveSlot = static_cast<uint8_t>(value);
    return r;
}
