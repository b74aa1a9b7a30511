#include <gtest/gtest.h>

#include "app/ShellHost.h"
#include "devices/base/OlvaneUSBDevice.h"
#include "dui/UIlib.h"
#include "pages/windows/SetWnd.h"

using namespace DuiLib;

TEST(MainWndRules, TrayMenuFollowsTheTaskbar) {
    struct Case {
        const char* where;
        RECT taskbar;
        POINT expected;
        int alignment;
    };
    const POINT cursor = {700, 500};
    const Case cases[] = {
        {"top", {0, 0, 1280, 40}, {700, 41}, 12},
        {"left", {0, 0, 60, 1024}, {61, 500}, 18},
        {"bottom", {0, 984, 1280, 1024}, {700, 964}, 24},
        {"right", {1220, 0, 1280, 1024}, {1219, 500}, 24},
        {"none found", {0, 0, 0, 0}, {700, 500}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        POINT point = cursor;
        int alignment = 6;
        CMainWnd::AdjustTrayMenuPosition(point, alignment, c.taskbar);
        EXPECT_EQ(point.x, c.expected.x);
        EXPECT_EQ(point.y, c.expected.y);
        EXPECT_EQ(alignment, c.alignment);
    }
}

TEST(MainWndRules, MonitorsLargerThan1500By960GetTheHighDpi) {
    EXPECT_EQ(CMainWnd::DpiForMonitor(1500, 960), 96);
    EXPECT_EQ(CMainWnd::DpiForMonitor(1501, 960), 96);
    EXPECT_EQ(CMainWnd::DpiForMonitor(1501, 961), 144);
    EXPECT_EQ(CMainWnd::DpiForMonitor(1280, 1024), 96);
}

TEST(MainWndStart, WindowInitHidesTheWindowAndLoadsTheSavedLanguage) {
    ShellHost host;
    ASSERT_TRUE(host.Start());
    EXPECT_FALSE(IsWindowVisible(host.Hwnd()));
    EXPECT_EQ(host.Window().GetLanguageIndex(), host.Window().ReadLanguageSetting());
    // The main skin's containers that the device pages go into are there.
    for (LPCTSTR name : {L"device_select_layout", L"device_switch", L"device_power_switch", L"No_device_Link",
                         L"str_test", L"root"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        EXPECT_NE(host.Window().GetPaintManager().FindControl(name), nullptr);
    }
}

// Shown before its first layout the window would flash at the corner in its first size, and
// then be moved, resized and hidden by its start-up.
TEST(MainWndStart, TheProgramCreatesItsWindowHiddenWhereItWillBeShown) {
    ShellHost host;
    ASSERT_TRUE(CreateMainWindow(host.Window()));
    EXPECT_FALSE(IsWindowVisible(host.Hwnd()));
    RECT created = {};
    GetWindowRect(host.Hwnd(), &created);
    EXPECT_EQ(created.right - created.left, 1000);
    EXPECT_EQ(created.bottom - created.top, 640);
    EXPECT_EQ(created.left, (GetSystemMetrics(SM_CXSCREEN) - 1000) / 2);
    // The start-up runs from the message loop while the window stays hidden and in place.
    ASSERT_TRUE(ShellHost::PumpUntil([&] { return host.Window().GetLanguageIndex() >= 0; }, 5000));
    EXPECT_FALSE(IsWindowVisible(host.Hwnd()));
    RECT started = {};
    GetWindowRect(host.Hwnd(), &started);
    EXPECT_TRUE(EqualRect(&created, &started));
}

TEST(MainWndStart, LanguageChoiceSurvivesInTheRegistryAndForeignIndexesAreIgnored) {
    ShellHost host;
    ASSERT_TRUE(host.Start());
    const int count = host.Window().LanguageCount();
    ASSERT_GE(count, 2);
    SendMessageW(host.Hwnd(), WM_LANGUAGE_CHANGED, 1, 0);
    EXPECT_EQ(host.Window().GetLanguageIndex(), 1);
    EXPECT_EQ(host.Window().ReadLanguageSetting(), 1);
    // An index outside "Language.config" (a message from anywhere) changes nothing.
    SendMessageW(host.Hwnd(), WM_LANGUAGE_CHANGED, WPARAM(count), 0);
    SendMessageW(host.Hwnd(), WM_LANGUAGE_CHANGED, WPARAM(-1), 0);
    EXPECT_EQ(host.Window().GetLanguageIndex(), 1);
    SendMessageW(host.Hwnd(), WM_LANGUAGE_CHANGED, 0, 0);
    EXPECT_EQ(host.Window().ReadLanguageSetting(), 0);
}

TEST(MainWndMessages, MenuClickTakesOnlyRecordsTheMenuLayerPosted) {
    ShellHost host;
    ASSERT_TRUE(host.Start());
    // A forged record (here on the stack; from another process it would be any number) is
    // neither read nor freed.
    MenuCommandRecord forged = {};
    wcscpy(forged.szName, L"exit");
    SendMessageW(host.Hwnd(), WM_MENU_CLICK, reinterpret_cast<WPARAM>(&forged), 0);
    SendMessageW(host.Hwnd(), WM_MENU_CLICK, 0x1234, 0);
    SendMessageW(host.Hwnd(), WM_MENU_CLICK, 0, 0);
    EXPECT_TRUE(IsWindow(host.Hwnd()));
}

TEST(MainWndMessages, ActivationBringsTheHiddenWindowToTheFront) {
    ShellHost host;
    ASSERT_TRUE(host.Start());
    ASSERT_FALSE(IsWindowVisible(host.Hwnd()));
    PostMessageW(host.Hwnd(), WM_ACTIVATE_INSTANCE, 0, 1);
    EXPECT_TRUE(ShellHost::PumpUntil([&] { return IsWindowVisible(host.Hwnd()) != FALSE; }, 2000));
    // With no device linked the notice shows.
    CControlUI* notice = host.Window().GetPaintManager().FindControl(L"No_device_Link");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->IsVisible());
}

// WM_DPICHANGED can be posted by anyone: the rectangle's address is never read (here it points
// nowhere), the DPI is held to 96..192 and the window keeps its own size, scaled to the DPI.
TEST(MainWndMessages, APostedDpiChangeIsClampedAndItsRectangleIgnored) {
    ShellHost host;
    ASSERT_TRUE(host.Start());
    // The start's monitor fit (timer 1011) sets the DPI too; under load it could land between
    // the cases.
    KillTimer(host.Hwnd(), 1011);
    RECT before = {};
    GetWindowRect(host.Hwnd(), &before);
    const int width = before.right - before.left;
    const int height = before.bottom - before.top;
    struct Case {
        const char* what;
        WORD dpi;
        int expected;
    } cases[] = {{"far too high", 5000, 192}, {"zero", 0, 96}, {"in range", 144, 144}, {"back", 96, 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PostMessageW(host.Hwnd(), WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi), LPARAM(0x10));
        ShellHost::Pump(50);
        ASSERT_TRUE(IsWindow(host.Hwnd()));
        EXPECT_EQ(c.expected, host.Window().GetPaintManager().GetDPIObj()->GetDPI());
        RECT now = {};
        GetWindowRect(host.Hwnd(), &now);
        EXPECT_EQ(MulDiv(width, c.expected, 96), now.right - now.left);
        EXPECT_EQ(MulDiv(height, c.expected, 96), now.bottom - now.top);
    }
}

// Without the user's application-data folder there is no data folder at all, never one at the
// root of the current drive.
TEST(MainWndRules, TheDataFolderLiesUnderTheUsersFolderOrThereIsNone) {
    EXPECT_TRUE(CMainWnd::AppDataFolderUnder(nullptr).IsEmpty());
    EXPECT_TRUE(CMainWnd::AppDataFolderUnder(L"").IsEmpty());
    const std::wstring title = kProgramTitle;
    EXPECT_EQ(L"C:\\users\\me\\" + title + L"\\",
              std::wstring(CMainWnd::AppDataFolderUnder(L"C:\\users\\me").GetData()));
    EXPECT_EQ(L"C:\\users\\me\\" + title + L"\\",
              std::wstring(CMainWnd::AppDataFolderUnder(L"C:\\users\\me\\").GetData()));
}

// The devices' folders lie under the user's folder too, or there are none; and without the
// user's folder the reset's palette file and the settings window's date file are never looked
// for in the process's current folder.
TEST(MainWndRules, WithoutTheUsersFolderNoFileOfTheCurrentFolderIsTouched) {
    EXPECT_TRUE(COlvaneUSBDevice::ProfileDirUnder(nullptr, L"keyboard").IsEmpty());
    EXPECT_TRUE(COlvaneUSBDevice::ProfileDirUnder(L"", L"keyboard").IsEmpty());
    const std::wstring title = kProgramTitle;
    EXPECT_EQ(L"C:\\users\\me\\" + title + L"\\keyboard\\",
              std::wstring(COlvaneUSBDevice::ProfileDirUnder(L"C:\\users\\me", L"keyboard").GetData()));

    ProfileTestFolder folder;
    folder.Write(L"color_option_info.config", "{}");
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.Path(L"").GetData()));
    EXPECT_TRUE(CMainWnd::DeletePaletteFileIn(CDuiString()));
    EXPECT_FALSE(CSetWnd::ReadFirstOpenDate(CDuiString()).IsEmpty());
    SetCurrentDirectoryW(before);
    EXPECT_TRUE(folder.Exists(L"color_option_info.config"));
    EXPECT_EQ(1u, folder.FileCount()) << "a date file was written into the current folder";
}

