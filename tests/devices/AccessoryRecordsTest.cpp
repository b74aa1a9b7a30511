/*
 * Checks the byte layouts of the accessory configuration records and of the headset's light
 * reports, without any device. Configuration bytes are decoded, changed and encoded again, and
 * must match fixed byte arrays. On the lighting side, LED colours with levels become a 13-LED
 * frame, the frame becomes twelve 17-byte reports, and either bank's reports turn back into the
 * same frame. Most checks go both ways, so a change to an encoder needs the matching change in its
 * decoder. The arrays here are the reference for what goes over the wire.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "devices/accessory/HeadsetConfigRecord.h"
#include "devices/accessory/HeadsetLightFrame.h"
#include "devices/accessory/HeadsetLightReport.h"
#include "devices/accessory/MousePadConfigRecord.h"

namespace {

// A record as the device stores it: slot 2, mode code 6, brightness 3, speed code 1 (speed 3),
// direction 1, multi-colour, colour 0xAB 0xCD 0xEF, then 0x90 + i in the kept bytes.
const AccessoryConfigRecord::Bytes kWire = {0x02, 0x06, 0x03, 0x01, 0x01, 0x01, 0xAB, 0xCD, 0xEF, 0x90, 0x91,
                                            0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B};

// Runs on both record types, which must share field names and layout. The table lets a failure
// name its field, and the distinct bytes in the golden record expose most swapped fields.
template <class Record> void ExpectGoldenLayout() {
    const Record r = Record::Decode(kWire);
    struct Field {
        const char* name;
        uint8_t value;
        uint8_t expected;
    };
    // Speed is the one field that differs from its raw byte: speed is 4 minus the code, so code 1
    // reads as 3.
    const Field fields[] = {
        {"ActiveSlot", r.ActiveSlot, 2},
        {"ModeIndex", r.ModeIndex, 6},
        {"Brightness", r.Brightness, 3},
        {"Speed", r.Speed, 3},
        {"Direction", r.Direction, 1},
        {"MultiColor", r.MultiColor, 1},
        {"Red", r.Red, 0xAB},
        {"Green", r.Green, 0xCD},
        {"Blue", r.Blue, 0xEF},
        {"Kept9[0]", r.Kept9[0], 0x90},
        {"Kept9[11]", r.Kept9[11], 0x9B},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.value, f.expected);
    }
    // Encoding must undo the speed conversion and put the kept bytes back in place.
    EXPECT_EQ(r.Encode(), kWire);

    // Bytes 1 and 3 of any value come back as they were read, including speed codes above 4.
    for (uint8_t raw : {0, 4, 5, 9, 255}) {
        SCOPED_TRACE(raw);
        AccessoryConfigRecord::Bytes wire = kWire;
        wire[1] = raw;
        wire[3] = raw;
        EXPECT_EQ(Record::Decode(wire).Encode(), wire);
    }
}

} // namespace

TEST(AccessoryConfigRecordTest, MousePadAndHeadsetRecordsKeepTheDeviceLayout) {
    {
        SCOPED_TRACE("mouse pad");
        ExpectGoldenLayout<MousePadConfigRecord>();
    }
    {
        SCOPED_TRACE("headset");
        ExpectGoldenLayout<HeadsetConfigRecord>();
    }
}

// Starts from a device record and lays a profile's lighting over it, so the result mixes both
// sources: mode, brightness, speed and colour from the profile, the rest from the device.
TEST(AccessoryConfigRecordTest, ProfileLightingLeavesSlotDirectionAndKeptBytes) {
    MousePadConfigRecord r = MousePadConfigRecord::Decode(kWire);
    LightInfoRecord light;
    light.SelectItem = 4;
    light.Light = 2;
    // Speed 0 becomes code 4 in byte 3 of the expected record, while the speed field itself still
    // reads 0.
    light.Speed = 0;
    light.Fx = 7; // the direction byte is the device's own
    light.MultiColor = 0;
    light.Red = 0x11;
    light.Green = 0x22;
    light.Blue = 0x33;
    r.TakeLightInfo(light);
    // Byte 4 stays 0x01 despite the Fx of 7, byte 0 keeps slot 2, and the tail from 0x90 on is
    // unchanged.
    const AccessoryConfigRecord::Bytes expected = {0x02, 0x04, 0x02, 0x04, 0x01, 0x00, 0x11,
                                                   0x22, 0x33, 0x90, 0x91, 0x92, 0x93, 0x94,
                                                   0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B};
    EXPECT_EQ(r.Encode(), expected);
    EXPECT_EQ(r.ModeIndex, 4);
    EXPECT_EQ(r.Speed, 0);
}

TEST(HeadsetLightFrameTest, ChannelValuesAreScaledByLevelAndCapped) {
    struct Case {
        uint8_t channel, level, expected;
    };
    // The rule is channel x level / 256, rounded down, with a cap of 247. For 249 at 255 the
    // result is 248, which the cap lowers; 248 at 255 gives 247 by itself. The pair 16 and 15 at
    // level 16 sits on either side of the first non-zero result: 256 / 256 = 1, but 240 / 256 = 0.
    const Case cases[] = {{255, 255, 247}, {255, 128, 127}, {249, 255, 247}, {248, 255, 247},
                          {200, 255, 199}, {16, 16, 1},     {15, 16, 0},     {255, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channel) + " at " + std::to_string(c.level));
        EXPECT_EQ(HeadsetLightFrame::ChannelValue(c.channel, c.level), c.expected);
    }

    // The third entry has a colour but level 0, which must switch the LED off.
    const LedColor colors[] = {{255, 255, 255, 255}, {255, 0, 0, 128}, {10, 20, 30, 0}};
    const HeadsetLightFrame frame = HeadsetLightFrame::FromColors(colors, 3);
    EXPECT_EQ(frame.Red[0], 247);
    EXPECT_EQ(frame.Green[0], 247);
    EXPECT_EQ(frame.Blue[0], 247);
    EXPECT_EQ(frame.Red[1], 127);
    EXPECT_EQ(frame.Green[1], 0);
    EXPECT_EQ(frame.Blue[1], 0);
    EXPECT_EQ(frame.Red[2], 0);
    // LEDs without a frame entry send 0; a longer frame gives its first 13 entries.
    EXPECT_EQ(frame.Red[12], 0);
    std::vector<LedColor> longFrame(20, LedColor{255, 255, 255, 255});
    // Index 12 is the last LED of the frame, filled from a source of 20 entries without writing
    // past the end.
    EXPECT_EQ(HeadsetLightFrame::FromColors(longFrame.data(), longFrame.size()).Blue[12], 247);
    // A null source gives an empty frame even when the count is not zero.
    EXPECT_EQ(HeadsetLightFrame::FromColors(nullptr, 5), HeadsetLightFrame());
}

TEST(HeadsetLightReportTest, FrameGoesOutAsTwelveReportsInTheDeviceOrder) {
    HeadsetLightFrame frame;
    // Each colour has its own number range, 0x10, 0x30 and 0x50, and each LED its own value, so a
    // wrong byte tells which colour and LED it came from.
    for (size_t i = 0; i < HeadsetLightFrame::kLedCount; ++i) {
        frame.Red[i] = static_cast<uint8_t>(0x10 + i);
        frame.Green[i] = static_cast<uint8_t>(0x30 + i);
        frame.Blue[i] = static_cast<uint8_t>(0x50 + i);
    }
    // A high report's byte 10 still holds LED 6 of its colour from the report before.
    const HeadsetLightReport::FrameReports golden = {{
        {0xFF, 0x22, 0xAA, 0, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0, 0, 0, 0, 0, 0},
        {0xFF, 0x22, 0xAD, 0, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x16, 0, 0, 0, 0, 0, 0},
        {0xFF, 0x44, 0xAA, 0, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0, 0, 0, 0, 0, 0},
        {0xFF, 0x44, 0xAD, 0, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x16, 0, 0, 0, 0, 0, 0},
        {0xFF, 0x22, 0xAB, 0, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0, 0, 0, 0, 0, 0},
        {0xFF, 0x22, 0xAE, 0, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x36, 0, 0, 0, 0, 0, 0},
        {0xFF, 0x44, 0xAB, 0, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0, 0, 0, 0, 0, 0},
        {0xFF, 0x44, 0xAE, 0, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x36, 0, 0, 0, 0, 0, 0},
        {0xFF, 0x22, 0xAC, 0, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0, 0, 0, 0, 0, 0},
        {0xFF, 0x22, 0xAF, 0, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x56, 0, 0, 0, 0, 0, 0},
        {0xFF, 0x44, 0xAC, 0, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0, 0, 0, 0, 0, 0},
        {0xFF, 0x44, 0xAF, 0, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x56, 0, 0, 0, 0, 0, 0},
    }};
    // The order is by colour, then bank 0x22 before 0x44, then the low half before the high half.
    // The register is 0xAA plus the colour number, plus 3 for the high half: green's high half is
    // 0xAA + 1 + 3 = 0xAE. Low reports hold LEDs 0 to 6, high ones LEDs 7 to 12.
    const HeadsetLightReport::FrameReports reports = HeadsetLightReport::EncodeFrame(frame);
    for (size_t n = 0; n < reports.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(reports[n], golden[n]);
    }

    // Both banks carry the complete frame, so six of the twelve reports are enough to rebuild it.
    for (uint8_t bank : {HeadsetLightReport::kBankA, HeadsetLightReport::kBankB}) {
        SCOPED_TRACE(bank);
        HeadsetLightFrame decoded;
        ASSERT_TRUE(HeadsetLightReport::DecodeFrame(reports, bank, decoded));
        EXPECT_EQ(decoded, frame);
    }
}

TEST(HeadsetLightReportTest, DecodeRefusesWhatIsNotALightReport) {
    // Register 0xAE is the high half of colour 1, hence first LED 7 and six LEDs. Byte 10 is the
    // leftover one in a high report; its 7 must still come back from Encode.
    const HeadsetLightReport::Bytes good = {0xFF, 0x44, 0xAE, 0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0};
    HeadsetLightReport r;
    ASSERT_TRUE(HeadsetLightReport::Decode(good.data(), good.size(), r));
    EXPECT_EQ(r.Bank, 0x44);
    EXPECT_EQ(r.Color(), 1);
    EXPECT_EQ(r.FirstLed(), 7u);
    EXPECT_EQ(r.LedCount(), 6u);
    EXPECT_EQ(r.Encode(), good);

    struct Case {
        const char* name;
        size_t byte;
        uint8_t value;
        size_t length;
    };
    // Each row breaks one thing. Registers 0xA9 and 0xB0 lie just outside the valid 0xAA to 0xAF,
    // and the last row rewrites the valid report id so that just the length of 16 is wrong.
    const Case cases[] = {{"report id", 0, 0x04, 17},
                          {"bank", 1, 0x33, 17},
                          {"register", 2, 0xB0, 17},
                          {"register below", 2, 0xA9, 17},
                          {"short", 0, 0xFF, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadsetLightReport::Bytes bad = good;
        bad[c.byte] = c.value;
        HeadsetLightReport out;
        // A preset value shows that a refused report leaves the caller's object alone.
        out.Bank = 0x22;
        EXPECT_FALSE(HeadsetLightReport::Decode(bad.data(), c.length, out));
        EXPECT_EQ(out.Bank, 0x22); // untouched
    }

    HeadsetLightReport::FrameReports swapped = HeadsetLightReport::EncodeFrame(HeadsetLightFrame());
    // Both reports stay valid by themselves and belong to the same bank, so the refusal comes from
    // their order.
    std::swap(swapped[0], swapped[1]);
    HeadsetLightFrame frame;
    EXPECT_FALSE(HeadsetLightReport::DecodeFrame(swapped, HeadsetLightReport::kBankA, frame));
}
