/*
 * Places visible children in a row from left to right inside the client rectangle. SetPos walks
 * the children twice: the first pass adds up fixed widths and counts the children that report no
 * width, the second positions each child with the share worked out in between. Both passes have to
 * skip the same children and clamp fixed widths alike, or the shares no longer fit the sums.
 * Floating children are positioned separately and take no room in the row.
 */
#include "dui/UIHorizontalLayout.h"

#include "dui/UIScrollBar.h"

#include <algorithm>
#include <cwchar>

namespace DuiLib {

CHorizontalLayoutUI::CHorizontalLayoutUI() = default;

LPCTSTR CHorizontalLayoutUI::GetClass() const { return _T("HorizontalLayoutUI"); }

LPVOID CHorizontalLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && _wcsicmp(pstrName, _T("HorizontalLayout")) == 0) return static_cast<CHorizontalLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

UINT CHorizontalLayoutUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_SETCURSOR : 0; }

// Fixed-width children get their width, the others share what is left equally; heights are fixed or
// fill the client height.
void CHorizontalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // The new rectangle goes to the base class first, so that the client area read next belongs to
    // the new position.
    CControlUI::SetPos(rc, bNeedInvalidate);
    rc = GetClientPos();
    if (m_items.empty()) {
        ProcessScrollBar(rc, 0, 0);
        return;
    }
    SIZE szAvailable = {rc.right - rc.left, rc.bottom - rc.top};
    // While the vertical scroll bar shows, heights are measured against the visible height plus
    // the scroll range.
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible())
        szAvailable.cy += m_pVerticalScrollBar->GetScrollRange();

    const int padding = GetChildPadding();
    int nAdjustables = 0;
    int cxFixed = 0;
    int nEstimateNum = 0;
    for (CControlUI* pControl : m_items) {
        if (!pControl->IsVisible() || pControl->IsFloat()) continue;
        SIZE sz = pControl->EstimateSize(szAvailable);
        if (sz.cx == 0) {
            nAdjustables++;
        } else {
            sz.cx = std::max<LONG>(sz.cx, pControl->GetMinWidth());
            sz.cx = std::min<LONG>(sz.cx, pControl->GetMaxWidth());
        }
        RECT pad = pControl->GetPadding();
        // An adjustable child still has a width of 0 here, so it adds just its padding.
        cxFixed += sz.cx + pad.left + pad.right;
        nEstimateNum++;
    }
    if (nEstimateNum > 1) cxFixed += (nEstimateNum - 1) * padding;

    int cxExpand = 0;
    // With 100 pixels left for 3 adjustable children each share is 33, and the last child gets 33
    // + 100 - 99 = 34. The lower bound of 0 keeps an overfull row from producing negative widths.
    if (nAdjustables > 0) cxExpand = std::max<LONG>(0, (szAvailable.cx - cxFixed) / nAdjustables);

    SIZE scroll = GetScrollPos();
    int iPosX = rc.left - scroll.cx;
    // Centring or right alignment needs spare width, which exists only if no child stretches to
    // use it up.
    if (nAdjustables == 0 && cxFixed < szAvailable.cx) {
        if (m_iChildAlign == DT_CENTER) iPosX += (szAvailable.cx - cxFixed) / 2;
        else if (m_iChildAlign == DT_RIGHT) iPosX += szAvailable.cx - cxFixed;
    }
    int iPosY = rc.top - scroll.cy;
    int cxRemaining = szAvailable.cx - cxFixed;
    int iAdjustable = 0;
    int cxNeeded = 0;
    for (size_t it = 0; it < m_items.size(); ++it) {
        CControlUI* pControl = m_items[it];
        if (!pControl->IsVisible()) continue;
        if (pControl->IsFloat()) {
            SetFloatPos(static_cast<int>(it));
            continue;
        }
        RECT pad = pControl->GetPadding();
        SIZE sz = pControl->EstimateSize(szAvailable);
        if (sz.cx == 0) {
            iAdjustable++;
            sz.cx = cxExpand;
            // The last adjustable child takes the rounding remainder.
            if (iAdjustable == nAdjustables) sz.cx = std::max(0, cxExpand + cxRemaining - cxExpand * nAdjustables);
            sz.cx = std::max<LONG>(sz.cx, pControl->GetMinWidth());
            sz.cx = std::min<LONG>(sz.cx, pControl->GetMaxWidth());
        } else {
            sz.cx = std::max<LONG>(sz.cx, pControl->GetMinWidth());
            sz.cx = std::min<LONG>(sz.cx, pControl->GetMaxWidth());
        }
        int cyAvail = szAvailable.cy - pad.top - pad.bottom;
        if (sz.cy <= 0) sz.cy = std::max(0, cyAvail);
        sz.cy = std::max<LONG>(sz.cy, pControl->GetMinHeight());
        sz.cy = std::min<LONG>(sz.cy, pControl->GetMaxHeight());
        int y = iPosY + pad.top;
        if (sz.cy < cyAvail) {
            if (m_iChildVAlign == DT_VCENTER) y += (cyAvail - sz.cy) / 2;
            else if (m_iChildVAlign == DT_BOTTOM) y += cyAvail - sz.cy;
        }
        RECT rcCtrl = {iPosX + pad.left, y, iPosX + pad.left + sz.cx, y + sz.cy};
        pControl->SetPos(rcCtrl, false);
        iPosX += sz.cx + padding + pad.left + pad.right;
        // Sums the widths really given out. Minimum widths can push this past the client width, so
        // the scroll bar is sized from it and not from cxFixed.
        cxNeeded += sz.cx + pad.left + pad.right;
    }
    if (nEstimateNum > 1) cxNeeded += (nEstimateNum - 1) * padding;
    ProcessScrollBar(rc, cxNeeded, 0);
}

} // namespace DuiLib
