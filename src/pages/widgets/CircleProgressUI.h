#pragma once
#include "dui/UIlib.h"

namespace DuiLib {

// A progress shown as a ring 10 pixels wide: a disc in the background colour, a pie in the
// foreground colour from the bottom, clockwise, in proportion to the value, and a white inner
// disc. With maximum equal to minimum only the background disc is drawn.
class CCircleProgressUI : public CProgressUI {
    DECLARE_DUICONTROL(CCircleProgressUI)
public:
    CCircleProgressUI();
    ~CCircleProgressUI() override;

    LPCTSTR GetClass() const override;
    void PaintBkColor(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;
};

} // namespace DuiLib
