#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "SampleSource.h"
#include "core/SilenceGate.h"

// The capture thread: reads the sound source, cuts it into analysis blocks, computes the spectrum
// frame and band record of each and sends both to the target window with WM_COPYDATA
// (SendMessageTimeout, so a hung target never stalls it). The control calls come from the window
// thread and only set shared flags and wake the thread; while it neither captures nor sends, the
// thread sleeps on its events without a time-out. With no source available it sends frames of
// zeros at the frame rate and tries the source again every few seconds.
class CAudioWorker {
public:
    // ownWindow goes out as wParam of every frame message.
    CAudioWorker(std::unique_ptr<CSampleSource> source, HWND ownWindow);
    ~CAudioWorker();
    CAudioWorker(const CAudioWorker&) = delete;
    CAudioWorker& operator=(const CAudioWorker&) = delete;

    // False when the events or the thread could not be created.
    bool Start();
    // Sets the stop event and joins the thread; returns at once when it was not started.
    void Stop();

    void SetTarget(HWND target);
    HWND GetTarget() const { return m_Target.load(); }
    // After SetSending(false) returns, at most one frame already being sent still arrives.
    void SetSending(bool sending);
    // Drops the gathered samples and reopens the source; capture stays wanted until ReleaseCapture.
    void ResetCapture();
    void ReleaseCapture();

private:
    void Run();
    void SendFrame(const int32_t* bins, const uint8_t* bands);
    void Wake() { SetEvent(m_WakeEvent); }

    std::unique_ptr<CSampleSource> m_Source;
    HWND m_OwnWindow;
    HANDLE m_StopEvent;
    HANDLE m_WakeEvent; // auto-reset: a control call happened
    std::thread m_Thread;
    // Worker thread only: silence held back after its first second, per target.
    CSilenceGate m_Silence;
    HWND m_GateTarget = nullptr;
    std::atomic<HWND> m_Target{nullptr};
    std::atomic<bool> m_Sending{false};
    std::atomic<bool> m_CaptureWanted{false};
    std::atomic<bool> m_ResetPending{false};
};
