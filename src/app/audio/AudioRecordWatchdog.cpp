/*
 * Decides when to start the companion again: ShouldRestart tests the wait, and OnStarted must
 * follow each attempt to lengthen it.
 */
#include "app/audio/AudioRecordWatchdog.h"

bool CAudioRecordWatchdog::ShouldRestart(bool running, uint32_t nowMs) {
    if (running) {
        m_DelayMs = 0;
        return false;
    }
    // Unsigned subtraction stays correct when the millisecond counter wraps.
    return m_DelayMs == 0 || uint32_t(nowMs - m_LastStartMs) >= m_DelayMs;
}

bool CAudioRecordWatchdog::OnStarted(bool started, uint32_t nowMs) {
    m_LastStartMs = nowMs;
    // Successive waits are 1, 2, 4, 8, 16, 32 and then 60 seconds.
    m_DelayMs = m_DelayMs == 0 ? kFirstDelayMs : (m_DelayMs >= kMaxDelayMs / 2 ? kMaxDelayMs : m_DelayMs * 2);
    if (started || m_FailureShown)
        return false;
    m_FailureShown = true;
    return true;
}
