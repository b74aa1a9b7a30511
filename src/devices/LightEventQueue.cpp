/*
 * Collects lighting events under one mutex until Drain hands them over in a batch. Settings events
 * replace a waiting one of their kind, while others are refused once the queue is full.
 */
#include "devices/LightEventQueue.h"

#include <utility>

bool CLightEventQueue::Push(LightEvent event) {
    std::lock_guard<std::mutex> guard(m_lock);
    const bool settings = event.kind == LightEvent::LightInfo || event.kind == LightEvent::LightList ||
                          event.kind == LightEvent::LightSequence;
    if (settings) {
        for (LightEvent& queued : m_events) {
            if (queued.kind == event.kind) {
                // The newer settings take the older event's place in the order.
                queued = std::move(event);
                return true;
            }
        }
        // Settings ignore the capacity, but can exceed it by three at most, one per kind.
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
    // Clearing before the lock frees old events without holding up producers.
    out.clear();
    std::lock_guard<std::mutex> guard(m_lock);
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
