/*
 * Checks the conversions between the program's settings and the bytes a mouse holds: the
 * configuration record, the key table, the recoil image and the DPI scale. Small helpers build the
 * inputs, and the results are compared with bytes or numbers written out by hand, in both
 * directions where the code converts both ways. The rest covers the edges: lists that are too
 * long, counts beyond a buffer, files that do not read and sizes that do not fit their field.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/mouse/MouseConfigRecord.h"
#include "devices/mouse/MouseDpiScale.h"
#include "devices/mouse/MouseKeyTable.h"
#include "devices/mouse/RecoilImage.h"
#include "link/ProfileTestFolder.h"

namespace {

DpiStage Stage(uint8_t on, uint8_t xy, uint16_t x, uint16_t y, uint8_t r, uint8_t g, uint8_t b) {
    DpiStage s;
    s.StageActive = on;
    s.StageXY = xy;
    s.StageDPIX = x;
    s.StageDPIY = y;
    s.StageColorR = r;
    s.StageColorG = g;
    s.StageColorB = b;
    return s;
}

CorrectInfoEntry Correction(uint8_t select, uint8_t minSq, uint8_t pixThresh) {
    CorrectInfoEntry e;
    e.CorrectSelect = select;
    e.CorrectMinSq = minSq;
    e.CorrectPixThresh = pixThresh;
    return e;
}

// The default assignment matters as much as the current one: Encode falls back on it when the
// current one names a macro that does not exist.
KeyAssignmentRecord Keys(uint8_t type, uint8_t p1, uint8_t p2, uint8_t defType = 0x10, uint8_t def1 = 0x02) {
    KeyAssignmentRecord r;
    r.Assignment.FunctionType = type;
    r.Assignment.Param1 = p1;
    r.Assignment.Param2 = p2;
    r.DefaultAssignment.FunctionType = defType;
    r.DefaultAssignment.Param1 = def1;
    return r;
}

} // namespace

TEST(MouseConfigRecordTest, ComposedRecordGoldenBytes) {
    LightInfoRecord light;
    light.SelectItem = 4;
    light.Light = 3;
    // Speed runs the other way in the record: byte 3 is 4 minus this value, so 1 is written as 3.
    light.Speed = 1;
    light.Fx = 1;
    light.Red = 0x11;
    light.Green = 0x22;
    light.Blue = 0x33;
    light.WKPXLedMode = 9; // the mouse has no byte for it
    MouseSystemStages options;
    options.Word[2] = 2u << 16 | 3;
    // Stage 2 is off and has its XY flag clear, yet both its DPI values are expected in the
    // record, low byte first: 0x1234 becomes 0x34, 0x12.
    const std::vector<DpiStage> stages = {Stage(1, 0, 10, 10, 0xFF, 0, 0),
                                          Stage(1, 1, 0x20, 0x30, 0, 0xFF, 0),
                                          Stage(0, 0, 0x1234, 0x5678, 0, 0, 0xFF)};
    // Two corrections are selected and the first of them wins, so bytes 64 and 65 hold 9 and 3,
    // not 7 and 7.
    const MouseConfigRecord record = MouseConfigRecord::ComposeForWrite(
        light, stages, 1, options, {Correction(0, 5, 6), Correction(1, 9, 3), Correction(1, 7, 7)}, 0, 1,
        1920, 1080);
    // The record has 71 bytes: 14 of header, five stages of nine from byte 14, and a tail from 14
    // + 5 x 9 = 59. Stages missing from the list are zeros, so the tail does not move.
    const MouseConfigRecord::Bytes expected = {
        0x00, 0x04, 0x03, 0x03, 0x01, 0x00, 0x11, 0x22, 0x33, 0x00, 0x00, 0x02, 0x01, 0x00, // 0 to 13
        0x01, 0x00, 0x0A, 0x00, 0x0A, 0x00, 0xFF, 0x00, 0x00,                               // stage 0
        0x01, 0x01, 0x20, 0x00, 0x30, 0x00, 0x00, 0xFF, 0x00,                               // stage 1
        0x00, 0x00, 0x34, 0x12, 0x78, 0x56, 0x00, 0x00, 0xFF,                               // stage 2
        0,    0,    0,    0,    0,    0,    0,    0,    0,                                  // stage 3
        0,    0,    0,    0,    0,    0,    0,    0,    0,                                  // stage 4
        0x01, 0x80, 0x07, 0x38, 0x04, 0x09, 0x03, 0,    0,    0,    0,    0};               // 59 to 70
    EXPECT_EQ(record.Encode(), expected);
    EXPECT_EQ(MouseConfigRecord::Decode(expected), record);

    // More than five stages: the sixth has no place; no selected correction writes zeros.
    const std::vector<DpiStage> six(6, Stage(1, 1, 1, 1, 1, 1, 1));
    const MouseConfigRecord::Bytes full =
        MouseConfigRecord::ComposeForWrite(light, six, 0, options, {Correction(0, 5, 6)}, 0, 1, 0, 0)
            .Encode();
    // Byte 58 is the last one of the fifth stage: 14 + 4 x 9 + 8.
    EXPECT_EQ(full[58], 1);
    EXPECT_EQ(full[59], 1);
    EXPECT_EQ(full[64], 0);
    EXPECT_EQ(full[65], 0);
}

TEST(MouseConfigRecordTest, ModeCodesAndSpeedBothWays) {
    struct Case {
        int effect;
        uint8_t code;
    } writes[] = {{0, 0}, {4, 4}, {11, 11}, {12, 0}, {200, 0}, {-1, 0}};
    // Effects outside the known range, such as 12, 200 and -1, are written as code 0.
    for (const Case& c : writes) {
        SCOPED_TRACE(c.effect);
        EXPECT_EQ(MouseConfigRecord::ModeCodeOfEffect(c.effect), c.code);
    }
    // A code no effect has comes back as the number itself.
    EXPECT_EQ(MouseConfigRecord::EffectOfModeCode(7), 7);
    EXPECT_EQ(MouseConfigRecord::EffectOfModeCode(0xC8), 0xC8);

    MouseConfigRecord::Bytes raw{};
    raw[0] = 0x44;
    raw[1] = 6;
    raw[2] = 2;
    raw[3] = 1;
    raw[4] = 1;
    raw[5] = 1;
    raw[6] = 0xA0;
    raw[7] = 0xB0;
    raw[8] = 0xC0;
    raw[9] = 0x5A;
    raw[12] = 3;
    // KeptCopy puts the given profile in place of the 0x44 and clears byte 9, while the rest, such
    // as the active stage, stays as decoded.
    const MouseConfigRecord kept = MouseConfigRecord::Decode(raw).KeptCopy(2);
    EXPECT_EQ(kept.ActiveProfile, 2);
    EXPECT_EQ(kept.EffectCode, 6);
    EXPECT_EQ(kept.Reserved9, 0);
    EXPECT_EQ(kept.ActiveStage, 3);
    LightInfoRecord light;
    // Fx is set against byte 4, which holds 1, and CustomGroup gets a value of its own, so the
    // checks show that ApplyToLightInfo leaves both alone.
    light.Fx = 0;
    light.CustomGroup = 5;
    kept.ApplyToLightInfo(light);
    EXPECT_EQ(light.SelectItem, 6);
    EXPECT_EQ(light.Light, 2);
    EXPECT_EQ(light.Speed, 3); // byte 3 = 1 is page speed 3
    EXPECT_EQ(light.MultiColor, 1);
    EXPECT_EQ(light.Red, 0xA0);
    EXPECT_EQ(light.Blue, 0xC0);
    EXPECT_EQ(light.Fx, 0); // the direction is not read back
    EXPECT_EQ(light.CustomGroup, 5);
    EXPECT_EQ(MouseConfigRecord::SlotOffset(3), 384u);
}

TEST(MouseKeyTableTest, DecodeMapsFunctionsToTheirFirstPosition) {
    const uint8_t table[] = {0x10, 0x02, 0, 0x10, 0x01, 0, 0x20, 0x00, 0x04, 0x10, 0x10, 0,
                             0x13, 1,    0, 0x14, 0x78, 2, 0x10, 0x01, 0,    0x16, 0x90, 1};
    // The eighth position (function 9) lies beyond the position count.
    const MouseKeyTable map = MouseKeyTable::Decode(table, sizeof(table), 7);
    const int expected[MouseKeyTable::kFunctionCount] = {1, 0, 170, 3, 170, 4, 170, 170, 170, 170, 5};
    for (int f = 0; f < int(MouseKeyTable::kFunctionCount); ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(map.PositionOf(f), expected[f]);
    }
    EXPECT_EQ(map.PositionOf(11), MouseKeyTable::kNone);
    EXPECT_EQ(map.PositionOf(-1), MouseKeyTable::kNone);
    // A position count beyond what the buffer holds reads only the buffer.
    EXPECT_EQ(MouseKeyTable::Decode(table, sizeof(table), 255).PositionOf(9), 7);
    EXPECT_EQ(MouseKeyTable::Decode(table, 6, 255).PositionOf(3), MouseKeyTable::kNone);

    std::vector<KeyAssignmentRecord> records(MouseKeyTable::kFunctionCount, Keys(0x10, 0x01, 0));
    records[0] = Keys(0x70, 5, 0);             // macro 5
    records[1] = Keys(0x70, 7, 0, 0x10, 0x02); // macro 7 of six: its default
    records[2] = Keys(0x70, 4, 0);             // the mouse lacks function 2
    records[3] = Keys(0x71, 2, 0);             // macro 2, repeated
    records[5] = Keys(0x20, 0x02, 0x04);       // a keyboard key
    records[10] = Keys(0x70, 5, 0);            // macro 5 again
    // Macros are listed once, in order of first use. Macro 7 is left out because it does not
    // exist, macro 4 because its function has no position.
    EXPECT_EQ(map.UsedMacros(records, 6), (std::vector<int>{5, 2}));
    const std::vector<uint8_t> expectedTable = {0x10, 0x02, 0, 0x70, 0x00, 0,    0x20, 0x00, 0x04, 0x71, 0x01,
                                                0,    0x20, 2, 4,    0x70, 0x00, 0,    0x10, 0x01, 0};
    // A macro is written as its index in the list of used ones, so 5 becomes 0 and 2 becomes 1.
    // Position 0 gets function 1's default, and positions 2 and 6 keep the mouse's bytes: one
    // holds no function, the other repeats function 0.
    EXPECT_EQ(map.Encode(table, sizeof(table), 7, records, 6), expectedTable);
    EXPECT_EQ(records[1].Assignment.Param1, 7); // the caller's records are not changed

    // Functions without a record keep the mouse's own function.
    records.resize(4);
    std::vector<uint8_t> own(table, table + 21);
    own[3] = 0x70;
    own[4] = 0x00;
    own[9] = 0x71;
    own[10] = 0x01;
    EXPECT_EQ(map.Encode(table, sizeof(table), 7, records, 6), own);
}

TEST(RecoilImageTest, BuiltFromTheFourRecoilFiles) {
    // Gun 0 holds one bullet, gun 1 an empty list, gun 2 two bullets, gun 3 no list.
    RecoilImage image;
    ASSERT_TRUE(RecoilImage::Load(DuiLib::CDuiString(TEST_FIXTURES L"/recoil/"), image));
    // The 16-byte header and four two-byte entries put gun 0 at 24. A gun takes a four-byte count
    // and four bytes an event: 24 + 4 + 6 x 4 = 52, then 56 after the empty gun 1, and 56 + 4 + 12
    // x 4 = 108.
    const std::vector<uint8_t> expected =
        {
            0xAA, 0x55, 0x70, 0x00, 0x04, 0x00, 0,    0,    0,    0,    0,    0,    0,    0,
            0,    0,                                        // mark, size 112, 4 guns
            0x18, 0x00, 0x34, 0x00, 0x38, 0x00, 0x6C, 0x00, // entries at 24, 52, 56, 108
            0x06, 0x00, 0x00, 0x00,                         // gun 0: 6 events
            0x0A, 0x00, 0x81, 0x01, 0x00, 0x00, 0x01, 0x01, 0x05, 0x00, 0x04, 0x09, 0x78, 0x00,
            0x85, 0x04, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x85, 0x00, 0x00, 0x00, 0x00, 0x00, // gun 1: none
            0x0C, 0x00, 0x00, 0x00, // gun 2: 12 events
            0x0A, 0x00, 0x81, 0x01, 0x00, 0x00, 0x01, 0x01, 0x05, 0x00, 0x04, 0x09, 0x78, 0x00,
            0x85, 0x04, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x85, 0x00, 0x0A, 0x00, 0x81, 0x01,
            0x00, 0x00, 0x01, 0x01, 0x05, 0x00, 0x84, 0x02, 0x50, 0x00, 0x05, 0x06, 0x00, 0x00,
            0x84, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, // gun 3: none
        };
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(image.Encode(bytes));
    EXPECT_EQ(bytes, expected);

    // The shipped defaults: 180 events per gun.
    RecoilImage defaults;
    ASSERT_TRUE(RecoilImage::Load(DuiLib::CDuiString(RESOURCES_DIR L"/DefaultData/"), defaults));
    EXPECT_EQ(defaults.GetSize(), 40u + 4u * 720u);
    // The vector still holds the first image; a size of exactly 2920 shows that Encode replaces
    // the content and does not append.
    ASSERT_TRUE(defaults.Encode(bytes));
    EXPECT_EQ(bytes.size(), 2920u);
}

TEST(RecoilImageTest, AGunFileThatDoesNotReadWholeLoadsNothing) {
    const std::string bullet = ProfileTestFolder::Fixture("recoil/ShootData_2.Shoot");
    struct Case {
        const char* name;
        std::string gun2; // empty: no file
        bool held;        // held open without sharing
    };
    const Case cases[] = {
        {"missing", "", false},
        {"held open without sharing", bullet, true},
        {"cut short", bullet.substr(0, bullet.size() / 2), false},
        {"not an object", "[]", false},
        {"\"Events\" is no list", "{\"Events\":3}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileTestFolder folder;
        // The other three guns get a good file, so only gun 2 can make the load fail.
        for (size_t gun : {0u, 1u, 3u})
            folder.Write(RecoilImage::FileName(gun).GetData(), bullet);
        if (!c.gun2.empty())
            folder.Write(RecoilImage::FileName(2).GetData(), c.gun2);
        // Declared after the folder, so it is destroyed before it.
        std::unique_ptr<FileHeldOpen> held;
        if (c.held) {
            held = std::make_unique<FileHeldOpen>(folder.PathOf(RecoilImage::FileName(2).GetData()).wstring(),
                                                  0);
            ASSERT_TRUE(held->IsOpen());
        }
        RecoilImage image;
        // Events left from before must go as well: after a failed load the image has the size of
        // an empty one.
        image.Guns[0].resize(3);
        EXPECT_FALSE(RecoilImage::Load(folder.Path(L""), image));
        EXPECT_EQ(RecoilImage().GetSize(), image.GetSize()) << "no gun keeps events";
    }
}

TEST(RecoilImageTest, RefusedBeyondItsSixteenBitFields) {
    RecoilImage image;
    image.Guns[1].resize(16373); // 40 + 4 x 16373 = 65532
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(image.Encode(bytes));
    EXPECT_EQ(bytes.size(), 65532u);
    // The size grows in steps of four, so 65532 is the largest that a 16-bit field can hold.
    image.Guns[3].resize(1); // 65536 cannot be named
    EXPECT_FALSE(image.Encode(bytes));
    // The vector held the 65532 bytes of the call before, so a refused Encode has to empty it.
    EXPECT_TRUE(bytes.empty());
}

TEST(MouseDpiScaleTest, PositionsAndDpiBothWays) {
    DeviceInfoBlock info;
    // Two-byte values come low byte first: 0x90, 0x01 is the highest position, 400. The step is
    // 100 and the base 200.
    info.bytes[9] = 0x25;
    info.bytes[10] = 0x33;
    info.bytes[11] = 100;
    info.bytes[12] = 0x90;
    info.bytes[13] = 0x01;
    info.bytes[14] = 200;
    const MouseDpiScale split = MouseDpiScale::FromInfo(info);
    EXPECT_EQ(split.MaxPosition, 400);
    EXPECT_EQ(split.MaxEditValue(), 40000);
    MouseDpiScale plain;
    plain.SensorId = 0x3389;
    plain.Step = 50;
    plain.BaseDpi = 100;
    MouseDpiScale noStep = plain;
    noStep.Step = 0;
    // The split sensor counts 100 DPI a position up to 48, where it reaches 200 + 48 x 100 = 5000,
    // and 200 above it: position 50 is 5400 and 400 is 5000 + 352 x 200 = 75400. With step 0 each
    // position is the base DPI, so 10 gives 100 and comes back as 0; dividing by that step must be
    // avoided.
    struct Case {
        const char* what;
        const MouseDpiScale& scale;
        int position;
        int dpi;
        int positionOfDpi;
    } cases[] = {
        {"split sensor low range", split, 10, 1200, 10},
        {"split sensor at the split", split, 48, 5000, 48},
        {"split sensor high range", split, 50, 5400, 50},
        {"split sensor top", split, 400, 75400, 400},
        {"below the base", split, 0, 200, 0},
        {"other sensor", plain, 10, 600, 10},
        {"step 0", noStep, 10, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.scale.PositionToDpi(c.position), c.dpi);
        EXPECT_EQ(c.scale.DpiToPosition(c.dpi), c.positionOfDpi);
    }
    // A DPI between two positions gives the lower one here, 610 lying between 600 and 650, and one
    // below the base gives 0, not a negative position.
    EXPECT_EQ(plain.DpiToPosition(610), 10);
    EXPECT_EQ(split.DpiToPosition(150), 0);
}
