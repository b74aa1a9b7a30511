/*
 * Exercises a CPaintManagerUI through a real window and checks what its notifiers, controls and
 * lookups see. BuildInto turns XML into a control tree and attaches it. Where notifications
 * matter, a Recorder is registered before that, so that nothing sent from the attachment onward is
 * missed. Effects of a direct call or a sent window message are checked at once, while queued
 * notifications, timers and the first layout are awaited with PumpUntil, which keeps the message
 * queue running until a condition holds.
 */
#include "CoreTestWindow.h"

#include "dui/controls/UIButton.h"
#include "dui/controls/UIList.h"
#include "dui/controls/UIListLabelElement.h"
#include "dui/core/UIContainer.h"
#include "dui/core/UIControl.h"
#include "dui/core/UIDlgBuilder.h"
#include "dui/layout/UIVerticalLayout.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

using namespace DuiLib;

namespace {

// The three vectors grow together, one entry for each notification, so one index describes the
// same message in all of them. The type is copied as text and the sender kept as a bare pointer,
// which the tests compare but do not follow.
struct Recorder : INotifyUI {
    void Notify(TNotifyUI& msg) override {
        types.push_back(msg.sType.Str());
        senders.push_back(msg.pSender);
        wparams.push_back(msg.wParam);
    }
    std::vector<std::wstring> types;
    std::vector<CControlUI*> senders;
    std::vector<WPARAM> wparams;
    void Clear() {
        types.clear();
        senders.clear();
        wparams.clear();
    }
    // The comparison is between the text of the strings, not their addresses, and each match adds
    // 1 to the sum.
    int Count(const wchar_t* type) const {
        int n = 0;
        for (auto& t : types) n += t == type;
        return n;
    }
};

// Notes the id of each timer event before the base class handles it, which lets a test see which
// of a control's timers fired and how often.
class CTimerProbeUI : public CControlUI {
public:
    void DoEvent(TEventUI& event) override {
        if (event.Type == UIEVENT_TIMER) ids.push_back(static_cast<UINT>(event.wParam));
        CControlUI::DoEvent(event);
    }
    std::vector<UINT> ids;
};

// The manager is given to the builder as well as receiving the finished tree. The returned root
// stays attached to the window, so callers use it without deleting it.
CControlUI* BuildInto(CoreTestWindow& w, const wchar_t* xml) {
    CDialogBuilder builder;
    CControlUI* root = builder.Create(xml, nullptr, nullptr, &w.Manager());
    w.Manager().AttachDialog(root);
    return root;
}

TEST(PaintManager, FirstPaintLaysOutAndSendsWindowInitOnce) {
    CoreTestWindow w;
    Recorder rec;
    w.Manager().AddNotifier(&rec);
    BuildInto(w, L"<VerticalLayout><Control name='c' height='10'/></VerticalLayout>");
    ::ShowWindow(w.GetHWND(), SW_SHOWNOACTIVATE);
    ::UpdateWindow(w.GetHWND());
    // The notification is awaited rather than expected straight after UpdateWindow, so the test
    // does not depend on whether it is sent during the paint or after it.
    ASSERT_TRUE(w.PumpUntil([&] { return rec.Count(L"windowinit") > 0; }));
    EXPECT_EQ(10, w.Manager().FindControl(L"c")->GetHeight());
    ::InvalidateRect(w.GetHWND(), nullptr, FALSE);
    ::UpdateWindow(w.GetHWND());
    // The whole window was invalidated and painted a second time just before, so a count still at
    // 1 shows that later paints do not repeat the message.
    EXPECT_EQ(1, rec.Count(L"windowinit"));
}

// A window that stays hidden until its "windowinit" handler has run (the main window's start) is
// never painted, so the first layout cannot wait for a paint.
TEST(PaintManager, HiddenWindowIsLaidOutAndGetsWindowInitWithoutBeingShown) {
    CoreTestWindow w;
    Recorder rec;
    w.Manager().AddNotifier(&rec);
    BuildInto(w, L"<VerticalLayout><Control name='c' height='10'/></VerticalLayout>");
    // Nothing has shown the window yet, so pumping messages alone has to bring about the layout
    // and the notification.
    ASSERT_TRUE(w.PumpUntil([&] { return rec.Count(L"windowinit") > 0; }, 2000));
    EXPECT_FALSE(::IsWindowVisible(w.GetHWND()));
    EXPECT_EQ(10, w.Manager().FindControl(L"c")->GetHeight());
    ::ShowWindow(w.GetHWND(), SW_SHOWNOACTIVATE);
    ::UpdateWindow(w.GetHWND());
    // The condition never holds, so this simply pumps for 50 ms. It gives a second "windowinit"
    // caused by showing the window time to arrive before the count is taken.
    w.PumpUntil([] { return false; }, 50);
    EXPECT_EQ(1, rec.Count(L"windowinit"));
}

// A list counts its rows as its items; the paint must still reach the body they were added to.
TEST(PaintManager, RowsAddedToAListOnScreenAreLaidOutByTheNextPaint) {
    CoreTestWindow w;
    Recorder rec;
    w.Manager().AddNotifier(&rec);
    BuildInto(w, L"<VerticalLayout><Control height='30'/><List name='l' header='hidden'/></VerticalLayout>");
    ::ShowWindow(w.GetHWND(), SW_SHOWNOACTIVATE);
    ::UpdateWindow(w.GetHWND());
    ASSERT_TRUE(w.PumpUntil([&] { return rec.Count(L"windowinit") > 0; }));
    auto* list = static_cast<CListUI*>(w.Manager().FindControl(L"l"));
    ASSERT_NE(nullptr, list);
    // The rows are added after the first layout is over, so their positions can only come from a
    // new layout. UpdateWindow then paints at once if adding them invalidated the window.
    for (int i = 0; i < 3; ++i) {
        auto* row = new CListLabelElementUI;
        row->SetFixedHeight(20);
        list->Add(row);
    }
    ::UpdateWindow(w.GetHWND());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const RECT r = list->GetItemAt(i)->GetPos();
        // The header is hidden, so the first row starts right below the control of height 30. With
        // rows 20 high the tops are 30, 50 and 70.
        EXPECT_EQ(30 + 20 * i, r.top);
        EXPECT_EQ(20, r.bottom - r.top);
        EXPECT_EQ(list->GetPos().right, r.right);
    }
}

