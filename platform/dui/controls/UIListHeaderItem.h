/*
 * Declares the control for one column heading of a list: a container with text, state images and a
 * separator strip on top of the usual child controls. Input arrives through DoEvent, while
 * painting is split over the overridden hooks for the state images and the text. An item left as
 * constructed can be dragged, has a separator width of 4 and shows its text centred on one line.
 */
#pragma once
#include "dui/core/UIContainer.h"
#include "dui/controls/UIStateImages.h"

namespace DuiLib {

// One column header: a click sends "headerclick"; when dragable, its right edge resizes the column.
class CListHeaderItemUI : public CContainerUI {
public:
    CListHeaderItemUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    bool IsDragable() const;
    void SetDragable(bool bDragable);
    int GetSepWidth() const;
    void SetSepWidth(int iWidth);
    UINT GetTextStyle() const;
    void SetTextStyle(UINT uStyle);
    DWORD GetTextColor() const;
    void SetTextColor(DWORD dwTextColor);
    int GetFont() const;
    void SetFont(int index);
    RECT GetTextPadding() const;
    void SetTextPadding(RECT rc);
    LPCTSTR GetNormalImage() const;
    void SetNormalImage(LPCTSTR pStrImage);
    LPCTSTR GetHotImage() const;
    void SetHotImage(LPCTSTR pStrImage);
    LPCTSTR GetPushedImage() const;
    void SetPushedImage(LPCTSTR pStrImage);
    LPCTSTR GetSepImage() const;
    void SetSepImage(LPCTSTR pStrImage);

    void DoEvent(TEventUI& event) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintText(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;

    // The strip at the right edge where a drag resizes the column.
    RECT GetThumbRect() const;

protected:
    void OnEnabledChanged() override;
    POINT m_ptLastMouse = {0, 0};
    bool m_bDragable = true;
    UINT m_uButtonState = 0;
    int m_iSepWidth = 4;
    DWORD m_dwTextColor = 0;
    int m_iFont = -1;
    // DT_VCENTER takes effect in Win32 text drawing only together with DT_SINGLELINE, so a
    // replacement style needs both to keep the vertical centring.
    UINT m_uTextStyle = DT_VCENTER | DT_CENTER | DT_SINGLELINE;
    // In RECT order: 2 at the left and right, nothing above or below.
    RECT m_rcTextPadding = {2, 0, 2, 0};
    CStateImages m_images;
    CDuiString m_sSepImage;
};

} // namespace DuiLib
