/*
 * Checks the steps between samples and sent records one by one, with no device and no second
 * process: framing samples into blocks, turning a block into bin values, reducing the bins to six
 * band levels, and holding back long silence. The inputs are synthetic, so the expected values can
 * be worked out by hand from kFftSize, kFullScale and the sample rate. Analyze gives each block to
 * a new analyzer, so no case depends on an earlier one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audiorecord/AudioRecordProtocol.h"
#include "audiorecord/core/SilenceGate.h"
#include "core/BandRecord.h"
#include "core/SampleFramer.h"
#include "core/SpectrumAnalyzer.h"

using namespace AudioRecordProtocol;

namespace {

const double kPi = 3.14159265358979323846;

std::vector<float> Sine(double hz, double amplitude, int rate, int count, double phase = 0) {
    std::vector<float> out(count);
    for (int n = 0; n < count; ++n)
        out[n] = static_cast<float>(amplitude * std::sin(2 * kPi * hz * n / rate + phase));
    return out;
}

std::vector<int32_t> Analyze(const std::vector<float>& block) {
    CSpectrumAnalyzer analyzer;
    // Filled with -1, which no check expects, so a bin the analyzer leaves unwritten shows up. The
    // block must hold kFftSize samples, as only its address is passed on.
    std::vector<int32_t> bins(kSpectrumBins, -1);
    analyzer.Analyze(block.data(), bins.data());
    return bins;
}

int Peak(const std::vector<int32_t>& bins) {
    return static_cast<int>(std::max_element(bins.begin(), bins.end()) - bins.begin());
}

TEST(Spectrum, SineLandsOnItsBinAtTheDocumentedScale) {
    struct Case {
        int bin;
        double amplitude;
        double phase;
    };
    const Case cases[] = {{2, 1.0, 0}, {20, 0.5, 0.3}, {137, 0.1, 1.0}, {499, 1.0, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bin " << c.bin << " amplitude " << c.amplitude);
        const int rate = 48000;
        // The frequency c.bin * rate / kFftSize puts exactly c.bin periods into the block,
        // whatever the rate.
        const std::vector<int32_t> bins =
            Analyze(Sine(c.bin * static_cast<double>(rate) / kFftSize, c.amplitude, rate, kFftSize, c.phase));
        EXPECT_EQ(c.bin, Peak(bins));
        // The tolerance is 1 % of full scale, not of the value: an amplitude of 0.1 may read as
        // 0.09 to 0.11.
        EXPECT_NEAR(c.amplitude * kFullScale, bins[c.bin], 0.01 * kFullScale);
        // The Hann window leaks half the amplitude into each neighbour and nothing further away.
        EXPECT_NEAR(c.amplitude * kFullScale / 2, bins[c.bin - 1], 0.01 * kFullScale);
        if (c.bin + 3 < kSpectrumBins) {
            EXPECT_LT(bins[c.bin + 3], 0.01 * kFullScale);
        }
    }
}

TEST(Spectrum, SilenceGivesZerosAndOverloadIsClamped) {
    const std::vector<int32_t> silent = Analyze(std::vector<float>(kFftSize, 0.0f));
    EXPECT_EQ(std::vector<int32_t>(kSpectrumBins, 0), silent);

    const std::vector<int32_t> loud = Analyze(Sine(20 * 48000.0 / kFftSize, 100.0, 48000, kFftSize));
    EXPECT_EQ(kMaxBinValue, loud[20]);
    EXPECT_EQ(kMaxBinValue, *std::max_element(loud.begin(), loud.end()));
}

TEST(SampleFramer, HandsOutTheLatestBlockEveryHopOnceFull) {
    CSampleFramer framer(8, 3);
    std::vector<std::vector<float>> blocks;
    auto keep = [&](const float* b) { blocks.emplace_back(b, b + 8); };
    // Each sample's value is its index, so block i must start at 3 * i: block 2 holds 6 to 13.
    std::vector<float> ramp(20);
    for (int i = 0; i < 20; ++i)
        ramp[i] = static_cast<float>(i);
    // Pieces of odd sizes must give the same blocks as one push.
    framer.Push(ramp.data(), 5, keep);
    framer.Push(ramp.data() + 5, 1, keep);
    // The first 6 samples are too few for a block, so all five come out of this one push: (20 - 8)
    // / 3 + 1 = 5.
    framer.Push(ramp.data() + 6, 14, keep);
    ASSERT_EQ(5u, blocks.size()); // after samples 8, 11, 14, 17, 20
    for (size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(i);
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(static_cast<float>(3 * i + j), blocks[i][j]);
    }

    blocks.clear();
    framer.Reset();
    framer.Push(ramp.data(), 7, keep);
    EXPECT_TRUE(blocks.empty()) << "after a reset a whole block is needed again";
    framer.Push(ramp.data() + 7, 1, keep);
    ASSERT_EQ(1u, blocks.size());
    // The block starts with the first sample pushed after the reset, so nothing from before it is
    // left.
    EXPECT_EQ(0.0f, blocks[0][0]);
}

TEST(BandRecord, LevelsFollowTheBandEdgesAndTheDecibelScale) {
    const int rate = 48000;
    // Picks the nearest bin: with 46.875 Hz per bin, 60 Hz is 1.28 and gives bin 1.
    auto bin = [&](double hz) { return static_cast<int>(std::lround(hz * kFftSize / rate)); };
    struct Case {
        double hz;
        double amplitude;
        int band;
        int level;
    };
    // Each factor of ten in amplitude is 20 dB and costs 85 levels: 255, 170, 85, 0. At 0.001, or
    // -60 dB, the scale has reached its bottom.
    const Case cases[] = {
        {60, 1.0, 0, 255},   {300, 0.1, 1, 170},  {700, 0.01, 2, 85},
        {1800, 0.001, 3, 0}, {4000, 1.0, 4, 255}, {12000, 0.1, 5, 170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz");
        std::vector<int32_t> bins(kSpectrumBins, 0);
        bins[bin(c.hz)] = static_cast<int32_t>(std::lround(c.amplitude * kFullScale));
        uint8_t record[kBandCount] = {};
        MakeBandRecord(bins.data(), rate, record);
        for (int b = 0; b < kBandCount; ++b)
            EXPECT_EQ(b == c.band ? c.level : 0, record[b]) << "band " << b;
    }

    // DC is in no band; at a low rate the top band has no bin at all.
    std::vector<int32_t> bins(kSpectrumBins, kFullScale);
    uint8_t record[kBandCount] = {};
    // At 8000 samples a second nothing above 4000 Hz can be represented, so the last band stays 0
    // although every bin is at full scale.
    MakeBandRecord(bins.data(), 8000, record);
    EXPECT_EQ((std::vector<uint8_t>{255, 255, 255, 255, 255, 0}),
              std::vector<uint8_t>(record, record + kBandCount));
    bins.assign(kSpectrumBins, 0);
    bins[0] = kFullScale;
    MakeBandRecord(bins.data(), rate, record);
    EXPECT_EQ(std::vector<uint8_t>(kBandCount, 0), std::vector<uint8_t>(record, record + kBandCount));
}

} // namespace

TEST(SilenceGate, SendsOneSecondOfSilenceThenHoldsItBackUntilSoundReturns) {
    CSilenceGate gate;
    int32_t silent[500] = {};
    int32_t sound[500] = {};
    // One non-zero bin out of 500 is enough to count as sound.
    sound[42] = 7;
    int sent = 0;
    // The 100 frames have to be more than kQuietFramesSent, or the gate would not be holding at
    // the end.
    for (int i = 0; i < 100; ++i)
        sent += gate.Pass(silent, 500) ? 1 : 0;
    EXPECT_EQ(sent, CSilenceGate::kQuietFramesSent);
    EXPECT_TRUE(gate.Holding());
    EXPECT_TRUE(gate.Pass(sound, 500));
    // After sound, the next silence is sent again in full.
    EXPECT_TRUE(gate.Pass(silent, 500));
    gate.Reset();
    EXPECT_FALSE(gate.Holding());
}
