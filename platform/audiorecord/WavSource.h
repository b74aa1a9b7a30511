#pragma once
#include <windows.h>

#include "SampleSource.h"
#include "core/WavFile.h"

// Plays a WAV file (already parsed) in a loop at its own rate, paced by the system tick, for tests
// and demonstrations. After a stall it resumes without catching up more than a quarter second.
class CWavSource : public CSampleSource {
public:
    explicit CWavSource(WavSound sound);

    bool Open() override;
    void Close() override {}
    int SampleRate() const override { return m_Sound.format.sampleRate; }
    bool Read(std::vector<float>* mono) override;

private:
    WavSound m_Sound;
    ULONGLONG m_StartTick;
    unsigned long long m_Delivered; // samples handed out since Open
    size_t m_Position;
};
