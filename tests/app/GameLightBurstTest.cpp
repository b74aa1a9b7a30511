/*
 * Checks the bookkeeping behind a temporary game lighting mode. OnEvent opens or continues a burst
 * and returns the record to send, End closes it and names the device and mode to go back to, and
 * Forget drops it without a restore. One burst runs at a time, so the kept mode has to survive
 * later events until End hands it out once.
 */
#include <gtest/gtest.h>

#include "app/synclight/GameLightBurst.h"

namespace {

LightInfoRecord Record(uint8_t mode, uint8_t saved = 0) {
    LightInfoRecord r;
    r.SelectItem = mode;
    r.Light = 3;
    r.OldLedmode = saved;
    return r;
}

// Only the addresses count: they stand for two devices, and the values are not looked at.
int kDeviceA = 0;
int kDeviceB = 1;

} // namespace

TEST(GameLightBurst, StartKeepsTheModeOfBeforeTheBurst) {
    struct Case {
        uint8_t current;
        uint8_t kept;
    };
    // 0 and modes above 20 are kept as 1.
    for (const Case& c : {Case{5, 5}, Case{20, 20}, Case{25, 1}, Case{0, 1}}) {
        SCOPED_TRACE(int(c.current));
        CGameLightBurst burst;
        CGameLightBurst::Restore ended;
        const LightInfoRecord sent = burst.OnEvent(&kDeviceA, 0, 30, Record(c.current), &ended);
        EXPECT_EQ(ended.device, nullptr);
        EXPECT_EQ(sent.SelectItem, 30);
        EXPECT_EQ(sent.OldLedmode, c.kept);
        EXPECT_EQ(sent.Light, 3);
        const CGameLightBurst::Restore r = burst.End();
        EXPECT_EQ(r.device, &kDeviceA);
        EXPECT_EQ(r.mode, c.kept);
        EXPECT_FALSE(burst.InBurst());
        // The first End used up the burst, so a second one has no device to restore.
        EXPECT_EQ(burst.End().device, nullptr);
    }
}

TEST(GameLightBurst, LaterEventsOfABurstDoNotReplaceTheKeptMode) {
    CGameLightBurst burst;
    burst.OnEvent(&kDeviceA, 0, 30, Record(5), nullptr);
    // A second start while mode 30 shows must not keep 30.
    LightInfoRecord sent = burst.OnEvent(&kDeviceA, 0, 31, Record(30, 5), nullptr);
    EXPECT_EQ(sent.SelectItem, 31);
    sent = burst.OnEvent(&kDeviceA, 2, 32, Record(31, 5), nullptr);
    EXPECT_EQ(sent.SelectItem, 32);
    // The records showed 5, then 30, then 31, and only the first of these is the user's own mode.
    EXPECT_EQ(burst.End().mode, 5);

    // Kinds 1 and 2 opening a burst restore byte 13 of the record.
    CGameLightBurst kill;
    sent = kill.OnEvent(&kDeviceA, 2, 9, Record(4, 6), nullptr);
    // The record shows mode 4 but has 6 saved, and for kind 2 the saved one wins.
    EXPECT_EQ(sent.OldLedmode, 6);
    EXPECT_EQ(kill.End().mode, 6);
}

TEST(GameLightBurst, AnEventForAnotherDeviceEndsTheRunningBurst) {
    CGameLightBurst burst;
    burst.OnEvent(&kDeviceA, 0, 30, Record(5), nullptr);
    CGameLightBurst::Restore ended;
    burst.OnEvent(&kDeviceB, 0, 31, Record(7), &ended);
    // The switch hands back A with mode 5 through the out parameter. This is the caller's one
    // chance to restore A, since End below knows only B.
    EXPECT_EQ(ended.device, &kDeviceA);
    EXPECT_EQ(ended.mode, 5);
    const CGameLightBurst::Restore r = burst.End();
    EXPECT_EQ(r.device, &kDeviceB);
    EXPECT_EQ(r.mode, 7);

    // A device that went away is forgotten; another device's burst is not.
    burst.OnEvent(&kDeviceA, 0, 30, Record(5), nullptr);
    burst.Forget(&kDeviceB);
    EXPECT_TRUE(burst.InBurst());
    burst.Forget(&kDeviceA);
    EXPECT_FALSE(burst.InBurst());

    const LightInfoRecord restored = CGameLightBurst::RestoredRecord(Record(30, 5), 5);
    EXPECT_EQ(restored.SelectItem, 5);
    EXPECT_EQ(restored.OldLedmode, 5);
    EXPECT_EQ(restored.Light, 3);
    EXPECT_TRUE(CGameLightBurst::IsGameKind(2));
    EXPECT_FALSE(CGameLightBurst::IsGameKind(3));
}
