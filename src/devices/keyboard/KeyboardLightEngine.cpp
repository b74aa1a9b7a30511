/*
 * Paints the keyboard's LEDs: RunPass picks the effect by SelectItem, runs it when due and then
 * updates the key lights. The effects share one set of working state, mainly m_phase, m_stage,
 * m_hues, m_levels and the four rings, and a field's meaning can change with the effect, so
 * ApplyDeviceLight clears and seeds it when the effect changes. A key press in effects 7, 8 and 25
 * raises levels or marks rings, and the effect's next run turns these into light. Audio levels are
 * likewise stored until a music style takes them.
 */
#include "devices/keyboard/KeyboardLightEngine.h"

#include <utility>

#include "devices/keyboard/KeyboardKeyMaps.h"

namespace {

using T = CKeyboardLightTables;

// h + n, less m when that reaches m: the wrap of every hue and curve walk.
unsigned Wrap(unsigned h, unsigned n, unsigned m) {
    // One subtraction is enough only while h is below m and n is at most m. For example h = 125, n
    // = 7, m = 128 gives 132 - 128 = 4.
    h += n;
    return h >= m ? h - m : h;
}

// Column and row offset from the pressed key, with the two level changes. The table's offsets are
// symmetric, so the same list answers both which cells a key reaches and which keys reach a cell;
// HasPressedNeighbour depends on that.
struct Neighbour {
    int dc;
    int dr;
    uint8_t raise;
    uint8_t lower;
};

// The cells a key press of effect 25 spreads to, with the raise on press and the drop on release.
const Neighbour kNeighbours[] = {
    {0, -1, 150, 15}, {0, 1, 150, 15}, {-1, 0, 150, 15}, {1, 0, 150, 15}, {0, -2, 90, 90}, {0, 2, 90, 90},
    {-1, -1, 90, 90}, {-1, 1, 90, 90}, {1, -1, 90, 90},  {1, 1, 90, 90},  {-2, 0, 60, 90}, {2, 0, 60, 90},
};

// The sum is formed in unsigned, so it saturates instead of wrapping: 200 raised by 150 gives 255.
uint8_t RaiseBy(uint8_t v, unsigned n) {
    return uint8_t(v + n > 255 ? 255 : v + n);
}

// Stops at 0: 60 lowered by 90 gives 0, where plain byte arithmetic would wrap to 226.
uint8_t LowerBy(uint8_t v, unsigned n) {
    return uint8_t(v > n ? v - n : 0);
}

} // namespace

CKeyboardLightEngine::CKeyboardLightEngine()
    : CLightEngine(CLightTables::kMaxLeds, SpeedTableKind::Keyboard, kTiming),
      m_customColors(size_t(CLightTables::kMaxLeds)) {
    // No UI key has a device position until a KeyPositions event arrives, so key reports match
    // nothing before then.
    m_keyPositions.fill(KeyboardKeyMaps::kNone);
    m_peak.fill(true);
}

// A linear congruential generator. The low bits of such a generator repeat quickly, so the result
// is taken from bits 16 to 30 and lies between 0 and 32767; callers reduce it with a modulo.
uint32_t CKeyboardLightEngine::Random() {
    m_random = m_random * 1103515245u + 12345u;
    return (m_random >> 16) & 0x7FFF;
}

void CKeyboardLightEngine::RunPass(bool /*ticked*/) {
    // The dispatch runs at every pass: rows whose threshold is 0 run between counted ticks as well.
    const uint8_t speed = m_info.Speed;
    switch (m_info.SelectItem) {
    case 1:
        RunWhenDue(1, speed, [this] { ColumnWaveEffect(); });
        break;
    case 2:
        RunWhenDue(2, speed, [this] { ColumnSpectrumEffect(); });
        break;
    case 3:
        RunWhenDue(3, speed, [this] { KeyOrderWaveEffect(); });
        break;
    case 4:
        RunWhenDue(4, speed, [this] { SpectrumEffect(); });
        break;
    case 5:
        RunWhenDue(5, speed, [this] { BreathingEffect(); });
        break;
    case 6:
        RunWhenDue(6, speed, [this] { StaticEffect(); });
        break;
    case 7:
        RunWhenDue(7, speed, [this] { ReactiveFadeEffect(); });
        break;
    case 8:
        RunWhenDue(8, speed, [this] { ReactiveRippleEffect(); });
        break;
    case 9:
        RunWhenDue(9, speed, [this] { RippleEffect(); });
        break;
    case 10:
        RunWhenDue(10, speed, [this] { StarlightEffect(); });
        break;
    case 11:
        RunWhenDue(11, speed, [this] { RainbowCycleEffect(); });
        break;
    case 12:
        RunWhenDue(12, speed, [this] { RowWaveEffect(); });
        break;
    case 13:
        RunWhenDue(13, speed, [this] { PulseRippleEffect(); });
        break;
    case 14:
        RunWhenDue(14, speed, [this] { ScriptedRippleEffect(); });
        break;
    case 15:
        RunWhenDue(15, speed, [this] { TwinkleEffect(); });
        break;
    case 16:
        RunWhenDue(16, speed, [this] { BounceRippleEffect(); });
        break;
    case 17:
        RunWhenDue(17, speed, [this] { PresetColorEffect(); });
        break;
    case 18:
        RunWhenDue(18, speed, [this] { DiagonalRainbowEffect(); });
        break;
    case 19:
        RunWhenDue(19, speed, [this] { SweepEffect(); });
        break;
    case 20:
        RunWhenDue(20, speed, [this] { CustomColorEffect(); });
        break;
    case 21:
        RunWhenDue(21, speed, [this] { LightsOffEffect(); });
        break;
    // Effect 25 draws with the same fade as effect 7. They differ in DispatchKeyEvent, where 25
    // spreads a press to the surrounding keys and 7 lights just the pressed one.
    case 25:
        RunWhenDue(25, speed, [this] { ReactiveFadeEffect(); });
        break;
    // Effects 26 and 27 pass 5 and 34 instead of their own numbers, the same timing arguments as
    // breathing and blinking.
    case 26:
        RunWhenDue(5, speed, [this] { FourColorBreathingEffect(); });
        break;
    case 27:
        RunWhenDue(34, speed, [this] { FourColorBlinkEffect(); });
        break;
    // The music effect counts ticks and takes no account of the speed setting.
    case 29:
        RunAfterTicks(2, [this] { MusicEffect(); });
        break;
    case 30:
        RunWhenDue(30, speed, [this] { AudioColorEffect(); });
        break;
    case 32:
        RunWhenDue(32, speed, [this] { KeyChaseEffect(); });
        break;
    case 33:
        RunWhenDue(33, speed, [this] { DiagonalTwinkleEffect(); });
        break;
    case 34:
        RunWhenDue(34, speed, [this] { BlinkEffect(); });
        break;
    default:
        PlayLightSequence();
        break;
    }
    // Called after the dispatch whether or not the effect was due in this pass.
    UpdateKeyLights();
}

