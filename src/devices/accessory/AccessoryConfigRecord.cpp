/*
 * Converts the accessory lighting record between the program's values and its wire bytes. Profile
 * settings enter through TakeLightInfo, while EncodeWith and DecodeFrom use the same byte
 * positions and must change together.
 */
#include "devices/accessory/AccessoryConfigRecord.h"

#include <cstring>

#include "link/profiles/ProfileLimits.h"

void AccessoryConfigRecord::TakeLightInfo(const LightInfoRecord& profile) {
    // The record goes to the device as it stands: only the levels that exist are taken.
    const LightInfoRecord light = ProfileLimits::Bounded(profile);
    ModeIndex = light.SelectItem;
    Brightness = light.Light;
    Speed = light.Speed;
    MultiColor = light.MultiColor;
    Red = light.Red;
    Green = light.Green;
    Blue = light.Blue;
}

bool AccessoryConfigRecord::operator==(const AccessoryConfigRecord& o) const {
    // The kept bytes count too, so records that differ only there are unequal.
    return ActiveSlot == o.ActiveSlot && ModeIndex == o.ModeIndex && Brightness == o.Brightness &&
           Speed == o.Speed && Direction == o.Direction && MultiColor == o.MultiColor && Red == o.Red &&
           Green == o.Green && Blue == o.Blue && std::memcmp(Kept9, o.Kept9, sizeof(Kept9)) == 0;
}

AccessoryConfigRecord::Bytes AccessoryConfigRecord::EncodeWith(uint8_t modeCode) const {
    Bytes b{};
    b[0] = ActiveSlot;
    // The caller supplies the device's code; ModeIndex itself is not written.
    b[1] = modeCode;
    b[2] = Brightness;
    b[3] = SpeedToDevice(Speed);
    b[4] = Direction;
    b[5] = MultiColor;
    b[6] = Red;
    b[7] = Green;
    b[8] = Blue;
    // These bytes go back as they were read, so a write does not clear them.
    std::memcpy(&b[9], Kept9, sizeof(Kept9));
    return b;
}

void AccessoryConfigRecord::DecodeFrom(const uint8_t* b) {
    ActiveSlot = b[0];
    // This is still the device's code; the derived type has to turn it into a mode index.
    ModeIndex = b[1];
    Brightness = b[2];
    Speed = SpeedFromDevice(b[3]);
    Direction = b[4];
    MultiColor = b[5];
    Red = b[6];
    Green = b[7];
    Blue = b[8];
    std::memcpy(Kept9, &b[9], sizeof(Kept9));
}
