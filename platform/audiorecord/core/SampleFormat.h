#pragma once
#include <cstddef>
#include <cstdint>

// How interleaved samples are stored: the encodings the sound device and WAV files give.
enum class SampleEncoding { Pcm16, Pcm24, Pcm32, Float32 };

struct SampleFormat {
    SampleEncoding encoding = SampleEncoding::Float32;
    int channels = 0;
    int sampleRate = 0;

    int BytesPerSample() const;
    int FrameBytes() const { return BytesPerSample() * channels; }
};

// Mixes `frames` interleaved frames of `data` (format.FrameBytes() each) to mono floats, full scale
// +-1, into out[0 .. frames - 1]: the mean of the channels. Any thread; no failure.
void MixToMono(const uint8_t* data, size_t frames, const SampleFormat& format, float* out);