// Without profileApplied just the record is replaced: the resets and seeds of ApplyDeviceLight do
// not run, so an effect may start on state that another one left. Effects 14 and 32 have branches
// for such leftovers.
void CKeyboardLightEngine::OnLightInfo(const LightInfoRecord& record, bool profileApplied) {
    if (profileApplied)
        ApplyProfileLight(record);
    else
        SetLightInfo(record);
}

void CKeyboardLightEngine::OnFamilyEvent(LightEvent& event) {
    switch (event.kind) {
    case LightEvent::AudioLevels:
        OnAudioLevels(event.values.data(), event.values.size());
        break;
    case LightEvent::AudioBands:
        OnAudioBands(event.values.data(), event.values.size());
        break;
    case LightEvent::AudioLight:
        SetAudioLightColors(event.audio);
        break;
    case LightEvent::KeyPositions:
        SetKeyPositions(event.values);
        break;
    case LightEvent::CustomColors:
        // The colours are moved out, so the event no longer holds them afterwards.
        SetCustomColors(std::move(event.colors));
        break;
    default:
        break;
    }
}

// Restarts the phase even when the effect stays the same, which ApplyDeviceLight alone would not
// do. For effect 19 the hues are zeroed after that call because its default branch has just filled
// them with rainbow values.
void CKeyboardLightEngine::ApplyProfileLight(const LightInfoRecord& record) {
    ApplyDeviceLight(record);
    if (record.SelectItem == 19)
        m_hues.fill(0);
    m_phase = 0;
}

void CKeyboardLightEngine::ApplyDeviceLight(const LightInfoRecord& record) {
    // Must be read before SetLightInfo replaces the record, or the change of effect could not be
    // seen.
    const uint8_t before = m_info.SelectItem;
    SetLightInfo(record);
    const uint8_t effect = record.SelectItem;
    // Effect 20 is set up again on each call, so its stored colours are put back into the frame
    // even when it was already selected.
    if (effect != before || effect == 20) {
        // Comes before the seeding, since it clears the rings, levels and hues that the seeds
        // below write.
        ResetEffectState();
        switch (effect) {
        case 13:
            SeedCentreRipple();
            break;
        case 15:
            InitColumnPhases();
            break;
        case 16:
            SeedEdgeRipple();
            break;
        case 20:
            LoadCustomColors();
            break;
        case 33:
            InitDiagonalPhases();
            break;
        default:
            InitRainbowPhases();
            break;
        }
    }
}

void CKeyboardLightEngine::SetKeyPositions(const std::vector<int32_t>& positions) {
    // A short list leaves the remaining keys without a position, and entries beyond the last UI
    // key are ignored.
    for (size_t k = 0; k < m_keyPositions.size(); ++k)
        m_keyPositions[k] = k < positions.size() ? positions[k] : KeyboardKeyMaps::kNone;
}

void CKeyboardLightEngine::SetCustomColors(std::vector<LedColor> colors) {
    // Brings the list to the full LED count: missing entries become default colours and surplus
    // ones are cut. Outside effect 20 the colours are just kept until ApplyDeviceLight selects it.
    colors.resize(size_t(CLightTables::kMaxLeds));
    m_customColors = std::move(colors);
    if (m_info.SelectItem == 20)
        LoadCustomColors();
}

// Writes the colours straight into the frame. CustomColorEffect never sets them again, it only
// adjusts their level, so they have to be loaded before it runs.
void CKeyboardLightEngine::LoadCustomColors() {
    for (int k = 0; k < GetLedCount() && k < int(m_customColors.size()); ++k)
        m_frame[size_t(k)] = m_customColors[size_t(k)];
}

// Turns a device key position into a UI key index by a linear search of m_keyPositions. State 1 is
// a press and 2 a release; other states are dropped. If two UI keys share a position, the lower
// index gets the event.
void CKeyboardLightEngine::OnDeviceKeyEvent(int position, uint8_t state) {
    if (state != 1 && state != 2)
        return;
    // A UI key without a position holds 0xFF, which no report may match.
    if (position < 0 || position >= int(KeyboardKeyMaps::kMaxKeyPositions))
        return;
    for (size_t k = 0; k < m_keyPositions.size(); ++k) {
        if (m_keyPositions[k] == position) {
            DispatchKeyEvent(int(k), state);
            return;
        }
    }
}

// The UI key index also serves as the LED index from here on, hence the IsLed check. Effects not
// listed here do not react to keys.
void CKeyboardLightEngine::DispatchKeyEvent(int key, uint8_t state) {
    if (!IsLed(key) || (state != 1 && state != 2))
        return;
    switch (m_info.SelectItem) {
    case 25:
        RippleFromKey(key, state);
        break;
    case 8:
        StartRippleAtKey(key, state);
        break;
    case 7:
        LightKeyOnPress(key, state);
        break;
    case 9:
        StartRippleAtKey2(key, state);
        break;
    default:
        break;
    }
}

void CKeyboardLightEngine::ResetEffectState() {
    m_phase = 0;
    m_stage = 0;
    m_hues.fill(0);
    m_keyStates.fill(0);
    m_levels.fill(0);
    for (auto& ring : m_rings)
        ring.fill(0);
    ClearAudioBuffers();
}

void CKeyboardLightEngine::ClearAudioBuffers() {
    m_levelsIn.fill(0);
    // A set flag makes music style 4 wait for the column's bottom key to be dim before it starts a
    // new bar. After a full reset the levels are 0, so the wait ends at once.
    m_peak.fill(true);
}

void CKeyboardLightEngine::Draw(int led) {
    if (!IsLed(led))
        return;
    // The hue counts only in multicolour mode; otherwise the record's single colour is used and
    // the stored hue has no effect.
    const LedColor c = m_info.MultiColor ? CLightTables::Hue(m_hues[size_t(led)]) : RecordColor();
    SetLed(led, c.AtLevel(CLightTables::Scale(m_levels[size_t(led)], Brightness())));
}

void CKeyboardLightEngine::FillColumn(int column, LedColor c) {
    for (int r = 0; r < T::kRows; ++r) {
        const int led = T::Matrix(column, r);
        if (IsKey(led))
            SetLed(led, c);
    }
}

bool CKeyboardLightEngine::CellDim(int column, int row, uint8_t below) const {
    const int led = T::Matrix(column, row);
    // A cell without an LED counts as dim. The falling bars of the music styles ask about the cell
    // next to them, and a gap in the matrix would otherwise keep them from fading.
    return !IsLed(led) || m_levels[size_t(led)] < below;
}

void CKeyboardLightEngine::Light(int led) {
    if (!IsLed(led))
        return;
    m_levels[size_t(led)] = 255;
    // A new random hue at each call, so a ripple front in multicolour mode is speckled rather than
    // uniform.
    if (m_info.MultiColor)
        m_hues[size_t(led)] = uint8_t(Random() % CLightTables::kHueCycle);
}

