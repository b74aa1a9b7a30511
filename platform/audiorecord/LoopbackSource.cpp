/*
 * Captures the default playback device through WASAPI loopback and hands out mono floats. Open
 * builds the chain from enumerator to capture client and records the mix format, which Read needs
 * to convert each packet. Read drains the waiting packets and uses the tick of the last data to
 * decide when to add silence. A failed Read leaves the stream as it is, so the caller has to call
 * Close or Open, which closes first.
 */
#include "LoopbackSource.h"

#include <audioclient.h>
#include <mmdeviceapi.h>

namespace {

// Reference time is in 100 ns units.
constexpr REFERENCE_TIME kBufferDuration = 2000000;
// A gap in the packets longer than this is filled with silence.
constexpr ULONGLONG kSilenceAfterMs = 100;
constexpr ULONGLONG kMaxSilenceMs = 250;

// Nulls the pointer after releasing it, which lets Close run repeatedly or on a partly opened
// stream.
template <class T> void Release(T*& p) {
    if (p) {
        p->Release();
        p = nullptr;
    }
}

// Compares the whole GUID: the format tag sits in Data1, and a sub-format that matches only there
// is refused.
bool IsBaseSubFormat(const GUID& g, unsigned long tag) {
    static const unsigned char tail[8] = {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    return g.Data1 == tag && g.Data2 == 0 && g.Data3 == 0x10 && memcmp(g.Data4, tail, 8) == 0;
}

// The cbSize test proves that the extension is present before the cast reads SubFormat. Returns
// false for encodings that MixToMono cannot read.
bool ToSampleFormat(const WAVEFORMATEX* wf, SampleFormat* out) {
    WORD tag = wf->wFormatTag;
    if (tag == WAVE_FORMAT_EXTENSIBLE && wf->cbSize >= 22) {
        const GUID& sub = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(wf)->SubFormat;
        if (IsBaseSubFormat(sub, WAVE_FORMAT_PCM))
            tag = WAVE_FORMAT_PCM;
        else if (IsBaseSubFormat(sub, WAVE_FORMAT_IEEE_FLOAT))
            tag = WAVE_FORMAT_IEEE_FLOAT;
    }
    if (tag == WAVE_FORMAT_IEEE_FLOAT && wf->wBitsPerSample == 32)
        out->encoding = SampleEncoding::Float32;
    else if (tag == WAVE_FORMAT_PCM && wf->wBitsPerSample == 16)
        out->encoding = SampleEncoding::Pcm16;
    else if (tag == WAVE_FORMAT_PCM && wf->wBitsPerSample == 24)
        out->encoding = SampleEncoding::Pcm24;
    else if (tag == WAVE_FORMAT_PCM && wf->wBitsPerSample == 32)
        out->encoding = SampleEncoding::Pcm32;
    else
        return false;
    out->channels = wf->nChannels;
    out->sampleRate = static_cast<int>(wf->nSamplesPerSec);
    // Samples must be tightly packed, because MixToMono steps by sample size: 24-bit stereo needs
    // a block of 6 bytes, and 8 is refused.
    return out->channels > 0 && out->sampleRate > 0 && wf->nBlockAlign == out->FrameBytes();
}

} // namespace

CLoopbackSource::CLoopbackSource() : m_Client(nullptr), m_Capture(nullptr), m_LastDataTick(0) {}

CLoopbackSource::~CLoopbackSource() {
    Close();
}

bool CLoopbackSource::Open() {
    Close();
    IMMDeviceEnumerator* enumerator = nullptr;
    IMMDevice* device = nullptr;
    WAVEFORMATEX* mix = nullptr;
    bool ok = false;
    // Each step uses what the one before produced, and the first failure skips the rest. The mix
    // format is checked before Initialize, so an unreadable format never starts a stream.
    if (SUCCEEDED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                   __uuidof(IMMDeviceEnumerator), reinterpret_cast<void**>(&enumerator))) &&
        SUCCEEDED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device)) &&
        SUCCEEDED(device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr,
                                   reinterpret_cast<void**>(&m_Client))) &&
        SUCCEEDED(m_Client->GetMixFormat(&mix)) && ToSampleFormat(mix, &m_Format) &&
        SUCCEEDED(m_Client->Initialize(AUDCLNT_SHAREMODE_SHARED, AUDCLNT_STREAMFLAGS_LOOPBACK,
                                       kBufferDuration, 0, mix, nullptr)) &&
        SUCCEEDED(
            m_Client->GetService(__uuidof(IAudioCaptureClient), reinterpret_cast<void**>(&m_Capture))) &&
        SUCCEEDED(m_Client->Start()))
        ok = true;
    // GetMixFormat allocates this with the COM allocator; it is freed on success and failure
    // alike.
    if (mix)
        CoTaskMemFree(mix);
    Release(device);
    Release(enumerator);
    if (!ok) {
        Close();
        return false;
    }
    m_LastDataTick = GetTickCount64();
    return true;
}

void CLoopbackSource::Close() {
    if (m_Client)
        m_Client->Stop();
    Release(m_Capture);
    Release(m_Client);
}

bool CLoopbackSource::Read(std::vector<float>* mono) {
    if (!m_Capture)
        return false;
    bool gotData = false;
    for (;;) {
        UINT32 packet = 0;
        if (FAILED(m_Capture->GetNextPacketSize(&packet)))
            return false;
        if (packet == 0)
            break;
        BYTE* data = nullptr;
        UINT32 frames = 0;
        DWORD flags = 0;
        if (FAILED(m_Capture->GetBuffer(&data, &frames, &flags, nullptr, nullptr)))
            return false;
        const size_t at = mono->size();
        // The new samples start as zeros, so a packet flagged silent needs no further work.
        mono->resize(at + frames, 0.0f);
        if (!(flags & AUDCLNT_BUFFERFLAGS_SILENT) && data)
            MixToMono(data, frames, m_Format, mono->data() + at);
        // A packet has to be given back before the next one can be fetched.
        if (FAILED(m_Capture->ReleaseBuffer(frames)))
            return false;
        gotData = true;
    }
    const ULONGLONG now = GetTickCount64();
    if (gotData) {
        m_LastDataTick = now;
    } else if (now - m_LastDataTick >= kSilenceAfterMs) {
        // At 48000 Hz a 100 ms gap adds 4800 zeros, while a 2 s gap is cut to 250 ms and adds
        // 12000. Moving the tick to now drops the remainder instead of owing it.
        const ULONGLONG gap = now - m_LastDataTick < kMaxSilenceMs ? now - m_LastDataTick : kMaxSilenceMs;
        mono->resize(mono->size() + static_cast<size_t>(gap * m_Format.sampleRate / 1000), 0.0f);
        m_LastDataTick = now;
    }
    return true;
}
