/*
 * Builds single widgets from XML in a PanelHost, feeds them events through DoEvent, and checks the
 * notifications the host counted, the state of the widget or the pixels it painted. PaintInto
 * draws the host's root into an in-memory surface, which the tests fill with a known colour first
 * so that untouched pixels can be told apart. Image files for the widgets are written by WritePng
 * into a test folder. The fading tests compare two paints of the same control, before and after it
 * is disabled, rather than fixed colours.
 */
#include <windows.h>

#include <objidl.h>
#include <gdiplus.h>

#include <string>

#include <gtest/gtest.h>

#include "dui/TestSurface.h"
#include "link/ProfileTestFolder.h"
#include "pages/widgets/ChartViewUI.h"
#include "pages/widgets/CircleProgressUI.h"
#include "pages/widgets/ComboEditContainerElementUI.h"
#include "pages/common/GdiplusSession.h"
#include "pages/widgets/HandImgButtonUI.h"
#include "pages/widgets/HandImgSelectButtonUI.h"
#include "pages/PanelHost.h"
#include "pages/panels/DeviceOptionUI.h"

using namespace DuiLib;

// Lets EXPECT_EQ compare rectangles. It must stay in the global namespace, where RECT lives,
// because the templates of GoogleTest find it through its argument type.
static bool operator==(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != 0;
}

namespace {

// A plain PNG of one colour, written with GDI+ for the image widgets to load.
std::wstring WritePng(ProfileTestFolder& folder, const wchar_t* name, int cx, int cy, BYTE r, BYTE g,
                      BYTE b) {
    // GDI+ objects work only after startup, so this comes before the bitmap.
    EnsureGdiplusStarted();
    std::wstring path = folder.PathOf(name).wstring();
    Gdiplus::Bitmap bmp(cx, cy, PixelFormat32bppARGB);
    {
        // The inner block ends the Graphics object before the bitmap is saved, so no drawing is
        // still open on it.
        Gdiplus::Graphics gr(&bmp);
        gr.Clear(Gdiplus::Color(255, r, g, b));
    }
    CLSID png;
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    // The encoder list needs a buffer of the byte size GDI+ reports, which is more than count
    // entries: the entries point to strings, such as MimeType, stored in the same block. The
    // buffer must therefore outlive the loop.
    std::string buffer(size, '\0');
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(&buffer[0]);
    Gdiplus::GetImageEncoders(count, size, codecs);
    for (UINT i = 0; i < count; ++i)
        if (wcscmp(codecs[i].MimeType, L"image/png") == 0)
            png = codecs[i].Clsid;
    bmp.Save(path.c_str(), &png, nullptr);
    return path;
}

// Calls DoPaint directly instead of waiting for a paint message, so the pixels can be read as soon
// as it returns.
void PaintInto(PanelHost& host, CTestSurface& surface, int cx, int cy) {
    RECT rc = {0, 0, cx, cy};
    host.Root()->DoPaint(surface.DC(), rc, nullptr);
}

// Turns an offset inside the control into the host coordinates that mouse events and surface
// pixels use.
POINT At(CControlUI* c, int dx, int dy) {
    return {c->GetPos().left + dx, c->GetPos().top + dy};
}

} // namespace