void CKeyboardLightEngine::InitRainbowPhases() {
    // Steps of 33 put neighbouring LEDs far apart on the wheel: 33, 66, 99, 132, 165, then 198 -
    // 192 = 6.
    unsigned h = 0;
    for (uint8_t& hue : m_hues) {
        h += 33;
        if (h > 192)
            h -= 192;
        hue = uint8_t(h);
    }
}

void CKeyboardLightEngine::InitColumnPhases() {
    for (int c = 0; c < T::kColumns; ++c) {
        for (int r = 0; r < T::kRows; ++r) {
            const int led = T::Matrix(c, r);
            if (!IsKey(led))
                continue;
            // For effect 15 m_levels holds no brightness but each key's place on the twinkle
            // curve, which TwinkleEffect then advances.
            m_levels[size_t(led)] = T::TwinkleStart(c, r);
            m_hues[size_t(led)] = uint8_t(6 * c);
        }
    }
}

void CKeyboardLightEngine::InitDiagonalPhases() {
    for (int c = 0; c < T::kColumns; ++c) {
        // Each column starts 8 lower than the one before and each row takes off another 35, so
        // equal phases run diagonally. Column 0 gives 157, 122, 87, 52, 17.
        uint8_t v = uint8_t(192 - 8 * c);
        for (int r = 0; r < T::kRows7; ++r) {
            v = uint8_t(v - 35);
            // A subtraction below 0 wraps the byte to a high value, which is folded back under the
            // cycle: 17 - 35 becomes 238, then 192 - (255 - 238) = 175. The value moves on before
            // the LED check, so a gap does not shift the cells below it.
            if (v >= 192)
                v = uint8_t(192 - (255 - v));
            const int led = T::Matrix7(c, r);
            if (!IsLed(led))
                continue;
            m_twinkle[size_t(led)] = v;
            m_hues[size_t(led)] = uint8_t(7 * c);
        }
    }
}

void CKeyboardLightEngine::SeedEdgeRipple() {
    // Bit r of a ring column stands for row r, so 0x01 at column 1 is the top row near the left
    // edge.
    MarkAllRings(1, 0x01);
}

void CKeyboardLightEngine::SeedCentreRipple() {
    // Bit 0x40 is row 6; the ripple climbs from there as rings A and B shift their bits right.
    MarkAllRings(9, 0x40);
}

uint8_t CKeyboardLightEngine::RingBits(size_t column) const {
    return uint8_t(m_rings[RingA][column] | m_rings[RingB][column] | m_rings[RingC][column] |
                   m_rings[RingD][column]);
}

// Marking the same cell in all four rings starts a ripple in every direction, because each ring
// carries one quarter of it. The bits are ORed in, so ripples under way survive. The column is not
// checked here and must lie inside the matrix.
void CKeyboardLightEngine::MarkAllRings(size_t column, uint8_t bits) {
    for (auto& ring : m_rings)
        ring[column] |= bits;
}

// Unlike MarkAllRings, this and SetRing accept any ring or column: outside the range a read gives
// 0 and a write does nothing.
uint8_t CKeyboardLightEngine::GetRing(int ring, int column) const {
    if (ring < 0 || ring >= kRingCount || column < 0 || column >= T::kColumns)
        return 0;
    return m_rings[size_t(ring)][size_t(column)];
}

void CKeyboardLightEngine::SetRing(int ring, int column, uint8_t bits) {
    if (ring >= 0 && ring < kRingCount && column >= 0 && column < T::kColumns)
        m_rings[size_t(ring)][size_t(column)] = bits;
}

void CKeyboardLightEngine::BreathingEffect() {
    m_phase = uint8_t(m_phase + 1);
    // Compares with >= rather than ==, so a larger phase left by another effect also returns to
    // the start.
    if (m_phase >= CLightTables::kBreathCount)
        m_phase = 0;
    const uint8_t level = CLightTables::Scale(CLightTables::BreathCurve(m_phase), Brightness());
    for (int c = 0; c < T::kColumns; ++c) {
        // The hue depends on the column alone, 7 steps apart, and stays put; only the common level
        // breathes.
        const LedColor colour = m_info.MultiColor ? CLightTables::Hue(uint8_t(7 * c)) : RecordColor();
        FillColumn(c, colour.AtLevel(level));
    }
}

void CKeyboardLightEngine::StaticEffect() {
    if (!m_info.MultiColor) {
        Fill(RecordColor().AtLevel(Brightness()));
        return;
    }
    uint8_t h = 150;
    for (int d = 0; d < T::kDiagonals; ++d) {
        // The hue falls by 12 per diagonal: 138, 126 and so on to 6. The next step wraps the byte
        // to 250, which is over 191 and restarts at 150.
        h = uint8_t(h - 12);
        if (h > 191)
            h = 150;
        for (int cell = 0; cell < T::kDiagonalCells; ++cell) {
            const int led = T::FindKeyCode(T::Diagonal(d, cell));
            if (IsKey(led))
                SetLed(led, CLightTables::Hue(h).AtLevel(Brightness()));
        }
    }
}

void CKeyboardLightEngine::ColumnWaveEffect() {
    if (m_info.MultiColor) {
        // One shared phase moves and the columns sit 7 steps apart on it, so the pattern travels
        // across the board. The two colour modes wrap at different bounds because one walks the
        // hue wheel and the other the wave curve.
        m_phase = StepPhase(m_info.Fx, CLightTables::kHueCycle, m_phase, 1);
        unsigned h = Wrap(m_phase, 1, CLightTables::kHueCycle);
        for (int c = 0; c < T::kColumns; ++c) {
            FillColumn(c, CLightTables::Hue(uint8_t(h)).AtLevel(Brightness()));
            h = Wrap(h, 7, CLightTables::kHueCycle);
        }
        return;
    }
    m_phase = StepPhase(m_info.Fx, CLightTables::kWaveCount, m_phase, 1);
    unsigned w = Wrap(m_phase, 1, CLightTables::kWaveCount);
    for (int c = 0; c < T::kColumns; ++c) {
        FillColumn(
            c, RecordColor().AtLevel(CLightTables::Scale(CLightTables::WaveCurve(uint8_t(w)), Brightness())));
        w = Wrap(w, 7, CLightTables::kWaveCount);
    }
}

void CKeyboardLightEngine::ColumnSpectrumEffect() {
    if (m_info.MultiColor) {
        m_phase = StepPhase(m_info.Fx, CLightTables::kHueCycle, m_phase, 1);
        unsigned h = m_phase;
        for (int c = 0; c < T::kColumns; ++c) {
            FillColumn(c, CLightTables::Hue(uint8_t(h)).AtLevel(Brightness()));
            // Just 2 hue steps between columns, against 7 in ColumnWaveEffect, so less of the
            // wheel is in view at a time.
            h = Wrap(h, 2, CLightTables::kHueCycle);
        }
        return;
    }
    // The single-colour form uses the first 128 entries of the twinkle curve, so phase and walk
    // both wrap at 128.
    m_phase = StepPhase(m_info.Fx, 128, m_phase, 1);
    unsigned w = m_phase;
    for (int c = 0; c < T::kColumns; ++c) {
        FillColumn(c, RecordColor().AtLevel(CLightTables::Scale(T::TwinkleCurve(int(w)), Brightness())));
        w = Wrap(w, 7, 128);
    }
}

