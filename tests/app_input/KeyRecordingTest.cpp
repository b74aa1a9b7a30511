/*
 * Runs the key page inside the application's main window and follows recorded input from the hooks
 * to the edit controls, the macro list, the profile and macro files and the data sent to the
 * device. KeyPageHost supplies the window, the page and the device side, and BoxAnswerer records
 * message boxes and answers them. Focus on the key edit starts a single-key capture, while the
 * macro page's start button starts a macro recording. Tests pump messages after each action, since
 * the effects arrive through the message loop, and then check the capture mode, the unsaved state
 * and the stored result.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/KeyPageHost.h"
#include "app/input/HookMessages.h"
#include "hookdll/HookProtocol.h"
#include "link/files/JsonAccess.h"
#include "link/files/JsonFileHelper.h"
#include "link/files/TextConvert.h"

using namespace DuiLib;

namespace {

// Never sets the extended flag, so it suits only keys without it, such as A and left Ctrl.
void SendKey(WORD vk, WORD scan, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = scan;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof(in));
}

// Acts at the current cursor position, so a click meant for a control needs the cursor placed on
// it first.
void SendMouse(DWORD flags, DWORD data = 0) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    in.mi.mouseData = data;
    SendInput(1, &in, sizeof(in));
}

// The keyboard page of the real main window, shown in front, with capture through the real hooks.
class KeyRecordingTest : public ::testing::Test {
protected:
    // The hook messages are registered before the window starts. The window is then brought to the
    // front, because synthetic keys go to the foreground window when no hook takes them.
    void SetUp() override {
        ASSERT_TRUE(RegisterHookMessages());
        ASSERT_TRUE(m_Host.Start());
        ::SetForegroundWindow(m_Host.Window().GetHWND());
    }
    // Ends any capture a failed test left running, so the hooks do not go on taking input in the
    // next test.
    void TearDown() override { m_Host.Window().EndInputCapture(); }
    // Zero means that no capture is running.
    int Mode() { return m_Host.Window().GetDeviceHook().GetMode(); }

    KeyPageHost m_Host;
    BoxAnswerer m_Boxes;
};

} // namespace

// Follows one combination through the whole chain: captured by the hook, shown in the edit and the
// Ctrl check, saved, and then read back from both the device's key table and the profile file.
TEST_F(KeyRecordingTest, LeftCtrlThenACapturedAndSavedGiveCtrlAInTheKeyTableAndTheProfile) {
    m_Host.Page().ShowFunctionPage(2);
    m_Host.Page().SelectKey(5);
    m_Host.SelectFunction(KEYSET_ITEM_KEYBOARD);
    auto* edit = m_Host.Find<CEditUI>(L"keyset_keyboard_text_edit");
    ASSERT_NE(nullptr, edit);
    m_Host.Window().GetPaintManager().SetFocus(edit, false);
    ShellHost::Pump(0);
    ASSERT_EQ(HookProtocol::kModeSingleKey, Mode()) << "the key edit's focus starts the capture";

    // Ctrl goes down first and comes up last, so A is pressed and released while it is held.
    SendKey(VK_LCONTROL, 0x1D, false);
    SendKey('A', 0x1E, false);
    SendKey('A', 0x1E, true);
    SendKey(VK_LCONTROL, 0x1D, true);
    // Only the plain key appears as text; the modifier is shown by its check box.
    ASSERT_TRUE(ShellHost::PumpUntil([&] { return edit->GetText() == L"A"; }, 3000))
        << "the key's text shows";
    EXPECT_EQ(1, m_Host.KeySet().GetComboKeyCheck()) << "Ctrl stays checked";
    // The captured key is an unsaved edit, so the page does not count as idle until the save
    // below.
    EXPECT_TRUE(m_Host.Window().IsKeyEditIdle() == false);

    // Another control takes the focus: the capture ends with it.
    m_Host.Window().GetPaintManager().SetFocus(m_Host.Find<CControlUI>(L"keyset_function_combo"), false);
    ShellHost::Pump(0);
    EXPECT_EQ(0, Mode());

    m_Host.Firmware().ClearReceived();
    m_Host.Click(L"key_butt_prosave");
    ShellHost::Pump(0);
    // The key table is ordered by position and not by key index, so index 5 has to be translated
    // first. The profile file is read by the index itself.
    const int position = m_Host.Page().GetKeyMaps().PositionOf(5);
    EXPECT_EQ((std::vector<uint8_t>{0x20, 0x01, 0x04}), m_Host.KeyTableEntry(position)) << m_Host.Log();
    const std::vector<KeyAssignmentRecord> file = m_Host.ProfileFileKeys();
    // Stops the test before file[5] is read from a list that is too short.
    ASSERT_GT(file.size(), 5u);
    // The record repeats the key index 5 and then carries the same three bytes as the device's
    // entry.
    EXPECT_EQ((KeyRecord{5, 0x20, 0x01, 0x04, 0}), file[5].Assignment);
    EXPECT_TRUE(m_Host.Window().IsKeyEditIdle());
    EXPECT_TRUE(m_Boxes.Texts().empty());
}

// Six events are sent: three presses and one release of A, and one press of each X button. The two
// repeated presses are dropped, which leaves four rows. After the recording stops, the macro is
// assigned to a key and saved to check the order of the writes.
TEST_F(KeyRecordingTest, AMacroRecordedThroughTheHookKeepsEachPressOnceAndReachesTheDeviceBeforeTheKeys) {
    m_Host.WriteMacroLibrary({0});
    CListUI* names = m_Host.PickMacro(0);
    CListUI* actions = m_Host.Find<CListUI>(L"macro_action_list");
    ASSERT_TRUE(names && actions);

    m_Host.Click(L"macro_btn_starredio");
    ShellHost::Pump(0);
    ASSERT_EQ(HookProtocol::kModeMacro, Mode());
    // The device tabs are disabled during a recording, so the user cannot switch to another device
    // in the middle of it.
    EXPECT_FALSE(m_Host.Window().GetPaintManager().FindControl(L"device_select_layout")->IsEnabled());

    // A held key repeats its press; the forward and the back button share their messages.
    SendKey('A', 0x1E, false);
    SendKey('A', 0x1E, false);
    SendKey('A', 0x1E, false);
    SendKey('A', 0x1E, true);
    SendMouse(MOUSEEVENTF_XDOWN, XBUTTON2);
    SendMouse(MOUSEEVENTF_XDOWN, XBUTTON1);
    ASSERT_TRUE(ShellHost::PumpUntil([&] { return actions->GetCount() >= 4; }, 3000)) << actions->GetCount();
    // The wait above ends at the fourth row. Pumping a little longer gives a surplus row the
    // chance to appear before the exact count is checked.
    ShellHost::Pump(100);
    ASSERT_EQ(4, actions->GetCount()) << "the repeats are dropped";
    struct Row {
        const char* action;
        int button;
        int type;
    } expected[] = {{"down", 0x04, 10}, {"up", 0x04, 10}, {"down", 16, 1}, {"down", 8, 1}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Json::Value event;
        // Each list row carries its event as JSON text in its user data, so the check reads the
        // stored event and not the displayed text.
        Json::Reader().parse(WideToUtf8(actions->GetItemAt(i)->GetUserData().GetData()), event);
        EXPECT_EQ(expected[i].action, JsonAccess::ToText(JsonAccess::Peek(event, "Action")));
        EXPECT_EQ(expected[i].button, JsonAccess::ToInt(JsonAccess::Peek(event, "Button")));
        EXPECT_EQ(expected[i].type, JsonAccess::ToInt(JsonAccess::Peek(event, "Type")));
        // Each row holds the pause after its event in whole milliseconds, as text.
        const std::string delay = JsonAccess::ToText(JsonAccess::Peek(event, "Delay"));
        EXPECT_TRUE(JsonAccess::Peek(event, "Delay").isString());
        // Digits alone rule out a sign or a fraction, such as "-3" or "12.5". The empty string
        // needs its own check, because find_first_not_of returns npos for it as well.
        EXPECT_TRUE(!delay.empty() && delay.find_first_not_of("0123456789") == std::string::npos) << delay;
    }

    // The user clicks the stop button; that click is not part of the macro.
    CControlUI* stop = m_Host.Find<CControlUI>(L"macro_btn_stopredio");
    ASSERT_NE(nullptr, stop);
    ASSERT_TRUE(stop->IsVisible()) << stop->IsVisible() << " start "
                                   << m_Host.Find<CControlUI>(L"macro_btn_starredio")->IsVisible();
    RECT window = {};
    ::GetWindowRect(m_Host.Window().GetHWND(), &window);
    // The control's rectangle is relative to the window, so the window's corner is added to its
    // centre. With the window at 100 and the button from 20 to 60, the cursor goes to 140.
    const RECT pos = stop->GetPos();
    ::SetCursorPos(window.left + (pos.left + pos.right) / 2, window.top + (pos.top + pos.bottom) / 2);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(ShellHost::PumpUntil([&] { return Mode() == 0; }, 3000)) << "the click stops the recording";
    // The stop click passed through the same mouse hook as the recorded buttons, yet it must not
    // add a row.
    EXPECT_EQ(4, actions->GetCount());
    EXPECT_TRUE(m_Host.Find<CControlUI>(L"macro_btn_starredio")->IsVisible());
    EXPECT_FALSE(m_Host.Window().IsKeyEditIdle()) << "the macro waits for the save to the device";

    m_Host.Page().ShowFunctionPage(2);
    m_Host.Page().SelectKey(5);
    m_Host.SelectFunction(KEYSET_ITEM_MACRO);
    m_Host.SelectRow(L"keyset_macro_combo", 0);
    // Clearing just before the save keeps earlier traffic out of the log, so the order found below
    // belongs to this save alone.
    m_Host.Firmware().ClearReceived();
    m_Host.Click(L"key_butt_prosave");
    ShellHost::Pump(0);
    const std::string log = m_Host.Log();
    const size_t macros = log.find("WRITE_MACROS");
    const size_t keys = log.find("WRITE_KEYMAP");
    // Both names must be found before they are compared. A missing WRITE_KEYMAP would give npos,
    // the largest value, and the comparison would pass without it.
    ASSERT_NE(std::string::npos, macros) << log;
    ASSERT_NE(std::string::npos, keys) << log;
    EXPECT_LT(macros, keys);
    const auto image = m_Host.Firmware().ParseMacroImage();
    ASSERT_EQ(1u, image.entries.size());
    EXPECT_EQ((std::vector<uint8_t>{0x70, 0, 0}),
              m_Host.KeyTableEntry(m_Host.Page().GetKeyMaps().PositionOf(5)));
}

// Each case starts a capture by focusing the key edit, ends it in one particular way and expects
// mode 0. Removing the tab comes last because nothing brings it back for a further case.
TEST_F(KeyRecordingTest, KeyCaptureEndsWhenTheWindowLosesItsFocusHidesOrTheDeviceGoes) {
    m_Host.Page().ShowFunctionPage(2);
    m_Host.Page().SelectKey(5);
    m_Host.SelectFunction(KEYSET_ITEM_KEYBOARD);
    auto* edit = m_Host.Find<CEditUI>(L"keyset_keyboard_text_edit");
    ASSERT_NE(nullptr, edit);
    CMainWnd& window = m_Host.Window();
    const struct {
        const char* name;
        void (*end)(CMainWnd&, COlvaneKeyboardDevice&);
    } cases[] = {
        {"deactivated",
         [](CMainWnd& w, COlvaneKeyboardDevice&) {
             ::SendMessageW(w.GetHWND(), WM_ACTIVATE, WA_INACTIVE, 0);
         }},
        {"hidden to the tray",
         [](CMainWnd& w, COlvaneKeyboardDevice&) {
             // The window is shown again without being activated, so the next case does not start
             // with it hidden.
             w.HideToTray();
             ::ShowWindow(w.GetHWND(), SW_SHOWNOACTIVATE);
         }},
        {"the device's tab removed",
         [](CMainWnd& w, COlvaneKeyboardDevice& page) {
             auto* bar =
                 dynamic_cast<CContainerUI*>(w.GetPaintManager().FindControl(L"device_select_layout"));
             // Without the tab bar the index is -1, which names no tab.
             w.RemoveDeviceOption(bar ? bar->GetItemIndex(page.GetDeviceOption()) : -1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the focus first makes the next call a real change of focus, even if the edit
        // still has it from the case before.
        window.GetPaintManager().SetFocus(nullptr, false);
        window.GetPaintManager().SetFocus(edit, false);
        ShellHost::Pump(0);
        ASSERT_EQ(HookProtocol::kModeSingleKey, Mode());
        c.end(window, m_Host.Page());
        ShellHost::Pump(0);
        EXPECT_EQ(0, Mode());
    }
}

// A recording that ends without its stop button (the window hidden, the device gone; a
// deactivation does not end it) keeps its rows as an unsaved edit; picking another macro then asks whether
// they go into the macro they were recorded for.
TEST_F(KeyRecordingTest, ARecordingEndedWithoutItsStopButtonKeepsItsRowsUntilTheUserSays) {
    // Gives the first macro one event and the second two, so the number of rows shows which macro
    // is on display.
    m_Host.WriteMacroLibrary({1, 2});
    m_Host.Page().ShowFunctionPage(3);
    CListUI* names = m_Host.Find<CListUI>(L"macro_name_list");
    CListUI* actions = m_Host.Find<CListUI>(L"macro_action_list");
    ASSERT_TRUE(names && actions);
    const std::wstring file = m_Host.Macros()->GetMacroDir().GetData() + std::wstring(L"m0.mac");
    // Reads the file again on every call, so it tells what has been saved and not what the list
    // shows.
    auto eventsInFile = [&] {
        return int(JsonAccess::Peek(JsonFileHelper::ReadJsonFile(file.c_str()), "Events").size());
    };
    CMainWnd& window = m_Host.Window();
    const struct {
        const char* name;
        void (*end)(CMainWnd&, COlvaneKeyboardDevice&);
        bool save;
    } cases[] = {
        {"hidden to the tray, then given up",
         [](CMainWnd& w, COlvaneKeyboardDevice&) {
             w.HideToTray();
             ::ShowWindow(w.GetHWND(), SW_SHOWNOACTIVATE);
         },
         false},
        {"the device's tab removed and back, then saved",
         [](CMainWnd& w, COlvaneKeyboardDevice& page) {
             auto* bar =
                 dynamic_cast<CContainerUI*>(w.GetPaintManager().FindControl(L"device_select_layout"));
             // The index is taken before the removal, since the tab can no longer be looked up
             // afterwards, and it serves to put the tab back in the same place.
             const int index = bar ? bar->GetItemIndex(page.GetDeviceOption()) : -1;
             w.RemoveDeviceOption(index);
             w.ShowDeviceOption(index, true, true);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before ended on the second macro, so the first is selected again, and its file
        // is counted afresh.
        ASSERT_TRUE(names->SelectItem(0, false, true));
        ShellHost::Pump(0);
        const int before = eventsInFile();
        ASSERT_EQ(before, actions->GetCount());
        m_Host.Click(L"macro_btn_starredio");
        ShellHost::Pump(0);
        ASSERT_EQ(HookProtocol::kModeMacro, Mode());
        // The events are encoded as the hook would send them and handed straight to the window.
        // The rows are therefore there at once, without waiting for input to pass through the
        // hooks.
        for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
            WPARAM wParam = 0;
            LPARAM lParam = 0;
            HookProtocol::EncodeKeyEvent({uint16_t(message), 'A', 0x1E, 0}, wParam, lParam);
            window.OnHookKbMacro(wParam, lParam);
        }
        ASSERT_EQ(before + 2, actions->GetCount());

        c.end(window, m_Host.Page());
        ShellHost::Pump(0);
        ASSERT_EQ(0, Mode());
        // The page must be the active one again, also after its tab was removed and restored, or
        // the rows would belong to a page not on display.
        ASSERT_EQ(&m_Host.Page(), window.GetActiveDevice());
        EXPECT_EQ(before + 2, actions->GetCount()) << "the recorded rows stay";
        EXPECT_EQ(before, eventsInFile()) << "and wait for a save";
        EXPECT_FALSE(window.IsKeyEditIdle());

        m_Boxes.Clear();
        // The answer is queued before the selection, because the question comes up while the
        // selection is being handled.
        m_Boxes.Queue(c.save);
        ASSERT_TRUE(names->SelectItem(1, false, true));
        ShellHost::Pump(0);
        EXPECT_EQ(1u, m_Boxes.Texts().size()) << "picking another macro asks";
        EXPECT_EQ(2, actions->GetCount()) << "the other macro is shown";
        // With one event in the file and two recorded, giving up leaves one and saving makes
        // three.
        EXPECT_EQ(c.save ? before + 2 : before, eventsInFile());
    }
}
