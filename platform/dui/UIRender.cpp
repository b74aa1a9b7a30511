/*
 * Loads images and draws images, colours, lines and text with GDI. LoadImage decodes a file
 * through GDI+ into a top-down 32-bit bitmap with premultiplied alpha, the form AlphaBlend needs,
 * and tinting produces bitmaps in the same form. Drawing from a descriptor string parses it, gets
 * the decoded image from the manager, works out target and source rectangles, and ends in a
 * nine-part blit. Colours for fills, lines and text are ARGB and are converted where GDI wants its
 * own order. Device context state changed for a drawing is put back afterwards.
 */
#include "dui/UIRender.h"

#include "dui/UIAttribute.h"
#include "dui/UIManager.h"
#include "dui/UIResourceManager.h"

#include <algorithm>
#include <cwchar>
#include <mutex>
#include <string>
#include <vector>

#include <objidl.h>
#include <gdiplus.h>

namespace DuiLib {

namespace {

// GDI keeps red in the low byte, so 0xFF336699 becomes 0x00996633. The alpha is dropped.
COLORREF ToColorRef(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

// GDI+ must be started before a bitmap is decoded. call_once runs the startup a single time and
// makes other threads wait until it has finished; the token is static because GDI+ writes to it.
void EnsureGdiplus() {
    static std::once_flag once;
    std::call_once(once, [] {
        static ULONG_PTR token = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
    });
}

// Writes ppBits only on success. The pixel memory belongs to the bitmap and goes away when the
// handle is deleted, so the two must be dropped together.
HBITMAP CreateDib32(int cx, int cy, LPBYTE* ppBits) {
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    // A negative height makes the bitmap top-down, so pixel row y starts at y * cx * 4. At 32 bits
    // per pixel the rows need no filler bytes.
    bmi.bmiHeader.biHeight = -cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (!hBitmap) return nullptr;
    *ppBits = static_cast<LPBYTE>(pBits);
    return hBitmap;
}

// Takes a colon in second place or a leading slash or backslash as absolute. An empty name counts
// as relative.
bool IsAbsolutePath(const std::wstring& s) {
    return (s.size() > 1 && s[1] == L':') || (!s.empty() && (s[0] == L'\\' || s[0] == L'/'));
}

// One blit of a part of the bitmap selected in hdcBmp, stretched to rcDst.
void BlitPart(HDC hDC, HDC hdcBmp, const RECT& rcDst, const RECT& rcSrc, bool bAlpha, BYTE uFade) {
    int dw = rcDst.right - rcDst.left, dh = rcDst.bottom - rcDst.top;
    int sw = rcSrc.right - rcSrc.left, sh = rcSrc.bottom - rcSrc.top;
    // Empty or inverted rectangles are dropped here, which lets callers pass parts that have
    // shrunk to nothing.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    // Blending is used only when pixels carry alpha or the whole image is faded; opaque images
    // take the plain copies below. For an opaque image with a fade, the format flag is 0 and uFade
    // alone sets the strength.
    if (bAlpha || uFade < 255) {
        BLENDFUNCTION bf = {AC_SRC_OVER, 0, uFade, static_cast<BYTE>(bAlpha ? AC_SRC_ALPHA : 0)};
        ::AlphaBlend(hDC, rcDst.left, rcDst.top, dw, dh, hdcBmp, rcSrc.left, rcSrc.top, sw, sh, bf);
    } else if (dw == sw && dh == sh) {
        ::BitBlt(hDC, rcDst.left, rcDst.top, dw, dh, hdcBmp, rcSrc.left, rcSrc.top, SRCCOPY);
    } else {
        ::StretchBlt(hDC, rcDst.left, rcDst.top, dw, dh, hdcBmp, rcSrc.left, rcSrc.top, sw, sh, SRCCOPY);
    }
}

// Fills rcDst with copies of rcSrc at their own size, repeated across and/or down.
void TilePart(HDC hDC, HDC hdcBmp, const RECT& rcDst, const RECT& rcSrc, bool bAlpha, BYTE uFade, bool xtiled,
              bool ytiled) {
    int sw = rcSrc.right - rcSrc.left, sh = rcSrc.bottom - rcSrc.top;
    if (sw <= 0 || sh <= 0) return;
    // On an axis that is not tiled the step is the full target size, so that loop runs once and
    // the part is stretched along it.
    int stepX = xtiled ? sw : rcDst.right - rcDst.left;
    int stepY = ytiled ? sh : rcDst.bottom - rcDst.top;
    // A step of 0 would keep the loops from ever ending.
    if (stepX <= 0 || stepY <= 0) return;
    for (int y = rcDst.top; y < rcDst.bottom; y += stepY) {
        for (int x = rcDst.left; x < rcDst.right; x += stepX) {
            // The last tile is cut at the edge and its source is cut by the same amount, so it is
            // cropped and not squeezed. A 10 pixel tile over 25 pixels gives widths 10, 10 and 5.
            RECT d = {x, y, std::min<LONG>(x + stepX, rcDst.right), std::min<LONG>(y + stepY, rcDst.bottom)};
            RECT s = rcSrc;
            if (xtiled) s.right = s.left + (d.right - d.left);
            if (ytiled) s.bottom = s.top + (d.bottom - d.top);
            BlitPart(hDC, hdcBmp, d, s, bAlpha, uFade);
        }
    }
}

} // namespace

// Returns a new image that the caller has to release with FreeImage, or null if the name, the file
// or the bitmap fails.
TImageInfo* CRenderEngine::LoadImage(STRINGorID bitmap, LPCTSTR type, DWORD mask, HINSTANCE /*instance*/) {
    // The resource test comes first, because a small integer id passed as a pointer must not be
    // read as a string.
    if (IS_INTRESOURCE(bitmap.m_lpstr) || !bitmap.m_lpstr || !*bitmap.m_lpstr) return nullptr;
    EnsureGdiplus();
    std::wstring name = bitmap.m_lpstr;
    // The resource manager may map the name to another path. The resource folder is put in front
    // only after that, and only for a relative result.
    LPCTSTR mapped = CResourceManager::GetInstance()->GetImagePath(name.c_str());
    if (mapped && *mapped) name = mapped;
    std::wstring path = IsAbsolutePath(name) ? name : std::wstring(CPaintManagerUI::GetResourcePath()) + name;

    Gdiplus::Bitmap* pBitmap = Gdiplus::Bitmap::FromFile(path.c_str());
    if (!pBitmap) return nullptr;
    // GDI+ can return an object even when the file did not load, so the status has to be checked
    // as well as the pointer.
    if (pBitmap->GetLastStatus() != Gdiplus::Ok) {
        delete pBitmap;
        return nullptr;
    }
    int cx = static_cast<int>(pBitmap->GetWidth());
    int cy = static_cast<int>(pBitmap->GetHeight());
    Gdiplus::Rect rect(0, 0, cx, cy);
    Gdiplus::BitmapData data = {};
    if (cx <= 0 || cy <= 0 ||
        pBitmap->LockBits(&rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) {
        delete pBitmap;
        return nullptr;
    }
    LPBYTE pDest = nullptr;
    HBITMAP hBitmap = CreateDib32(cx, cy, &pDest);
    bool bAlpha = false;
    if (hBitmap) {
        DWORD maskRgb = mask & 0x00FFFFFF;
        for (int y = 0; y < cy; ++y) {
            // Rows are found through Stride, since the decoder sets the distance between source
            // rows.
            const BYTE* src = static_cast<const BYTE*>(data.Scan0) + y * data.Stride;
            BYTE* dst = pDest + y * cx * 4;
            for (int x = 0; x < cx; ++x) {
                BYTE b = src[0], g = src[1], r = src[2], a = src[3];
                // The colour key compares RGB only, ignoring the top byte of the mask. A mask of 0
                // means no key, so pure black needs a nonzero top byte to be keyed out.
                if (mask != 0 && ((DWORD(r) << 16) | (DWORD(g) << 8) | b) == maskRgb) a = 0;
                // One pixel that is not fully opaque is enough to send the whole image through
                // AlphaBlend later.
                if (a < 255) bAlpha = true;
                // AlphaBlend expects colour already multiplied by alpha: 200 at alpha 128 is
                // stored as 200 * 128 / 255 = 100. A keyed pixel becomes 0 in all four bytes.
                dst[0] = static_cast<BYTE>(b * a / 255);
                dst[1] = static_cast<BYTE>(g * a / 255);
                dst[2] = static_cast<BYTE>(r * a / 255);
                dst[3] = a;
                src += 4;
                dst += 4;
            }
        }
    }
    // The decoder is unlocked and deleted before the bitmap is tested, so a failed allocation
    // releases it too.
    pBitmap->UnlockBits(&data);
    delete pBitmap;
    if (!hBitmap) return nullptr;
    TImageInfo* info = new TImageInfo;
    info->hBitmap = hBitmap;
    info->pBits = pDest;
    info->nX = cx;
    info->nY = cy;
    info->bAlpha = bAlpha;
    info->sResType = type;
    info->dwMask = mask;
    return info;
}

// Clears the handle and pixel pointer after deletion, so with bDelete false the structure can stay
// in use without pointing at freed memory. Null is accepted.
void CRenderEngine::FreeImage(TImageInfo* bitmap, bool bDelete) {
    if (!bitmap) return;
    if (bitmap->hBitmap) ::DeleteObject(bitmap->hBitmap);
    bitmap->hBitmap = nullptr;
    bitmap->pBits = nullptr;
    if (bDelete) delete bitmap;
}

// Makes a new image of the source's size and leaves the source unchanged. The caller receives
// ownership, and null means there were no source pixels or no bitmap could be made.
TImageInfo* CRenderEngine::TintImage(const TImageInfo* pSource, DWORD dwColor, int iLevel) {
    if (!pSource || !pSource->pBits) return nullptr;
    LPBYTE pDest = nullptr;
    HBITMAP hBitmap = CreateDib32(pSource->nX, pSource->nY, &pDest);
    if (!hBitmap) return nullptr;
    TImageInfo* info = new TImageInfo;
    info->hBitmap = hBitmap;
    info->pBits = pDest;
    info->nX = pSource->nX;
    info->nY = pSource->nY;
    // Marked as having alpha even for an opaque source, so a tinted image is drawn by blending.
    info->bAlpha = true;
    TintImageInto(pSource, info, dwColor, iLevel);
    return info;
}

// Recolours into an existing bitmap of equal size, which allows a new tint without a new
// allocation. It refuses missing pixels or differing sizes, since both buffers are walked with one
// pixel count. GDI is flushed first because it may still hold queued drawing for bitmaps whose
// memory is accessed directly here.
bool CRenderEngine::TintImageInto(const TImageInfo* pSource, TImageInfo* pDest, DWORD dwColor, int iLevel) {
    if (!pSource || !pSource->pBits || !pDest || !pDest->pBits || pSource->nX != pDest->nX ||
        pSource->nY != pDest->nY) {
        return false;
    }
    ::GdiFlush();
    // Clamped to 0..255 so that the scaled colour below stays within one byte.
    int level = std::max(0, std::min(255, iLevel));
    // Colour components already scaled by the level, in 0..255*255.
    unsigned cr = (dwColor & 0xFF) * level, cg = ((dwColor >> 8) & 0xFF) * level,
             cb = ((dwColor >> 16) & 0xFF) * level;
    const BYTE* src = pSource->pBits;
    BYTE* dst = pDest->pBits;
    size_t n = static_cast<size_t>(pSource->nX) * pSource->nY;
    for (size_t i = 0; i < n; ++i, src += 4, dst += 4) {
        // The source's brightness (premultiplied, so never above its alpha) shapes the light.
        unsigned intensity = std::max(src[0], std::max(src[1], src[2]));
        // Dividing by 255 twice undoes both scalings: a component of 200 at level 128 and
        // brightness 255 gives 25600 * 255 / 65025 = 100. The result cannot exceed the brightness,
        // so it stays within the copied alpha and remains valid premultiplied colour. The largest
        // product, 255 * 255 * 255, fits in an unsigned int.
        dst[0] = static_cast<BYTE>(cb * intensity / (255u * 255u));
        dst[1] = static_cast<BYTE>(cg * intensity / (255u * 255u));
        dst[2] = static_cast<BYTE>(cr * intensity / (255u * 255u));
        dst[3] = src[3];
    }
    return true;
}

void CRenderEngine::DrawImage(HDC hDC, HBITMAP hBitmap, const RECT& rc, const RECT& rcPaint, const RECT& rcBmpPart,
                              const RECT& rcCorners, bool bAlpha, BYTE uFade, bool hole, bool xtiled,
                              bool ytiled) {
    if (!hDC || !hBitmap) return;
    RECT rcTest;
    // Skips the device context work when the target lies outside the area being painted.
    if (!::IntersectRect(&rcTest, &rc, &rcPaint)) return;
    HDC hdcBmp = ::CreateCompatibleDC(hDC);
    HGDIOBJ hOld = ::SelectObject(hdcBmp, hBitmap);
    // Saved so that the clip to the paint area can be undone together with the rest of the state
    // once the parts are drawn.
    int saved = ::SaveDC(hDC);
    ::IntersectClipRect(hDC, rcPaint.left, rcPaint.top, rcPaint.right, rcPaint.bottom);

    // Nine-slice: corners at their size, edges stretched (or tiled) along one axis, middle both.
    const LONG cl = rcCorners.left, ct = rcCorners.top, cr = rcCorners.right, cb = rcCorners.bottom;
    // Four cut positions per axis bound three columns and three rows. A target from 0 to 100 with
    // left and right corners of 10 gives 0, 10, 90, 100. The source is cut by the same corner
    // sizes, so corners are copied without scaling.
    const LONG xs[4] = {rc.left, rc.left + cl, rc.right - cr, rc.right};
    const LONG ys[4] = {rc.top, rc.top + ct, rc.bottom - cb, rc.bottom};
    const LONG sxs[4] = {rcBmpPart.left, rcBmpPart.left + cl, rcBmpPart.right - cr, rcBmpPart.right};
    const LONG sys[4] = {rcBmpPart.top, rcBmpPart.top + ct, rcBmpPart.bottom - cb, rcBmpPart.bottom};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            bool middle = (i == 1 && j == 1);
            // A hole leaves the centre untouched, so only the frame is drawn.
            if (middle && hole) continue;
            RECT d = {xs[i], ys[j], xs[i + 1], ys[j + 1]};
            RECT s = {sxs[i], sys[j], sxs[i + 1], sys[j + 1]};
            // With corner sizes of 0 the outer cells are empty and only the middle one draws,
            // which makes a plain image the simple case of the same loop.
            if (d.right <= d.left || d.bottom <= d.top) continue;
            if (middle && (xtiled || ytiled)) {
                TilePart(hDC, hdcBmp, d, s, bAlpha, uFade, xtiled, ytiled);
            } else {
                BlitPart(hDC, hdcBmp, d, s, bAlpha, uFade);
            }
        }
    }
    ::RestoreDC(hDC, saved);
    ::SelectObject(hdcBmp, hOld);
    ::DeleteDC(hdcBmp);
}

namespace {

// Returns false only when there is no image. A target that is entirely hidden still counts as
// drawn, so the result does not tell whether pixels changed.
bool DrawDecoded(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                 const TDrawInfo& info, const TImageInfo* pImage) {
    if (!pImage) return false;
    RECT rcDest = rcItem;
    if (info.bDest) {
        // The target in the descriptor is relative to the item and is scaled on a copy, leaving
        // the descriptor as parsed. Right and bottom are held to the item: a right of 80 in an
        // item 50 wide ends at 50.
        RECT d = info.rcDest;
        if (pManager) pManager->GetDPIObj()->Scale(&d);
        rcDest.left = rcItem.left + d.left;
        rcDest.top = rcItem.top + d.top;
        rcDest.right = std::min(rcItem.left + d.right, rcItem.right);
        rcDest.bottom = std::min(rcItem.top + d.bottom, rcItem.bottom);
    }
    RECT rcSource = {0, 0, pImage->nX, pImage->nY};
    if (info.bSource) {
        rcSource = info.rcSource;
        // AlphaBlend fails on a source that reaches beyond the bitmap, so the right and bottom are
        // limited to the image size.
        rcSource.right = std::min<LONG>(rcSource.right, pImage->nX);
        rcSource.bottom = std::min<LONG>(rcSource.bottom, pImage->nY);
    }
    RECT rcTemp;
    if (!::IntersectRect(&rcTemp, &rcDest, &rcItem)) return true;
    if (!::IntersectRect(&rcTemp, &rcDest, &rcPaint)) return true;
    CRenderEngine::DrawImage(hDC, pImage->hBitmap, rcDest, rcPaint, rcSource, info.rcCorner, pImage->bAlpha,
                             info.uFade, info.bHole, info.bTiledX, info.bTiledY);
    return true;
}

// The image stays with the manager, and the callers here do not free it. An empty resource type is
// passed on as null.
const TImageInfo* LookupImage(CPaintManagerUI* pManager, const TDrawInfo& info) {
    if (!pManager) return nullptr;
    return pManager->GetImageEx(info.sImageName, info.sResType.IsEmpty() ? nullptr : info.sResType.GetData(),
                                info.dwMask);
}

} // namespace

// False means there was nothing to draw: no descriptor, no image name, no manager or no loaded
// image.
bool CRenderEngine::DrawImageInfo(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                  const TDrawInfo* pDrawInfo, HINSTANCE /*instance*/) {
    if (!pDrawInfo || pDrawInfo->sImageName.IsEmpty()) return false;
    // The manager reports an image that does not load, once.
    const TImageInfo* pImage = LookupImage(pManager, *pDrawInfo);
    if (!pImage) return false;
    return DrawDecoded(hDC, pManager, rcItem, rcPaint, *pDrawInfo, pImage);
}

// The string is parsed on each call; a caller holding a parsed descriptor can go straight to
// DrawImageInfo. An empty string returns false quietly, while one that does not parse is reported.
bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                    LPCTSTR pStrImage, LPCTSTR pStrModify, HINSTANCE instance) {
    if (!pStrImage || !*pStrImage) return false;
    TDrawInfo info;
    if (!ParseImageDescriptor(pStrImage, pStrModify, info)) {
        ReportSkinError((L"bad image descriptor '" + std::wstring(pStrImage) + L"'").c_str());
        return false;
    }
    return DrawImageInfo(hDC, pManager, rcItem, rcPaint, &info, instance);
}

