#pragma once
#include "dui/UIlib.h"

// What the main window's control factory answers for the device page root tags: a new device
// object of the class the page belongs to ("OlvaneKeyboardDevice" a COlvaneKeyboardDevice,
// "OlvaneMouseDevice", "OlvaneMousePadDevice", "OlvaneHS6533Device" likewise). Tags are compared
// without regard to case; any other tag gives nullptr. UI thread; the caller owns the object
// until it is added to the page tree.
DuiLib::CControlUI* CreateDeviceControl(LPCTSTR tag);

// Registers the device classes that skins built without a callback may name ("COlvaneUSBDevice",
// "COlvaneMousePadDevice", "COlvaneHS6533Device") with the UI library's control factory; the
// keyboard and mouse are reached through CreateDeviceControl only. Safe to call more than once.
void RegisterDeviceControls();
