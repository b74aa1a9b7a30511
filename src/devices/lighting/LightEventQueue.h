#pragma once
#include <cstddef>
#include <mutex>
#include <vector>

#include "devices/lighting/LightEvent.h"

// The way into a lighting engine from other threads. Push may be called from any thread (listener
// threads, the UI thread); Drain is called by the engine in its step, in arrival order. The queue is
// bounded: once it holds kCapacity events, further key, sparkle and audio-level events are refused
// (Push returns false) until the engine drains it; every other kind (settings, audio colour values) is
// always taken, replacing a queued one of the same kind, so the newest values win and nothing is lost
// that the engine still needs.
class CLightEventQueue {
public:
    static constexpr size_t kCapacity = 512;

    bool Push(LightEvent event);
    // Moves every queued event into `out` (which is cleared first).
    void Drain(std::vector<LightEvent>& out);
    size_t Size() const;
    // Key, sparkle and audio-level events refused because the queue was full.
    size_t DroppedCount() const;

private:
    mutable std::mutex m_lock;
    std::vector<LightEvent> m_events;
    size_t m_dropped = 0;
};
