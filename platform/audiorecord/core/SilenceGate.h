#pragma once
#include <cstddef>
#include <cstdint>

// Whether a frame is worth sending: silence is sent for a while (the receiver's smoothed levels
// need a run of zero frames to fall back to zero), then held back until sound returns, so that a
// quiet system costs the receiver nothing. Pure; one thread.
class CSilenceGate {
public:
    // Silent frames sent after the sound stops: one second at 30 frames a second.
    static constexpr int kQuietFramesSent = 30;

    // True when the frame goes out; counts the silent frames in a row.
    bool Pass(const int32_t* bins, size_t count) {
        bool silent = true;
        for (size_t i = 0; i < count && silent; ++i)
            silent = bins[i] == 0;
        if (!silent) {
            m_QuietFrames = 0;
            return true;
        }
        if (m_QuietFrames >= kQuietFramesSent)
            return false;
        ++m_QuietFrames;
        return true;
    }
    // True once the silence has been sent in full and frames are held back.
    bool Holding() const { return m_QuietFrames >= kQuietFramesSent; }
    // A new receiver gets its own run of silence.
    void Reset() { m_QuietFrames = 0; }

private:
    int m_QuietFrames = 0;
};