void CKeyboardLightEngine::KeyOrderWaveEffect() {
    const bool multi = m_info.MultiColor != 0;
    const unsigned bound = multi ? CLightTables::kHueCycle : CLightTables::kWaveCount;
    m_phase = StepPhase(m_info.Fx, uint8_t(bound), m_phase, 1);
    unsigned p = m_phase;
    for (int i = 0; i < T::kKeyOrderCount; ++i) {
        const int led = T::KeyOrder(i);
        // An entry without an LED is skipped before p advances, so the wave closes up over it and
        // keeps its 5-step spacing between lit keys.
        if (!IsLed(led))
            continue;
        if (multi)
            SetLed(led, CLightTables::Hue(uint8_t(p)).AtLevel(Brightness()));
        else
            SetLed(led, RecordColor().AtLevel(
                            CLightTables::Scale(CLightTables::WaveCurve(uint8_t(p)), Brightness())));
        p = Wrap(p, 5, bound);
    }
}

void CKeyboardLightEngine::StarlightEffect() {
    for (int n = 0; n < 6; ++n) {
        // Six draws per run, which may hit the same key twice; the later draw then just replaces
        // the hue.
        const int led = T::KeyOrder(T::StarPick(int(Random() % T::kStarPicksUsed)));
        if (!IsLed(led))
            continue;
        m_hues[size_t(led)] = uint8_t(Random() % CLightTables::kHueCycle);
        m_levels[size_t(led)] = 255;
    }
    DecayAndDrawKeys(10);
}

// The code goes to DecayLevel; the callers here pass their effect's number. The level falls first
// and is drawn afterwards, so the frame shows the lowered value.
void CKeyboardLightEngine::DecayAndDrawKeys(uint8_t code) {
    for (int i = 0; i < T::kKeyLeds; ++i) {
        DecayLevel(i, code);
        Draw(i);
    }
}

void CKeyboardLightEngine::RainbowCycleEffect() {
    for (int i = 0; i < CLightTables::kMaxLeds; ++i) {
        uint8_t& hue = m_hues[size_t(i)];
        // The hues of LEDs that are not keys move on too, though they are not drawn here. All
        // advance together, which keeps the spread that InitRainbowPhases gave them.
        hue = uint8_t(hue + 1);
        if (hue > 191)
            hue = 0;
        if (IsKey(i))
            SetLed(i, CLightTables::Hue(hue).AtLevel(Brightness()));
    }
}

void CKeyboardLightEngine::RowWaveEffect() {
    m_phase = StepPhase(m_info.Fx, CLightTables::kHueCycle, m_phase, 1);
    unsigned h = Wrap(m_phase, 1, CLightTables::kHueCycle);
    for (int r = 0; r < T::kRows; ++r) {
        for (int c = 0; c < T::kColumns; ++c) {
            const int led = T::Matrix(c, r);
            if (IsKey(led))
                SetLed(led, CLightTables::Hue(uint8_t(h)).AtLevel(Brightness()));
        }
        // Advances once per row, outside the column loop, so a whole row shares one hue and the
        // next lies 24 further on.
        h = Wrap(h, 24, CLightTables::kHueCycle);
    }
}

void CKeyboardLightEngine::TwinkleEffect() {
    for (int i = 0; i < T::kKeyOrderCount; ++i) {
        const int led = T::KeyOrder(i);
        if (!IsKey(led))
            continue;
        // Passes the level entry by reference as the curve phase; InitColumnPhases set its start.
        // With step 2 a full cycle takes 96 runs.
        DrawTwinkle(led, m_levels[size_t(led)], 2);
    }
}

void CKeyboardLightEngine::PresetColorEffect() {
    switch (m_info.WKPXLedMode) {
    case 1:
        m_phase = 25;
        break;
    case 2:
        m_phase = 70;
        break;
    case 3:
        m_phase = 95;
        break;
    default:
        m_phase = 174;
        break;
    }
    // m_phase serves as a fixed hue here and does not move. The multicolour setting plays no part.
    Fill(CLightTables::Hue(m_phase).AtLevel(Brightness()));
}

void CKeyboardLightEngine::DiagonalRainbowEffect() {
    m_phase = StepPhase(m_info.Fx, CLightTables::kHueCycle, m_phase, 1);
    unsigned h = m_phase;
    for (int d = 0; d < T::kDiagonals; ++d) {
        h = Wrap(h, 7, CLightTables::kHueCycle);
        for (int cell = 0; cell < T::kDiagonalCells; ++cell) {
            const int led = T::FindKeyCode(T::Diagonal(d, cell));
            if (IsLed(led))
                SetLed(led, CLightTables::Hue(uint8_t(h)).AtLevel(Brightness()));
        }
    }
}

void CKeyboardLightEngine::SweepEffect() {
    m_phase = StepPhase(m_info.Fx, T::kSweepSteps, m_phase, 1);
    for (int cell = 0; cell < T::kSweepCells; ++cell) {
        const int led = T::Sweep(m_phase, cell);
        if (!IsLed(led))
            continue;
        // Cells under the sweep restart at full level and hue 0. The loop below lowers them in the
        // same run, so they first appear at 250 and hue 3, and a level needs 51 runs to reach 0.
        m_levels[size_t(led)] = 255;
        m_hues[size_t(led)] = 0;
    }
    for (int i = 0; i < CLightTables::kMaxLeds; ++i) {
        // A level another effect left between the steps of 5 ends at 0 rather than wrapping to full.
        m_levels[size_t(i)] = LowerBy(m_levels[size_t(i)], 5);
        uint8_t& hue = m_hues[size_t(i)];
        // Starting from 0, steps of 3 land exactly on 255 after 85 runs and the hue rests there. A
        // hue that is not a multiple of 3 would step past 255 and wrap.
        if (hue != 255)
            hue = uint8_t(hue + 3);
        if (m_info.MultiColor)
            SetLed(i, CLightTables::Hue(hue).AtLevel(Brightness()));
        else
            SetLed(i, RecordColor().AtLevel(CLightTables::Scale(m_levels[size_t(i)], Brightness())));
    }
}

