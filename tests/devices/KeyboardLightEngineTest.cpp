#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/keyboard/KeyboardKeyMaps.h"
#include "devices/keyboard/KeyboardLightEngine.h"
#include "devices/keyboard/KeyboardLightTables.h"
#include "devices/lighting/LightTables.h"

namespace {

using T = CKeyboardLightTables;

LightInfoRecord Record(uint8_t effect, uint8_t brightness, uint8_t speed, uint8_t fx, uint8_t multi,
                       LedColor rgb = {}) {
    LightInfoRecord rec;
    rec.SelectItem = effect;
    rec.Light = brightness;
    rec.Speed = speed;
    rec.Fx = fx;
    rec.MultiColor = multi;
    rec.Red = rgb.red;
    rec.Green = rgb.green;
    rec.Blue = rgb.blue;
    return rec;
}

struct Spot {
    int led;
    LedColor expected;
};

void ExpectSpots(const CKeyboardLightEngine& engine, const std::vector<Spot>& spots) {
    for (const Spot& s : spots) {
        const LedColor got = LedColor::Unpack(engine.GetLightColor(s.led));
        EXPECT_EQ(s.expected.Pack(), got.Pack())
            << "LED " << s.led << ": expected (" << int(s.expected.red) << "," << int(s.expected.green) << ","
            << int(s.expected.blue) << " @" << int(s.expected.level) << ") got (" << int(got.red) << ","
            << int(got.green) << "," << int(got.blue) << " @" << int(got.level) << ")";
    }
}

// UI key k reports device position k + 1; UI key 10 has no position (0xFF).
KeyboardKeyMaps ShiftedMaps() {
    KeyboardKeyMaps maps;
    for (int k = 0; k < 170; ++k) {
        maps.KeyPosition[k] = k == 10 ? KeyboardKeyMaps::kNone : k + 1;
        maps.LedIndex[k] = k;
    }
    return maps;
}

int PositionOf(int uiKey) {
    return uiKey + 1;
}

TEST(KeyboardLightEngine, PatternEffectsGiveTheWorkedFrames) {
    // Levels are curve x brightness >> 8; the loop counts a tick every 2 ms and the effect runs when the
    // row's threshold of ticks is reached (row 1 at speed 2: 5 ticks, speed 0: 10 ticks, row 32 and 33 at
    // speed 1 to 4: every 1 ms pass).
    struct Case {
        const char* what;
        LightInfoRecord record;
        uint32_t ms;
        std::vector<Spot> spots;
    };
    LightInfoRecord preset = Record(17, 1, 4, 0, 0);
    preset.WKPXLedMode = 2;
    const Case cases[] = {
        {"1 column wave, before its first frame",
         Record(1, 4, 2, 1, 0, {10, 20, 30}),
         9,
         {{120, {0, 0, 0, 0}}}},
        {"1 column wave: w = 2, 9, 16 over columns 0, 1, 2 (wave 27, 49, 77)",
         Record(1, 4, 2, 1, 0, {10, 20, 30}),
         10,
         {{120, {10, 20, 30, 26}},
          {124, {10, 20, 30, 26}},
          {21, {10, 20, 30, 48}},
          {0, {10, 20, 30, 76}},
          {126, {0, 0, 0, 0}}}},
        {"5 breathing multi: 10 frames, breath 10 x 135, hue 7 x column",
         Record(5, 2, 4, 0, 1),
         20,
         {{51, {0, 255, 18, 5}}, {21, {255, 22, 0, 5}}, {120, {255, 1, 0, 5}}}},
        {"6 static multi: diagonal 0 hue 138, diagonal 11 hue 6, LED 126 untouched",
         Record(6, 3, 0, 0, 1),
         20,
         {{51, {38, 0, 255, 195}}, {118, {255, 18, 0, 195}}, {41, {255, 18, 0, 195}}, {126, {0, 0, 0, 0}}}},
        {"11 rainbow cycle from the start hues 165 and 6",
         Record(11, 4, 0, 0, 0),
         20,
         {{4, {255, 0, 170, 255}}, {5, {255, 22, 0, 255}}, {130, {0, 0, 0, 0}}}},
        {"17 preset colour 2 is hue 70 on all 170",
         preset,
         2,
         {{0, {0, 255, 18, 80}}, {169, {0, 255, 18, 80}}}},
        {"19 sweep step 1 lights 0, 26, 27, 50, 51 at 250",
         Record(19, 4, 0, 1, 0, {9, 8, 7}),
         20,
         {{0, {9, 8, 7, 249}}, {51, {9, 8, 7, 249}}, {25, {9, 8, 7, 0}}}},
        {"32 chase forwards, three frames: 254 - 40 per frame",
         Record(32, 4, 1, 1, 0, {100, 0, 0}),
         3,
         {{2, {100, 0, 0, 213}}, {1, {100, 0, 0, 173}}, {0, {100, 0, 0, 133}}, {3, {100, 0, 0, 0}}}},
        {"32 chase backwards starts at entry 169 (LED 0) after a dark frame",
         Record(32, 4, 1, 0, 0, {100, 0, 0}),
         2,
         {{0, {100, 0, 0, 213}}, {105, {100, 0, 0, 0}}}},
        {"33 diagonal twinkle: LED 119 from phase 34, LED 118 wraps from 192",
         Record(33, 4, 2, 0, 0, {1, 2, 3}),
         1,
         {{119, {1, 2, 3, 181}}, {118, {1, 2, 3, 0}}}},
        // Speed 4 runs rows 2 to 15 at every counted tick (2 ms); row 16 waits 3 ticks at any speed.
        {"2 column spectrum multi: hue 1 + 2 x column",
         Record(2, 4, 4, 1, 1),
         2,
         {{120, {255, 3, 0, 255}}, {0, {255, 14, 0, 255}}, {20, {94, 255, 0, 255}}, {131, {0, 0, 0, 0}}}},
        {"2 column spectrum single, backwards: twinkle curve from 127, 7 apart, wrapping at 128",
         Record(2, 3, 4, 0, 0, {10, 20, 30}),
         2,
         {{120, {10, 20, 30, 0}},
          {21, {10, 20, 30, 34}},
          {0, {10, 20, 30, 99}},
          {1, {10, 20, 30, 145}},
          {126, {0, 0, 0, 0}}}},
        {"3 key order wave multi, backwards: hue 191 on the first key, then 4 + 5 per key",
         Record(3, 4, 4, 0, 1),
         2,
         {{15, {255, 0, 0, 255}}, {14, {255, 10, 0, 255}}, {0, {0, 255, 38, 255}}, {77, {89, 0, 255, 255}}}},
        {"3 key order wave single: wave curve from 1, 5 per key (no + 1 as in effect 1)",
         Record(3, 2, 4, 1, 0, {10, 20, 30}),
         2,
         {{15, {10, 20, 30, 12}}, {14, {10, 20, 30, 20}}, {13, {10, 20, 30, 30}}, {77, {10, 20, 30, 123}}}},
        {"12 row wave backwards: phase 191 gives row 0 hue 0, then 24 per row; no record colour",
         Record(12, 4, 4, 0, 0, {9, 9, 9}),
         2,
         {{0, {255, 1, 0, 255}},
          {20, {255, 1, 0, 255}},
          {21, {255, 164, 0, 255}},
          {120, {255, 164, 0, 255}},
          {105, {0, 20, 255, 255}},
          {131, {0, 0, 0, 0}}}},
        {"13 pulse: from the bottom of column 9 one row up every second frame, fading by 40",
         Record(13, 4, 4, 0, 0, {0, 0, 200}),
         18,
         {{91, {0, 0, 200, 134}},
          {109, {0, 0, 200, 134}},
          {71, {0, 0, 200, 214}},
          {90, {0, 0, 200, 214}},
          {92, {0, 0, 200, 214}},
          {108, {0, 0, 200, 214}},
          {125, {0, 0, 200, 214}},
          {50, {0, 0, 200, 0}},
          {129, {0, 0, 0, 0}}}},
        {"13 pulse: past the top the ripple is seeded again from row 0 and runs down",
         Record(13, 4, 4, 0, 0, {0, 0, 200}),
         34,
         {{29, {0, 0, 200, 214}}, {5, {0, 0, 200, 214}}, {7, {0, 0, 200, 214}}, {6, {0, 0, 200, 134}}}},
        {"14 script: step 3 relights 118 while LED 0 of step 0 fades",
         Record(14, 4, 4, 0, 0, {0, 0, 200}),
         8,
         {{118, {0, 0, 200, 214}},
          {3, {0, 0, 200, 214}},
          {21, {0, 0, 200, 214}},
          {115, {0, 0, 200, 214}},
          {1, {0, 0, 200, 134}},
          {0, {0, 0, 200, 94}}}},
        {"14 script: after the 20 steps stage 1 lights pair 0",
         Record(14, 4, 4, 0, 0, {0, 0, 200}),
         42,
         {{30, {0, 0, 200, 214}}, {94, {0, 0, 200, 214}}, {31, {0, 0, 200, 174}}, {93, {0, 0, 200, 24}}}},
        {"14 script: once LED 72 is dark a ripple starts at LED 52 (frame 69)",
         Record(14, 4, 4, 0, 0, {0, 0, 200}),
         138,
         {{52, {0, 0, 200, 214}}, {51, {0, 0, 200, 0}}, {72, {0, 0, 200, 0}}}},
        {"14 script: and reaches its four neighbours in the next frame",
         Record(14, 4, 4, 0, 0, {0, 0, 200}),
         140,
         {{52, {0, 0, 200, 174}},
          {31, {0, 0, 200, 214}},
          {73, {0, 0, 200, 214}},
          {51, {0, 0, 200, 214}},
          {53, {0, 0, 200, 214}}}},
        {"14 script: once LED 124 is dark again the show starts over at step 0 (frame 102)",
         Record(14, 4, 4, 0, 0, {0, 0, 200}),
         204,
         {{0, {0, 0, 200, 214}}, {118, {0, 0, 200, 214}}, {1, {0, 0, 200, 0}}}},
        {"15 twinkle multi: start level + 2 on the twinkle curve, hue 6 x column; keys outside the key order "
         "stay dark",
         Record(15, 4, 4, 0, 1),
         2,
         {{47, {194, 255, 0, 7}},
          {70, {69, 255, 0, 21}},
          {21, {255, 18, 0, 80}},
          {0, {255, 50, 0, 0}},
          {122, {0, 0, 0, 0}}}},
        {"15 twinkle single: LED 10 starts at 192, wraps at once and is at 22 after 12 frames",
         Record(15, 3, 4, 0, 0, {1, 2, 3}),
         24,
         {{10, {1, 2, 3, 167}}, {47, {1, 2, 3, 194}}}},
        {"16 bounce: after one frame at speed 0 (3 ticks) the edge seed lit nothing yet",
         Record(16, 4, 0, 0, 0, {0, 0, 200}),
         11,
         {{0, {0, 0, 200, 0}}, {21, {0, 0, 200, 0}}}},
        {"16 bounce: the second frame lights LEDs 0 and 21 beside the seed",
         Record(16, 4, 0, 0, 0, {0, 0, 200}),
         12,
         {{0, {0, 0, 200, 214}}, {21, {0, 0, 200, 214}}, {22, {0, 0, 200, 0}}}},
        {"16 bounce: past the bottom right corner it is seeded again at column 22 and comes back",
         Record(16, 4, 0, 0, 0, {0, 0, 200}),
         180,
         {{117, {0, 0, 200, 214}}, {118, {0, 0, 200, 214}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKeyboardLightEngine engine;
        engine.ApplyProfileLight(c.record);
        engine.Advance(c.ms);
        ExpectSpots(engine, c.spots);
    }
}

TEST(KeyboardLightEngine, StarlightLightsOnlyPickedKeysAndFadesWithCode10) {
    // Six picks a frame among the first 104 star picks, each an index into the key order; the picks 104
    // to 110 name the key-order entries of LEDs 93, 84, 62, 72, 54, 4 and 89, which never light.
    CKeyboardLightEngine engine;
    engine.ApplyProfileLight(Record(10, 4, 4, 0, 1));
    engine.SetLevel(72, 40);
    const int fades[] = {30, 22, 14}; // code 10: -10 from 32, -8 from 17
    std::vector<bool> lit(170, false);
    for (int frame = 0; frame < 400; ++frame) {
        engine.Advance(2);
        if (frame < 3) {
            EXPECT_EQ(fades[frame], engine.GetLevel(72)) << "frame " << frame;
        }
        int picked = 0;
        for (int led = 0; led < 170; ++led) {
            if (engine.GetLevel(led) != 215)
                continue;
            ++picked;
            lit[size_t(led)] = true;
            ASSERT_LT(engine.GetHue(led), 192) << "LED " << led;
            ExpectSpots(engine, {{led, CLightTables::Hue(engine.GetHue(led)).AtLevel(214)}});
        }
        ASSERT_LE(picked, 6) << "frame " << frame;
    }
    for (int led : {93, 84, 62, 72, 54, 4, 89, 16, 120, 126, 169})
        EXPECT_FALSE(lit[size_t(led)]) << "LED " << led;
    for (int led : {15, 0, 77, 51})
        EXPECT_TRUE(lit[size_t(led)]) << "LED " << led;
}

TEST(KeyboardLightEngine, ProfileApplicationInitialisesOnlyANewEffectOr20) {
    CKeyboardLightEngine engine;
    engine.Events().Push(LightEvent::ProfileInfo(Record(11, 4, 0, 0, 0)));
    engine.Step();
    EXPECT_EQ(165, engine.GetHue(4));
    EXPECT_EQ(6, engine.GetHue(5));
    EXPECT_EQ(39, engine.GetHue(6));

    // The same effect again keeps the hues; a plain settings change that replaced a queued profile
    // application before the drain still counts as one.
    engine.Advance(20);
    EXPECT_EQ(166, engine.GetHue(4));
    engine.Events().Push(LightEvent::ProfileInfo(Record(11, 4, 0, 0, 0)));
    engine.Events().Push(LightEvent::Info(Record(33, 4, 0, 0, 0)));
    engine.Step();
    // Column 0 of the 23 x 7 matrix has LED 105 in row 6: 192 - 35 x 7 with one wrap gives 140, and the
    // tick of this pass runs one frame.
    EXPECT_EQ(141, engine.GetTwinklePhase(105));
    EXPECT_EQ(0, engine.GetPhase());

    // Effect 20 re-initialises every time: the custom colours come back over the frame.
    std::vector<LedColor> colours(170, LedColor{1, 2, 3, 0});
    colours[130] = {4, 5, 6, 77};
    engine.Events().Push(LightEvent::Colors(colours));
    engine.Events().Push(LightEvent::ProfileInfo(Record(20, 2, 4, 0, 0)));
    engine.Advance(2);
    ExpectSpots(engine, {{5, {1, 2, 3, 135}}, {130, {4, 5, 6, 77}}});
    engine.SetLightColor(5, 0);
    engine.ApplyProfileLight(Record(20, 2, 4, 0, 0));
    ExpectSpots(engine, {{5, {1, 2, 3, 0}}});
}

TEST(KeyboardLightEngine, QueuedKeyReportsDriveTheReactiveEffects) {
    const LedColor blue = {0, 0, 200, 0};
    // Effects 8 and 9 at speed 4 run every counted tick; a marked key is 255 and fades 40 at once.
    struct RippleCase {
        const char* what;
        uint8_t effect;
        uint32_t ms;
        std::vector<int> lit;  // at 215
        std::vector<int> dark; // at 0
    } ripples[] = {
        {"8: the key itself in the first frame", 8, 2, {52}, {31, 51, 53, 73}},
        {"8: the four cells at distance 1 next", 8, 4, {31, 51, 53, 73}, {8, 30, 32, 50, 54}},
        {"9: one column left and right along row 2", 9, 4, {51, 53}, {31, 73, 50, 54}},
        {"9: then one further", 9, 6, {50, 54}, {30, 74, 49, 55}},
    };
    for (const RippleCase& c : ripples) {
        SCOPED_TRACE(c.what);
        CKeyboardLightEngine engine;
        engine.Events().Push(LightEvent::Positions(ShiftedMaps()));
        engine.Events().Push(LightEvent::ProfileInfo(Record(c.effect, 4, 4, 0, 0, blue)));
        engine.Events().Push(LightEvent::KeyEvent(PositionOf(52), 1)); // column 11, row 2
        engine.Advance(c.ms);
        for (int led : c.lit)
            ExpectSpots(engine, {{led, {0, 0, 200, 214}}});
        for (int led : c.dark)
            ExpectSpots(engine, {{led, {0, 0, 200, 0}}});
    }

    // Effect 25: A at (10, 2) and B at (12, 2) pressed, A released: the cells near B keep rising.
    CKeyboardLightEngine engine;
    engine.Events().Push(LightEvent::Positions(ShiftedMaps()));
    engine.Events().Push(LightEvent::ProfileInfo(Record(25, 4, 0, 0, 0, blue)));
    engine.Events().Push(LightEvent::KeyEvent(PositionOf(51), 1));
    engine.Events().Push(LightEvent::KeyEvent(PositionOf(53), 1));
    engine.Step();
    EXPECT_EQ(150, engine.GetLevel(30)) << "direct neighbour of A";
    EXPECT_EQ(255, engine.GetLevel(52)) << "between A and B, 150 + 150 held at 255";
    EXPECT_EQ(180, engine.GetLevel(31)) << "diagonal of both, 90 + 90";
    EXPECT_EQ(60, engine.GetLevel(49)) << "two columns left of A";
    engine.Events().Push(LightEvent::KeyEvent(PositionOf(51), 2));
    engine.Step();
    struct StateCase {
        int led;
        int state;
        int level;
    } states[] = {{30, 2, 135}, {72, 2, 135}, {49, 2, 0},  {52, 1, 255},
                  {31, 1, 180}, {51, 1, 255}, {53, 1, 255}};
    for (const StateCase& s : states) {
        SCOPED_TRACE("LED " + std::to_string(s.led));
        EXPECT_EQ(s.state, engine.GetKeyState(s.led));
        EXPECT_EQ(s.level, engine.GetLevel(s.led));
    }
    EXPECT_EQ(0, engine.GetHeld(51));
    EXPECT_EQ(1, engine.GetHeld(53));

    // Effect 7: a release lights the key again at full level, then it fades by 5 per frame.
    CKeyboardLightEngine fade;
    fade.Events().Push(LightEvent::Positions(ShiftedMaps()));
    fade.Events().Push(LightEvent::ProfileInfo(Record(7, 4, 4, 0, 0, blue)));
    fade.Events().Push(LightEvent::KeyEvent(PositionOf(3), 1));
    fade.Advance(2);
    fade.SetLevel(3, 100);
    fade.Events().Push(LightEvent::KeyEvent(PositionOf(3), 2));
    fade.Advance(4);
    ExpectSpots(fade, {{3, {0, 0, 200, 244}}});
}

TEST(KeyboardLightEngine, QueuedAudioDrivesTheMusicEffects) {
    AudioLightColors audio;
    audio.AudioMode = 0;
    audio.BkColorR = audio.BkColorG = audio.BkColorB = 5;
    audio.FgColorB = 250;
    CKeyboardLightEngine engine;
    engine.Events().Push(LightEvent::Audio(audio));
    engine.Events().Push(LightEvent::ProfileInfo(Record(29, 4, 0, 0, 0)));
    // Column 3 at full level, column 4 above it (held to 2000), column 5 below 0 (held to silence).
    int32_t levels[25] = {};
    levels[3] = 2000;
    levels[4] = 5000;
    levels[5] = -100;
    engine.Events().Push(LightEvent::Levels(levels, 25));
    engine.Advance(4); // the music frame needs 2 counted ticks
    const LedColor fg = {0, 0, 250, 254};
    const LedColor bg = {5, 5, 5, 255};
    // A level of 2000 lights rows 1 to 5 (T = 1); row 0 stays background, LED 135 is not a key.
    ExpectSpots(
        engine,
        {{1, bg}, {23, fg}, {44, fg}, {65, fg}, {85, fg}, {135, {0, 0, 0, 0}}, {24, fg}, {25, bg}, {46, bg}});
    EXPECT_EQ(0, engine.GetAudioLevel(3)) << "a music frame consumes the delivery";
    // Without a new delivery the bars fall: row 1 fades (45 from 255) since the cell above is dark, row 2
    // holds while row 1 is still lit.
    engine.Advance(4);
    ExpectSpots(engine, {{23, {0, 0, 250, 209}}, {44, fg}});

    // Frames of the other styles after one delivery: silence, every level at 2000, or the mixed levels
    // below. Rows are cells of the 23 x 6 matrix; fg/bg as above, wheel(h) with "7ColorFlags".
    const std::vector<int32_t> silent(25, 0), full(25, 2000);
    const std::vector<int32_t> mixed = {2000, 0,   1500, 300, 1000, 2000, 700, 0,    1200,
                                        1800, 400, 2000, 100, 900,  1600, 0,   2000, 500,
                                        1300, 50,  2000, 800, 0,    1100, 1900};
    struct StyleCase {
        const char* what;
        uint8_t style;
        const std::vector<int32_t>& levels;
        uint8_t sevenColours;
        uint32_t ms;
        std::vector<Spot> spots;
    } styles[] = {
        {"3 silent: k = 20 lights no diagonal", 3, silent, 0, 4, {{51, {0, 0, 0, 0}}, {41, {0, 0, 0, 0}}}},
        {"3 loud: k = 0 lights every diagonal, hue 9 to 108",
         3,
         full,
         0,
         4,
         {{51, {255, 32, 0, 254}}, {41, {0, 104, 255, 254}}}},
        {"5 loud: row 5 (band 1333) lit to column 12", 5, full, 0, 4, {{110, fg}, {111, bg}}},
        {"5 loud: row 0 (band 4666, bar value 500) lights column 0 only", 5, full, 0, 4, {{0, bg}}},
        // Second phase 1: row r's left bar reads level 4 + 3r, its right bar level 2r + 1.
        {"1 mixed: row 0 left (level 4 = 1000) lit from column 8; row 2 right (2000) to column 19; row 4 "
         "left (2000) from column 2, right (1800) to column 18",
         1,
         mixed,
         0,
         4,
         {{5, fg}, {4, bg}, {51, fg}, {59, fg}, {60, bg}, {86, fg}, {84, bg}, {81, fg}, {97, bg}}},
        // Column c reads level c + 1; a drop is lit at rows T to 5 and shows from the next frame, where
        // the top cell of the drop fades (the cell above it is dark). Column 3 has no key in row 5.
        {"4 mixed, second frame: column 1 (1500, T = 2) and column 4 (2000, T = 1); column 3 never drops",
         4,
         mixed,
         0,
         8,
         {{21, bg},
          {42, {0, 0, 250, 209}},
          {63, fg},
          {105, fg},
          {24, {0, 0, 250, 209}},
          {45, fg},
          {44, bg},
          {85, bg}}},
        {"4 mixed, first frame: the new drops do not show yet", 4, mixed, 0, 4, {{63, bg}, {45, bg}}},
        // Bands 666, 600, 1233, 1133, 1533, 1950 give bar widths 15, 16, 8, 10, 5, 0; the hue moves on
        // by 2 only at cells drawn from the wheel, from phase 1.
        {"6 mixed with the wheel: row 0 lit from column 15, row 1 to column 7, row 4 from column 5",
         6,
         mixed,
         1,
         4,
         {{11, bg},
          {12, {255, 7, 0, 254}},
          {27, {255, 89, 0, 254}},
          {28, bg},
          {86, bg},
          {87, {255, 7, 0, 254}},
          {88, {255, 14, 0, 254}}}},
    };
    for (const StyleCase& c : styles) {
        SCOPED_TRACE(c.what);
        CKeyboardLightEngine style;
        audio.AudioMode = c.style;
        audio.SevenColorFlags = c.sevenColours;
        style.Events().Push(LightEvent::Audio(audio));
        style.Events().Push(LightEvent::ProfileInfo(Record(29, 4, 0, 1, 0)));
        style.Events().Push(LightEvent::Levels(c.levels.data(), c.levels.size()));
        style.Advance(c.ms);
        ExpectSpots(style, c.spots);
    }
    audio.SevenColorFlags = 0;

    // Style 2: every delivery of full levels adds 25; the third passes 70 and starts a ripple at LED 51.
    CKeyboardLightEngine ripple;
    audio.AudioMode = 2;
    ripple.Events().Push(LightEvent::Audio(audio));
    ripple.Events().Push(LightEvent::ProfileInfo(Record(29, 4, 0, 0, 0)));
    const std::vector<int32_t> loud(25, 2000);
    ripple.Events().Push(LightEvent::Levels(loud.data(), loud.size()));
    ripple.Events().Push(LightEvent::Levels(loud.data(), loud.size()));
    ripple.Step();
    EXPECT_EQ(50, ripple.GetRippleAccumulator());
    EXPECT_EQ(0, ripple.GetRing(CKeyboardLightEngine::RingA, 10));
    ripple.Events().Push(LightEvent::Levels(loud.data(), loud.size()));
    ripple.Step();
    EXPECT_EQ(0, ripple.GetRippleAccumulator());
    EXPECT_EQ(0x04, ripple.GetRing(CKeyboardLightEngine::RingA, 10)) << "LED 51 is column 10, row 2";

    // Effect 30 shows the low bytes of the first three values; the newest delivery wins.
    CKeyboardLightEngine colour;
    const int32_t older[6] = {9, 9, 9, 9, 9, 9};
    const int32_t bands[2] = {300, 2};
    colour.Events().Push(LightEvent::Bands(older, 6));
    colour.Events().Push(LightEvent::Bands(bands, 2));
    colour.Events().Push(LightEvent::ProfileInfo(Record(30, 3, 1, 0, 0)));
    colour.Advance(1);
    ExpectSpots(colour, {{0, {44, 2, 0, 195}}, {169, {44, 2, 0, 195}}});
}

TEST(KeyboardLightEngine, OutOfRangeInputIsClampedOrIgnored) {
    // Speed 200 reads speed 4 (one tick), brightness 9 reads 255: column 0 at hue 2.
    CKeyboardLightEngine engine;
    engine.ApplyProfileLight(Record(1, 9, 200, 1, 1));
    engine.Advance(2);
    ExpectSpots(engine, {{120, {255, 5, 0, 255}}});

    // An unknown effect number plays the (empty) light sequence: all off.
    engine.SetLightColor(7, 0xFF010203);
    engine.ApplyProfileLight(Record(200, 4, 0, 0, 0));
    engine.Advance(1);
    ExpectSpots(engine, {{7, {0, 0, 0, 0}}});

    // Key reports: position 0xFF (UI key 10 has none), positions outside the device, states other than
    // press and release and reports before any key map light nothing.
    CKeyboardLightEngine keys;
    keys.Events().Push(LightEvent::KeyEvent(PositionOf(4), 1)); // no key map yet
    keys.Events().Push(LightEvent::Positions(ShiftedMaps()));
    keys.Events().Push(LightEvent::ProfileInfo(Record(7, 4, 0, 0, 0)));
    for (int position : {KeyboardKeyMaps::kNone, -1, 170, 100000, 0})
        keys.Events().Push(LightEvent::KeyEvent(position, 1));
    keys.Events().Push(LightEvent::KeyEvent(PositionOf(3), 3));
    keys.Events().Push(LightEvent::KeyEvent(PositionOf(3), 0));
    keys.Step();
    for (int led = 0; led < 170; ++led)
        ASSERT_EQ(0, keys.GetLevel(led)) << "LED " << led;
    keys.DispatchKeyEvent(170, 1);
    keys.DispatchKeyEvent(-1, 1);
    keys.Events().Push(LightEvent::KeyEvent(169, 1));
    keys.Step();
    EXPECT_EQ(255, keys.GetLevel(168)) << "the last device position is still reached";

    // Audio levels are held to 0..2000; a short delivery leaves the rest at 0.
    const int32_t few[3] = {-5, 2500, 700};
    keys.OnAudioLevels(few, 3);
    EXPECT_EQ(0, keys.GetAudioLevel(0));
    EXPECT_EQ(2000, keys.GetAudioLevel(1));
    EXPECT_EQ(700, keys.GetAudioLevel(2));
    EXPECT_EQ(0, keys.GetAudioLevel(3));
    keys.OnAudioLevels(nullptr, 25);
    EXPECT_EQ(0, keys.GetAudioLevel(2));
}

TEST(KeyboardLightTables, LayoutLookupsAreBounded) {
    struct Case {
        const char* what;
        int actual;
        int expected;
    } cases[] = {
        {"matrix top left is empty", T::Matrix(0, 0), 170},
        {"matrix column 22 row 5", T::Matrix(22, 5), 131},
        {"matrix past the columns", T::Matrix(23, 0), 170},
        {"matrix above the rows", T::Matrix(3, -1), 170},
        {"23 x 7 column 20 row 0", T::Matrix7(20, 0), 125},
        {"23 x 7 past the rows", T::Matrix7(0, 7), 255},
        {"LED 16 is not in the key order", T::FindKeyCode(16), 170},
        {"LED 125 is", T::FindKeyCode(125), 125},
        {"an empty cell stays empty", T::FindKeyCode(170), 170},
        {"chase entry 109", T::Chase(109), 105},
        {"chase entries 110 to 125 are empty", T::Chase(125), 170},
        {"chase entries 126 to 169 relight LED 0", T::Chase(169), 0},
        {"chase past its end", T::Chase(170), 170},
        {"twinkle peak", T::TwinkleCurve(24), 255},
        {"twinkle tail is dark", T::TwinkleCurve(150), 0},
        {"sweep step 51 last cell", T::Sweep(51, 8), 120},
        {"sweep step 51 past its cells", T::Sweep(51, 9), 170},
        {"script step 16 duplicates", T::Script(16, 5), 71},
        {"script pair 15", T::ScriptPair(15, 1), 53},
        {"diagonal past the table", T::Diagonal(12, 0), 170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, c.actual);
    }
    // Every walk over the key order visits 107 distinct keys.
    std::vector<int> seen(171, 0);
    for (int i = 0; i < T::kKeyOrderCount; ++i)
        ++seen[size_t(T::KeyOrder(i))];
    EXPECT_EQ(19, seen[170]);
    for (int led = 0; led < 170; ++led)
        EXPECT_LE(seen[size_t(led)], 1) << "LED " << led;
}

} // namespace