bool CRenderEngine::DrawTintedImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem,
                                          const RECT& rcPaint, LPCTSTR pStrImage, DWORD dwColor, int iLevel,
                                          bool bLit) {
    // Unlit drawing is the ordinary path, with colour and level ignored.
    if (!bLit) return DrawImageString(hDC, pManager, rcItem, rcPaint, pStrImage);
    if (!pStrImage || !*pStrImage || !pManager) return false;
    TDrawInfo info;
    if (!ParseImageDescriptor(pStrImage, nullptr, info)) {
        ReportSkinError((L"bad image descriptor '" + std::wstring(pStrImage) + L"'").c_str());
        return false;
    }
    const TImageInfo* pImage = LookupImage(pManager, info);
    if (!pImage) return false;
    // The tinted bitmap also comes from the manager and is not freed here. If it is null,
    // DrawDecoded returns false.
    return DrawDecoded(hDC, pManager, rcItem, rcPaint, info, pManager->GetTintedImage(pImage, dwColor, iLevel));
}

// Chooses by alpha: 0 draws nothing, 255 fills directly and values between are blended.
void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color) {
    BYTE alpha = static_cast<BYTE>(color >> 24);
    if (alpha == 0 || rc.right <= rc.left || rc.bottom <= rc.top) return;
    if (alpha == 255) {
        // Opaque text output of an empty string fills the rectangle with the background colour,
        // which avoids creating a brush.
        COLORREF old = ::SetBkColor(hDC, ToColorRef(color));
        ::ExtTextOutW(hDC, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
        ::SetBkColor(hDC, old);
        return;
    }
    // A single premultiplied pixel is stretched over the whole area. For 0x80FF0000 its bytes are
    // 0, 0, 128, 128 in blue, green, red, alpha order.
    LPBYTE pBits = nullptr;
    HBITMAP hBitmap = CreateDib32(1, 1, &pBits);
    if (!hBitmap) return;
    pBits[0] = static_cast<BYTE>((color & 0xFF) * alpha / 255);
    pBits[1] = static_cast<BYTE>(((color >> 8) & 0xFF) * alpha / 255);
    pBits[2] = static_cast<BYTE>(((color >> 16) & 0xFF) * alpha / 255);
    pBits[3] = alpha;
    HDC hdcBmp = ::CreateCompatibleDC(hDC);
    HGDIOBJ hOld = ::SelectObject(hdcBmp, hBitmap);
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hdcBmp, 0, 0, 1, 1, bf);
    ::SelectObject(hdcBmp, hOld);
    ::DeleteDC(hdcBmp);
    ::DeleteObject(hBitmap);
}

