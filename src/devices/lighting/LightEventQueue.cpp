/*
 * Holds lighting events under one mutex until the engine collects them. Input events queue up one
 * by one to a limit, while other kinds take at most one slot each.
 */
#include "devices/lighting/LightEventQueue.h"

#include <utility>

bool CLightEventQueue::Push(LightEvent event) {
    std::lock_guard<std::mutex> guard(m_lock);
    const bool input = event.kind == LightEvent::Key || event.kind == LightEvent::SparkleReset ||
                       event.kind == LightEvent::AudioLevels;
    if (!input) {
        for (LightEvent& queued : m_events) {
            if (queued.kind == event.kind) {
                // A profile application stays one when newer settings replace it before the drain.
                event.applyProfile = event.applyProfile || queued.applyProfile;
                // The newer event takes the old one's slot, so it drains ahead of input that
                // arrived between the two.
                queued = std::move(event);
                return true;
            }
        }
        m_events.push_back(std::move(event));
        return true;
    }
    if (m_events.size() >= kCapacity) {
        ++m_dropped;
        return false;
    }
    m_events.push_back(std::move(event));
    return true;
}

void CLightEventQueue::Drain(std::vector<LightEvent>& out) {
    out.clear();
    std::lock_guard<std::mutex> guard(m_lock);
    // The swap leaves the queue with the emptied buffer of `out`, whose capacity later pushes can
    // reuse.
    out.swap(m_events);
}

size_t CLightEventQueue::Size() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_events.size();
}

size_t CLightEventQueue::DroppedCount() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_dropped;
}
