/*
 * Shows a field of hues and saturations with a brightness bar below it, and lets the mouse pick a
 * colour from them. The selection is held twice, as hue, saturation and value for the thumbs and
 * as an opaque colour for callers; SetSelectColor and PickAt update both. Mouse events set m_eDrag
 * and go to PickAt, which repaints and notifies. Painting copies from a cached bitmap that
 * UpdateBitmap refreshes only where the selection or size has changed, then draws the thumbs on
 * top.
 */
#include "dui/controls/UIColorPalette.h"

#include "dui/core/UIAttribute.h"
#include "dui/core/UIManager.h"
#include "dui/render/UIRenderClip.h"

#include <algorithm>
#include <cmath>

namespace DuiLib {

namespace {

// Rounds to the nearest step, so 0.5 gives 127.5 and then 128. The limits catch results that
// rounding errors push slightly outside 0..1.
BYTE ToByte(double f) {
    const long n = std::lround(f * 255.0);
    return static_cast<BYTE>(n < 0 ? 0 : (n > 255 ? 255 : n));
}

// 0x00RRGGBB of hue 0..360, saturation and value 0..1.
DWORD HsvToRgb(double h, double s, double v) {
    const double c = v * s;
    // The remainder makes hue 360 the same as hue 0.
    const double hp = std::fmod(h, 360.0) / 60.0;
    const double x = c * (1.0 - std::fabs(std::fmod(hp, 2.0) - 1.0));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(hp)) {
    case 0:
        r = c, g = x;
        break;
    case 1:
        r = x, g = c;
        break;
    case 2:
        g = c, b = x;
        break;
    case 3:
        g = x, b = c;
        break;
    case 4:
        r = x, b = c;
        break;
    default:
        r = c, b = x;
        break;
    }
    // Adding m to all three channels lifts the strongest one to v and mixes in the grey of a lower
    // saturation.
    const double m = v - c;
    return (static_cast<DWORD>(ToByte(r + m)) << 16) | (static_cast<DWORD>(ToByte(g + m)) << 8) |
           ToByte(b + m);
}

// The field's colour at column i of cx and row j of cy, and the bar's brightness at column i of cx.
// Painting and picking both go through these, so a picked colour is the one drawn under the point.
double HueAt(int i, int cx) {
    // Divides by cx and not cx - 1, so the last column stops just short of 360 and does not repeat
    // the red of column 0.
    return cx > 0 ? 360.0 * i / cx : 0.0;
}
double SaturationAt(int j, int cy) {
    // The top row is fully saturated and the bottom row grey: with 101 rows, row 25 gives 0.75. A
    // single row counts as full saturation, which also avoids dividing by zero.
    return cy > 1 ? 1.0 - static_cast<double>(j) / (cy - 1) : 1.0;
}
double ValueAt(int i, int cx) {
    // Runs from black at the first column to full brightness at the last.
    return cx > 1 ? static_cast<double>(i) / (cx - 1) : 1.0;
}

int Clamp(int n, int lo, int hi) {
    return n < lo ? lo : (n > hi ? hi : n);
}

int Height(const RECT& rc) {
    return rc.bottom - rc.top;
}
int Width(const RECT& rc) {
    return rc.right - rc.left;
}

} // namespace

CColorPaletteUI::CColorPaletteUI() = default;

CColorPaletteUI::~CColorPaletteUI() {
    FreeBitmap();
}

LPCTSTR CColorPaletteUI::GetClass() const {
    return _T("ColorPaletteUI");
}

