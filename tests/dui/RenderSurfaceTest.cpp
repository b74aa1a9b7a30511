#include "dui/core/UIManager.h"
#include "dui/layout/UIHorizontalLayout.h"
#include "dui/render/UIRender.h"
#include "dui/render/UIRenderClip.h"

#include <objidl.h>

#include <algorithm>
// GDI+'s headers use min and max unqualified, which NOMINMAX takes away.
using std::max;
using std::min;
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

using namespace DuiLib;

namespace {

const int kW = 60, kH = 40;

// A 60 x 40 DC over either an engine surface (drawn in software) or a plain DIB section (drawn by
// GDI), both filled with the same pattern so that blending shows.
class Canvas {
public:
    explicit Canvas(bool bEngine) : m_bEngine(bEngine) {
        if (bEngine) {
            m_hBitmap = CRenderEngine::CreateARGB32Bitmap(nullptr, kW, kH, reinterpret_cast<BYTE**>(&m_pBits));
        } else {
            BITMAPINFO bmi = {};
            bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            bmi.bmiHeader.biWidth = kW;
            bmi.bmiHeader.biHeight = -kH;
            bmi.bmiHeader.biPlanes = 1;
            bmi.bmiHeader.biBitCount = 32;
            void* bits = nullptr;
            m_hBitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
            m_pBits = static_cast<DWORD*>(bits);
        }
        m_hDC = ::CreateCompatibleDC(nullptr);
        m_hOld = ::SelectObject(m_hDC, m_hBitmap);
        for (int i = 0; i < kW * kH; ++i) m_pBits[i] = 0x00204060u + static_cast<DWORD>((i * 37) % 160);
    }
    ~Canvas() {
        ::SelectObject(m_hDC, m_hOld);
        ::DeleteDC(m_hDC);
        if (m_bEngine) CRenderEngine::DeleteARGB32Bitmap(m_hBitmap);
        else ::DeleteObject(m_hBitmap);
    }
    HDC DC() const { return m_hDC; }
    // The first pixel (x + y * width) whose colour differs from other's, or -1.
    int FirstDifference(const Canvas& other) const {
        ::GdiFlush();
        for (int i = 0; i < kW * kH; ++i)
            if (((m_pBits[i] ^ other.m_pBits[i]) & 0xFFFFFF) != 0) return i;
        return -1;
    }
    // The largest difference of one colour channel between the two canvases.
    int MaxChannelDifference(const Canvas& other) const {
        ::GdiFlush();
        int most = 0;
        for (int i = 0; i < kW * kH; ++i)
            for (int shift : {0, 8, 16})
                most = std::max(most, std::abs(int((m_pBits[i] >> shift) & 0xFF) -
                                               int((other.m_pBits[i] >> shift) & 0xFF)));
        return most;
    }
    bool Untouched() const {
        Canvas fresh(false);
        return FirstDifference(fresh) < 0;
    }

private:
    bool m_bEngine;
    HBITMAP m_hBitmap = nullptr;
    DWORD* m_pBits = nullptr;
    HDC m_hDC = nullptr;
    HGDIOBJ m_hOld = nullptr;
};

// A PNG in the temporary folder with the colour of each pixel given by colour(x, y).
std::wstring TestPng(const wchar_t* name, int cx, int cy, const std::function<Gdiplus::Color(int, int)>& colour) {
    Gdiplus::GdiplusStartupInput gsi;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &gsi, nullptr);
    wchar_t tmp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, tmp);
    std::wstring p = std::wstring(tmp) + name;
    static const CLSID kPngEncoder = {
        0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    Gdiplus::Bitmap bmp(cx, cy, PixelFormat32bppARGB);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) bmp.SetPixel(x, y, colour(x, y));
    bmp.Save(p.c_str(), &kPngEncoder, nullptr);
    return p;
}

