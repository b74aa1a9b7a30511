/*
 * Declares a scroll bar that is usable alone or attached to a container. The settings (direction,
 * range, position, shown buttons) determine the part rectangles, which SetPos recomputes, while
 * the state flags and the drag start carry mouse input from one event to the next.
 */
#pragma once
#include "dui/core/UIControl.h"
#include "dui/controls/UIStateImages.h"

namespace DuiLib {

class CContainerUI;

// The position stays between 0 and the range, and the range is never negative; the setters enforce
// both, so change these fields through them.
class CScrollBarUI : public CControlUI {
public:
    CScrollBarUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    CContainerUI* GetOwner() const;
    // The owner is kept as a plain pointer and is not deleted by the bar. It must outlive the bar
    // or be reset to null, since events, focus and scrolling go through it.
    void SetOwner(CContainerUI* pOwner);

    void SetVisible(bool bVisible = true) override;
    void SetFocus() override;

    bool IsHorizontal() const;
    void SetHorizontal(bool bHorizontal = true);
    int GetScrollRange() const;
    void SetScrollRange(int nRange);
    int GetScrollPos() const;
    void SetScrollPos(int nPos);
    int GetLineSize() const;
    void SetLineSize(int nSize);

    bool GetShowButton1() const;
    void SetShowButton1(bool bShow);
    bool GetShowButton2() const;
    void SetShowButton2(bool bShow);

    LPCTSTR GetThumbNormalImage() const;
    void SetThumbNormalImage(LPCTSTR pStrImage);
    LPCTSTR GetThumbHotImage() const;
    void SetThumbHotImage(LPCTSTR pStrImage);
    LPCTSTR GetThumbPushedImage() const;
    void SetThumbPushedImage(LPCTSTR pStrImage);
    LPCTSTR GetRailNormalImage() const;
    void SetRailNormalImage(LPCTSTR pStrImage);
    LPCTSTR GetBkNormalImage() const;
    void SetBkNormalImage(LPCTSTR pStrImage);
    DWORD GetThumbColor() const;
    void SetThumbColor(DWORD dwColor);

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;

    void PaintBk(HDC hDC);
    void PaintButton1(HDC hDC);
    void PaintButton2(HDC hDC);
    void PaintThumb(HDC hDC);
    void PaintRail(HDC hDC);

    const RECT& GetThumbRect() const { return m_rcThumb; }

protected:
    void OnEnabledChanged() override;
    enum { DEFAULT_SCROLLBAR_SIZE = 16, DEFAULT_TIMERID = 10 };

    void ScrollOwnerTo(int nPos);

    bool m_bHorizontal = false;
    int m_nRange = 100;
    int m_nScrollPos = 0;
    int m_nLineSize = 8;
    CContainerUI* m_pOwner = nullptr;
    // Mouse point and scroll position at the moment the thumb was pressed; despite their names
    // they do not follow the drag.
    POINT m_ptLastMouse = {0, 0};
    int m_nLastScrollPos = 0;
    int m_nLastScrollOffset = 0;
    int m_nScrollRepeatDelay = 0;

    bool m_bShowButton1 = true;
    bool m_bShowButton2 = true;
    // Part rectangles in the same coordinates as m_rcItem, valid after SetPos.
    RECT m_rcButton1 = {0, 0, 0, 0};
    RECT m_rcButton2 = {0, 0, 0, 0};
    RECT m_rcThumb = {0, 0, 0, 0};
    UINT m_uButton1State = 0;
    UINT m_uButton2State = 0;
    UINT m_uThumbState = 0;

    CDuiString m_sButton1NormalImage;
    CDuiString m_sButton2NormalImage;
    CStateImages m_thumbImages;
    CDuiString m_sRailNormalImage;
    CDuiString m_sBkNormalImage;
    // Used only when no thumb image applies; 0 draws nothing.
    DWORD m_dwThumbColor = 0xFFC0C0C0;
    DWORD m_dwButtonColor = 0xFFE0E0E0;
};

} // namespace DuiLib
