#pragma once
#include "dui/UIlib.h"

// The page and widget classes of this library as skins reach them.

// Registers every class with the UI library's control factory under its class name
// ("CLightControlUI", "CDeviceKeyButtonUI" ...), so that skins built without a callback
// (the panels' own files) can create them. Safe to call more than once.
void RegisterPageControls();

// What the main window's control factory answers for the tags of these classes: a new bare
// control for "LightControl", "DeviceKeyButton" ..., or the root built from the panel's own
// skin file on pm for the composite tags "LightSetControlUI", "DeviceProfileUI" ...
// Tags are compared without regard to case; any other tag gives nullptr.
DuiLib::CControlUI* CreatePageControl(LPCTSTR tag, DuiLib::CPaintManagerUI* pm);

// The skin file a composite tag is built from ("XML\\CustomControlXML\\LightControl.xml"),
// or nullptr when the tag is not a composite one.
LPCTSTR PageControlSkinFile(LPCTSTR tag);
