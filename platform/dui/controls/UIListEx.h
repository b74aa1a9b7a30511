#pragma once
#include "dui/controls/UIList.h"

namespace DuiLib {

// The library's extended list ("ListEx"). Its rows are those of a plain list; it edits no cell
// in place, so preparing it for a new row has nothing to set up.
class CListExUI : public CListUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    void InitListCtrl();
};

} // namespace DuiLib
