/*
 * Sends clicks and slider changes to a real main window and checks what the command dispatch does
 * with them. Controls are looked up by name, or created and added under the name a command
 * expects, and then notify through the window's paint manager. The effects are read from window
 * visibility, device page state, label texts, a message broadcast to a listener window, and the
 * process's handle count.
 */
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ShellHost.h"
#include "devices/base/OlvaneUSBDevice.h"

namespace {

using namespace DuiLib;

CControlUI* Find(ShellHost& host, const wchar_t* name) {
    return host.Window().GetPaintManager().FindControl(name);
}

// The notification is handled before SendNotify returns, so callers can check the effect on the
// next line. A failed assertion here leaves this helper alone, not the calling test.
void Click(ShellHost& host, CControlUI* control) {
    ASSERT_NE(nullptr, control);
    host.Window().GetPaintManager().SendNotify(control, DUI_MSGTYPE_CLICK);
}

// A coarse test: code units from 0x2E80 up count, which takes in other East Asian scripts too.
bool HasChinese(const std::wstring& text) {
    for (wchar_t c : text)
        if (c >= 0x2E80)
            return true;
    return false;
}

// A top-level window of the test that takes the broadcasts meant for other programs.
std::vector<LPARAM> g_LightStates;
LRESULT CALLBACK ListenerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The zero test keeps WM_NULL from being recorded if the message number is 0.
    if (msg == WM_LIGHT_CONTROL_STATE && msg != 0)
        g_LightStates.push_back(lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST(CommandDispatch, CloseHidesToTheTrayAndPausesTheStatusPollsNoDeviceOkOnlyHides) {
    ShellHost host;
    ASSERT_TRUE(host.Start());
    ASSERT_FALSE(host.Window().GetKeyboardDevices().empty());
    // Pages of devices with a power status poll it.
    for (COlvaneUSBDevice* page : host.Window().GetKeyboardDevices())
        page->SetHasPowerStatus(1);
    ::ShowWindow(host.Hwnd(), SW_SHOWNOACTIVATE);
    Click(host, Find(host, L"closebtn"));
    EXPECT_FALSE(::IsWindowVisible(host.Hwnd()));
    for (COlvaneUSBDevice* page : host.Window().GetKeyboardDevices())
        EXPECT_EQ(1, page->IsStatusPollPaused());

    // Undoes the pause left by the close button, so that a 1 found below could come from the OK
    // button alone.
    host.Window().SetStatusPollPausedOnPages(0);
    ::ShowWindow(host.Hwnd(), SW_SHOWNOACTIVATE);
    auto* ok = new CButtonUI;
    ok->SetName(L"nodevice_ok_btn");
    // The root container takes ownership of the added button and deletes it with its other
    // children.
    static_cast<CContainerUI*>(host.Window().GetPaintManager().GetRoot())->Add(ok);
    Click(host, ok);
    EXPECT_FALSE(::IsWindowVisible(host.Hwnd()));
    for (COlvaneUSBDevice* page : host.Window().GetKeyboardDevices())
        EXPECT_EQ(0, page->IsStatusPollPaused()) << "only the close button pauses the polls";
}

TEST(CommandDispatch, LightControlSwitchTurnsBackAfterTwoClicksInTheInterfaceLanguage) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ListenerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"LightStateListener";
    RegisterClassW(&wc);
    // A broadcast reaches top-level windows, hidden ones included, but not message-only windows,
    // so the listener is a popup that is never shown.
    HWND listener = CreateWindowExW(0, wc.lpszClassName, L"listener", WS_POPUP, 0, 0, 10, 10, nullptr,
                                    nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, listener);
    ShellHost host;
    ASSERT_TRUE(host.Start());
    host.Window().ApplyLanguage(0); // English
    ShellHost::Pump(100);
    // Whatever starting and the language change sent is dropped, leaving the two clicks to be
    // counted.
    g_LightStates.clear();
    CControlUI* status = Find(host, L"control_light_status");
    ASSERT_NE(nullptr, status);
    const std::wstring initial = status->GetText().GetData();
    EXPECT_EQ(L"Host lighting", initial);

    const std::vector<COlvaneUSBDevice*> pages = host.Window().GetKeyboardDevices();
    ASSERT_FALSE(pages.empty());
    Click(host, status);
    const std::wstring off = status->GetText().GetData();
    EXPECT_EQ(L"Device lighting", off);
    EXPECT_FALSE(HasChinese(off));
    EXPECT_EQ(0, pages[0]->IsLightControlled());
    Click(host, status);
    EXPECT_EQ(initial, status->GetText().GetData());
    EXPECT_EQ(1, pages[0]->IsLightControlled());
    // Pumping for up to three seconds covers broadcasts that arrive after the click has returned.
    ASSERT_TRUE(ShellHost::PumpUntil([] { return g_LightStates.size() >= 2; }, 3000));
    // The first click gives control away (0) and the second takes it back (1); the order is part
    // of the check.
    EXPECT_EQ((std::vector<LPARAM>{0, 1}), g_LightStates);

    // The other language follows without a click.
    host.Window().ApplyLanguage(1);
    EXPECT_EQ(L"控制灯光", std::wstring(status->GetText().GetData()));
    DestroyWindow(listener);
}

TEST(CommandDispatch, TestSlidersLabelTheirValue) {
    ShellHost host;
    ASSERT_TRUE(host.Start());
    auto* root = static_cast<CContainerUI*>(host.Window().GetPaintManager().GetRoot());
    static const struct {
        const wchar_t* slider;
        const wchar_t* label;
        const wchar_t* text;
    } kSliders[] = {{L"R_light_slider", L"R_light_label", L"R 7"},
                    {L"G_light_slider", L"G_light_label", L"G 7"},
                    {L"B_light_slider", L"B_light_label", L"B 7"}};
    for (const auto& s : kSliders) {
        SCOPED_TRACE(testing::Message() << std::string(s.slider, s.slider + wcslen(s.slider)));
        auto* slider = new CSliderUI;
        slider->SetName(s.slider);
        slider->SetMaxValue(100);
        auto* label = new CLabelUI;
        label->SetName(s.label);
        // Both controls must be in the tree before the notification, because the label is found by
        // its name.
        root->Add(slider);
        root->Add(label);
        slider->SetValue(7);
        host.Window().GetPaintManager().SendNotify(slider, DUI_MSGTYPE_VALUECHANGED);
        EXPECT_EQ(s.text, std::wstring(label->GetText().GetData()));
    }
    // Without its label a slider does nothing else.
    auto* lone = new CSliderUI;
    lone->SetName(L"R_light_slider");
    root->Add(lone);
    host.Window().GetPaintManager().SendNotify(lone, DUI_MSGTYPE_VALUECHANGED);
}

int CountProcesses(const wchar_t* exe) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless the structure's size is filled in first.
    entry.dwSize = sizeof(entry);
    int n = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (_wcsicmp(entry.szExeFile, exe) == 0)
            ++n;
    CloseHandle(snapshot);
    return n;
}

