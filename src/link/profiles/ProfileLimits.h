#pragma once
#include <cstdint>

#include "link/profiles/LightInfoRecord.h"

// The ranges of the values a profile shares with the devices' records, in one place for the
// profile documents, the device models and the lighting tables. A profile from a file or an
// import, or a record from a device, may hold any byte in these places; each is bounded before
// the page shows it or a device receives it.
struct ProfileLimits {
    // Brightness and speed run over five levels, 0 to 4; byte 3 of a record holds 4 - speed.
    static constexpr int kLevels = 5;
    static constexpr int kHighestLevel = kLevels - 1;
    // The keyboard's custom colour groups, as its lighting panel lists them.
    static constexpr int kCustomGroups = 4;
    // A mouse profile's DPI stages; the active stage is one of them.
    static constexpr int kDpiStages = 5;

    // A level above the highest is the highest.
    static uint8_t Level(uint8_t level) { return level < kLevels ? level : uint8_t(kHighestLevel); }
    // A group or stage that does not exist is the first.
    static uint8_t CustomGroup(uint8_t group) { return group < kCustomGroups ? group : 0; }
    static int DpiStage(int stage) { return stage >= 0 && stage < kDpiStages ? stage : 0; }

    // Brightness, speed and custom group bounded; every other byte as it was.
    static LightInfoRecord Bounded(LightInfoRecord light) {
        light.Light = Level(light.Light);
        light.Speed = Level(light.Speed);
        light.CustomGroup = CustomGroup(light.CustomGroup);
        return light;
    }
};
