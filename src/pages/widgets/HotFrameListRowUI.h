#pragma once
#include "dui/UIlib.h"

namespace DuiLib {

// A list row that sends "itemactivate" once, "menu" on a context menu, tracks its own hot state
// and draws a one-pixel frame in the list's selected colour while hot (when its list has a hot
// image) unless FrameHeldBack() says otherwise. UI thread only.
class CHotFrameListRowUI : public CListContainerElementUI {
public:
    bool Activate() override;
    void DoEvent(TEventUI& event) override;
    void DrawItemBk(HDC hDC, const RECT& rcItem) override;

protected:
    // True while the row shows its state another way (selected, checked): no hot frame then.
    virtual bool FrameHeldBack() = 0;
};

} // namespace DuiLib
