/*
 * Walks the chunks of a WAV image in memory, checks the format chunk and mixes the first data
 * chunk to mono. The format has to come before the data, since it gives the frame size. Parsing
 * ends at that data chunk, so later chunks are not looked at, and the caller's sound is written
 * only once the checks have passed.
 */
#include "WavFile.h"

#include <cstring>

namespace {

uint16_t Read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Read32(const uint8_t* p) {
    // The top byte is widened to unsigned first, so shifting it by 24 cannot reach a sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;
// The sub-format GUID of the extensible chunk after its leading format tag.
constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Returns false so that callers can report a reason and leave in one statement; a null error
// pointer is accepted.
bool Fail(std::string* error, const char* reason) {
    if (error)
        *error = reason;
    return false;
}

bool ParseFormat(const uint8_t* p, uint32_t size, SampleFormat* format, std::string* error) {
    if (size < 16)
        return Fail(error, "format chunk too short");
    uint16_t tag = Read16(p);
    const int channels = Read16(p + 2);
    const uint32_t rate = Read32(p + 4);
    const int blockAlign = Read16(p + 12);
    const int bits = Read16(p + 14);
    if (tag == kTagExtensible) {
        // The sub-format GUID fills bytes 24 to 39, hence the 40; bytes 16 and 17 hold the size of
        // the extension.
        if (size < 40 || Read16(p + 16) < 22)
            return Fail(error, "extensible format chunk too short");
        if (std::memcmp(p + 26, kGuidTail, sizeof kGuidTail) != 0)
            return Fail(error, "unsupported sub-format");
        // The GUID's first two bytes are the real format tag, so the encoding checks below serve
        // plain and extensible chunks alike.
        tag = Read16(p + 24);
    }
    if (tag == kTagPcm && bits == 16)
        format->encoding = SampleEncoding::Pcm16;
    else if (tag == kTagPcm && bits == 24)
        format->encoding = SampleEncoding::Pcm24;
    else if (tag == kTagPcm && bits == 32)
        format->encoding = SampleEncoding::Pcm32;
    else if (tag == kTagFloat && bits == 32)
        format->encoding = SampleEncoding::Float32;
    else
        return Fail(error, "unsupported encoding");
    if (channels < 1 || channels > 16)
        return Fail(error, "bad channel count");
    if (rate < 1000 || rate > 768000)
        return Fail(error, "bad sample rate");
    format->channels = channels;
    format->sampleRate = static_cast<int>(rate);
    // Also rejects padded samples: 24-bit stereo must state 6 bytes per frame.
    if (blockAlign != format->FrameBytes())
        return Fail(error, "block size does not match the format");
    return true;
}

} // namespace

bool ParseWav(const uint8_t* data, size_t size, WavSound* sound, std::string* error) {
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return Fail(error, "not a RIFF/WAVE file");
    SampleFormat format;
    bool haveFormat = false;
    size_t at = 12;
    // The offset never passes the size, because a step that would overshoot ends the loop; the
    // unsigned subtraction therefore cannot wrap.
    while (size - at >= 8) {
        const uint8_t* chunk = data + at;
        const uint32_t chunkSize = Read32(chunk + 4);
        const size_t left = size - at - 8;
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return Fail(error, "data chunk before the format chunk");
            // If the chunk claims 1000 bytes but 403 remain, 4-byte frames give 100 frames and the
            // last 3 bytes are dropped. ParseFormat has ensured a nonzero frame size.
            const size_t bytes = chunkSize < left ? chunkSize : left;
            const size_t frames = bytes / static_cast<size_t>(format.FrameBytes());
            if (frames == 0)
                return Fail(error, "no samples");
            sound->format = format;
            sound->mono.resize(frames);
            MixToMono(chunk + 8, frames, format, sound->mono.data());
            return true;
        }
        // Only the data chunk may be cut short. This check also bounds chunkSize before the step
        // is computed from it.
        if (chunkSize > left)
            return Fail(error, "chunk runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (!ParseFormat(chunk + 8, chunkSize, &format, error))
                return false;
            haveFormat = true;
        }
        // Chunks are padded to an even size; the pad byte may be missing at the very end.
        const size_t step = 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1);
        // As the chunk itself fits, only a missing pad byte can overshoot: a 5-byte chunk steps 14
        // bytes with 13 present.
        if (step > size - at)
            break;
        at += step;
    }
    return Fail(error, haveFormat ? "no data chunk" : "no format chunk");
}
