/*
 * Reduces spectrum frames to a mean and a spread per band. CopyFramePayload fills the frame,
 * FrameDifferences turns it into absolute changes against the previous one, and ReduceBands feeds
 * four changes per band to BandStatistics. The caller owns all state: the previous frame and the
 * stored means and spreads must persist between calls, because each result builds on the last.
 */
#include "app/audio/AudioBands.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr uint64_t kMaxResult = INT32_MAX;

int32_t CapInt32(int64_t v) {
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return int32_t(v);
}

// One squared deviation can come close to the 64-bit limit, so two of them could wrap to a small
// sum.
uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

int32_t IntegerSqrt(uint64_t v) {
    // Roots beyond the int32 range are capped here, which also keeps the squares in the loops
    // below from overflowing.
    if (v >= kMaxResult * kMaxResult)
        return INT32_MAX;
    // A double cannot hold every 64-bit value, so the estimate may be slightly off; the loops
    // settle on the largest r with r * r <= v.
    uint64_t r = uint64_t(std::sqrt(double(v)));
    while (r * r > v)
        --r;
    while ((r + 1) * (r + 1) <= v)
        ++r;
    return int32_t(r);
}

} // namespace

void BandStatistics(const std::vector<int>& samples, int* mean, int* spread) {
    if (samples.empty() || !mean || !spread)
        return;
    const int64_t n = int64_t(samples.size());
    // The stored mean joins the sum but not the count. With mean 2, spread 0 and samples 4 and 6,
    // the mean becomes 12 / 2 = 6, the squares 4 + 0, and the spread the root of 4 / 1 = 2.
    int64_t sum = *mean;
    for (int x : samples)
        sum += x;
    const int32_t m = CapInt32(sum / n);
    uint64_t squares = *spread > 0 ? uint64_t(*spread) : 0;
    for (int x : samples) {
        const int64_t d = int64_t(x) - m;
        const uint64_t a = uint64_t(d < 0 ? -d : d);
        squares = SaturatingAdd(squares, a * a);
    }
    const uint64_t divisor = n > 1 ? uint64_t(n - 1) : 1;
    *mean = m;
    *spread = IntegerSqrt(squares / divisor);
}

void FrameDifferences(const int32_t* frame, int32_t* previous, int32_t* diff, size_t count) {
    if (!frame || !previous || !diff)
        return;
    for (size_t i = 0; i < count; ++i) {
        // Widened first, because the difference of two int32 values can need 33 bits.
        const int64_t d = int64_t(frame[i]) - previous[i];
        diff[i] = CapInt32(d < 0 ? -d : d);
        previous[i] = frame[i];
    }
}

void ReduceBands(const int32_t* diff, size_t count, int bands, int32_t* means, int32_t* spreads) {
    if (!diff || !means || !spreads)
        return;
    std::vector<int> samples;
    samples.reserve(kBandSamples);
    for (int k = 0; k < bands; ++k) {
        samples.clear();
        for (int j = 0; j < kBandSamples; ++j) {
            // Band 1 reads indexes 5 to 8; index 4 belongs to no band.
            const size_t at = size_t(k) * kBandStride + size_t(j);
            if (at < count)
                samples.push_back(diff[at]);
        }
        BandStatistics(samples, &means[k], &spreads[k]);
    }
}

size_t CopyFramePayload(const void* data, size_t bytes, int32_t* frame, size_t capacity) {
    if (!data || !frame)
        return 0;
    // A trailing partial value is dropped: 10 bytes give 2 values.
    size_t values = bytes / 4;
    if (values > capacity)
        values = capacity;
    std::memcpy(frame, data, values * 4);
    return values;
}
