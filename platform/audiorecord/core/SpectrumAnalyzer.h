#pragma once
#include <cstdint>
#include <vector>

struct kiss_fftr_state;

// Turns a block of AudioRecordProtocol::kFftSize mono samples (full scale +-1) into a spectrum frame
// of kSpectrumBins values on the protocol's scale (a full-scale sine on a bin reads kFullScale),
// through a Hann window and a real FFT. One object per thread; construction allocates, Analyze
// does not. An allocation failure at construction leaves an object whose frames are all zeros.
class CSpectrumAnalyzer {
public:
    CSpectrumAnalyzer();
    ~CSpectrumAnalyzer();
    CSpectrumAnalyzer(const CSpectrumAnalyzer&) = delete;
    CSpectrumAnalyzer& operator=(const CSpectrumAnalyzer&) = delete;

    // block: kFftSize samples; bins: room for kSpectrumBins values.
    void Analyze(const float* block, int32_t* bins);

private:
    kiss_fftr_state* m_Config;
    std::vector<float> m_Window;
    std::vector<float> m_Windowed;
    std::vector<float> m_Spectrum; // kFftSize / 2 + 1 complex values as re, im pairs
};
