#include "SpectrumAnalyzer.h"

#include <cmath>

#include <kiss_fftr.h>

#include "audiorecord/AudioRecordProtocol.h"

using namespace AudioRecordProtocol;

static_assert(sizeof(kiss_fft_cpx) == 2 * sizeof(float), "kiss_fft_cpx is a pair of floats");

CSpectrumAnalyzer::CSpectrumAnalyzer()
    : m_Config(kiss_fftr_alloc(kFftSize, 0, nullptr, nullptr)), m_Window(kFftSize), m_Windowed(kFftSize),
      m_Spectrum(kFftSize + 2) {
    // The periodic Hann window sums to exactly kFftSize / 2, which the scale below relies on.
    const double pi = 3.14159265358979323846;
    for (int n = 0; n < kFftSize; ++n)
        m_Window[n] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * pi * n / kFftSize));
}

CSpectrumAnalyzer::~CSpectrumAnalyzer() {
    kiss_fftr_free(m_Config);
}

void CSpectrumAnalyzer::Analyze(const float* block, int32_t* bins) {
    if (!m_Config) {
        for (int k = 0; k < kSpectrumBins; ++k)
            bins[k] = 0;
        return;
    }
    for (int n = 0; n < kFftSize; ++n)
        m_Windowed[n] = block[n] * m_Window[n];
    kiss_fft_cpx* out = reinterpret_cast<kiss_fft_cpx*>(m_Spectrum.data());
    kiss_fftr(m_Config, m_Windowed.data(), out);
    // A sine of amplitude A on bin k gives |X[k]| = A * N / 4 through the Hann window; DC gives
    // A * N / 2.
    const double sineScale = 4.0 * kFullScale / kFftSize;
    for (int k = 0; k < kSpectrumBins; ++k) {
        const double magnitude = std::hypot(static_cast<double>(out[k].r), static_cast<double>(out[k].i));
        const double value = magnitude * (k == 0 ? sineScale / 2 : sineScale);
        bins[k] = value >= kMaxBinValue ? kMaxBinValue : static_cast<int32_t>(std::lround(value));
    }
}
