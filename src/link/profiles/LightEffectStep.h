#pragma once
#include <cstdint>

#include "link/profiles/LightInfoRecord.h"

// One step of a custom light sequence ("LEDEffectList" of a ".light" file).
struct LightEffectStep {
    LightInfoRecord Light; // mode (step kind), brightness, speed, direction, multi-colour, colour
    int32_t Time = 0;      // step duration in milliseconds
    int32_t Cyle = 0;      // read, used by nobody
};
