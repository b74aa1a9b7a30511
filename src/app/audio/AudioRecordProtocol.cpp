/*
 * Converts colour levels and band records to and from the bytes exchanged with the audio
 * companion. Integers are assembled byte by byte in little-endian order, so buffers need no
 * alignment. Encoding corrects values out of range, while decoding a colour block rejects them.
 */
#include "app/audio/AudioRecordProtocol.h"

#include <cstring>

namespace AudioRecordProtocol {

namespace {

int ClampLevel(int v) {
    return v < 0 ? 0 : (v > kMaxLevel ? kMaxLevel : v);
}

void PutInt32(uint8_t* at, int32_t v) {
    const uint32_t u = uint32_t(v);
    at[0] = uint8_t(u);
    at[1] = uint8_t(u >> 8);
    at[2] = uint8_t(u >> 16);
    at[3] = uint8_t(u >> 24);
}

int32_t GetInt32(const uint8_t* at) {
    // Each byte is widened to unsigned before the shift, so the top byte cannot overflow a signed
    // int.
    return int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24);
}

} // namespace

StyleBlock EncodeStyleBlock(int red, int green, int blue) {
    StyleBlock block{};
    // Clamped before the test for 0, so a negative green also goes out as 1: levels 12, -3, 5
    // become 9, 1, 5.
    green = ClampLevel(green);
    PutInt32(&block[0], ClampLevel(red));
    PutInt32(&block[4], green == 0 ? 1 : green);
    PutInt32(&block[8], ClampLevel(blue));
    return block;
}

StyleBlock EncodeStyleBlock(const AudioLightInfo& info) {
    const int group = info.nAudioStyle < 4 ? info.nAudioStyle : 0;
    return EncodeStyleBlock(info.red[group], info.green[group], info.blue[group]);
}

BandLevels DecodeBandRecord(const void* data, size_t size) {
    BandLevels bands{};
    const uint8_t* b = static_cast<const uint8_t*>(data);
    // Null data gives all zeros; bytes beyond the last band are ignored.
    for (size_t i = 0; b && i < bands.size() && i < size; ++i)
        bands[i] = b[i];
    return bands;
}

bool DecodeStyleBlock(const void* data, size_t size, int& red, int& green, int& blue) {
    if (!data || size != kStyleBlockSize)
        return false;
    const uint8_t* b = static_cast<const uint8_t*>(data);
    const int32_t r = GetInt32(b), g = GetInt32(b + 4), bl = GetInt32(b + 8);
    // All three levels are checked before any output is assigned, which keeps a rejected block
    // from changing part of the colour.
    for (int32_t v : {r, g, bl})
        if (v < 0 || v > kMaxLevel)
            return false;
    red = r;
    green = g;
    blue = bl;
    return true;
}

} // namespace AudioRecordProtocol
