#pragma once
#include <cstdint>
#include <vector>

#include "devices/lighting/LedColor.h"
#include "link/profiles/LightListEntry.h"

// The per-LED lighting list of a profile and the updaters that overlay its modes on the frame
// (entry i drives LED i). Owned by one lighting engine and used on its thread only.
class CKeyLightUpdater {
public:
    enum Mode : uint8_t { Breathing = 0, Static = 1, Blink = 2, Cycle = 3, Off = 4 };

    // Replaces the list (resized to `ledCount`) and restarts breathing, blink and cycle.
    void SetLightList(std::vector<LightListEntry> entries, int ledCount, uint32_t nowMs);
    const std::vector<LightListEntry>& GetLightList() const { return m_list; }

    void UpdateKeyBreathing(std::vector<LedColor>& frame, bool reset);
    void UpdateKeyStatic(std::vector<LedColor>& frame);
    void UpdateKeyCycle(std::vector<LedColor>& frame, bool reset);
    void UpdateKeyBlink(std::vector<LedColor>& frame, uint32_t nowMs, bool reset);
    void UpdateKeyOff(std::vector<LedColor>& frame);
    // All five in order, without reset; per-LED modes overwrite the effect's colours of their LEDs.
    void UpdateKeyLights(std::vector<LedColor>& frame, uint32_t nowMs);

private:
    struct LedState {
        uint8_t breathPhase = 0;
        uint8_t breathHue = 0;
        uint32_t blinkStamp = 0;
        uint32_t blinkPeriod = 0;
        uint8_t blinkHue = 0;
        uint8_t blinkOn = 0;
        uint8_t cycleCounter = 0;
        uint8_t cycleThreshold = 0;
        uint8_t cycleHue = 0;
    };

    size_t Count(const std::vector<LedColor>& frame) const;

    std::vector<LightListEntry> m_list;
    std::vector<LedState> m_state;
};
