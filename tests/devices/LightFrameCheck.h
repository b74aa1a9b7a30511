#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "devices/lighting/LedColor.h"
#include "link/profiles/LightInfoRecord.h"

// A profile's lighting record for the engine tests: mode, brightness, speed, direction, the
// multi-colour flag and the record's colour.
inline LightInfoRecord Record(uint8_t mode, uint8_t brightness, uint8_t speed, uint8_t fx, uint8_t multi,
                              uint8_t r = 0, uint8_t g = 0, uint8_t b = 0) {
    LightInfoRecord rec;
    rec.SelectItem = mode;
    rec.Light = brightness;
    rec.Speed = speed;
    rec.Fx = fx;
    rec.MultiColor = multi;
    rec.Red = r;
    rec.Green = g;
    rec.Blue = b;
    return rec;
}

// Every LED of a frame against the expected colours, each failure naming the LED and both values.
inline void ExpectFrame(const std::vector<LedColor>& expected, const std::vector<LedColor>& actual) {
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].Pack(), actual[i].Pack())
            << "LED " << i << ": expected (" << int(expected[i].red) << "," << int(expected[i].green) << ","
            << int(expected[i].blue) << " @" << int(expected[i].level) << ") got (" << int(actual[i].red)
            << "," << int(actual[i].green) << "," << int(actual[i].blue) << " @" << int(actual[i].level)
            << ")";
    }
}
