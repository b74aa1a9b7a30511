/*
 * Lays out, paints and drives a scroll bar that works either for an owning container or alone.
 * SetPos derives the button and thumb rectangles from the item rectangle, the range and the
 * position; painting and hit testing in DoEvent then read those rectangles, so a change to any
 * input has to run SetPos again. With an owner, user input becomes scroll calls on the owner and
 * the bar leaves its own position alone; the thumb moves when SetScrollPos is called on the bar.
 * Without one, the bar changes its own position and sends a scroll notification.
 */
#include "dui/controls/UIScrollBar.h"

#include "dui/core/UIAttribute.h"
#include "dui/core/UIContainer.h"
#include "dui/core/UIManager.h"
#include "dui/render/UIRender.h"

#include <algorithm>
#include <cwchar>

namespace DuiLib {

CScrollBarUI::CScrollBarUI() {
    m_cxyFixed.cx = DEFAULT_SCROLLBAR_SIZE;
    m_cxyFixed.cy = 0;
}

LPCTSTR CScrollBarUI::GetClass() const { return _T("ScrollBarUI"); }

LPVOID CScrollBarUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && NameCompare(pstrName, _T("ScrollBar")) == 0) return static_cast<CScrollBarUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

CContainerUI* CScrollBarUI::GetOwner() const { return m_pOwner; }
void CScrollBarUI::SetOwner(CContainerUI* pOwner) { m_pOwner = pOwner; }

void CScrollBarUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible) return;
    // The owner lays itself out again when a bar appears or goes, so no parent update here.
    m_bVisible = bVisible;
    // A hidden bar must not go on counting as focused; the flag is cleared directly, without a
    // focus event.
    if (m_bFocused) m_bFocused = false;
}

void CScrollBarUI::OnEnabledChanged() {
    CControlUI::OnEnabledChanged();
    // Dropping the captured flag also ends a thumb drag in progress, so later mouse moves no
    // longer scroll, even if the bar is enabled again before the button is released.
    if (!IsEnabled()) {
        m_uButton1State = 0;
        m_uButton2State = 0;
        m_uThumbState = 0;
    }
}

// Focus goes to the owner, so clicking its bar leaves keyboard input with the container.
void CScrollBarUI::SetFocus() {
    if (m_pOwner) m_pOwner->SetFocus();
    else CControlUI::SetFocus();
}

bool CScrollBarUI::IsHorizontal() const { return m_bHorizontal; }

// Turning the bar moves the default thickness to the other axis, but only while that axis still
// has a fixed size of 0. The constructor's 16 by 0 becomes 0 by 16 when the bar turns horizontal;
// a height already set is kept, and then the width is left alone too.
void CScrollBarUI::SetHorizontal(bool bHorizontal) {
    if (m_bHorizontal == bHorizontal) return;
    m_bHorizontal = bHorizontal;
    if (m_bHorizontal) {
        if (m_cxyFixed.cy == 0) {
            m_cxyFixed.cx = 0;
            m_cxyFixed.cy = DEFAULT_SCROLLBAR_SIZE;
        }
    } else if (m_cxyFixed.cx == 0) {
        m_cxyFixed.cx = DEFAULT_SCROLLBAR_SIZE;
        m_cxyFixed.cy = 0;
    }
    if (m_pOwner) m_pOwner->NeedUpdate();
    else NeedParentUpdate();
}

int CScrollBarUI::GetScrollRange() const { return m_nRange; }

// A negative range becomes 0, which SetPos treats as nothing to scroll. The position is pulled
// down to the new range before SetPos runs, because the thumb offset is computed from both:
// position 80 with a new range of 50 becomes 50.
void CScrollBarUI::SetScrollRange(int nRange) {
    if (m_nRange == nRange) return;
    m_nRange = std::max(0, nRange);
    if (m_nScrollPos > m_nRange) m_nScrollPos = m_nRange;
    SetPos(m_rcItem, true);
}

int CScrollBarUI::GetScrollPos() const { return m_nScrollPos; }

