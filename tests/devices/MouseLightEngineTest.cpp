/*
 * Plays lighting records through a mouse light engine and compares the 15-LED frames it paints
 * with stored ones, so that a change in timing, level or hue arithmetic shows up. A golden case
 * gives a new engine a counting random source and a record, may queue a flash report, then moves
 * the clock on and reads the frame. The second test also looks at levels, hues and ring slots, and
 * carries one engine through several modes, because what the earlier mode left behind matters
 * there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "devices/LightFrameCheck.h"
#include "devices/mouse/MouseLightEngine.h"

namespace {

// Hues 0, 50, 100, ... as the random source gives them, in LED order.
CMouseLightEngine::RandomSource Counting() {
    // The counter lives inside the closure, so each call of Counting starts again at 0 and no case
    // depends on how many numbers another one drew.
    uint32_t k = 0;
    return [k]() mutable { return 50 * k++; };
}

} // namespace

// Frames after `ms` milliseconds of the mouse's loop (1 ms passes, a tick every 2 ms), from a new
// engine; `sparkle` queues one flash-all report first.
TEST(MouseLightEngineTest, GoldenFrames) {
    // Wave and trail frames share one layout: LEDs 0 to 6 are columns 0 to 6, LEDs 7 to 13 run
    // back from column 6 to 0, and LED 14 repeats column 6. In the first case LEDs 0 and 13 both
    // have level 26, and LEDs 6, 7 and 14 have 233.
    struct Case {
        const char* what;
        // The arguments are effect, brightness, speed, direction, hue wheel, then red, green and
        // blue. Brightness 9 with speed 200 gives the same frame as 4 with 4, so values past the
        // tables act as the highest entry.
        LightInfoRecord record;
        // Frame length depends on effect and speed: 2 ms for the wave at speed 4 and 16 ms at
        // speed 0, 4 ms and 32 ms for the trail. At 31 ms only 15 of the 16 ticks have passed, so
        // even the colours are still 0.
        uint32_t ms;
        // A flash starts at 254 and loses 15 a frame. Seventeen steps make 254 - 255 = -1, so the
        // 18th frame, at 36 ms, has to stop at 0 instead of wrapping round to a bright level.
        bool sparkle;
        // The fourth number is the level, kept apart from the colour, so dark trail LEDs still
        // carry their hue. At brightness 4 the trail's head has 214 and the slots behind it 174
        // and 134. Backwards, the head is at column 0 in frame 1 and at column 6 in frame 18; 17
        // steps from slot 0 to slot 6 make a ring of 23 slots, more than the seven columns show.
        std::vector<LedColor> frame;
    } cases[] = {
        {"wave, one colour, speed 4, one frame",
         Record(0, 4, 4, 1, 0, 255, 0, 0),
         2,
         false,
         {{255, 0, 0, 26},
          {255, 0, 0, 48},
          {255, 0, 0, 76},
          {255, 0, 0, 108},
          {255, 0, 0, 145},
          {255, 0, 0, 187},
          {255, 0, 0, 233},
          {255, 0, 0, 233},
          {255, 0, 0, 187},
          {255, 0, 0, 145},
          {255, 0, 0, 108},
          {255, 0, 0, 76},
          {255, 0, 0, 48},
          {255, 0, 0, 26},
          {255, 0, 0, 233}}},
        {"wave, one colour, backwards, speed 0, one frame",
         Record(0, 4, 0, 0, 0, 0, 0, 255),
         16,
         false,
         {{0, 0, 255, 21},
          {0, 0, 255, 41},
          {0, 0, 255, 68},
          {0, 0, 255, 98},
          {0, 0, 255, 133},
          {0, 0, 255, 175},
          {0, 0, 255, 219},
          {0, 0, 255, 219},
          {0, 0, 255, 175},
          {0, 0, 255, 133},
          {0, 0, 255, 98},
          {0, 0, 255, 68},
          {0, 0, 255, 41},
          {0, 0, 255, 21},
          {0, 0, 255, 219}}},
        {"wave, hue wheel, speed 4, two frames",
         Record(0, 2, 4, 1, 1, 0, 0, 0),
         4,
         false,
         {{255, 7, 0, 135},
          {255, 38, 0, 135},
          {255, 89, 0, 135},
          {255, 164, 0, 135},
          {255, 255, 0, 135},
          {170, 255, 0, 135},
          {94, 255, 0, 135},
          {94, 255, 0, 135},
          {170, 255, 0, 135},
          {255, 255, 0, 135},
          {255, 164, 0, 135},
          {255, 89, 0, 135},
          {255, 38, 0, 135},
          {255, 7, 0, 135},
          {94, 255, 0, 135}}},
        {"wave, brightness and speed past the tables",
         Record(0, 9, 200, 1, 0, 255, 0, 0),
         2,
         false,
         {{255, 0, 0, 26},
          {255, 0, 0, 48},
          {255, 0, 0, 76},
          {255, 0, 0, 108},
          {255, 0, 0, 145},
          {255, 0, 0, 187},
          {255, 0, 0, 233},
          {255, 0, 0, 233},
          {255, 0, 0, 187},
          {255, 0, 0, 145},
          {255, 0, 0, 108},
          {255, 0, 0, 76},
          {255, 0, 0, 48},
          {255, 0, 0, 26},
          {255, 0, 0, 233}}},
        {"trail, one colour, speed 4, three frames",
         Record(5, 4, 4, 1, 0, 0, 255, 0),
         12,
         false,
         {{0, 255, 0, 134},
          {0, 255, 0, 174},
          {0, 255, 0, 214},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 214},
          {0, 255, 0, 174},
          {0, 255, 0, 134},
          {0, 255, 0, 0}}},
        {"trail, speed 0, one tick short of a frame",
         Record(5, 4, 0, 1, 0, 0, 255, 0),
         31,
         false,
         {{0, 0, 0, 0},
          {0, 0, 0, 0},
          {0, 0, 0, 0},
          {0, 0, 0, 0},
          {0, 0, 0, 0},
          {0, 0, 0, 0},
          {0, 0, 0, 0},
          {0, 0, 0, 0},
          {0, 0, 0, 0},
          {0, 0, 0, 0},
          {0, 0, 0, 0},
          {0, 0, 0, 0},
          {0, 0, 0, 0},
          {0, 0, 0, 0},
          {0, 0, 0, 0}}},
        {"trail, speed 0, one frame",
         Record(5, 4, 0, 1, 0, 0, 255, 0),
         32,
         false,
         {{0, 255, 0, 214},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 0},
          {0, 255, 0, 214},
          {0, 255, 0, 0}}},
        {"trail, hue wheel, backwards, two frames",
         Record(5, 4, 4, 0, 1, 0, 0, 0),
         8,
         false,
         {{255, 241, 0, 174},
          {124, 255, 0, 0},
          {29, 255, 0, 0},
          {0, 255, 5, 0},
          {0, 255, 65, 0},
          {0, 255, 188, 0},
          {0, 170, 255, 0},
          {0, 170, 255, 0},
          {0, 255, 188, 0},
          {0, 255, 65, 0},
          {0, 255, 5, 0},
          {29, 255, 0, 0},
          {124, 255, 0, 0},
          {255, 241, 0, 174},
          {0, 170, 255, 0}}},
        {"trail, hue wheel, head lit, three frames",
         Record(5, 3, 4, 1, 1, 0, 0, 0),
         12,
         false,
         {{255, 57, 0, 102},
          {255, 176, 0, 133},
          {182, 255, 0, 163},
          {61, 255, 0, 0},
          {4, 255, 0, 0},
          {0, 255, 32, 0},
          {0, 255, 129, 0},
          {0, 255, 129, 0},
          {0, 255, 32, 0},
          {4, 255, 0, 0},
          {61, 255, 0, 0},
          {182, 255, 0, 163},
          {255, 176, 0, 133},
          {255, 57, 0, 102},
          {0, 255, 129, 0}}},
        {"trail, hue wheel, head lit, colours kept",
         Record(5, 3, 4, 1, 1, 0, 0, 0),
         16,
         false,
         {{255, 57, 0, 72},
          {255, 176, 0, 102},
          {182, 255, 0, 133},
          {61, 255, 0, 163},
          {4, 255, 0, 0},
          {0, 255, 32, 0},
          {0, 255, 129, 0},
          {0, 255, 129, 0},
          {0, 255, 32, 0},
          {4, 255, 0, 0},
          {61, 255, 0, 163},
          {182, 255, 0, 133},
          {255, 176, 0, 102},
          {255, 57, 0, 72},
          {0, 255, 129, 0}}},
        {"trail, backwards head back at column 6 in frame 18",
         Record(5, 4, 4, 0, 0, 9, 9, 9),
         72,
         false,
         {{9, 9, 9, 0},
          {9, 9, 9, 0},
          {9, 9, 9, 0},
          {9, 9, 9, 0},
          {9, 9, 9, 0},
          {9, 9, 9, 0},
          {9, 9, 9, 214},
          {9, 9, 9, 214},
          {9, 9, 9, 0},
          {9, 9, 9, 0},
          {9, 9, 9, 0},
          {9, 9, 9, 0},
          {9, 9, 9, 0},
          {9, 9, 9, 0},
          {9, 9, 9, 214}}},
        {"sparkle, first frame at full level",
         Record(6, 4, 4, 0, 0, 255, 255, 255),
         2,
         true,
         {{255, 255, 255, 254},
          {255, 255, 255, 254},
          {255, 255, 255, 254},
          {255, 255, 255, 254},
          {255, 255, 255, 254},
          {255, 255, 255, 254},
          {255, 255, 255, 254},
          {255, 255, 255, 254},
          {255, 255, 255, 254},
          {255, 255, 255, 254},
          {255, 255, 255, 254},
          {255, 255, 255, 254},
          {255, 255, 255, 254},
          {255, 255, 255, 254},
          {255, 255, 255, 254}}},
        {"sparkle, second frame",
         Record(6, 4, 4, 0, 0, 255, 255, 255),
         4,
         true,
         {{255, 255, 255, 239},
          {255, 255, 255, 239},
          {255, 255, 255, 239},
          {255, 255, 255, 239},
          {255, 255, 255, 239},
          {255, 255, 255, 239},
          {255, 255, 255, 239},
          {255, 255, 255, 239},
          {255, 255, 255, 239},
          {255, 255, 255, 239},
          {255, 255, 255, 239},
          {255, 255, 255, 239},
          {255, 255, 255, 239},
          {255, 255, 255, 239},
          {255, 255, 255, 239}}},
        {"sparkle, dark after 18 frames",
         Record(6, 4, 4, 0, 0, 255, 255, 255),
         36,
         true,
         {{255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0}}},
        {"sparkle, hue wheel",
         Record(6, 3, 4, 0, 1, 0, 0, 0),
         6,
         true,
         {{255, 1, 0, 171},
          {53, 255, 0, 171},
          {0, 194, 255, 171},
          {140, 0, 255, 171},
          {255, 26, 0, 171},
          {12, 255, 0, 171},
          {0, 104, 255, 171},
          {241, 0, 255, 171},
          {255, 81, 0, 171},
          {0, 255, 5, 171},
          {0, 41, 255, 171},
          {255, 0, 170, 171},
          {255, 164, 0, 171},
          {0, 255, 38, 171},
          {0, 6, 255, 171}}},
        {"sparkle without a report",
         Record(6, 4, 4, 0, 0, 255, 255, 255),
         6,
         false,
         {{255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0},
          {255, 255, 255, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stored frames hold only from the starting state, so no engine is used for two cases.
        CMouseLightEngine engine;
        // The source goes in before the settings and the first pass, so that no hue can come from
        // another one.
        engine.SetRandomSource(Counting());
        engine.SetLightInfo(c.record);
        // Queued after the record, so that the engine is already in mode 6 when Advance takes the
        // report.
        if (c.sparkle)
            engine.Events().Push(LightEvent::Sparkle());
        engine.Advance(c.ms);
        ExpectFrame(c.frame, engine.GetFrame());
    }
}

// The first engine goes through modes 3, 6 and 5 in turn, each step starting from what the one
// before left, so the order of these blocks matters.
TEST(MouseLightEngineTest, DispatchModeChangesAndSparkleReports) {
    CMouseLightEngine engine;
    engine.SetRandomSource(Counting());

    // A report outside the sparkle mode changes nothing.
    engine.SetLightInfo(Record(3, 4, 4, 0, 0, 1, 2, 3));
    engine.Events().Push(LightEvent::Sparkle());
    engine.Advance(2);
    EXPECT_EQ(engine.GetSparkleState(0), CMouseLightEngine::SparkleIdle);
    EXPECT_EQ(engine.GetFrame()[14], LedColor::Rgb(1, 2, 3, 255));

    // Settings and a report queued together: the new mode's reset comes first, the flash stays.
    engine.Events().Push(LightEvent::Info(Record(6, 4, 4, 0, 1, 0, 0, 0)));
    engine.Events().Push(LightEvent::Sparkle());
    engine.Advance(2);
    EXPECT_EQ(engine.GetSparkleState(14), CMouseLightEngine::SparkleFalling);
    // LED 14 takes the 15th number, 50 x 14 = 700, which is 124 after three turns of 192. It also
    // shows that the report in mode 3 drew nothing: 15 draws there would have made this one 50 x
    // 29 = 1450, or 106.
    EXPECT_EQ(engine.GetHue(14), 700 % 192);
    EXPECT_EQ(engine.GetFrame()[14].level, 254);

    // Back to the trail: dark levels and one lit ring slot.
    engine.SetLevel(3, 99);
    engine.SetTrailSlot(5, 1);
    engine.SetLightInfo(Record(5, 4, 4, 1, 0, 1, 1, 1));
    // One pass carries no tick, and a trail frame takes 4 ms, so the values below come from the
    // reset alone and not from a painted frame.
    engine.Advance(1);
    EXPECT_EQ(engine.GetLevel(3), 0);
    EXPECT_EQ(engine.GetTrailSlot(0), 1);
    EXPECT_EQ(engine.GetTrailSlot(5), 0);

    // The four-colour effects share the rows of breathing and blink, and run their own frames.
    struct Case {
        uint8_t mode;
        uint32_t ms;
        LedColor led0;
    } fourColour[] = {{7, 200, LedColor::Rgb(0, 255, 180, 56)}, {8, 200, LedColor::Rgb(0, 255, 0, 255)}};
    for (const Case& c : fourColour) {
        SCOPED_TRACE(int(c.mode));
        CMouseLightEngine e;
        e.SetLightInfo(Record(c.mode, 4, 4, 1, 0, 9, 9, 9));
        e.Advance(c.ms);
        EXPECT_EQ(e.GetFrame()[0].Pack(), c.led0.Pack());
    }

    // Mode 9 and unknown modes play the light sequence on every pass, ticked or not.
    LightEffectStep step;
    // The step's colour differs from the 1, 1, 1 of the record set below, so the LED tells which
    // of the two is played.
    step.Light = Record(1, 4, 4, 0, 0, 0x30, 0x40, 0x50);
    step.Time = 1000;
    for (uint8_t mode : {9, 11, 200}) {
        SCOPED_TRACE(int(mode));
        CMouseLightEngine e;
        e.ApplyLightSequence({step});
        e.SetLightInfo(Record(mode, 4, 0, 0, 0, 1, 1, 1));
        e.Advance(1);
        // Both sides are rebuilt from three channels, which gives them the same level and leaves
        // it out of the comparison.
        const LedColor led = e.GetFrame()[7];
        EXPECT_EQ(LedColor::Rgb(led.red, led.green, led.blue), LedColor::Rgb(0x30, 0x40, 0x50));
    }
}
