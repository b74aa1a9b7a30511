#pragma once
#include <cstdint>

// Whether the companion has outlived the program it serves: its target window has been gone for
// kGoneMs in a row (a program that ended abnormally sent no stop codes). Without a target
// nothing ends it. Pure; one thread.
class CTargetWatch {
public:
    static constexpr uint32_t kGoneMs = 3000;

    // The target was looked at at nowMs: hasTarget, whether one is set; alive, whether it is
    // still a window. True when the companion is to end.
    bool Check(bool hasTarget, bool alive, uint32_t nowMs) {
        if (!hasTarget || alive) {
            m_Gone = false;
            return false;
        }
        if (!m_Gone) {
            m_Gone = true;
            m_SinceMs = nowMs;
        }
        return uint32_t(nowMs - m_SinceMs) >= kGoneMs;
    }

private:
    bool m_Gone = false;
    uint32_t m_SinceMs = 0;
};
