/*
 * Measures and draws a list row that shows one text. Events pass through the shared row handling
 * first, which selects the row and sends the click, and only what that leaves over reaches
 * CListElementUI. Font, padding and text style are read from the owner's list info at each
 * measuring and painting, so the row holds no copy that could go stale.
 */
#include "dui/controls/UIListLabelElement.h"

#include "dui/core/UIManager.h"
#include "dui/render/UIRender.h"

namespace DuiLib {

CListLabelElementUI::CListLabelElementUI() = default;

LPCTSTR CListLabelElementUI::GetClass() const {
    return _T("ListLabelElementUI");
}

LPVOID CListLabelElementUI::GetInterface(LPCTSTR pstrName) {
    if (NameCompare(pstrName, _T("ListLabelElement")) == 0)
        return static_cast<CListLabelElementUI*>(this);
    return CListElementUI::GetInterface(pstrName);
}

void CListLabelElementUI::DoEvent(TEventUI& event) {
    // The order matters: a row with the mouse switched off must hand the event to its owner before
    // the click handling could select it. Enter and leave events update the hot state there and
    // still go on to the base.
    if (ForwardWhenMouseDisabled(event) || DoClickableRowEvent(event))
        return;
    CListElementUI::DoEvent(event);
}

SIZE CListLabelElementUI::EstimateSize(SIZE szAvailable) {
    // A fixed height wins over the font, and without an owner or manager there is no font to
    // measure.
    if (m_pOwner == nullptr || m_pManager == nullptr || m_cxyFixed.cy != 0)
        return CListElementUI::EstimateSize(szAvailable);
    SIZE sz = CListElementUI::EstimateSize(szAvailable);
    const TListInfoUI* pInfo = m_pOwner->GetListInfo();
    TFontInfo* pFont =
        pInfo->nFont >= 0 ? m_pManager->GetFontInfo(pInfo->nFont) : m_pManager->GetDefaultFontInfo();
    if (pFont != nullptr) {
        // With a font height of 16 and padding that scales to 3 above and below, the row is 16 + 8
        // + 3 + 3 = 30 high; the 8 is added unscaled.
        sz.cy = pFont->tm.tmHeight + 8 + m_pManager->GetDPIObj()->Scale(pInfo->rcTextPadding.top) +
                m_pManager->GetDPIObj()->Scale(pInfo->rcTextPadding.bottom);
    }
    return sz;
}

bool CListLabelElementUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI*) {
    RECT rcTemp;
    if (!::IntersectRect(&rcTemp, &rcPaint, &m_rcItem))
        return true;
    m_rcPaint = rcTemp;
    DrawItemBk(hDC, m_rcItem);
    DrawItemText(hDC, m_rcItem);
    return true;
}

void CListLabelElementUI::DrawItemText(HDC hDC, const RECT& rcItem) {
    if (m_pOwner == nullptr || m_pManager == nullptr)
        return;
    CDuiString sText = GetText();
    if (sText.IsEmpty())
        return;
    const TListInfoUI* pInfo = m_pOwner->GetListInfo();
    RECT rcPad = m_pManager->GetDPIObj()->Scale(pInfo->rcTextPadding);
    RECT rc = {rcItem.left + rcPad.left, rcItem.top + rcPad.top, rcItem.right - rcPad.right,
               rcItem.bottom - rcPad.bottom};
    // DT_SINGLELINE is added here, so the list's style cannot turn it off.
    CRenderEngine::DrawText(hDC, m_pManager, rc, sText,
                            GetListItemTextColor(this, pInfo, m_uButtonState, m_bSelected), pInfo->nFont,
                            DT_SINGLELINE | pInfo->uTextStyle);
}

} // namespace DuiLib
