/*
 * Converts the mouse's configuration between raw bytes, named fields and a profile's lighting.
 * ComposeForWrite fills a record from the profile and Encode lays out its bytes. In the other
 * direction Decode reads the bytes, KeptCopy turns the effect code into an effect number, and
 * ApplyToLightInfo copies the lighting into the profile. That order matters, because
 * ApplyToLightInfo takes EffectCode to be an effect number already.
 */
#include "devices/mouse/MouseConfigRecord.h"

#include <cstring>

// The offsets must match those in Decode, or a record read back would not encode to the same
// bytes. Comparison also goes through this method, so a field left out here would no longer count
// as a difference.
MouseConfigRecord::Bytes MouseConfigRecord::Encode() const {
    Bytes b{};
    b[0] = ActiveProfile;
    b[1] = EffectCode;
    b[2] = Brightness;
    b[3] = SpeedCode;
    b[4] = Direction;
    b[5] = MultiColor;
    b[6] = Red;
    b[7] = Green;
    b[8] = Blue;
    b[9] = Reserved9;
    b[10] = Reserved10;
    b[11] = PollingRate;
    b[12] = ActiveStage;
    b[13] = Reserved13;
    for (size_t i = 0; i < kStageCount; ++i) {
        const DpiStage::Bytes stage = Stages[i].ToBytes();
        std::memcpy(&b[kStageOffset + DpiStage::kSize * i], stage.data(), DpiStage::kSize);
    }
    b[59] = Flag;
    // The low byte comes first: a width of 1920 (0x0780) is stored as 0x80 in byte 60 and 0x07 in
    // byte 61.
    WireBytes::WriteLe16(&b[60], ScreenWidth);
    WireBytes::WriteLe16(&b[62], ScreenHeight);
    b[64] = CorrectMinSq;
    b[65] = CorrectPixThresh;
    std::memcpy(&b[66], Reserved66, sizeof(Reserved66));
    return b;
}

// The caller must supply at least 71 readable bytes. Values are taken as they come, without
// bounding, so that Encode can return them unchanged.
MouseConfigRecord MouseConfigRecord::Decode(const uint8_t* b) {
    MouseConfigRecord r;
    r.ActiveProfile = b[0];
    r.EffectCode = b[1];
    r.Brightness = b[2];
    r.SpeedCode = b[3];
    r.Direction = b[4];
    r.MultiColor = b[5];
    r.Red = b[6];
    r.Green = b[7];
    r.Blue = b[8];
    r.Reserved9 = b[9];
    r.Reserved10 = b[10];
    r.PollingRate = b[11];
    r.ActiveStage = b[12];
    r.Reserved13 = b[13];
    for (size_t i = 0; i < kStageCount; ++i) {
        r.Stages[i] = DpiStage::FromBytes(&b[kStageOffset + DpiStage::kSize * i]);
    }
    r.Flag = b[59];
    r.ScreenWidth = WireBytes::ReadLe16(&b[60]);
    r.ScreenHeight = WireBytes::ReadLe16(&b[62]);
    r.CorrectMinSq = b[64];
    r.CorrectPixThresh = b[65];
    std::memcpy(r.Reserved66, &b[66], sizeof(r.Reserved66));
    return r;
}

uint8_t MouseConfigRecord::ModeCodeOfEffect(int effect) {
    return effect >= 0 && effect < kModeLimit ? static_cast<uint8_t>(effect) : 0;
}

uint8_t MouseConfigRecord::EffectOfModeCode(uint8_t code) {
    // The search goes through ModeCodeOfEffect itself, so a change to that mapping changes both
    // directions together.
    return static_cast<uint8_t>(WireBytes::EffectOfCode(
        code, kModeLimit, [](size_t effect) { return ModeCodeOfEffect(int(effect)); }));
}

MouseConfigRecord MouseConfigRecord::ComposeForWrite(const LightInfoRecord& profile,
                                                     const std::vector<DpiStage>& stages, int activeStage,
                                                     const MouseSystemStages& options,
                                                     const std::vector<CorrectInfoEntry>& corrections,
                                                     int value, int flag, int screenWidth, int screenHeight) {
    // Whatever the profile document was given since it was loaded, the mouse gets only levels and
    // a stage that exist.
    const LightInfoRecord light = ProfileLimits::Bounded(profile);
    MouseConfigRecord r;
    r.ActiveProfile = static_cast<uint8_t>(value);
    r.EffectCode = ModeCodeOfEffect(light.SelectItem);
    r.Brightness = light.Light;
    // Speed runs the other way on the device: page speed 3 is sent as 1. The value was bounded
    // above, before this conversion.
    r.SpeedCode = SpeedToDevice(light.Speed);
    r.Direction = light.Fx;
    r.MultiColor = light.MultiColor;
    r.Red = light.Red;
    r.Green = light.Green;
    r.Blue = light.Blue;
    r.PollingRate = static_cast<uint8_t>(options.ReportRate());
    r.ActiveStage = static_cast<uint8_t>(ProfileLimits::DpiStage(activeStage));
    for (size_t i = 0; i < kStageCount && i < stages.size(); ++i) {
        r.Stages[i] = stages[i];
    }
    r.Flag = static_cast<uint8_t>(flag);
    r.ScreenWidth = static_cast<uint16_t>(screenWidth);
    r.ScreenHeight = static_cast<uint16_t>(screenHeight);
    // The first selected entry wins and later ones are ignored; with none selected both values
    // stay 0.
    for (const CorrectInfoEntry& entry : corrections) {
        if (entry.CorrectSelect != 0) {
            r.CorrectMinSq = entry.CorrectMinSq;
            r.CorrectPixThresh = entry.CorrectPixThresh;
            break;
        }
    }
    return r;
}

MouseConfigRecord MouseConfigRecord::KeptCopy(uint8_t activeProfile) const {
    MouseConfigRecord r = *this;
    r.ActiveProfile = activeProfile;
    // From here on the field holds an effect number, although the present mapping gives effects 0
    // to 11 the same value as their codes.
    r.EffectCode = EffectOfModeCode(EffectCode);
    r.Reserved9 = 0;
    return r;
}

void MouseConfigRecord::ApplyToLightInfo(LightInfoRecord& light) const {
    light.SelectItem = EffectCode;
    light.Light = Brightness;
    light.Speed = SpeedFromDevice(SpeedCode);
    light.MultiColor = MultiColor;
    light.Red = Red;
    light.Green = Green;
    light.Blue = Blue;
}
