/*
 * Turns elapsed time into passes of a lighting loop. Advance splits the time into passes, and Step
 * moves the clock, applies queued events, counts a tick and hands over to the family's RunPass,
 * which picks the effects. The base effects paint the whole frame in one colour and share m_phase,
 * so one effect starts from the phase another left behind. The trail functions work on m_levels
 * and m_ring alone and leave the frame untouched.
 */
#include "devices/lighting/LightEngine.h"

#include <utility>

CLightEngine::CLightEngine(int ledCount, SpeedTableKind speedTable, LoopTiming timing)
    : m_speedTable(speedTable), m_timing(timing) {
    // A pass of 0 ms would never use up the pending time, and the loop in Advance would not end.
    if (m_timing.passMs == 0)
        m_timing.passMs = 1;
    SetLedCount(ledCount);
}

void CLightEngine::SetLedCount(int count) {
    if (count < 0)
        count = 0;
    if (count > CLightTables::kMaxLeds)
        count = CLightTables::kMaxLeds;
    m_frame.assign(size_t(count), LedColor());
    // The empty list is padded to the new size, which keeps it as long as the frame but drops the
    // previous per-LED settings.
    m_keyLights.SetLightList({}, count, m_nowMs);
}

void CLightEngine::Advance(uint32_t elapsedMs) {
    if (elapsedMs > kMaxCatchUpMs) {
        // For 15000 ms the clock jumps 5000 and the remaining 10000 are run as passes.
        m_nowMs += elapsedMs - kMaxCatchUpMs;
        elapsedMs = kMaxCatchUpMs;
    }
    // The remainder is kept for the next call: with 30 ms passes, 100 ms gives three passes and
    // leaves 10 pending.
    m_pendingMs += elapsedMs;
    while (m_pendingMs >= m_timing.passMs) {
        m_pendingMs -= m_timing.passMs;
        Step();
    }
}

void CLightEngine::AdvanceTo(uint32_t nowMs) {
    // Pending time was already handed in, so it counts as reached; otherwise it would be added
    // twice.
    const uint32_t elapsed = nowMs - (m_nowMs + m_pendingMs);
    // A reading behind the engine wraps to a huge difference: 1005 against 1010 gives 2^32 - 5,
    // which is ignored.
    if (elapsed < 0x80000000u)
        Advance(elapsed);
}

void CLightEngine::SkipTo(uint32_t nowMs) {
    m_nowMs = nowMs;
    // Queued events are not drained here; they wait for the next pass.
    m_pendingMs = 0;
}

void CLightEngine::Step() {
    m_nowMs += m_timing.passMs;
    // Drained before RunPass, so new settings already shape this pass, and after the clock moved,
    // so handlers see the time of this pass.
    DrainEvents();
    bool ticked = true;
    if (m_timing.tickEveryMs != 0) {
        ticked = m_nowMs - m_lastTickMs >= m_timing.tickEveryMs;
        if (ticked)
            m_lastTickMs = m_nowMs;
    }
    // Only counted here; RunWhenDue and RunAfterTicks set the count back to 0 when an effect runs.
    if (ticked)
        ++m_ticks;
    RunPass(ticked);
}

void CLightEngine::DrainEvents() {
    m_events.Drain(m_drained);
    for (LightEvent& e : m_drained) {
        switch (e.kind) {
        case LightEvent::Key:
            OnKeyEvent(e.index, e.state);
            break;
        case LightEvent::SparkleReset:
            OnSparkleReset();
            break;
        case LightEvent::LightInfo:
            OnLightInfo(e.info, e.applyProfile);
            break;
        case LightEvent::LightList:
            ApplyLightList(std::move(e.lightList));
            break;
        case LightEvent::LightSequence:
            ApplyLightSequence(std::move(e.sequence));
            break;
        default:
            OnFamilyEvent(e);
            break;
        }
    }
    m_drained.clear();
}

void CLightEngine::ApplyLightList(std::vector<LightListEntry> entries) {
    m_keyLights.SetLightList(std::move(entries), GetLedCount(), m_nowMs);
}

void CLightEngine::ApplyLightSequence(std::vector<LightEffectStep> steps) {
    m_sequence.SetSequence(std::move(steps));
}

void CLightEngine::SetLightColor(int index, uint32_t packed) {
    SetLed(index, LedColor::Unpack(packed));
}

uint32_t CLightEngine::GetLightColor(int index) const {
    // An index outside the frame gives 0, the same value as a black LED at level 0.
    return index >= 0 && index < GetLedCount() ? m_frame[size_t(index)].Pack() : 0;
}

// Keeps a phase below `bound` in byte arithmetic. Going down, 0 - 1 wraps to 255, which is at or
// above the bound and becomes bound - 1. Both directions rely on bound being at most 256 - step,
// or a wrapped value could pass as valid.
uint8_t CLightEngine::StepPhase(uint8_t direction, uint8_t bound, uint8_t value, uint8_t step) {
    uint8_t v;
    if (direction) {
        v = uint8_t(value + step);
        if (v >= bound)
            v = 0;
    } else {
        v = uint8_t(value - step);
        if (v >= bound)
            v = uint8_t(bound - step);
    }
    return v;
}

void CLightEngine::Fill(LedColor c) {
    for (LedColor& led : m_frame)
        led = c;
}