void CRenderEngine::DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical,
                                 int /*nSteps*/) {
    // GDI vertices carry 16 bits per channel, so each byte moves to the high half and 0xFF becomes
    // 0xFF00. The alpha of both colours is left out.
    TRIVERTEX v[2] = {};
    v[0].x = rc.left;
    v[0].y = rc.top;
    v[0].Red = static_cast<COLOR16>(((dwFirst >> 16) & 0xFF) << 8);
    v[0].Green = static_cast<COLOR16>(((dwFirst >> 8) & 0xFF) << 8);
    v[0].Blue = static_cast<COLOR16>((dwFirst & 0xFF) << 8);
    v[1].x = rc.right;
    v[1].y = rc.bottom;
    v[1].Red = static_cast<COLOR16>(((dwSecond >> 16) & 0xFF) << 8);
    v[1].Green = static_cast<COLOR16>(((dwSecond >> 8) & 0xFF) << 8);
    v[1].Blue = static_cast<COLOR16>((dwSecond & 0xFF) << 8);
    // Names the two vertices that span the rectangle, upper left and lower right.
    GRADIENT_RECT r = {0, 1};
    ::GradientFill(hDC, v, 2, &r, 1, bVertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

// Runs from the left/top point to the right/bottom point, so callers pass equal tops and bottoms
// for a horizontal line. LineTo leaves out the end point, and the colour's alpha has no effect.
void CRenderEngine::DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle) {
    HPEN hPen = ::CreatePen(nStyle, nSize, ToColorRef(dwPenColor));
    HGDIOBJ hOld = ::SelectObject(hDC, hPen);
    ::MoveToEx(hDC, rc.left, rc.top, nullptr);
    ::LineTo(hDC, rc.right, rc.bottom);
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hPen);
}

