/*
 * Keeps the latest samples in a ring and copies them out in time order whenever the ring is full
 * and a hop has passed. With a block of 4 and a hop of 2, blocks come after samples 4, 6 and 8.
 */
#include "SampleFramer.h"

CSampleFramer::CSampleFramer(int blockSize, int hop)
    : m_Ring(blockSize > 0 ? blockSize : 1), m_Block(m_Ring.size()), m_Write(0), m_Filled(0), m_Hop(1),
      m_SinceBlock(0) {
    SetHop(hop);
}

void CSampleFramer::SetHop(int hop) {
    m_Hop = hop > 0 ? hop : 1;
}

void CSampleFramer::Reset() {
    m_Write = 0;
    m_Filled = 0;
    m_SinceBlock = 0;
}

void CSampleFramer::Push(const float* samples, size_t count,
                         const std::function<void(const float*)>& onBlock) {
    const size_t size = m_Ring.size();
    for (size_t i = 0; i < count; ++i) {
        m_Ring[m_Write] = samples[i];
        m_Write = (m_Write + 1) % size;
        if (m_Filled < size)
            ++m_Filled;
        // Counting stops at the hop, so the counter stays bounded while the ring first fills.
        if (m_SinceBlock < m_Hop)
            ++m_SinceBlock;
        if (m_Filled == size && m_SinceBlock >= m_Hop) {
            m_SinceBlock = 0;
            // In a full ring m_Write points at the oldest sample, so the copy starts there.
            for (size_t j = 0; j < size; ++j)
                m_Block[j] = m_Ring[(m_Write + j) % size];
            onBlock(m_Block.data());
        }
    }
}