// The ring is 60 by 60 at the origin, so (30, 30) is its centre and (4, 30) and (55, 30) lie on
// its left and right. At 50 of 100 the arc runs from the bottom up the left side, so the left
// pixel has the fore colour and the right one still the background. With an empty range even the
// centre is background, not white.
TEST(CircleProgress, DrawsARingFromTheBottomAndOnlyItsBackgroundForAnEmptyRange) {
    struct Case {
        const wchar_t* range;
        DWORD centre, left, right;
    } cases[] = {
        {L"min='0' max='0' value='0'", 0x363C49, 0x363C49, 0x363C49},
        {L"min='0' max='100' value='50'", 0xFFFFFF, 0x1FB8FF, 0x363C49},
        {L"min='0' max='100' value='0'", 0xFFFFFF, 0x363C49, 0x363C49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.range, c.range + wcslen(c.range)));
        PanelHost host(100, 100);
        std::wstring xml =
            L"<VerticalLayout><CircleProgress name='ring' width='60' height='60' bkcolor='#FF363C49' "
            L"forecolor='#FF1FB8FF' " +
            std::wstring(c.range) + L"/></VerticalLayout>";
        ASSERT_NE(nullptr, host.Build(xml.c_str()));
        ASSERT_NE(nullptr, host.Find<CCircleProgressUI>(L"ring"));
        CTestSurface surface(100, 100);
        surface.Fill(0x123456);
        PaintInto(host, surface, 100, 100);
        // The tolerance of 8 leaves room for smoothed edges; the untouched corner below is
        // compared exactly.
        EXPECT_TRUE(NearRgb(c.centre, surface.At(30, 30), 8)) << std::hex << surface.At(30, 30);
        EXPECT_TRUE(NearRgb(c.left, surface.At(4, 30), 8)) << std::hex << surface.At(4, 30);
        EXPECT_TRUE(NearRgb(c.right, surface.At(55, 30), 8)) << std::hex << surface.At(55, 30);
        EXPECT_EQ(0x123456u, surface.At(1, 1)); // outside the disc
        EXPECT_TRUE(host.Errors().empty()) << std::string(host.ErrorText().begin(), host.ErrorText().end());
    }
}

TEST(HandImgSelectButton, PanningKeepsTheShownPartInsideTheImageAndItsSize) {
    ProfileTestFolder folder;
    std::wstring big = WritePng(folder, L"big.png", 300, 200, 200, 40, 40);
    std::wstring small = WritePng(folder, L"small.png", 40, 30, 40, 200, 40);
    PanelHost host(400, 300);
    std::wstring xml =
        L"<VerticalLayout><HandImgSelectButton name='big' width='100' height='50' handimage='" + big +
        L"'/><HandImgSelectButton name='small' width='100' height='50' handimage='" + small +
        L"'/></VerticalLayout>";
    ASSERT_NE(nullptr, host.Build(xml.c_str()));
    auto* pan = host.Find<CHandImgSelectButtonUI>(L"big");
    ASSERT_NE(nullptr, pan);
    // Sends a whole drag in the order press, move, release, straight to the control, so no real
    // pointer is involved.
    auto drag = [&](CControlUI* c, POINT from, POINT to) {
        TEventUI down = ControlHost::MouseEvent(UIEVENT_BUTTONDOWN, c, from);
        c->DoEvent(down);
        TEventUI move = ControlHost::MouseEvent(UIEVENT_MOUSEMOVE, c, to);
        c->DoEvent(move);
        TEventUI up = ControlHost::MouseEvent(UIEVENT_BUTTONUP, c, to);
        c->DoEvent(up);
    };
    EXPECT_EQ((RECT{0, 0, 100, 50}), pan->GetSourceRect());
    drag(pan, At(pan, 50, 25), At(pan, 20, 15));
    // The picture follows the pointer, so the shown part moves the other way: 30 left and 10 up
    // turns an origin of (0, 0) into (30, 10), with the size still 100 by 50.
    EXPECT_EQ((RECT{30, 10, 130, 60}), pan->GetSourceRect());
    drag(pan, At(pan, 50, 25), At(pan, -5000, -5000));
    // The far drag stops at 300 - 100 = 200 and 200 - 50 = 150, the last origin at which the shown
    // part still fits in the image.
    EXPECT_EQ((RECT{200, 150, 300, 200}), pan->GetSourceRect());
    drag(pan, At(pan, 50, 25), At(pan, 5000, 5000));
    EXPECT_EQ((RECT{0, 0, 100, 50}), pan->GetSourceRect());
    // Three presses and releases on the control have gone by, and none may count as a click.
    EXPECT_EQ(0, host.Count(L"click"));

    auto* still = host.Find<CHandImgSelectButtonUI>(L"small");
    ASSERT_NE(nullptr, still);
    drag(still, At(still, 50, 25), At(still, -300, -300));
    // A 40 by 30 image is smaller than the control, so there is nothing to pan: the source stays
    // at the origin with the control's size, though that exceeds the image.
    EXPECT_EQ((RECT{0, 0, 100, 50}), still->GetSourceRect());
    EXPECT_EQ(small, std::wstring(still->GetDrawImage()));
    host.PaintOnce();
    EXPECT_TRUE(host.Errors().empty()) << std::string(host.ErrorText().begin(), host.ErrorText().end());
}