void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle) {
    if (nSize <= 0) return;
    if (nStyle == PS_SOLID) {
        // Border drawn inside the rectangle, as four fills.
        RECT r;
        // Top and bottom take the full width and the sides only the height between them. For 100
        // by 50 with a border of 2, the sides run from 2 to 48. If the border is thicker than half
        // the height, the sides come out empty and DrawColor skips them.
        r = {rc.left, rc.top, rc.right, std::min<LONG>(rc.top + nSize, rc.bottom)};
        // Forcing the alpha to 255 selects the opaque fill, so a colour given without alpha still
        // shows.
        DrawColor(hDC, r, dwPenColor | 0xFF000000);
        r = {rc.left, std::max<LONG>(rc.bottom - nSize, rc.top), rc.right, rc.bottom};
        DrawColor(hDC, r, dwPenColor | 0xFF000000);
        r = {rc.left, rc.top + nSize, std::min<LONG>(rc.left + nSize, rc.right), rc.bottom - nSize};
        DrawColor(hDC, r, dwPenColor | 0xFF000000);
        r = {std::max<LONG>(rc.right - nSize, rc.left), rc.top + nSize, rc.right, rc.bottom - nSize};
        DrawColor(hDC, r, dwPenColor | 0xFF000000);
        return;
    }
    HPEN hPen = ::CreatePen(nStyle | PS_INSIDEFRAME, nSize, ToColorRef(dwPenColor));
    HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
    // The hollow brush keeps Rectangle from painting over the inside.
    HGDIOBJ hOldBrush = ::SelectObject(hDC, ::GetStockObject(HOLLOW_BRUSH));
    ::Rectangle(hDC, rc.left, rc.top, rc.right, rc.bottom);
    ::SelectObject(hDC, hOldBrush);
    ::SelectObject(hDC, hOldPen);
    ::DeleteObject(hPen);
}

