/*
 * Checks how notifications are routed through message maps to member functions. Each handler
 * appends a word to one shared list, so a test clears the list, sends a notification and reads
 * which handler ran. The lookup goes from a named virtual window, if there is one, to the window's
 * own map and then to the map of its base class.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dui/core/UIControl.h"
#include "dui/windows/UINotifyPump.h"

using namespace DuiLib;

namespace {

// Shared by all handlers here, so it has to be cleared before each notification that is checked.
std::vector<std::wstring> g_calls;

class CBasePump : public CNotifyPump {
public:
    void OnBaseClick(TNotifyUI&) { g_calls.push_back(L"base click"); }
    void OnBaseValue(TNotifyUI&) { g_calls.push_back(L"base value"); }
    DUI_DECLARE_MESSAGE_MAP()
};

// The second name links this map to its parent, where the search goes on when no entry here fits.
DUI_BEGIN_MESSAGE_MAP(CBasePump, CNotifyPump)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, OnBaseClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_VALUECHANGED, OnBaseValue)
DUI_END_MESSAGE_MAP()

// A second base, so that handlers of the pump sit behind a this-adjustment as in a window class.
class COtherBase {
public:
    virtual ~COtherBase() = default;
    int m_padding[4] = {1, 2, 3, 4};
};

class CDerivedPump : public COtherBase, public CBasePump {
public:
    // Reads a member of each part of the object: 4 + 10 gives "click 14". A handler called with a
    // wrongly adjusted this pointer would very likely show another number.
    void OnClick(TNotifyUI&) { g_calls.push_back(L"click " + std::to_wstring(m_padding[3] + m_tag)); }
    void OnOkClick(TNotifyUI&) { g_calls.push_back(L"ok"); }
    void OnModeChanged(TNotifyUI&) { g_calls.push_back(L"mode"); }
    void OnSetFocus(TNotifyUI&) { g_calls.push_back(L"focus"); }
    int m_tag = 10;
    DUI_DECLARE_MESSAGE_MAP()
};

// The type-only entry comes first on purpose: a named entry still wins.
DUI_BEGIN_MESSAGE_MAP(CDerivedPump, CBasePump)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, OnClick)
DUI_ON_CLICK_CTRNAME(_T("ok_btn"), OnOkClick)
DUI_ON_SELECTCHANGED_CTRNAME(_T("mode_option"), CDerivedPump::OnModeChanged)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_SETFOCUS, _T("name_edit"), OnSetFocus)
DUI_END_MESSAGE_MAP()

class CPagePump : public CNotifyPump {
public:
    void OnNothing(TNotifyUI&) { g_calls.push_back(L"page"); }
    DUI_DECLARE_MESSAGE_MAP()
};

DUI_BEGIN_MESSAGE_MAP(CPagePump, CNotifyPump)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, OnNothing)
DUI_END_MESSAGE_MAP()

TNotifyUI Msg(LPCTSTR type, CControlUI* sender, LPCTSTR virtualWnd = L"") {
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = sender;
    msg.sVirtualWnd = virtualWnd;
    return msg;
}

} // namespace

TEST(NotifyPump, MapsPickByTypeThenNameThenBase) {
    CControlUI ok, other, mode, edit;
    ok.SetName(L"ok_btn");
    other.SetName(L"other_btn");
    mode.SetName(L"mode_option");
    edit.SetName(L"name_edit");
    CDerivedPump pump;
    // A sender of null or with an unlisted name gets the type-only click entry, while
    // selectchanged has no such entry and stays unhandled. The value change is found in the base
    // map. "Click" with a capital is refused, so types are compared with case.
    struct Case {
        LPCTSTR type;
        CControlUI* sender;
        bool handled;
        const wchar_t* call;
    } cases[] = {
        {DUI_MSGTYPE_CLICK, &ok, true, L"ok"},
        {DUI_MSGTYPE_CLICK, &other, true, L"click 14"},
        {DUI_MSGTYPE_CLICK, nullptr, true, L"click 14"},
        {DUI_MSGTYPE_SELECTCHANGED, &mode, true, L"mode"},
        {DUI_MSGTYPE_SELECTCHANGED, &other, false, nullptr},
        {DUI_MSGTYPE_SETFOCUS, &edit, true, L"focus"},
        {DUI_MSGTYPE_VALUECHANGED, &other, true, L"base value"},
        {DUI_MSGTYPE_ITEMSELECT, &other, false, nullptr},
        {L"Click", &ok, false, nullptr},
    };
    for (const Case& c : cases) {
        g_calls.clear();
        TNotifyUI msg = Msg(c.type, c.sender);
        EXPECT_EQ(pump.NotifyPump(msg), c.handled) << c.type;
        if (c.call) {
            // One call exactly: the base class maps the click type too, but its handler must not
            // run after a derived one has.
            ASSERT_EQ(g_calls.size(), 1u) << c.type;
            EXPECT_EQ(g_calls[0], c.call);
        } else {
            EXPECT_TRUE(g_calls.empty()) << c.type;
        }
    }
}

TEST(NotifyPump, VirtualWindowTakesItsNotificationsFirst) {
    CControlUI btn;
    btn.SetName(L"ok_btn");
    CDerivedPump pump;
    CPagePump page;
    EXPECT_TRUE(pump.AddVirtualWnd(L"mainpage", &page));
    // Names of virtual windows are compared without case, so this is a duplicate and is refused.
    EXPECT_FALSE(pump.AddVirtualWnd(L"MainPage", &page));

    g_calls.clear();
    TNotifyUI click = Msg(DUI_MSGTYPE_CLICK, &btn, L"MAINPAGE");
    // The sender's name has an entry in the pump's own map, yet the page's handler is the one that
    // runs.
    EXPECT_TRUE(pump.NotifyPump(click));
    EXPECT_EQ(g_calls, std::vector<std::wstring>{L"page"});

    // A type the virtual window does not map falls through to the window's own map.
    g_calls.clear();
    TNotifyUI value = Msg(DUI_MSGTYPE_VALUECHANGED, &btn, L"mainpage");
    EXPECT_TRUE(pump.NotifyPump(value));
    EXPECT_EQ(g_calls, std::vector<std::wstring>{L"base value"});

    EXPECT_TRUE(pump.RemoveVirtualWnd(L"mainpage"));
    EXPECT_FALSE(pump.RemoveVirtualWnd(L"mainpage"));
    g_calls.clear();
    // The message still carries the name of the removed window, and now reaches the pump's own
    // entry for the button.
    EXPECT_TRUE(pump.NotifyPump(click));
    EXPECT_EQ(g_calls, std::vector<std::wstring>{L"ok"});
}
