/*
 * Turns a list of samples into the bytes of a complete WAV file: Build encodes the format fields
 * and the samples, wraps each part with Chunk, then fills in the total size. The caller sets the
 * fields first, and channels and rate have to match those passed to Sine, because Build does not
 * compare them.
 */
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Builds WAV images in memory for the tests: a format chunk and a data chunk of the given
// interleaved samples (full scale +-1), optionally preceded by an extra chunk.
struct WavBuilder {
    uint16_t tag = 1; // 1 PCM, 3 float, 0xFFFE extensible
    // Used only when tag is 0xFFFE.
    uint16_t subTag = 1;
    // For float samples this must be 32, since Build writes four bytes per sample whatever it
    // says.
    int bits = 16;
    int channels = 1;
    int rate = 48000;
    std::vector<double> samples;
    // The text becomes the chunk's body; the id written is LIST whatever the text holds.
    std::string extraChunk; // "LIST" etc.; odd sizes check the pad byte

    std::vector<uint8_t> Build() const {
        std::vector<uint8_t> fmt;
        Put16(fmt, tag);
        Put16(fmt, static_cast<uint16_t>(channels));
        Put32(fmt, static_cast<uint32_t>(rate));
        Put32(fmt, static_cast<uint32_t>(rate * channels * bits / 8));
        Put16(fmt, static_cast<uint16_t>(channels * bits / 8));
        Put16(fmt, static_cast<uint16_t>(bits));
        if (tag == 0xFFFE) {
            static const uint8_t tail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
            // Counts the extension bytes that follow this field: 2 + 4 + 2 + 14 = 22.
            Put16(fmt, 22);
            Put16(fmt, static_cast<uint16_t>(bits));
            Put32(fmt, 0);
            Put16(fmt, subTag);
            fmt.insert(fmt.end(), tail, tail + 14);
        }
        std::vector<uint8_t> data;
        const bool isFloat = tag == 3 || (tag == 0xFFFE && subTag == 3);
        for (double s : samples) {
            if (isFloat) {
                float f = static_cast<float>(s);
                uint8_t b[4];
                std::memcpy(b, &f, 4);
                data.insert(data.end(), b, b + 4);
            } else {
                const double full = std::ldexp(1.0, bits - 1);
                double v = std::round(s * full);
                // At 16 bits full is 32768: -1.0 fits as -32768, but +1.0 would be one too high
                // and becomes 32767.
                v = v > full - 1 ? full - 1 : v < -full ? -full : v;
                const int64_t i = static_cast<int64_t>(v);
                // Writes two's complement with the low byte first: -2 at 16 bits gives FE FF.
                for (int byte = 0; byte < bits / 8; ++byte)
                    data.push_back(static_cast<uint8_t>((static_cast<uint64_t>(i) >> (8 * byte)) & 0xFF));
            }
        }
        std::vector<uint8_t> out;
        out.insert(out.end(), {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
        if (!extraChunk.empty())
            Chunk(out, "LIST", std::vector<uint8_t>(extraChunk.begin(), extraChunk.end()));
        Chunk(out, "fmt ", fmt);
        Chunk(out, "data", data);
        // The RIFF size leaves out its own tag and size field, 8 bytes, and is known only now, so
        // it replaces the four zeros written at the start.
        const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
        std::memcpy(out.data() + 4, &riff, 4);
        return out;
    }

    // One channel of a sine repeated on every channel.
    static std::vector<double> Sine(double hz, double amplitude, int rate, int frames, int channels) {
        std::vector<double> out;
        const double pi = 3.14159265358979323846;
        for (int n = 0; n < frames; ++n)
            for (int c = 0; c < channels; ++c)
                out.push_back(amplitude * std::sin(2 * pi * hz * n / rate));
        return out;
    }

private:
    static void Put16(std::vector<uint8_t>& v, uint16_t x) {
        v.push_back(static_cast<uint8_t>(x));
        v.push_back(static_cast<uint8_t>(x >> 8));
    }
    static void Put32(std::vector<uint8_t>& v, uint32_t x) {
        Put16(v, static_cast<uint16_t>(x));
        Put16(v, static_cast<uint16_t>(x >> 16));
    }
    static void Chunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body) {
        out.insert(out.end(), id, id + 4);
        // The size leaves out the pad byte: a body of 3 bytes records 3 but takes up 4, which
        // keeps the next chunk on an even offset.
        Put32(out, static_cast<uint32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
        if (body.size() & 1)
            out.push_back(0);
    }
};
