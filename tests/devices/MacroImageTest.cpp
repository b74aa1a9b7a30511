#include <gtest/gtest.h>

#include <vector>

#include "devices/keyboard/MacroImage.h"

namespace {

const DuiLib::CDuiString kMacroDir(TEST_FIXTURES L"/macro/");

// "macro.config" lists Fire (4 events), Jump (1 event) and Reload (no file); the image of
// the list {Jump, Fire, Reload}.
const std::vector<uint8_t>
    kJumpFireReload =
        {
            0xAA, 0x55, 0x36, 0x00, 0x03, 0x00, 0,    0,    0,    0,
            0,    0,    0,    0,    0,    0,                // mark, size 54, 3 macros
            0x16, 0x00, 0x1E, 0x00, 0x32, 0x00,             // blocks at 22, 30, 50
            0x01, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x89, 0x02, // Jump: down 2 after 10 ms
            0x04, 0x00, 0x00, 0x00,                         // Fire: 4 events
            0x78, 0x00, 0x8A, 0x04, 0x07, 0x00, 0x0A, 0x04, 0x23, 0x00,
            0x81, 0x01, 0x00, 0x00, 0x84, 0x14, 0x00, 0x00, 0x00, 0x00, // Reload: no events
};

} // namespace

TEST(MacroImageTest, BuiltFromTheMacroFilesInListOrder) {
    MacroImage image;
    ASSERT_TRUE(MacroImage::Load(kMacroDir, {1, 0, 2}, image));
    EXPECT_EQ(image.GetSize(), kJumpFireReload.size());
    std::vector<uint8_t> bytes;
    EXPECT_EQ(image.Encode(54, bytes), MacroImage::kBuilt);
    EXPECT_EQ(bytes, kJumpFireReload);

    MacroImage decoded;
    ASSERT_TRUE(decoded.Decode(bytes.data(), bytes.size()));
    ASSERT_EQ(decoded.Macros.size(), 3u);
    EXPECT_EQ(decoded.Macros[1].size(), 4u);
    std::vector<uint8_t> again;
    decoded.Encode(4 * MacroImage::kMemoryUnit, again);
    EXPECT_EQ(again, bytes);
}

TEST(MacroImageTest, ImageIsBoundedByTheMacroMemory) {
    MacroImage image;
    ASSERT_TRUE(MacroImage::Load(kMacroDir, {1, 0, 2}, image));
    struct Case {
        size_t memory;
        int result;
    };
    // 54 bytes: 53 misses a part of one event (1), 50 one event (2), 0 all 13 and a half (14).
    const Case cases[] = {{54, 0}, {128, 0}, {53, 1}, {50, 2}, {0, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memory);
        std::vector<uint8_t> bytes(3, 0xCC);
        EXPECT_EQ(image.Encode(c.memory, bytes), c.result);
        EXPECT_EQ(bytes.empty(), c.result != 0);
    }
    // The size field holds 16 bits, whatever memory the caller names.
    MacroImage huge;
    huge.Macros.assign(1, std::vector<MacroEventRecord>(20000));
    std::vector<uint8_t> bytes;
    EXPECT_GT(huge.Encode(1 << 20, bytes), 0);
    EXPECT_TRUE(bytes.empty());
}

TEST(MacroImageTest, LoadOddInput) {
    MacroImage image;
    EXPECT_FALSE(MacroImage::Load(DuiLib::CDuiString(TEST_FIXTURES L"/nowhere/"), {0}, image));
    EXPECT_TRUE(image.Macros.empty());

    // Indexes outside "MacroInfo" keep their place as empty macros.
    ASSERT_TRUE(MacroImage::Load(kMacroDir, {-1, 7, 1}, image));
    ASSERT_EQ(image.Macros.size(), 3u);
    EXPECT_TRUE(image.Macros[0].empty());
    EXPECT_TRUE(image.Macros[1].empty());
    EXPECT_EQ(image.Macros[2].size(), 1u);

    ASSERT_TRUE(MacroImage::Load(kMacroDir, {}, image));
    std::vector<uint8_t> bytes;
    EXPECT_EQ(image.Encode(128, bytes), MacroImage::kBuilt);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0xAA, 0x55, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(MacroImageTest, DecodeRefusesInconsistentImages) {
    struct Case {
        const char* name;
        size_t at;
        uint8_t value;
        size_t length;
    };
    const Case cases[] = {
        {"no mark", 0, 0x00, 54},
        {"size beyond the bytes", 2, 0x36, 53},
        {"gap before a block", 18, 0x1F, 54},
        {"event count beyond the next block", 30, 0x05, 54},
        {"size ends inside the last block", 2, 0x35, 54},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = kJumpFireReload;
        bytes[c.at] = c.value;
        MacroImage image;
        image.Macros.resize(9);
        EXPECT_FALSE(image.Decode(bytes.data(), c.length));
        EXPECT_EQ(image.Macros.size(), 9u);
    }
}
