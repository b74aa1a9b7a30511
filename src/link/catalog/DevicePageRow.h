#pragma once
#include "dui/UIlib.h"

// The sizes and files of one model's page; same index as its DeviceCatalogRow.
struct DevicePageRow {
    int ledCount;        // LED buttons, colour-frame entries and per-LED lighting records
    int keyCount;        // key buttons of the page
    int powerStatusFlag; // 1 when the model reports a power status (battery)
    int logoLedIndex;    // frame index of the logo LED, -1 for none
    DuiLib::CDuiString devicePageXml;
    DuiLib::CDuiString lightConfigName; // base name of the lighting preset list file
};
