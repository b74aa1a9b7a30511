/*
 * Places children left to right in a grid and starts a new row when the columns are used up.
 * SetPos does the whole layout in one pass, measuring each child, placing it and summing the row
 * heights, and finally passes that total to the scroll bar. The setters only store values and ask
 * for an update.
 */
#include "dui/layout/UITileLayout.h"

#include "dui/core/UIAttribute.h"
#include "dui/core/UIManager.h"

#include <algorithm>
#include <cwchar>

namespace DuiLib {

CTileLayoutUI::CTileLayoutUI() = default;

LPCTSTR CTileLayoutUI::GetClass() const { return _T("TileLayoutUI"); }

LPVOID CTileLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && NameCompare(pstrName, _T("TileLayout")) == 0) return static_cast<CTileLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

SIZE CTileLayoutUI::GetItemSize() const {
    SIZE sz = m_szItem;
    // m_szItem stays unscaled and a copy is scaled on each call, so the result must not be fed
    // back into SetItemSize.
    if (m_pManager) m_pManager->GetDPIObj()->Scale(&sz);
    return sz;
}

void CTileLayoutUI::SetItemSize(SIZE szItem) {
    m_szItem = szItem;
    NeedUpdate();
}

int CTileLayoutUI::GetColumns() const { return m_nColumns; }

void CTileLayoutUI::SetColumns(int nCols) {
    if (nCols <= 0) return;
    m_nColumns = nCols;
    NeedUpdate();
}

// Cells are the item size when one is set, else the client width shared by the columns; a row is as
// high as its highest child.
void CTileLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    rc = GetClientPos();
    if (m_items.empty()) {
        ProcessScrollBar(rc, 0, 0);
        return;
    }
    SIZE item = GetItemSize();
    int width = rc.right - rc.left;
    int columns = m_nColumns;
    // A set item width overrides m_nColumns: a width of 500 with items of 120 gives 4 columns, and
    // a client area narrower than one item still gives 1.
    if (item.cx > 0) columns = std::max<int>(1, width / item.cx);
    int cellW = item.cx > 0 ? item.cx : width / std::max(1, columns);
    SIZE scroll = CContainerUI::GetScrollPos(); // its own bars, as every layout
    // Scrolling down by 40 starts the first row 40 above the client area.
    int y = rc.top - scroll.cy;
    int col = 0;
    int rowHeight = 0;
    int cyNeeded = 0;
    const int padding = GetChildPadding();
    for (size_t it = 0; it < m_items.size(); ++it) {
        CControlUI* pControl = m_items[it];
        // Hidden and floating children use up no cell, so later ones close the gap.
        if (!pControl->IsVisible()) continue;
        if (pControl->IsFloat()) {
            SetFloatPos(static_cast<int>(it));
            continue;
        }
        RECT pad = pControl->GetPadding();
        // Without an item height, 9999 stands for unlimited room.
        SIZE avail = {cellW - pad.left - pad.right, item.cy > 0 ? item.cy - pad.top - pad.bottom : 9999};
        SIZE sz = pControl->EstimateSize(avail);
        // A child that reports no width fills its cell inside the padding.
        if (sz.cx <= 0) sz.cx = avail.cx;
        if (sz.cy <= 0) sz.cy = item.cy > 0 ? avail.cy : 0;
        int x = rc.left - scroll.cx + col * (cellW + padding);
        RECT rcCtrl = {x + pad.left, y + pad.top, x + pad.left + sz.cx, y + pad.top + sz.cy};
        pControl->SetPos(rcCtrl, false);
        // A child 30 high with padding of 5 above and below needs a row of 40.
        rowHeight = std::max<int>(rowHeight, item.cy > 0 ? item.cy : sz.cy + pad.top + pad.bottom);
        if (++col >= columns) {
            col = 0;
            y += rowHeight + padding;
            cyNeeded += rowHeight + padding;
            rowHeight = 0;
        }
    }
    // Adds a last row that is only partly filled; after a full one rowHeight is already 0.
    cyNeeded += rowHeight;
    ProcessScrollBar(rc, 0, cyNeeded);
}

void CTileLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameCompare(pstrName, _T("itemsize")) == 0) {
        ApplyAttribute(ParseSize, GetClass(), pstrName, pstrValue, [&](SIZE sz) { SetItemSize(sz); });
    } else if (NameCompare(pstrName, _T("columns")) == 0) {
        // Applies the same lower limit as SetColumns, before the value reaches it.
        ApplyAttribute(ParseInt, GetClass(), pstrName, pstrValue, [](int n) { return n > 0; },
                       [&](int n) { SetColumns(n); });
    } else {
        CContainerUI::SetAttribute(pstrName, pstrValue);
    }
}

} // namespace DuiLib
