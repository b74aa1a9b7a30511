#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices/keyboard/KeyboardLightTables.h"
#include "devices/lighting/LightEngine.h"
#include "link/profiles/AudioLightColors.h"

// The lighting engine of a keyboard: its dispatch table over the effect number, its pattern,
// reactive and sound-reactive effects, and the custom colour effect, over a frame of the 170 UI
// keys (the layout tables name frame entries; keys are 0 to 125). Thread rule as CLightEngine: key
// reports (device key positions), audio levels and colour values, the key-position map, the custom
// colours and profile applications all arrive through Events() and are taken at the next pass.
class CKeyboardLightEngine : public CLightEngine {
public:
    // The loop passes every millisecond and counts a tick when 2 ms or more have gone by.
    static constexpr LoopTiming kTiming = {1, 2};
    static constexpr int kAudioLevelCount = 25;
    static constexpr int kAudioBandCount = 6;
    static constexpr int32_t kMaxAudioLevel = 2000;
    enum Ring { RingA, RingB, RingC, RingD, kRingCount };

    CKeyboardLightEngine();

    // The effect initialisation of a profile application: the record becomes the engine's, the effect
    // state restarts when the effect number changed (or is 20), and the phase goes back to 0.
    void ApplyProfileLight(const LightInfoRecord& record);
    // The settings read back from the device: the record becomes the engine's and the effect state
    // restarts only as above; the running effect keeps its phase.
    void ApplyDeviceLight(const LightInfoRecord& record);
    void SetAudioLightColors(const AudioLightColors& colors) { m_audio = colors; }
    const AudioLightColors& GetAudioLightColors() const { return m_audio; }
    // Device key position of each UI key (index = UI key), kNone (0xFF) where it has none.
    void SetKeyPositions(const std::vector<int32_t>& positions);
    // The current custom colour group by UI key; shown at once while effect 20 runs.
    void SetCustomColors(std::vector<LedColor> colors);
    void SetRandomSeed(uint32_t seed) { m_random = seed; }

    // Key reports and audio deliveries (the queue's events end here).
    void OnDeviceKeyEvent(int position, uint8_t state);
    void DispatchKeyEvent(int key, uint8_t state);
    // Levels are held to 0..2000; missing ones count as 0 and extra ones are ignored.
    void OnAudioLevels(const int32_t* levels, size_t count);
    void OnAudioBands(const int32_t* values, size_t count);

    void ResetEffectState();
    void ClearAudioBuffers();
    void InitRainbowPhases();
    void InitColumnPhases();
    void InitDiagonalPhases();
    void SeedEdgeRipple();
    void SeedCentreRipple();
    void LoadCustomColors();

    // Pattern effects.
    void BreathingEffect() override;
    void StaticEffect() override;
    void ColumnWaveEffect();
    void ColumnSpectrumEffect();
    void KeyOrderWaveEffect();
    void StarlightEffect();
    void RainbowCycleEffect();
    void RowWaveEffect();
    void TwinkleEffect();
    void PresetColorEffect();
    void DiagonalRainbowEffect();
    void SweepEffect();
    void KeyChaseEffect();
    void DiagonalTwinkleEffect();
    void CustomColorEffect();

    // Ripples and key reactions.
    void MarkRippleKeys();
    void SpreadRipples();
    void ShiftRipplesAlongRows();
    void StartRippleAtKey(int key, uint8_t state);
    void StartRippleAtKey2(int key, uint8_t state) { StartRippleAtKey(key, state); }
    void LightKeyOnPress(int key, uint8_t state);
    void RippleFromKey(int key, uint8_t state);
    bool HasPressedNeighbour(int column, int row, int key) const;
    void ReactiveFadeEffect();
    void ReactiveRippleEffect();
    void RippleEffect();
    void PulseRippleEffect();
    void ScriptedRippleEffect();
    void BounceRippleEffect();

    // Sound-reactive effects.
    void MusicEffect();
    void MusicStyle0Effect();
    void MusicStyle1Effect();
    void MusicStyle2Effect();
    void MusicStyle3Effect();
    void MusicStyle4Effect();
    void MusicStyle5Effect();
    void MusicStyle6Effect();
    void AudioColorEffect();