TEST(PaintManager, SyncAndAsyncNotifications) {
    CoreTestWindow w;
    Recorder rec;
    w.Manager().AddNotifier(&rec);
    CControlUI* root = BuildInto(w, L"<VerticalLayout><Control name='c'/></VerticalLayout>");
    ASSERT_TRUE(w.PumpUntil([&] { return rec.Count(L"windowinit") > 0; }));
    rec.Clear();
    CControlUI* c = w.Manager().FindControl(L"c");
    w.Manager().SendNotify(c, DUI_MSGTYPE_CLICK, 7);
    // Without the last argument SendNotify is synchronous: the recorder has its entry before the
    // call returns, and no pumping is needed.
    ASSERT_EQ(1u, rec.types.size());
    EXPECT_EQ(L"click", rec.types[0]);
    EXPECT_EQ(7u, rec.wparams[0]);

    w.Manager().SendNotify(c, DUI_MSGTYPE_VALUECHANGED, 0, 0, true);
    EXPECT_EQ(1u, rec.types.size()) << "asynchronous notifications wait for the queue";
    ASSERT_TRUE(w.PumpUntil([&] { return rec.types.size() == 2; }));
    EXPECT_EQ(L"valuechanged", rec.types[1]);

    // A control destroyed before its queued notification is delivered sends nothing.
    w.Manager().SendNotify(c, DUI_MSGTYPE_TEXTCHANGED, 0, 0, true);
    static_cast<CContainerUI*>(root)->Remove(c);
    // This is queued after the removed control's notification and acts as a marker. Once "return"
    // has arrived as the third entry, after "click" and "valuechanged", a "textchanged" still on
    // its way would have been delivered before it.
    w.Manager().SendNotify(root, DUI_MSGTYPE_RETURN, 0, 0, true);
    ASSERT_TRUE(w.PumpUntil([&] { return rec.types.size() == 3; }));
    EXPECT_EQ(L"return", rec.types[2]);
    EXPECT_EQ(0, rec.Count(L"textchanged"));

    w.Manager().RemoveNotifier(&rec);
    w.Manager().SendNotify(root, DUI_MSGTYPE_CLICK);
    EXPECT_EQ(3u, rec.types.size());
}

