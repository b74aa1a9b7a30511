/*
 * Declares a grid container sized either by a fixed item size or by a column count.
 */
#pragma once
#include "dui/core/UIContainer.h"

namespace DuiLib {

// Lays its children out in rows of equal cells.
class CTileLayoutUI : public CContainerUI {
public:
    CTileLayoutUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    SIZE GetItemSize() const;
    void SetItemSize(SIZE szItem);
    int GetColumns() const;
    void SetColumns(int nCols);

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

protected:
    // Before DPI scaling; a zero in either direction leaves that measure to the layout.
    SIZE m_szItem = {0, 0};
    // Used only while the item width is zero.
    int m_nColumns = 1;
};

} // namespace DuiLib
