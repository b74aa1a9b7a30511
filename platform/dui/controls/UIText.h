#pragma once
#include "dui/controls/UILabel.h"

namespace DuiLib {

// Text that wraps over several lines inside the control.
class CTextUI : public CLabelUI {
public:
    CTextUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;
};

} // namespace DuiLib
