#pragma once
#include <cstdint>

// Reduces a spectrum frame (kSpectrumBins values on the protocol's scale, taken at sampleRate) to
// the kBandCount-byte band record of AudioRecordProtocol.h. Any thread; a rate of 0 or less gives
// a record of zeros.
void MakeBandRecord(const int32_t* bins, int sampleRate, uint8_t* record);