TEST(CommandDispatch, ControlPanelPagesOutsideKeyboardAndMouseRunNothingAndLeaveNoHandle) {
    // The page number travels inside the thread's pointer argument. Calling the thread function
    // directly tests the numbers on both sides of the valid pages without starting a thread.
    for (intptr_t page : {intptr_t(-1), intptr_t(2), intptr_t(99)})
        EXPECT_EQ(0u, CMainWnd::ControlPanelThread(reinterpret_cast<void*>(page)));
    ShellHost host;
    ASSERT_TRUE(host.Start());
    // Other programs may be running rundll32 already, so the count is compared with this one and
    // not with zero.
    const int running = CountProcesses(L"rundll32.exe");
    auto* button = new CButtonUI;
    button->SetName(L"windowdeviceset_7");
    static_cast<CContainerUI*>(host.Window().GetPaintManager().GetRoot())->Add(button);
    DWORD before = 0, after = 0;
    GetProcessHandleCount(GetCurrentProcess(), &before);
    for (int i = 0; i < 20; ++i)
        Click(host, button);
    // Gives threads started by the clicks time to end before handles are counted.
    ShellHost::Pump(300);
    GetProcessHandleCount(GetCurrentProcess(), &after);
    // Twenty clicks that each leaked a handle would add at least 20, while the margin of 10 allows
    // for unrelated changes in the process.
    EXPECT_LT(after, before + 10) << "each click's thread handle is closed";
    EXPECT_EQ(running, CountProcesses(L"rundll32.exe"));
}

} // namespace