void CKeyboardLightEngine::KeyChaseEffect() {
    // Forward, the phases below kChaseCount each light one key and one further run returns to 0.
    // Backward, phase 0 jumps to kChaseCount and the following runs light keys from the last down
    // to the first. Either way one run per round lights nothing new.
    if (m_info.Fx) {
        if (m_phase < T::kChaseCount) {
            const int led = T::Chase(m_phase);
            if (IsLed(led))
                m_levels[size_t(led)] = 254;
            ++m_phase;
        } else {
            m_phase = 0;
        }
    } else if (m_phase == 0) {
        m_phase = T::kChaseCount;
    } else {
        // A phase left above the chase by another effect starts the backward pass at its end.
        m_phase = m_phase > T::kChaseCount ? uint8_t(T::kChaseCount - 1) : uint8_t(m_phase - 1);
        const int led = T::Chase(m_phase);
        if (IsLed(led))
            m_levels[size_t(led)] = 254;
    }
    for (int i = 0; i < T::kKeyOrderCount; ++i) {
        const int led = T::KeyOrder(i);
        if (!IsLed(led))
            continue;
        // Each key that the chase has passed loses level from run to run, which draws the tail
        // behind the moving one.
        DecayLevel(led, 32);
        Draw(led);
    }
}

void CKeyboardLightEngine::DiagonalTwinkleEffect() {
    for (int i = 0; i < T::kKeyOrderCount; ++i) {
        const int led = T::KeyOrder(i);
        if (!IsLed(led))
            continue;
        DrawTwinkle(led, m_twinkle[size_t(led)], 1);
    }
}

// Works on a phase that the caller owns: m_levels for effect 15, m_twinkle for effect 33. Passing
// 191 ends the cycle, and that is the one moment the key takes a new random hue, so its colour
// holds through a whole twinkle.
void CKeyboardLightEngine::DrawTwinkle(int led, uint8_t& phase, uint8_t step) {
    phase = uint8_t(phase + step);
    if (phase > 191) {
        phase = 0;
        m_hues[size_t(led)] = uint8_t(Random() % CLightTables::kHueCycle);
    }
    const LedColor c = m_info.MultiColor ? CLightTables::Hue(m_hues[size_t(led)]) : RecordColor();
    SetLed(led, c.AtLevel(CLightTables::Scale(T::TwinkleCurve(phase), Brightness())));
}

void CKeyboardLightEngine::CustomColorEffect() {
    const uint8_t level = Brightness();
    // Replaces the level and leaves the colour, so a brightness change shows without loading the
    // colours again.
    for (int i = 0; i < T::kKeyLeds && i < GetLedCount(); ++i)
        m_frame[size_t(i)].level = level;
}

// Lights the cells on which a ring currently has a bit. It runs before the rings move, so a fresh
// ripple shows at its starting key first.
void CKeyboardLightEngine::MarkRippleKeys() {
    for (int c = 0; c < T::kColumns; ++c) {
        const uint8_t bits = RingBits(size_t(c));
        for (int r = 0; r < T::kRows; ++r) {
            if (bits & (1u << r))
                Light(T::Matrix(c, r));
        }
    }
}

// Moves each ring's front one cell outwards: A goes up and left, B up and right, C down and right,
// D down and left. Together they form a growing diamond. A mark at column 5, row 2 becomes, in
// ring A, column 5 row 1 and column 4 row 2. Bits shifted out of the byte or past an edge column
// are gone.
void CKeyboardLightEngine::SpreadRipples() {
    auto& a = m_rings[RingA];
    auto& b = m_rings[RingB];
    auto& c = m_rings[RingC];
    auto& d = m_rings[RingD];
    const size_t last = T::kColumns - 1;
    // A and D read the column to their right, which is still unchanged when walking left to right.
    for (size_t k = 0; k < last; ++k) {
        a[k] = uint8_t((a[k] >> 1) | a[k + 1]);
        d[k] = uint8_t((d[k] << 1) | d[k + 1]);
    }
    a[last] = uint8_t(a[last] >> 1);
    d[last] = uint8_t(d[last] << 1);
    // B and C take from the column on their left, so they walk from right to left; the other way
    // round a bit would run across the whole board in one step.
    for (size_t k = last; k > 0; --k) {
        b[k] = uint8_t((b[k] >> 1) | b[k - 1]);
        c[k] = uint8_t((c[k] << 1) | c[k - 1]);
    }
    b[0] = uint8_t(b[0] >> 1);
    c[0] = uint8_t(c[0] << 1);
}

// Keeps the bits in their row: B carries them right and D left, one column per run. A and C are
// emptied because MarkAllRings fills them as well and they would otherwise stand still at the
// starting key.
void CKeyboardLightEngine::ShiftRipplesAlongRows() {
    m_rings[RingA].fill(0);
    m_rings[RingC].fill(0);
    auto& b = m_rings[RingB];
    auto& d = m_rings[RingD];
    const size_t last = T::kColumns - 1;
    for (size_t k = last; k > 0; --k)
        b[k] = b[k - 1];
    b[0] = 0;
    for (size_t k = 0; k < last; ++k)
        d[k] = d[k + 1];
    d[last] = 0;
}

void CKeyboardLightEngine::StartRippleAtKey(int key, uint8_t state) {
    int c = 0;
    int r = 0;
    // Only a press starts a ripple, and a key with no place in the matrix starts none.
    if (state != 1 || !T::FindInMatrix(key, c, r))
        return;
    MarkAllRings(size_t(c), uint8_t(1u << r));
}

void CKeyboardLightEngine::LightKeyOnPress(int key, uint8_t state) {
    if (!IsLed(key) || (state != 1 && state != 2))
        return;
    // Press and release both set full level and a new hue. ReactiveFadeEffect leaves the key at
    // 255 while the state is 1 and takes off 5 per run once it is 2, so it is dark after 51 runs.
    m_keyStates[size_t(key)] = state;
    m_levels[size_t(key)] = 255;
    m_hues[size_t(key)] = uint8_t(Random() % CLightTables::kHueCycle);
}

void CKeyboardLightEngine::RippleFromKey(int key, uint8_t state) {
    int c = 0;
    int r = 0;
    if (!IsKey(key) || !T::FindInMatrix(key, c, r))
        return;
    // A press lights the key fully and raises its neighbours at once. Their state 1 then lets
    // ReactiveFadeEffect go on raising them by 15 per run: a direct neighbour starting from 0 gets
    // 150 and is at 255 seven runs later.
    if (state == 1) {
        m_keyStates[size_t(key)] = 1;
        m_held[size_t(key)] = 1;
        m_levels[size_t(key)] = 255;
        for (const Neighbour& n : kNeighbours) {
            // The offsets may point outside the matrix, so the result has to pass IsKey before it
            // is used as an index.
            const int led = T::Matrix(c + n.dc, r + n.dr);
            if (!IsKey(led))
                continue;
            m_keyStates[size_t(led)] = 1;
            m_levels[size_t(led)] = RaiseBy(m_levels[size_t(led)], n.raise);
        }
    } else if (state == 2) {
        for (const Neighbour& n : kNeighbours) {
            const int led = T::Matrix(c + n.dc, r + n.dr);
            // A cell that another held key also reaches stays lit. Otherwise it drops at once and
            // then fades by 5 per run: a direct neighbour at 255 goes to 240 and needs 48 more
            // runs.
            if (!IsKey(led) || HasPressedNeighbour(c + n.dc, r + n.dr, key))
                continue;
            m_keyStates[size_t(led)] = 2;
            m_levels[size_t(led)] = LowerBy(m_levels[size_t(led)], n.lower);
        }
        // The released key itself gets no immediate drop, just the fading state, and not even that
        // while another held key reaches it.
        if (!HasPressedNeighbour(c, r, key))
            m_keyStates[size_t(key)] = 2;
        m_held[size_t(key)] = 0;
    }
}

