/*
 * Computes the colours of the mouse's LEDs pass by pass. A pass first picks up a mode change, then
 * either plays the light sequence or, on a tick, runs the current mode's effect when its speed row
 * is due. The wave and the trail step the shared m_phase, while the sparkle keeps a state, a level
 * and a hue for each LED. The trail indexes m_levels by column and the sparkle by LED, so a new
 * mode has to start from cleared buffers.
 */
#include "devices/mouse/MouseLightEngine.h"

#include <chrono>
#include <random>

// LEDs 0 to 6 run along the first row and 7 to 13 back along the third, so column 0 holds 0 and
// 13. Only the last column fills its middle cell, with LED 14.
const int CMouseLightEngine::kLayout[kColumns][kRows] = {{0, -1, 13}, {1, -1, 12}, {2, -1, 11}, {3, -1, 10},
                                                         {4, -1, 9},  {5, -1, 8},  {6, 14, 7}};

CMouseLightEngine::CMouseLightEngine(int ledCount) : CLightEngine(ledCount, SpeedTableKind::Mouse, kTiming) {
    const auto seed = static_cast<std::minstd_rand::result_type>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    std::minstd_rand generator(seed);
    // The mutable lambda owns a copy of the generator, so its state carries on from one call to
    // the next after the constructor has returned.
    m_random = [generator]() mutable { return static_cast<uint32_t>(generator()); };
    ResetForMode();
}

void CMouseLightEngine::SetRandomSource(RandomSource source) {
    // An empty source is ignored, because calling an empty std::function throws.
    if (source)
        m_random = std::move(source);
}

void CMouseLightEngine::ResetForMode() {
    ClearLightBuffers();
    SetTrailSlot(0, 1);
}

void CMouseLightEngine::TrackMode() {
    // m_mode is the mode the buffers were last cleared for. Settings that change only speed or
    // colour leave it equal, so a running effect is not restarted.
    if (m_info.SelectItem != m_mode) {
        m_mode = m_info.SelectItem;
        ResetForMode();
    }
}

void CMouseLightEngine::OnSparkleReset() {
    // New settings queued before the report take effect first, so that the reset of a new mode
    // does not put out the sparkle.
    TrackMode();
    SparkleResetAll();
}

void CMouseLightEngine::RunPass(bool ticked) {
    TrackMode();
    const uint8_t mode = m_info.SelectItem;
    const uint8_t speed = m_info.Speed;
    switch (mode) {
    case ModeWave:
    case ModeSpectrum:
    case ModeBreathing:
    case ModeStatic:
    case ModeBlink:
    case ModeTrail:
    case ModeSparkle:
    case ModeFourColorBreathing:
    case ModeFourColorBlink:
    case ModeOff:
        break;
    // Mode 9 and values above 10 end here. The sequence is played on every pass, ticked or not,
    // while the effects below wait for a tick.
    default:
        PlayLightSequence();
        return;
    }
    if (!ticked)
        return;
    // The first argument of RunWhenDue is the speed row. It equals the mode number except for the
    // two four-colour modes, which borrow rows 2 and 4.
    switch (mode) {
    case ModeWave:
        RunWhenDue(0, speed, [this] { WaveEffect(); });
        break;
    case ModeSpectrum:
        RunWhenDue(1, speed, [this] { SpectrumEffect(); });
        break;
    case ModeBreathing:
        RunWhenDue(2, speed, [this] { BreathingEffect(); });
        break;
    case ModeStatic:
        RunWhenDue(3, speed, [this] { StaticEffect(); });
        break;
    case ModeBlink:
        RunWhenDue(4, speed, [this] { BlinkEffect(); });
        break;
    case ModeTrail:
        RunWhenDue(5, speed, [this] { TrailEffect(); });
        break;
    case ModeSparkle:
        RunWhenDue(6, speed, [this] { SparkleEffect(); });
        break;
    case ModeFourColorBreathing:
        // Shares the breathing row.
        RunWhenDue(2, speed, [this] { FourColorBreathingEffect(); });
        break;
    case ModeFourColorBlink:
        // Shares the blink row.
        RunWhenDue(4, speed, [this] { FourColorBlinkEffect(); });
        break;
    case ModeOff:
        RunWhenDue(10, speed, [this] { LightsOffEffect(); });
        break;
    default:
        break;
    }
}

