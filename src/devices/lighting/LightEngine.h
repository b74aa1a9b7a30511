#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "devices/lighting/KeyLightUpdater.h"
#include "devices/lighting/LedColor.h"
#include "devices/lighting/LightEventQueue.h"
#include "devices/lighting/LightSequencePlayer.h"
#include "devices/lighting/LightTables.h"
#include "link/profiles/LightInfoRecord.h"

// The software lighting engine of one device: its colour frame, the effect state, the base effects,
// the trail functions, the per-LED updaters and the sequence player. It has no thread, window or
// device of its own. Its clock is injected: the owner moves it on with Advance/AdvanceTo (or runs
// one pass with Step), and the engine runs the passes of its lighting loop that fell due since,
// each at its own time, so frames are the same as those of a loop that woke every millisecond.
//
// Thread rule: every member is used on one thread, the one that advances the engine (the painter
// may advance it just before it reads the frame). Other threads reach it only through Events():
// key reports, the sparkle reset and new settings are queued there and taken in the next pass.
class CLightEngine {
public:
    // A loop that sleeps between passes counts a tick every pass; the keyboard's and mouse's loops
    // pass every millisecond and count a tick when the system tick count moved on by 2 ms or more.
    struct LoopTiming {
        uint32_t passMs;      // clock time of one pass of the lighting loop
        uint32_t tickEveryMs; // 0: every pass counts a tick
    };
    // A catch-up longer than this is cut short: the clock jumps and only the last passes run.
    static constexpr uint32_t kMaxCatchUpMs = 10000;

    CLightEngine(int ledCount, SpeedTableKind speedTable, LoopTiming timing);
    virtual ~CLightEngine() = default;
    CLightEngine(const CLightEngine&) = delete;
    CLightEngine& operator=(const CLightEngine&) = delete;

    // Clock. AdvanceTo takes a reading of the owner's millisecond clock (it may wrap); a reading
    // behind the engine's time runs nothing.
    void Advance(uint32_t elapsedMs);
    void AdvanceTo(uint32_t nowMs);
    // Moves the clock without running passes: while the device is detached or the host drives
    // all lighting, the frame keeps its last colours.
    void SkipTo(uint32_t nowMs);
    // One pass of the lighting loop: drain the queue, count the tick, run what is due.
    void Step();
    uint32_t NowMs() const { return m_nowMs; }
    uint32_t GetTickCounter() const { return m_ticks; }

    CLightEventQueue& Events() { return m_events; }

    // Settings, on the engine's thread (the queue's events end here).
    void SetLightInfo(const LightInfoRecord& record) { m_info = record; }
    const LightInfoRecord& GetLightInfo() const { return m_info; }
    void ApplyLightList(std::vector<LightListEntry> entries);
    void ApplyLightSequence(std::vector<LightEffectStep> steps);

    // Frame access. SetLedCount (0 to 170) zeroes the frame and the per-LED list at the new size.
    void SetLedCount(int count);
    int GetLedCount() const { return int(m_frame.size()); }
    const std::vector<LedColor>& GetFrame() const { return m_frame; }
    void SetLightColor(int index, uint32_t packed);
    uint32_t GetLightColor(int index) const;

    static uint8_t StepPhase(uint8_t direction, uint8_t bound, uint8_t value, uint8_t step);

    // Base effects, each computing one frame from the lighting record and the engine state.
    virtual void BreathingEffect();
    virtual void FourColorBreathingEffect();
    virtual void StaticEffect();
    virtual void SpectrumEffect();
    virtual void BlinkEffect();
    virtual void FourColorBlinkEffect();
    virtual void LightsOffEffect();

    // Trail functions over the 170 LED levels and the 23-slot ring.
    virtual void DecayLevel(int index, uint8_t code);
    virtual void SeedTrail();
    virtual void RotateTrailRing(uint8_t direction);
    void RotateTrailPrefix(int n, uint8_t direction);
    virtual void ClearLightBuffers();

