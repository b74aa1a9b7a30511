#pragma once
#include "dui/UIlib.h"

namespace DuiLib {

// A button with a picture ("handimage") drawn over its status images. It carries a delete
// zone in its lower right corner that is switched off from construction, so it is neither
// drawn nor sends "click_handdelete".
class CHandImgButtonUI : public CButtonUI {
    DECLARE_DUICONTROL(CHandImgButtonUI)
public:
    CHandImgButtonUI();
    ~CHandImgButtonUI() override;

    LPCTSTR GetClass() const override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;
    void DoEvent(TEventUI& event) override;

    LPCTSTR GetHandImage() const { return m_sHandImage; }

private:
    // 20 x 20 pixels, its left edge 30 and its top edge 29 pixels inside the right and bottom edges.
    RECT DeleteZone() const;

    CDuiString m_sHandImage;
    CDuiString m_sDeleteImage;
    CDuiString m_sDeleteNormalImage;
    CDuiString m_sDeleteHotImage;
    bool m_bDeleteZoneOff = true;
};

} // namespace DuiLib
