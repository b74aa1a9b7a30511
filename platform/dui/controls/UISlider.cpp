/*
 * Turns mouse and wheel input into values of the progress bar it extends and draws a thumb over
 * the bar. GetThumbRect maps the value to a place and ValueFromPoint maps a point back to a value;
 * both use the same scaled thumb size and travel, so they have to be changed together. A drag runs
 * from button down, which sets the captured flag and notes the starting value, through mouse
 * moves, to button up, which compares the value with the starting one to decide whether to notify.
 */
#include "dui/controls/UISlider.h"

#include "dui/core/UIAttribute.h"
#include "dui/core/UIManager.h"

namespace DuiLib {

CSliderUI::CSliderUI() {
    m_uTextStyle = DT_SINGLELINE | DT_CENTER;
    m_szThumb = {10, 10};
}

LPCTSTR CSliderUI::GetClass() const {
    return _T("SliderUI");
}

LPVOID CSliderUI::GetInterface(LPCTSTR pstrName) {
    if (NameCompare(pstrName, _T("Slider")) == 0)
        return static_cast<CSliderUI*>(this);
    return CProgressUI::GetInterface(pstrName);
}

UINT CSliderUI::GetControlFlags() const {
    return IsEnabled() ? UIFLAG_SETCURSOR : 0;
}

// Clearing the state ends a drag in progress, so the final notification on button up is not sent
// for it.
void CSliderUI::OnEnabledChanged() {
    CProgressUI::OnEnabledChanged();
    if (!IsEnabled())
        m_uButtonState = 0;
}

int CSliderUI::GetChangeStep() const {
    return m_nStep;
}
void CSliderUI::SetChangeStep(int step) {
    // The step is kept at 1 or more, so that the wheel can always move the value and never runs
    // backwards.
    m_nStep = step > 0 ? step : 1;
}

SIZE CSliderUI::GetThumbSize() const {
    return m_szThumb;
}
void CSliderUI::SetThumbSize(SIZE szXY) {
    m_szThumb = szXY;
}

SIZE CSliderUI::GetScaledThumbSize() const {
    // m_szThumb holds the unscaled size and is scaled at each use, so a change of DPI needs no
    // update here: 10 by 10 becomes 15 by 15 at 150 percent. Without a manager the size is used as
    // it is.
    return m_pManager != nullptr ? m_pManager->GetDPIObj()->Scale(m_szThumb) : m_szThumb;
}

// The thumb travels the control's length less its own, so it stays inside at both ends. In a
// control 210 wide with a 10 wide thumb the travel is 200, and value 25 of 0 to 100 puts the left
// edge 50 pixels in.
RECT CSliderUI::GetThumbRect() const {
    const SIZE szThumb = GetScaledThumbSize();
    // An empty or reversed range gets a span of 1 and a part of 0, which rests the thumb at the
    // minimum end and avoids dividing by 0. The 64-bit type keeps travel * part from overflowing.
    const long long span = m_nMax > m_nMin ? m_nMax - m_nMin : 1;
    const long long part = m_nMax > m_nMin ? m_nValue - m_nMin : 0;
    RECT rc;
    if (m_bHorizontal) {
        const int travel = (m_rcItem.right - m_rcItem.left) - szThumb.cx;
        rc.left = m_rcItem.left + static_cast<LONG>(travel * part / span);
        rc.top = (m_rcItem.top + m_rcItem.bottom - szThumb.cy) / 2;
    } else {
        const int travel = (m_rcItem.bottom - m_rcItem.top) - szThumb.cy;
        rc.left = (m_rcItem.left + m_rcItem.right - szThumb.cx) / 2;
        // A vertical slider has its minimum at the bottom, so a larger value moves the thumb up.
        rc.top = m_rcItem.bottom - szThumb.cy - static_cast<LONG>(travel * part / span);
    }
    rc.right = rc.left + szThumb.cx;
    rc.bottom = rc.top + szThumb.cy;
    return rc;
}

// Gives the value that would put the thumb's center under the point. With a travel of 200 and a
// range of 0 to 100, a point 55 pixels in gives offset 55 - 5 = 50 and value 25, the reverse of
// GetThumbRect.
int CSliderUI::ValueFromPoint(POINT pt) const {
    if (m_nMax <= m_nMin)
        return m_nMin;
    const SIZE szThumb = GetScaledThumbSize();
    long long travel, offset;
    if (m_bHorizontal) {
        travel = (m_rcItem.right - m_rcItem.left) - szThumb.cx;
        offset = pt.x - m_rcItem.left - szThumb.cx / 2;
    } else {
        travel = (m_rcItem.bottom - m_rcItem.top) - szThumb.cy;
        offset = m_rcItem.bottom - pt.y - szThumb.cy / 2;
    }
    // The thumb fills the control or is larger, so there is no travel to divide by.
    if (travel <= 0)
        return m_nMin;
    // Points beyond either end give the end value, so a drag may leave the control.
    if (offset <= 0)
        return m_nMin;
    if (offset >= travel)
        return m_nMax;
    const long long span = m_nMax - m_nMin;
    // Adding half the travel rounds to the nearest value: offset 51 of 200 over a span of 100 is
    // 25.5 and gives 26.
    return m_nMin + static_cast<int>((offset * span + travel / 2) / travel);
}

LPCTSTR CSliderUI::GetThumbImage() const {
    return m_thumbImages.Get(CStateImages::kNormal);
}
void CSliderUI::SetThumbImage(LPCTSTR pStrImage) {
    m_thumbImages.Set(CStateImages::kNormal, pStrImage);
    Invalidate();
}
LPCTSTR CSliderUI::GetThumbHotImage() const {
    return m_thumbImages.Get(CStateImages::kHot);
}
void CSliderUI::SetThumbHotImage(LPCTSTR pStrImage) {
    m_thumbImages.Set(CStateImages::kHot, pStrImage);
    Invalidate();
}
LPCTSTR CSliderUI::GetThumbPushedImage() const {
    return m_thumbImages.Get(CStateImages::kPushed);
}
void CSliderUI::SetThumbPushedImage(LPCTSTR pStrImage) {
    m_thumbImages.Set(CStateImages::kPushed, pStrImage);
    Invalidate();
}
bool CSliderUI::GetCanSendMove() const {
    return m_bSendMove;
}
void CSliderUI::SetCanSendMove(bool bCanSend) {
    m_bSendMove = bCanSend;
}

void CSliderUI::DoEvent(TEventUI& event) {
    if (PassOnIgnoredMouseEvent<CProgressUI>(event))
        return;
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (IsEnabled() && ::PtInRect(&m_rcItem, event.ptMouse)) {
            m_uButtonState |= UISTATE_CAPTURED;
            // Kept so that button up can tell whether the whole drag changed anything; it must be
            // taken before the press itself moves the value.
            m_nDragStartValue = m_nValue;
            RECT rcThumb = GetThumbRect();
            // A press on the thumb only starts the drag; a press beside it also jumps to that
            // point at once.
            if (!::PtInRect(&rcThumb, event.ptMouse)) {
                SetValue(ValueFromPoint(event.ptMouse));
                if (m_bSendMove && m_nValue != m_nDragStartValue && m_pManager != nullptr) {
                    m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED_MOVE);
                }
            }
            Invalidate();
        }
        return;
    case UIEVENT_MOUSEMOVE:
        if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
            const int nOld = m_nValue;
            SetValue(ValueFromPoint(event.ptMouse));
            // SetValue clamps, so the values are compared afterwards; moves that end on the same
            // value send nothing.
            if (m_bSendMove && m_nValue != nOld && m_pManager != nullptr) {
                m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED_MOVE);
            }
            Invalidate();
        }
        return;
    case UIEVENT_BUTTONUP:
        if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
            // The capture ends before the notification goes out, so a handler already finds the
            // slider at rest.
            m_uButtonState &= ~UISTATE_CAPTURED;
            SetValue(ValueFromPoint(event.ptMouse));
            Invalidate();
            if (m_nValue != m_nDragStartValue && m_pManager != nullptr) {
                m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
            }
        }
        return;
    case UIEVENT_SCROLLWHEEL:
        if (IsEnabled()) {
            const int nOld = m_nValue;
            // Scrolling up raises the value whichever way the slider lies. At either end clamping
            // leaves the value unchanged and no notification is sent.
            if (LOWORD(event.wParam) == SB_LINEUP)
                SetValue(m_nValue + m_nStep);
            else if (LOWORD(event.wParam) == SB_LINEDOWN)
                SetValue(m_nValue - m_nStep);
            if (m_nValue != nOld && m_pManager != nullptr)
                m_pManager->SendNotify(this, DUI_MSGTYPE_VALUECHANGED);
        }
        return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        TrackHotState(event, m_uButtonState);
        // Unlike the cases that return, hover changes also go on to the base class.
        break;
    case UIEVENT_SETCURSOR:
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        return;
    default:
        break;
    }
    CProgressUI::DoEvent(event);
}

void CSliderUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    // "thumbsize" starts with the same prefix but names no state image, so it falls through to the
    // next branch.
    if (m_thumbImages.SetAttribute(pstrName, pstrValue, _T("thumb"))) {
        Invalidate();
    } else if (NameCompare(pstrName, _T("thumbsize")) == 0) {
        ApplyAttribute(ParseSize, GetClass(), pstrName, pstrValue, [&](SIZE sz) { SetThumbSize(sz); });
    } else if (NameCompare(pstrName, _T("step")) == 0) {
        // Steps of 0 or less fail this check, whereas SetChangeStep called directly turns them
        // into 1.
        ApplyAttribute(ParseInt, GetClass(), pstrName, pstrValue, [](int n) { return n > 0; },
                       [&](int n) { SetChangeStep(n); });
    } else if (NameCompare(pstrName, _T("sendmove")) == 0) {
        ApplyAttribute(ParseBool, GetClass(), pstrName, pstrValue, [&](bool b) { SetCanSendMove(b); });
    } else {
        CProgressUI::SetAttribute(pstrName, pstrValue);
    }
}

void CSliderUI::PaintStatusImage(HDC hDC) {
    // The bar goes first so that the thumb lies on top of it.
    CProgressUI::PaintStatusImage(hDC);
    // The thumb is pushed while it is dragged.
    const UINT uThumbState = (m_uButtonState & UISTATE_CAPTURED) != 0 ? UISTATE_PUSHED : m_uButtonState & UISTATE_HOT;
    const CDuiString& sImage = m_thumbImages.Pick(uThumbState);
    if (sImage.IsEmpty())
        return;
    RECT rc = GetThumbRect();
    CDuiString sModify;
    // The destination is relative to the control's corner: a thumb at 150,25 to 160,35 in a
    // control starting at 100,20 gives '50,5,60,15'.
    sModify.Format(_T("dest='%d,%d,%d,%d'"), rc.left - m_rcItem.left, rc.top - m_rcItem.top,
                   rc.right - m_rcItem.left, rc.bottom - m_rcItem.top);
    DrawImage(hDC, sImage, sModify);
}

} // namespace DuiLib
