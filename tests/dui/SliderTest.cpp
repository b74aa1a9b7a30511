/*
 * Feeds hand-made mouse events straight into a slider and checks both its value and the
 * notifications that reach the host. The helpers fix the geometry so that tests can speak in
 * values instead of pixels. A drag is a button down, some moves and a button up, sent in that
 * order.
 */
#include <gtest/gtest.h>

#include "ControlHost.h"
#include "dui/controls/UISlider.h"

using namespace DuiLib;

namespace {

// A 110-pixel slider from 0 to 100 with a 10-pixel thumb: one pixel per value.
CSliderUI* MakeSlider(ControlHost& host) {
    CSliderUI* s = new CSliderUI;
    s->SetFixedWidth(110);
    s->SetFixedHeight(20);
    s->SetThumbSize({10, 10});
    host.Root()->Add(s);
    host.Layout();
    return s;
}

POINT At(CSliderUI* s, int value) {
    // The 5 is half the thumb: its middle travels 100 of the 110 pixels, so value 30 lies at left
    // + 35.
    return {s->GetPos().left + 5 + value, (s->GetPos().top + s->GetPos().bottom) / 2};
}

} // namespace

TEST(Slider, ValuesStayInsideTheRange) {
    struct Case {
        int min, max, set, expect;
    };
    const Case cases[] = {
        {0, 100, 50, 50}, {0, 100, 150, 100}, {0, 100, -3, 0}, {10, 20, 5, 10}, {0, 4, 4, 4}};
    for (const Case& c : cases) {
        CSliderUI s;
        s.SetMinValue(c.min);
        s.SetMaxValue(c.max);
        s.SetValue(c.set);
        EXPECT_EQ(s.GetValue(), c.expect) << c.set;
    }
    CSliderUI s;
    s.SetValue(80);
    // Lowering the maximum pulls the current value along, so 80 becomes 4 without another
    // SetValue.
    s.SetMaxValue(4);
    EXPECT_EQ(s.GetValue(), 4);
}

TEST(Slider, DragSendsOneValueChangedAtTheEnd) {
    ControlHost host;
    CSliderUI* s = MakeSlider(host);
    TEventUI down = ControlHost::MouseEvent(UIEVENT_BUTTONDOWN, s, At(s, 0));
    s->DoEvent(down);
    TEventUI move = ControlHost::MouseEvent(UIEVENT_MOUSEMOVE, s, At(s, 30));
    s->DoEvent(move);
    EXPECT_EQ(s->GetValue(), 30);
    EXPECT_EQ(host.Count(L"valuechanged"), 0);
    // The release point differs from the last move, so the final value of 60 shows that the
    // release applies its own position.
    TEventUI up = ControlHost::MouseEvent(UIEVENT_BUTTONUP, s, At(s, 60));
    s->DoEvent(up);
    EXPECT_EQ(s->GetValue(), 60);
    EXPECT_EQ(host.Count(L"valuechanged"), 1);
    EXPECT_EQ(host.Count(L"movevaluechanged"), 0);
}

TEST(Slider, SendMoveReportsEachStepAndAStillClickReportsNothing) {
    ControlHost host;
    CSliderUI* s = MakeSlider(host);
    s->SetAttribute(L"sendmove", L"true");
    TEventUI down = ControlHost::MouseEvent(UIEVENT_BUTTONDOWN, s, At(s, 0));
    s->DoEvent(down);
    // The second 10 changes nothing, so the three moves make two reports: 0 to 10 and 10 to 20.
    for (int v : {10, 10, 20}) {
        TEventUI move = ControlHost::MouseEvent(UIEVENT_MOUSEMOVE, s, At(s, v));
        s->DoEvent(move);
    }
    EXPECT_EQ(host.Count(L"movevaluechanged"), 2);
    // The release is back where the drag began. The final value equals the starting one, so no
    // valuechanged is sent although the thumb moved in between.
    TEventUI back = ControlHost::MouseEvent(UIEVENT_BUTTONUP, s, At(s, 0));
    s->DoEvent(back);
    EXPECT_EQ(host.Count(L"valuechanged"), 0);
}

TEST(Slider, WheelMovesByTheStepWithinTheRange) {
    ControlHost host;
    CSliderUI* s = MakeSlider(host);
    s->SetAttribute(L"step", L"15");
    s->SetValue(90);
    TEventUI wheel = ControlHost::MouseEvent(UIEVENT_SCROLLWHEEL, s, At(s, 90));
    // The low word gives the direction. Going up from 90 by 15 would be 105, which is cut to 100,
    // and the second turn changes nothing and so adds no notification.
    wheel.wParam = MAKEWPARAM(SB_LINEUP, 0);
    s->DoEvent(wheel);
    EXPECT_EQ(s->GetValue(), 100);
    s->DoEvent(wheel);
    EXPECT_EQ(host.Count(L"valuechanged"), 1);
    // The step counts from the clamped value: 100 - 15 = 85.
    wheel.wParam = MAKEWPARAM(SB_LINEDOWN, 0);
    s->DoEvent(wheel);
    EXPECT_EQ(s->GetValue(), 85);
}
