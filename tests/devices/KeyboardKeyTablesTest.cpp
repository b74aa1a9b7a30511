/*
 * Checks the lookup tables and byte blocks that link keyboard UI keys to device positions and
 * LEDs. The expected path starts with a three-byte code per UI key, which is searched for in the
 * device's key table to get a position; that position then indexes the LED table. Colours follow
 * the resulting LED numbers into a 512-byte block with three bytes per LED, and back into a frame.
 * Much of the checking sits at the edges: index 169 is the last valid one, and 170 must be refused
 * or give an empty result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/keyboard/KeyColorBlock.h"
#include "devices/keyboard/KeyCodeTable.h"
#include "devices/keyboard/KeyboardKeyMaps.h"

namespace {

struct Row {
    int key, type, p1, p2;
};

// Stores a UI key's code the way a device key table holds it, at byte 3 x position. Nothing is
// bounds-checked, so the caller's table needs at least 3 x position + 3 bytes; position 170
// already takes 513.
void PutCode(std::vector<uint8_t>& table, size_t position, int uiKey) {
    for (int i = 0; i < 3; ++i) {
        table[3 * position + i] = static_cast<uint8_t>(g_KeyCodeTable[uiKey][i]);
    }
}

} // namespace

TEST(KeyCodeTableTest, RowsAtTheEdgesOfEveryRun) {
    const Row rows[] = {
        {0, 0x20, 0, 0x29},   {15, 0x20, 0, 0x48},  {16, 0xA0, 0x1B, 0},  {17, 0x30, 0x92, 0x01},
        {18, 0x30, 0xE2, 0},  {20, 0x30, 0xE9, 0},  {21, 0x20, 0, 0x35},  {42, 0x20, 0, 0x2B},
        {83, 0x20, 0, 0x88},  {84, 0x20, 0x02, 0},  {85, 0x20, 0, 0x1D},  {94, 0x20, 0, 0x38},
        {95, 0x20, 0x20, 0},  {96, 0x20, 0, 0x52},  {103, 0x20, 0, 0x85}, {104, 0x20, 0, 0},
        {105, 0x20, 0x01, 0}, {107, 0x20, 0x04, 0}, {108, 0x20, 0, 0x2C}, {109, 0x20, 0x40, 0},
        {110, 0xA0, 0x01, 0}, {111, 0x20, 0, 0x65}, {112, 0x20, 0x10, 0}, {113, 0x20, 0, 0x50},
        {119, 0x20, 0, 0x57}, {120, 0xD0, 0xA2, 1}, {124, 0xD0, 0xA2, 5}, {125, 0x20, 0x80, 0},
        {126, 0x20, 0, 0},    {169, 0x20, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(g_KeyCodeTable[r.key][0], r.type);
        EXPECT_EQ(g_KeyCodeTable[r.key][1], r.p1);
        EXPECT_EQ(g_KeyCodeTable[r.key][2], r.p2);
    }
    const KeyRecord esc = DefaultKeyRecord(0);
    // The three code bytes are packed with the type on top: 0x20, 0, 0x29 becomes 0x200029.
    EXPECT_EQ(esc.ToAssignmentValue(), 0x200029u);
    // 170 is one past the last table row and must give an empty record instead of a read beyond
    // the table.
    EXPECT_EQ(DefaultKeyRecord(170), KeyRecord());
}

TEST(KeyCodeTableTest, ShortKeyListIsPaddedWithDefaults) {
    std::vector<KeyAssignmentRecord> records(3);
    // Makes record 1 differ from its default, so the check below can tell a kept record from one
    // replaced by padding.
    records[1].Assignment.FunctionType = KEY_FUNCTION_MACRO;
    const std::vector<KeyAssignmentRecord> padded = PadKeyRecords(records);
    ASSERT_EQ(padded.size(), static_cast<size_t>(kRealKeyCount));
    EXPECT_EQ(padded[1], records[1]);
    EXPECT_EQ(padded[3], DefaultKeyAssignment(3));
    EXPECT_EQ(padded[125].Assignment.ToAssignmentValue(), 0x208000u);
    EXPECT_EQ(padded[125].FnAssignment, padded[125].DefaultAssignment);
    EXPECT_EQ(PadKeyRecords(std::vector<KeyAssignmentRecord>(170)).size(), 170u);
}

TEST(KeyboardKeyMapsTest, MapsFollowTheDeviceTables) {
    std::vector<uint8_t> keys(512, 0);
    std::vector<uint8_t> leds(512, 0);
    // Position: UI key (LED). The empty key (0x20, 0, 0) first sits at position 2; Esc twice.
    const int layout[][2] = {{110, 40}, {0, 7}, {104, 99}, {0, 8}, {17, 200}, {124, 3}};
    // Both tables are indexed by device position, but a key takes three bytes in one and a single
    // byte in the other.
    for (size_t p = 0; p < 6; ++p) {
        PutCode(keys, p, layout[p][0]);
        leds[p] = static_cast<uint8_t>(layout[p][1]);
    }
    const KeyboardKeyMaps maps =
        KeyboardKeyMaps::Build(keys.data(), keys.size(), leds.data(), leds.size(), 6);
    EXPECT_EQ(maps.KeyPosition.size(), 170u);
    // The first match wins, so Esc reports position 1 with LED 7 and not position 3 with LED 8.
    // Keys 104, 126 and 169 share the code 0x20, 0, 0 and therefore share position 2.
    const int expected[][3] = {// UI key, position, LED
                               {110, 0, 40}, {0, 1, 7},   {104, 2, 99},    {126, 2, 99},     {169, 2, 99},
                               {17, 4, 200}, {124, 5, 3}, {1, 0xFF, 0xFF}, {170, 0xFF, 0xFF}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e[0]);
        EXPECT_EQ(maps.PositionOf(e[0]), e[1]);
        EXPECT_EQ(maps.LedOf(e[0]), e[2]);
    }

    // Without an empty key on the device, the keys without a code have no position.
    PutCode(keys, 2, 1);
    const KeyboardKeyMaps noEmpty =
        KeyboardKeyMaps::Build(keys.data(), keys.size(), leds.data(), leds.size(), 6);
    EXPECT_EQ(noEmpty.PositionOf(126), KeyboardKeyMaps::kNone);
    EXPECT_EQ(noEmpty.PositionOf(1), 2);
}

TEST(KeyboardKeyMapsTest, KeyCountNeverReadsPastTheTables) {
    struct Case {
        const char* name;
        unsigned keyCount;
        size_t keyTableSize;
        size_t ledTableSize;
        int positionOfEsc;
        int ledOfEsc;
    };
    // Esc sits at the last position a 512-byte key table can hold (169).
    const Case cases[] = {
        {"K = 170", 170, 512, 512, 169, 0x44},
        {"K = 255 is held at 170", 255, 512, 512, 169, 0x44},
        {"K = 169 stops before", 169, 512, 512, KeyboardKeyMaps::kNone, KeyboardKeyMaps::kNone},
        {"key table shorter than K", 170, 300, 512, KeyboardKeyMaps::kNone, KeyboardKeyMaps::kNone},
        {"LED table shorter than K", 170, 512, 100, 169, KeyboardKeyMaps::kNone},
    };
    // Both buffers are larger than the sizes passed to Build, so a read past a bound would find
    // key 1 at position 170 and fail the check. The 300-byte case covers 100 positions, which
    // hides Esc; a 100-byte LED table hides just its LED.
    std::vector<uint8_t> keys(1024, 0xEE);
    std::vector<uint8_t> leds(1024, 0x44);
    PutCode(keys, 169, 0);
    PutCode(keys, 170, 1); // behind every bound
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyboardKeyMaps maps =
            KeyboardKeyMaps::Build(keys.data(), c.keyTableSize, leds.data(), c.ledTableSize, c.keyCount);
        EXPECT_EQ(maps.PositionOf(0), c.positionOfEsc);
        EXPECT_EQ(maps.LedOf(0), c.ledOfEsc);
        EXPECT_EQ(maps.PositionOf(1), KeyboardKeyMaps::kNone);
    }
    EXPECT_EQ(KeyboardKeyMaps::BoundedKeyCount(200), 170u);
    EXPECT_EQ(KeyColorBlock::SendLength(200), 510u);
}

TEST(KeyColorBlockTest, FrameToBlockAndBack) {
    KeyboardKeyMaps maps;
    // Entries 3 and 4 have no usable LED and key 5 has no entry, so three of the six frame colours
    // must leave the block unchanged.
    maps.LedIndex = {{0, 2}, {1, 0}, {2, 169}, {3, 170}, {4, KeyboardKeyMaps::kNone}};
    LightColorInfoEntry frame[6];
    for (int i = 0; i < 6; ++i) {
        frame[i] = LightColorInfoEntry{static_cast<uint8_t>(0x10 * (i + 1)), 0x80, 0xFF, 0x80};
    }
    const KeyColorBlock plain = KeyColorBlock::FromFrame(frame, 6, maps, KeyColorBlock::Level::Ignore);
    std::vector<uint8_t> expected(512, 0);
    const uint8_t led2[] = {0x10, 0x80, 0xFF}, led0[] = {0x20, 0x80, 0xFF}, led169[] = {0x30, 0x80, 0xFF};
    std::copy(led2, led2 + 3, expected.begin() + 6);
    std::copy(led0, led0 + 3, expected.begin());
    std::copy(led169, led169 + 3, expected.begin() + 507);
    EXPECT_EQ(std::vector<uint8_t>(plain.Bytes.begin(), plain.Bytes.end()), expected);

    const KeyColorBlock scaled = KeyColorBlock::FromFrame(frame, 6, maps, KeyColorBlock::Level::Scale);
    // Scaling is colour x alpha >> 8: with alpha 0x80, 0xFF gives 0x7F and 0x10 gives 0x08.
    EXPECT_EQ(scaled.GetLed(2), (LightColorInfoEntry{0x08, 0x40, 0x7F, 0}));

    LightColorInfoEntry back[6];
    // The block carries no alpha, so ToFrame must keep the value already in the frame. Unmapped
    // key 5 must keep its whole entry.
    back[0].Alpha = 0x33;
    back[5] = LightColorInfoEntry{1, 2, 3, 4};
    uint8_t raw[KeyColorBlock::kSize];
    plain.Encode(raw);
    KeyColorBlock::Decode(raw, sizeof(raw)).ToFrame(back, 6, maps);
    EXPECT_EQ(back[0], (LightColorInfoEntry{0x10, 0x80, 0xFF, 0x33}));
    EXPECT_EQ(back[2], (LightColorInfoEntry{0x30, 0x80, 0xFF, 0}));
    EXPECT_EQ(back[3], LightColorInfoEntry()); // LED 170 does not exist
    EXPECT_EQ(back[5], (LightColorInfoEntry{1, 2, 3, 4}));
    EXPECT_FALSE(KeyColorBlock().SetLed(170, 1, 1, 1));
    EXPECT_EQ(KeyColorBlock::GroupOffset(3), 1536u);
}
