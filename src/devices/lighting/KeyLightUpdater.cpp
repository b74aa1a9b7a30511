/*
 * Colours single LEDs on top of whatever an effect drew in the frame, each by the mode of its list
 * entry. SetLightList has to come first: it sizes the list and the state together and runs the
 * timed updaters once with reset, which also derives the blink period and cycle threshold from
 * each entry's speed. UpdateKeyLights then runs once per pass. Each updater writes only the LEDs
 * whose mode it handles, so the order of the five does not change the picture.
 */
#include "devices/lighting/KeyLightUpdater.h"

#include <utility>

#include "devices/lighting/LightTables.h"

namespace {

LedColor EntryColor(const LightListEntry& e) {
    return {e.red, e.green, e.blue, 0};
}

} // namespace

void CKeyLightUpdater::SetLightList(std::vector<LightListEntry> entries, int ledCount, uint32_t nowMs) {
    m_list = std::move(entries);
    // Surplus entries are dropped and missing ones filled with defaults: 3 entries for 5 LEDs
    // become 5. The state is sized from the result, because the updaters bound their index by the
    // list and then use it on m_state.
    m_list.resize(ledCount > 0 ? size_t(ledCount) : 0);
    m_state.assign(m_list.size(), LedState());
    // With an empty frame Count is 0, so these calls run their reset part only and write no
    // colour.
    std::vector<LedColor> none;
    UpdateKeyBreathing(none, true);
    UpdateKeyBlink(none, nowMs, true);
    UpdateKeyCycle(none, true);
}

size_t CKeyLightUpdater::Count(const std::vector<LedColor>& frame) const {
    return frame.size() < m_list.size() ? frame.size() : m_list.size();
}

void CKeyLightUpdater::UpdateKeyBreathing(std::vector<LedColor>& frame, bool reset) {
    if (reset) {
        for (LedState& s : m_state) {
            s.breathPhase = 0;
            s.breathHue = 0;
        }
    }
    for (size_t i = 0; i < Count(frame); ++i) {
        const LightListEntry& e = m_list[i];
        if (!e.Present || e.LEDREGMode != Breathing)
            continue;
        LedState& s = m_state[i];
        // A clamped speed of 2 moves the phase by 6 per call, so a higher speed skips more points
        // of the curve.
        s.breathPhase = uint8_t(s.breathPhase + CLightTables::ClampSpeed(e.LEDSpeed) + 4);
        if (s.breathPhase >= CLightTables::kBreathCount) {
            s.breathPhase = 0;
            ++s.breathHue;
            if (s.breathHue > 192)
                s.breathHue = 191;
        }
        const LedColor c = e.LEDMultiColor ? CLightTables::Hue(s.breathHue) : EntryColor(e);
        frame[i] = c.AtLevel(CLightTables::Scale(CLightTables::BreathCurve(s.breathPhase),
                                                 CLightTables::BrightnessLevel(e.LEDBrightness)));
    }
}

void CKeyLightUpdater::UpdateKeyStatic(std::vector<LedColor>& frame) {
    for (size_t i = 0; i < Count(frame); ++i) {
        const LightListEntry& e = m_list[i];
        if (e.LEDREGMode == Static)
            frame[i] = EntryColor(e).AtLevel(CLightTables::BrightnessLevel(e.LEDBrightness));
    }
}

void CKeyLightUpdater::UpdateKeyCycle(std::vector<LedColor>& frame, bool reset) {
    if (reset) {
        for (size_t i = 0; i < m_list.size(); ++i) {
            if (!m_list[i].Present)
                continue;
            m_state[i].cycleCounter = 0;
            m_state[i].cycleHue = 0;
            // Read only on reset, so another speed takes effect with the next SetLightList.
            m_state[i].cycleThreshold =
                CLightTables::SpeedTicks(SpeedTableKind::PerKey, 2, m_list[i].LEDSpeed);
        }
    }
    for (size_t i = 0; i < Count(frame); ++i) {
        const LightListEntry& e = m_list[i];
        if (!e.Present || e.LEDREGMode != Cycle)
            continue;
        LedState& s = m_state[i];
        ++s.cycleCounter;
        // A threshold of 3 holds a hue for three calls; 0 or 1 changes it on every call.
        if (s.cycleCounter >= s.cycleThreshold) {
            s.cycleCounter = 0;
            ++s.cycleHue;
            if (s.cycleHue > 191)
                s.cycleHue = 0;
        }
        frame[i] = CLightTables::Hue(s.cycleHue).AtLevel(CLightTables::BrightnessLevel(e.LEDBrightness));
    }
}

void CKeyLightUpdater::UpdateKeyBlink(std::vector<LedColor>& frame, uint32_t nowMs, bool reset) {
    if (reset) {
        for (size_t i = 0; i < m_list.size(); ++i) {
            LedState& s = m_state[i];
            s.blinkStamp = 0;
            s.blinkHue = 0;
            s.blinkOn = 0;
            s.blinkPeriod =
                uint32_t(CLightTables::SpeedTicks(SpeedTableKind::PerKey, 0, m_list[i].LEDSpeed)) * 200;
        }
    }
    for (size_t i = 0; i < Count(frame); ++i) {
        const LightListEntry& e = m_list[i];
        LedState& s = m_state[i];
        // Tested before the mode, so the timers of all entries run. The unsigned difference stays
        // right when the clock wraps.
        if (nowMs - s.blinkStamp >= s.blinkPeriod) {
            s.blinkOn = !s.blinkOn;
            s.blinkStamp = nowMs;
            // The hue moves on both edges, so lit phases are 28 apart: 14, 42, up to 182, then 196
            // falls back to 0 while dark and 14 follows.
            s.blinkHue = uint8_t(s.blinkHue + 14);
            if (s.blinkHue > 191)
                s.blinkHue = 0;
        }
        if (e.LEDREGMode != Blink)
            continue;
        if (!s.blinkOn) {
            frame[i] = LedColor();
            continue;
        }
        const LedColor c = e.LEDMultiColor ? CLightTables::Hue(s.blinkHue) : EntryColor(e);
        frame[i] = c.AtLevel(CLightTables::BrightnessLevel(e.LEDBrightness));
    }
}

void CKeyLightUpdater::UpdateKeyOff(std::vector<LedColor>& frame) {
    for (size_t i = 0; i < Count(frame); ++i) {
        if (m_list[i].LEDREGMode == Off)
            frame[i] = LedColor();
    }
}

void CKeyLightUpdater::UpdateKeyLights(std::vector<LedColor>& frame, uint32_t nowMs) {
    UpdateKeyBreathing(frame, false);
    UpdateKeyStatic(frame);
    UpdateKeyCycle(frame, false);
    UpdateKeyBlink(frame, nowMs, false);
    UpdateKeyOff(frame);
}
