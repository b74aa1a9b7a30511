#pragma once
#include <windows.h>

#include "SampleSource.h"
#include "core/SampleFormat.h"

struct IAudioClient;
struct IAudioCaptureClient;

// What the default playback device is playing, through a shared-mode loopback stream, mixed to
// mono. The thread that calls Open must have COM initialised. The device gives no packets while
// nothing plays; Read then supplies the silence itself so that frames keep their pace.
class CLoopbackSource : public CSampleSource {
public:
    CLoopbackSource();
    ~CLoopbackSource() override;
    CLoopbackSource(const CLoopbackSource&) = delete;
    CLoopbackSource& operator=(const CLoopbackSource&) = delete;

    bool Open() override;
    void Close() override;
    int SampleRate() const override { return m_Format.sampleRate; }
    bool Read(std::vector<float>* mono) override;

private:
    IAudioClient* m_Client;
    IAudioCaptureClient* m_Capture;
    SampleFormat m_Format;
    ULONGLONG m_LastDataTick;
};