// A 12 x 9 PNG whose alpha and colours vary per pixel, so that every blend is exercised.
std::wstring TranslucentPng() {
    static std::wstring path = TestPng(L"dui_render_surface.png", 12, 9, [](int x, int y) {
        return Gdiplus::Color(static_cast<BYTE>((x * 23 + y * 29) % 256), static_cast<BYTE>(x * 21),
                              static_cast<BYTE>(255 - y * 28), static_cast<BYTE>((x * y * 7) % 256));
    });
    return path;
}

// A 32 x 16 light: on the left every brightness from 0 to 255 once, opaque; on the right runs of
// four equal translucent pixels, as in the flat parts of a light.
std::wstring EveryBrightnessPng() {
    static std::wstring path = TestPng(L"dui_render_brightness.png", 32, 16, [](int x, int y) {
        if (x < 16) {
            BYTE v = static_cast<BYTE>(y * 16 + x);
            return Gdiplus::Color(255, v, static_cast<BYTE>(v / 2), static_cast<BYTE>(v / 3));
        }
        int run = (x - 16) / 4 + y * 4;
        return Gdiplus::Color(static_cast<BYTE>(run * 37 % 256), static_cast<BYTE>(run * 53 % 256),
                              static_cast<BYTE>(255 - run * 3), static_cast<BYTE>(run * 11 % 256));
    });
    return path;
}

class RenderSurface : public ::testing::Test {
protected:
    void SetUp() override { CPaintManagerUI::SetResourcePath(TEST_FIXTURES L"/dui/core/"); }
    CPaintManagerUI m_pm;
};

