#pragma once
#include <cstdint>

#include "dui/UIlib.h"

// One sensor correction entry of a mouse profile ("CorrectInfo").
struct CorrectInfoEntry {
    uint8_t CorrectPixThresh = 0;
    uint8_t CorrectMinSq = 0;
    uint8_t CorrectSelect = 0;
    DuiLib::CDuiString CorrectName;
};
