/*
 * Checks when the light generator takes a step and which colour each effect then gives. Times are
 * passed in as plain numbers, so no test waits for a clock. Breathing, blinking and cycling keep
 * their phase and colour position inside the generator, which is why a test that counts steps
 * begins with a fresh one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/synclight/SyncLightGenerator.h"
#include "devices/lighting/LightTables.h"

namespace {

// Red, green and blue get three different values, so that swapped channels would show in a
// comparison.
SyncLightSettings Settings(uint8_t mode, uint8_t speed, uint8_t brightness = 4, uint8_t multi = 0,
                           uint8_t direction = 1) {
    SyncLightSettings s;
    s.mode = mode;
    s.speed = speed;
    s.brightness = brightness;
    s.multiColor = multi;
    s.direction = direction;
    s.red = 10;
    s.green = 20;
    s.blue = 30;
    return s;
}

// The times in ms at which steps ran, calling StepDue every millisecond up to endMs.
std::vector<uint32_t> StepTimes(SyncLightGenerator& g, const SyncLightSettings& s, uint32_t startMs,
                                uint32_t endMs) {
    std::vector<uint32_t> times;
    g.Start(startMs);
    for (uint32_t t = startMs; t <= endMs; ++t)
        if (g.StepDue(s, t))
            times.push_back(t - startMs);
    return times;
}

} // namespace

TEST(SyncLightGenerator, StepsAtTheThresholdOfTheSpeedInClockSteps) {
    struct Case {
        uint8_t speed;
        std::vector<uint32_t> firstSteps; // ms after start
    };
    // One tick per 15.625 ms clock step; speeds 4 and above step on every clock step.
    const Case cases[] = {
        {0, {125, 250, 375}}, {1, {94, 188, 282}}, {3, {32, 63, 94}},
        {4, {16, 32, 47}},    {9, {16, 32, 47}},   {200, {16, 32, 47}},
    };
    // Expected times are multiples of the clock step rounded up to a whole millisecond. Speed 1
    // steps every 6 clock steps: 93.75, 187.5 and 281.25 ms become 94, 188 and 282, so the
    // rounding does not add up from step to step.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.speed));
        SyncLightGenerator g;
        std::vector<uint32_t> times = StepTimes(g, Settings(0, c.speed), 1000, 1000 + 400);
        // The slowest speed has its third step at 375 ms, inside the 400 ms run. A list that came
        // out shorter would be filled up with zeros here and fail the comparison.
        times.resize(3);
        EXPECT_EQ(times, c.firstSteps);
    }
}

TEST(SyncLightGenerator, WaitUntilNextStepMatchesWhenTheStepFalls) {
    SyncLightGenerator g;
    const SyncLightSettings s = Settings(0, 0);
    g.Start(0);
    EXPECT_EQ(g.MsUntilNextStep(s, 0), 125u);
    EXPECT_FALSE(g.StepDue(s, 100));
    EXPECT_EQ(g.MsUntilNextStep(s, 100), 25u);
    EXPECT_FALSE(g.StepDue(s, 124));
    EXPECT_TRUE(g.StepDue(s, 125));
    EXPECT_EQ(g.MsUntilNextStep(s, 125), 125u);
    // A mode that runs nothing is never due.
    EXPECT_FALSE(g.StepDue(Settings(5, 0), 10000));
    // The tick count wraps after 49.7 days without a burst of steps.
    SyncLightGenerator w;
    // Starts 16 ms before the count wraps. The first query comes 15 ms later and the second at 16
    // + 109 = 125 ms, exactly when speed 0 is due.
    w.Start(0xFFFFFFF0u);
    EXPECT_FALSE(w.StepDue(s, 0xFFFFFFFFu));
    EXPECT_TRUE(w.StepDue(s, 0x0000006Du));
}

TEST(SyncLightGenerator, BreathingFollowsTheCurveAndChangesColourAtTheTurn) {
    SyncLightGenerator g;
    const SyncLightSettings fixed = Settings(0, 0, 2);
    SyncLightColor c = g.Breath(fixed);
    EXPECT_EQ(g.GetBreathPhase(), 1);
    EXPECT_EQ(c.red, 10);
    EXPECT_EQ(c.brightness, CLightTables::Scale(CLightTables::BreathCurve(1), 135));
    for (int i = 0; i < 63; ++i)
        c = g.Breath(fixed);
    EXPECT_EQ(g.GetBreathPhase(), 64);
    // Phase 64 is the peak of the curve, 255. Scaling by 135 gives 34425 >> 8 = 134, one less than
    // the level itself.
    EXPECT_EQ(c.brightness, (255 * 135) >> 8);

    // Multi-colour: the wheel moves on by 16 as the phase passes 0 and 1 (forward: 127 -> 0 -> 1).
    SyncLightGenerator m;
    const SyncLightSettings multi = Settings(0, 0, 4, 1);
    std::vector<uint8_t> changes;
    uint8_t last = m.GetBreathColorIndex();
    for (int step = 0; step < 256; ++step) {
        c = m.Breath(multi);
        if (m.GetBreathColorIndex() != last)
            changes.push_back(m.GetBreathPhase());
        last = m.GetBreathColorIndex();
    }
    // The 256 steps are two rounds of 128 phases. Each round changes colour on entering 1 and
    // again on entering 0, so four changes of 16 bring the index to 64.
    EXPECT_EQ(changes, (std::vector<uint8_t>{1, 0, 1, 0}));
    EXPECT_EQ(m.GetBreathColorIndex(), 64);
    const LedColor hue = CLightTables::Hue(64);
    EXPECT_EQ(c.red, hue.red);
    EXPECT_EQ(c.green, hue.green);

    // Backwards the phase runs 0 -> 127 -> 126.
    SyncLightGenerator b;
    b.Breath(Settings(0, 0, 4, 0, 0));
    EXPECT_EQ(b.GetBreathPhase(), 127);
}

TEST(SyncLightGenerator, BlinkTogglesOnItsOwnPeriod) {
    struct Case {
        uint8_t speed;
        uint32_t periodMs;
    };
    for (const Case& c : {Case{0, 1600}, Case{4, 200}, Case{9, 0}}) {
        SCOPED_TRACE(int(c.speed));
        SyncLightGenerator g;
        const SyncLightSettings s = Settings(2, c.speed, 3);
        const uint32_t t0 = 50000;
        SyncLightColor on = g.Blink(s, t0);
        ASSERT_TRUE(g.IsBlinkOn());
        EXPECT_EQ(on, (SyncLightColor{10, 20, 30, 195}));
        // With a period of 0 there is no earlier moment to test: the very next call toggles, even
        // at the same time.
        if (c.periodMs > 0) {
            g.Blink(s, t0 + c.periodMs - 1);
            EXPECT_TRUE(g.IsBlinkOn());
        }
        EXPECT_EQ(g.Blink(s, t0 + c.periodMs), (SyncLightColor{0, 0, 0, 0}));
        EXPECT_FALSE(g.IsBlinkOn());
    }
    // The blink colour walks the wheel by 14 and starts again past its end.
    SyncLightGenerator w;
    const SyncLightSettings multi = Settings(2, 9, 4, 1);
    // Thirteen calls of 14 reach 182. One more would give 196, past the wheel's last index of 191,
    // so the index goes back to 0.
    for (int i = 0; i < 13; ++i)
        w.Blink(multi, 100 + i);
    EXPECT_EQ(w.GetBlinkColorIndex(), 182);
    w.Blink(multi, 200);
    EXPECT_EQ(w.GetBlinkColorIndex(), 0);
}

TEST(SyncLightGenerator, StaticCycleAndOffAndClampedBrightness) {
    SyncLightGenerator g;
    EXPECT_EQ(g.Static(Settings(1, 0, 1)), (SyncLightColor{10, 20, 30, 80}));
    // A brightness byte past the table reads the top level.
    EXPECT_EQ(g.Static(Settings(1, 0, 250)).brightness, 255);
    for (int i = 0; i < 191; ++i)
        g.Cycle(Settings(3, 0));
    EXPECT_EQ(g.GetCycleColorIndex(), 191);
    const SyncLightColor wrapped = g.Cycle(Settings(3, 0, 0));
    EXPECT_EQ(g.GetCycleColorIndex(), 0);
    EXPECT_EQ(wrapped.red, CLightTables::Hue(0).red);
    EXPECT_EQ(wrapped.brightness, 0);

    // Filled with other values beforehand, so that the zeros show that the off mode wrote its
    // result.
    SyncLightColor out{1, 2, 3, 4};
    ASSERT_TRUE(g.Run(Settings(4, 0), 0, out));
    EXPECT_EQ(out.Pack(), 0u);
    EXPECT_FALSE(g.Run(Settings(7, 0), 0, out));
    // Red sits in the lowest byte and brightness in the highest.
    EXPECT_EQ((SyncLightColor{1, 2, 3, 4}).Pack(), 0x04030201u);
}
