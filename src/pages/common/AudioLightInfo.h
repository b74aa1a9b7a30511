#pragma once
#include <cstdint>

#include "dui/UIlib.h"

// The colour settings of sound-reactive lighting ("AudioFile.json", "Device"."AudioLightInfo"):
// the active group and four named groups whose colours are levels 0 to 9.
struct AudioLightInfo {
    uint8_t nAudioStyle = 0;
    DuiLib::CDuiString nStyleName1;
    DuiLib::CDuiString nStyleName2;
    DuiLib::CDuiString nStyleName3;
    DuiLib::CDuiString nStyleName4;
    uint8_t red[4] = {};
    uint8_t green[4] = {};
    uint8_t blue[4] = {};
};
