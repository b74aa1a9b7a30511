#pragma once
#include "dui/UIlib.h"

namespace DuiLib {

// A plain list row that draws a one-pixel frame while hot (when its list has a hot image).
class CCloudShareListItemUI : public CListContainerElementUI {
    DECLARE_DUICONTROL(CCloudShareListItemUI)
public:
    CCloudShareListItemUI();
    ~CCloudShareListItemUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    bool Activate() override;
    void DoEvent(TEventUI& event) override;
    void DrawItemBk(HDC hDC, const RECT& rcItem) override;
};

} // namespace DuiLib