// Width and height are those of the ellipse that rounds the corners. The inside stays as it was,
// and the old pen is selected back first because a pen still in use by the device context should
// not be deleted.
void CRenderEngine::DrawRoundRect(HDC hDC, const RECT& rc, int width, int height, int nSize, DWORD dwPenColor,
                                  int nStyle) {
    HPEN hPen = ::CreatePen(nStyle | PS_INSIDEFRAME, nSize, ToColorRef(dwPenColor));
    HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
    HGDIOBJ hOldBrush = ::SelectObject(hDC, ::GetStockObject(HOLLOW_BRUSH));
    ::RoundRect(hDC, rc.left, rc.top, rc.right, rc.bottom, width, height);
    ::SelectObject(hDC, hOldBrush);
    ::SelectObject(hDC, hOldPen);
    ::DeleteObject(hPen);
}

// The rectangle is not const because DT_CALCRECT makes GDI write the measured size into it.
// DT_NOPREFIX is always added, so an ampersand is drawn as itself and does not underline the next
// letter. The font is only borrowed and is not deleted.
void CRenderEngine::DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD dwTextColor,
                             int iFont, UINT uStyle) {
    if (!pstrText) return;
    HFONT hFont = pManager ? pManager->GetFont(iFont) : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    HGDIOBJ hOldFont = ::SelectObject(hDC, hFont);
    int oldMode = ::SetBkMode(hDC, TRANSPARENT);
    COLORREF oldColor = ::SetTextColor(hDC, ToColorRef(dwTextColor));
    ::DrawTextW(hDC, pstrText, -1, &rc, uStyle | DT_NOPREFIX);
    ::SetTextColor(hDC, oldColor);
    ::SetBkMode(hDC, oldMode);
    ::SelectObject(hDC, hOldFont);
}

// Measures through DrawText itself, so font and flags match the later drawing. DT_CALCRECT
// prevents output, and the 9999 pixel width is the limit at which wrapped text would break.
SIZE CRenderEngine::GetTextSize(HDC hDC, CPaintManagerUI* pManager, LPCTSTR pstrText, int iFont, UINT uStyle) {
    RECT rc = {0, 0, 9999, 9999};
    DrawText(hDC, pManager, rc, pstrText, 0, iFont, uStyle | DT_CALCRECT);
    SIZE sz = {rc.right - rc.left, rc.bottom - rc.top};
    return sz;
}

} // namespace DuiLib
