/*
 * Stacks children from top to bottom through the container's shared SetPosAlongAxis, where false
 * chooses the vertical direction.
 */
#include "dui/layout/UIVerticalLayout.h"

#include <cwchar>

namespace DuiLib {

CVerticalLayoutUI::CVerticalLayoutUI() = default;

LPCTSTR CVerticalLayoutUI::GetClass() const { return _T("VerticalLayoutUI"); }

LPVOID CVerticalLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && NameCompare(pstrName, _T("VerticalLayout")) == 0) return static_cast<CVerticalLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

// A disabled layout reports no flags, so it does not ask for cursor handling.
UINT CVerticalLayoutUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_SETCURSOR : 0; }

void CVerticalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // The base takes the new rectangle before the children are placed.
    CControlUI::SetPos(rc, bNeedInvalidate);
    SetPosAlongAxis(false);
}

} // namespace DuiLib
