/*
 * Draws a list row as cells, one text for each column in the owner's list info. The texts come
 * from the list's text callback if it has one, otherwise from the row's own vector, which SetText
 * lengthens on demand. SetOwner must have run before anything is drawn, as it provides both the
 * column positions and the way to the callback. Measuring and clicks are inherited from the label
 * row.
 */
#include "dui/controls/UIListTextElement.h"

#include "dui/core/UIManager.h"
#include "dui/render/UIRender.h"

namespace DuiLib {

CListTextElementUI::CListTextElementUI() = default;

LPCTSTR CListTextElementUI::GetClass() const {
    return _T("ListTextElementUI");
}

LPVOID CListTextElementUI::GetInterface(LPCTSTR pstrName) {
    if (NameCompare(pstrName, _T("ListTextElement")) == 0)
        return static_cast<CListTextElementUI*>(this);
    return CListLabelElementUI::GetInterface(pstrName);
}

CDuiString CListTextElementUI::GetText(int iIndex) const {
    if (iIndex < 0 || iIndex >= static_cast<int>(m_aTexts.size()))
        return CDuiString();
    return m_aTexts[static_cast<size_t>(iIndex)];
}

void CListTextElementUI::SetText(int iIndex, LPCTSTR pstrText) {
    if (iIndex < 0 || iIndex >= UILIST_MAX_COLUMNS)
        return;
    // Setting column 3 of an empty row makes four entries; 0 to 2 stay empty and draw nothing.
    if (iIndex >= static_cast<int>(m_aTexts.size()))
        m_aTexts.resize(static_cast<size_t>(iIndex) + 1);
    m_aTexts[static_cast<size_t>(iIndex)] = pstrText != nullptr ? pstrText : _T("");
    Invalidate();
}

void CListTextElementUI::SetOwner(CControlUI* pOwner) {
    CListLabelElementUI::SetOwner(pOwner);
    // The base stores the owner as IListOwner, but the text callback is reached through IList.
    // When this is null, drawing uses the row's own texts.
    m_pListOwner = pOwner != nullptr ? static_cast<IListUI*>(pOwner->GetInterface(_T("IList"))) : nullptr;
}

void CListTextElementUI::DrawItemText(HDC hDC, const RECT& rcItem) {
    if (m_pOwner == nullptr || m_pManager == nullptr)
        return;
    const TListInfoUI* pInfo = m_pOwner->GetListInfo();
    const DWORD dwColor = GetListItemTextColor(this, pInfo, m_uButtonState, m_bSelected);
    const RECT rcPad = m_pManager->GetDPIObj()->Scale(pInfo->rcTextPadding);
    IListCallbackUI* pCallback = m_pListOwner != nullptr ? m_pListOwner->GetTextCallback() : nullptr;
    // Without header columns the row is drawn as a single cell over its full width, showing text
    // 0.
    const int nColumns = pInfo->nColumns > 0 ? pInfo->nColumns : 1;
    for (int i = 0; i < nColumns; ++i) {
        RECT rc = rcItem;
        // A column supplies only left and right; top and bottom stay those of the row. A column
        // from 100 to 200 with a scaled side padding of 4 gives text from 104 to 196.
        if (pInfo->nColumns > 0) {
            rc.left = pInfo->rcColumn[i].left;
            rc.right = pInfo->rcColumn[i].right;
        }
        rc.left += rcPad.left;
        rc.right -= rcPad.right;
        rc.top += rcPad.top;
        rc.bottom -= rcPad.bottom;
        CDuiString sText =
            pCallback != nullptr ? CDuiString(pCallback->GetItemText(this, m_iIndex, i)) : GetText(i);
        if (sText.IsEmpty())
            continue;
        CRenderEngine::DrawText(hDC, m_pManager, rc, sText, dwColor, pInfo->nFont,
                                DT_SINGLELINE | pInfo->uTextStyle);
    }
}

} // namespace DuiLib
