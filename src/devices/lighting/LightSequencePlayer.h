#pragma once
#include <cstdint>
#include <vector>

#include "devices/lighting/LedColor.h"
#include "link/profiles/LightEffectStep.h"

// Plays the custom light sequence of a lighting preset, one call per pass of the lighting loop.
// Time comes from the caller (milliseconds of the engine clock), so the player never reads a
// real clock. Owned by one lighting engine and used on its thread only.
class CLightSequencePlayer {
public:
    enum StepKind : uint8_t { Breath = 0, Static = 1, Blink = 2, Wave = 4, ColourWheel = 5 };

    // Replaces the steps and restarts at step 0; phase, tick counter and step copy carry over.
    void SetSequence(std::vector<LightEffectStep> steps);
    size_t GetStepCount() const { return m_steps.size(); }
    size_t GetStepIndex() const { return m_index; }

    // `deviceSpeed` is the speed byte of the device's lighting record, which the blink steps time by.
    void PlayLightSequence(std::vector<LedColor>& frame, uint32_t nowMs, uint8_t deviceSpeed);

    void RenderBreathStep(std::vector<LedColor>& frame, const LightInfoRecord& step, uint8_t phase);
    void RenderStaticStep(std::vector<LedColor>& frame, const LightInfoRecord& step, uint8_t phase);
    void RenderBlinkStep(std::vector<LedColor>& frame, const LightInfoRecord& step, uint8_t phase,
                         uint32_t nowMs, uint8_t deviceSpeed);
    void RenderWaveStep(std::vector<LedColor>& frame, const LightInfoRecord& step, uint8_t phase);
    void RenderColourStep(std::vector<LedColor>& frame, const LightInfoRecord& step, uint8_t phase);

private:
    std::vector<LightEffectStep> m_steps;
    size_t m_index = 0;
    LightInfoRecord m_step;
    int32_t m_stepTime = 0;
    uint8_t m_phase = 0;
    uint8_t m_ticks = 0;
    uint8_t m_breathHue = 0;
    uint32_t m_blinkStamp = 0;
    uint8_t m_blinkOn = 0;
    uint8_t m_blinkHue = 0;
    bool m_started = false;
    uint32_t m_lastChange = 0;
};
