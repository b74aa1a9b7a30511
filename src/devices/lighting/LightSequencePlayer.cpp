/*
 * Plays a list of light steps, each for its own time, by redrawing an LED frame. On each call
 * PlayLightSequence copies the current step, counts a tick, and once the step's kind is due
 * advances the shared phase and hands it to the matching render method. It then checks whether the
 * step's time is over. Calls that are not due leave the frame untouched, so the caller must keep
 * its contents from one call to the next.
 */
#include "devices/lighting/LightSequencePlayer.h"

#include <utility>

#include "devices/lighting/LightTables.h"

namespace {

void Fill(std::vector<LedColor>& frame, LedColor c) {
    for (LedColor& led : frame)
        led = c;
}

LedColor StepColor(const LightInfoRecord& step) {
    return {step.Red, step.Green, step.Blue, 0};
}

// Advances a phase by one and wraps it at `bound`; a phase left above the bound by another step kind
// wraps too, so it never indexes past the curve of this kind.
uint8_t NextPhase(uint8_t phase, uint8_t bound) {
    const uint8_t next = uint8_t(phase + 1);
    // A wave phase of 150 carried into a breath step becomes 151, past the bound of 128, so
    // breathing starts again at 0.
    return next >= bound ? 0 : next;
}

} // namespace

void CLightSequencePlayer::SetSequence(std::vector<LightEffectStep> steps) {
    m_steps = std::move(steps);
    m_index = 0;
}

void CLightSequencePlayer::PlayLightSequence(std::vector<LedColor>& frame, uint32_t nowMs,
                                             uint8_t deviceSpeed) {
    if (m_index >= m_steps.size())
        m_index = 0;
    if (m_steps.empty()) {
        // Without steps the frame goes dark, and neither the ticks nor the step clock move.
        Fill(frame, LedColor());
        return;
    }
    m_step = m_steps[m_index].Light;
    m_stepTime = m_steps[m_index].Time;
    const uint8_t speed = m_step.Speed;

    ++m_ticks;
    switch (m_step.SelectItem) {
    case Breath:
        // This row gives 8, 6, 4, 2 or 1 ticks for speeds 0 to 4, so at speed 0 the curve moves on
        // every eighth call and a full breath of 128 phases takes 1024 calls.
        if (m_ticks >= CLightTables::SpeedTicks(SpeedTableKind::HeadsetPad, 2, speed)) {
            m_phase = NextPhase(m_phase, CLightTables::kBreathCount);
            // The breath curve is 0 at phase 0, so the hue changes while the LEDs are dark and no
            // jump shows.
            if (m_phase == 0 && m_step.MultiColor) {
                m_breathHue = uint8_t(m_breathHue + 16);
                if (m_breathHue > 192)
                    m_breathHue = 0;
            }
            m_ticks = 0;
            RenderBreathStep(frame, m_step, m_phase);
        }
        break;
    case Static:
        if (m_ticks >= CLightTables::SpeedTicks(SpeedTableKind::HeadsetPad, 3, speed)) {
            // The phase has no effect on a static picture; the tick test only sets how often the
            // colour is written again.
            m_phase = NextPhase(m_phase, 9);
            m_ticks = 0;
            RenderStaticStep(frame, m_step, m_phase);
        }
        break;
    case Blink:
        // Blinking is timed by nowMs and not by ticks, so it renders on each call. The phase only
        // feeds the hue chosen at the next switch.
        m_phase = NextPhase(m_phase, CLightTables::kBreathCount);
        if (m_ticks >= CLightTables::SpeedTicks(SpeedTableKind::HeadsetPad, 4, speed))
            m_ticks = 0;
        RenderBlinkStep(frame, m_step, m_phase, nowMs, deviceSpeed);
        break;
    case Wave:
        if (m_ticks >= CLightTables::SpeedTicks(SpeedTableKind::HeadsetPad, 4, speed)) {
            m_phase = NextPhase(m_phase, CLightTables::kHueCycle);
            m_ticks = 0;
            RenderWaveStep(frame, m_step, m_phase);
        }
        break;
    case ColourWheel:
        if (m_ticks >= CLightTables::SpeedTicks(SpeedTableKind::Keyboard, 1, speed)) {
            m_phase = NextPhase(m_phase, CLightTables::kHueCycle);
            m_ticks = 0;
            RenderColourStep(frame, m_step, m_phase);
        }
        break;
    // A kind without a case, such as 3, leaves the frame as it is but still uses up its step time.
    default:
        break;
    }
    if (m_ticks >= 255)
        m_ticks = 0;

    // The first step is timed from the first call that has steps; measured from 0, a large nowMs
    // would end it at once.
    if (!m_started) {
        m_started = true;
        m_lastChange = nowMs;
    }
    // A negative time counts as 0, since the plain cast would turn it into weeks.
    const uint32_t duration = m_stepTime > 0 ? uint32_t(m_stepTime) : 0;
    // Unsigned subtraction survives a wrap of the clock: from 4294967290 to 10 is 16 ms.
    if (nowMs - m_lastChange > duration) {
        // The new step is first drawn on the next call, which copies it into m_step. After the
        // last step the sequence starts over.
        m_index = m_index + 1 >= m_steps.size() ? 0 : m_index + 1;
        m_lastChange = nowMs;
    }
}

