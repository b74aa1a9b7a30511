/*
 * Draws with CRenderEngine into small in-memory bitmaps and checks the outcome by reading single
 * pixels back. Most tests share a fixture that points the resource path at the test images and
 * owns a paint manager, which the image calls use both to find pictures and to record skin errors.
 * Colours arrive in several byte orders, while the surface is read as 0x00RRGGBB, so expected
 * values often look swapped. The last test draws nothing to compare: it hands WM_PAINT to a hosted
 * manager and watches the focus.
 */
#include "dui/controls/UIButton.h"
#include "dui/core/UIManager.h"
#include "dui/render/UIRender.h"

#include <gtest/gtest.h>

#include <objidl.h>
#include <gdiplus.h>

#include "ControlHost.h"
#include "PumpMessages.h"
#include "TestSurface.h"

using namespace DuiLib;

namespace {

// A 40 x 20 surface filled with one colour.
class Surface : public CTestSurface {
public:
    explicit Surface(COLORREF fill) : CTestSurface(40, 20) {
        // COLORREF keeps red in the low byte and the surface keeps blue there, so the two are
        // exchanged: RGB(0, 0, 255) is 0xFF0000 and is stored as 0x0000FF.
        Fill(((fill & 0xFF) << 16) | (fill & 0xFF00) | ((fill >> 16) & 0xFF));
    }
};

class Render : public ::testing::Test {
protected:
    // The path is a static setting shared by every manager, so it is set before each test and
    // relative image names resolve the same way in all of them.
    void SetUp() override { CPaintManagerUI::SetResourcePath(TEST_FIXTURES L"/dui/core/"); }
    CPaintManagerUI m_pm;
    RECT m_all = {0, 0, 40, 20};
};

TEST_F(Render, ColourFillsBlendAndStayInsideTheirRectangle) {
    Surface s(RGB(0, 0, 0));
    CRenderEngine::DrawColor(s.DC(), RECT{0, 0, 10, 10}, 0xFFFF0000);
    // Alpha 0x80 over black leaves 255 * 128 / 255 = 128, which is 0x80 in the green channel. The
    // tolerance of 3 allows for rounding in the blend.
    CRenderEngine::DrawColor(s.DC(), RECT{10, 0, 20, 10}, 0x8000FF00);
    CRenderEngine::DrawColor(s.DC(), RECT{20, 0, 30, 10}, 0x000000FF);
    EXPECT_EQ(0xFF0000u, s.At(5, 5));
    EXPECT_TRUE(NearRgb(0x008000, s.At(15, 5), 3)) << std::hex << s.At(15, 5);
    EXPECT_EQ(0u, s.At(25, 5)) << "a fully transparent colour draws nothing";
    EXPECT_EQ(0u, s.At(5, 15));
    // The right and bottom edges are exclusive, so the 2-pixel border still covers (39, 19), while
    // (20, 15) lies inside it and must stay black.
    CRenderEngine::DrawRect(s.DC(), RECT{0, 10, 40, 20}, 2, 0xFF0000FF);
    EXPECT_EQ(0x0000FFu, s.At(0, 10));
    EXPECT_EQ(0x0000FFu, s.At(39, 19));
    EXPECT_EQ(0u, s.At(20, 15));
}

TEST_F(Render, PaintTimeSkinErrorsAreKeptOnTheManagerOncePerDescriptor) {
    Surface s(RGB(0, 0, 0));
    const wchar_t* bad = L"file='halfwhite.png' dest='wide'";
    const wchar_t* missing = L"file='nothere.png'";
    // Nine calls fail here, but only two different descriptors are involved. The tinted call
    // repeats the bad one and must not add a third entry, and the list keeps the order in which
    // the errors first occurred.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(CRenderEngine::DrawImageString(s.DC(), &m_pm, m_all, m_all, bad));
        EXPECT_FALSE(CRenderEngine::DrawImageString(s.DC(), &m_pm, m_all, m_all, missing));
        EXPECT_FALSE(CRenderEngine::DrawTintedImageString(s.DC(), &m_pm, m_all, m_all, bad, 0xFF0000, 128, true));
    }
    const std::vector<CDuiString>& errors = m_pm.GetSkinErrors();
    ASSERT_EQ(2u, errors.size());
    EXPECT_GE(errors[0].Find(L"bad image descriptor"), 0);
    EXPECT_GE(errors[1].Find(L"nothere.png' does not load"), 0);
    // Each window keeps its own list.
    CPaintManagerUI other;
    EXPECT_TRUE(other.GetSkinErrors().empty());
    CRenderEngine::DrawImageString(s.DC(), &other, m_all, m_all, bad);
    EXPECT_EQ(1u, other.GetSkinErrors().size());
}

