/*
 * Checks the lighting engine from its lookup tables up to whole frames. The first tests cover
 * table lookups, phase stepping, level decay and the trail ring in isolation; the later ones load
 * settings, call Step a number of times and compare the resulting colours. Phases, hue, levels and
 * the clock live in the engine and carry over between passes, so the number of Step calls is part
 * of each expected frame. Per-LED settings come last, drawn over whatever the running effect
 * produced.
 */
#include <gtest/gtest.h>

#include <vector>

#include "devices/accessory/AccessoryLightEngine.h"
#include "devices/LightFrameCheck.h"
#include "devices/lighting/LightTables.h"

namespace {

std::vector<LedColor> Uniform(LedColor c, int n = 8) {
    return std::vector<LedColor>(size_t(n), c);
}

// The hue table has 192 entries and wraps, so 255 reads entry 255 - 192 = 63. Brightness and speed
// past their tables read a valid entry instead of wrapping: brightness 77 gives the full 255, and
// headset speed 200 gives 1 tick.
TEST(LightTables, SpotValuesAndBoundedLookups) {
    struct Case {
        const char* what;
        LedColor actual;
        LedColor expected;
    } colours[] = {
        {"hue 0 starts the red-yellow ramp", CLightTables::Hue(0), {255, 1, 0, 0}},
        {"hue 32 starts yellow-green", CLightTables::Hue(32), {248, 255, 0, 0}},
        {"hue 100 in cyan-blue", CLightTables::Hue(100), {0, 194, 255, 0}},
        {"hue 191 ends at red", CLightTables::Hue(191), {255, 0, 0, 0}},
        {"hue 192 repeats 0", CLightTables::Hue(192), {255, 1, 0, 0}},
        {"hue 255 repeats 63", CLightTables::Hue(255), {0, 255, 0, 0}},
        {"four colour 3", CLightTables::FourColor(3), {255, 0, 0, 0}},
        {"four colour past the table", CLightTables::FourColor(200), {0, 255, 180, 0}},
    };
    for (const Case& c : colours) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected.Pack(), c.actual.Pack());
    }
    // The breath curve has 128 entries, and entry i equals entry 127 - i. The wave curve is its
    // middle part, shifted by 16: wave 47 is breath 63, the peak, and wave 95 is breath 111, which
    // mirrors breath 16 and so gives 22 again.
    struct ByteCase {
        const char* what;
        int actual;
        int expected;
    } bytes[] = {
        {"breath 24", CLightTables::BreathCurve(24), 45},
        {"breath 63 peak", CLightTables::BreathCurve(63), 255},
        {"breath 64 mirrors 63", CLightTables::BreathCurve(64), 255},
        {"breath 127 mirrors 0", CLightTables::BreathCurve(127), 0},
        {"wave 0 is breath 16", CLightTables::WaveCurve(0), 22},
        {"wave 47 is the peak", CLightTables::WaveCurve(47), 255},
        {"wave 95 mirrors 0", CLightTables::WaveCurve(95), 22},
        {"brightness 2", CLightTables::BrightnessLevel(2), 135},
        {"brightness past the table", CLightTables::BrightnessLevel(77), 255},
        {"headset row 0 speed 0", CLightTables::SpeedTicks(SpeedTableKind::HeadsetPad, 0, 0), 8},
        {"headset speed past the table", CLightTables::SpeedTicks(SpeedTableKind::HeadsetPad, 3, 200), 1},
        {"headset row past the table", CLightTables::SpeedTicks(SpeedTableKind::HeadsetPad, 99, 0), 8},
        {"mouse trail row", CLightTables::SpeedTicks(SpeedTableKind::Mouse, 5, 0), 16},
        {"mouse other row", CLightTables::SpeedTicks(SpeedTableKind::Mouse, 6, 0), 8},
        {"keyboard row 1 speed 2", CLightTables::SpeedTicks(SpeedTableKind::Keyboard, 1, 2), 5},
        {"keyboard row 16", CLightTables::SpeedTicks(SpeedTableKind::Keyboard, 16, 0), 3},
        {"keyboard row 30 speed 1", CLightTables::SpeedTicks(SpeedTableKind::Keyboard, 30, 1), 0},
        {"keyboard row past the table", CLightTables::SpeedTicks(SpeedTableKind::Keyboard, 200, 0), 1},
    };
    for (const ByteCase& c : bytes) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, c.actual);
    }
}

