#pragma once
#include "dui/core/UIDefine.h"

namespace DuiLib {

// The engine surface a paint on this thread draws into, with the clip its paint path set through
// CRenderClip; image drawing into hDC takes the clip from here instead of asking GDI.
struct TRenderSurface {
    HDC hDC = nullptr;
    DWORD* pBits = nullptr;
    int cx = 0;
    int cy = 0;
    RECT rcClip = {0, 0, 0, 0};
    bool bClipKnown = false;
};

// Every drawing of the library goes through here: GDI for fills, lines and text, GDI+ for decoding
// images, AlphaBlend for drawing them. Colours are 0xAARRGGBB.
class CRenderEngine {
public:
    // Decodes a file (absolute, or relative to the resource path) into a premultiplied 32-bit DIB.
    // mask is a colour made transparent (0 for none). Returns nullptr when the file does not decode.
    // Starts GDI+ once per process; every paint manager does it, so widgets may paint with GDI+.
    static void EnsureGdiplus();
    static TImageInfo* LoadImage(STRINGorID bitmap, LPCTSTR type = nullptr, DWORD mask = 0,
                                 HINSTANCE instance = nullptr);
    static void FreeImage(TImageInfo* bitmap, bool bDelete = true);
    // A copy of an image with its light replaced by a colour (0x00BBGGRR) at a level 0..255; the
    // source's alpha and brightness shape the light.
    static TImageInfo* TintImage(const TImageInfo* pSource, DWORD dwColor, int iLevel);
    // The same into an image of the source's size made by TintImage, reusing its bitmap.
    static bool TintImageInto(const TImageInfo* pSource, TImageInfo* pDest, DWORD dwColor, int iLevel);

    // A 32-bit top-down DIB section to draw into, such as a window's back buffer: images drawn into a
    // DC that holds one are blended in software. Freed with DeleteARGB32Bitmap, which tells the
    // engine the handle is gone (a later bitmap may get the same handle and address).
    static HBITMAP CreateARGB32Bitmap(HDC hDC, int cx, int cy, BYTE** pBits);
    static void DeleteARGB32Bitmap(HBITMAP hBitmap);
    // The thread's surface being painted (hDC null outside a paint); set by CRenderClip.
    static TRenderSurface& CurrentSurface();
    // Fills s from hDC when it draws into an engine surface in plain device coordinates with a
    // rectangular clip (or none left); otherwise returns false.
    static bool ReadSurface(HDC hDC, TRenderSurface& s);

    static void DrawImage(HDC hDC, HBITMAP hBitmap, const RECT& rc, const RECT& rcPaint, const RECT& rcBmpPart,
                          const RECT& rcCorners, bool bAlpha, BYTE uFade = 255, bool hole = false,
                          bool xtiled = false, bool ytiled = false);
    static bool DrawImageInfo(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                              const TDrawInfo* pDrawInfo, HINSTANCE instance = nullptr);
    static bool DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                LPCTSTR pStrImage, LPCTSTR pStrModify = nullptr, HINSTANCE instance = nullptr);
    // The image descriptor drawn with its light tinted; with bLit false the image is drawn as it is.
    static bool DrawTintedImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem,
                                      const RECT& rcPaint, LPCTSTR pStrImage, DWORD dwColor, int iLevel,
                                      bool bLit);

    // The face image and over it its light tinted, as DrawImageString and DrawTintedImageString draw
    // them one after the other, in one pass: the two are composed once per size, descriptors, colour
    // and level (a picture's keys look alike and repeat their colours) and blended as one image.
    // Into a target that is not an engine surface the two are drawn one after the other.
    static bool DrawLitImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem,
                                   const RECT& rcPaint, LPCTSTR pStrFace, LPCTSTR pStrLight, DWORD dwColor,
                                   int iLevel);

    static void DrawColor(HDC hDC, const RECT& rc, DWORD color);
    static void DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical, int nSteps);
    static void DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle = PS_SOLID);
    static void DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle = PS_SOLID);
    static void DrawRoundRect(HDC hDC, const RECT& rc, int width, int height, int nSize, DWORD dwPenColor,
                              int nStyle = PS_SOLID);
    // Text in the manager's font iFont (-1 for the default font); uStyle takes DT_* flags, with
    // DT_CALCRECT returning the needed rectangle in rc.
    static void DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD dwTextColor,
                         int iFont, UINT uStyle);
    // The text as DrawText lays it out in a cx x cy rectangle, drawn once into a premultiplied image
    // whose alpha is the glyphs' coverage, so that a control that repaints often can blend it in
    // place of drawing the text again (a GDI text call costs tens of microseconds under Wine).
    // Freed with FreeImage; nullptr for an empty size or when no bitmap could be made.
    static TImageInfo* CreateTextImage(CPaintManagerUI* pManager, int cx, int cy, LPCTSTR pstrText,
                                       DWORD dwTextColor, int iFont, UINT uStyle);
    static SIZE GetTextSize(HDC hDC, CPaintManagerUI* pManager, LPCTSTR pstrText, int iFont, UINT uStyle);
};

} // namespace DuiLib
