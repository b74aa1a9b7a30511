#pragma once
#include "dui/core/UIControl.h"

namespace DuiLib {

// A line of text in one of the manager's fonts; the base of every text-bearing control.
class CLabelUI : public CControlUI {
public:
    CLabelUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    void SetTextStyle(UINT uStyle);
    UINT GetTextStyle() const;
    void SetTextColor(DWORD dwTextColor);
    DWORD GetTextColor() const;
    void SetDisabledTextColor(DWORD dwTextColor);
    DWORD GetDisabledTextColor() const;
    void SetFont(int index);
    int GetFont() const;
    RECT GetTextPadding() const;
    void SetTextPadding(RECT rc);
    bool IsShowHtml() const;
    void SetShowHtml(bool bShowHtml = true);

    SIZE EstimateSize(SIZE szAvailable) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintText(HDC hDC) override;
    bool GetShownText(TShownText& shown) override;

protected:
    // The text rectangle: the control's rectangle less the DPI-scaled text padding.
    RECT GetTextRect() const;
    // Draws the control's text in a colour, falling back to the manager's defaults for 0.
    // Virtual so that a control may draw its text from a cache.
    virtual void DrawTextIn(HDC hDC, DWORD dwColor);

    UINT m_uTextStyle = DT_VCENTER | DT_SINGLELINE;
    DWORD m_dwTextColor = 0;
    DWORD m_dwDisabledTextColor = 0;
    int m_iFont = -1;
    RECT m_rcTextPadding = {0, 0, 0, 0};
    bool m_bShowHtml = false;
};

// Parses the text attributes every label-like control shares; false when the name is not one of them.
bool SetLabelTextAttribute(UINT& uTextStyle, LPCTSTR pstrClass, LPCTSTR pstrName, LPCTSTR pstrValue);

} // namespace DuiLib
