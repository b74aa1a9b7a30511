#pragma once
#include "dui/core/UIDefine.h"

namespace DuiLib {

// A new control of the library's own class for a skin tag ("Button", "VerticalLayout" ...), or
// nullptr when the tag names no built-in class.
CControlUI* CreateBuiltinControl(LPCTSTR pstrClass);

} // namespace DuiLib