TEST(HandImgButton, ClicksEvenInTheDeleteCornerButNeverReportsADelete) {
    PanelHost host(200, 100);
    ASSERT_NE(nullptr, host.Build(L"<VerticalLayout><HandImgButton name='hand' width='100' height='60' "
                                  L"deletenormalimage='common/icon_delete.png'/></VerticalLayout>"));
    auto* button = host.Find<CHandImgButtonUI>(L"hand");
    ASSERT_NE(nullptr, button);
    // The corner is 30 wide and 29 high at the bottom right, and the point lies 10 pixels inside
    // it: (80, 41) in a control of 100 by 60.
    const POINT corner = At(button, 100 - 30 + 10, 60 - 29 + 10);
    // Enter and leave frame the press and release, so one pass is expected to give one
    // notification of each kind.
    for (int type : {UIEVENT_MOUSEENTER, UIEVENT_BUTTONDOWN, UIEVENT_BUTTONUP, UIEVENT_MOUSELEAVE}) {
        TEventUI e = ControlHost::MouseEvent(type, button, corner);
        button->DoEvent(e);
    }
    EXPECT_EQ(1, host.Count(L"click"));
    EXPECT_EQ(0, host.Count(L"click_handdelete"));
    EXPECT_EQ(1, host.Count(L"msenter"));
    EXPECT_EQ(1, host.Count(L"msleave"));
}

TEST(ComboEditRow, IgnoresItsOwnImagesAndSendsReturnOnEnterWhenEnabled) {
    ProfileTestFolder folder;
    std::wstring red = WritePng(folder, L"red.png", 8, 8, 255, 0, 0);
    PanelHost host(300, 100);
    std::wstring xml =
        L"<VerticalLayout><List name='rows' itemhotbkcolor='#FF262A33'><ComboEditContainerElement "
        L"name='row' height='32' hotimage='" +
        red + L"' normalimage='" + red + L"'/></List></VerticalLayout>";
    ASSERT_NE(nullptr, host.Build(xml.c_str()));
    EXPECT_TRUE(host.Errors().empty()) << std::string(host.ErrorText().begin(), host.ErrorText().end());
    auto* row = host.Find<CComboEditContainerElementUI>(L"row");
    ASSERT_NE(nullptr, row);
    EXPECT_NE(nullptr, row->GetDelayEdit());
    EXPECT_NE(nullptr, row->GetText1());

    // Entering makes the row hot, the state in which its hot image would be drawn if the row used
    // it.
    TEventUI enter = ControlHost::MouseEvent(UIEVENT_MOUSEENTER, row, At(row, 2, 2));
    row->DoEvent(enter);
    CTestSurface surface(300, 100);
    surface.Fill(0x000000);
    PaintInto(host, surface, 300, 100);
    POINT p = At(row, 3, 3);
    // The image is pure red, so a pixel near red would mean that it was painted. The wide
    // tolerance of 40 also rules out a slightly blended red.
    EXPECT_FALSE(NearRgb(0xFF0000, surface.At(p.x, p.y), 40)) << std::hex << surface.At(p.x, p.y);

    // The same key event is used twice, first with the row enabled and then disabled.
    TEventUI key;
    key.Type = UIEVENT_KEYDOWN;
    key.chKey = VK_RETURN;
    key.pSender = row;
    row->DoEvent(key);
    EXPECT_EQ(1, host.Count(L"return"));
    EXPECT_EQ(1, host.Count(L"itemactivate"));
    row->SetEnabled(false);
    row->DoEvent(key);
    // Still 1 after the second key press, so the disabled row added nothing.
    EXPECT_EQ(1, host.Count(L"return"));
}

