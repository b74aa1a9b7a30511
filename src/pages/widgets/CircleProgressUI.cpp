/*
 * Draws a circular progress in layers: the background disc, then the value's pie, then a white
 * disc over the middle that leaves just the rim visible. Each paint method opens its own GDI+
 * graphics and clips it to the area being painted. The shapes fill the control's rectangle, so a
 * control that is not square shows an ellipse.
 */
#include "pages/widgets/CircleProgressUI.h"

#include <objidl.h>
#include <gdiplus.h>

#include "pages/common/GdiplusSession.h"

namespace DuiLib {

namespace {

const int kRingWidth = 10;

Gdiplus::Color ToGdiplusColor(DWORD argb) {
    return Gdiplus::Color(static_cast<BYTE>(argb >> 24), static_cast<BYTE>(argb >> 16),
                          static_cast<BYTE>(argb >> 8), static_cast<BYTE>(argb));
}

// Drawing stays inside the part of the control being painted.
void ClipToPaint(Gdiplus::Graphics& g, const RECT& rcPaint, const RECT& rcItem) {
    RECT rc;
    if (!::IntersectRect(&rc, &rcPaint, &rcItem))
        rc = RECT{0, 0, 0, 0};
    // Without an overlap this is an empty rectangle, which shuts out all drawing.
    g.SetClip(Gdiplus::Rect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top));
}

} // namespace

IMPLEMENT_DUICONTROL(CCircleProgressUI)

CCircleProgressUI::CCircleProgressUI() = default;

CCircleProgressUI::~CCircleProgressUI() = default;

LPCTSTR CCircleProgressUI::GetClass() const {
    return _T("CircleProgress");
}

void CCircleProgressUI::PaintBkColor(HDC hDC) {
    // Colour 0 stands for no background, so no disc is drawn.
    if (GetBkColor() == 0 || m_rcItem.right <= m_rcItem.left || m_rcItem.bottom <= m_rcItem.top)
        return;
    EnsureGdiplusStarted();
    Gdiplus::Graphics g(hDC);
    ClipToPaint(g, m_rcPaint, m_rcItem);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::SolidBrush brush(ToGdiplusColor(GetAdjustColor(GetBkColor())));
    g.FillPie(&brush, static_cast<INT>(m_rcItem.left), static_cast<INT>(m_rcItem.top),
              static_cast<INT>(m_rcItem.right - m_rcItem.left),
              static_cast<INT>(m_rcItem.bottom - m_rcItem.top), 0.0f, 360.0f);
}

void CCircleProgressUI::PaintStatusImage(HDC hDC) {
    const int range = m_nMax - m_nMin;
    const int cx = m_rcItem.right - m_rcItem.left;
    const int cy = m_rcItem.bottom - m_rcItem.top;
    // An empty range has no defined sweep: the background alone stands.
    if (range <= 0 || cx <= 0 || cy <= 0)
        return;
    EnsureGdiplusStarted();
    Gdiplus::Graphics g(hDC);
    ClipToPaint(g, m_rcPaint, m_rcItem);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    // Whole degrees, rounded toward zero: value 50 in 0 to 200 gives 90, drawn from the bottom (90
    // degrees in GDI+) to the left side. A value below the minimum gives a sweep of 0 or less and
    // no pie.
    const int sweep =
        static_cast<int>(static_cast<float>(m_nValue - m_nMin) / static_cast<float>(range) * 360.0f);
    if (sweep > 0) {
        Gdiplus::SolidBrush fore(ToGdiplusColor(GetAdjustColor(GetForeColor())));
        g.FillPie(&fore, static_cast<INT>(m_rcItem.left), static_cast<INT>(m_rcItem.top), cx, cy, 90.0f,
                  static_cast<float>(sweep));
    }
    // A control 20 pixels or less in either direction has no room for a middle and shows the pie
    // whole. At 100 by 100 the white disc is 80 across.
    if (cx > 2 * kRingWidth && cy > 2 * kRingWidth) {
        Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
        g.FillEllipse(&white, static_cast<INT>(m_rcItem.left + kRingWidth),
                      static_cast<INT>(m_rcItem.top + kRingWidth), cx - 2 * kRingWidth, cy - 2 * kRingWidth);
    }
}

} // namespace DuiLib
