/*
 * Checks the byte image that carries a list of macros to a device: built from macro files,
 * encoded, decoded and encoded again. Load takes a folder and a list of indexes into "MacroInfo",
 * Encode turns the loaded events into bytes for a given memory size, and Decode is the way back.
 * One hand-written image serves both as the expected result of encoding and as the intact input
 * that the decoding cases damage one byte or length at a time. A failed Load leaves an empty macro
 * list, while a failed Decode leaves the object as it was.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "devices/keyboard/MacroImage.h"
#include "link/ProfileTestFolder.h"

namespace {

const DuiLib::CDuiString kMacroDir(TEST_FIXTURES L"/macro/");

// "macro.config" lists Fire (4 events), Jump (1 event) and Reload (saved without actions); the image of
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

// The index list {1, 0, 2} picks Jump, Fire and Reload, so the order of the blocks comes from the
// list and not from the file. The 54 bytes are a 16-byte header, three 2-byte offsets and blocks
// of 8, 20 and 4 bytes, each block being 4 bytes plus 4 for each event.
TEST(MacroImageTest, BuiltFromTheMacroFilesInListOrder) {
    MacroImage image;
    ASSERT_TRUE(MacroImage::Load(kMacroDir, {1, 0, 2}, image));
    EXPECT_EQ(image.GetSize(), kJumpFireReload.size());
    std::vector<uint8_t> bytes;
    EXPECT_EQ(image.Encode(54, bytes), MacroImage::kBuilt);
    EXPECT_EQ(bytes, kJumpFireReload);

    // Decoding and encoding again must give the same bytes; the larger memory named here only sets
    // a limit and adds no padding.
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
    // The result is 0 when the image fits, otherwise the missing bytes divided by 4, plus 1: with
    // 50 bytes 4 are missing, which gives 2. The three filler bytes show that a refusal also
    // empties the output.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memory);
        std::vector<uint8_t> bytes(3, 0xCC);
        EXPECT_EQ(image.Encode(c.memory, bytes), c.result);
        EXPECT_EQ(bytes.empty(), c.result != 0);
    }
    // The size field holds 16 bits, whatever memory the caller names.
    MacroImage huge;
    // 20000 events of 4 bytes take 80000 bytes, more than the 65535 that a 16-bit size can hold,
    // so the megabyte of memory does not help.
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

    // An empty list is valid and encodes to the bare 16-byte header with size 16 and count 0.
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
    // The offsets start at byte 16, so byte 18 is the second one: 31 instead of 30 leaves a gap
    // after Jump. Five events at byte 30 would reach 54, past the next block at 50. The nine
    // macros set beforehand must survive each refusal.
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

// One unreadable macro among those asked for makes the whole Load fail, so no image is built with
// a macro silently missing. A file that is a valid object without "Events" still counts as an
// empty macro.
TEST(MacroImageTest, AUsedMacroWhoseFilesDoNotReadWholeLoadsNothing) {
    const std::string config = "{\"MacroInfo\":[{\"Guid\":\"a\"},{\"Guid\":\"b\"}]}";
    const std::string good = "{\"Events\":[{\"Action\":\"down\",\"Button\":4,\"Delay\":10,\"Type\":10}]}";
    struct Case {
        const char* name;
        std::string config; // empty: no "macro.config"
        std::string macroB; // empty: no "b.mac"
        bool held;          // "b.mac" held open without sharing
        bool loads;
    };
    const Case cases[] = {
        {"both files whole", config, good, false, true},
        {"a macro saved without actions", config, "{\"Version\":64}", false, true},
        {"the used macro's file is missing", config, "", false, false},
        {"held open without sharing", config, good, true, false},
        {"cut short", config, good.substr(0, good.size() - 3), false, false},
        {"not an object", config, "[1,2]", false, false},
        {"\"Events\" is no list", config, "{\"Events\":\"none\"}", false, false},
        {"an event is no object", config, "{\"Events\":[7]}", false, false},
        {"a Guid that is no plain file name", "{\"MacroInfo\":[{\"Guid\":\"a\"},{\"Guid\":\"..\\\\b\"}]}",
         good, false, false},
        {"no macro list", "", good, false, false},
        {"a broken macro list", config.substr(0, 20), good, false, false},
        {"a list that is no array", "{\"MacroInfo\":{}}", good, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileTestFolder folder;
        if (!c.config.empty())
            folder.Write(L"macro.config", c.config);
        folder.Write(L"a.mac", good);
        if (!c.macroB.empty())
            folder.Write(L"b.mac", c.macroB);
        // Declared after the folder, so the handle is closed before the folder object is
        // destroyed.
        std::unique_ptr<FileHeldOpen> held;
        if (c.held) {
            held = std::make_unique<FileHeldOpen>(folder.PathOf(L"b.mac").wstring(), 0);
            ASSERT_TRUE(held->IsOpen());
        }
        // The five old macros must be gone either way: two after a success, none after a failure.
        MacroImage image;
        image.Macros.resize(5);
        EXPECT_EQ(c.loads, MacroImage::Load(folder.Path(L""), {0, 1}, image));
        EXPECT_EQ(c.loads ? 2u : 0u, image.Macros.size());
        if (c.config == config) {
            EXPECT_TRUE(MacroImage::Load(folder.Path(L""), {0}, image)) << "a macro no key uses is not read";
        }
    }
}
