/*
 * Shows a picture through a window of the control's size and moves that window as the user drags.
 * FitImage sets the window when the picture or the control's size changes, Pan shifts it along
 * each axis, and RebuildDrawImage writes it into the image string that PaintStatusImage draws. A
 * change to m_rcSource therefore shows only once that string is rebuilt. DoEvent handles presses,
 * moves and releases itself and passes hover and other events on to the base button.
 */
#include "pages/widgets/HandImgSelectButtonUI.h"

#include <algorithm>

namespace DuiLib {

namespace {

// The IDC_ ids are small integers stored in pointer form, which is why SetAttribute can turn one
// back into a WORD.
struct NamedCursor {
    LPCTSTR name;
    LPCTSTR id;
};

const NamedCursor kCursors[] = {
    {_T("arrow"), IDC_ARROW},   {_T("ibeam"), IDC_IBEAM},       {_T("wait"), IDC_WAIT},
    {_T("cross"), IDC_CROSS},   {_T("uparrow"), IDC_UPARROW},   {_T("size"), IDC_SIZE},
    {_T("icon"), IDC_ICON},     {_T("sizenwse"), IDC_SIZENWSE}, {_T("sizenesw"), IDC_SIZENESW},
    {_T("sizewe"), IDC_SIZEWE}, {_T("sizens"), IDC_SIZENS},     {_T("sizeall"), IDC_SIZEALL},
    {_T("no"), IDC_NO},         {_T("hand"), IDC_HAND},
};

} // namespace

IMPLEMENT_DUICONTROL(CHandImgSelectButtonUI)

CHandImgSelectButtonUI::CHandImgSelectButtonUI() = default;

CHandImgSelectButtonUI::~CHandImgSelectButtonUI() = default;

LPCTSTR CHandImgSelectButtonUI::GetClass() const {
    return _T("HandImgSelectButton");
}

void CHandImgSelectButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (_tcsicmp(pstrName, _T("handimage")) == 0) {
        m_sHandImage = pstrValue;
        FitImage();
        Invalidate();
        return;
    }
    if (_tcsicmp(pstrName, _T("cursor")) == 0) {
        for (const NamedCursor& c : kCursors) {
            if (_tcsicmp(pstrValue, c.name) == 0) {
                SetCursor(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(c.id)));
                return;
            }
        }
        // An unknown name leaves the cursor as it was and does not reach the base class.
        return;
    }
    CButtonUI::SetAttribute(pstrName, pstrValue);
}

void CHandImgSelectButtonUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // The old size must be read before the base call, which may overwrite m_rcItem. Comparing
    // sizes only lets a plain move keep the panned position, as FitImage would reset it to the top
    // left.
    const int oldWidth = m_rcItem.right - m_rcItem.left;
    const int oldHeight = m_rcItem.bottom - m_rcItem.top;
    CButtonUI::SetPos(rc, bNeedInvalidate);
    // The size known at skin time may not be the laid-out one.
    if (!m_sHandImage.IsEmpty() &&
        (oldWidth != m_rcItem.right - m_rcItem.left || oldHeight != m_rcItem.bottom - m_rcItem.top))
        FitImage();
}

void CHandImgSelectButtonUI::FitImage() {
    int width = m_rcItem.right - m_rcItem.left;
    int height = m_rcItem.bottom - m_rcItem.top;
    // Before layout the rectangle is empty, so the fixed size from the skin stands in until SetPos
    // brings the real one.
    if (width <= 0)
        width = GetFixedWidth();
    if (height <= 0)
        height = GetFixedHeight();
    const TImageInfo* info =
        m_pManager && !m_sHandImage.IsEmpty() ? m_pManager->GetImageEx(m_sHandImage) : nullptr;
    m_nImageWidth = info ? info->nX : 0;
    m_nImageHeight = info ? info->nY : 0;
    m_rcSource = {0, 0, width, height};
    // One axis larger than the control is enough. A 300 x 50 picture in a 100 x 80 control gets
    // the source 0, 0, 100, 50 and pans sideways only. A picture that fits, or whose size is
    // unknown, is drawn from its plain string.
    m_bPannable = info && (m_nImageWidth > width || m_nImageHeight > height);
    if (m_bPannable) {
        // A picture narrower (or lower) than the control on one axis is shown whole on it.
        m_rcSource.right = std::min(width, m_nImageWidth);
        m_rcSource.bottom = std::min(height, m_nImageHeight);
        RebuildDrawImage();
    } else {
        m_sDrawImage = m_sHandImage;
    }
}

void CHandImgSelectButtonUI::RebuildDrawImage() {
    m_sDrawImage.Format(_T("file='%s' source='%ld,%ld,%ld,%ld'"), m_sHandImage.GetData(), m_rcSource.left,
                        m_rcSource.top, m_rcSource.right, m_rcSource.bottom);
}

void CHandImgSelectButtonUI::Pan(LONG& nearEdge, LONG& farEdge, int step, int limit) {
    // step > 0: the pointer went towards smaller coordinates, so the view moves on into the picture.
    int shift = step > 0 ? std::min<int>(step, limit - farEdge) : -std::min<int>(-step, nearEdge);
    // Negative room would turn the shift against the drag, so the view stays put instead.
    if ((step > 0 && shift < 0) || (step < 0 && shift > 0))
        shift = 0;
    nearEdge += shift;
    farEdge += shift;
}

void CHandImgSelectButtonUI::PaintStatusImage(HDC hDC) {
    CButtonUI::PaintStatusImage(hDC);
    if (!m_sDrawImage.IsEmpty())
        DrawImage(hDC, m_sDrawImage);
}

void CHandImgSelectButtonUI::DoEvent(TEventUI& event) {
    if (PassOnIgnoredMouseEvent<CButtonUI>(event))
        return;
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            Invalidate();
        }
        // A drag measures from where it starts, even from outside.
        m_ptLast = event.ptMouse;
        m_bDragging = true;
        // Presses and releases both end here without the base class, so its own click handling
        // never runs.
        return;
    case UIEVENT_BUTTONUP:
        if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
        }
        m_bDragging = false;
        return;
    case UIEVENT_MOUSEMOVE:
        if (m_bDragging) {
            if (m_bPannable) {
                Pan(m_rcSource.left, m_rcSource.right, m_ptLast.x - event.ptMouse.x, m_nImageWidth);
                Pan(m_rcSource.top, m_rcSource.bottom, m_ptLast.y - event.ptMouse.y, m_nImageHeight);
                RebuildDrawImage();
            }
            // Each move is measured from the previous one, so travel beyond the picture's edge is
            // not saved up: the view turns back as soon as the pointer does.
            m_ptLast = event.ptMouse;
            // While captured, the pushed look follows the pointer in and out of the control; the
            // drag goes on either way.
            if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
                if (::PtInRect(&m_rcItem, event.ptMouse))
                    m_uButtonState |= UISTATE_PUSHED;
                else
                    m_uButtonState &= ~UISTATE_PUSHED;
            }
            Invalidate();
        }
        return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        if (IsEnabled() && m_pManager)
            m_pManager->SendNotify(this, event.Type == UIEVENT_MOUSEENTER ? _T("msenter") : _T("msleave"));
        break;
    default:
        break;
    }
    CButtonUI::DoEvent(event);
}

} // namespace DuiLib
