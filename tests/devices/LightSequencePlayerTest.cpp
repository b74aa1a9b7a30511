#include <gtest/gtest.h>

#include <vector>

#include "devices/accessory/AccessoryLightEngine.h"
#include "devices/lighting/LightSequencePlayer.h"

namespace {

LightEffectStep Step(uint8_t kind, uint8_t brightness, uint8_t speed, uint8_t r, uint8_t g, uint8_t b,
                     int32_t timeMs, uint8_t multi = 0, uint8_t fx = 0) {
    LightEffectStep s;
    s.Light.SelectItem = kind;
    s.Light.Light = brightness;
    s.Light.Speed = speed;
    s.Light.Fx = fx;
    s.Light.MultiColor = multi;
    s.Light.Red = r;
    s.Light.Green = g;
    s.Light.Blue = b;
    s.Time = timeMs;
    return s;
}

LightInfoRecord SequenceMode() {
    LightInfoRecord rec;
    rec.SelectItem = 5; // the accessories' custom-sequence mode
    return rec;
}

TEST(LightSequencePlayer, StepsChangeByTheInjectedClock) {
    CAccessoryLightEngine engine(CAccessoryLightEngine::MousePad, 8);
    engine.SkipTo(1000);
    engine.SetLightInfo(SequenceMode());
    engine.ApplyLightSequence({Step(1, 4, 4, 9, 8, 7, 10), Step(5, 4, 4, 0, 0, 0, 10)});

    // Passes at 1002, 1004, ...: the first call starts the step clock, and the step changes on the
    // first pass more than 10 ms later (1014).
    engine.AdvanceTo(1012);
    EXPECT_EQ((LedColor{9, 8, 7, 255}), engine.GetFrame()[0]);
    engine.AdvanceTo(1014);
    EXPECT_EQ((LedColor{9, 8, 7, 255}), engine.GetFrame()[0]); // the change shows from the next pass
    engine.AdvanceTo(1016);
    // Colour wheel: the static steps left the shared phase at 7, so the wheel shows entry 8.
    EXPECT_EQ((LedColor{255, 26, 0, 255}), engine.GetFrame()[7]);
    engine.AdvanceTo(1030);
    EXPECT_EQ((LedColor{9, 8, 7, 255}), engine.GetFrame()[3]); // back to step 0 after the last step
}

TEST(LightSequencePlayer, ZeroTimeStepsChangeEveryPassAfterTheFirst) {
    CLightSequencePlayer player;
    std::vector<LedColor> frame(4);
    player.SetSequence({Step(1, 4, 4, 1, 1, 1, 0), Step(1, 4, 4, 2, 2, 2, 0), Step(1, 4, 4, 3, 3, 3, 0)});
    const int shown[] = {1, 2, 3, 1, 2};
    const size_t indexAfter[] = {1, 2, 0, 1, 2};
    uint32_t now = 500;
    player.PlayLightSequence(frame, now, 0);
    EXPECT_EQ(1, frame[0].red);
    EXPECT_EQ(0u, player.GetStepIndex()); // the first call only starts the step clock
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        now += 2;
        player.PlayLightSequence(frame, now, 0);
        EXPECT_EQ(shown[i], frame[0].red);
        EXPECT_EQ(indexAfter[i], player.GetStepIndex());
    }
}

TEST(LightSequencePlayer, EmptySequenceShowsOffAndNewSequenceRestarts) {
    CLightSequencePlayer player;
    std::vector<LedColor> frame(4, LedColor{1, 2, 3, 4});
    player.PlayLightSequence(frame, 0, 0);
    EXPECT_EQ(std::vector<LedColor>(4), frame);

    player.SetSequence({Step(1, 4, 4, 1, 1, 1, 0), Step(1, 4, 4, 2, 2, 2, 0)});
    player.PlayLightSequence(frame, 10, 0);
    player.PlayLightSequence(frame, 12, 0);
    EXPECT_EQ(1u, player.GetStepIndex());
    player.SetSequence({Step(1, 2, 4, 7, 7, 7, 1000)});
    EXPECT_EQ(0u, player.GetStepIndex());
    player.PlayLightSequence(frame, 14, 0);
    EXPECT_EQ((LedColor{7, 7, 7, 135}), frame[0]);
}

