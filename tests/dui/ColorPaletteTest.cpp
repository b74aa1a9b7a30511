/*
 * Drives the colour palette control with made-up mouse events and checks the selected colour, the
 * notifications recorded by the host and the painted pixels against each other. MakePalette lays
 * the control out before it returns, which has to come first because the tests compute their
 * points from GetPos. Events go straight to DoEvent, not through the message queue, so their
 * effects can be checked at once. Notifications pile up in the host until Clear, so a test clears
 * them before a step it wants to count alone.
 */
#include <gtest/gtest.h>

#include "ControlHost.h"
#include "TestSurface.h"
#include "dui/controls/UIColorPalette.h"
#include "dui/core/UIDlgBuilder.h"

#include <string>

using namespace DuiLib;

namespace {

// A 180-pixel wide palette: hue 2 degrees per column, a 101-row field (saturation 1 % per row),
// a 9-row gap and a 20-row brightness bar.
const int kWidth = 180;
// Row 0 is full saturation and row 100 is grey, so both ends of a 1 % scale need 101 rows.
const int kFieldRows = 101;
const int kHeight = 130;
// Rows 101 to 109 belong to neither part; the bar takes 130 - 110 = 20 rows, 110 to 129.
const int kBarTop = 110;

CColorPaletteUI* MakePalette(ControlHost& host) {
    auto* p = new CColorPaletteUI;
    p->SetFixedWidth(kWidth);
    p->SetFixedHeight(kHeight);
    p->SetPalletHeight(kFieldRows);
    p->SetBarHeight(kHeight - kBarTop);
    host.Root()->Add(p);
    host.Layout();
    return p;
}

// The control painted into a 32-bit surface the size of the host.
class Surface : public CTestSurface {
public:
    // Same size as the default host, so control coordinates index the surface without an offset.
    Surface() : CTestSurface(400, 300) {}
    void Paint(CControlUI* p) {
        // Wipes the last picture first; otherwise old pixels could pass for a fresh painting.
        Fill(0x00123456u);
        p->Paint(DC(), p->GetPos());
    }
    DWORD At(POINT pt) const { return CTestSurface::At(pt.x, pt.y); }
};

// Sends the release as well, so that the press is over and a later move is not taken for a drag.
void Click(CColorPaletteUI* p, POINT pt) {
    TEventUI down = ControlHost::MouseEvent(UIEVENT_BUTTONDOWN, p, pt);
    p->DoEvent(down);
    TEventUI up = ControlHost::MouseEvent(UIEVENT_BUTTONUP, p, pt);
    p->DoEvent(up);
}

} // namespace

TEST(ColorPalette, SetColourReadsBackOpaqueSilentlyAndSitsWhereItsHueAndSaturationAre) {
    ControlHost host;
    CColorPaletteUI* p = MakePalette(host);
    // x, y: where the colour lies in the field; a click there keeps the brightness and so gives the
    // colour back within rounding.
    struct Case {
        DWORD set;
        DWORD expect;
        int x, y;
    };
    // At 2 degrees per column, green (120 degrees) is column 60. 0xFF804020 has the channels 128,
    // 64 and 32: saturation 96/128 = 75 % gives row 100 - 75 = 25, and hue 60 * 32/96 = 20 degrees
    // gives column 10. Greys fit any column of row 100, and black fits any point because its
    // brightness is zero. Alpha 00 and 12 must come back as FF.
    const Case cases[] = {
        {0xFFFF0000, 0xFFFF0000, 0, 0},   {0xFF00FF00, 0xFF00FF00, 60, 0},
        {0xFF0000FF, 0xFF0000FF, 120, 0}, {0xFF808080, 0xFF808080, 37, 100},
        {0xFF000000, 0xFF000000, 90, 50}, {0xFFFFFFFF, 0xFFFFFFFF, 150, 100},
        {0x00FF0000, 0xFFFF0000, 0, 0},   {0x12FFFF00, 0xFFFFFF00, 30, 0},
        {0xFF804020, 0xFF804020, 10, 25},
    };
    for (const Case& c : cases) {
        // Drops notes left by the previous round's click, so the check below sees the setter
        // alone.
        host.Clear();
        p->SetSelectColor(c.set);
        EXPECT_EQ(p->GetSelectColor(), c.expect) << std::hex << c.set;
        EXPECT_TRUE(host.Notes().empty()) << std::hex << c.set;
        Click(p, {p->GetPos().left + c.x, p->GetPos().top + c.y});
        EXPECT_TRUE(NearRgb(p->GetSelectColor(), c.expect, 3))
            << std::hex << c.set << " picked back as " << p->GetSelectColor();
        EXPECT_EQ(p->GetSelectColor() >> 24, 0xFFu);
    }
}