// Direction 1 counts up and 0 counts down. A step below zero lands on bound minus step rather than
// on the true remainder: from 1 down by 3 with bound 96 the result is 96 - 3 = 93, not 94. A step
// that reaches or passes the bound going up restarts at 0.
TEST(LightEngine, StepPhaseWrapsBothWays) {
    struct Case {
        uint8_t direction, bound, value, step, expected;
    } cases[] = {
        {0, 128, 0, 1, 127}, {1, 128, 127, 1, 0}, {0, 96, 1, 3, 93}, {1, 192, 10, 1, 11},
        {0, 192, 10, 1, 9},  {1, 96, 150, 1, 0}, // a phase left above the bound by another effect restarts at
                                                 // 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.direction) << "," << int(c.bound) << "," << int(c.value) << "," << int(c.step));
        EXPECT_EQ(c.expected, CLightEngine::StepPhase(c.direction, c.bound, c.value, c.step));
    }
}

// The amount taken off depends on the effect code and on the current level. With code 0 it is 40
// from 255 down to 95, then 30, 15, 8 and finally 1 per call: 95, 65, 35, 20, 12, 11. Code 29
// falls faster at first, 150 to 105, then slows down. A level that reaches 0 stays there instead
// of wrapping to 255.
TEST(LightEngine, DecayStepsFollowTheFadeTable) {
    CAccessoryLightEngine engine(CAccessoryLightEngine::MousePad, 8);
    struct Case {
        uint8_t code;
        uint8_t start;
        std::vector<int> steps;
    } cases[] = {
        {0, 255, {215, 175, 135, 95, 65, 35, 20, 12, 11, 10}},
        {29, 20, {15, 14, 13}},
        {29, 150, {105, 75, 55, 45, 35, 25, 20, 15}},
        {29, 120, {85, 60}},
        {6, 40, {30, 22, 14, 13}},
        {0, 1, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int(c.code) << " from " << int(c.start));
        engine.SetLevel(3, c.start);
        for (int expected : c.steps) {
            engine.DecayLevel(3, c.code);
            EXPECT_EQ(expected, engine.GetLevel(3));
        }
    }
    engine.DecayLevel(170, 0); // outside the levels: ignored
    engine.DecayLevel(-1, 0);
}

// The ring has 23 slots, 0 to 22. Direction 1 moves slot contents up, with slot 22 coming round to
// 0, and direction 0 moves them down, with slot 0 going to 22. A prefix rotation leaves the slots
// above the prefix alone.
TEST(LightEngine, TrailRingRotatesWholeOrPrefix) {
    CAccessoryLightEngine engine(CAccessoryLightEngine::MousePad, 8);
    engine.SetTrailSlot(22, 1);
    engine.RotateTrailRing(1);
    EXPECT_EQ(1, engine.GetTrailSlot(0));
    EXPECT_EQ(0, engine.GetTrailSlot(22));
    engine.RotateTrailRing(0);
    EXPECT_EQ(1, engine.GetTrailSlot(22));

    engine.ClearLightBuffers();
    engine.SetTrailSlot(7, 1);
    engine.RotateTrailPrefix(8, 1); // slot 7 is the top of the prefix and comes round to 0
    EXPECT_EQ(1, engine.GetTrailSlot(0));
    EXPECT_EQ(0, engine.GetTrailSlot(8));
    engine.RotateTrailPrefix(200, 0); // capped at the ring
    EXPECT_EQ(1, engine.GetTrailSlot(22));
}

// Frames of 8 LEDs after a number of passes of the lighting loop from a fresh engine whose clock starts
// at 0 (2 ms per pass); the expected values are worked out from the tables by hand.
struct GoldenCase {
    const char* name;
    CAccessoryLightEngine::Kind kind;
    LightInfoRecord record;
    // At 2 ms per pass, 99 passes are 198 ms and 100 are 200 ms, which is how the blink cases sit
    // on either side of an edge.
    int passes;
    std::vector<LedColor> expected;
};

