/*
 * Opens the music and about windows as popups of the fixture's PanelHost, drives them by control
 * notifications and posted messages, and checks what their controls show and what they hand back.
 * OpenMusic fills a window from a sample record and forces a paint, after which the tests read
 * controls with Find and Slider and send events with Notify. Tests that close a window through its
 * own logic queue the event first and then enter ShowModal, whose loop handles it. DPI and
 * language are process-wide, so they are put back for the tests that follow.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "pages/windows/AboutWnd.h"
#include "pages/windows/MusicWnd.h"
#include "pages/PanelHost.h"

using namespace DuiLib;

namespace {

// The style is stored unchecked, so a test can pass 7, which lies outside the four groups 0 to 3.
AudioLightInfo SampleRecord(uint8_t style) {
    AudioLightInfo info;
    info.nAudioStyle = style;
    info.nStyleName1 = L"Bass";
    info.nStyleName2 = L"Drums";
    info.nStyleName3 = L"Voice";
    info.nStyleName4 = L"Strings";
    // The groups differ in their levels, so a slider reading tells which group is shown: group 0
    // is 1, 5, 9 and group 1 is 2, 6, 0. All levels stay within the sliders' maximum of 9.
    const uint8_t r[4] = {1, 2, 3, 4}, g[4] = {5, 6, 7, 8}, b[4] = {9, 0, 1, 2};
    for (int i = 0; i < 4; ++i) {
        info.red[i] = r[i];
        info.green[i] = g[i];
        info.blue[i] = b[i];
    }
    return info;
}

// The stack windows as their launchers make them, owned by a hidden host with the theme and the
// English texts loaded.
class SmallWindows : public ::testing::Test {
protected:
    // SetAllDPI is static and outlives a test, so a scale left by one test would otherwise reach
    // the next.
    void TearDown() override { CPaintManagerUI::SetAllDPI(96); }

    // Created and set up like the launcher does; the first paint sends "windowinit".
    void OpenMusic(MusicWnd& wnd, const AudioLightInfo& info) {
        // A fatal assertion returns from this helper alone, and it needs a function that returns
        // void.
        ASSERT_NE(nullptr,
                  wnd.Create(m_host.Hwnd(), L"  ", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 369, 276));
        // The record goes in before the forced paint, so it is already there when "windowinit"
        // runs. RDW_UPDATENOW paints before returning, which lets callers read the controls at
        // once.
        wnd.SetAudioLightInfo(info);
        ::RedrawWindow(wnd.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    // Gives null when the name is unknown or the control has another type; callers that
    // dereference the result count on both being right.
    template <class T> static T* Find(CSmallWindow& wnd, LPCTSTR name) {
        return dynamic_cast<T*>(wnd.GetManager()->FindControl(name));
    }
    static int Slider(CSmallWindow& wnd, LPCTSTR name) { return Find<CSliderUI>(wnd, name)->GetValue(); }
    // The last argument, false, makes the notification synchronous, so its handler has run when
    // this returns. Tests that set a value in code use it to announce the change as user input
    // would.
    static void Notify(CSmallWindow& wnd, LPCTSTR control, LPCTSTR type) {
        CControlUI* c = wnd.GetManager()->FindControl(control);
        ASSERT_NE(nullptr, c) << "no control";
        wnd.GetManager()->SendNotify(c, type, 0, 0, false);
    }

    PanelHost m_host;
};

// The position here is the group number, counted from 0, while the control names count from 1.
const wchar_t* const kTabs[4] = {L"audio_select_tab1", L"audio_select_tab2", L"audio_select_tab3",
                                 L"audio_select_tab4"};

} // namespace

TEST_F(SmallWindows, MusicWindowOpensOnTheRecordsGroup) {
    // Style 2 selects the third tab and puts 3, 7, 1 on the sliders. Style 7 has no group: no tab
    // is selected and the sliders stand at 0.
    struct Case {
        uint8_t style;
        int tab; // -1: none selected
        int r, g, b;
    } cases[] = {{0, 0, 1, 5, 9}, {2, 2, 3, 7, 1}, {3, 3, 4, 8, 2}, {7, -1, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        MusicWnd wnd;
        OpenMusic(wnd, SampleRecord(c.style));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(i == c.tab, Find<COptionUI>(wnd, kTabs[i])->IsSelected()) << i;
        EXPECT_EQ(c.r, Slider(wnd, L"audio_r_slider"));
        EXPECT_EQ(c.g, Slider(wnd, L"audio_g_slider"));
        EXPECT_EQ(c.b, Slider(wnd, L"audio_b_slider"));
        EXPECT_EQ(9, Find<CSliderUI>(wnd, L"audio_r_slider")->GetMaxValue());
        EXPECT_STREQ(L"Voice", Find<CEditUI>(wnd, L"audio_edit_name3")->GetText().GetData());
        // The style comes back as given, so 7 is not forced into the range of the tabs.
        EXPECT_EQ(c.style, wnd.GetAudioLightInfo().nAudioStyle);
        ::DestroyWindow(wnd.GetHWND());
    }
}

TEST_F(SmallWindows, MusicWindowSlidersEditTheSelectedGroupAndTabsSwitchIt) {
    MusicWnd wnd;
    OpenMusic(wnd, SampleRecord(7)); // no tab: the sliders edit group 1
    Find<CSliderUI>(wnd, L"audio_g_slider")->SetValue(4);
    Notify(wnd, L"audio_g_slider", DUI_MSGTYPE_VALUECHANGED);
    // With no tab selected, the change still lands in group 0, whose green goes from 5 to 4.
    EXPECT_EQ(4, wnd.GetAudioLightInfo().green[0]);

    // Selecting the tab in code is enough to change the style to 1 and load that group's levels;
    // the test sends no notification for it.
    Find<COptionUI>(wnd, L"audio_select_tab2")->Selected(true);
    EXPECT_EQ(1, wnd.GetAudioLightInfo().nAudioStyle);
    EXPECT_EQ(2, Slider(wnd, L"audio_r_slider"));
    Find<CSliderUI>(wnd, L"audio_b_slider")->SetValue(9);
    Notify(wnd, L"audio_b_slider", DUI_MSGTYPE_VALUECHANGED);
    Find<COptionUI>(wnd, L"audio_select_tab4")->Selected(true);
    EXPECT_EQ(3, wnd.GetSelectedGroup());
    // The slider stood at 9 for group 1 and now shows 2, the stored blue of group 3, so a switch
    // loads levels instead of carrying them over.
    EXPECT_EQ(2, Slider(wnd, L"audio_b_slider"));

    const AudioLightInfo out = wnd.GetAudioLightInfo();
    EXPECT_EQ(3, out.nAudioStyle);
    EXPECT_EQ(9, out.blue[1]);
    EXPECT_EQ(4, out.green[0]);
    EXPECT_EQ(1, out.blue[2]); // the other groups keep their levels
    EXPECT_EQ(2, out.blue[3]);
    ::DestroyWindow(wnd.GetHWND());
}

TEST_F(SmallWindows, MusicWindowNamesTakeTheEditOrTheDefaultWhenLeftEmpty) {
    MusicWnd wnd;
    OpenMusic(wnd, SampleRecord(0));
    // Losing the focus is what commits a name, so each edit to be taken is followed by a
    // kill-focus notification.
    Find<CEditUI>(wnd, L"audio_edit_name2")->SetText(L"");
    Notify(wnd, L"audio_edit_name2", DUI_MSGTYPE_KILLFOCUS);
    EXPECT_STREQ(L"第二组", Find<CEditUI>(wnd, L"audio_edit_name2")->GetText().GetData());
    Find<CEditUI>(wnd, L"audio_edit_name4")->SetText(L"Synth");
    Notify(wnd, L"audio_edit_name4", DUI_MSGTYPE_KILLFOCUS);
    // A name typed but not yet left is not taken.
    Find<CEditUI>(wnd, L"audio_edit_name1")->SetText(L"");

    const AudioLightInfo out = wnd.GetAudioLightInfo();
    EXPECT_STREQ(L"Bass", out.nStyleName1.GetData());
    EXPECT_STREQ(L"第二组", out.nStyleName2.GetData());
    EXPECT_STREQ(L"Voice", out.nStyleName3.GetData());
    EXPECT_STREQ(L"Synth", out.nStyleName4.GetData());
    ::DestroyWindow(wnd.GetHWND());
}

TEST_F(SmallWindows, MusicWindowOnlyOkReturnsOneAndCancelKeepsNothing) {
    struct Case {
        const wchar_t* how;
        UINT result;
    } cases[] = {{L"okbtn", 1}, {L"closebtn", 0}, {L"system close", 0}, {L"escape", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.how);
        MusicWnd wnd;
        OpenMusic(wnd, SampleRecord(1));
        // The handle is kept now because the window no longer exists once ShowModal returns.
        HWND hWnd = wnd.GetHWND();
        // The close events are posted, not sent, so that they wait in the queue until the loop of
        // ShowModal picks them up. The button click does the same through its last argument, true.
        if (wcscmp(c.how, L"system close") == 0)
            ::PostMessageW(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (wcscmp(c.how, L"escape") == 0)
            ::PostMessageW(hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
        else
            wnd.GetManager()->SendNotify(wnd.GetManager()->FindControl(c.how), DUI_MSGTYPE_CLICK, 0, 0, true);
        EXPECT_EQ(c.result, wnd.ShowModal());
        EXPECT_FALSE(::IsWindow(hWnd));
        EXPECT_TRUE(::IsWindow(m_host.Hwnd())); // only the small window closed
    }
}

TEST_F(SmallWindows, MusicWindowDpiAppliesToItsOwnManagerOnly) {
    MusicWnd wnd;
    OpenMusic(wnd, SampleRecord(0));
    // 144 is one and a half times the 96 the host stays at.
    wnd.SetDPI(144);
    EXPECT_EQ(144, wnd.GetManager()->GetDPIObj()->GetDPI());
    EXPECT_EQ(96, m_host.Manager().GetDPIObj()->GetDPI());
    // A request for 100 ends as 96, both in the value the window remembers and in the scale of its
    // manager; the earlier 144 is not kept.
    wnd.SetDPI(100);
    EXPECT_EQ(96, wnd.GetRequestedDpi());
    EXPECT_EQ(96, wnd.GetManager()->GetDPIObj()->GetDPI());
    ::DestroyWindow(wnd.GetHWND());
}

TEST_F(SmallWindows, AboutWindowShowsTheTranslatedCaptionDirectlyBeforeTheVersion) {
    CAboutWnd wnd;
    ASSERT_NE(nullptr, wnd.Create(m_host.Hwnd(), L"  ", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 800, 572));
    wnd.SetVersionText(L"V1001");
    EXPECT_STREQ(L"Software version: V1001", Find<CLabelUI>(wnd, L"software_ver_label")->GetText().GetData());
    // The resource manager is a singleton, so this switches the language for the whole process.
    // The version is set again before the label is read.
    CResourceManager::GetInstance()->LoadLanguage(L"lan_cn.xml");
    wnd.SetVersionText(L"V1001");
    EXPECT_STREQ(L"软件版本：V1001", Find<CLabelUI>(wnd, L"software_ver_label")->GetText().GetData());
    // Later tests expect English texts. The checks above are non-fatal, so this line runs even
    // when one of them fails.
    CResourceManager::GetInstance()->LoadLanguage(L"lan_en.xml");
    ::DestroyWindow(wnd.GetHWND());
}

TEST_F(SmallWindows, AboutWindowTitleBar) {
    CAboutWnd wnd;
    ASSERT_NE(nullptr,
              wnd.Create(m_host.Hwnd(), L"  ", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 800, 572));
    HWND hWnd = wnd.GetHWND();
    CControlUI* maxBtn = wnd.GetManager()->FindControl(L"maxbtn");
    CControlUI* restoreBtn = wnd.GetManager()->FindControl(L"restorebtn");
    ASSERT_TRUE(maxBtn && restoreBtn);
    // The two buttons trade places: one click hides the clicked button and shows the other.
    Notify(wnd, L"maxbtn", DUI_MSGTYPE_CLICK);
    EXPECT_FALSE(maxBtn->IsVisible());
    EXPECT_TRUE(restoreBtn->IsVisible());
    Notify(wnd, L"restorebtn", DUI_MSGTYPE_CLICK);
    EXPECT_TRUE(maxBtn->IsVisible());
    EXPECT_FALSE(restoreBtn->IsVisible());
    // Neither of these clicks may close the window.
    Notify(wnd, L"homepage_btn", DUI_MSGTYPE_CLICK);
    Notify(wnd, L"menubtn", DUI_MSGTYPE_CLICK);
    EXPECT_TRUE(::IsWindow(hWnd));

    ::PostMessageW(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    // The queued close is handled inside this loop, which then returns 0, the result for anything
    // but an OK.
    EXPECT_EQ(0u, wnd.ShowModal());
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_TRUE(::IsWindow(m_host.Hwnd()));
}