TEST(ColorPalette, ClickPicksThePaintedColourUnderThePointAndTheBarSetsBrightness) {
    ControlHost host;
    CColorPaletteUI* p = MakePalette(host);
    // White has full brightness, so the field is painted at its brightest.
    p->SetSelectColor(0xFFFFFFFF);
    Surface s;
    s.Paint(p);
    const RECT& rc = p->GetPos();
    const POINT points[] = {
        {rc.left + 20, rc.top + 10}, {rc.left + 95, rc.top + 40}, {rc.left + 170, rc.top + 90}};
    DWORD bright[3] = {};
    for (int i = 0; i < 3; ++i) {
        // One painting serves all three clicks, since a click in the field changes hue and
        // saturation but not the brightness it is drawn with.
        bright[i] = s.At(points[i]);
        host.Clear();
        Click(p, points[i]);
        EXPECT_EQ(host.Count(L"colorchanged"), 1) << i;
        ASSERT_FALSE(host.Notes().empty());
        EXPECT_EQ(host.Notes()[0].sender, p);
        EXPECT_TRUE(NearRgb(p->GetSelectColor(), bright[i], 1))
            << i << std::hex << ": picked " << p->GetSelectColor() << ", painted " << bright[i];
    }

    // Halfway along the bar: the same hue and saturation at half brightness, and the field repainted.
    const DWORD before = p->GetSelectColor() & 0xFFFFFF;
    host.Clear();
    // Column 89 of 0 to 179 is about 0.497 of the way, hence the tolerance of 2 on the halved
    // channels below.
    Click(p, {rc.left + (kWidth - 1) / 2, rc.top + kBarTop + 5});
    EXPECT_EQ(host.Count(L"colorchanged"), 1);
    for (int sh = 0; sh < 24; sh += 8) {
        EXPECT_NEAR(static_cast<int>((p->GetSelectColor() >> sh) & 0xFF), ((before >> sh) & 0xFF) / 2, 2)
            << sh;
    }
    s.Paint(p);
    for (int i = 0; i < 2; ++i) {
        const DWORD dim = s.At(points[i]);
        EXPECT_FALSE(NearRgb(dim, bright[i], 20)) << i << ": field not redrawn at the new brightness";
        Click(p, points[i]);
        EXPECT_TRUE(NearRgb(p->GetSelectColor(), dim, 1)) << i;
    }
}

TEST(ColorPalette, DragNotifiesOncePerChangeAndOnlyWhileTheButtonIsDown) {
    ControlHost host;
    CColorPaletteUI* p = MakePalette(host);
    const RECT& rc = p->GetPos();
    auto send = [&](int type, int x, int y) {
        TEventUI e = ControlHost::MouseEvent(type, p, {rc.left + x, rc.top + y});
        p->DoEvent(e);
    };
    p->SetSelectColor(0xFF0000FF);
    send(UIEVENT_BUTTONDOWN, 105, 103); // in the gap between field and bar
    // A press that begins in the gap starts no drag, so moving into the field changes nothing.
    send(UIEVENT_MOUSEMOVE, 10, 10);
    EXPECT_EQ(host.Count(L"colorchanged"), 0);
    EXPECT_EQ(p->GetSelectColor(), 0xFF0000FFu);
    send(UIEVENT_BUTTONUP, 10, 10);

    send(UIEVENT_BUTTONDOWN, 10, 10);
    // Same point, same colour: no second note.
    send(UIEVENT_MOUSEMOVE, 10, 10);
    EXPECT_EQ(host.Count(L"colorchanged"), 1);
    send(UIEVENT_MOUSEMOVE, 60, 10);
    send(UIEVENT_MOUSEMOVE, 400, -50); // beyond the field: held at its edge
    EXPECT_EQ(host.Count(L"colorchanged"), 3);
    const DWORD edge = p->GetSelectColor();
    // Further out in the same direction clamps to the same corner, so neither colour nor count
    // moves.
    send(UIEVENT_MOUSEMOVE, 500, -80);
    send(UIEVENT_BUTTONUP, 500, -80);
    EXPECT_EQ(host.Count(L"colorchanged"), 3);
    EXPECT_EQ(p->GetSelectColor(), edge);
    send(UIEVENT_MOUSEMOVE, 20, 20);
    EXPECT_EQ(host.Count(L"colorchanged"), 3);

    // Along the grey bottom row every hue is the same grey.
    p->SetSelectColor(0xFF808080);
    host.Clear();
    // The hue runs from 20 to 300 degrees here, but at zero saturation the colour stays the same,
    // and a note depends on the colour, not on the position.
    send(UIEVENT_BUTTONDOWN, 10, kFieldRows - 1);
    send(UIEVENT_MOUSEMOVE, 150, kFieldRows - 1);
    send(UIEVENT_BUTTONUP, 150, kFieldRows - 1);
    EXPECT_EQ(host.Count(L"colorchanged"), 0);

    p->SetEnabled(false);
    send(UIEVENT_BUTTONDOWN, 10, 10);
    send(UIEVENT_BUTTONUP, 10, 10);
    EXPECT_EQ(host.Count(L"colorchanged"), 0);
    EXPECT_EQ(p->GetSelectColor(), 0xFF808080u);
}

