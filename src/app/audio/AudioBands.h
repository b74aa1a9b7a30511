#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The reduction of the companion's spectrum frames to band levels for the sound-reactive
// effects. Pure functions over caller-owned arrays; any thread.

// Keyboards get 25 bands, mice 10; each band takes four of every five frame differences.
constexpr int kKeyboardBands = 25;
constexpr int kMouseBands = 10;
constexpr int kBandStride = 5;
constexpr int kBandSamples = 4;

// Updates one band's stored mean and spread in place with new samples: mean = (mean + sum) / n,
// spread = isqrt((spread + sum of squared deviations from the new mean) / (n - 1)), in 64-bit
// arithmetic so that large samples cannot wrap; results are capped at INT32_MAX and a negative
// stored value counts as 0. One sample divides by 1; no samples or a null output: nothing.
void BandStatistics(const std::vector<int>& samples, int* mean, int* spread);

// diff[i] = |frame[i] - previous[i]| (capped at INT32_MAX), then previous[i] = frame[i].
void FrameDifferences(const int32_t* frame, int32_t* previous, int32_t* diff, size_t count);

// BandStatistics for bands 0 .. bands-1 over diff[5k] .. diff[5k + 3], with means[k] and
// spreads[k]; samples past count are not read (a band without samples stays as it is).
void ReduceBands(const int32_t* diff, size_t count, int bands, int32_t* means, int32_t* spreads);

// Copies the whole int32 values of a frame message (little-endian, at most capacity of them) to
// the start of frame; the rest of frame keeps its contents. The number of values copied.
size_t CopyFramePayload(const void* data, size_t bytes, int32_t* frame, size_t capacity);
