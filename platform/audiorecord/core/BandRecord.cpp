/*
 * Takes the highest bin in each band and maps its decibel level to a byte, with the floor at 0 and
 * full scale at 255.
 */
#include "BandRecord.h"

#include <cmath>

#include "audiorecord/AudioRecordProtocol.h"

using namespace AudioRecordProtocol;

void MakeBandRecord(const int32_t* bins, int sampleRate, uint8_t* record) {
    for (int b = 0; b < kBandCount; ++b) {
        int32_t peak = 0;
        if (sampleRate > 0) {
            // Bin k is centred on k * rate / kFftSize Hz; bin 0 (DC) belongs to no band.
            for (int k = 1; k < kSpectrumBins; ++k) {
                const long long hz = static_cast<long long>(k) * sampleRate / kFftSize;
                // Bands are half-open, so a frequency on a shared edge belongs to the upper band
                // only.
                if (hz >= kBandEdgesHz[b] && hz < kBandEdgesHz[b + 1] && bins[k] > peak)
                    peak = bins[k];
            }
        }
        int level = 0;
        // A zero peak has no logarithm and keeps level 0. A peak halfway between floor and full
        // scale in decibels scales to about 127.5.
        if (peak > 0) {
            const double db = 20.0 * std::log10(static_cast<double>(peak) / kFullScale);
            const double scaled = 255.0 * (db - kBandFloorDb) / -kBandFloorDb;
            level = scaled <= 0 ? 0 : scaled >= 255 ? 255 : static_cast<int>(std::lround(scaled));
        }
        record[b] = static_cast<uint8_t>(level);
    }
}