// Tells whether a held key other than `key` sits on the cell or reaches it. `key` is left out
// because its m_held entry is still set while its release is being handled.
bool CKeyboardLightEngine::HasPressedNeighbour(int column, int row, int key) const {
    auto heldOther = [&](int cc, int rr) {
        const int led = T::Matrix(cc, rr);
        return IsLed(led) && led != key && m_held[size_t(led)] != 0;
    };
    if (heldOther(column, row))
        return true;
    for (const Neighbour& n : kNeighbours) {
        if (heldOther(column + n.dc, row + n.dr))
            return true;
    }
    return false;
}

void CKeyboardLightEngine::ReactiveFadeEffect() {
    for (int i = 0; i < T::kKeyLeds; ++i) {
        uint8_t& level = m_levels[size_t(i)];
        // State 1 climbs to 255, state 2 falls to 0, and a key still at state 0 keeps its level.
        if (m_keyStates[size_t(i)] == 1 && level < 255)
            level = RaiseBy(level, 15);
        else if (m_keyStates[size_t(i)] == 2 && level != 0)
            level = LowerBy(level, 5);
        Draw(i);
    }
}

void CKeyboardLightEngine::ReactiveRippleEffect() {
    MarkRippleKeys();
    SpreadRipples();
    for (int i = 0; i < T::kKeyLeds; ++i) {
        DecayLevel(i, m_info.SelectItem);
        uint8_t& hue = m_hues[size_t(i)];
        hue = uint8_t(hue + 7);
        if (hue >= CLightTables::kHueCycle)
            hue = 0;
        Draw(i);
    }
}

void CKeyboardLightEngine::RippleEffect() {
    MarkRippleKeys();
    ShiftRipplesAlongRows();
    DecayAndDrawKeys(m_info.SelectItem);
}

void CKeyboardLightEngine::PulseRippleEffect() {
    // When the front crosses column 9 at row 0 or row 6, it is marked again in all rings and so
    // turns round. From 0x40 it takes six spreads up to 0x01, then six back down. The exact
    // comparison ignores moments when other bits are set there too.
    const uint8_t m = RingBits(9);
    if (m == 0x01 || m == 0x40)
        MarkAllRings(9, m);
    // The rings move every second run while decay and drawing go on in each, so the ripple travels
    // at half pace but fades smoothly.
    if (m_stage > 1) {
        m_stage = 0;
        MarkRippleKeys();
        SpreadRipples();
    }
    ++m_stage;
    DecayAndDrawKeys(m_info.SelectItem);
}

void CKeyboardLightEngine::ScriptedRippleEffect() {
    switch (m_stage) {
    case 0:
        // Stage 0 plays the script for 20 runs, phases 0 to 19, lighting one group of cells in
        // each.
        for (int cell = 0; cell < T::kScriptCells; ++cell)
            Light(T::Script(m_phase, cell));
        ++m_phase;
        if (m_phase > 19) {
            m_phase = 0;
            m_stage = 1;
        }
        break;
    case 1:
        // Stage 1 lights a pair per run for 31 runs, repeating the pair list as needed, then waits
        // until LED 72 has faded to 0 before the ripple starts.
        if (m_phase < 31) {
            Light(T::ScriptPair(m_phase % T::kScriptPairs, 0));
            Light(T::ScriptPair(m_phase % T::kScriptPairs, 1));
            ++m_phase;
        } else if (m_levels[72] == 0) {
            m_stage = 2;
            m_phase = 0;
        }
        break;
    case 2:
        StartRippleAtKey(52, 1);
        m_stage = 3;
        break;
    case 3:
        MarkRippleKeys();
        SpreadRipples();
        // MarkRippleKeys sets LED 124 to 255 in the run in which the front reaches it. The ripple
        // then stops moving, and stage 4 waits for that LED to go dark before the show starts
        // again.
        if (m_levels[124] != 0)
            m_stage = 4;
        break;
    case 4:
        if (m_levels[124] == 0) {
            m_stage = 0;
            m_phase = 0;
        }
        break;
    default:
        // A stage another effect left behind restarts the show.
        m_stage = 0;
        m_phase = 0;
        break;
    }
    // Runs in every stage, which the waits on LEDs 72 and 124 need: without the decay those levels
    // would never reach 0.
    DecayAndDrawKeys(m_info.SelectItem);
}

void CKeyboardLightEngine::BounceRippleEffect() {
    // The ripple bounces between column 1, row 0 and column 22, row 6. Those cells are 21 columns
    // and 6 rows apart, so a crossing takes 27 spreads; on arrival it is marked in all rings and
    // sets off back.
    if (RingBits(1) == 0x01)
        MarkAllRings(1, 0x01);
    if (RingBits(22) == 0x40)
        MarkAllRings(22, 0x40);
    MarkRippleKeys();
    SpreadRipples();
    for (int i = 0; i < T::kKeyOrderCount; ++i) {
        const int led = T::KeyOrder(i);
        if (!IsKey(led))
            continue;
        DecayLevel(led, m_info.SelectItem);
        Draw(led);
    }
}

// Turns the scale round: silence gives 600 and a full level 0, so a louder sound means a smaller
// value and an earlier bar start. A single clamped level stays within 0 to 600, but a band from
// SumBands can exceed the maximum: seven full levels divided by 3 come to about 600 - 1400, and
// the result is 500.
int32_t CKeyboardLightEngine::BarValue(int32_t level) {
    const int32_t v = 600 - level * 600 / kMaxAudioLevel;
    return v < 0 ? 500 : v;
}

void CKeyboardLightEngine::OnAudioLevels(const int32_t* levels, size_t count) {
    // Stores the report clamped to 0 to kMaxAudioLevel, with 0 for missing entries or a null
    // pointer. A report that no style has taken yet is overwritten.
    for (size_t i = 0; i < m_levelsIn.size(); ++i) {
        int32_t v = levels && i < count ? levels[i] : 0;
        if (v < 0)
            v = 0;
        if (v > kMaxAudioLevel)
            v = kMaxAudioLevel;
        m_levelsIn[i] = v;
    }
    // Music style 2 takes its levels here, on arrival, because they start ripples instead of
    // shaping bars.
    if (m_info.SelectItem != 29 || m_audio.AudioMode != 2)
        return;
    const Levels taken = TakeAudioLevels();
    int32_t s = 0;
    for (int32_t level : taken)
        s += BarValue(level);
    // Adds 0 for silence and up to 25 for full sound; an average of 300 adds 25 - 12 = 13. At full
    // sound the sums are 25, 50, 75, so the third report passes 70 and starts a ripple.
    m_rippleAccumulator += 25 - ((s / 25) * 25) / 600;
    if (m_rippleAccumulator > 70) {
        m_rippleAccumulator = 0;
        StartRippleAtKey(51, 1);
    }
}

