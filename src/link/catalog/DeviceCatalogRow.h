#pragma once
#include "dui/UIlib.h"

// One supported model: which tab and page the program builds for it and how it
// is identified.
struct DeviceCatalogRow {
    DuiLib::CDuiString optionXml;          // skin file of the model's tab button
    DuiLib::CDuiString tabLayoutName;      // skin control that receives the tab button
    DuiLib::CDuiString powerContainerName; // skin control that receives the power row
    DuiLib::CDuiString deviceName;         // also the model's sub-folder of the data folder
    int rowIndex;                          // nothing reads this and the next two
    int rowIndex2;
    int kindCode;       // 0 mouse, 1 mouse pad, -1 others
    int lightListIndex; // entry of the lighting preset lists: 0 keyboards, 1 mouse, 2 pad, 3 headset
    int vendorId;
    int productId;
    int deviceType; // 1 keyboard, 2 mouse, 3 mouse pad, 7 headset
    int mode;
};