// Drawing into an engine surface takes the software path; into a plain DIB section, GDI's. Both
// must leave the same pixels, stretched, sliced, tinted and clipped alike.
TEST_F(RenderSurface, SoftwareDrawingMatchesGdiPixelForPixel) {
    struct Case {
        const char* what;
        std::function<void(HDC, CPaintManagerUI*)> draw;
    };
    const RECT all = {0, 0, kW, kH};
    const std::wstring png = TranslucentPng();
    const std::wstring sliced = L"file='" + png + L"' source='1,1,11,8' corner='2,3,2,1'";
    const std::wstring tiled = L"file='" + png + L"' xtiled='true' ytiled='true'";
    const Case cases[] = {
        {"translucent pixels at their size",
         [&](HDC dc, CPaintManagerUI* pm) {
             CRenderEngine::DrawImageString(dc, pm, RECT{5, 6, 17, 15}, all, png.c_str());
         }},
        {"translucent pixels stretched",
         [&](HDC dc, CPaintManagerUI* pm) {
             CRenderEngine::DrawImageString(dc, pm, RECT{1, 2, 58, 39}, all, png.c_str());
         }},
        {"translucent nine-slice",
         [&](HDC dc, CPaintManagerUI* pm) {
             CRenderEngine::DrawImageString(dc, pm, RECT{3, 1, 47, 38}, RECT{0, 0, 40, 30}, sliced.c_str());
         }},
        {"translucent tiles cut by the paint rectangle",
         [&](HDC dc, CPaintManagerUI* pm) {
             CRenderEngine::DrawImageString(dc, pm, RECT{-3, -2, 55, 37}, RECT{5, 3, 44, 33}, tiled.c_str());
         }},
        {"translucent light tinted and stretched",
         [&](HDC dc, CPaintManagerUI* pm) {
             CRenderEngine::DrawTintedImageString(dc, pm, RECT{4, 0, 60, 40}, all, png.c_str(), 0xC0A030, 230, true);
         }},
        {"stretched with alpha",
         [&](HDC dc, CPaintManagerUI* pm) {
             CRenderEngine::DrawImageString(dc, pm, RECT{3, 2, 57, 37}, all, L"halfwhite.png");
         }},
        {"source, nine-slice corners and fade",
         [&](HDC dc, CPaintManagerUI* pm) {
             CRenderEngine::DrawImageString(dc, pm, RECT{0, 0, 50, 33}, all,
                                            L"file='halfwhite.png' source='0,0,3,4' corner='1,1,1,1' fade='200'");
         }},
        {"tiled and cut by the paint rectangle",
         [&](HDC dc, CPaintManagerUI* pm) {
             CRenderEngine::DrawImageString(dc, pm, RECT{-5, 4, 55, 30}, RECT{7, 0, 41, 21},
                                            L"file='halfwhite.png' xtiled='true' ytiled='true'");
         }},
        {"every brightness of a light, tinted at its size",
         [&](HDC dc, CPaintManagerUI* pm) {
             CRenderEngine::DrawTintedImageString(dc, pm, RECT{3, 5, 35, 21}, all, EveryBrightnessPng().c_str(),
                                                  0xFFFFFF, 255, true);
             CRenderEngine::DrawTintedImageString(dc, pm, RECT{25, 21, 57, 37}, all, EveryBrightnessPng().c_str(),
                                                  0x1080F0, 77, true);
         }},
        {"tinted light, stretched",
         [&](HDC dc, CPaintManagerUI* pm) {
             CRenderEngine::DrawTintedImageString(dc, pm, RECT{2, 3, 52, 39}, all, L"halfwhite.png", 0x3080FF, 200,
                                                  true);
         }},
        {"tinted light inside a clip rectangle and a paint rectangle",
         [&](HDC dc, CPaintManagerUI* pm) {
             ::IntersectClipRect(dc, 10, 5, 45, 30);
             CRenderEngine::DrawTintedImageString(dc, pm, RECT{0, 0, kW, kH}, RECT{0, 8, 40, 40}, L"halfwhite.png",
                                                  0x00FF40, 90, true);
         }},
        {"round clip region",
         [&](HDC dc, CPaintManagerUI* pm) {
             HRGN rgn = ::CreateRoundRectRgn(4, 4, 50, 36, 12, 12);
             ::SelectClipRgn(dc, rgn);
             ::DeleteObject(rgn);
             CRenderEngine::DrawTintedImageString(dc, pm, RECT{0, 0, kW, kH}, all, L"halfwhite.png", 0xFF0000, 255,
                                                  true);
         }},
        {"translucent fill",
         [&](HDC dc, CPaintManagerUI*) {
             ::IntersectClipRect(dc, 0, 0, 30, 40);
             CRenderEngine::DrawColor(dc, RECT{5, 5, 50, 35}, 0x7F10C0F0);
         }},
    };
    for (const Case& c : cases) {
        Canvas soft(true), gdi(false);
        c.draw(soft.DC(), &m_pm);
        c.draw(gdi.DC(), &m_pm);
        int at = soft.FirstDifference(gdi);
        EXPECT_EQ(-1, at) << c.what << ": first difference at " << at % kW << "," << at / kW;
        EXPECT_FALSE(soft.Untouched()) << c.what << ": nothing was drawn";
    }
}

// The tinted light follows each request although the source image is the same for every key.
TEST_F(RenderSurface, EachTintIsDrawnWithItsOwnColour) {
    Canvas a(true), b(true);
    CRenderEngine::DrawTintedImageString(a.DC(), &m_pm, RECT{0, 0, kW, kH}, RECT{0, 0, kW, kH}, L"halfwhite.png",
                                         0x0000FF, 255, true);
    CRenderEngine::DrawTintedImageString(b.DC(), &m_pm, RECT{0, 0, kW, kH}, RECT{0, 0, kW, kH}, L"halfwhite.png",
                                         0x00FF00, 255, true);
    EXPECT_NE(-1, a.FirstDifference(b));
    Canvas c(true);
    CRenderEngine::DrawTintedImageString(c.DC(), &m_pm, RECT{0, 0, kW, kH}, RECT{0, 0, kW, kH}, L"halfwhite.png",
                                         0x0000FF, 255, true);
    EXPECT_EQ(-1, a.FirstDifference(c));
}