TEST(LightSequencePlayer, BreathStepAfterWaveStaysOnTheCurve) {
    // A wave step leaves the shared phase at 151; the breath step that follows must restart its curve
    // rather than read past its 128 entries.
    CLightSequencePlayer player;
    std::vector<LedColor> frame(4);
    player.SetSequence({Step(4, 4, 4, 1, 2, 3, 299), Step(0, 4, 4, 40, 50, 60, 1000)});
    uint32_t now = 0;
    for (int i = 0; i < 151; ++i)
        player.PlayLightSequence(frame, now += 2, 0);
    ASSERT_EQ(1u, player.GetStepIndex());
    player.PlayLightSequence(frame, now += 2, 0);
    EXPECT_EQ((LedColor{40, 50, 60, 0}), frame[0]);
    for (int i = 0; i < 63; ++i)
        player.PlayLightSequence(frame, now += 2, 0);
    EXPECT_EQ((LedColor{40, 50, 60, 254}), frame[0]); // curve entry 63
}

std::vector<LedColor> Uniform3(LedColor c) {
    return std::vector<LedColor>(3, c);
}

TEST(LightSequencePlayer, RenderersByStepKind) {
    struct Case {
        const char* name;
        LightEffectStep step;
        int calls;
        std::vector<LedColor> expected;
    } cases[] = {
        // Wave forwards (direction 0): phase 1, p = 2, then +12 per LED.
        {"multi-colour wave",
         Step(4, 4, 4, 0, 0, 0, 1000, 1, 0),
         1,
         {{255, 5, 0, 255}, {255, 65, 0, 255}, {255, 188, 0, 255}}},
        // Single colour: p = 2 moves on by 12 before each LED: curve entries 14, 26, 38.
        {"single-colour wave",
         Step(4, 4, 4, 10, 10, 10, 1000, 0, 0),
         1,
         {{10, 10, 10, 68}, {10, 10, 10, 123}, {10, 10, 10, 193}}},
        // Backwards: p = 192 - 1 = 191, then 191 + 12 = 203 wraps to 11.
        {"multi-colour wave backwards",
         Step(4, 4, 4, 0, 0, 0, 1000, 1, 1),
         1,
         {{255, 0, 0, 255}, {255, 44, 0, 255}, {255, 152, 0, 255}}},
        // Speed 0 on the colour wheel waits 10 ticks for each step.
        {"colour wheel at speed 0", Step(5, 2, 0, 0, 0, 0, 1000), 20, Uniform3({255, 5, 0, 135})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLightSequencePlayer fresh;
        std::vector<LedColor> f(3);
        fresh.SetSequence({c.step});
        for (int i = 0; i < c.calls; ++i)
            fresh.PlayLightSequence(f, uint32_t(i), 0);
        EXPECT_EQ(c.expected, f);
    }
}

TEST(LightSequencePlayer, BlinkStepTimesByTheDeviceSpeed) {
    CLightSequencePlayer player;
    std::vector<LedColor> frame(2);
    player.SetSequence({Step(2, 4, 0, 5, 6, 7, 100000)});
    // Device speed 4: 200 ms period; the step's own speed 0 would give 1600 ms.
    player.PlayLightSequence(frame, 100, 4);
    EXPECT_EQ((LedColor{0, 0, 0, 0}), frame[0]);
    player.PlayLightSequence(frame, 200, 4);
    EXPECT_EQ((LedColor{5, 6, 7, 255}), frame[0]);
    player.PlayLightSequence(frame, 399, 4);
    EXPECT_EQ((LedColor{5, 6, 7, 255}), frame[0]);
    player.PlayLightSequence(frame, 400, 4);
    EXPECT_EQ((LedColor{0, 0, 0, 0}), frame[0]);
}

} // namespace
