/*
 * Lays children out along the horizontal axis by handing the work to the container's shared
 * SetPosAlongAxis, with true choosing this direction.
 */
#include "dui/layout/UIHorizontalLayout.h"

#include <cwchar>

namespace DuiLib {

CHorizontalLayoutUI::CHorizontalLayoutUI() = default;

LPCTSTR CHorizontalLayoutUI::GetClass() const { return _T("HorizontalLayoutUI"); }

LPVOID CHorizontalLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && NameCompare(pstrName, _T("HorizontalLayout")) == 0) return static_cast<CHorizontalLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

UINT CHorizontalLayoutUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_SETCURSOR : 0; }

void CHorizontalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // Must come first: SetPosAlongAxis is given no rectangle of its own.
    CControlUI::SetPos(rc, bNeedInvalidate);
    SetPosAlongAxis(true);
}

} // namespace DuiLib