void CScrollBarUI::SetScrollPos(int nPos) {
    // The clamp comes before the comparison, so a request beyond the end while already at the end
    // does no layout work.
    nPos = std::max(0, std::min(nPos, m_nRange));
    if (m_nScrollPos == nPos) return;
    m_nScrollPos = nPos;
    SetPos(m_rcItem, true);
}

int CScrollBarUI::GetLineSize() const { return m_nLineSize; }
void CScrollBarUI::SetLineSize(int nSize) {
    // Zero and negative sizes are ignored and the previous step stays; a step of 0 would leave the
    // buttons of an ownerless bar without effect.
    if (nSize > 0) m_nLineSize = nSize;
}

bool CScrollBarUI::GetShowButton1() const { return m_bShowButton1; }
void CScrollBarUI::SetShowButton1(bool bShow) {
    m_bShowButton1 = bShow;
    SetPos(m_rcItem, true);
}
bool CScrollBarUI::GetShowButton2() const { return m_bShowButton2; }
void CScrollBarUI::SetShowButton2(bool bShow) {
    m_bShowButton2 = bShow;
    SetPos(m_rcItem, true);
}

LPCTSTR CScrollBarUI::GetThumbNormalImage() const { return m_thumbImages.Get(CStateImages::kNormal); }
void CScrollBarUI::SetThumbNormalImage(LPCTSTR pStrImage) {
    m_thumbImages.Set(CStateImages::kNormal, pStrImage);
    Invalidate();
}
LPCTSTR CScrollBarUI::GetThumbHotImage() const { return m_thumbImages.Get(CStateImages::kHot); }
void CScrollBarUI::SetThumbHotImage(LPCTSTR pStrImage) {
    m_thumbImages.Set(CStateImages::kHot, pStrImage);
    Invalidate();
}
LPCTSTR CScrollBarUI::GetThumbPushedImage() const { return m_thumbImages.Get(CStateImages::kPushed); }
void CScrollBarUI::SetThumbPushedImage(LPCTSTR pStrImage) {
    m_thumbImages.Set(CStateImages::kPushed, pStrImage);
    Invalidate();
}
LPCTSTR CScrollBarUI::GetRailNormalImage() const { return m_sRailNormalImage; }
void CScrollBarUI::SetRailNormalImage(LPCTSTR pStrImage) {
    m_sRailNormalImage = pStrImage;
    Invalidate();
}
LPCTSTR CScrollBarUI::GetBkNormalImage() const { return m_sBkNormalImage; }
void CScrollBarUI::SetBkNormalImage(LPCTSTR pStrImage) {
    m_sBkNormalImage = pStrImage;
    Invalidate();
}
DWORD CScrollBarUI::GetThumbColor() const { return m_dwThumbColor; }
void CScrollBarUI::SetThumbColor(DWORD dwColor) {
    m_dwThumbColor = dwColor;
    Invalidate();
}

