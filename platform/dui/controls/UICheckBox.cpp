/*
 * Passes the check state straight through to the option's selection, so there is no second flag to
 * keep in step with it.
 */
#include "dui/controls/UICheckBox.h"

namespace DuiLib {

LPCTSTR CCheckBoxUI::GetClass() const {
    return _T("CheckBoxUI");
}

LPVOID CCheckBoxUI::GetInterface(LPCTSTR pstrName) {
    if (NameCompare(pstrName, _T("CheckBox")) == 0)
        return static_cast<CCheckBoxUI*>(this);
    return COptionUI::GetInterface(pstrName);
}

void CCheckBoxUI::SetCheck(bool bCheck, bool bTriggerEvent) {
    Selected(bCheck, bTriggerEvent);
}

bool CCheckBoxUI::GetCheck() const {
    return IsSelected();
}

} // namespace DuiLib
