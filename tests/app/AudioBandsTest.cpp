#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "app/audio/AudioBands.h"

TEST(BandStatistics, SmoothsWithTheStoredResults) {
    struct Case {
        const char* name;
        std::vector<int> samples;
        int mean, spread;         // stored before
        int wantMean, wantSpread; // after
    };
    const Case cases[] = {
        // (0 + 40) / 4 = 10; deviations 10, 10, 10, 10 -> 400 / 3 = 133 -> 11.
        {"first frame", {0, 20, 0, 20}, 0, 0, 10, 11},
        // The previous mean adds a quarter of itself: (40 + 40) / 4 = 20.
        {"smoothing", {10, 10, 10, 10}, 40, 0, 20, 11},
        {"stored spread", {5, 5, 5, 5}, 0, 300, 5, 10},
        {"one sample divides by one", {9}, 0, 0, 9, 0},
        // Sums past 32 bits neither wrap nor go negative.
        {"large samples", {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, INT_MAX, INT_MAX, INT_MAX, 26754},
        {"large deviations", {0, INT_MAX, 0, INT_MAX}, 0, 0, 1073741823, 1239850261},
        {"negative stored spread", {0, 0, 0, 0}, 0, -5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int mean = c.mean, spread = c.spread;
        BandStatistics(c.samples, &mean, &spread);
        EXPECT_EQ(mean, c.wantMean);
        EXPECT_EQ(spread, c.wantSpread);
    }
    int mean = 7, spread = 8;
    BandStatistics({}, &mean, &spread);
    EXPECT_EQ(mean, 7);
    EXPECT_EQ(spread, 8);
    BandStatistics({1}, nullptr, &spread);
}

TEST(AudioBands, FrameDifferencesAgainstThePreviousFrame) {
    int32_t frame[4] = {5, -5, INT32_MAX, INT32_MIN};
    int32_t previous[4] = {};
    int32_t diff[4] = {};
    // The first frame compares against zeros.
    FrameDifferences(frame, previous, diff, 4);
    EXPECT_EQ(std::vector<int32_t>(diff, diff + 4), (std::vector<int32_t>{5, 5, INT32_MAX, INT32_MAX}));
    EXPECT_EQ(std::vector<int32_t>(previous, previous + 4), std::vector<int32_t>(frame, frame + 4));
    int32_t next[4] = {7, -5, INT32_MIN, INT32_MAX};
    FrameDifferences(next, previous, diff, 4);
    EXPECT_EQ(std::vector<int32_t>(diff, diff + 4), (std::vector<int32_t>{2, 0, INT32_MAX, INT32_MAX}));
}

TEST(AudioBands, BandsTakeFourOfEveryFiveSamples) {
    std::vector<int32_t> diff(500, 0);
    // Band 1 is samples 5..8; sample 9 belongs to no band.
    for (int i = 5; i <= 8; ++i)
        diff[size_t(i)] = 8;
    diff[9] = 1000;
    // Band 24 of the keyboard ends at sample 123; sample 125 is past every keyboard band.
    diff[123] = 40;
    diff[125] = 1000;
    int32_t means[kKeyboardBands] = {};
    int32_t spreads[kKeyboardBands] = {};
    ReduceBands(diff.data(), diff.size(), kKeyboardBands, means, spreads);
    EXPECT_EQ(means[0], 0);
    EXPECT_EQ(means[1], 8);
    EXPECT_EQ(spreads[1], 0);
    EXPECT_EQ(means[24], 10);
    for (int k = 2; k < 24; ++k)
        EXPECT_EQ(means[k], 0) << k;

    // A short difference list gives the last bands only what it has.
    int32_t mouseMeans[kMouseBands] = {};
    int32_t mouseSpreads[kMouseBands] = {};
    mouseMeans[9] = 77;
    ReduceBands(diff.data(), 12, kMouseBands, mouseMeans, mouseSpreads);
    EXPECT_EQ(mouseMeans[1], 8);
    EXPECT_EQ(mouseMeans[2], 0);
    EXPECT_EQ(mouseMeans[9], 77);
}

TEST(AudioBands, FramePayloadReplacesOnlyWhatItCarries) {
    std::vector<int32_t> frame(500, -1);
    std::vector<int32_t> payload(600);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = int32_t(i);
    // 100 bytes: the first 25 values.
    EXPECT_EQ(CopyFramePayload(payload.data(), 100, frame.data(), 500), 25u);
    EXPECT_EQ(frame[24], 24);
    EXPECT_EQ(frame[25], -1);
    // More than 2000 bytes is cut at 500 values; a partial value at the end is not taken.
    EXPECT_EQ(CopyFramePayload(payload.data(), 2400, frame.data(), 500), 500u);
    EXPECT_EQ(frame[499], 499);
    EXPECT_EQ(CopyFramePayload(payload.data(), 3, frame.data(), 500), 0u);
    EXPECT_EQ(CopyFramePayload(nullptr, 100, frame.data(), 500), 0u);
}