// Buttons are squares at both ends; the thumb's length is the visible share of the rail.
void CScrollBarUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    // The parts are laid out from the rectangle the base class stored, not from the argument, so
    // they agree with what is painted and hit-tested.
    rc = m_rcItem;
    if (!m_bHorizontal) {
        int cx = rc.right - rc.left;
        int b1 = m_bShowButton1 ? cx : 0;
        int b2 = m_bShowButton2 ? cx : 0;
        m_rcButton1 = {rc.left, rc.top, rc.right, rc.top + b1};
        m_rcButton2 = {rc.left, rc.bottom - b2, rc.right, rc.bottom};
        int rail = std::max<int>(0, rc.bottom - rc.top - b1 - b2);
        int page = rc.bottom - rc.top;
        // The bar's own length stands for the visible page. For a bar 16 wide and 200 tall with
        // both buttons, the rail is 200 - 16 - 16 = 168, and a range of 100 gives a thumb of 168 *
        // 200 / 300 = 112. A range of 5000 would give 6, so the bar's width of 16 is used as the
        // minimum to keep the thumb easy to grab. Range 0 fills the whole rail.
        int thumb = m_nRange > 0 ? std::max(cx, MulDiv(rail, page, page + m_nRange)) : rail;
        // On a very short bar the minimum length can exceed the rail; capping it keeps rail -
        // thumb from going negative in the offset below.
        thumb = std::min(thumb, rail);
        // The position is scaled to the free part of the rail, so the maximum position puts the
        // thumb right against the second button. With rail 168, thumb 112 and range 100, position
        // 50 gives 56 * 50 / 100 = 28, hence a top of 16 + 28 = 44. The range test also avoids
        // dividing by 0.
        int top = rc.top + b1 + (m_nRange > 0 ? MulDiv(rail - thumb, m_nScrollPos, m_nRange) : 0);
        m_rcThumb = {rc.left, top, rc.right, top + thumb};
    } else {
        int cy = rc.bottom - rc.top;
        int b1 = m_bShowButton1 ? cy : 0;
        int b2 = m_bShowButton2 ? cy : 0;
        m_rcButton1 = {rc.left, rc.top, rc.left + b1, rc.bottom};
        m_rcButton2 = {rc.right - b2, rc.top, rc.right, rc.bottom};
        int rail = std::max<int>(0, rc.right - rc.left - b1 - b2);
        int page = rc.right - rc.left;
        // Same calculation as for the vertical bar, with the bar's height as the minimum thumb
        // length.
        int thumb = m_nRange > 0 ? std::max(cy, MulDiv(rail, page, page + m_nRange)) : rail;
        thumb = std::min(thumb, rail);
        int left = rc.left + b1 + (m_nRange > 0 ? MulDiv(rail - thumb, m_nScrollPos, m_nRange) : 0);
        m_rcThumb = {left, rc.top, left + thumb, rc.bottom};
    }
}

void CScrollBarUI::ScrollOwnerTo(int nPos) {
    if (m_pOwner) {
        // The owner scrolls on both axes at once, so its current position is read first and only
        // this bar's axis is replaced; the other axis keeps its value.
        SIZE sz = m_pOwner->GetScrollPos();
        if (m_bHorizontal) sz.cx = nPos;
        else sz.cy = nPos;
        m_pOwner->SetScrollPos(sz);
    } else {
        // SetScrollPos clamps the request, so callers may pass positions below 0 or beyond the
        // range.
        SetScrollPos(nPos);
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_SCROLL);
    }
}