TEST(PaintManager, TimersHaveLocalIdsAndDieWithTheirControl) {
    CoreTestWindow w;
    CControlUI* root = BuildInto(w, L"<VerticalLayout/>");
    auto* a = new CTimerProbeUI;
    auto* b = new CTimerProbeUI;
    static_cast<CContainerUI*>(root)->Add(a);
    static_cast<CContainerUI*>(root)->Add(b);
    // Both controls use the id 1000 on purpose. Ids need to be unique only within one control, and
    // each event must reach the control that set the timer.
    EXPECT_TRUE(w.Manager().SetTimer(a, 1000, 10));
    EXPECT_TRUE(w.Manager().SetTimer(b, 1000, 10));
    EXPECT_TRUE(w.Manager().SetTimer(b, 1002, 10));
    // The second control has two timers with the same interval as the first one's single timer, so
    // twice as many events are awaited from it.
    ASSERT_TRUE(w.PumpUntil([&] { return a->ids.size() >= 2 && b->ids.size() >= 4; }));
    for (UINT id : a->ids) EXPECT_EQ(1000u, id);
    bool saw1000 = false, saw1002 = false;
    for (UINT id : b->ids) saw1000 |= id == 1000, saw1002 |= id == 1002;
    EXPECT_TRUE(saw1000 && saw1002);

    EXPECT_TRUE(w.Manager().KillTimer(b, 1002));
    EXPECT_FALSE(w.Manager().KillTimer(b, 1002));
    // a goes; b keeps only its 1000 timer.
    static_cast<CContainerUI*>(root)->Remove(a);
    // Events gathered earlier include the id 1002, so they are dropped before checking that only
    // 1000 still fires.
    b->ids.clear();
    ASSERT_TRUE(w.PumpUntil([&] { return b->ids.size() >= 3; }));
    for (UINT id : b->ids) EXPECT_EQ(1000u, id);
    EXPECT_FALSE(w.Manager().KillTimer(a, 1000));
}

TEST(PaintManager, FindsByNameClassAndPoint) {
    CoreTestWindow w;
    CControlUI* root = BuildInto(w, L"<VerticalLayout name='root'>"
                                    L"  <HorizontalLayout name='row' height='50'>"
                                    L"    <Control name='x' width='100'/><Control name='y'/>"
                                    L"  </HorizontalLayout>"
                                    L"  <VerticalLayout name='v2'><Control name='z'/></VerticalLayout>"
                                    L"</VerticalLayout>");
    // The tree is laid out by hand in 300 x 200, without showing the window. The row takes y from
    // 0 to 50, with x up to 100 and y from there to 300, and v2 fills the space below.
    root->SetPos(RECT{0, 0, 300, 200}, false);
    CPaintManagerUI& pm = w.Manager();
    CControlUI* row = pm.FindControl(L"row");
    EXPECT_EQ(pm.FindControl(L"y"), pm.FindSubControlByName(row, L"y"));
    EXPECT_EQ(nullptr, pm.FindSubControlByName(row, L"z"));
    // The index counts matches from 0 and the starting control is one of them: the root is match 0
    // and v2 is match 1, so index 2 finds nothing.
    EXPECT_EQ(pm.FindControl(L"v2"), pm.FindSubControlByClass(root, L"VerticalLayoutUI", 1));
    EXPECT_EQ(nullptr, pm.FindSubControlByClass(root, L"VerticalLayoutUI", 2));
    EXPECT_EQ(pm.FindControl(L"x"), pm.FindSubControlByClass(row, L"ControlUI"));
    EXPECT_EQ(pm.FindControl(L"y"), pm.FindControl(POINT{150, 10}));
    EXPECT_EQ(pm.FindControl(L"z"), pm.FindControl(POINT{150, 100}));
    // A control that takes no mouse input is passed over by the search by point, and the same
    // point then yields the container around it.
    pm.FindControl(L"y")->SetMouseEnabled(false);
    EXPECT_EQ(row, pm.FindControl(POINT{150, 10}));
}

