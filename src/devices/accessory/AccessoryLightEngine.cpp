/*
 * Chooses and draws the lighting effects of the headset and the mouse pad. On a tick, RunPass
 * hands the effect for the current mode to RunWhenDue, and the effect fills m_frame. The wave
 * effects shift a phase along a table; the trail effects move marks round m_ring, set marked
 * entries of m_levels to full and let the levels decay. Both trails share m_phase and
 * m_frameCounter.
 */
#include "devices/accessory/AccessoryLightEngine.h"

CAccessoryLightEngine::CAccessoryLightEngine(Kind kind, int ledCount)
    : CLightEngine(ledCount, SpeedTableKind::HeadsetPad, kTiming), m_kind(kind) {}

void CAccessoryLightEngine::RunPass(bool ticked) {
    if (ticked) {
        const uint8_t mode = m_info.SelectItem;
        const uint8_t speed = m_info.Speed;
        switch (mode) {
        case ModeWave:
            RunWhenDue(mode, speed, [this] { WaveEffect(); });
            break;
        case ModeSpectrum:
            RunWhenDue(mode, speed, [this] { SpectrumEffect(); });
            break;
        case ModeBreathing:
            RunWhenDue(mode, speed, [this] { BreathingEffect(); });
            break;
        case ModeStatic:
            RunWhenDue(mode, speed, [this] { StaticEffect(); });
            break;
        case ModeBlink:
            RunWhenDue(mode, speed, [this] { BlinkEffect(); });
            break;
        case ModeTrail:
            RunWhenDue(mode, speed, [this] { TrailEffect(); });
            break;
        case ModePairTrail:
            RunWhenDue(mode, speed, [this] { PairTrailEffect(); });
            break;
        case ModeOff:
            RunWhenDue(mode, speed, [this] { LightsOffEffect(); });
            break;
        // Mode 5 and everything above 8 land here and play the custom sequence.
        default:
            PlayLightSequence();
            break;
        }
    }
    // Key lights are updated on each pass, ticked or not.
    UpdateKeyLights();
}

void CAccessoryLightEngine::WaveEffect() {
    const uint8_t level = Brightness();
    if (m_info.MultiColor) {
        m_phase = StepPhase(m_info.Fx, CLightTables::kHueCycle, m_phase, 1);
        // Neighbouring LEDs lie this many hues apart, so a larger stride shows more of the colour
        // cycle at once.
        const unsigned stride = m_kind == Headset ? 16 : 7;
        unsigned h = m_phase + 1u;
        for (LedColor& led : m_frame) {
            led = CLightTables::Hue(uint8_t(h)).AtLevel(level);
            h += stride;
            if (h >= CLightTables::kHueCycle)
                h -= CLightTables::kHueCycle;
        }
        return;
    }
    unsigned w;
    if (m_kind == Headset) {
        // The headset's single-colour wave moves three table steps a frame, the pad's one. Only
        // the brightness travels; the colour stays that of the record.
        m_phase = StepPhase(m_info.Fx, CLightTables::kWaveCount, m_phase, 3);
        w = m_phase;
    } else {
        m_phase = StepPhase(m_info.Fx, CLightTables::kWaveCount, m_phase, 1);
        w = m_phase + 1u;
        if (w >= CLightTables::kWaveCount)
            w = 0;
    }
    const unsigned stride = m_kind == Headset ? 10 : 7;
    for (LedColor& led : m_frame) {
        led = RecordColor().AtLevel(CLightTables::Scale(CLightTables::WaveCurve(uint8_t(w)), level));
        w += stride;
        if (w >= CLightTables::kWaveCount)
            w -= CLightTables::kWaveCount;
    }
}

void CAccessoryLightEngine::SeedTrail() {
    // Both limits are needed, as the LED count and the number of trail slots can differ. Marked
    // slots go to full level and the others keep fading.
    for (int s = 0; s < GetLedCount() && s < CLightTables::kTrailSlots; ++s) {
        if (m_ring[size_t(s)])
            m_levels[size_t(s)] = 255;
    }
}

void CAccessoryLightEngine::SeedEmptyRing() {
    // One mark anywhere is enough to leave the ring alone, so a running trail is not disturbed.
    for (uint8_t slot : m_ring) {
        if (slot)
            return;
    }
    m_ring[0] = 1;
}

bool CAccessoryLightEngine::HeadLit() const {
    if (GetLedCount() == 0)
        return false;
    // The head is LED 0 when Fx is set and the last LED otherwise. The test for zero LEDs above
    // keeps the index from becoming -1.
    return m_info.Fx ? m_levels[0] != 0 : m_levels[size_t(GetLedCount() - 1)] != 0;
}

void CAccessoryLightEngine::PairTrailEffect() {
    SeedEmptyRing();
    m_phase = StepPhase(m_info.Fx, CLightTables::kHueCycle, m_phase, 1);
    // Starting from 0, the counter lets the ring move on the third call and on every second call
    // after it.
    if (m_frameCounter >= 2) {
        m_frameCounter = 0;
        // Seeding comes before the rotation, so the marked slot is lit before its mark moves on.
        SeedTrail();
        // Only the first eight slots turn here, and the direction flag is the opposite of the one
        // TrailEffect passes for the same Fx.
        RotateTrailPrefix(8, m_info.Fx == 0 ? 1 : 0);
    }
    ++m_frameCounter;
    const uint8_t level = Brightness();
    for (int p = 0; p < CLightTables::kPairCount; ++p) {
        // Levels are per pair here, not per LED, and decay after the seeding.
        DecayLevel(p, m_info.SelectItem);
        const std::pair<int, int> pair = CLightTables::Pair(p);
        LedColor c = RecordColor();
        if (m_info.MultiColor) {
            m_phase = uint8_t(m_phase + 12);
            const uint8_t index = m_phase >= CLightTables::kHueCycle ? uint8_t(m_phase - 192) : m_phase;
            // While the head is lit, the pair keeps its colour from the last frame; a new hue is
            // taken only when the head is dark. A pair can name an LED past the end, so the index
            // is tested before the frame is read.
            if (HeadLit() && pair.first < GetLedCount())
                c = m_frame[size_t(pair.first)];
            else
                c = CLightTables::Hue(index);
        }
        const LedColor lit = c.AtLevel(CLightTables::Scale(m_levels[size_t(p)], level));
        // Both LEDs of a pair get the same colour, which makes the trail run in two matching
        // halves.
        SetLed(pair.first, lit);
        SetLed(pair.second, lit);
    }
}

void CAccessoryLightEngine::TrailEffect() {
    SeedEmptyRing();
    m_phase = StepPhase(m_info.Fx, CLightTables::kHueCycle, m_phase, 1);
    if (m_frameCounter >= 2) {
        m_frameCounter = 0;
        SeedTrail();
        RotateTrailPrefix(CLightTables::kTrailSlots, m_info.Fx != 0 ? 1 : 0);
    }
    ++m_frameCounter;
    const uint8_t level = Brightness();
    for (int i = 0; i < GetLedCount(); ++i) {
        DecayLevel(i, m_info.SelectItem);
        LedColor c = RecordColor();
        if (m_info.MultiColor) {
            m_phase = uint8_t(m_phase + 12);
            const uint8_t index = m_phase >= CLightTables::kHueCycle ? uint8_t(m_phase - 192) : m_phase;
            // The LED's earlier colour must be read before the line below overwrites it.
            c = HeadLit() ? m_frame[size_t(i)] : CLightTables::Hue(index);
        }
        m_frame[size_t(i)] = c.AtLevel(CLightTables::Scale(m_levels[size_t(i)], level));
    }
}
