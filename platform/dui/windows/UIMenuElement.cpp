/*
 * Lets callers ask a control for its menu item interface by name, passing other names to the
 * button base.
 */
#include "dui/windows/UIMenuElement.h"

namespace DuiLib {

LPCTSTR CMenuElementUI::GetClass() const {
    return L"MenuElementUI";
}

LPVOID CMenuElementUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && wcscmp(pstrName, L"MenuElement") == 0)
        return static_cast<CMenuElementUI*>(this);
    return CButtonUI::GetInterface(pstrName);
}

} // namespace DuiLib