void CKeyboardLightEngine::OnAudioBands(const int32_t* values, size_t count) {
    for (size_t i = 0; i < m_audioColor.size(); ++i)
        m_audioColor[i] = values && i < count ? values[i] : 0;
}

// Hands the levels over and clears them, so a report is used once. If none arrives before the next
// run, the bars see silence and fall.
CKeyboardLightEngine::Levels CKeyboardLightEngine::TakeAudioLevels() {
    const Levels taken = m_levelsIn;
    m_levelsIn.fill(0);
    return taken;
}

LedColor CKeyboardLightEngine::Background() const {
    // The brightness is already included here, whereas Foreground leaves it to the caller to apply
    // a level.
    return LedColor::Rgb(m_audio.BkColorR, m_audio.BkColorG, m_audio.BkColorB, Brightness());
}

LedColor CKeyboardLightEngine::Foreground(uint8_t hue) const {
    if (m_audio.SevenColorFlags)
        return CLightTables::Hue(hue);
    return LedColor::Rgb(m_audio.FgColorR, m_audio.FgColorG, m_audio.FgColorB);
}

void CKeyboardLightEngine::DrawUnlit(int led, uint8_t hue) {
    if (!IsLed(led))
        return;
    const uint8_t level = m_levels[size_t(led)];
    // Below 10 the cell counts as gone and shows the background. CellDim is asked with the same
    // limit in most bar styles, so the next cell starts to fade as this one disappears.
    if (level < 10)
        SetLed(led, Background());
    else
        SetLed(led, Foreground(hue).AtLevel(CLightTables::Scale(level, Brightness())));
}

void CKeyboardLightEngine::DrawLit(int led, uint8_t hue) {
    if (!IsLed(led))
        return;
    m_levels[size_t(led)] = 255;
    SetLed(led, Foreground(hue).AtLevel(CLightTables::Scale(255, Brightness())));
}

// An unlit cell is not necessarily dark: it shows what is left of its level, while a lit one is
// set back to 255.
void CKeyboardLightEngine::DrawBarCell(int led, bool unlit, uint8_t hue) {
    if (unlit)
        DrawUnlit(led, hue);
    else
        DrawLit(led, hue);
}

void CKeyboardLightEngine::MusicEffect() {
    switch (m_audio.AudioMode) {
    case 0:
        MusicStyle0Effect();
        break;
    case 1:
        MusicStyle1Effect();
        break;
    case 2:
        MusicStyle2Effect();
        break;
    case 3:
        MusicStyle3Effect();
        break;
    case 4:
        MusicStyle4Effect();
        break;
    case 5:
        MusicStyle5Effect();
        break;
    case 6:
        MusicStyle6Effect();
        break;
    // An unknown mode draws nothing, so the frame stays as it was.
    default:
        break;
    }
}

void CKeyboardLightEngine::MusicStyle0Effect() {
    const Levels levels = TakeAudioLevels();
    m_phase = StepPhase(m_info.Fx, CLightTables::kHueCycle, m_phase, 1);
    unsigned h = m_phase;
    if (m_musicFrames > 30) {
        m_musicFrames = 0;
        m_hueIndex = StepPhase(m_info.Fx, kAudioLevelCount, m_hueIndex, 1);
    }
    ++m_musicFrames;
    for (int c = 0; c < T::kColumns; ++c) {
        h = Wrap(h, 10, CLightTables::kHueCycle);
        // First lit row, counted from the top. Silence gives 700 * 6 / 600 = 7, below the bottom
        // row; half level gives 4, so rows 4 and 5 are lit; full level gives 1.
        const int32_t top = ((600 - levels[size_t(c)] * 600 / kMaxAudioLevel + 100) * 6) / 600;
        for (int r = 0; r < T::kRows; ++r) {
            const int led = T::Matrix(c, r);
            if (!IsKey(led))
                continue;
            // A cell fades only once the one above it is dim, so a bar sinks from its tip instead
            // of fading as a whole. The other bar styles use the same rule along their own
            // direction.
            if (r == 0 || CellDim(c, r - 1, 10))
                DecayLevel(led, 29);
            DrawBarCell(led, r < top, uint8_t(h));
        }
    }
}

void CKeyboardLightEngine::MusicStyle1Effect() {
    const Levels levels = TakeAudioLevels();
    m_phase = StepPhase(m_info.Fx, CLightTables::kHueCycle, m_phase, 1);
    m_hueIndex = StepPhase(m_info.Fx, kAudioLevelCount, m_hueIndex, 1);
    unsigned s = m_hueIndex;
    for (int r = 0; r < T::kRows; ++r) {
        // The left bars read levels 3 apart from a start that shifts with m_hueIndex, wrapped into
        // 0 to 24. The right bars read the fixed levels 1, 3, 5 and so on by row.
        s += 3;
        if (s > 24)
            s -= 25;
        const int32_t left = BarValue(levels[s % kAudioLevelCount]);
        const int32_t right = BarValue(levels[size_t(2 * r + 1)]);
        unsigned h = m_phase;
        for (int c = 0; c < T::kColumns; ++c) {
            h = Wrap(h, 7, CLightTables::kHueCycle);
            const int led = T::Matrix(c, r);
            if (!IsKey(led))
                continue;
            bool unlit;
            // The two halves grow outwards from columns 8 and 9 and fade from their outer ends. On
            // the left, full level gives a limit of 100 * 12 / 600 = 2, so columns 2 to 8 are lit;
            // silence gives 14 and none.
            if (c <= 8) {
                if (c == 0 || CellDim(c - 1, r, 10))
                    DecayLevel(led, 29);
                unlit = c < ((left + 100) * 12) / 600;
            } else {
                if (c >= 21 || CellDim(c + 1, r, 10))
                    DecayLevel(led, 29);
                // Mirror of the left side: at full level 12 - 2 = 10, so columns 9 to 19 are lit;
                // in silence 12 - 14 = -2 and none are.
                unlit = 12 - ((right + 100) * 12) / 600 < c - 9;
            }
            DrawBarCell(led, unlit, uint8_t(h));
        }
    }
}

void CKeyboardLightEngine::MusicStyle2Effect() {
    // The result is dropped on purpose: OnAudioLevels has already turned the levels into ripples,
    // and this run just moves and draws them.
    TakeAudioLevels();
    MarkRippleKeys();
    SpreadRipples();
    for (int i = 0; i < CLightTables::kMaxLeds; ++i) {
        DecayLevel(i, 29);
        uint8_t& hue = m_hues[size_t(i)];
        hue = uint8_t(hue + 9);
        if (hue >= CLightTables::kHueCycle)
            hue = 0;
        DrawUnlit(i, hue);
    }
}

