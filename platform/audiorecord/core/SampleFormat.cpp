/*
 * Converts interleaved little-endian PCM or float samples to floats and averages the channels of
 * each frame. The size from BytesPerSample drives the walk through the data, so it has to agree
 * with what ReadSample consumes for the same encoding.
 */
#include "SampleFormat.h"

#include <cstring>

int SampleFormat::BytesPerSample() const {
    switch (encoding) {
    case SampleEncoding::Pcm16:
        return 2;
    case SampleEncoding::Pcm24:
        return 3;
    case SampleEncoding::Pcm32:
    case SampleEncoding::Float32:
        return 4;
    }
    return 4;
}

namespace {

float ReadSample(const uint8_t* p, SampleEncoding encoding) {
    switch (encoding) {
    case SampleEncoding::Pcm16:
        // The cast to int16_t restores the sign: bytes 00 80 make 0x8000, which is -32768 and
        // reads as -1.0.
        return static_cast<float>(static_cast<int16_t>(p[0] | (p[1] << 8))) / 32768.0f;
    case SampleEncoding::Pcm24: {
        // Shifting into the top of 32 bits and back extends the sign.
        uint32_t raw = (static_cast<uint32_t>(p[0]) << 8) | (static_cast<uint32_t>(p[1]) << 16) |
                       (static_cast<uint32_t>(p[2]) << 24);
        // Bytes 00 00 80 become 0x80000000, then -8388608 after the shift, and read as -1.0.
        return static_cast<float>(static_cast<int32_t>(raw) >> 8) / 8388608.0f;
    }
    case SampleEncoding::Pcm32: {
        uint32_t raw = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
        return static_cast<float>(static_cast<double>(static_cast<int32_t>(raw)) / 2147483648.0);
    }
    case SampleEncoding::Float32: {
        float value;
        std::memcpy(&value, p, sizeof value);
        // A NaN or infinity from a broken stream would poison every later FFT bin.
        if (!(value > -1e6f && value < 1e6f))
            return 0.0f;
        return value;
    }
    }
    return 0.0f;
}

} // namespace

void MixToMono(const uint8_t* data, size_t frames, const SampleFormat& format, float* out) {
    const int bytes = format.BytesPerSample();
    // A channel count of zero or less is read as one, which avoids dividing by zero.
    const int channels = format.channels > 0 ? format.channels : 1;
    const float scale = 1.0f / static_cast<float>(channels);
    for (size_t i = 0; i < frames; ++i) {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c) {
            sum += ReadSample(data, format.encoding);
            data += bytes;
        }
        // The mean keeps full-scale channels within full scale: 0.5 and -0.25 give 0.125.
        out[i] = sum * scale;
    }
}
