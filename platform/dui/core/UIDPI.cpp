/*
 * Turns a DPI into a whole percentage and multiplies pixel values by it; the rectangle, point and
 * size overloads go member by member through the int one.
 */
#include "dui/core/UIDPI.h"

namespace DuiLib {

void CDPI::SetScale(UINT uDPI) {
    if (uDPI == 0) uDPI = 96;
    m_nDPI = static_cast<int>(uDPI);
    // MulDiv rounds to the nearest whole percent: 144 DPI gives 150, 120 gives 125 and 100 gives
    // 104.
    m_nScale = MulDiv(m_nDPI, 100, 96);
}

int CDPI::Scale(int iValue) const {
    if (m_nScale == 100) return iValue;
    return MulDiv(iValue, m_nScale, 100);
}

RECT CDPI::Scale(RECT rcRect) const {
    Scale(&rcRect);
    return rcRect;
}

void CDPI::Scale(RECT* pRect) const {
    if (!pRect || m_nScale == 100) return;
    // Each edge is rounded by itself, so widths can vary: at 125 percent, left 1 and right 2
    // become 1 and 3.
    pRect->left = Scale(static_cast<int>(pRect->left));
    pRect->top = Scale(static_cast<int>(pRect->top));
    pRect->right = Scale(static_cast<int>(pRect->right));
    pRect->bottom = Scale(static_cast<int>(pRect->bottom));
}

void CDPI::Scale(POINT* pPoint) const {
    if (!pPoint || m_nScale == 100) return;
    pPoint->x = Scale(static_cast<int>(pPoint->x));
    pPoint->y = Scale(static_cast<int>(pPoint->y));
}

POINT CDPI::Scale(POINT ptPoint) const {
    Scale(&ptPoint);
    return ptPoint;
}

void CDPI::Scale(SIZE* pSize) const {
    if (!pSize || m_nScale == 100) return;
    pSize->cx = Scale(static_cast<int>(pSize->cx));
    pSize->cy = Scale(static_cast<int>(pSize->cy));
}

SIZE CDPI::Scale(SIZE szSize) const {
    Scale(&szSize);
    return szSize;
}

int CDPI::GetMainMonitorDPI() {
    HDC hdc = ::GetDC(nullptr);
    int dpi = hdc ? ::GetDeviceCaps(hdc, LOGPIXELSX) : 96;
    if (hdc) ::ReleaseDC(nullptr, hdc);
    return dpi > 0 ? dpi : 96;
}

} // namespace DuiLib
