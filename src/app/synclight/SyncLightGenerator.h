#pragma once
#include <cstdint>

#include "app/synclight/SyncLightSettings.h"

// Ticks between two steps of the synchronous effect, by mode (row) and speed (column); 0 means
// every pass of the stepping loop.
extern const uint8_t g_SyncLightThresholds[5][15];

// One colour for every LED: red, green, blue and the level it is shown at.
struct SyncLightColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t brightness = 0;

    // red | green << 8 | blue << 16 | brightness << 24, as the devices' SetLightColor takes it.
    uint32_t Pack() const {
        return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16 | uint32_t(brightness) << 24;
    }
    bool operator==(const SyncLightColor& o) const { return Pack() == o.Pack(); }
};

// The five generators of synchronous lighting and the tick counting that paces them, with the
// clock passed in. The stepping loop counts one tick per system clock step (15.625 ms); a step
// is due when the ticks since the last step reach the threshold of the mode and speed (at least
// one tick, so speeds 4 to 14 step on every clock step). The generator state (breathing phase
// and colour, cycle colour, blink state) lives on across effects, as the device engines' does.
// Brightness and speed are clamped before they index a table. Not thread-safe: one thread
// (the synchronous lighting thread, or a test) drives an object.
class SyncLightGenerator {
public:
    static constexpr int kModeCount = 5;
    static constexpr int kSpeedCount = 15;
    static constexpr uint32_t kTickMicroseconds = 15625;
    static constexpr int kWheelCount = 192;
    static constexpr int kBreathCount = 128;

    // The threshold of a mode and speed; a mode above 4 reads row 0, a speed above 14 column 14.
    static uint8_t Threshold(uint8_t mode, uint8_t speed);

    // Starts the tick count at nowMs (milliseconds of the system tick count).
    void Start(uint32_t nowMs);
    // Counts the ticks up to nowMs; true, with the count reset, when a step of the settings'
    // mode is due. A mode above 4 is never due. Starts the count at the first call.
    bool StepDue(const SyncLightSettings& settings, uint32_t nowMs);
    // Milliseconds from nowMs until StepDue will next be true with these settings (0: now).
    uint32_t MsUntilNextStep(const SyncLightSettings& settings, uint32_t nowMs) const;

    // One run of the generator of mode 0, 1, 2, 3 or 4.
    SyncLightColor Breath(const SyncLightSettings& settings);
    SyncLightColor Static(const SyncLightSettings& settings) const;
    SyncLightColor Blink(const SyncLightSettings& settings, uint32_t nowMs);
    SyncLightColor Cycle(const SyncLightSettings& settings);
    static SyncLightColor Off();
    // The generator of the settings' mode; false (out unchanged) for a mode above 4.
    bool Run(const SyncLightSettings& settings, uint32_t nowMs, SyncLightColor& out);

    uint8_t GetBreathPhase() const { return m_BreathPhase; }
    uint8_t GetBreathColorIndex() const { return m_BreathColor; }
    uint8_t GetCycleColorIndex() const { return m_CycleColor; }
    bool IsBlinkOn() const { return m_BlinkOn; }
    uint8_t GetBlinkColorIndex() const { return m_BlinkColor; }
    uint8_t GetTicks() const { return m_Ticks; }

private:
    void CountTicks(uint32_t nowMs);

    bool m_Started = false;
    uint32_t m_LastMs = 0;
    uint32_t m_CarryMicroseconds = 0;
    uint8_t m_Ticks = 0;

    uint8_t m_BreathPhase = 0;
    uint8_t m_BreathColor = 0;
    uint8_t m_CycleColor = 0;
    bool m_BlinkOn = false;
    uint8_t m_BlinkColor = 0;
    uint32_t m_LastBlinkMs = 0;
};