// The shell forgets its icons when it restarts and broadcasts "TaskbarCreated": the icon is
// added again, so that the shell knows it (a change to it is taken) once more.
TEST(MainWndMessages, ARestartedShellGetsTheTrayIconAgain) {
    ShellHost host;
    ASSERT_TRUE(host.Start());
    NOTIFYICONDATAW icon = {};
    icon.cbSize = sizeof(icon);
    icon.hWnd = host.Hwnd();
    icon.uID = 107;
    icon.uFlags = NIF_TIP;
    wcscpy(icon.szTip, L"tip");
    if (!Shell_NotifyIconW(NIM_MODIFY, &icon))
        GTEST_SKIP() << "no notification area on this display";
    // What a shell restart does to the icon.
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &icon));
    ASSERT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &icon));
    SendMessageW(host.Hwnd(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &icon));
}

// Stopping the threads and the devices takes a while; the user must not watch a frozen window
// and its menu meanwhile.
TEST(MainWndMessages, TheTrayExitHidesTheWindowAndItsMenusBeforeItCloses) {
    ShellHost host;
    ASSERT_TRUE(host.Start());
    ShowWindow(host.Hwnd(), SW_SHOWNOACTIVATE);
    host.Window().ShowTrayMenu();
    ASSERT_NE(CMenuWnd::GetTopMenu(), nullptr);
    host.Window().ExitProgram();
    EXPECT_FALSE(IsWindowVisible(host.Hwnd()));
    EXPECT_EQ(CMenuWnd::GetTopMenu(), nullptr);
    EXPECT_TRUE(IsWindow(host.Hwnd())) << "the window closes from the message loop, after the hiding";
    EXPECT_TRUE(ShellHost::PumpUntil([&] { return !IsWindow(host.Hwnd()); }, 5000));
}

// The message clears the "update available" mark (the fore image) and comes from anywhere; the
// gear is the button's own picture.
TEST(MainWndMessages, UpdateIsLatestLeavesTheSettingsGear) {
    ShellHost host;
    ASSERT_TRUE(host.Start());
    auto* button = dynamic_cast<CButtonUI*>(host.Window().GetPaintManager().FindControl(L"setbtn"));
    ASSERT_NE(button, nullptr);
    button->SetForeImage(L"file='common/icon_add.png' dest='18,2,26,10'");
    SendMessageW(host.Hwnd(), WM_UPDATE_IS_LATEST, 0, 0);
    EXPECT_STREQ(button->GetForeImage(), L"");
    EXPECT_NE(std::wstring(button->GetBkImage()).find(L"icon_settings.png"), std::wstring::npos);
}
