#include "dui/controls/UIListContainerElement.h"

#include "dui/core/UIManager.h"

namespace DuiLib {

CListContainerElementUI::CListContainerElementUI() = default;

LPCTSTR CListContainerElementUI::GetClass() const {
    return _T("ListContainerElementUI");
}

LPVOID CListContainerElementUI::GetInterface(LPCTSTR pstrName) {
    if (NameCompare(pstrName, _T("ListContainerElement")) == 0)
        return static_cast<CListContainerElementUI*>(this);
    return CListItemBaseUI<CHorizontalLayoutUI>::GetInterface(pstrName);
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
    if (ForwardWhenMouseDisabled(event) || DoClickableRowEvent(event))
        return;
    CListItemBaseUI<CHorizontalLayoutUI>::DoEvent(event);
}

bool CListContainerElementUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    RECT rcTemp;
    if (!::IntersectRect(&rcTemp, &rcPaint, &m_rcItem))
        return true;
    m_rcPaint = rcTemp;
    DrawItemBk(hDC, m_rcItem);
    return CHorizontalLayoutUI::DoPaint(hDC, rcPaint, pStopControl);
}

} // namespace DuiLib
