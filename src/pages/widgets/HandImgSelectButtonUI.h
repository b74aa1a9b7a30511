#pragma once
#include "dui/UIlib.h"

namespace DuiLib {

// Shows a part of a picture ("handimage") larger than the control, panned by dragging; the
// shown part never leaves the picture and keeps the control's size. Sends no "click".
class CHandImgSelectButtonUI : public CButtonUI {
    DECLARE_DUICONTROL(CHandImgSelectButtonUI)
public:
    CHandImgSelectButtonUI();
    ~CHandImgSelectButtonUI() override;

    LPCTSTR GetClass() const override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void PaintStatusImage(HDC hDC) override;
    void DoEvent(TEventUI& event) override;

    // The part of the picture shown, in picture pixels.
    RECT GetSourceRect() const { return m_rcSource; }
    LPCTSTR GetDrawImage() const { return m_sDrawImage; }

private:
    // Takes the picture's size from the image cache and shows its top left corner.
    void FitImage();
    void RebuildDrawImage();
    // Moves [near, far) by the pointer's step along one axis, inside [0, limit).
    static void Pan(LONG& nearEdge, LONG& farEdge, int step, int limit);

    CDuiString m_sHandImage;
    CDuiString m_sDrawImage;
    RECT m_rcSource = {0, 0, 0, 0};
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    POINT m_ptLast = {0, 0};
    bool m_bDragging = false;
    bool m_bPannable = false;
};

} // namespace DuiLib