void CMouseLightEngine::WaveEffect() {
    const uint8_t level = Brightness();
    if (m_info.MultiColor) {
        m_phase = StepPhase(m_info.Fx, CLightTables::kHueCycle, m_phase, 1);
        unsigned h = m_phase + 1u;
        if (h >= CLightTables::kHueCycle)
            h = 0;
        for (const auto& column : kLayout) {
            for (int led : column)
                SetLed(led, CLightTables::Hue(uint8_t(h)).AtLevel(level));
            // Neighbouring columns lie 7 hues apart on the wheel of 192. With m_phase at 190
            // column 0 takes hue 191 and column 1 takes 198 - 192 = 6; one subtraction is enough
            // because h was below 192.
            h += 7;
            if (h >= CLightTables::kHueCycle)
                h -= CLightTables::kHueCycle;
        }
        return;
    }
    m_phase = StepPhase(m_info.Fx, CLightTables::kWaveCount, m_phase, 1);
    unsigned w = m_phase + 1u;
    if (w >= CLightTables::kWaveCount)
        w = 0;
    // In one colour the same walk goes over the brightness curve: the hue stays and only the level
    // differs from column to column.
    for (const auto& column : kLayout) {
        const LedColor c =
            RecordColor().AtLevel(CLightTables::Scale(CLightTables::WaveCurve(uint8_t(w)), level));
        for (int led : column)
            SetLed(led, c);
        w += 7;
        if (w >= CLightTables::kWaveCount)
            w -= CLightTables::kWaveCount;
    }
}

void CMouseLightEngine::TrailEffect() {
    m_phase = StepPhase(m_info.Fx, CLightTables::kHueCycle, m_phase, 1);
    SeedTrail();
    RotateTrailRing(m_info.Fx != 0 ? 1 : 0);
    const uint8_t level = Brightness();
    // Fx sets the direction of the ring, and with it the end column at which the lit slot enters.
    const int head = m_info.Fx != 0 ? 0 : kColumns - 1;
    for (int c = 0; c < kColumns; ++c) {
        DecayLevel(c, m_info.SelectItem);
        LedColor colour = RecordColor();
        if (m_info.MultiColor) {
            // Each column moves the hue on by 12: a phase of 185 becomes 197, which wraps to hue
            // 5.
            m_phase = uint8_t(m_phase + 12);
            const uint8_t h = m_phase > 191 ? uint8_t(m_phase - CLightTables::kHueCycle) : m_phase;
            if (m_levels[size_t(head)] == 0) {
                colour = CLightTables::Hue(h);
            } else {
                const int first = kLayout[c][0];
                if (first < 0 || first >= GetLedCount())
                    continue;
                colour = m_frame[size_t(first)];
                // A column the trail has not coloured yet takes the wheel, or the first pass in
                // the forward direction, whose head is lit at once, would stay black.
                if (colour.red == 0 && colour.green == 0 && colour.blue == 0)
                    colour = CLightTables::Hue(h);
            }
        }
        const LedColor lit = colour.AtLevel(CLightTables::Scale(m_levels[size_t(c)], level));
        for (int led : kLayout[c])
            SetLed(led, lit);
    }
}

void CMouseLightEngine::SparkleEffect() {
    const uint8_t level = Brightness();
    for (int i = 0; i < GetLedCount(); ++i) {
        uint8_t& state = m_sparkle[size_t(i)];
        uint8_t& l = m_levels[size_t(i)];
        // StartSparkleAt sets the level to 255, so a rising LED turns to falling on its first pass
        // and then needs 17 steps of 15 to go dark. It stays at 0 until it is started again.
        if (state == SparkleRising) {
            // The comparison with 240 comes before the addition, so the byte cannot wrap past 255.
            if (l < 255)
                l = uint8_t(l > 255 - kSparkleStep ? 255 : l + kSparkleStep);
            if (l == 255)
                state = SparkleFalling;
        } else if (state == SparkleFalling) {
            if (l != 0)
                l = uint8_t(l > kSparkleStep ? l - kSparkleStep : 0);
        }
        const LedColor c = m_info.MultiColor ? CLightTables::Hue(m_hues[size_t(i)]) : RecordColor();
        m_frame[size_t(i)] = c.AtLevel(CLightTables::Scale(l, level));
    }
}

// Works in any mode; StartSparkle adds the mode check. An index outside the level buffers is
// ignored.
void CMouseLightEngine::StartSparkleAt(int index, uint8_t state) {
    if (!InLevels(index))
        return;
    m_sparkle[size_t(index)] = state;
    m_levels[size_t(index)] = 255;
    m_hues[size_t(index)] = uint8_t(m_random() % CLightTables::kHueCycle);
}

void CMouseLightEngine::StartSparkle(int index, uint8_t state) {
    if (m_info.SelectItem == ModeSparkle)
        StartSparkleAt(index, state);
}

void CMouseLightEngine::SparkleResetAll() {
    for (int i = 0; i < GetLedCount(); ++i)
        StartSparkle(i, SparkleRising);
}
