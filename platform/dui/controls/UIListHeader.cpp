#include "dui/controls/UIListHeader.h"

namespace DuiLib {

CListHeaderUI::CListHeaderUI() = default;

LPCTSTR CListHeaderUI::GetClass() const {
    return _T("ListHeaderUI");
}

LPVOID CListHeaderUI::GetInterface(LPCTSTR pstrName) {
    if (NameCompare(pstrName, _T("ListHeader")) == 0)
        return static_cast<CListHeaderUI*>(this);
    return CHorizontalLayoutUI::GetInterface(pstrName);
}

SIZE CListHeaderUI::EstimateSize(SIZE szAvailable) {
    SIZE sz = CHorizontalLayoutUI::EstimateSize(szAvailable);
    if (m_cxyFixed.cy != 0)
        return sz;
    // Without a height of its own the header is as tall as its tallest column header.
    sz.cy = 0;
    for (CControlUI* p : m_items) {
        SIZE szItem = p->EstimateSize(szAvailable);
        if (szItem.cy > sz.cy)
            sz.cy = szItem.cy;
    }
    return sz;
}

} // namespace DuiLib
