/*
 * Gives the row its class name but no interface name of its own: lookups pass straight to the list
 * container element.
 */
#include "pages/widgets/CloudShareListItemUI.h"

namespace DuiLib {

IMPLEMENT_DUICONTROL(CCloudShareListItemUI)

CCloudShareListItemUI::CCloudShareListItemUI() = default;

CCloudShareListItemUI::~CCloudShareListItemUI() = default;

LPCTSTR CCloudShareListItemUI::GetClass() const {
    return _T("CloudShareListItemUI");
}

LPVOID CCloudShareListItemUI::GetInterface(LPCTSTR pstrName) {
    return CListContainerElementUI::GetInterface(pstrName);
}

} // namespace DuiLib
