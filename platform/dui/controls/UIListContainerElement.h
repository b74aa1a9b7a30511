#pragma once
#include "dui/layout/UIHorizontalLayout.h"
#include "dui/controls/UIListItemBase.h"

namespace DuiLib {

// A row that holds controls of its own.
class CListContainerElementUI : public CListItemBaseUI<CHorizontalLayoutUI> {
public:
    CListContainerElementUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    void DoEvent(TEventUI& event) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
};

} // namespace DuiLib
