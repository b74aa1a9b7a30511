/*
 * Stacks the visible children of a container from top to bottom and passes the height they need to
 * ProcessScrollBar. SetPos works in two passes: the first adds up fixed heights, paddings and gaps
 * and counts the children without a height, the second works out the rectangles. Both passes call
 * EstimateSize with the same available size and use the same tests, so the counts of the first
 * stay valid in the second. Floating children go to SetFloatPos and take no room in the stack.
 */
#include "dui/UIVerticalLayout.h"

#include "dui/UIScrollBar.h"

#include <algorithm>
#include <cwchar>

namespace DuiLib {

CVerticalLayoutUI::CVerticalLayoutUI() = default;

LPCTSTR CVerticalLayoutUI::GetClass() const { return _T("VerticalLayoutUI"); }

LPVOID CVerticalLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && _wcsicmp(pstrName, _T("VerticalLayout")) == 0) return static_cast<CVerticalLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

UINT CVerticalLayoutUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_SETCURSOR : 0; }

// Fixed-height children get their height, the others share what is left equally; widths are fixed or
// fill the client width.
void CVerticalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    rc = GetClientPos();
    if (m_items.empty()) {
        ProcessScrollBar(rc, 0, 0);
        return;
    }
    SIZE szAvailable = {rc.right - rc.left, rc.bottom - rc.top};
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        szAvailable.cx += m_pHorizontalScrollBar->GetScrollRange();

    const int padding = GetChildPadding();
    int nAdjustables = 0;
    int cyFixed = 0;
    int nEstimateNum = 0;
    for (CControlUI* pControl : m_items) {
        if (!pControl->IsVisible() || pControl->IsFloat()) continue;
        SIZE sz = pControl->EstimateSize(szAvailable);
        // An estimated height of 0 marks a child as adjustable. Its paddings still go into
        // cyFixed, so only the space that is really free gets shared.
        if (sz.cy == 0) {
            nAdjustables++;
        } else {
            sz.cy = std::max<LONG>(sz.cy, pControl->GetMinHeight());
            // The maximum is applied last, so it wins if a child's minimum is larger than its
            // maximum.
            sz.cy = std::min<LONG>(sz.cy, pControl->GetMaxHeight());
        }
        RECT pad = pControl->GetPadding();
        cyFixed += sz.cy + pad.top + pad.bottom;
        nEstimateNum++;
    }
    if (nEstimateNum > 1) cyFixed += (nEstimateNum - 1) * padding;

    int cyExpand = 0;
    if (nAdjustables > 0) cyExpand = std::max<LONG>(0, (szAvailable.cy - cyFixed) / nAdjustables);

    SIZE scroll = GetScrollPos();
    int iPosY = rc.top - scroll.cy;
    // Vertical alignment matters only when no child stretches and room is left: with 300 available
    // and 100 used, centring shifts the stack by 100 and bottom alignment by 200.
    if (nAdjustables == 0 && cyFixed < szAvailable.cy) {
        if (m_iChildVAlign == DT_VCENTER) iPosY += (szAvailable.cy - cyFixed) / 2;
        else if (m_iChildVAlign == DT_BOTTOM) iPosY += szAvailable.cy - cyFixed;
    }
    int iPosX = rc.left - scroll.cx;
    int cyRemaining = szAvailable.cy - cyFixed;
    int iAdjustable = 0;
    int cyNeeded = 0;
    for (size_t it = 0; it < m_items.size(); ++it) {
        CControlUI* pControl = m_items[it];
        if (!pControl->IsVisible()) continue;
        if (pControl->IsFloat()) {
            SetFloatPos(static_cast<int>(it));
            continue;
        }
        RECT pad = pControl->GetPadding();
        SIZE sz = pControl->EstimateSize(szAvailable);
        if (sz.cy == 0) {
            iAdjustable++;
            sz.cy = cyExpand;
            // The last adjustable child takes the rounding remainder.
            if (iAdjustable == nAdjustables) sz.cy = std::max(0, cyExpand + cyRemaining - cyExpand * nAdjustables);
            sz.cy = std::max<LONG>(sz.cy, pControl->GetMinHeight());
            sz.cy = std::min<LONG>(sz.cy, pControl->GetMaxHeight());
        } else {
            sz.cy = std::max<LONG>(sz.cy, pControl->GetMinHeight());
            sz.cy = std::min<LONG>(sz.cy, pControl->GetMaxHeight());
        }
        int cxAvail = szAvailable.cx - pad.left - pad.right;
        // A child without a width fills the client width less its own side paddings.
        if (sz.cx <= 0) sz.cx = std::max(0, cxAvail);
        sz.cx = std::max<LONG>(sz.cx, pControl->GetMinWidth());
        sz.cx = std::min<LONG>(sz.cx, pControl->GetMaxWidth());
        int x = iPosX + pad.left;
        if (sz.cx < cxAvail) {
            if (m_iChildAlign == DT_CENTER) x += (cxAvail - sz.cx) / 2;
            else if (m_iChildAlign == DT_RIGHT) x += cxAvail - sz.cx;
        }
        RECT rcCtrl = {x, iPosY + pad.top, x + sz.cx, iPosY + pad.top + sz.cy};
        pControl->SetPos(rcCtrl, false);
        // The gap is also added after the last child, which does no harm because iPosY is not read
        // again; cyNeeded counts only the gaps between children.
        iPosY += sz.cy + padding + pad.top + pad.bottom;
        cyNeeded += sz.cy + pad.top + pad.bottom;
    }
    if (nEstimateNum > 1) cyNeeded += (nEstimateNum - 1) * padding;
    ProcessScrollBar(rc, 0, cyNeeded);
}

} // namespace DuiLib