// A 16 x 16 key face: opaque inside, a ring of faint pixels and transparent corners, as a key's
// normal image has.
std::wstring KeyFacePng() {
    static std::wstring path = TestPng(L"dui_render_keyface.png", 16, 16, [](int x, int y) {
        const int edge = std::min(std::min(x, 15 - x), std::min(y, 15 - y));
        const BYTE a = edge == 0 ? 0 : edge == 1 ? 29 : 255;
        return Gdiplus::Color(a, static_cast<BYTE>(40 + x), static_cast<BYTE>(45 + y), 55);
    });
    return path;
}

// The face and its light composed once and blended as one image leave the pixels of the two drawn
// one after the other, up to the rounding of the composition at translucent face pixels; a target
// that is not an engine surface gets the two drawings themselves.
TEST_F(RenderSurface, ALitFaceDrawsAsItsFaceThenItsLight) {
    const std::wstring keyFace = L"file='" + KeyFacePng() + L"' corner='3,3,3,3'";
    const std::wstring translucent = L"file='" + TranslucentPng() + L"' corner='2,2,2,2'";
    const std::wstring light = L"file='halfwhite.png' corner='4,4,4,4'";
    struct Case {
        const char* what;
        const std::wstring& face;
        RECT rc;
        RECT paint;
        DWORD colour;
        int level;
    } cases[] = {
        {"a key, all of it", keyFace, {4, 3, 38, 37}, {0, 0, kW, kH}, 0x2060FF, 220},
        {"the same key again, from the cache", keyFace, {4, 3, 38, 37}, {0, 0, kW, kH}, 0x2060FF, 220},
        {"another level", keyFace, {4, 3, 38, 37}, {0, 0, kW, kH}, 0x2060FF, 90},
        {"a wide key, partly painted", keyFace, {1, 5, 58, 30}, {20, 0, 45, 18}, 0xFF0000, 255},
        {"a translucent face", translucent, {10, 2, 50, 39}, {0, 0, kW, kH}, 0x00FF80, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas lit(true), layered(true);
        ASSERT_TRUE(CRenderEngine::DrawLitImageString(lit.DC(), &m_pm, c.rc, c.paint, c.face.c_str(),
                                                      light.c_str(), c.colour, c.level));
        CRenderEngine::DrawImageString(layered.DC(), &m_pm, c.rc, c.paint, c.face.c_str());
        CRenderEngine::DrawTintedImageString(layered.DC(), &m_pm, c.rc, c.paint, light.c_str(), c.colour,
                                             c.level, true);
        EXPECT_LE(lit.MaxChannelDifference(layered), 1);
        EXPECT_FALSE(lit.Untouched());

        Canvas gdiLit(false), gdiLayered(false);
        CRenderEngine::DrawLitImageString(gdiLit.DC(), &m_pm, c.rc, c.paint, c.face.c_str(), light.c_str(),
                                          c.colour, c.level);
        CRenderEngine::DrawImageString(gdiLayered.DC(), &m_pm, c.rc, c.paint, c.face.c_str());
        CRenderEngine::DrawTintedImageString(gdiLayered.DC(), &m_pm, c.rc, c.paint, light.c_str(), c.colour,
                                             c.level, true);
        EXPECT_EQ(-1, gdiLit.FirstDifference(gdiLayered));
    }
    // Each colour is composed on its own.
    Canvas blue(true), red(true);
    const RECT rc = {4, 3, 38, 37}, all = {0, 0, kW, kH};
    CRenderEngine::DrawLitImageString(blue.DC(), &m_pm, rc, all, keyFace.c_str(), light.c_str(), 0xFF0000,
                                      255);
    CRenderEngine::DrawLitImageString(red.DC(), &m_pm, rc, all, keyFace.c_str(), light.c_str(), 0x0000FF,
                                      255);
    EXPECT_NE(-1, blue.FirstDifference(red));
}

// A control that draws a light over its whole rectangle inside a clip of its own, as a key
// button showing only part of its light does.
class CClippedLightUI : public CControlUI {
public:
    CClippedLightUI(CPaintManagerUI* pm, RECT rcClip) : m_pm(pm), m_rcClip(rcClip) {}
    void PaintStatusImage(HDC hDC) override {
        CRenderClip clip(hDC, m_rcClip);
        CRenderEngine::DrawTintedImageString(hDC, m_pm, m_rcItem, m_rcPaint, L"halfwhite.png", 0x2060FF, 220, true);
    }

private:
    CPaintManagerUI* m_pm;
    RECT m_rcClip;
};

// Inside a paint of an engine surface the clip comes from the library's record, not from GDI:
// clips set through CRenderClip, nested, lifted, rounded or empty, must cut the drawing exactly
// as GDI clips it on a plain DIB section.
TEST_F(RenderSurface, ClipsSetThroughTheClipObjectAreHonouredInAPaint) {
    const RECT all = {0, 0, kW, kH};
    auto light = [&](HDC dc, RECT rc, DWORD colour) {
        CRenderEngine::DrawTintedImageString(dc, &m_pm, rc, all, L"halfwhite.png", colour, 200, true);
        CRenderEngine::DrawImageString(dc, &m_pm, rc, all, TranslucentPng().c_str());
    };
    struct Case {
        const char* what;
        std::function<void(HDC)> draw;
    };
    const Case cases[] = {
        {"nested clips, then the outer one again",
         [&](HDC dc) {
             CRenderClip outer(dc, RECT{10, 5, 45, 30});
             {
                 CRenderClip inner(dc, RECT{20, 0, 60, 20});
                 light(dc, all, 0x00FF40);
             }
             light(dc, RECT{0, 10, 40, 40}, 0xFF2000);
         }},
        {"a clip that leaves nothing",
         [&](HDC dc) {
             CRenderClip a(dc, RECT{0, 0, 20, 20});
             CRenderClip b(dc, RECT{30, 25, 50, 35});
             light(dc, all, 0xFFFFFF);
         }},
        {"a round clip inside a rectangle, and the rectangle after it",
         [&](HDC dc) {
             CRenderClip rect(dc, RECT{2, 2, 55, 38});
             {
                 CRenderClip round(dc, RECT{5, 5, 40, 30}, 12, 12);
                 light(dc, all, 0x4080C0);
             }
             light(dc, RECT{30, 20, 60, 40}, 0xC08040);
         }},
        {"a control clipping its own light inside a container's client area",
         [&](HDC dc) {
             CHorizontalLayoutUI box;
             box.SetInset(RECT{4, 3, 4, 3});
             auto* key = new CClippedLightUI(&m_pm, RECT{10, 0, 33, 25});
             box.Add(key);
             box.SetPos(RECT{0, 0, kW, kH}, false);
             box.Paint(dc, RECT{0, 0, 50, 36}, nullptr);
         }},
    };
    for (const Case& c : cases) {
        Canvas soft(true), gdi(false);
        {
            CRenderClip paint = CRenderClip::BeginSurface(soft.DC(), RECT{1, 1, 58, 39});
            ASSERT_EQ(soft.DC(), CRenderEngine::CurrentSurface().hDC) << c.what;
            c.draw(soft.DC());
        }
        EXPECT_EQ(nullptr, CRenderEngine::CurrentSurface().hDC) << c.what;
        {
            CRenderClip paint = CRenderClip::BeginSurface(gdi.DC(), RECT{1, 1, 58, 39});
            c.draw(gdi.DC());
        }
        int at = soft.FirstDifference(gdi);
        EXPECT_EQ(-1, at) << c.what << ": first difference at " << at % kW << "," << at / kW;
        // Drawing after the paint is clipped by GDI alone again.
        light(soft.DC(), all, 0x102030);
        light(gdi.DC(), all, 0x102030);
        EXPECT_EQ(-1, soft.FirstDifference(gdi)) << c.what << ": after the paint";
    }
}

} // namespace
