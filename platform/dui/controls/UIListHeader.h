#pragma once
#include "dui/layout/UIHorizontalLayout.h"

namespace DuiLib {

// The row of column headers above a list's body.
class CListHeaderUI : public CHorizontalLayoutUI {
public:
    CListHeaderUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    SIZE EstimateSize(SIZE szAvailable) override;
};

} // namespace DuiLib
