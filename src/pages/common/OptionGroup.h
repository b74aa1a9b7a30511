#pragma once
#include "dui/UIlib.h"

// Helpers the panels share for their option groups and enable switches.
namespace OptionGroup {

// Deselects every existing option prefix1 .. prefix<count> without notification, then selects
// option n when n is 1 to count (and it exists). Missing options are traced and skipped.
void SelectNumbered(DuiLib::CControlUI* owner, LPCTSTR prefix, int count, int n);

// Enables or disables a container together with everything inside it: a disabled container
// only stops the mouse, its children would still be drawn as usable.
void EnableWithChildren(DuiLib::CControlUI* control, bool on);

// Gives every grouped option inside the panel a group of that panel alone: the device pages each
// build their panels from one skin into one window, where a group spans the whole window, so one
// page's choice would clear another's. Call it before the panel joins the window.
void OwnGroups(DuiLib::CControlUI* panel);

} // namespace OptionGroup
