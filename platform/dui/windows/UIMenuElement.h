#pragma once
#include "dui/controls/UIButton.h"

namespace DuiLib {

// One item of a popup menu skin ("MenuElement"): a button whose click the menu reports to its
// owner window with the item's name, user data and text.
class CMenuElementUI : public CButtonUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
};

} // namespace DuiLib
