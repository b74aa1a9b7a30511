#pragma once
#include "dui/controls/UIListItemBase.h"

namespace DuiLib {

// The base of the plain rows of a list or combo.
class CListElementUI : public CListItemBaseUI<CControlUI> {
public:
    CListElementUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
};

} // namespace DuiLib