    void UpdateKeyLights() { m_keyLights.UpdateKeyLights(m_frame, m_nowMs); }
    void PlayLightSequence() { m_sequence.PlayLightSequence(m_frame, m_nowMs, m_info.Speed); }

    uint8_t GetLevel(int index) const { return InLevels(index) ? m_levels[size_t(index)] : 0; }
    void SetLevel(int index, uint8_t level) {
        if (InLevels(index))
            m_levels[size_t(index)] = level;
    }
    uint8_t GetTrailSlot(int slot) const { return InRing(slot) ? m_ring[size_t(slot)] : 0; }
    void SetTrailSlot(int slot, uint8_t value) {
        if (InRing(slot))
            m_ring[size_t(slot)] = value;
    }
    uint8_t GetPhase() const { return m_phase; }
    void SetPhase(uint8_t phase) { m_phase = phase; }

protected:
    // One pass of the family's lighting loop after the tick was counted (`ticked`): dispatch on the
    // mode with the family's speed table, then any overlay the family runs.
    virtual void RunPass(bool ticked) = 0;
    // Queue events the base does not handle: key reports (keyboard) and the sparkle reset (mouse).
    virtual void OnKeyEvent(int /*key*/, uint8_t /*state*/) {}
    virtual void OnSparkleReset() {}
    // New lighting settings; `profileApplied` when they come from a profile application, where a
    // family may initialise its effect.
    virtual void OnLightInfo(const LightInfoRecord& record, bool /*profileApplied*/) { SetLightInfo(record); }
    // Queue events of the kinds only one family takes (audio, key positions, custom colours).
    virtual void OnFamilyEvent(LightEvent& /*event*/) {}

    // Runs `effect` when the tick counter reached the threshold of `row` at the record's speed, and
    // then restarts the count; true when it ran.
    template <class Effect> bool RunWhenDue(int row, uint8_t speed, Effect effect) {
        return RunAfterTicks(CLightTables::SpeedTicks(m_speedTable, row, speed), effect);
    }
    // The same with a fixed threshold, for effects that have no row of their own.
    template <class Effect> bool RunAfterTicks(uint32_t threshold, Effect effect) {
        if (m_ticks < threshold)
            return false;
        m_ticks = 0;
        effect();
        return true;
    }

    static bool InLevels(int index) { return index >= 0 && index < CLightTables::kMaxLeds; }
    static bool InRing(int slot) { return slot >= 0 && slot < CLightTables::kTrailSlots; }
    uint8_t Brightness() const { return CLightTables::BrightnessLevel(m_info.Light); }
    LedColor RecordColor() const { return {m_info.Red, m_info.Green, m_info.Blue, 0}; }
    void Fill(LedColor c);
    void SetLed(int index, LedColor c) {
        if (index >= 0 && index < GetLedCount())
            m_frame[size_t(index)] = c;
    }

    std::vector<LedColor> m_frame;
    LightInfoRecord m_info;
    SpeedTableKind m_speedTable;

    uint8_t m_phase = 0;
    uint8_t m_hueIndex = 0;
    uint8_t m_blinkOn = 0;
    uint32_t m_blinkStamp = 0;
    std::array<uint8_t, CLightTables::kMaxLeds> m_levels{};
    std::array<uint8_t, CLightTables::kMaxLeds> m_hues{};
    std::array<uint8_t, CLightTables::kTrailSlots> m_ring{};

    CKeyLightUpdater m_keyLights;
    CLightSequencePlayer m_sequence;

private:
    void DrainEvents();
    void BlinkToggle(uint8_t step, uint8_t bound);

    LoopTiming m_timing;
    uint32_t m_nowMs = 0;
    uint32_t m_pendingMs = 0;
    uint32_t m_lastTickMs = 0;
    uint32_t m_ticks = 0;
    CLightEventQueue m_events;
    std::vector<LightEvent> m_drained;
};