// The system's DrawText centres and lowers single lines only; a label that wraps kept its text
// at the top whatever its vertical alignment said.
TEST_F(Render, WrappedTextFollowsTheVerticalAlignment) {
    struct Case {
        const char* what;
        UINT align;
        int lo, hi; // where the middle of the ink must be
    } cases[] = {{"top", DT_TOP, 0, 12}, {"centre", DT_VCENTER, 17, 23}, {"bottom", DT_BOTTOM, 28, 40}};
    // The three accepted ranges do not overlap, so text that stays at the top fails both the
    // centre and the bottom case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestSurface s(60, 40);
        s.Fill(0);
        RECT rc = {0, 0, 60, 40};
        CRenderEngine::DrawText(s.DC(), &m_pm, rc, L"Ab", 0xFFFFFFFF, -1, DT_WORDBREAK | c.align);
        // These become the first and last rows that hold any ink. They stay at -1 if nothing was
        // drawn, which the assertion below catches before a middle is worked out from them.
        int top = -1, bottom = -1;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                if (s.At(x, y) != 0) {
                    if (top < 0) top = y;
                    bottom = y;
                }
        ASSERT_GE(top, 0);
        const int middle = (top + bottom) / 2;
        EXPECT_GE(middle, c.lo);
        EXPECT_LE(middle, c.hi);
    }
}

TEST(RenderGdiplus, AWidgetMayPaintWithGdiplusBeforeAnyImageLoads) {
    CPaintManagerUI pm;
    CTestSurface s(8, 8);
    s.Fill(0);
    // The test makes no GdiplusStartup call of its own, and GDI+ drawing fails without one, so the
    // Ok status shows that GDI+ was already running.
    Gdiplus::Graphics g(s.DC());
    Gdiplus::SolidBrush brush(Gdiplus::Color(255, 0, 255, 0));
    EXPECT_EQ(Gdiplus::Ok, g.FillRectangle(&brush, 0, 0, 8, 8));
    // Reading a pixel flushes only GDI's own batch, so the GDI+ drawing has to be completed
    // explicitly first.
    g.Flush();
    EXPECT_EQ(0x00FF00u, s.At(4, 4));
}

TEST_F(Render, PngWithAlphaStretchedSourcedAndFaded) {
    Surface s(RGB(0, 0, 255));
    // The picture is stretched over the whole surface, so x = 5 falls in its white half and x = 35
    // in its transparent half.
    ASSERT_TRUE(CRenderEngine::DrawImageString(s.DC(), &m_pm, RECT{0, 0, 40, 20}, m_all, L"halfwhite.png"));
    EXPECT_EQ(0xFFFFFFu, s.At(5, 10));
    EXPECT_EQ(0x0000FFu, s.At(35, 10)) << "transparent half shows what lies below";

    Surface t(RGB(0, 0, 0));
    // The source rectangle takes only white pixels, and fade 128 over black gives 128, or 0x80,
    // per channel. The points (5, 5) and (15, 15) lie left of and below the destination, so they
    // stay black.
    ASSERT_TRUE(CRenderEngine::DrawImageString(t.DC(), &m_pm, RECT{0, 0, 40, 20}, m_all,
                                               L"file='halfwhite.png' source='0,0,2,4' dest='10,0,20,10' fade='128'"));
    EXPECT_TRUE(NearRgb(0x808080, t.At(15, 5), 3)) << std::hex << t.At(15, 5);
    EXPECT_EQ(0u, t.At(5, 5));
    EXPECT_EQ(0u, t.At(15, 15));

    // Painting is clipped to the paint rectangle.
    Surface u(RGB(0, 0, 0));
    // The white half would reach x = 8, as the first drawing shows, but the paint rectangle ends
    // at x = 5.
    CRenderEngine::DrawImageString(u.DC(), &m_pm, RECT{0, 0, 40, 20}, RECT{0, 0, 5, 20}, L"halfwhite.png");
    EXPECT_EQ(0xFFFFFFu, u.At(2, 2));
    EXPECT_EQ(0u, u.At(8, 2));

    EXPECT_FALSE(CRenderEngine::DrawImageString(u.DC(), &m_pm, m_all, m_all, L"absent.png"));
    EXPECT_EQ(m_pm.GetImageEx(L"halfwhite.png"), m_pm.GetImageEx(L"HALFWHITE.png")) << "one cached copy";
}

