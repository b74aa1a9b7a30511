#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "SampleFormat.h"

// A WAV file read into memory: its stored format and its samples mixed to mono.
struct WavSound {
    SampleFormat format;
    std::vector<float> mono;
};

// Parses a RIFF/WAVE image: PCM 16, 24 or 32 bits or 32-bit float, plain or extensible format
// chunk, 1 to 16 channels; other chunks are skipped. A data chunk that claims more bytes than the
// image holds is cut to the whole frames present (files of interrupted recordings look so). Any
// thread. False with a reason in *error (and *sound untouched) for anything else: no RIFF/WAVE
// header, a chunk running past the end, a missing or short format chunk, an unsupported encoding,
// inconsistent sizes, or no samples.
bool ParseWav(const uint8_t* data, size_t size, WavSound* sound, std::string* error);
