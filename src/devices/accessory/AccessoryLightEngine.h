#pragma once
#include <cstdint>

#include "devices/lighting/LightEngine.h"

// The lighting engine of the headset (13 LEDs) and the mouse pad (15 LEDs): their dispatch table
// and their wave and trail effects. Thread rule as CLightEngine.
class CAccessoryLightEngine : public CLightEngine {
public:
    enum Kind { Headset, MousePad };
    enum Mode : uint8_t {
        ModeWave = 0,
        ModeSpectrum = 1,
        ModeBreathing = 2,
        ModeStatic = 3,
        ModeBlink = 4,
        ModeTrail = 6,
        ModePairTrail = 7,
        ModeOff = 8,
    };
    // The loop waits 1 ms on its stop event and sleeps 1 ms per pass, and counts a tick every pass.
    static constexpr LoopTiming kTiming = {2, 0};

    CAccessoryLightEngine(Kind kind, int ledCount);

    void WaveEffect();
    void PairTrailEffect();
    void TrailEffect();
    void SeedTrail() override;

    uint8_t GetFrameCounter() const { return m_frameCounter; }

protected:
    void RunPass(bool ticked) override;

private:
    // With a clear ring the trails would stay dark; a single head is placed in slot 0 as on the mouse.
    void SeedEmptyRing();
    bool HeadLit() const;

    Kind m_kind;
    uint8_t m_frameCounter = 0;
};