void CLightEngine::BreathingEffect() {
    m_phase = StepPhase(m_info.Fx, CLightTables::kBreathCount, m_phase, 1);
    // Steps of 1 land on 0 in either direction, so the hue changes once per breath.
    if (m_phase == 0) {
        m_hueIndex = uint8_t(m_hueIndex + 16);
        if (m_hueIndex > 192)
            m_hueIndex = 0;
    }
    const LedColor c = m_info.MultiColor ? CLightTables::Hue(m_hueIndex) : RecordColor();
    Fill(c.AtLevel(CLightTables::Scale(CLightTables::BreathCurve(m_phase), Brightness())));
}

void CLightEngine::FourColorBreathingEffect() {
    m_phase = StepPhase(m_info.Fx, CLightTables::kBreathCount, m_phase, 1);
    // The index is shared with the hue of BreathingEffect, so it is bounded again before the look-up.
    if (m_phase == 0)
        ++m_hueIndex;
    if (m_hueIndex >= CLightTables::kFourColorCount)
        m_hueIndex = 0;
    Fill(CLightTables::FourColor(m_hueIndex)
             .AtLevel(CLightTables::Scale(CLightTables::BreathCurve(m_phase), Brightness())));
}

void CLightEngine::StaticEffect() {
    Fill(RecordColor().AtLevel(Brightness()));
}

void CLightEngine::SpectrumEffect() {
    m_phase = StepPhase(m_info.Fx, CLightTables::kHueCycle, m_phase, 1);
    Fill(CLightTables::Hue(m_phase).AtLevel(Brightness()));
}

void CLightEngine::BlinkToggle(uint8_t step, uint8_t bound) {
    const uint32_t period =
        uint32_t(CLightTables::SpeedTicks(SpeedTableKind::HeadsetPad, 0, m_info.Speed)) * 200;
    // Timed by the clock and not by ticks: a table value of 5 gives 1000 ms between toggles. The
    // phase, used as colour index, moves on both edges.
    if (m_nowMs - m_blinkStamp >= period) {
        m_blinkOn = !m_blinkOn;
        m_blinkStamp = m_nowMs;
        m_phase = uint8_t(m_phase + step);
        if (m_phase >= bound)
            m_phase = 0;
    }
}

void CLightEngine::BlinkEffect() {
    BlinkToggle(16, CLightTables::kHueCycle);
    if (!m_blinkOn) {
        Fill(LedColor());
        return;
    }
    const LedColor c = m_info.MultiColor ? CLightTables::Hue(m_phase) : RecordColor();
    Fill(c.AtLevel(Brightness()));
}

void CLightEngine::FourColorBlinkEffect() {
    BlinkToggle(1, CLightTables::kFourColorCount);
    if (!m_blinkOn) {
        Fill(LedColor());
        return;
    }
    Fill(CLightTables::FourColor(m_phase).AtLevel(Brightness()));
}

void CLightEngine::LightsOffEffect() {
    Fill(LedColor());
}

// Fades one level by a step that shrinks as it gets darker, giving a fast drop and a long tail.
// With code 29, 150 goes to 105, 75, 55, 45, 35, 25, 20, 15 and then down by 1.
void CLightEngine::DecayLevel(int index, uint8_t code) {
    if (!InLevels(index))
        return;
    uint8_t& level = m_levels[size_t(index)];
    const unsigned l = level;
    unsigned step;
    if (l == 0)
        return;
    if (code == 29) {
        if (l >= 128)
            step = l >= 144 ? 45 : 40;
        else if (l >= 64)
            step = l >= 112 ? 35 : l >= 96 ? 30 : l >= 80 ? 25 : 20;
        else if (l >= 32)
            step = 10;
        else if (l >= 17)
            step = 5;
        else
            step = 1;
    } else {
        // Code 0 differs only in the 32 to 63 range: 35 falls to 20 there, and to 25 for the other
        // codes.
        if (l >= 128)
            step = 40;
        else if (l >= 64)
            step = 30;
        else if (l >= 32)
            step = code == 0 ? 15 : 10;
        else if (l >= 17)
            step = 8;
        else
            step = 1;
    }
    level = uint8_t(l > step ? l - step : 0);
}

void CLightEngine::SeedTrail() {
    // Ring slots 0 to 8 map straight to levels 0 to 8. An empty slot leaves its level alone, so an
    // earlier trail can go on fading.
    for (int s = 0; s <= 8; ++s) {
        if (m_ring[size_t(s)])
            m_levels[size_t(s)] = 255;
    }
}

void CLightEngine::RotateTrailRing(uint8_t direction) {
    RotateTrailPrefix(CLightTables::kTrailSlots, direction);
}

void CLightEngine::RotateTrailPrefix(int n, uint8_t direction) {
    if (n > CLightTables::kTrailSlots)
        n = CLightTables::kTrailSlots;
    // Fewer than two slots have nothing to rotate, and n = 0 would make `last` wrap to a huge
    // index.
    if (n < 2)
        return;
    const size_t last = size_t(n - 1);
    if (direction) {
        const uint8_t top = m_ring[last];
        // Copied from the top down so that no slot is overwritten before it was read: a, b, c
        // becomes c, a, b. The other direction gives b, c, a.
        for (size_t s = last; s > 0; --s)
            m_ring[s] = m_ring[s - 1];
        m_ring[0] = top;
    } else {
        const uint8_t bottom = m_ring[0];
        for (size_t s = 0; s < last; ++s)
            m_ring[s] = m_ring[s + 1];
        m_ring[last] = bottom;
    }
}

void CLightEngine::ClearLightBuffers() {
    m_levels.fill(0);
    m_ring.fill(0);
}