    // Bar value of an audio level: 600 for silence down to 0 at 2000, 500 where it would be negative.
    static int32_t BarValue(int32_t level);

    uint8_t GetRing(int ring, int column) const;
    void SetRing(int ring, int column, uint8_t bits);
    uint8_t GetKeyState(int led) const { return InLevels(led) ? m_keyStates[size_t(led)] : 0; }
    uint8_t GetHeld(int led) const { return InLevels(led) ? m_held[size_t(led)] : 0; }
    uint8_t GetHue(int led) const { return InLevels(led) ? m_hues[size_t(led)] : 0; }
    uint8_t GetTwinklePhase(int led) const { return InLevels(led) ? m_twinkle[size_t(led)] : 0; }
    uint8_t GetStage() const { return m_stage; }
    uint8_t GetSecondPhase() const { return m_hueIndex; }
    int32_t GetAudioLevel(int i) const { return i >= 0 && i < kAudioLevelCount ? m_levelsIn[size_t(i)] : 0; }
    int32_t GetRippleAccumulator() const { return m_rippleAccumulator; }

protected:
    void RunPass(bool ticked) override;
    void OnKeyEvent(int key, uint8_t state) override { OnDeviceKeyEvent(key, state); }
    void OnLightInfo(const LightInfoRecord& record, bool profileApplied) override;
    void OnFamilyEvent(LightEvent& event) override;

private:
    using Levels = std::array<int32_t, kAudioLevelCount>;
    using Bands = std::array<int32_t, 6>;
    using T = CKeyboardLightTables;

    uint32_t Random();
    static bool IsLed(int led) { return led >= 0 && led < CLightTables::kMaxLeds; }
    static bool IsKey(int led) { return led >= 0 && led < T::kKeyLeds; }
    // Draws LED k by the common rule: the record's colour (or its own hue) at brightness x level.
    void Draw(int led);
    void FillColumn(int column, LedColor c);
    // True when the cell is empty or its LED's level is below `below`.
    bool CellDim(int column, int row, uint8_t below) const;
    void Light(int led);
    // Moves a twinkle phase on by `step` and draws the LED at its point of the twinkle curve; past
    // 191 the phase starts over in a new random hue.
    void DrawTwinkle(int led, uint8_t& phase, uint8_t step);
    // Decays and draws every key LED.
    void DecayAndDrawKeys(uint8_t code);
    // The four rings' bits of a column together; MarkAllRings sets bits in all four.
    uint8_t RingBits(size_t column) const;
    void MarkAllRings(size_t column, uint8_t bits);
    // The six bands of a bar effect: consecutive runs of the levels, groups[b] long, each sum / 3.
    static Bands SumBands(const Levels& levels, const int (&groups)[6]);
    Levels TakeAudioLevels();
    LedColor Background() const;
    LedColor Foreground(uint8_t hue) const;
    void DrawUnlit(int led, uint8_t hue);
    void DrawLit(int led, uint8_t hue);
    void DrawBarCell(int led, bool unlit, uint8_t hue);

    uint8_t m_stage = 0;
    uint8_t m_musicFrames = 0;
    std::array<std::array<uint8_t, T::kColumns>, kRingCount> m_rings{};
    std::array<uint8_t, CLightTables::kMaxLeds> m_keyStates{};
    std::array<uint8_t, CLightTables::kMaxLeds> m_held{};
    std::array<uint8_t, CLightTables::kMaxLeds> m_twinkle{};
    Levels m_levelsIn{};
    std::array<bool, kAudioLevelCount> m_peak{};
    std::array<int32_t, kAudioBandCount> m_audioColor{};
    // Kept per keyboard, so that two keyboards' sound ripples do not feed each other.
    int32_t m_rippleAccumulator = 0;
    AudioLightColors m_audio;
    std::array<int32_t, CLightTables::kMaxLeds> m_keyPositions;
    std::vector<LedColor> m_customColors;
    uint32_t m_random = 1;
};
