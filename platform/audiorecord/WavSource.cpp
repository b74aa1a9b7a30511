/*
 * Delivers a looped sound in real time by comparing the samples due since Open with those already
 * counted as delivered. Open must have succeeded before Read, which indexes the sound and wraps by
 * its length.
 */
#include "WavSource.h"

#include <utility>

CWavSource::CWavSource(WavSound sound)
    : m_Sound(std::move(sound)), m_StartTick(0), m_Delivered(0), m_Position(0) {}

bool CWavSource::Open() {
    m_StartTick = GetTickCount64();
    m_Delivered = 0;
    m_Position = 0;
    return !m_Sound.mono.empty() && m_Sound.format.sampleRate > 0;
}

bool CWavSource::Read(std::vector<float>* mono) {
    const unsigned long long rate = static_cast<unsigned long long>(m_Sound.format.sampleRate);
    const unsigned long long due = (GetTickCount64() - m_StartTick) * rate / 1000;
    unsigned long long count = due > m_Delivered ? due - m_Delivered : 0;
    // At 44100 Hz, 88200 samples due after a 2 s stall become 11025; the other 77175 count as
    // delivered, but the loop position does not skip them.
    if (count > rate / 4) {
        m_Delivered += count - rate / 4;
        count = rate / 4;
    }
    m_Delivered += count;
    const size_t length = m_Sound.mono.size();
    for (unsigned long long i = 0; i < count; ++i) {
        mono->push_back(m_Sound.mono[m_Position]);
        m_Position = (m_Position + 1) % length;
    }
    return true;
}