void CLightSequencePlayer::RenderBreathStep(std::vector<LedColor>& frame, const LightInfoRecord& step,
                                            uint8_t phase) {
    const LedColor c = step.MultiColor ? CLightTables::Hue(m_breathHue) : StepColor(step);
    Fill(frame, c.AtLevel(CLightTables::Scale(CLightTables::BreathCurve(phase),
                                              CLightTables::BrightnessLevel(step.Light))));
}

void CLightSequencePlayer::RenderStaticStep(std::vector<LedColor>& frame, const LightInfoRecord& step,
                                            uint8_t /*phase*/) {
    Fill(frame, StepColor(step).AtLevel(CLightTables::BrightnessLevel(step.Light)));
}

void CLightSequencePlayer::RenderBlinkStep(std::vector<LedColor>& frame, const LightInfoRecord& step,
                                           uint8_t phase, uint32_t nowMs, uint8_t deviceSpeed) {
    // Each lit or dark half lasts 1600 ms at device speed 0 and 200 ms at speed 4. The step's own
    // speed plays no part here.
    const uint32_t period =
        uint32_t(CLightTables::SpeedTicks(SpeedTableKind::HeadsetPad, 0, deviceSpeed)) * 200;
    if (nowMs - m_blinkStamp >= period) {
        m_blinkOn = !m_blinkOn;
        m_blinkStamp = nowMs;
        // Choosing the hue only at a switch keeps one colour through a whole lit half.
        const uint8_t hue = uint8_t(phase + 14);
        m_blinkHue = hue >= CLightTables::kHueCycle ? 0 : hue;
    }
    if (!m_blinkOn) {
        Fill(frame, LedColor());
        return;
    }
    const LedColor c = step.MultiColor ? CLightTables::Hue(m_blinkHue) : StepColor(step);
    Fill(frame, c.AtLevel(CLightTables::BrightnessLevel(step.Light)));
}

void CLightSequencePlayer::RenderWaveStep(std::vector<LedColor>& frame, const LightInfoRecord& step,
                                          uint8_t phase) {
    const uint8_t level = CLightTables::BrightnessLevel(step.Light);
    unsigned p;
    // With Fx 0 the start index rises with the phase and the pattern moves towards the first LED;
    // otherwise it falls from 191 to 1 and the pattern moves the other way.
    if (step.Fx == 0) {
        p = phase + 1u;
        if (p >= 192)
            p = 0;
    } else {
        p = phase >= 192 ? 0 : 192u - phase;
        if (p >= 192)
            p = 191;
    }
    for (LedColor& led : frame) {
        if (step.MultiColor) {
            led = CLightTables::Hue(uint8_t(p)).AtLevel(level);
            // LEDs lie 12 entries apart, so the colours repeat every 16 LEDs (192 / 12) and the
            // single-colour wave below every 8 (96 / 12).
            p = (p + 12) % CLightTables::kHueCycle;
        } else {
            p = (p + 12) % CLightTables::kWaveCount;
            led = StepColor(step).AtLevel(CLightTables::Scale(CLightTables::WaveCurve(uint8_t(p)), level));
        }
    }
}

void CLightSequencePlayer::RenderColourStep(std::vector<LedColor>& frame, const LightInfoRecord& step,
                                            uint8_t phase) {
    Fill(frame, CLightTables::Hue(phase).AtLevel(CLightTables::BrightnessLevel(step.Light)));
}
