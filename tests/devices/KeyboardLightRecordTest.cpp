/*
 * Pins down the 40-byte lighting record of a keyboard slot: where its fields sit, how effect
 * numbers become mode codes, and which bytes a write changes. One golden byte array is decoded and
 * encoded again, and also serves as the last known record into which ComposeForWrite merges new
 * settings. Kept bytes have to come through both paths unchanged, so a layout change touches the
 * golden array, the field table and the list of changed bytes together.
 */
#include <gtest/gtest.h>

#include <vector>

#include "devices/keyboard/KeyboardLightRecord.h"

namespace {

// A record with a distinct value in every byte group, as laid out on the device.
const KeyboardLightRecord::Bytes kGolden = {
    0x02, 0x11, 0x03, 0x01, 0x01, 0x01, 0xAB, 0xCD, 0xEF, // slot, effect, level, speed, fx, multi, rgb
    0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97,             // 9 to 15 kept
    0x16, 0x17, 0x18, 0x01, 0x01, 0x00, 0x03,             // 16, 17, WKPX, W, six-key, Win, polling
    0x23, 0x24, 0x25, 0x02, 0x05,                         // 23 to 25 kept, custom group, switch value
    0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, // 28 to 39 kept
};

// The index is the effect number and the value its mode code, so effect 4 is written as 9;
// reordering the list changes both directions of the mapping.
const std::vector<int> kModeCodes = {5, 7, 29, 30, 9};

} // namespace

TEST(KeyboardLightRecordTest, DecodesAndEncodesTheDeviceLayout) {
    const KeyboardLightRecord r = KeyboardLightRecord::Decode(kGolden);
    struct Field {
        const char* name;
        uint8_t value;
        size_t byte;
    };
    const Field fields[] = {
        {"ActiveSlot", r.ActiveSlot, 0},
        {"EffectCode", r.EffectCode, 1},
        {"Brightness", r.Brightness, 2},
        {"SpeedCode", r.SpeedCode, 3},
        {"Direction", r.Direction, 4},
        {"MultiColor", r.MultiColor, 5},
        {"Red", r.Red, 6},
        {"Green", r.Green, 7},
        {"Blue", r.Blue, 8},
        {"Kept9[6]", r.Kept9[6], 15},
        {"Cleared16", r.Cleared16, 16},
        {"Kept17", r.Kept17, 17},
        {"WKPXLedMode", r.WKPXLedMode, 18},
        {"WFlag", r.WFlag, 19},
        {"Key6Flag", r.Key6Flag, 20},
        {"WinFlag", r.WinFlag, 21},
        {"PollingRate", r.PollingRate, 22},
        {"Kept23[2]", r.Kept23[2], 25},
        {"CustomGroup", r.CustomGroup, 26},
        {"SwitchValue", r.SwitchValue, 27},
        {"Kept28[0]", r.Kept28[0], 28},
        {"Kept28[11]", r.Kept28[11], 39},
    };
    // The kept arrays are only sampled here, for example Kept9[6] at byte 9 + 6 = 15; the round
    // trip below covers the rest.
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.value, kGolden[f.byte]);
    }
    // Byte 16 comes back as 0x16 here: clearing it is left to ComposeForWrite.
    EXPECT_EQ(r.Encode(), kGolden);
    uint8_t raw[KeyboardLightRecord::kSize];
    r.Encode(raw);
    EXPECT_EQ(KeyboardLightRecord::Decode(raw), r);
    EXPECT_EQ(KeyboardLightRecord::SlotOffset(3), 120u);
}

TEST(KeyboardLightRecordTest, EffectCodesBothWays) {
    struct Case {
        int effect;
        uint8_t code;
    };
    // Effects 2 and 3 have the host-driven codes 29 and 30; 6 and 29 have no mode code.
    const Case writes[] = {{0, 5}, {1, 7}, {2, 0xFE}, {3, 0xFE}, {4, 9}, {6, 6}, {29, 0xFE}, {-1, 0xFF}};
    // Effect 6 lies past the five codes and passes through as its own number. 29 does too, but as
    // a host-driven code it ends up as 0xFE.
    for (const Case& c : writes) {
        SCOPED_TRACE(c.effect);
        EXPECT_EQ(KeyboardLightRecord::CodeOfEffect(c.effect, kModeCodes), c.code);
    }
    // Host-driven effects cannot be recovered: 2 and 3 are both written as 0xFE, which reads back
    // as 0xFE.
    const Case reads[] = {{1, 7}, {4, 9}, {0x42, 0x42}, {0xFE, 0xFE}, {6, 6}};
    for (const Case& c : reads) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(KeyboardLightRecord::EffectNumberOfCode(c.code, kModeCodes), c.effect);
    }
}

TEST(KeyboardLightRecordTest, ComposeForWriteKeepsWhatTheProgramDoesNotInterpret) {
    const KeyboardLightRecord last = KeyboardLightRecord::Decode(kGolden);
    LightInfoRecord light;
    light.SelectItem = 1;
    light.Light = 4;
    light.Speed = 0;
    light.Fx = 2;
    light.MultiColor = 0;
    light.Red = 1;
    light.Green = 2;
    light.Blue = 3;
    light.WKPXLedMode = 7;
    light.CustomGroup = 3;
    light.byVoiceSensitivity = 0x77; // not part of the record
    KeyboardSystemStages stages;
    stages.Word[0] = KeyboardSystemStages::Pack(9, 9); // repeat settings stay on the PC
    stages.Word[1] = KeyboardSystemStages::Pack(2, 1); // polling rate 2, six-key on
    stages.Word[2] = KeyboardSystemStages::Pack(1, 0); // Win lock on, W key off

    KeyboardLightRecord::Bytes expected = kGolden;
    // Byte 3 becomes 4 because the device counts speed in reverse, 4 - 0 = 4. Byte 27 is absent
    // from the list and keeps the last record's 5.
    const std::pair<size_t, uint8_t> changed[] = {{0, 0},  {1, 7},  {2, 4},  {3, 4},  {4, 2},  {5, 0},
                                                  {6, 1},  {7, 2},  {8, 3},  {16, 0}, {18, 7}, {19, 0},
                                                  {20, 1}, {21, 1}, {22, 2}, {26, 3}};
    for (const auto& c : changed) {
        expected[c.first] = c.second;
    }
    EXPECT_EQ(KeyboardLightRecord::ComposeForWrite(last, light, stages, kModeCodes, 0).Encode(), expected);

    light.SelectItem = 3; // mode code 30: the host drives the lighting
    light.Speed = 4;
    const KeyboardLightRecord hosted =
        KeyboardLightRecord::ComposeForWrite(last, light, stages, kModeCodes, 0);
    EXPECT_EQ(hosted.EffectCode, KeyboardLightRecord::kHostEffectCode);
    EXPECT_EQ(hosted.SpeedCode, 0);
    EXPECT_EQ(KeyboardLightRecord::SpeedFromDevice(4), 0);
}
