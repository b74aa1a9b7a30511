/*
 * Checks the data shared with the audio recording companion and the timing of its restarts. The
 * style block tests encode a record, look at the raw integers and decode them again, so both
 * directions are held to the same layout. The watchdog test passes in its own clock values and
 * start results, so it runs without waiting and without a process.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/audio/AudioRecordProtocol.h"
#include "app/program/ProgramMessages.h"
#include "app/audio/AudioRecordWatchdog.h"

namespace {

// The block is an array of bytes, so the integer is copied out and not read through a cast
// pointer, which could be misaligned.
int32_t At(const AudioRecordProtocol::StyleBlock& b, size_t offset) {
    int32_t v;
    std::memcpy(&v, &b[offset], 4);
    return v;
}

} // namespace

TEST(AudioRecordProtocol, StyleBlockCarriesTheActiveGroup) {
    struct Case {
        const char* name;
        uint8_t style;
        uint8_t r, g, b; // of the group the style names
        int32_t wantR, wantG, wantB;
    };
    const Case cases[] = {
        {"group 2", 2, 3, 4, 5, 3, 4, 5},
        // The companion reads a green of 0 as unset.
        {"green 0 goes out as 1", 1, 0, 0, 0, 0, 1, 0},
        {"levels above 9 are clamped", 3, 200, 10, 9, 9, 9, 9},
        {"a style past the groups sends group 0", 7, 1, 2, 3, 6, 7, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioLightInfo info;
        // The groups the style does not name hold 6, 7 and 8, so taking the wrong group shows up.
        // Style 7 has no group of its own, and group 0 with these levels is expected.
        for (int i = 0; i < 4; ++i) {
            info.red[i] = 6;
            info.green[i] = 7;
            info.blue[i] = 8;
        }
        info.nAudioStyle = c.style;
        if (c.style < 4) {
            info.red[c.style] = c.r;
            info.green[c.style] = c.g;
            info.blue[c.style] = c.b;
        }
        const AudioRecordProtocol::StyleBlock block = AudioRecordProtocol::EncodeStyleBlock(info);
        EXPECT_EQ(At(block, 0), c.wantR);
        EXPECT_EQ(At(block, 4), c.wantG);
        EXPECT_EQ(At(block, 8), c.wantB);
        for (size_t i = 12; i < block.size(); ++i)
            EXPECT_EQ(block[i], 0) << i;
        // -1 lies outside the levels 0 to 9, so a value the decoder did not write is noticed.
        int r = -1, g = -1, b = -1;
        ASSERT_TRUE(AudioRecordProtocol::DecodeStyleBlock(block.data(), block.size(), r, g, b));
        EXPECT_EQ(r, c.wantR);
        EXPECT_EQ(g, c.wantG);
        EXPECT_EQ(b, c.wantB);
    }
    AudioRecordProtocol::StyleBlock bad = AudioRecordProtocol::EncodeStyleBlock(1, 2, 3);
    int r = -1, g = -1, b = -1;
    EXPECT_FALSE(AudioRecordProtocol::DecodeStyleBlock(bad.data(), 39, r, g, b));
    // Byte 8 is the low byte of blue, which becomes 10, one above the highest level. After both
    // refusals red must still be -1, as a failed decode writes no output.
    bad[8] = 10;
    EXPECT_FALSE(AudioRecordProtocol::DecodeStyleBlock(bad.data(), bad.size(), r, g, b));
    EXPECT_EQ(r, -1);
}

TEST(AudioRecordProtocol, NamesComeFromTheProgramTitle) {
    // The companion is built without the program and spells the title itself.
    const std::wstring title = kProgramTitle;
    const AudioRecordProtocol::Names n;
    EXPECT_EQ(n.mutexName, title + L"AudioRecord");
    EXPECT_EQ(n.windowClass, title + L"AudioRecord");
    EXPECT_EQ(n.windowTitle, title + L"AUDIORECORD");
}

TEST(AudioRecordWatchdog, RetriesWithGrowingWaitsAndShowsOneFailure) {
    CAudioRecordWatchdog w;
    uint32_t now = 1000;
    // Missing at the first look: started at once; the failure is shown once.
    ASSERT_TRUE(w.ShouldRestart(false, now));
    EXPECT_TRUE(w.OnStarted(false, now));
    uint32_t expectedDelay = 1000;
    // The nine waits are 1, 2, 4, 8, 16 and 32 seconds and then 60 three times, since doubling 32
    // would pass the limit.
    for (int attempt = 0; attempt < 9; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(w.GetDelayMs(), expectedDelay);
        // One millisecond early is refused and the exact moment is accepted.
        EXPECT_FALSE(w.ShouldRestart(false, now + expectedDelay - 1));
        now += expectedDelay;
        ASSERT_TRUE(w.ShouldRestart(false, now));
        EXPECT_FALSE(w.OnStarted(false, now));
        expectedDelay = expectedDelay * 2 > 60000 ? 60000 : expectedDelay * 2;
    }
    EXPECT_EQ(w.GetDelayMs(), 60000u);
    // Once it runs, the next loss restarts it at once and the waits start again from one second.
    EXPECT_FALSE(w.ShouldRestart(true, now + 1));
    EXPECT_TRUE(w.ShouldRestart(false, now + 2));
    EXPECT_FALSE(w.OnStarted(true, now + 2));
    EXPECT_EQ(w.GetDelayMs(), 1000u);
}