TEST(ColorPalette, BuiltFromASkinWithItsAttributesAndBadValuesReported) {
    ControlHost host;
    CDialogBuilder good;
    CControlUI* root = good.Create(
        L"<Window><VerticalLayout><ColorPalette name=\"Pallet\" width=\"180\" height=\"130\" "
        L"palletheight=\"101\" barheight=\"20\" thumbimage=\"file='thumb.png' source='0,0,9,9'\"/>"
        L"</VerticalLayout></Window>",
        nullptr, nullptr, &host.Manager());
    ASSERT_NE(root, nullptr);
    for (const CDuiString& e : good.GetErrors())
        ADD_FAILURE() << e.GetData();
    host.Root()->Add(root);
    host.Layout();
    CControlUI* c = host.Manager().FindControl(L"Pallet");
    ASSERT_NE(c, nullptr);
    auto* p = static_cast<CColorPaletteUI*>(c->GetInterface(L"ColorPalette"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::wstring(p->GetClass()), L"ColorPaletteUI");
    EXPECT_EQ(p->GetPalletHeight(), 101);
    EXPECT_EQ(p->GetBarHeight(), 20);
    EXPECT_EQ(std::wstring(p->GetThumbImage()), L"file='thumb.png' source='0,0,9,9'");
    host.Clear();
    // Column 60 of row 0 is 120 degrees at full saturation; pure green comes out only if a new
    // palette starts at full brightness.
    Click(p, {p->GetPos().left + 60, p->GetPos().top});
    EXPECT_EQ(host.Count(L"colorchanged"), 1);
    EXPECT_EQ(p->GetSelectColor(), 0xFF00FF00u);

    CDialogBuilder bad;
    CControlUI* badRoot = bad.Create(L"<Window><ColorPalette palletheight=\"tall\" barheight=\"-3\" "
                                     L"thumbimage=\"file='thumb.png\" hue=\"1\"/></Window>",
                                     nullptr, nullptr, &host.Manager());
    ASSERT_NE(badRoot, nullptr);
    host.Root()->Add(badRoot);
    auto* q = static_cast<CColorPaletteUI*>(badRoot->GetInterface(L"ColorPalette"));
    ASSERT_NE(q, nullptr);
    // Rejected values leave the control's own 200 and 10 in place.
    EXPECT_EQ(q->GetPalletHeight(), 200);
    EXPECT_EQ(q->GetBarHeight(), 10);
    EXPECT_EQ(std::wstring(q->GetThumbImage()), L"");
    std::wstring all;
    // Joined into one string so that a failed search can print the whole list.
    for (const CDuiString& e : bad.GetErrors())
        all += std::wstring(e.GetData()) + L"\n";
    for (const wchar_t* part : {L"'tall'", L"'-3'", L"thumbimage", L"'hue'"})
        EXPECT_NE(all.find(part), std::wstring::npos) << part << " not in:\n"
                                                      << std::string(all.begin(), all.end());
}