LPVOID CColorPaletteUI::GetInterface(LPCTSTR pstrName) {
    if (NameCompare(pstrName, _T("ColorPalette")) == 0)
        return static_cast<CColorPaletteUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

DWORD CColorPaletteUI::GetSelectColor() const {
    return m_dwSelectColor;
}

// Sets the colour from code and sends no notification; only picking with the mouse does that. The
// alpha part is always forced to opaque.
void CColorPaletteUI::SetSelectColor(DWORD dwColor) {
    dwColor |= 0xFF000000;
    const double fOldHue = m_fHue, fOldSaturation = m_fSaturation, fOldValue = m_fValue;
    const int r = (dwColor >> 16) & 0xFF, g = (dwColor >> 8) & 0xFF, b = dwColor & 0xFF;
    const int hi = std::max(r, std::max(g, b));
    const int lo = std::min(r, std::min(g, b));
    m_fValue = hi / 255.0;
    // Black has no saturation and grey has no hue, so the old values are kept in those cases and
    // the thumbs do not jump.
    if (hi > 0)
        m_fSaturation = static_cast<double>(hi - lo) / hi;
    if (hi > lo) {
        const double d = hi - lo;
        double h;
        // The strongest channel names the third of the circle, and the difference of the other two
        // gives the offset in it. Red 255, green 0, blue 128 gives about -30 degrees, which
        // becomes about 330 below.
        if (hi == r)
            h = (g - b) / d;
        else if (hi == g)
            h = 2.0 + (b - r) / d;
        else
            h = 4.0 + (r - g) / d;
        h *= 60.0;
        m_fHue = h < 0 ? h + 360.0 : h;
    }
    // The same colour can come with a different hue or saturation, as with black picked at some
    // point in the field, so those are compared too before the repaint is skipped.
    if (dwColor == m_dwSelectColor && fOldHue == m_fHue && fOldSaturation == m_fSaturation &&
        fOldValue == m_fValue)
        return;
    m_dwSelectColor = dwColor;
    Invalidate();
}

int CColorPaletteUI::GetPalletHeight() const {
    return m_nPalletHeight;
}
void CColorPaletteUI::SetPalletHeight(int nHeight) {
    m_nPalletHeight = nHeight > 0 ? nHeight : 0;
    Invalidate();
}
int CColorPaletteUI::GetBarHeight() const {
    return m_nBarHeight;
}
void CColorPaletteUI::SetBarHeight(int nHeight) {
    m_nBarHeight = nHeight > 0 ? nHeight : 0;
    Invalidate();
}
LPCTSTR CColorPaletteUI::GetThumbImage() const {
    return m_sThumbImage;
}
void CColorPaletteUI::SetThumbImage(LPCTSTR pStrImage) {
    m_sThumbImage = pStrImage;
    Invalidate();
}

void CColorPaletteUI::OnEnabledChanged() {
    CControlUI::OnEnabledChanged();
    // Ends a drag in progress, so later mouse moves no longer pick.
    if (!IsEnabled())
        m_eDrag = kDragNone;
}

RECT CColorPaletteUI::GetPalletRect() const {
    const CDPI* pDpi = m_pManager != nullptr ? m_pManager->GetDPIObj() : nullptr;
    const int cyBar = pDpi != nullptr ? pDpi->Scale(m_nBarHeight) : m_nBarHeight;
    const int cyPallet = pDpi != nullptr ? pDpi->Scale(m_nPalletHeight) : m_nPalletHeight;
    RECT rc = m_rcItem;
    // The bar has first claim on the height. In an item 200 high, a field of 200 and a bar of 50
    // leave the field 150; in an item 30 high the field shrinks to 0.
    rc.bottom = rc.top + Clamp(std::min(cyPallet, Height(m_rcItem) - cyBar), 0, cyPallet);
    return rc;
}

RECT CColorPaletteUI::GetBarRect() const {
    const int cyBar = m_pManager != nullptr ? m_pManager->GetDPIObj()->Scale(m_nBarHeight) : m_nBarHeight;
    RECT rc = m_rcItem;
    // The bar is fixed to the bottom edge and never higher than the item, so a tall item leaves a
    // gap between field and bar.
    rc.top = rc.bottom - Clamp(cyBar, 0, std::max(0, Height(m_rcItem)));
    return rc;
}

// Takes the point as belonging to the part where the drag began, not the part now under it, so
// m_eDrag must be set before the call.
void CColorPaletteUI::PickAt(POINT pt) {
    if (m_eDrag == kDragPallet) {
        const RECT rc = GetPalletRect();
        if (Width(rc) <= 0 || Height(rc) <= 0)
            return;
        // Points outside are pulled to the nearest edge, so a drag that leaves the field keeps
        // following along its border.
        m_fHue = HueAt(Clamp(pt.x - rc.left, 0, Width(rc) - 1), Width(rc));
        m_fSaturation = SaturationAt(Clamp(pt.y - rc.top, 0, Height(rc) - 1), Height(rc));
    } else if (m_eDrag == kDragBar) {
        const RECT rc = GetBarRect();
        if (Width(rc) <= 0 || Height(rc) <= 0)
            return;
        m_fValue = ValueAt(Clamp(pt.x - rc.left, 0, Width(rc) - 1), Width(rc));
    } else {
        return;
    }
    // The thumb moves even when the colour stays, as it does along the grey bottom row.
    Invalidate();
    const DWORD dwColor = 0xFF000000 | HsvToRgb(m_fHue, m_fSaturation, m_fValue);
    // Handlers hear only of real colour changes, although the thumb may have moved.
    if (dwColor == m_dwSelectColor)
        return;
    // Stored before the notification, so a handler that asks for the selected colour gets the new
    // one.
    m_dwSelectColor = dwColor;
    if (m_pManager != nullptr)
        m_pManager->SendNotify(this, DUI_MSGTYPE_COLORCHANGED);
}

void CColorPaletteUI::DoEvent(TEventUI& event) {
    if (PassOnIgnoredMouseEvent<CControlUI>(event))
        return;
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK: {
        if (!IsEnabled())
            return;
        const RECT rcPallet = GetPalletRect();
        const RECT rcBar = GetBarRect();
        // The part under the press stays the target until button-up; a press in the gap between
        // them starts nothing.
        if (::PtInRect(&rcPallet, event.ptMouse))
            m_eDrag = kDragPallet;
        else if (::PtInRect(&rcBar, event.ptMouse))
            m_eDrag = kDragBar;
        else
            return;
        PickAt(event.ptMouse);
        return;
    }
    case UIEVENT_MOUSEMOVE:
        if (m_eDrag != kDragNone)
            PickAt(event.ptMouse);
        return;
    case UIEVENT_BUTTONUP:
        if (m_eDrag != kDragNone) {
            // The release point is picked while m_eDrag is still set, because PickAt ignores calls
            // without a drag.
            PickAt(event.ptMouse);
            m_eDrag = kDragNone;
        }
        return;
    default:
        break;
    }
    CControlUI::DoEvent(event);
}

void CColorPaletteUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameCompare(pstrName, _T("palletheight")) == 0) {
        ApplyAttribute(ParseInt, GetClass(), pstrName, pstrValue, [](int n) { return n >= 0; },
                       [&](int n) { SetPalletHeight(n); });
    } else if (NameCompare(pstrName, _T("barheight")) == 0) {
        ApplyAttribute(ParseInt, GetClass(), pstrName, pstrValue, [](int n) { return n >= 0; },
                       [&](int n) { SetBarHeight(n); });
    } else if (NameCompare(pstrName, _T("thumbimage")) == 0) {
        TDrawInfo info;
        // An empty value is accepted and brings back the drawn ring thumb; any other value must
        // parse as an image descriptor, or it is reported and the old image stays.
        if (pstrValue[0] == _T('\0') || ParseImageDescriptor(pstrValue, nullptr, info))
            SetThumbImage(pstrValue);
        else
            ReportBadAttributeValue(GetClass(), pstrName, pstrValue);
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

void CColorPaletteUI::FreeBitmap() {
    if (m_hBitmap != nullptr)
        ::DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
    // The pixel memory belongs to the bitmap and goes with it, so the pointer must not outlive the
    // handle.
    m_pBits = nullptr;
    m_cxBitmap = m_cyPalletBitmap = m_cyBarBitmap = 0;
}

// Keeps field and bar in one bitmap, the field's rows first. The field's pixels depend only on the
// value and the bar's only on hue and saturation, so a drag in one part normally recomputes just
// the other.
void CColorPaletteUI::UpdateBitmap(int cx, int cyPallet, int cyBar) {
    if (m_hBitmap == nullptr || cx != m_cxBitmap || cyPallet != m_cyPalletBitmap || cyBar != m_cyBarBitmap) {
        FreeBitmap();
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = cx;
        // A negative height stores the top row first, so row j starts at pixel j * cx; at 32 bits
        // a row needs no filler at its end.
        bmi.bmiHeader.biHeight = -(cyPallet + cyBar);
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        void* pBits = nullptr;
        m_hBitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
        // The sizes are still 0 after FreeBitmap, so the next paint tries again.
        if (m_hBitmap == nullptr)
            return;
        m_pBits = static_cast<DWORD*>(pBits);
        m_cxBitmap = cx;
        m_cyPalletBitmap = cyPallet;
        m_cyBarBitmap = cyBar;
        // No real hue, saturation or value is negative, so -1 forces both parts of a new bitmap to
        // be filled.
        m_fPalletValue = m_fBarHue = m_fBarSaturation = -1.0;
    }
    // A DIB pixel is 0x00RRGGBB in memory order B, G, R, reserved.
    if (m_fPalletValue != m_fValue) {
        for (int j = 0; j < cyPallet; ++j) {
            const double s = SaturationAt(j, cyPallet);
            DWORD* pRow = m_pBits + static_cast<size_t>(j) * cx;
            for (int i = 0; i < cx; ++i)
                pRow[i] = HsvToRgb(HueAt(i, cx), s, m_fValue);
        }
        m_fPalletValue = m_fValue;
    }
    if (m_fBarHue != m_fHue || m_fBarSaturation != m_fSaturation) {
        DWORD* pBar = m_pBits + static_cast<size_t>(cyPallet) * cx;
        for (int i = 0; i < cx; ++i)
            pBar[i] = HsvToRgb(m_fHue, m_fSaturation, ValueAt(i, cx));
        for (int j = 1; j < cyBar; ++j)
            std::copy(pBar, pBar + cx, pBar + static_cast<size_t>(j) * cx);
        m_fBarHue = m_fHue;
        m_fBarSaturation = m_fSaturation;
    }
    ::GdiFlush();
}

void CColorPaletteUI::PaintStatusImage(HDC hDC) {
    const RECT rcPallet = GetPalletRect();
    const RECT rcBar = GetBarRect();
    const int cx = Width(m_rcItem);
    if (cx <= 0 || (Height(rcPallet) <= 0 && Height(rcBar) <= 0))
        return;
    UpdateBitmap(cx, Height(rcPallet), Height(rcBar));
    if (m_hBitmap == nullptr)
        return;

    HDC hMemDC = ::CreateCompatibleDC(hDC);
    // The previous object is kept to be put back before the DC is deleted; GDI does not delete a
    // bitmap that is still selected into a DC.
    HGDIOBJ hOld = ::SelectObject(hMemDC, m_hBitmap);
    RECT rc;
    // Only the part of the field that needs repainting is copied, with the source offset moved by
    // the same amount.
    if (::IntersectRect(&rc, &rcPallet, &m_rcPaint)) {
        ::BitBlt(hDC, rc.left, rc.top, Width(rc), Height(rc), hMemDC, rc.left - rcPallet.left,
                 rc.top - rcPallet.top, SRCCOPY);
    }
    if (::IntersectRect(&rc, &rcBar, &m_rcPaint)) {
        ::BitBlt(hDC, rc.left, rc.top, Width(rc), Height(rc), hMemDC, rc.left - rcBar.left,
                 m_cyPalletBitmap + rc.top - rcBar.top, SRCCOPY);
    }
    ::SelectObject(hMemDC, hOld);
    ::DeleteDC(hMemDC);

    if (Height(rcPallet) > 0) {
        // Reverses HueAt and SaturationAt to find the picked pixel. The limit is needed because a
        // hue close to 360 can round up to cx: 359.9 at a width of 200 gives 200, which becomes
        // 199.
        POINT pt = {rcPallet.left + Clamp(static_cast<int>(std::lround(m_fHue * cx / 360.0)), 0, cx - 1),
                    rcPallet.top +
                        static_cast<int>(std::lround((1.0 - m_fSaturation) * (Height(rcPallet) - 1)))};
        PaintThumb(hDC, pt);
    }
    if (Height(rcBar) > 0) {
        // Reverses ValueAt: a value of 0.5 at a width of 201 lands on column 100.
        POINT pt = {rcBar.left + static_cast<int>(std::lround(m_fValue * (cx - 1))),
                    (rcBar.top + rcBar.bottom) / 2};
        PaintThumb(hDC, pt);
    }
}

void CColorPaletteUI::PaintThumb(HDC hDC, POINT pt) {
    if (!m_sThumbImage.IsEmpty() && m_pManager != nullptr) {
        TDrawInfo info;
        const TImageInfo* pImage = nullptr;
        if (ParseImageDescriptor(m_sThumbImage, nullptr, info))
            pImage = m_pManager->GetImageEx(info.sImageName,
                                            info.sResType.IsEmpty() ? nullptr : info.sResType.GetData());
        if (pImage != nullptr) {
            SIZE sz = {pImage->nX, pImage->nY};
            // If the descriptor names a source rectangle, the thumb has the size of that part and
            // not of the whole image.
            if (info.bSource)
                sz = {Width(info.rcSource), Height(info.rcSource)};
            // The destination is relative to the item and centred on the point: with the item at
            // 100, the point at 150 and an image 16 wide, it runs from 42 to 58.
            const int x = pt.x - m_rcItem.left - sz.cx / 2;
            const int y = pt.y - m_rcItem.top - sz.cy / 2;
            CDuiString sModify;
            sModify.Format(_T("dest='%d,%d,%d,%d'"), x, y, x + sz.cx, y + sz.cy);
            DrawImage(hDC, m_sThumbImage, sModify);
            return;
        }
    }
    // Without an image: a white ring inside a black one, visible on any colour, with the picked
    // pixel itself left uncovered.
    RECT rcClip = m_rcPaint;
    // A thumb near an edge reaches past the field or bar, so the rings are clipped to the area
    // being painted.
    CRenderClip clip(hDC, rcClip);
    // The empty brush keeps Ellipse from filling the inside of the rings.
    HGDIOBJ hOldBrush = ::SelectObject(hDC, ::GetStockObject(NULL_BRUSH));
    HPEN hBlack = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HPEN hWhite = ::CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    // The first pen and brush are remembered and selected back at the end, since a pen must be out
    // of the DC before it is deleted.
    HGDIOBJ hOldPen = ::SelectObject(hDC, hBlack);
    ::Ellipse(hDC, pt.x - 5, pt.y - 5, pt.x + 6, pt.y + 6);
    ::SelectObject(hDC, hWhite);
    ::Ellipse(hDC, pt.x - 4, pt.y - 4, pt.x + 5, pt.y + 5);
    ::SelectObject(hDC, hOldPen);
    ::SelectObject(hDC, hOldBrush);
    ::DeleteObject(hBlack);
    ::DeleteObject(hWhite);
}

} // namespace DuiLib