TEST(LightEngine, GoldenFrames) {
    // Alpha carries the brightness, and 195 is the value for level 3.
    const LedColor b3{1, 2, 3, 195};
    // Record takes the effect, brightness, speed, direction and multi-colour flag, then the
    // colour. Static and blink show the brightness value itself, while curve and trail levels are
    // scaled by it and lose the fraction: at full brightness a curve value of 22 shows as 22 * 255
    // / 256 = 21, and the peak of 255 as 254. The long breathing case wraps after 128 passes,
    // which moves the hue to 16, and 64 more passes bring it back to the peak.
    const GoldenCase cases[] = {
        {"spectrum at speed 4 steps every pass", CAccessoryLightEngine::MousePad, Record(1, 4, 4, 1, 0), 3,
         Uniform({255, 7, 0, 255})},
        {"spectrum at speed 2 steps every 4 ticks", CAccessoryLightEngine::MousePad, Record(1, 4, 2, 1, 0), 8,
         Uniform({255, 5, 0, 255})},
        {"spectrum at speed 2, one tick short", CAccessoryLightEngine::MousePad, Record(1, 4, 2, 1, 0), 7,
         Uniform({255, 3, 0, 255})},
        {"pad multi-colour wave",
         CAccessoryLightEngine::MousePad,
         Record(0, 2, 4, 1, 1),
         1,
         {{255, 5, 0, 135},
          {255, 32, 0, 135},
          {255, 81, 0, 135},
          {255, 152, 0, 135},
          {255, 241, 0, 135},
          {182, 255, 0, 135},
          {104, 255, 0, 135},
          {47, 255, 0, 135}}},
        {"headset multi-colour wave",
         CAccessoryLightEngine::Headset,
         Record(0, 2, 4, 1, 1),
         1,
         {{255, 5, 0, 135},
          {255, 99, 0, 135},
          {220, 255, 0, 135},
          {53, 255, 0, 135},
          {0, 255, 5, 135},
          {0, 255, 99, 135},
          {0, 220, 255, 135},
          {0, 53, 255, 135}}},
        {"pad single-colour wave backwards starts at curve entry 0",
         CAccessoryLightEngine::MousePad,
         Record(0, 4, 4, 0, 0, 10, 20, 30),
         1,
         {{10, 20, 30, 21},
          {10, 20, 30, 41},
          {10, 20, 30, 68},
          {10, 20, 30, 98},
          {10, 20, 30, 133},
          {10, 20, 30, 175},
          {10, 20, 30, 219},
          {10, 20, 30, 247}}},
        {"headset single-colour wave steps by 3",
         CAccessoryLightEngine::Headset,
         Record(0, 1, 4, 1, 0, 10, 20, 30),
         2,
         {{10, 20, 30, 12},
          {10, 20, 30, 24},
          {10, 20, 30, 38},
          {10, 20, 30, 56},
          {10, 20, 30, 77},
          {10, 20, 30, 62},
          {10, 20, 30, 43},
          {10, 20, 30, 27}}},
        {"breathing single colour", CAccessoryLightEngine::MousePad, Record(2, 4, 4, 1, 0, 200, 100, 50), 40,
         Uniform({200, 100, 50, 113})},
        {"breathing multi-colour takes the next hue at the wrap", CAccessoryLightEngine::MousePad,
         Record(2, 4, 4, 1, 1), 128 + 64, Uniform({255, 81, 0, 254})},
        {"static at brightness 1", CAccessoryLightEngine::Headset, Record(3, 1, 0, 0, 0, 9, 8, 7), 8,
         Uniform({9, 8, 7, 80})},
        {"blink is off before the first period", CAccessoryLightEngine::MousePad,
         Record(4, 3, 4, 0, 0, 1, 2, 3), 99, Uniform({0, 0, 0, 0})},
        {"blink turns on after 200 ms", CAccessoryLightEngine::MousePad, Record(4, 3, 4, 0, 0, 1, 2, 3), 100,
         Uniform(b3)},
        {"blink stays on until 400 ms", CAccessoryLightEngine::MousePad, Record(4, 3, 4, 0, 0, 1, 2, 3), 199,
         Uniform(b3)},
        {"blink turns off at 400 ms", CAccessoryLightEngine::MousePad, Record(4, 3, 4, 0, 0, 1, 2, 3), 200,
         Uniform({0, 0, 0, 0})},
        {"multi-colour blink shows hue 16", CAccessoryLightEngine::MousePad, Record(4, 3, 4, 0, 1), 100,
         Uniform({255, 81, 0, 195})},
        {"trail head runs and fades",
         CAccessoryLightEngine::MousePad,
         Record(6, 4, 4, 1, 0, 0, 0, 255),
         5,
         {{0, 0, 255, 134},
          {0, 0, 255, 214},
          {0, 0, 255, 0},
          {0, 0, 255, 0},
          {0, 0, 255, 0},
          {0, 0, 255, 0},
          {0, 0, 255, 0},
          {0, 0, 255, 0}}},
        {"lights off", CAccessoryLightEngine::MousePad, Record(8, 4, 4, 1, 1), 1, Uniform({0, 0, 0, 0})},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case keeps the phase, hue and clock of the previous one out of the
        // frame.
        CAccessoryLightEngine engine(c.kind, 8);
        engine.SetLightInfo(c.record);
        for (int i = 0; i < c.passes; ++i)
            engine.Step();
        ExpectFrame(c.expected, engine.GetFrame());
    }
}