TEST(PaintManager, FocusAndOptionGroupsForgetRemovedControls) {
    CoreTestWindow w;
    Recorder rec;
    w.Manager().AddNotifier(&rec);
    CControlUI* root = BuildInto(w, L"<VerticalLayout><Control name='f'/><Control name='g'/></VerticalLayout>");
    CControlUI* f = w.Manager().FindControl(L"f");
    CControlUI* g = w.Manager().FindControl(L"g");
    f->SetFocus();
    EXPECT_EQ(f, w.Manager().GetFocus());
    g->SetFocus();
    EXPECT_EQ(g, w.Manager().GetFocus());
    // Moving the focus from f to g reports one loss and one gain. Together with the first gain by
    // f that makes one "killfocus" and two "setfocus".
    EXPECT_EQ(1, rec.Count(L"killfocus"));
    EXPECT_EQ(2, rec.Count(L"setfocus"));

    w.Manager().AddOptionGroup(L"grp", f);
    w.Manager().AddOptionGroup(L"grp", g);
    // Adding a member twice must not list it twice, so the group has two entries after three
    // calls.
    w.Manager().AddOptionGroup(L"grp", g);
    ASSERT_EQ(2u, w.Manager().GetOptionGroup(L"grp")->size());
    static_cast<CContainerUI*>(root)->Remove(g);
    EXPECT_EQ(nullptr, w.Manager().GetFocus());
    ASSERT_NE(nullptr, w.Manager().GetOptionGroup(L"grp"));
    EXPECT_EQ(1u, w.Manager().GetOptionGroup(L"grp")->size());
    w.Manager().RemoveOptionGroup(L"grp", f);
    // When its last member leaves, the group itself goes: the lookup gives null, not an empty
    // list, so callers have to test the pointer before using it.
    EXPECT_EQ(nullptr, w.Manager().GetOptionGroup(L"grp"));
}

