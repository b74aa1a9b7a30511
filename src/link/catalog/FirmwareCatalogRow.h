#pragma once
#include "dui/UIlib.h"

// One firmware-update entry of the settings window.
struct FirmwareCatalogRow {
    int kindNumber;    // 1 or 2 for the device rows, 0 for the last row
    int secondNumber;  // 1 in every row
    int versionNumber; // 0 in every row; the settings window adjusts its copy
    DuiLib::CDuiString vendor;
    DuiLib::CDuiString chip;
    DuiLib::CDuiString model;
    DuiLib::CDuiString secondModel;
    DuiLib::CDuiString version;
};
