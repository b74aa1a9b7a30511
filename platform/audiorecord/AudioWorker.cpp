/*
 * Runs the capture loop on its own thread and delivers each spectrum frame, then its band record,
 * to a target window. Control calls set atomic flags and signal an event; the loop rereads the
 * flags on every pass, so a change takes effect there. Samples go from the source through the
 * framer, whose callback analyses each block, builds the bands and sends both. While no source is
 * open, frames of zeros take the same sending path until the silence gate holds them back.
 */
#include "AudioWorker.h"

#include <objbase.h>

#include <utility>
#include <vector>

#include "audiorecord/AudioRecordProtocol.h"
#include "core/BandRecord.h"
#include "core/SampleFramer.h"
#include "core/SpectrumAnalyzer.h"

using namespace AudioRecordProtocol;

namespace {

constexpr DWORD kReadPeriodMs = 15;
constexpr DWORD kSilencePeriodMs = 1000 / kFramesPerSecond;
constexpr ULONGLONG kRetryMs = 3000;
constexpr UINT kSendTimeoutMs = 200;

} // namespace

CAudioWorker::CAudioWorker(std::unique_ptr<CSampleSource> source, HWND ownWindow)
    : m_Source(std::move(source)), m_OwnWindow(ownWindow), m_StopEvent(nullptr), m_WakeEvent(nullptr) {}

// The thread waits on both events, so it has to be joined before their handles are closed.
CAudioWorker::~CAudioWorker() {
    Stop();
    if (m_StopEvent)
        CloseHandle(m_StopEvent);
    if (m_WakeEvent)
        CloseHandle(m_WakeEvent);
}

// Changes nothing while the thread is joinable. The events are created once and reused after a
// Stop; control calls made before Start survive in the flags, which the first pass of Run reads.
bool CAudioWorker::Start() {
    if (m_Thread.joinable())
        return true;
    if (!m_StopEvent)
        m_StopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_WakeEvent)
        m_WakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!m_StopEvent || !m_WakeEvent)
        return false;
    // The stop event is manual-reset and stays set after Stop; without this a restarted thread
    // would leave at its first wait.
    ResetEvent(m_StopEvent);
    try {
        m_Thread = std::thread([this] { Run(); });
    } catch (...) {
        return false;
    }
    return true;
}

void CAudioWorker::Stop() {
    if (!m_Thread.joinable())
        return;
    SetEvent(m_StopEvent);
    m_Thread.join();
}

void CAudioWorker::SetTarget(HWND target) {
    m_Target.store(target);
    Wake();
}

// Turning sending on also asks for capture; turning it off leaves an open source open until
// ReleaseCapture.
void CAudioWorker::SetSending(bool sending) {
    m_Sending.store(sending);
    if (sending)
        m_CaptureWanted.store(true);
    Wake();
}

void CAudioWorker::ResetCapture() {
    m_CaptureWanted.store(true);
    m_ResetPending.store(true);
    Wake();
}

void CAudioWorker::ReleaseCapture() {
    m_CaptureWanted.store(false);
    Wake();
}

void CAudioWorker::SendFrame(const int32_t* bins, const uint8_t* bands) {
    HWND target = m_Target.load();
    if (!target || !m_Sending.load())
        return;
    // Each new target gets its own run of silent frames, even if the previous one had already been
    // quieted.
    if (target != m_GateTarget) {
        m_GateTarget = target;
        m_Silence.Reset();
    }
    if (!m_Silence.Pass(bins, kSpectrumBins))
        return;
    COPYDATASTRUCT frame{kCopySpectrum, kSpectrumBins * sizeof(int32_t), const_cast<int32_t*>(bins)};
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(m_OwnWindow),
                             reinterpret_cast<LPARAM>(&frame), SMTO_ABORTIFHUNG | SMTO_BLOCK, kSendTimeoutMs,
                             &result)) {
        // A target that is gone is forgotten; a slow one keeps getting the next frames.
        if (!IsWindow(target)) {
            // Clears the target only if it is still the one that failed, so a window set by
            // SetTarget during the send is kept.
            m_Target.compare_exchange_strong(target, nullptr);
            OutputDebugStringW(L"AudioRecord: target window gone");
        }
        return;
    }
    // Reached only after the spectrum was delivered. Each message has its own 200 ms limit, so one
    // frame can hold the thread for about 400 ms.
    COPYDATASTRUCT record{kCopyBands, kBandCount, const_cast<uint8_t*>(bands)};
    SendMessageTimeoutW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(m_OwnWindow),
                        reinterpret_cast<LPARAM>(&record), SMTO_ABORTIFHUNG | SMTO_BLOCK, kSendTimeoutMs,
                        &result);
}

