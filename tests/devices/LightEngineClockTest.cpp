#include <gtest/gtest.h>

#include <thread>
#include <tuple>
#include <vector>

#include "devices/accessory/AccessoryLightEngine.h"
#include "devices/lighting/LightEngine.h"

namespace {

// An engine whose pass records when ticks and effect frames happen and what the queue delivered.
class CRecordingEngine : public CLightEngine {
public:
    explicit CRecordingEngine(LoopTiming timing, int row = 1)
        : CLightEngine(8, SpeedTableKind::Keyboard, timing), m_row(row) {}

    int passes = 0;
    std::vector<uint32_t> tickTimes;
    std::vector<uint32_t> frameTimes;
    std::vector<std::tuple<int, int, int>> keys; // key, state, effect number when it arrived
    int sparkles = 0;

protected:
    void RunPass(bool ticked) override {
        ++passes;
        if (ticked)
            tickTimes.push_back(NowMs());
        RunWhenDue(m_row, m_info.Speed, [this] { frameTimes.push_back(NowMs()); });
    }
    void OnKeyEvent(int key, uint8_t state) override { keys.emplace_back(key, state, m_info.SelectItem); }
    void OnSparkleReset() override { ++sparkles; }

private:
    int m_row;
};

const CLightEngine::LoopTiming kEveryMsTickEvery2 = {1, 2};

LightInfoRecord WithSpeed(uint8_t speed, uint8_t mode = 1) {
    LightInfoRecord rec;
    rec.SelectItem = mode;
    rec.Speed = speed;
    return rec;
}

TEST(LightEngineClock, CountedTicksAndThresholdsGiveTheLoopsFrameTimes) {
    // The keyboard's loop passes every millisecond and counts a tick every 2 ms; row 1 at speed 2
    // waits 5 counted ticks, so frames come every 10 ms.
    CRecordingEngine engine(kEveryMsTickEvery2);
    engine.SetLightInfo(WithSpeed(2));
    engine.Advance(30);
    EXPECT_EQ(30, engine.passes);
    EXPECT_EQ(15u, engine.tickTimes.size());
    EXPECT_EQ((std::vector<uint32_t>{10, 20, 30}), engine.frameTimes);

    // Rows with a threshold of 0 run at every pass, ticked or not.
    CRecordingEngine fast(kEveryMsTickEvery2, 30);
    fast.SetLightInfo(WithSpeed(1));
    fast.Advance(6);
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3, 4, 5, 6}), fast.frameTimes);
}

TEST(LightEngineClock, AdvanceInPiecesMatchesOneAdvance) {
    CRecordingEngine whole({2, 0});
    CRecordingEngine pieces({2, 0});
    whole.SetLightInfo(WithSpeed(3));
    pieces.SetLightInfo(WithSpeed(3));
    whole.Advance(50);
    for (uint32_t ms : {3u, 1u, 7u, 0u, 13u, 26u})
        pieces.Advance(ms);
    EXPECT_EQ(whole.passes, pieces.passes);
    EXPECT_EQ(whole.frameTimes, pieces.frameTimes);
    EXPECT_EQ(50u, pieces.NowMs());

    // A remainder shorter than a pass waits for the next advance.
    CRecordingEngine engine({2, 0});
    engine.Advance(3);
    EXPECT_EQ(1, engine.passes);
    engine.Advance(1);
    EXPECT_EQ(2, engine.passes);
}

TEST(LightEngineClock, AdvanceToFollowsAWrappingClockAndSkipToRunsNothing) {
    CRecordingEngine engine({1, 0});
    engine.SkipTo(0xFFFFFFF6u);
    EXPECT_EQ(0, engine.passes);
    engine.AdvanceTo(10); // 20 ms across the wrap of the millisecond counter
    EXPECT_EQ(20, engine.passes);
    EXPECT_EQ(10u, engine.NowMs());

    engine.SkipTo(5000); // detached for a while: no passes, the frame keeps its colours
    EXPECT_EQ(20, engine.passes);
    engine.AdvanceTo(5003);
    EXPECT_EQ(23, engine.passes);
    engine.AdvanceTo(4000); // a reading from before the engine's time
    EXPECT_EQ(23, engine.passes);
    EXPECT_EQ(5003u, engine.NowMs());
}

