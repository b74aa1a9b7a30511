#pragma once
#include "dui/controls/UIListElement.h"

namespace DuiLib {

// A row showing one text; a click selects it (with Ctrl, toggles it in a multiple selection).
class CListLabelElementUI : public CListElementUI {
public:
    CListLabelElementUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    void DoEvent(TEventUI& event) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
    void DrawItemText(HDC hDC, const RECT& rcItem) override;
};

} // namespace DuiLib