TEST_F(Render, TintedLightTakesColourAndLevel) {
    Surface s(RGB(0, 0, 0));
    // Colours are 0x00BBGGRR, as the device pages pack them.
    ASSERT_TRUE(CRenderEngine::DrawTintedImageString(s.DC(), &m_pm, RECT{0, 0, 20, 20}, m_all, L"halfwhite.png",
                                                     0x0000FF, 255, true));
    // Level 128 scales the green tint to about 0x80. Each copy is 20 pixels wide with its white
    // half on the left, so x = 3 and x = 23 are tinted and x = 15 is transparent.
    ASSERT_TRUE(CRenderEngine::DrawTintedImageString(s.DC(), &m_pm, RECT{20, 0, 40, 20}, m_all, L"halfwhite.png",
                                                     0x00FF00, 128, true));
    EXPECT_EQ(0xFF0000u, s.At(3, 10));
    EXPECT_TRUE(NearRgb(0x008000, s.At(23, 10), 3)) << std::hex << s.At(23, 10);
    EXPECT_EQ(0u, s.At(15, 10)) << "the transparent half stays dark";

    // Unlit draws the image as it is; the shared tinted copy follows each request.
    Surface t(RGB(0, 0, 0));
    CRenderEngine::DrawTintedImageString(t.DC(), &m_pm, RECT{0, 0, 20, 20}, m_all, L"halfwhite.png", 0x0000FF, 255,
                                         false);
    // The tint 0xFF0000 is blue in this order and reads back as 0x0000FF. A tinted copy left over
    // from an earlier request would show another colour here.
    CRenderEngine::DrawTintedImageString(t.DC(), &m_pm, RECT{20, 0, 40, 20}, m_all, L"halfwhite.png", 0xFF0000,
                                         255, true);
    EXPECT_EQ(0xFFFFFFu, t.At(3, 10));
    EXPECT_EQ(0x0000FFu, t.At(23, 10));
}

// The first paint gives the focus to the first tab stop; later paints leave it where it is.
TEST(PaintFocus, FirstPaintFocusesTheFirstTabStopOnce) {
    ControlHost host;
    auto* first = new CButtonUI;
    auto* second = new CButtonUI;
    host.Root()->Add(first);
    host.Root()->Add(second);
    host.Layout();
    for (int i = 0; i < 3; ++i) {
        LRESULT lRes = 0;
        host.Manager().MessageHandler(WM_PAINT, 0, 0, lRes);
        EXPECT_EQ(first, host.Manager().GetFocus()) << "after paint " << i + 1;
    }
    // Pumping gives a posted focus notification time to arrive before the count, which must be one
    // although three paints ran.
    PumpMessagesFor(50);
    EXPECT_EQ(1, host.Count(DUI_MSGTYPE_SETFOCUS));

    // A focus chosen before the first paint stays.
    ControlHost chosen;
    auto* a = new CButtonUI;
    auto* b = new CButtonUI;
    chosen.Root()->Add(a);
    chosen.Root()->Add(b);
    chosen.Layout();
    // The second button is chosen on purpose: the first is what the first paint would pick, so
    // focusing it could not show that the choice was kept.
    chosen.Manager().SetFocus(b, false);
    LRESULT lRes = 0;
    chosen.Manager().MessageHandler(WM_PAINT, 0, 0, lRes);
    EXPECT_EQ(b, chosen.Manager().GetFocus());
}

} // namespace