TEST(ChartView, AHistogramWithoutPillarWidthDrawsOnlyTheBackground) {
    PanelHost host(200, 120);
    ASSERT_NE(nullptr,
              host.Build(L"<VerticalLayout><ChartView name='chart' bkcolor='#FF232730' view='histpgram' "
                         L"pillarimage='common/progress_fill.png' pillarimagewidth='0'/></VerticalLayout>"));
    EXPECT_TRUE(host.Errors().empty()) << std::string(host.ErrorText().begin(), host.ErrorText().end());
    auto* chart = host.Find<CChartViewUI>(L"chart");
    ASSERT_NE(nullptr, chart);
    // One value above zero and one at zero, so the chart has items to draw and the plain
    // background can't come from an empty list.
    chart->AddItem(L"a", 3.0);
    chart->AddItem(L"b", 0.0);
    CTestSurface surface(200, 120);
    surface.Fill(0);
    PaintInto(host, surface, 200, 120);
    // Two points near opposite corners and one in the middle must match exactly. The surface was
    // filled with black, so a match also shows that the background was painted.
    for (POINT p : {POINT{10, 10}, POINT{100, 60}, POINT{190, 110}})
        EXPECT_EQ(0x232730u, surface.At(p.x, p.y));
}

// Hovering a device tab drew its highlight in place of its icon (an empty square), and its name
// sat at the top of its label whatever the skin's centring said.
TEST(DeviceTab, HoverLightsTheTabBehindItsIconAndTheNameIsCentred) {
    PanelHost host(200, 60);
    auto* tab = dynamic_cast<CDeviceOptionUI*>(host.Build(L"XML\\CustomControlXML\\DeviceOption.xml"));
    ASSERT_NE(nullptr, tab);
    tab->SetDeviceType(1, 0);
    tab->SetDeviceName(L"keyboard");
    // The layout runs after the type and name are set, because the rectangles read below come from
    // it.
    host.Layout(200, 60);
    auto* option = dynamic_cast<COptionUI*>(tab->FindSubControl(L"device_select"));
    CControlUI* name = tab->FindSubControl(L"device_select_name");
    ASSERT_TRUE(option && name);
    // The value -1 means that no light row was found yet.
    struct Ink {
        int pixels = 0, top = -1, bottom = -1;
    };
    // Light pixels (icon strokes, text) inside a rectangle, over a black fill.
    auto ink = [&](const RECT& r) {
        CTestSurface surface(200, 60);
        surface.Fill(0);
        PaintInto(host, surface, 200, 60);
        Ink found;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                // One colour channel above 0x60 is enough to count a pixel, so coloured strokes
                // count as well as white ones. Rows are scanned downwards: the first hit fixes
                // top, and bottom moves on to the last.
                const DWORD c = surface.At(x, y);
                if (((c >> 16) & 0xFF) > 0x60 || ((c >> 8) & 0xFF) > 0x60 || (c & 0xFF) > 0x60) {
                    ++found.pixels;
                    if (found.top < 0) found.top = y;
                    found.bottom = y;
                }
            }
        return found;
    };
    const RECT icon = option->GetPos();
    const Ink normal = ink(icon);
    // A minimum is asked for first, since comparing with an icon that was never drawn would prove
    // nothing.
    ASSERT_GT(normal.pixels, 20);
    TEventUI enter = ControlHost::MouseEvent(UIEVENT_MOUSEENTER, option, At(option, 30, 24));
    option->DoEvent(enter);
    const Ink hot = ink(icon);
    // The highlight may add light pixels but must not take away those of the icon, hence at least
    // as many.
    EXPECT_GE(hot.pixels, normal.pixels) << "the icon stays while the pointer is over the tab";

    const RECT label = name->GetPos();
    const Ink text = ink(label);
    ASSERT_GT(text.pixels, 0);
    // The text's middle is taken from its inked rows, not from the font: rows 10 to 21 give 15.
    // The 3 pixels allowed cover rounding and letters that reach unevenly up and down.
    const int middle = (text.top + text.bottom) / 2;
    EXPECT_NEAR(middle, (label.top + label.bottom) / 2, 3) << text.top << " " << text.bottom << " " << label.top << " " << label.bottom;
}

