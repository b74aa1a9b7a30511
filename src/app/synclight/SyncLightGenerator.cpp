#include "app/synclight/SyncLightGenerator.h"

#include "devices/lighting/LightTables.h"
#include "link/files/TextConvert.h"

#define SYNC_LIGHT_ROW                                                                                       \
    { 8, 6, 4, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }
const uint8_t g_SyncLightThresholds[5][15] = {SYNC_LIGHT_ROW, SYNC_LIGHT_ROW, SYNC_LIGHT_ROW, SYNC_LIGHT_ROW,
                                              SYNC_LIGHT_ROW};
#undef SYNC_LIGHT_ROW

namespace {

SyncLightColor FromLed(const LedColor& c, uint8_t brightness) {
    return {c.red, c.green, c.blue, brightness};
}

SyncLightColor Fixed(const SyncLightSettings& s, uint8_t brightness) {
    return {s.red, s.green, s.blue, brightness};
}

uint8_t Level(const SyncLightSettings& s) {
    return CLightTables::BrightnessLevel(CLightTables::ClampBrightness(s.brightness));
}

} // namespace

uint8_t SyncLightGenerator::Threshold(uint8_t mode, uint8_t speed) {
    const int row = mode < kModeCount ? mode : 0;
    const int column = speed < kSpeedCount ? speed : kSpeedCount - 1;
    return g_SyncLightThresholds[row][column];
}

void SyncLightGenerator::Start(uint32_t nowMs) {
    m_Started = true;
    m_LastMs = nowMs;
    m_CarryMicroseconds = 0;
    m_Ticks = 0;
}

void SyncLightGenerator::CountTicks(uint32_t nowMs) {
    if (!m_Started) {
        Start(nowMs);
        return;
    }
    // Unsigned difference: the tick count wraps after 49.7 days.
    const uint64_t elapsed = uint64_t(uint32_t(nowMs - m_LastMs)) * 1000u + m_CarryMicroseconds;
    m_LastMs = nowMs;
    const uint64_t ticks = elapsed / kTickMicroseconds;
    m_CarryMicroseconds = uint32_t(elapsed % kTickMicroseconds);
    const uint64_t total = m_Ticks + ticks;
    m_Ticks = uint8_t(total > 255 ? 255 : total);
}

bool SyncLightGenerator::StepDue(const SyncLightSettings& settings, uint32_t nowMs) {
    CountTicks(nowMs);
    if (settings.mode >= kModeCount)
        return false;
    uint8_t need = Threshold(settings.mode, settings.speed);
    if (need == 0)
        need = 1;
    if (m_Ticks < need)
        return false;
    m_Ticks = 0;
    return true;
}

uint32_t SyncLightGenerator::MsUntilNextStep(const SyncLightSettings& settings, uint32_t nowMs) const {
    // A mode that runs nothing is looked at again a little later.
    if (settings.mode >= kModeCount)
        return 100;
    uint8_t need = Threshold(settings.mode, settings.speed);
    if (need == 0)
        need = 1;
    if (!m_Started)
        return 0;
    if (m_Ticks >= need)
        return 0;
    const uint64_t wanted = uint64_t(need - m_Ticks) * kTickMicroseconds;
    const uint64_t done = uint64_t(uint32_t(nowMs - m_LastMs)) * 1000u + m_CarryMicroseconds;
    if (done >= wanted)
        return 0;
    return uint32_t((wanted - done + 999) / 1000);
}

SyncLightColor SyncLightGenerator::Breath(const SyncLightSettings& s) {
    m_BreathPhase = StepCyclic(s.direction != 0, kBreathCount, m_BreathPhase, 1);
    if (s.multiColor && (m_BreathPhase == 0 || m_BreathPhase == 1))
        m_BreathColor = StepCyclic(true, kWheelCount, m_BreathColor, 16);
    const uint8_t brightness = CLightTables::Scale(CLightTables::BreathCurve(m_BreathPhase), Level(s));
    if (s.multiColor)
        return FromLed(CLightTables::Hue(m_BreathColor), brightness);
    return Fixed(s, brightness);
}

SyncLightColor SyncLightGenerator::Static(const SyncLightSettings& s) const {
    return Fixed(s, Level(s));
}

SyncLightColor SyncLightGenerator::Blink(const SyncLightSettings& s, uint32_t nowMs) {
    const uint32_t period = uint32_t(Threshold(0, s.speed)) * 200u;
    if (uint32_t(nowMs - m_LastBlinkMs) >= period) {
        m_BlinkOn = !m_BlinkOn;
        m_LastBlinkMs = nowMs;
        const int next = m_BlinkColor + 14;
        m_BlinkColor = uint8_t(next >= kWheelCount ? 0 : next);
    }
    if (!m_BlinkOn)
        return Off();
    if (s.multiColor)
        return FromLed(CLightTables::Hue(m_BlinkColor), Level(s));
    return Fixed(s, Level(s));
}

SyncLightColor SyncLightGenerator::Cycle(const SyncLightSettings& s) {
    m_CycleColor = StepCyclic(true, kWheelCount, m_CycleColor, 1);
    return FromLed(CLightTables::Hue(m_CycleColor), Level(s));
}

SyncLightColor SyncLightGenerator::Off() {
    return {0, 0, 0, 0};
}

bool SyncLightGenerator::Run(const SyncLightSettings& settings, uint32_t nowMs, SyncLightColor& out) {
    switch (settings.mode) {
    case 0:
        out = Breath(settings);
        return true;
    case 1:
        out = Static(settings);
        return true;
    case 2:
        out = Blink(settings, nowMs);
        return true;
    case 3:
        out = Cycle(settings);
        return true;
    case 4:
        out = Off();
        return true;
    default:
        return false;
    }
}