void CAudioWorker::Run() {
    try {
        const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        CSpectrumAnalyzer analyzer;
        CSampleFramer framer(kFftSize, 48000 / kFramesPerSecond);
        std::vector<int32_t> bins(kSpectrumBins, 0);
        const std::vector<int32_t> silentBins(kSpectrumBins, 0);
        uint8_t bands[kBandCount] = {};
        const uint8_t silentBands[kBandCount] = {};
        std::vector<float> samples;
        bool open = false;
        ULONGLONG retryAt = 0;
        int rate = 0;
        const HANDLE events[2] = {m_StopEvent, m_WakeEvent};
        for (;;) {
            // The exchange clears the request while reading it, so one made later in this pass is
            // seen on the next. Zeroing retryAt lets the source reopen at once.
            if (m_ResetPending.exchange(false)) {
                if (open)
                    m_Source->Close();
                open = false;
                retryAt = 0;
                framer.Reset();
            }
            const bool wanted = m_CaptureWanted.load();
            const bool sending = m_Sending.load() && m_Target.load() != nullptr;
            if (!wanted && open) {
                m_Source->Close();
                open = false;
                retryAt = 0;
            }
            DWORD wait = INFINITE;
            if (wanted && !open && GetTickCount64() >= retryAt) {
                open = m_Source->Open();
                if (open) {
                    rate = m_Source->SampleRate();
                    // The hop follows the source's rate to keep the frame rate fixed: at 30 frames
                    // a second, 44100 Hz gives 1470 samples and 48000 Hz gives 1600.
                    framer.SetHop(rate / kFramesPerSecond);
                    framer.Reset();
                    OutputDebugStringW(L"AudioRecord: capture open");
                } else {
                    retryAt = GetTickCount64() + kRetryMs;
                    OutputDebugStringW(L"AudioRecord: no capture, sending silence");
                }
            }
            if (wanted && sending) {
                if (open) {
                    samples.clear();
                    if (m_Source->Read(&samples)) {
                        framer.Push(samples.data(), samples.size(), [&](const float* block) {
                            analyzer.Analyze(block, bins.data());
                            MakeBandRecord(bins.data(), rate, bands);
                            SendFrame(bins.data(), bands);
                        });
                        wait = kReadPeriodMs;
                    } else {
                        // A source that broke waits out the same delay as one that failed to open;
                        // the next block still sends a zero frame in this pass.
                        m_Source->Close();
                        open = false;
                        retryAt = GetTickCount64() + kRetryMs;
                        OutputDebugStringW(L"AudioRecord: capture lost");
                    }
                }
                if (!open) {
                    SendFrame(silentBins.data(), silentBands);
                    wait = kSilencePeriodMs;
                    // Once the silence is sent in full, nothing is due before the next retry.
                    if (m_Silence.Holding() && m_GateTarget == m_Target.load()) {
                        const ULONGLONG now = GetTickCount64();
                        wait = retryAt > now ? DWORD(retryAt - now) : kSilencePeriodMs;
                    }
                }
            }
            // When both events are set the lower index is reported, so stop wins over wake.
            if (WaitForMultipleObjects(2, events, FALSE, wait) == WAIT_OBJECT_0)
                break;
        }
        if (open)
            m_Source->Close();
        if (SUCCEEDED(com))
            CoUninitialize();
    } catch (...) {
        OutputDebugStringW(L"AudioRecord: capture thread failed");
    }
}