TEST(LightEngine, PairTrailWritesOnlyExistingLeds) {
    // Headset: pairs (1, 14) and (2, 13) have one LED outside the 13-LED frame.
    CAccessoryLightEngine engine(CAccessoryLightEngine::Headset, 13);
    engine.SetLightInfo(Record(7, 4, 4, 1, 0, 0, 255, 0));
    for (int i = 0; i < 3; ++i)
        engine.Step();
    // The third pass seeds pair 0 from ring slot 0 and fades it once: 255 - 40 = 215, shown at 214.
    EXPECT_EQ((LedColor{0, 255, 0, 214}).Pack(), engine.GetLightColor(1));
    // The pair's colour is written even while its level is 0, so an unlit trail LED still holds
    // green with alpha 0, unlike an LED that belongs to no pair.
    EXPECT_EQ((LedColor{0, 255, 0, 0}).Pack(), engine.GetLightColor(2));
    EXPECT_EQ(0u, engine.GetLightColor(0)); // LED 0 is in no pair
    EXPECT_EQ(0u, engine.GetLightColor(13));
    EXPECT_EQ(0u, engine.GetLightColor(14));
}

TEST(LightEngine, OutOfRangeSettingsAreClamped) {
    CAccessoryLightEngine engine(CAccessoryLightEngine::MousePad, 8);
    engine.SetLightInfo(Record(3, 77, 200, 0, 0, 4, 5, 6)); // brightness 77 reads 4, speed 200 reads 4
    engine.Step();
    ExpectFrame(Uniform({4, 5, 6, 255}), engine.GetFrame());

    engine.SetLightInfo(Record(250, 4, 4, 0, 0)); // no effect of its own: plays the (empty) sequence
    engine.Step();
    ExpectFrame(Uniform({0, 0, 0, 0}), engine.GetFrame());

    // A hue index left at 192 by the rainbow breathing must not index past the four-colour table.
    engine.SetLightInfo(Record(2, 4, 4, 1, 1));
    // BreathingEffect is called directly, so no speed threshold delays it. Each 128 calls complete
    // one breath and advance the hue by 16; twelve breaths give 12 * 16 = 192, one past the last
    // hue entry.
    for (int i = 0; i < 128 * 12; ++i)
        engine.BreathingEffect();
    engine.FourColorBreathingEffect();
    EXPECT_EQ((LedColor{0, 255, 180, 0}), engine.GetFrame()[0]);

    // A page without LEDs runs every mode over an empty frame; a count past 170 is cut to 170.
    CAccessoryLightEngine empty(CAccessoryLightEngine::Headset, 0);
    // With no LEDs, an effect that wrote to LED 0 without checking the count would go outside the
    // frame.
    for (uint8_t mode : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
        empty.SetLightInfo(Record(mode, 4, 4, 0, 1));
        empty.Step();
    }
    EXPECT_EQ(0, empty.GetLedCount());
    empty.SetLedCount(300);
    // 170 is also the number of levels, which is why DecayLevel ignores index 170 in the test
    // above.
    EXPECT_EQ(170, empty.GetLedCount());

    engine.SetLightColor(8, 0xFFFFFFFF);
    engine.SetLightColor(-1, 0xFFFFFFFF);
    // Index 8 is the first one past the 8 LEDs; reading there gives 0 even after a write of all
    // ones.
    EXPECT_EQ(0u, engine.GetLightColor(8));
    EXPECT_EQ(0u, engine.GetLightColor(-1));
    engine.SetLightColor(7, 0x80112233);
    EXPECT_EQ(0x80112233u, engine.GetLightColor(7));
    // The packed value holds red in the lowest byte and alpha in the highest, so 0x80112233
    // unpacks to red 0x33 and alpha 0x80.
    EXPECT_EQ((LedColor{0x33, 0x22, 0x11, 0x80}), engine.GetFrame()[7]);
}

