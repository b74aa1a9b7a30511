#include "dui/controls/UIListBody.h"

#include "dui/controls/UIList.h"

namespace DuiLib {

CListBodyUI::CListBodyUI(CListUI* pOwner) : m_pOwner(pOwner) {}

LPCTSTR CListBodyUI::GetClass() const {
    return _T("ListBodyUI");
}

LPVOID CListBodyUI::GetInterface(LPCTSTR pstrName) {
    if (NameCompare(pstrName, _T("ListBody")) == 0)
        return static_cast<CListBodyUI*>(this);
    return CVerticalLayoutUI::GetInterface(pstrName);
}

CListUI* CListBodyUI::GetOwner() const {
    return m_pOwner;
}

void CListBodyUI::DoEvent(TEventUI& event) {
    // Keys reach the list, which moves its selection.
    if (m_pOwner != nullptr && event.Type == UIEVENT_KEYDOWN) {
        m_pOwner->DoEvent(event);
        return;
    }
    CVerticalLayoutUI::DoEvent(event);
}

} // namespace DuiLib