void CKeyboardLightEngine::MusicStyle3Effect() {
    const Levels levels = TakeAudioLevels();
    int32_t sum = 0;
    for (int32_t level : levels)
        sum += BarValue(level);
    // k runs from 20 in silence to 0 at full level. It is both the step of the hue phase and the
    // number of diagonals, out of 20, that stay unlit; an average of 300 gives 10.
    const int32_t k = (sum / kAudioLevelCount) * 20 / 600;
    m_phase = StepPhase(m_info.Fx, CLightTables::kHueCycle, m_phase, uint8_t(k));
    unsigned h = m_phase;
    for (int d = 0; d < T::kDiagonals; ++d) {
        h = Wrap(h, 9, CLightTables::kHueCycle);
        for (int cell = 0; cell < T::kDiagonalCells; ++cell) {
            const int led = T::FindKeyCode(T::Diagonal(d, cell));
            if (!IsKey(led))
                continue;
            // An unlit key fades in the colour it last had, which is why that colour is read back
            // from the frame.
            LedColor colour = m_frame[size_t(led)];
            if (d < 20 - k) {
                m_levels[size_t(led)] = 255;
                colour = CLightTables::Hue(uint8_t(h));
            } else {
                DecayLevel(led, 0);
            }
            SetLed(led, colour.AtLevel(CLightTables::Scale(m_levels[size_t(led)], Brightness())));
        }
    }
}

void CKeyboardLightEngine::MusicStyle4Effect() {
    const Levels levels = TakeAudioLevels();
    m_phase = StepPhase(m_info.Fx, CLightTables::kHueCycle, m_phase, 1);
    if (m_musicFrames > 10) {
        m_musicFrames = 0;
        m_hueIndex = StepPhase(m_info.Fx, kAudioLevelCount, m_hueIndex, 0);
    }
    ++m_musicFrames;
    unsigned s = m_hueIndex % kAudioLevelCount;
    for (int c = 0; c < T::kColumns; ++c) {
        s += 1;
        if (s > 24)
            s -= 25;
        const int32_t top = ((600 - levels[s] * 600 / kMaxAudioLevel + 100) * 6) / 600;
        const int bottom = T::Matrix(c, T::kRows - 1);
        for (int r = 0; r < T::kRows; ++r) {
            // Checked again at each row: while the bottom key is dim, the flag set by one row is
            // cleared for the next, so the whole bar from top to bottom is lit in one run. The
            // bottom key is then at 255 and holds the flag until the bar has sunk and that key is
            // below 10.
            if (IsKey(bottom) && m_peak[size_t(c)] && m_levels[size_t(bottom)] < 10)
                m_peak[size_t(c)] = false;
            const int led = T::Matrix(c, r);
            if (!IsKey(led))
                continue;
            if (r == 0 || CellDim(c, r - 1, 5))
                DecayLevel(led, 29);
            DrawUnlit(led, m_hues[size_t(led)]);
            // Set after the cell was drawn, so a new bar becomes visible in the next run.
            if (r >= top && !m_peak[size_t(c)]) {
                m_levels[size_t(led)] = 255;
                m_peak[size_t(c)] = true;
            }
        }
    }
}

// Adds up consecutive levels, groups[b] of them for band b. The divisor is 3 whatever the group
// size, so wide groups weigh more. The group sizes together must not exceed the number of levels,
// since next is not checked.
CKeyboardLightEngine::Bands CKeyboardLightEngine::SumBands(const Levels& levels, const int (&groups)[6]) {
    Bands bands{};
    size_t next = 0;
    for (size_t b = 0; b < bands.size(); ++b) {
        int32_t sum = 0;
        for (int n = 0; n < groups[b]; ++n)
            sum += levels[next++];
        bands[b] = sum / 3;
    }
    return bands;
}

void CKeyboardLightEngine::MusicStyle5Effect() {
    static const int kGroups[6] = {2, 3, 3, 4, 5, 7};
    const Bands bands = SumBands(TakeAudioLevels(), kGroups);
    m_phase = StepPhase(m_info.Fx, CLightTables::kHueCycle, m_phase, 1);
    m_hueIndex = StepPhase(m_info.Fx, 8, m_hueIndex, 1);
    for (int r = 0; r < T::kRows; ++r) {
        // The rows take the bands in reverse, with band 0 on row 5.
        const int32_t v = BarValue(bands[5 - r]);
        unsigned h = m_phase;
        for (int c = 0; c < T::kColumns; ++c) {
            h = Wrap(h, 3, CLightTables::kHueCycle);
            const int led = T::Matrix(c, r);
            if (!IsKey(led))
                continue;
            if (c >= 21 || CellDim(c + 1, r, 10))
                DecayLevel(led, 29);
            // Bars grow from the left. Full level gives 23 - 3 = 20, so columns 0 to 20 are lit; a
            // value of 300 gives 23 - 15 = 8; silence gives 23 - 26 = -3 and none.
            DrawBarCell(led, c > 23 - ((v + 100) * 23) / 600, uint8_t(h));
        }
    }
}

void CKeyboardLightEngine::MusicStyle6Effect() {
    static const int kGroups[6] = {2, 2, 3, 4, 5, 5};
    const Bands bands = SumBands(TakeAudioLevels(), kGroups);
    m_phase = StepPhase(m_info.Fx, CLightTables::kHueCycle, m_phase, 1);
    m_hueIndex = StepPhase(m_info.Fx, kAudioLevelCount, m_hueIndex, 1);
    for (int r = 0; r < T::kRows; ++r) {
        const int32_t w = (BarValue(bands[r]) * 23) / 600;
        unsigned h = m_phase;
        for (int c = 0; c < T::kColumns; ++c) {
            const int led = T::Matrix(c, r);
            if (!IsKey(led))
                continue;
            bool unlit;
            // Odd rows grow from the left and even rows from the right, each fading from its tip.
            // At a value of 300, w is 11: odd rows light columns up to 12, even rows those from 11
            // on.
            if (r % 2) {
                if (c >= 21 || CellDim(c + 1, r, 10))
                    DecayLevel(led, 29);
                unlit = 23 - w < c;
            } else {
                if (c <= 1 || CellDim(c - 1, r, 10))
                    DecayLevel(led, 29);
                unlit = c < w;
            }
            // The hue moves on only for cells that take their colour from the wheel.
            const bool fromWheel = m_audio.SevenColorFlags && (!unlit || m_levels[size_t(led)] >= 10);
            if (fromWheel)
                h = Wrap(h, 2, CLightTables::kHueCycle);
            DrawBarCell(led, unlit, uint8_t(h));
        }
    }
}

void CKeyboardLightEngine::AudioColorEffect() {
    // Takes the first three band values as red, green and blue. The casts keep the low 8 bits, so
    // a value of 256 would read as 0.
    Fill(LedColor::Rgb(uint8_t(m_audioColor[0]), uint8_t(m_audioColor[1]), uint8_t(m_audioColor[2]),
                       Brightness()));
}