LightListEntry Entry(uint8_t mode, uint8_t brightness, uint8_t speed, uint8_t multi, uint8_t r, uint8_t g,
                     uint8_t b) {
    LightListEntry e;
    e.LEDREGMode = mode;
    e.LEDBrightness = brightness;
    e.LEDSpeed = speed;
    e.LEDMultiColor = multi;
    e.red = r;
    e.green = g;
    e.blue = b;
    e.Present = 1;
    return e;
}

// Per-LED modes are numbered differently from the effects: here 0 is breathing, 1 static, 2 blink,
// 3 colour cycle and 4 off, whereas effect 3 is static and effect 8 is off.
TEST(LightEngine, PerKeyModesOverlayTheEffect) {
    CAccessoryLightEngine engine(CAccessoryLightEngine::MousePad, 8);
    engine.SetLightInfo(Record(3, 4, 4, 0, 0, 100, 100, 100));
    // Entries 0 and 1 keep their defaults, which must leave the effect's grey visible.
    std::vector<LightListEntry> list(8);
    list[2] = Entry(1, 2, 0, 0, 5, 6, 7);  // static
    list[3] = Entry(4, 4, 0, 0, 9, 9, 9);  // off
    list[4] = Entry(3, 9, 99, 0, 0, 0, 0); // cycle; brightness and speed past the tables
    list[5] = Entry(0, 4, 0, 0, 0, 50, 0); // breathing
    list[6] = Entry(2, 4, 4, 0, 0, 0, 9);  // blink, 200 ms
    list[7] = Entry(1, 4, 0, 0, 1, 1, 1);
    list[7].Present = 0; // a null element: static still applies, the clocked modes skip it
    engine.ApplyLightList(list);

    engine.Step();
    const LedColor grey{100, 100, 100, 255};
    // After one pass the cycle is at hue 1 with full alpha, since brightness 9 reads as the top
    // level. The breathing LED has only just left the dark end of its curve, and the blinking LED
    // stays dark until its first 200 ms are over.
    ExpectFrame({grey,
                 grey,
                 {5, 6, 7, 135},
                 {0, 0, 0, 0},
                 {255, 3, 0, 255},
                 {0, 50, 0, 3},
                 {0, 0, 0, 0},
                 {1, 1, 1, 255}},
                engine.GetFrame());
    engine.Step();
    EXPECT_EQ((LedColor{255, 5, 0, 255}), engine.GetFrame()[4]); // hue 2 after a second tick
    EXPECT_EQ((LedColor{0, 50, 0, 7}), engine.GetFrame()[5]);    // breathing phase 8
    // Counting starts at 2 because two passes have already run; the total of 100 passes at 2 ms
    // each reaches exactly 200 ms.
    for (int i = 2; i < 100; ++i)
        engine.Step();
    EXPECT_EQ((LedColor{0, 0, 9, 255}), engine.GetFrame()[6]); // blink on at 200 ms
}

} // namespace
