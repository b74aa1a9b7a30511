#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "devices/lighting/LightEngine.h"

// The lighting engine of the mouse (15 LEDs in 7 columns): its dispatch table and its wave, trail
// and sparkle effects. Thread rule as CLightEngine: the listener thread reaches the sparkle only
// through Events().Push(LightEvent::Sparkle()), which the next pass turns into SparkleResetAll.
class CMouseLightEngine : public CLightEngine {
public:
    enum Mode : uint8_t {
        ModeWave = 0,
        ModeSpectrum = 1,
        ModeBreathing = 2,
        ModeStatic = 3,
        ModeBlink = 4,
        ModeTrail = 5,
        ModeSparkle = 6,
        ModeFourColorBreathing = 7,
        ModeFourColorBlink = 8,
        ModeSequence = 9,
        ModeOff = 10,
    };
    enum SparkleState : uint8_t { SparkleIdle = 0, SparkleRising = 1, SparkleFalling = 2 };

    static constexpr int kLedCount = 15;
    static constexpr int kColumns = 7;
    static constexpr int kRows = 3;
    // Each column's cells, an LED index or -1.
    static const int kLayout[kColumns][kRows];
    // The loop passes every millisecond and counts a tick when 2 ms or more went by.
    static constexpr LoopTiming kTiming = {1, 2};
    static constexpr uint8_t kSparkleStep = 15;

    using RandomSource = std::function<uint32_t()>;

    explicit CMouseLightEngine(int ledCount = kLedCount);

    void WaveEffect();
    void TrailEffect();
    void SparkleEffect();

    void SparkleResetAll();
    // Starts LED i's sparkle only while the mode is sparkle.
    void StartSparkle(int index, uint8_t state);
    // Sets LED i's state, full level and a random hue below 192.
    void StartSparkleAt(int index, uint8_t state);
    uint8_t GetSparkleState(int index) const { return InLevels(index) ? m_sparkle[size_t(index)] : 0; }
    uint8_t GetHue(int index) const { return InLevels(index) ? m_hues[size_t(index)] : 0; }

    // Tests give a fixed sequence; the default is a seeded generator.
    void SetRandomSource(RandomSource source);

protected:
    void RunPass(bool ticked) override;
    void OnSparkleReset() override;

private:
    // A new mode starts from dark levels and a single lit trail slot.
    void ResetForMode();
    void TrackMode();

    std::array<uint8_t, CLightTables::kMaxLeds> m_sparkle{};
    uint8_t m_mode = 0;
    RandomSource m_random;
};
