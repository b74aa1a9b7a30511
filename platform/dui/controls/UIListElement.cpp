#include "dui/controls/UIListElement.h"

#include "dui/core/UIManager.h"
#include "dui/render/UIRender.h"

namespace DuiLib {

void DrawListItemBk(CControlUI* pItem, HDC hDC, const RECT& rcItem, const TListInfoUI* pInfo,
                    UINT uButtonState, bool bSelected, int iIndex) {
    if (pInfo == nullptr)
        return;
    DWORD dwColor = 0;
    const CDuiString* pImage = nullptr;
    if (!pItem->IsEnabled()) {
        dwColor = pInfo->dwDisabledBkColor;
        pImage = &pInfo->sDisabledImage;
    } else if (bSelected) {
        dwColor = pInfo->dwSelectedBkColor;
        pImage = &pInfo->sSelectedImage;
    } else if ((uButtonState & UISTATE_HOT) != 0) {
        dwColor = pInfo->dwHotBkColor;
        pImage = &pInfo->sHotImage;
    } else {
        dwColor = pInfo->dwBkColor;
        // Alternate rows are set off by a slightly darker shade of the row colour.
        if (pInfo->bAlternateBk && (iIndex % 2) == 1 && dwColor != 0) {
            const DWORD a = dwColor & 0xFF000000;
            const DWORD r = ((dwColor >> 16) & 0xFF) * 15 / 16, g = ((dwColor >> 8) & 0xFF) * 15 / 16,
                        b = (dwColor & 0xFF) * 15 / 16;
            dwColor = a | (r << 16) | (g << 8) | b;
        }
        pImage = &pInfo->sBkImage;
    }
    if (dwColor != 0)
        CRenderEngine::DrawColor(hDC, rcItem, dwColor);
    if (pImage != nullptr && !pImage->IsEmpty())
        pItem->DrawImage(hDC, *pImage);
    if (pInfo->bShowRowLine && pInfo->dwLineColor != 0) {
        RECT rcLine = {rcItem.left, rcItem.bottom - 1, rcItem.right, rcItem.bottom - 1};
        CRenderEngine::DrawLine(hDC, rcLine, 1, pInfo->dwLineColor);
    }
}

DWORD GetListItemTextColor(const CControlUI* pItem, const TListInfoUI* pInfo, UINT uButtonState,
                           bool bSelected) {
    if (pInfo == nullptr)
        return 0xFF000000;
    if (!pItem->IsEnabled())
        return pInfo->dwDisabledTextColor;
    if (bSelected)
        return pInfo->dwSelectedTextColor;
    if ((uButtonState & UISTATE_HOT) != 0)
        return pInfo->dwHotTextColor;
    return pInfo->dwTextColor;
}

CListElementUI::CListElementUI() = default;

LPCTSTR CListElementUI::GetClass() const {
    return _T("ListElementUI");
}

LPVOID CListElementUI::GetInterface(LPCTSTR pstrName) {
    if (NameCompare(pstrName, _T("ListElement")) == 0)
        return static_cast<CListElementUI*>(this);
    return CListItemBaseUI<CControlUI>::GetInterface(pstrName);
}

} // namespace DuiLib
