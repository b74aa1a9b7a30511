/*
 * Feeds ParseWav with WAV images that WavBuilder assembles in memory and checks what comes back.
 * Accepted images must yield the encoding, channel count and rate of the header and one mono
 * sample per whole frame. The refused images come from one good image that is patched, cut or
 * reordered, so each case differs from a valid file in a known place. A refusal must give an error
 * text and leave the caller's WavSound as it was.
 */
#include <gtest/gtest.h>

#include "WavBuilder.h"
#include "core/WavFile.h"

namespace {

struct GoodCase {
    const char* name;
    uint16_t tag;
    // The two 0xFFFE rows take their encoding from this value: 3 expects Float32, 1 expects Pcm16.
    // The other rows repeat the tag here.
    uint16_t subTag;
    int bits;
    int channels;
    SampleEncoding encoding;
};

TEST(WavFile, ReadsSupportedEncodingsAndMixesChannelsToMono) {
    const GoodCase cases[] = {
        {"pcm16 mono", 1, 1, 16, 1, SampleEncoding::Pcm16},
        {"pcm16 stereo", 1, 1, 16, 2, SampleEncoding::Pcm16},
        {"pcm24 stereo", 1, 1, 24, 2, SampleEncoding::Pcm24},
        {"pcm32 mono", 1, 1, 32, 1, SampleEncoding::Pcm32},
        {"float mono", 3, 3, 32, 1, SampleEncoding::Float32},
        {"float stereo", 3, 3, 32, 2, SampleEncoding::Float32},
        {"extensible float", 0xFFFE, 3, 32, 2, SampleEncoding::Float32},
        {"extensible pcm16", 0xFFFE, 1, 16, 2, SampleEncoding::Pcm16},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        WavBuilder wav;
        wav.tag = c.tag;
        wav.subTag = c.subTag;
        wav.bits = c.bits;
        wav.channels = c.channels;
        wav.rate = 44100;
        wav.extraChunk = "odd"; // a skipped chunk with a pad byte before the format
        // Frames: (0.5, -0.25), (-1, -1), (0.25, 0.75) cut to the channel count.
        const double frames[3][2] = {{0.5, -0.25}, {-1.0, -1.0}, {0.25, 0.75}};
        // Samples are interleaved frame by frame, so a mono case takes just the first column: 0.5,
        // -1, 0.25.
        for (const auto& f : frames)
            for (int ch = 0; ch < c.channels; ++ch)
                wav.samples.push_back(f[ch]);
        const std::vector<uint8_t> bytes = wav.Build();
        WavSound sound;
        std::string error;
        ASSERT_TRUE(ParseWav(bytes.data(), bytes.size(), &sound, &error)) << error;
        EXPECT_EQ(c.encoding, sound.format.encoding);
        EXPECT_EQ(c.channels, sound.format.channels);
        EXPECT_EQ(44100, sound.format.sampleRate);
        ASSERT_EQ(3u, sound.mono.size());
        for (int i = 0; i < 3; ++i) {
            // Stereo is averaged, not summed: (0.5 - 0.25) / 2 = 0.125, then -1, then 0.5.
            const double expected = c.channels == 1 ? frames[i][0] : (frames[i][0] + frames[i][1]) / 2;
            EXPECT_NEAR(expected, sound.mono[i], 1e-4) << "frame " << i;
        }
    }
}

TEST(WavFile, DataChunkLongerThanTheFileIsCutToWholeFrames) {
    WavBuilder wav;
    wav.channels = 2;
    wav.samples = {0.5, 0.5, 0.25, 0.25, -0.5, -0.5};
    std::vector<uint8_t> bytes = wav.Build();
    bytes.resize(bytes.size() - 3); // the last frame loses 3 of its 4 bytes; the header still says 12
    WavSound sound;
    std::string error;
    ASSERT_TRUE(ParseWav(bytes.data(), bytes.size(), &sound, &error)) << error;
    // Of 12 data bytes 9 remain, and 9 / 4 gives 2 whole frames; the odd byte left over must not
    // become a sample.
    ASSERT_EQ(2u, sound.mono.size());
    EXPECT_NEAR(0.25, sound.mono[1], 1e-4);
}

// Offsets in a plain PCM image: RIFF header 12, "fmt " header at 12, its body at 20, data at 36.
TEST(WavFile, RefusesBrokenImages) {
    WavBuilder wav;
    wav.channels = 2;
    wav.samples = {0.1, 0.2, 0.3, 0.4};
    const std::vector<uint8_t> good = wav.Build();
    // Overwrites bytes in a copy, so the image keeps its length and the patch must fit inside it.
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> out = good;
        for (size_t i = 0; i < bytes.size(); ++i)
            out[at + i] = bytes[i];
        return out;
    };
    auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + size); };
    // Moves the 24-byte format chunk behind the data chunk. The total length stays the same, so
    // the order is what gets refused.
    std::vector<uint8_t> dataFirst(good.begin(), good.begin() + 12);
    dataFirst.insert(dataFirst.end(), good.begin() + 36, good.end());
    dataFirst.insert(dataFirst.end(), good.begin() + 12, good.begin() + 36);

    struct BadCase {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Two patches start at the block size, offset 32. The 8-bit case writes 2 there, matching 2
    // channels of 1 byte, so the bit depth is what fails; the disagreeing case writes 3 where 2 x
    // 2 = 4 is needed.
    const BadCase cases[] = {
        {"empty", {}},
        {"header only, cut", cut(10)},
        {"not RIFF", with(0, {'R', 'I', 'F', 'X'})},
        {"not WAVE", with(8, {'A', 'V', 'I', ' '})},
        {"no chunks at all", cut(12)},
        {"format chunk cut short", cut(30)},
        {"format chunk size past the end", with(16, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"format chunk size 14", with(16, {14, 0, 0, 0})},
        {"no data chunk", cut(36)},
        {"data before format", dataFirst},
        {"data chunk empty", with(40, {0, 0, 0, 0})},
        {"8-bit PCM", with(32, {2, 0, 8, 0})},
        {"ADPCM", with(20, {2, 0})},
        {"zero channels", with(22, {0, 0})},
        {"zero rate", with(24, {0, 0, 0, 0})},
        {"block size disagrees", with(32, {3, 0})},
        {"extensible without extension", with(20, {0xFE, 0xFF})},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        WavSound sound;
        // A marker sample that shows whether a failed parse cleared or refilled the output.
        sound.mono = {7.0f};
        std::string error;
        EXPECT_FALSE(ParseWav(c.bytes.data(), c.bytes.size(), &sound, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(1u, sound.mono.size()) << "the output is left alone";
    }
}

TEST(WavFile, NonFiniteFloatSamplesReadAsSilence) {
    WavBuilder wav;
    wav.tag = 3;
    wav.bits = 32;
    wav.samples = {NAN, INFINITY, 0.5};
    const std::vector<uint8_t> bytes = wav.Build();
    WavSound sound;
    ASSERT_TRUE(ParseWav(bytes.data(), bytes.size(), &sound, nullptr));
    // Exact comparison works because 0.5 has an exact float form, and a NaN let through would fail
    // it, as NaN equals nothing.
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f, 0.5f}), sound.mono);
}

} // namespace
