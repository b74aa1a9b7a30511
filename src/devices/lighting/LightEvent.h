#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "devices/keyboard/KeyboardKeyMaps.h"
#include "devices/lighting/LedColor.h"
#include "link/profiles/AudioLightColors.h"
#include "link/profiles/LightEffectStep.h"
#include "link/profiles/LightInfoRecord.h"
#include "link/profiles/LightListEntry.h"

// One input for a lighting engine, handed over as a copy so that the thread that produced it
// shares nothing with the engine.
struct LightEvent {
    enum Kind : uint8_t {
        Key,           // a key report: index = the key as the listener reports it, state 1 press / 2 release
        SparkleReset,  // the mouse's flash-all report
        LightInfo,     // new lighting settings
        LightList,     // new per-LED lighting list (the updaters restart)
        LightSequence, // new custom light sequence (step index back to 0)
        AudioLevels,   // values = the 25 audio levels of one delivery
        AudioBands,    // values = the six audio colour values (the first three are red, green, blue)
        AudioLight,    // new sound-reactive colours and style
        KeyPositions,  // values = the device key position of each UI key (0xFF for none)
        CustomColors,  // colors = the colours of the current custom colour group, by UI key
    };

    Kind kind = Key;
    int index = 0;
    uint8_t state = 0;
    LightInfoRecord info;
    std::vector<LightListEntry> lightList;
    std::vector<LightEffectStep> sequence;
    // With LightInfo: the record comes from a profile application, so the effect is initialised.
    bool applyProfile = false;
    std::vector<int32_t> values;
    std::vector<LedColor> colors;
    AudioLightColors audio;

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
    static LightEvent ProfileInfo(const LightInfoRecord& record) {
        LightEvent e = Info(record);
        e.applyProfile = true;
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
    static LightEvent Levels(const int32_t* levels, size_t count) {
        LightEvent e;
        e.kind = AudioLevels;
        if (levels)
            e.values.assign(levels, levels + count);
        return e;
    }
    static LightEvent Bands(const int32_t* bands, size_t count) {
        LightEvent e = Levels(bands, count);
        e.kind = AudioBands;
        return e;
    }
    static LightEvent Audio(const AudioLightColors& colors) {
        LightEvent e;
        e.kind = AudioLight;
        e.audio = colors;
        return e;
    }
    static LightEvent Positions(const KeyboardKeyMaps& maps) {
        LightEvent e;
        e.kind = KeyPositions;
        e.values.resize(KeyboardKeyMaps::kMaxKeyPositions);
        for (size_t k = 0; k < e.values.size(); ++k)
            e.values[k] = maps.PositionOf(int(k));
        return e;
    }
    static LightEvent Colors(std::vector<LedColor> colors) {
        LightEvent e;
        e.kind = CustomColors;
        e.colors = std::move(colors);
        return e;
    }
};