TEST(LightEngineClock, LongCatchUpIsCutShort) {
    CRecordingEngine engine({1, 0});
    engine.SkipTo(100);
    engine.Advance(CLightEngine::kMaxCatchUpMs + 60000);
    EXPECT_EQ(int(CLightEngine::kMaxCatchUpMs), engine.passes);
    EXPECT_EQ(100 + CLightEngine::kMaxCatchUpMs + 60000, engine.NowMs());
}

TEST(LightEventQueue, EventsArriveInTheNextPassInOrder) {
    CRecordingEngine engine({2, 0});
    engine.Events().Push(LightEvent::Info(WithSpeed(0, 7)));
    engine.Events().Push(LightEvent::KeyEvent(3, 1));
    std::thread listener([&engine] {
        engine.Events().Push(LightEvent::KeyEvent(4, 2));
        engine.Events().Push(LightEvent::Sparkle());
    });
    listener.join();
    EXPECT_TRUE(engine.keys.empty());
    EXPECT_EQ(0, engine.sparkles);

    engine.Step();
    EXPECT_EQ((std::vector<std::tuple<int, int, int>>{{3, 1, 7}, {4, 2, 7}}), engine.keys);
    EXPECT_EQ(1, engine.sparkles);
    EXPECT_EQ(0u, engine.Events().Size());
}

TEST(LightEventQueue, FullQueueRefusesInputButKeepsNewestSettings) {
    CRecordingEngine engine({2, 0});
    CLightEventQueue& queue = engine.Events();
    for (size_t i = 0; i < CLightEventQueue::kCapacity; ++i)
        ASSERT_TRUE(queue.Push(LightEvent::KeyEvent(int(i % 170), 1)));
    EXPECT_FALSE(queue.Push(LightEvent::KeyEvent(1, 1)));
    EXPECT_FALSE(queue.Push(LightEvent::Sparkle()));
    EXPECT_EQ(2u, queue.DroppedCount());

    EXPECT_TRUE(queue.Push(LightEvent::Info(WithSpeed(0, 1))));
    EXPECT_TRUE(queue.Push(LightEvent::Info(WithSpeed(0, 2)))); // replaces the queued one
    EXPECT_EQ(CLightEventQueue::kCapacity + 1, queue.Size());

    engine.Step();
    EXPECT_EQ(CLightEventQueue::kCapacity, engine.keys.size());
    EXPECT_EQ(2, engine.GetLightInfo().SelectItem);
    EXPECT_TRUE(queue.Push(LightEvent::KeyEvent(1, 1))); // room again once drained
}

TEST(LightEventQueue, ListAndSequenceArriveAsCopies) {
    CAccessoryLightEngine engine(CAccessoryLightEngine::MousePad, 8);
    LightInfoRecord off;
    off.SelectItem = 8;
    engine.SetLightInfo(off);

    std::vector<LightListEntry> list(8);
    list[5].LEDREGMode = 1;
    list[5].LEDBrightness = 4;
    list[5].red = 200;
    list[5].Present = 1;
    engine.Events().Push(LightEvent::List(list));
    list[5].red = 1; // the engine holds its own copy

    LightEffectStep step;
    step.Light.SelectItem = 1;
    step.Light.Light = 4;
    step.Light.Speed = 4;
    step.Light.Green = 77;
    step.Time = 1000;
    engine.Events().Push(LightEvent::Sequence({step}));

    engine.Step();
    EXPECT_EQ((LedColor{200, 0, 0, 255}), engine.GetFrame()[5]);
    EXPECT_EQ((LedColor{0, 0, 0, 0}), engine.GetFrame()[0]);

    LightInfoRecord sequence;
    sequence.SelectItem = 5;
    engine.Events().Push(LightEvent::Info(sequence));
    engine.Step();
    EXPECT_EQ((LedColor{0, 77, 0, 255}), engine.GetFrame()[0]);
    EXPECT_EQ((LedColor{200, 0, 0, 255}), engine.GetFrame()[5]); // the per-LED mode still overlays it
}

} // namespace