void CScrollBarUI::DoEvent(TEventUI& event) {
    // A bar that ignores the mouse hands mouse events to its owner, so the container can still
    // react to them.
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (m_pOwner) m_pOwner->DoEvent(event);
        else CControlUI::DoEvent(event);
        return;
    }
    // Focus events stop here, in keeping with SetFocus, which passes focus to the owner.
    if (event.Type == UIEVENT_SETFOCUS || event.Type == UIEVENT_KILLFOCUS) return;
    if (event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_DBLCLICK) {
        // A disabled bar still consumes the press; it does not reach the owner.
        if (!IsEnabled()) return;
        m_nLastScrollOffset = 0;
        if (::PtInRect(&m_rcButton1, event.ptMouse)) {
            m_uButton1State |= UISTATE_PUSHED;
            if (m_pOwner) m_bHorizontal ? m_pOwner->LineLeft() : m_pOwner->LineUp();
            else ScrollOwnerTo(m_nScrollPos - m_nLineSize);
        } else if (::PtInRect(&m_rcButton2, event.ptMouse)) {
            m_uButton2State |= UISTATE_PUSHED;
            if (m_pOwner) m_bHorizontal ? m_pOwner->LineRight() : m_pOwner->LineDown();
            else ScrollOwnerTo(m_nScrollPos + m_nLineSize);
        } else if (::PtInRect(&m_rcThumb, event.ptMouse)) {
            // Remembers where the drag began. The mouse-move branch measures from this point and
            // this position, which therefore must stay unchanged until the button is released.
            m_uThumbState |= UISTATE_CAPTURED | UISTATE_PUSHED;
            m_ptLastMouse = event.ptMouse;
            m_nLastScrollPos = m_nScrollPos;
        } else {
            // The press hit the rail outside the thumb: the side of the thumb it fell on decides
            // the direction of the page step.
            bool before = m_bHorizontal ? event.ptMouse.x < m_rcThumb.left : event.ptMouse.y < m_rcThumb.top;
            if (m_pOwner) {
                if (m_bHorizontal) before ? m_pOwner->PageLeft() : m_pOwner->PageRight();
                else before ? m_pOwner->PageUp() : m_pOwner->PageDown();
            } else {
                // Without an owner there is no page size to ask for, so a page counts as ten line
                // steps, 80 units with the default line size of 8.
                ScrollOwnerTo(m_nScrollPos + (before ? -1 : 1) * 10 * m_nLineSize);
            }
        }
        Invalidate();
        return;
    }
    if (event.Type == UIEVENT_BUTTONUP) {
        // The flags of all three parts are cleared wherever the button is released, since the
        // pointer may have left the part that was pressed.
        m_uThumbState &= ~(UISTATE_CAPTURED | UISTATE_PUSHED);
        m_uButton1State &= ~UISTATE_PUSHED;
        m_uButton2State &= ~UISTATE_PUSHED;
        Invalidate();
        return;
    }
    if (event.Type == UIEVENT_MOUSEMOVE) {
        if ((m_uThumbState & UISTATE_CAPTURED) != 0) {
            int rail, thumb, delta;
            if (!m_bHorizontal) {
                // The rail is the gap between the two buttons. A button that is not shown has an
                // empty rectangle at its end of the bar, so this also holds without buttons.
                rail = m_rcButton2.top - m_rcButton1.bottom;
                thumb = m_rcThumb.bottom - m_rcThumb.top;
                delta = event.ptMouse.y - m_ptLastMouse.y;
            } else {
                rail = m_rcButton2.left - m_rcButton1.right;
                thumb = m_rcThumb.right - m_rcThumb.left;
                delta = event.ptMouse.x - m_ptLastMouse.x;
            }
            int travel = rail - thumb;
            // Inverts the thumb offset from SetPos. With rail 168, thumb 112 and range 100 the
            // travel is 56, so dragging 14 pixels adds 14 * 100 / 56 = 25 to the starting
            // position. Measuring from the start of the drag keeps rounding errors from adding up.
            // No travel means the thumb fills the rail, and the division must be skipped.
            if (travel > 0) ScrollOwnerTo(m_nLastScrollPos + MulDiv(delta, m_nRange, travel));
        } else {
            bool hot = ::PtInRect(&m_rcThumb, event.ptMouse) != FALSE;
            UINT state = hot ? (m_uThumbState | UISTATE_HOT) : (m_uThumbState & ~UISTATE_HOT);
            // Repaints only when the pointer enters or leaves the thumb, not on each move.
            if (state != m_uThumbState) {
                m_uThumbState = state;
                Invalidate();
            }
        }
        return;
    }
    if (event.Type == UIEVENT_MOUSELEAVE) {
        if ((m_uThumbState & UISTATE_HOT) != 0) {
            m_uThumbState &= ~UISTATE_HOT;
            Invalidate();
        }
        return;
    }
    if (event.Type == UIEVENT_SCROLLWHEEL) {
        // The wheel is left to the owner; a bar on its own does not react to it.
        if (m_pOwner) m_pOwner->DoEvent(event);
        return;
    }
    if (m_pOwner) m_pOwner->DoEvent(event);
    else CControlUI::DoEvent(event);
}

void CScrollBarUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    // The thumb's image names are tried before "thumbcolor". That name shares the "thumb" prefix,
    // but its remainder matches no state image, so it falls through to its own branch. A value
    // that does not parse is reported and leaves the old setting in place.
    auto is = [pstrName](LPCTSTR n) { return NameCompare(pstrName, n) == 0; };
    auto bad = [&]() { ReportBadAttributeValue(GetClass(), pstrName, pstrValue); };
    bool b;
    int n;
    DWORD clr;
    if (is(_T("button1normalimage"))) m_sButton1NormalImage = pstrValue;
    else if (is(_T("button2normalimage"))) m_sButton2NormalImage = pstrValue;
    else if (m_thumbImages.SetAttribute(pstrName, pstrValue, _T("thumb"))) Invalidate();
    else if (is(_T("railnormalimage"))) SetRailNormalImage(pstrValue);
    else if (is(_T("bknormalimage"))) SetBkNormalImage(pstrValue);
    else if (is(_T("thumbcolor"))) {
        if (!ParseColor(pstrValue, clr)) return bad();
        SetThumbColor(clr);
    } else if (is(_T("hor"))) {
        if (!ParseBool(pstrValue, b)) return bad();
        SetHorizontal(b);
    } else if (is(_T("showbutton1"))) {
        if (!ParseBool(pstrValue, b)) return bad();
        SetShowButton1(b);
    } else if (is(_T("showbutton2"))) {
        if (!ParseBool(pstrValue, b)) return bad();
        SetShowButton2(b);
    } else if (is(_T("linesize"))) {
        if (!ParseInt(pstrValue, n)) return bad();
        SetLineSize(n);
    } else if (is(_T("range"))) {
        if (!ParseInt(pstrValue, n)) return bad();
        SetScrollRange(n);
    } else if (is(_T("value"))) {
        // The position is clamped to the range in force at this moment, so "range" has to be
        // applied before "value": a value of 500 under the default range of 100 is stored as 100.
        if (!ParseInt(pstrValue, n)) return bad();
        SetScrollPos(n);
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

bool CScrollBarUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* /*pStopControl*/) {
    // Stores the visible part of the bar in m_rcPaint, which the paint methods below use for
    // clipping, so it must be computed before they run.
    if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return true;
    PaintBk(hDC);
    PaintButton1(hDC);
    PaintButton2(hDC);
    PaintRail(hDC);
    PaintThumb(hDC);
    return true;
}

void CScrollBarUI::PaintBk(HDC hDC) {
    PaintBkColor(hDC);
    if (!m_sBkNormalImage.IsEmpty()) DrawImage(hDC, m_sBkNormalImage);
}

namespace {
// Draws one part of the bar: the image if there is one, else a plain fill clipped to the painted
// area. A color of 0 means no fill, so a part with neither draws nothing.
void PaintPart(HDC hDC, CPaintManagerUI* pManager, const RECT& rc, const RECT& rcPaint, const CDuiString& image,
               DWORD color) {
    if (::IsRectEmpty(&rc)) return;
    if (!image.IsEmpty()) {
        CRenderEngine::DrawImageString(hDC, pManager, rc, rcPaint, image);
    } else if (color != 0) {
        RECT r;
        if (::IntersectRect(&r, &rc, &rcPaint)) CRenderEngine::DrawColor(hDC, r, color);
    }
}
} // namespace

void CScrollBarUI::PaintButton1(HDC hDC) {
    if (!m_bShowButton1) return;
    // The plain button color is used only while neither the button nor the normal thumb has an
    // image; a bar with a thumb image therefore gets no flat squares at its ends.
    PaintPart(hDC, m_pManager, m_rcButton1, m_rcPaint, m_sButton1NormalImage,
              m_sButton1NormalImage.IsEmpty() && m_thumbImages.Get(CStateImages::kNormal).IsEmpty() ? m_dwButtonColor : 0);
}

void CScrollBarUI::PaintButton2(HDC hDC) {
    if (!m_bShowButton2) return;
    PaintPart(hDC, m_pManager, m_rcButton2, m_rcPaint, m_sButton2NormalImage,
              m_sButton2NormalImage.IsEmpty() && m_thumbImages.Get(CStateImages::kNormal).IsEmpty() ? m_dwButtonColor : 0);
}

void CScrollBarUI::PaintThumb(HDC hDC) {
    if (m_rcThumb.left == 0 && m_rcThumb.top == 0 && m_rcThumb.right == 0 && m_rcThumb.bottom == 0) return;
    PaintPart(hDC, m_pManager, m_rcThumb, m_rcPaint, m_thumbImages.Pick(m_uThumbState), m_dwThumbColor);
}

void CScrollBarUI::PaintRail(HDC hDC) {
    if (m_sRailNormalImage.IsEmpty()) return;
    PaintPart(hDC, m_pManager, m_rcThumb, m_rcPaint, m_sRailNormalImage, 0);
}

} // namespace DuiLib
