#include "dui/controls/UIListEx.h"

namespace DuiLib {

LPCTSTR CListExUI::GetClass() const {
    return _T("ListExUI");
}

LPVOID CListExUI::GetInterface(LPCTSTR pstrName) {
    if (NameCompare(pstrName, _T("ListEx")) == 0)
        return static_cast<CListExUI*>(this);
    return CListUI::GetInterface(pstrName);
}

void CListExUI::InitListCtrl() {}

} // namespace DuiLib
