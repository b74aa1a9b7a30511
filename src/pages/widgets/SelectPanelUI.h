#pragma once
#include "dui/UIlib.h"

namespace DuiLib {

// The device picture: a container of "DeviceKeyButton" children over which the user drags a
// rubber band. On release after a drag every direct key-button child is marked selected when it
// meets the band, and "click_select_end" is sent. The band itself is not drawn.
class CSelectPanelUI : public CVerticalLayoutUI {
    DECLARE_DUICONTROL(CSelectPanelUI)
public:
    CSelectPanelUI();
    ~CSelectPanelUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void DoEvent(TEventUI& event) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;

    // The band of the last drag, in the window's client coordinates.
    RECT GetBandRect() const { return m_rcBand; }
    bool IsDragging() const { return m_bDragging; }

private:
    POINT m_ptStart = {0, 0};
    POINT m_ptCurrent = {0, 0};
    bool m_bDragging = false;
    int m_iArmed = 0;
    RECT m_rcBand = {0, 0, 0, 0};
};

} // namespace DuiLib