// A disabled option that was selected (the lighting direction of a mode without one) kept its
// full accent and looked as active as ever.
TEST(ThemeLook, ADisabledSelectionIsFaded) {
    PanelHost host(120, 40);
    ASSERT_NE(nullptr, host.Build(L"<VerticalLayout><Option name='o' style='segment_style' width='100' height='30' "
                                  L"group='g' selected='true'/></VerticalLayout>"));
    auto* option = host.Find<COptionUI>(L"o");
    ASSERT_NE(nullptr, option);
    // Sums the three channels at (50, 15), the middle of the 100 by 30 option, as a plain measure
    // of brightness.
    auto centre = [&] {
        CTestSurface surface(120, 40);
        surface.Fill(0x232730);
        PaintInto(host, surface, 120, 40);
        const DWORD c = surface.At(50, 15);
        return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF);
    };
    const int active = centre();
    option->SetEnabled(false);
    const int disabled = centre();
    // The option must still be selected, or the drop in brightness could come from losing the
    // selection instead of from fading.
    EXPECT_TRUE(option->IsSelected());
    // The disabled sum must be below two thirds of the active one: for 450 the limit is 300.
    EXPECT_LT(disabled, active * 2 / 3) << active << " " << disabled;
    // The surface fill alone sums to 35 + 39 + 48 = 122, so a higher value means that something
    // brighter than the ground is still drawn.
    EXPECT_GT(disabled, 0x23 + 0x27 + 0x30) << "the selection still shows";
}

// The device bar's direction buttons drew their arrows at full strength while disabled.
TEST(ThemeLook, ADisabledButtonsIconIsFaded) {
    PanelHost host(60, 60);
    ASSERT_NE(nullptr, host.Build(L"<VerticalLayout><Button name='b' width='20' height='48' normalimage='' disabledimage='' "
                                  L"foreimage=\"file='common/arrow_right.png' dest='2,16,18,32'\"/></VerticalLayout>"));
    auto* button = host.Find<CButtonUI>(L"b");
    ASSERT_NE(nullptr, button);
    // Adds up the brightness of the 16 by 16 box that the dest attribute gives the arrow. The
    // ground is black, so the sum measures what the button painted there, and at most 16 * 16 *
    // 765 = 195840 it fits an int.
    auto ink = [&] {
        CTestSurface surface(60, 60);
        surface.Fill(0);
        PaintInto(host, surface, 60, 60);
        int sum = 0;
        for (int y = 16; y < 32; ++y)
            for (int x = 2; x < 18; ++x) {
                const DWORD c = surface.At(x, y);
                sum += int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF);
            }
        return sum;
    };
    const int enabled = ink();
    // An arrow that failed to draw would give 0 here and make the comparison below meaningless.
    ASSERT_GT(enabled, 0);
    button->SetEnabled(false);
    const int disabled = ink();
    // Fading over black lowers the sum. The bound of two thirds asks for a clear difference, and
    // the check after it rules out an icon that vanished.
    EXPECT_LT(disabled, enabled * 2 / 3) << enabled << " " << disabled;
    EXPECT_GT(disabled, 0) << "the icon still shows";
}
