#pragma once
#include <cstdint>
#include <vector>

#include "link/LightEffectStep.h"
#include "link/LightInfoRecord.h"
#include "link/LightListEntry.h"

// One input for a lighting engine, handed over as a copy so that the thread that produced it
// shares nothing with the engine.
struct LightEvent {
    enum Kind : uint8_t {
        Key,           // a key report: index = the key as the listener reports it, state 1 press / 2 release
        SparkleReset,  // the mouse's flash-all report
        LightInfo,     // new lighting settings
        LightList,     // new per-LED lighting list (the updaters restart)
        LightSequence, // new custom light sequence (step index back to 0)
    };

    Kind kind = Key;
    int index = 0;
    uint8_t state = 0;
    LightInfoRecord info;
    std::vector<LightListEntry> lightList;
    std::vector<LightEffectStep> sequence;

    static LightEvent KeyEvent(int key, uint8_t keyState) {
        LightEvent e;
        e.kind = Key;
        e.index = key;
        e.state = keyState;
        return e;
    }
    static LightEvent Sparkle() {
        LightEvent e;
        e.kind = SparkleReset;
        return e;
    }
    static LightEvent Info(const LightInfoRecord& record) {
        LightEvent e;
        e.kind = LightInfo;
        e.info = record;
        return e;
    }
    static LightEvent List(std::vector<LightListEntry> entries) {
        LightEvent e;
        e.kind = LightList;
        e.lightList = std::move(entries);
        return e;
    }
    static LightEvent Sequence(std::vector<LightEffectStep> steps) {
        LightEvent e;
        e.kind = LightSequence;
        e.sequence = std::move(steps);
        return e;
    }
};