TEST(PaintManager, ResizingTheWindowSendsWindowSizeFromTheRoot) {
    CoreTestWindow w;
    Recorder rec;
    w.Manager().AddNotifier(&rec);
    CControlUI* root = BuildInto(w, L"<VerticalLayout name='root'/>");
    ::SetWindowPos(w.GetHWND(), nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    // SetWindowPos delivers the size message to a window of the same thread before it returns, so
    // the notification can be counted without pumping.
    ASSERT_EQ(1, rec.Count(L"windowsize"));
    EXPECT_EQ(root, rec.senders.back());
}

TEST(PaintManager, HoverShowsTheToolTipAndReportsEnterAndLeaveOnce) {
    CoreTestWindow w;
    Recorder rec;
    w.Manager().AddNotifier(&rec);
    BuildInto(w, L"<VerticalLayout><Button name='k' height='40'/><Control name='plain'/></VerticalLayout>");
    ::SetWindowPos(w.GetHWND(), nullptr, 0, 0, 320, 240, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    w.Manager().GetRoot()->SetPos({0, 0, 320, 240}, false);
    CControlUI* key = w.Manager().FindControl(L"k");
    key->SetUserToolTitle(L"Esc");
    key->SetUserToolText(L"EscKey_SetF1");
    EXPECT_EQ(CDuiString(L"EscKey_SetF1"), key->GetToolTip());
    EXPECT_EQ(CDuiString(L"Esc"), key->GetUserToolTitle());
    rec.types.clear();

    ::SendMessageW(w.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    ::SendMessageW(w.GetHWND(), WM_MOUSEHOVER, 0, MAKELPARAM(10, 10));
    ::SendMessageW(w.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 100));
    // Enter and leave are reported by the control under the pointer alone, never by its parents.
    std::vector<std::wstring> expected = {L"mouseenter", L"mouseleave", L"mouseenter"};
    EXPECT_EQ(expected, rec.types);
    ASSERT_EQ(3u, rec.senders.size());
    EXPECT_EQ(key, rec.senders[0]);
    EXPECT_EQ(key, rec.senders[1]);
    EXPECT_EQ(w.Manager().FindControl(L"plain"), rec.senders[2]);

    // The title goes to the tool tip window; this comctl32 cannot report it back, so only the
    // window's existence is checked here.
    EXPECT_NE(nullptr, w.Manager().GetTooltipWindow());
}

// The hover message ends the window's pointer tracking; a pointer that then left the window
// without another move inside it left the control lit.
TEST(PaintManager, LeavingTheWindowAfterTheHoverUnlightsTheControl) {
    CoreTestWindow w;
    Recorder rec;
    w.Manager().AddNotifier(&rec);
    BuildInto(w, L"<VerticalLayout><Button name='k' height='40'/></VerticalLayout>");
    w.Manager().GetRoot()->SetPos({0, 0, 320, 240}, false);
    auto* key = static_cast<CButtonUI*>(w.Manager().FindControl(L"k"));
    ::SendMessageW(w.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    ::SendMessageW(w.GetHWND(), WM_MOUSEHOVER, 0, MAKELPARAM(10, 10));
    rec.Clear();
    ::SendMessageW(w.GetHWND(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(1, rec.Count(L"mouseleave"));
    EXPECT_EQ(0u, key->GetButtonState() & UISTATE_HOT);

    // Hidden under the pointer (hidden to the tray by the button itself), it has no leave message.
    ::ShowWindow(w.GetHWND(), SW_SHOWNOACTIVATE);
    ::SendMessageW(w.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    // The control must be lit again first, or the check after hiding the window would pass without
    // showing anything.
    ASSERT_NE(0u, key->GetButtonState() & UISTATE_HOT);
    ::ShowWindow(w.GetHWND(), SW_HIDE);
    EXPECT_EQ(0u, key->GetButtonState() & UISTATE_HOT);
}

// A tip without a title had an empty band above its text; the window's "ToolTip" colours apply.
TEST(PaintManager, ToolTipsHaveNoEmptyTitleBandAndTheWindowsColours) {
    CoreTestWindow w;
    BuildInto(w, L"<VerticalLayout><Button name='plain' height='40' tooltip='Plain tip'/>"
                 L"<Button name='titled' height='40' tooltip='Titled tip'/></VerticalLayout>");
    w.Manager().AddDefaultAttributeList(L"ToolTip", L"bkcolor=\"#FF2F3440\" textcolor=\"#FFE8EAEE\"");
    w.Manager().GetRoot()->SetPos({0, 0, 320, 240}, false);
    w.Manager().FindControl(L"titled")->SetUserToolTitle(L"Title");
    // Moves the pointer to height y, reports a hover there and measures the tip window that
    // results. The buttons are 40 high, so 10 falls on the first and 50 on the second. The window
    // handle is fetched after the hover, once the tip has been requested.
    auto tipHeight = [&](int y) {
        ::SendMessageW(w.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(10, y));
        ::SendMessageW(w.GetHWND(), WM_MOUSEHOVER, 0, MAKELPARAM(10, y));
        RECT rc = {};
        ::GetWindowRect(w.Manager().GetTooltipWindow(), &rc);
        return rc.bottom - rc.top;
    };
    const int plain = tipHeight(10);
    const int titled = tipHeight(50);
    ASSERT_NE(nullptr, w.Manager().GetTooltipWindow());
    EXPECT_GT(titled, plain) << "only a tip with a title has the band";
    HWND tip = w.Manager().GetTooltipWindow();
    // The attribute text is alpha, red, green, blue, whereas a COLORREF holds red in its lowest
    // byte and no alpha. "#FF2F3440" therefore has to reach the tip window as 0x0040342F.
    EXPECT_EQ(RGB(0x2F, 0x34, 0x40), COLORREF(::SendMessageW(tip, TTM_GETTIPBKCOLOR, 0, 0)));
    EXPECT_EQ(RGB(0xE8, 0xEA, 0xEE), COLORREF(::SendMessageW(tip, TTM_GETTIPTEXTCOLOR, 0, 0)));
}

TEST(PaintManager, ControlCursorOverridesTheClassCursor) {
    CoreTestWindow w;
    BuildInto(w, L"<VerticalLayout><Button name='b'/><Control name='c'/></VerticalLayout>");
    // Sends the cursor event straight to the control and reads back the cursor now set, so neither
    // a visible window nor a real pointer is involved.
    auto cursorOver = [](CControlUI* p) {
        TEventUI e;
        e.Type = UIEVENT_SETCURSOR;
        e.pSender = p;
        p->Event(e);
        return ::GetCursor();
    };
    CControlUI* b = w.Manager().FindControl(L"b");
    CControlUI* c = w.Manager().FindControl(L"c");
    // System cursors are shared, and loading one again gives the same handle, so handles can be
    // compared directly.
    EXPECT_EQ(::LoadCursor(nullptr, IDC_HAND), cursorOver(b));
    EXPECT_EQ(::LoadCursor(nullptr, IDC_ARROW), cursorOver(c));
    // The IDC_ constants are small resource numbers dressed as pointers; the casts recover the
    // number that SetCursor takes.
    b->SetCursor(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(IDC_SIZEALL)));
    c->SetCursor(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(IDC_CROSS)));
    EXPECT_EQ(::LoadCursor(nullptr, IDC_SIZEALL), cursorOver(b));
    EXPECT_EQ(::LoadCursor(nullptr, IDC_CROSS), cursorOver(c));
}

} // namespace

TEST(PaintManager, DpiChangeRescalesSharedFontsAsItsOwn) {
    CoreTestWindow w;
    CPaintManagerUI& pm = w.Manager();
    // The two fonts differ only in their id and the last argument, which makes 900 shared and 901
    // the window's own.
    pm.AddFont(900, L"Arial", 20, false, false, false, true);
    pm.AddFont(901, L"Arial", 20, false, false, false, false);
    const LONG shared96 = pm.GetFontInfo(900)->tm.tmHeight;
    pm.SetDPI(192);
    // Going from 96 to 192 doubles the scale, so a height of 23 should become about 46. The
    // tolerance of 2 allows for rounding in the font's metrics.
    EXPECT_NEAR(pm.GetFontInfo(901)->tm.tmHeight, 2 * shared96, 2);
    EXPECT_NEAR(pm.GetFontInfo(900)->tm.tmHeight, 2 * shared96, 2);
    pm.SetDPI(96);
    EXPECT_EQ(pm.GetFontInfo(900)->tm.tmHeight, shared96);
    // The shared font is removed with the same flag it was added with, so that id 900 is not left
    // behind for other tests.
    pm.RemoveFont(900, true);
}
