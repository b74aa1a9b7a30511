#pragma once
#include <cstdint>

// When the watchdog starts the audio companion again, and whether a failed start is shown.
// The companion is looked for once a second; a missing one is started at once the first time,
// and each further start without the companion seen running in between waits twice as long as
// the one before (up to a minute), so that a missing or crashing "AudioRecord.exe" is retried
// quietly. Only the first failed start of the session is to be shown to the user.
// Not thread-safe: the owner serialises the calls (the main window holds a lock around them).
class CAudioRecordWatchdog {
public:
    static constexpr uint32_t kFirstDelayMs = 1000;
    static constexpr uint32_t kMaxDelayMs = 60000;

    // The companion was looked for at nowMs: true when it is to be started now.
    bool ShouldRestart(bool running, uint32_t nowMs);
    // A start was made at nowMs; true when its failure is to be shown (the first of the session).
    bool OnStarted(bool started, uint32_t nowMs);
    // The wait before the next start may follow the last one (0 while the companion runs).
    uint32_t GetDelayMs() const { return m_DelayMs; }

private:
    uint32_t m_DelayMs = 0;
    uint32_t m_LastStartMs = 0;
    bool m_FailureShown = false;
};
