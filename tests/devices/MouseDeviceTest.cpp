/*
 * Runs the mouse page, its device tab and its power row against an emulated mouse that answers on
 * a wired and a receiver interface. The fixture sets up the firmware's state and builds the
 * control tree by hand. A test then calls Attach to open one link and Connect to run the tab's
 * read-out, acts on the page, and compares the firmware's command log, the saved profile file and
 * the controls. The log keeps growing, so tests clear it before the step they measure, and faults
 * are placed by the number of the request they hit. Timers are called directly and the lighting
 * clock is a local variable, which keeps most checks independent of real time.
 */
#include <windows.h>
#include <shlobj.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devices/HostileInput.h"
#include "devices/SyncLightCheck.h"
#include "link/ProfileTestFolder.h"

#include "devices/mouse/MouseDpiScale.h"
#include "devices/mouse/OlvaneMouseDevice.h"
#include "dui/ControlHost.h"
#include "emu/EmuBus.h"
#include "emu/EmuMouse.h"
#include "link/hid/HidCommandPacket.h"
#include "link/files/JsonFileHelper.h"
#include "pages/widgets/DeviceKeyButtonUI.h"
#include "pages/panels/DeviceOptionUI.h"
#include "pages/panels/MpDevicePowerUI.h"
#include "pages/widgets/SelectPanelUI.h"

namespace {

using namespace DuiLib;

// The result keeps its trailing separator, so callers append a file name directly.
std::wstring ResourceDir() {
    std::wstring s = RESOURCES_DIR L"/DefaultData/";
    for (wchar_t& c : s)
        if (c == L'/')
            c = L'\\';
    return s;
}

// The record of profile 1 as the mouse holds it: trail at brightness 3, page speed 1, red,
// active stage 2, polling-rate option 3.
std::array<uint8_t, MouseFirmware::kRecordSize> DeviceRecord() {
    std::array<uint8_t, MouseFirmware::kRecordSize> r{};
    r[1] = 5;
    r[2] = 3;
    // The mouse counts speed the other way round from the page: the page shows 4 minus this byte,
    // so 3 is read as speed 1.
    r[3] = 3;
    r[6] = 0xFF;
    r[11] = 3;
    r[12] = 2;
    return r;
}

// An index below 0 uses the prefix as the whole name; otherwise the number is appended, so "key_"
// with 3 gives "key_3". The control is returned so that it can be created, named and added in one
// expression. Control() below builds its names by the same rule.
template <class T> T* Named(T* control, const wchar_t* prefix, int index = -1) {
    CDuiString name = prefix;
    if (index >= 0) {
        name.Format(L"%s%d", prefix, index);
    }
    control->SetName(name.GetData());
    return control;
}

// Owns one emulated mouse and one page for each test. The page knows 11 button functions while the
// firmware has only 7 key positions, so the tests also cover functions that have no place on the
// mouse.
class MouseDeviceTest : public ::testing::Test {
protected:
    static constexpr int kKeys = 11;

    MouseDeviceTest() {
        // The process id and a counter make the folder name different for each test and each
        // running process, so tests run side by side do not share profile files.
        static int s_Count = 0;
        m_Folder =
            L"mouse_test_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++s_Count);
        std::vector<MouseFirmware::KeyCode> codes;
        // Position 0 holds the right button, 1 the left; the mouse has no DPI-down button.
        for (size_t f : {1, 0, 3, 2, 4, 10, 5}) {
            // Each position holds three bytes, so the 7 positions make the 21-byte key table that
            // the command logs show. Function 6 is not in the list and must later map to no
            // position.
            const uint8_t* row = MouseKeyTable::kButtonFunctions[f];
            codes.push_back({row[0], row[1], row[2]});
        }
        m_Mouse.Wired().SetKeys(codes);
        m_Mouse.Wired().SetMacroUnits(2);
        m_Mouse.Wired().SetRecoilCapacity(4096);
        m_Mouse.Wired().SetDpiScale(0x3325, 100, 120, 200);
        // The record goes into slot 1 and slot 1 is made active, so a read-out that ignored the
        // active profile and took slot 0 would not find these values.
        m_Mouse.Wired().SetRecord(1, DeviceRecord());
        m_Mouse.Wired().SetActiveProfile(1);
        m_WiredPath = m_Mouse.PlugWired(m_Bus);
        m_ReceiverPath = m_Mouse.PlugReceiver(m_Bus);
        BuildPage();
    }

    // The controls are deleted here, in the destructor's body, while the host, the bus and the
    // emulated mouse still exist; members are destroyed only afterwards.
    ~MouseDeviceTest() override {
        CHidChannel& ch = m_Device->GetCommandChannel();
        // The open flag is cleared before the handles are closed, so the channel no longer counts
        // as connected once its devices are gone.
        ch.m_Open = 0;
        ch.m_WiredDevice.Close();
        ch.m_ReceiverDevice.Close();
        auto* root = m_Host.Root();
        while (root->GetCount() > 0) {
            CControlUI* child = root->GetItemAt(0);
            // The second argument keeps Remove from destroying the child, which is why the delete
            // follows. Taking item 0 until none is left avoids indexes that shift while the list
            // shrinks.
            root->Remove(child, true);
            delete child;
        }
        // The error code overload reports a failure without throwing, and an exception leaving a
        // destructor would end the whole test run.
        std::error_code ec;
        std::filesystem::remove_all(m_ProfileDir, ec);
    }

    // Builds in code the controls that the page looks up by name. The order matters: the device
    // gets its settings and its whole tree first, then everything is hung under the host's root,
    // and only then does InitPage run.
    void BuildPage() {
        m_Device = new COlvaneMouseDevice;
        m_Device->SetPageXml(L"mouse.xml");
        m_Device->SetKeyCount(kKeys);
        m_Device->SetLightCount(CMouseLightEngine::kLedCount);
        m_Device->SetDeviceFolder(m_Folder.c_str());
        m_Device->SetProfileFolder(m_Profiles.Path(L""));
        m_Device->SetDefaultDataDir(ResourceDir().c_str());
        // The default profile is one made for a keyboard. The connect test relies on this when it
        // checks that none of its key codes end up on the mouse's buttons.
        m_Device->GetProfileDocument().SetDefaultProfilePath((ResourceDir() + L"Keyboard.json").c_str());
        m_Device->SetProfileUUID(L"{mouse-profile}");
        m_Device->SetLightConfigName(L"zepra_light");
        m_Device->SetLightListIndex(1);

        // The picture becomes tab 0 and the settings tab 1; the key list test selects tab 1 by
        // that number.
        auto* tabs = Named(new CTabLayoutUI, L"mouse_device_seting_layout");
        auto* picture = new CSelectPanelUI;
        for (int i = 0; i < kKeys; ++i)
            picture->Add(Named(new CDeviceKeyButtonUI, L"key_", i));
        // Each LED button carries its light name as user data besides its control name.
        for (int i = 0; i < CMouseLightEngine::kLedCount; ++i) {
            auto* light = Named(new CDeviceKeyButtonUI, L"led_", i);
            CDuiString data;
            data.Format(L"light_%d", i);
            light->SetUserData(data.GetData());
            picture->Add(light);
        }
        // The group that shows the LEDs whatever the host lighting, and the logo.
        for (int i : {2, 0, 1})
            picture->Add(Named(new CDeviceKeyButtonUI, L"light_0_", i));
        auto* logo = new CDeviceKeyButtonUI;
        logo->SetToolTip(L"logo");
        picture->Add(logo);
        // The logo has a tooltip but no control name, so Control() cannot find it and the pointer
        // is kept instead.
        m_Logo = logo;
        tabs->Add(picture);
        auto* settings = new CVerticalLayoutUI;
        for (int i = 0; i < COlvaneMouseDevice::kDpiStageCount; ++i) {
            auto* row = Named(new CHorizontalLayoutUI, L"DPI_layout_", i);
            row->Add(Named(new COptionUI, L"DPI_enable_check_", i));
            row->Add(Named(new COptionUI, L"DPI_select_check_", i));
            row->Add(Named(new CSliderUI, L"DPI_slider_", i));
            row->Add(Named(new CEditUI, L"DPI_edit_", i));
            row->Add(Named(new CControlUI, L"DPI_color_option_", i));
            settings->Add(row);
        }
        for (int i = 0; i < COlvaneMouseDevice::kPollingRateCount; ++i)
            settings->Add(Named(new COptionUI, L"polling_rate_option_", i));
        settings->Add(Named(new CListUI, L"device_setkeyinfo_list"));
        settings->Add(Named(new CLabelUI, L"text_test"));
        tabs->Add(settings);
        m_Device->Add(tabs);

        m_Power = new CMpDevicePowerUI;
        m_Power->SetDeviceInfo(2, 0);
        m_Power->Add(Named(new CLabelUI, L"device_power_value"));
        m_Power->Add(Named(new CControlUI, L"device_wuxian_logo"));
        m_Power->Add(Named(new CControlUI, L"device_power_status"));
        m_Power->Add(Named(new CProgressUI, L"device_Power_progress"));
        m_Power->Add(Named(new CControlUI, L"device_phone_type"));
        m_Tab = new CDeviceOptionUI;
        m_Host.Root()->Add(m_Device);
        m_Host.Root()->Add(m_Power);
        m_Host.Root()->Add(m_Tab);
        m_Device->InitPage();
        // The power row sits beside the device and not inside it, so the device has to be given
        // the pointer. It also means that Control(), which searches below the device, does not
        // find the row's labels.
        m_Device->SetPowerControl(m_Power);
        m_Device->SetHasPowerStatus(1);
        m_Tab->SetDevice(m_Device);
        // Read after the folder settings and InitPage; the recoil tests copy their files here and
        // the destructor removes the folder.
        m_ProfileDir = m_Device->GetProfileDir().GetData();
        // The picture is painted only while it is on screen.
        ShowWindow(m_Host.Hwnd(), SW_SHOWNOACTIVATE);
    }

    // The main window's attach: channel A opens the claimed interface.
    void Attach(bool receiver) {
        CHidChannel& ch = m_Device->GetCommandChannel();
        CHidDevice& dev = receiver ? ch.m_ReceiverDevice : ch.m_WiredDevice;
        // A failed assertion returns from Attach only, and the test body goes on, so a failure
        // here shows first and the later ones in the same test follow from it. The open flag is
        // set last, once the handle and the connection mode are in place.
        ASSERT_TRUE(dev.Open((receiver ? m_ReceiverPath : m_WiredPath).c_str(), 1, 1, 1, 0));
        ch.SetConnectionMode(receiver ? 2 : 1);
        ch.m_Open = 1;
    }
    // The device tab's connect chain as the main window starts it.
    void Connect() {
        // Arms the timer and then calls its handler directly, without waiting for the message
        // loop. The read-out has finished when this returns, so tests can look at the log at once.
        m_Tab->StartConnectTimer();
        m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_CONNECT);
    }

    // Each link has its own command log and its own faults, but what the mouse holds is shared:
    // tests set the record or the status on the wired side and read it back through the receiver.
    MouseFirmware& Active(bool receiver) { return receiver ? m_Mouse.Receiver() : m_Mouse.Wired(); }
    std::string ProfileBytes() const { return ProfileTestBytes(m_Device->GetProfilePath().GetData()); }
    // Returns an empty string when the file cannot be opened, so a caller comparing two readings
    // should first check that the earlier one is not empty. The loop ends when a read fails or
    // returns 0 bytes, which is how ReadFile reports the end of a file.
    static std::string ProfileTestBytes(const std::wstring& path) {
        std::string out;
        HANDLE h =
            CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return out;
        char buf[4096];
        DWORD n = 0;
        while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n)
            out.append(buf, n);
        CloseHandle(h);
        return out;
    }
    // Gives nullptr both when no control has the name and when it has another type, so a test that
    // names the wrong class sees the same result as a missing control.
    template <class T> T* Control(const wchar_t* prefix, int index = -1) {
        CDuiString name = prefix;
        if (index >= 0)
            name.Format(L"%s%d", prefix, index);
        return dynamic_cast<T*>(m_Host.Manager().FindSubControlByName(m_Device, name.GetData()));
    }

    ProfileTestFolder m_Profiles;
    ControlHost m_Host;
    EmuBus m_Bus;
    EmuMouse m_Mouse{0x320F, 0x50EF};
    std::wstring m_WiredPath, m_ReceiverPath, m_Folder, m_ProfileDir;
    // Plain pointers into the tree under the host's root. The destructor deletes the top-level
    // controls, so a test must not delete any of these itself.
    COlvaneMouseDevice* m_Device = nullptr;
    CMpDevicePowerUI* m_Power = nullptr;
    CDeviceOptionUI* m_Tab = nullptr;
    CDeviceKeyButtonUI* m_Logo = nullptr;
};

// Runs the same read-out over the cable and then through the receiver and expects identical
// results; only the number of link queries differs.
TEST_F(MouseDeviceTest, ConnectReadsTheMouseIntoTheProfileAndThePageOnBothLinks) {
    ASSERT_TRUE(m_Mouse.Found());
    for (bool receiver : {false, true}) {
        SCOPED_TRACE(receiver ? "receiver" : "wired");
        if (receiver) {
            // The wired link is given up before the receiver is attached, since both share the one
            // command channel.
            m_Device->GetCommandChannel().m_Open = 0;
            m_Device->GetCommandChannel().m_WiredDevice.Close();
        }
        Attach(receiver);
        Active(receiver).ClearReceived();
        Connect();
        // The numbers are length and offset: 34 bytes of information, 21 bytes for 7 key
        // positions, then one byte naming the active profile. That byte is 1, so the record is
        // read from 128, one 128-byte slot in.
        const CommandLog log = Active(receiver).GetCommandLog();
        EXPECT_EQ("BEGIN, READ_INFO 34@0, READ_KEYMAP 21@0, END, READ_CONFIG 1@0, READ_CONFIG 71@128",
                  log.Text());
        // Through the receiver: the tab's link check, one before the read-out, one before each record read.
        EXPECT_EQ(receiver ? 4u : 0u, log.GetLinkQueryCount());

        EXPECT_EQ(1, m_Device->GetActiveProfile());
        EXPECT_EQ(2, m_Device->GetDeviceRecord().ActiveStage);
        // The firmware holds the right button at position 0 and the left at 1, so functions 0 and
        // 1 map crosswise. Function 6 is in none of the 7 positions.
        EXPECT_EQ(1, m_Device->GetKeyPositionMap().PositionOf(0));
        EXPECT_EQ(0, m_Device->GetKeyPositionMap().PositionOf(1));
        EXPECT_EQ(MouseKeyTable::kNone, m_Device->GetKeyPositionMap().PositionOf(6));

        // The mouse's lighting and stage are what the profile file now holds.
        CMouseProfiledata saved;
        // A second document loads the file from disk, so these checks see what was really saved
        // and not what the device keeps in memory.
        saved.SetDefaultProfilePath((ResourceDir() + L"Keyboard.json").c_str());
        saved.LoadProfile(m_Device->GetProfilePath());
        const LightInfoRecord light = saved.GetLightInfo();
        EXPECT_EQ(5, light.SelectItem);
        EXPECT_EQ(3, light.Light);
        EXPECT_EQ(1, light.Speed);
        EXPECT_EQ(0xFF, light.Red);
        // Called for its side effect: reading the stage list also reads the active stage that the
        // next line asks for.
        saved.GetDPIStages();
        EXPECT_EQ(2, saved.GetStageActive());

        // The page: slider ranges from the mouse, the active stage marked, the key list filled.
        auto* slider = Control<CSliderUI>(L"DPI_slider_", 2);
        ASSERT_NE(nullptr, slider);
        EXPECT_EQ(120, slider->GetMaxValue());
        EXPECT_TRUE(Control<COptionUI>(L"DPI_select_check_", 2)->IsSelected());
        EXPECT_FALSE(Control<COptionUI>(L"DPI_select_check_", 0)->IsSelected());
        // The edit must show the DPI value for the stored slider position, converted with the
        // scale the mouse itself reported.
        const std::vector<DpiStage> stages = m_Device->GetDpiStages();
        ASSERT_FALSE(stages.empty());
        const MouseDpiScale scale = MouseDpiScale::FromInfo(m_Device->GetDeviceInfo());
        EXPECT_EQ(std::to_wstring(scale.PositionToDpi(stages[0].StageDPIX)),
                  std::wstring(Control<CEditUI>(L"DPI_edit_", 0)->GetText().GetData()));
        auto* list = Control<CListUI>(L"device_setkeyinfo_list");
        EXPECT_EQ(kKeys, list->GetCount());
        // The shared default profile's keyboard codes never reach the mouse's buttons.
        const std::vector<KeyAssignmentRecord> keys = m_Device->GetKeyRecords();
        // All 11 functions are compared with the mouse's own table, including those without a
        // position on this mouse.
        for (int i = 0; i < kKeys; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(MouseKeyTable::kButtonFunctions[i][0], keys[size_t(i)].DefaultAssignment.FunctionType);
            EXPECT_EQ(1, m_Device->GetKeyButton(i)->GetKeySetFlag());
        }
    }
}

// Gives each button a different kind of assignment and checks the two texts of its row, the row's
// visibility and the button's tooltip.
TEST_F(MouseDeviceTest, TheKeyListNamesEachButtonAndItsAssignment) {
    Attach(false);
    Connect();
    std::vector<KeyAssignmentRecord> records = m_Device->GetKeyRecords();
    ASSERT_GE(records.size(), size_t(kKeys));
    // Without a text file the translator gives the ids back. Buttons 7 and 9 get no label (no macro
    // names): their rows are created hidden and empty when the rows after them are; button 5 is hidden
    // by the skin, so its row exists but stays hidden.
    struct Case {
        // The row number is the function number, and the three values replace that function's
        // assignment. For a keyboard key, p1 holds the modifier bits and p2 the HID usage: 0x10 is
        // right Ctrl and 0x12 is O. The gun number counts from 0, so 2 is shown as gun 3.
        int type, p1, p2;
        const wchar_t* own;
        const wchar_t* assigned; // nullptr: no label
    } cases[kKeys] = {
        {0x10, 0x02, 0, L"mouse_key_left", L"mouse_key_right"},
        {0x10, 0x01, 0, L"mouse_key_right", L"mouse_key_left"},
        {0x20, 0x10, 0x12, L"mouse_key_middle", L"keyboard_key_RCtrl+keyboard_key_O"},
        {0x72, 2, 0, L"mouse_key_forward", L"gun_3_txt"},
        {0xD0, 0xA2, 1, L"mouse_key_back", L"关闭"},
        {0x30, 0xE9, 0, L"mouse_key_DPI_add", L"media_vol_add"},
        {0x20, 0, 0, L"mouse_key_DPI_sub", L"com_key_nothing"},
        {0x15, 0, 0, L"mouse_key_DPI_loop", nullptr},
        {0xA0, 0x1B, 0, L"keyboard_key_GM", L"keyboard_key_GM"},
        {0x70, 0, 0, L"mouse_key_M8_key", nullptr},
        {0x14, 0x78, 2, L"mouse_key_fire_key", L"mouse_key_fire_key"},
    };
    for (int i = 0; i < kKeys; ++i) {
        records[size_t(i)].Assignment.FunctionType = uint8_t(cases[i].type);
        records[size_t(i)].Assignment.Param1 = uint8_t(cases[i].p1);
        records[size_t(i)].Assignment.Param2 = uint8_t(cases[i].p2);
    }
    // Taken before the records change, because button 7 gets an assignment without a label and
    // must still have this text afterwards.
    const CDuiString keptText = m_Device->GetKeyButton(7)->GetUserToolText();
    m_Device->GetKeyButton(5)->SetVisible(false);
    // The list's tab is shown and the picture's is not: a row follows its button's own flag.
    Control<CTabLayoutUI>(L"mouse_device_seting_layout")->SelectItem(1);
    m_Device->SetKeyRecords(records);
    m_Device->RefreshKeyList();

    auto* list = Control<CListUI>(L"device_setkeyinfo_list");
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(kKeys, list->GetCount());
    for (int i = 0; i < kKeys; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.own);
        auto* row = dynamic_cast<CContainerUI*>(list->GetItemAt(i));
        ASSERT_NE(nullptr, row);
        ASSERT_EQ(2, row->GetCount());
        EXPECT_FALSE(row->IsEnabled());
        // Row 5 still gets both of its texts; only its visibility follows the hidden button. Rows
        // 7 and 9 are hidden because they have no label.
        EXPECT_EQ(c.assigned != nullptr && i != 5, row->IsVisible());
        EXPECT_STREQ(c.assigned ? c.own : L"", row->GetItemAt(0)->GetText().GetData());
        EXPECT_STREQ(c.assigned ? c.assigned : L"", row->GetItemAt(1)->GetText().GetData());
        CDeviceKeyButtonUI* button = m_Device->GetKeyButton(i);
        if (c.assigned) {
            EXPECT_STREQ(c.own, button->GetUserToolTitle().GetData());
            EXPECT_STREQ(c.assigned, button->GetUserToolText().GetData());
        }
    }
    // A button without a label keeps the texts it had.
    EXPECT_EQ(keptText, m_Device->GetKeyButton(7)->GetUserToolText());
    EXPECT_STREQ(L"mouse_key_DPI_loop", keptText.GetData());
}

// Follows one change the whole way: from the page's controls into the device, from there into the
// profile file, and finally into the record the mouse receives.
TEST_F(MouseDeviceTest, ADpiAndLightingChangeIsStoredSavedAndSent) {
    Attach(false);
    Connect();
    m_Mouse.Wired().ClearReceived();

    // The main window's handler: read the page, store, save, write.
    m_Device->SelectDpiStage(1);
    std::vector<DpiStage> stages = m_Device->GetDpiStages();
    ASSERT_GE(stages.size(), 2u);
    auto* edit = Control<CEditUI>(L"DPI_edit_", 1);
    edit->SetText(L"5400");
    // The stages were fetched as a copy, so the position read from the edit is put into that copy
    // and handed back with SetDpiStages.
    stages[1].StageDPIX = uint16_t(m_Device->DpiEditToSlider(1));
    m_Device->SetDpiStages(stages);
    LightInfoRecord light = m_Device->GetLightInfo();
    light.SelectItem = 3;
    light.Light = 2;
    light.Speed = 3;
    m_Device->SetLightInfo(light);
    m_Device->SaveProfile();
    EXPECT_EQ(1, m_Device->WriteConfig(0, 0, 1, 1920, 1080));

    // In this scale 5000 is position 48 and each position after it adds 200, so 5400 is two
    // further on, at 50.
    EXPECT_EQ(50, stages[1].StageDPIX);
    const CommandLog log = m_Mouse.Wired().GetCommandLog();
    // The record is written at offset 0, so it is parsed from slot 0, although the mouse's active
    // profile is 1.
    EXPECT_EQ("BEGIN, WRITE_CONFIG 71@0, END", log.Text());
    const MouseFirmware::ParsedRecord sent = m_Mouse.Wired().ParseRecord(0);
    EXPECT_EQ(1, sent.activeStage);
    EXPECT_EQ(50u, sent.stages[1].x);
    EXPECT_EQ(3, sent.effectCode);
    EXPECT_EQ(2, sent.brightness);
    // Page speed 3 goes out as 4 - 3 = 1.
    EXPECT_EQ(1, sent.speedCode);
    EXPECT_EQ(1920u, sent.screenWidth);
    EXPECT_EQ(1080u, sent.screenHeight);

    CMouseProfiledata saved;
    // Loaded afresh from disk; again the stage list is read before the active stage is asked for.
    saved.LoadProfile(m_Device->GetProfilePath());
    const std::vector<DpiStage> savedStages = saved.GetDPIStages();
    EXPECT_EQ(1, saved.GetStageActive());
    ASSERT_GE(savedStages.size(), 2u);
    EXPECT_EQ(50, savedStages[1].StageDPIX);
    EXPECT_EQ(3, saved.GetLightInfo().SelectItem);
}

// Turning a position into the shown text and back must not drift. If it did, a stage would move
// each time the page is stored, even when nobody touched it.
TEST_F(MouseDeviceTest, TheDpiEditGivesBackThePositionItShows) {
    Attach(false);
    Connect();
    auto* edit = Control<CEditUI>(L"DPI_edit_", 3);
    for (int position = 0; position <= 120; ++position) {
        SCOPED_TRACE(position);
        m_Device->SetDpiSlider(3, position);
        EXPECT_EQ(position, m_Device->DpiEditToSlider(3));
    }
    // Text between two positions falls to the lower one: 5100 lies between 5000 at 48 and 5200 at
    // 49 and gives 48. Empty text, text with letters in it and values below the first position
    // give 0.
    const struct {
        const wchar_t* text;
        int position;
    } typed[] = {{L"", 0},      {L"150", 0},   {L"1200", 10}, {L"5000", 48},
                 {L"5100", 48}, {L"5200", 49}, {L"12abc", 0}};
    for (const auto& t : typed) {
        SCOPED_TRACE(t.text);
        edit->SetText(t.text);
        EXPECT_EQ(t.position, m_Device->DpiEditToSlider(3));
    }
}

// Sends the three kinds of table a mouse takes besides its record, and checks which requests went
// out and what they carried.
TEST_F(MouseDeviceTest, KeyTableMacrosAndRecoilTablesReachTheMouse) {
    Attach(false);
    Connect();
    m_Mouse.Wired().ClearReceived();

    // The left button (function 0, position 1) now sends the right button.
    m_Device->SelectKey(0);
    KeyAssignmentRecord r = m_Device->GetKeyRecords()[0];
    r.Assignment.FunctionType = KEY_FUNCTION_MOUSE_BUTTON;
    r.Assignment.Param1 = 0x02;
    m_Device->SetSelectedKeyRecord(r);
    EXPECT_EQ(1, m_Device->WriteProfileKeyTable(0));
    // Without macros nothing needs writing; no image is sent.
    EXPECT_EQ(0, m_Device->WriteMacros(m_Device->GetUsedMacros()));

    // The tables are read from the device's profile folder, so the four files have to be there
    // before the write.
    for (int gun = 0; gun < 4; ++gun) {
        const std::wstring name = L"ShootData_" + std::to_wstring(gun) + L".Shoot";
        ASSERT_TRUE(CopyFileW((ResourceDir() + name).c_str(), (m_ProfileDir + name).c_str(), FALSE));
    }
    EXPECT_EQ(1, m_Device->WriteRecoilTables());

    const CommandLog log = m_Mouse.Wired().GetCommandLog();
    EXPECT_EQ("", log.CheckBracketing());
    const CommandLog::Transfer* keys = log.Find(CMD_WRITE_KEYMAP);
    ASSERT_NE(nullptr, keys);
    ASSERT_EQ(21u, keys->data.size());
    // Three bytes for each position: function 0 sits at position 1, so its new code starts at byte
    // 3, while bytes 0 to 2 belong to position 0.
    EXPECT_EQ(0x10, keys->data[3]);
    EXPECT_EQ(0x02, keys->data[4]);
    EXPECT_EQ(0x02, keys->data[1]); // position 0 keeps the right button
    EXPECT_EQ(1u, log.Count(CMD_WRITE_RECOIL));
    const ParsedMemoryImage recoil = m_Mouse.Wired().ParseRecoilImage();
    EXPECT_TRUE(recoil.valid);
    EXPECT_EQ(4u, recoil.entries.size());

    // A closed link writes nothing and says so.
    m_Device->GetCommandChannel().m_Open = 0;
    // The two calls report a closed link differently: -1 for macros, where 0 means done or nothing
    // to do, and 0 for the key table, where 1 means success.
    EXPECT_EQ(-1, m_Device->WriteMacros({0}));
    EXPECT_EQ(0, m_Device->WriteProfileKeyTable(0));
}

// A read that breaks off halfway must change neither the profile file nor the record in memory,
// and the device must recover when the link returns.
TEST_F(MouseDeviceTest, ALostReceiverLinkSavesNothingFromTheFailedRead) {
    Attach(true);
    Connect();
    const std::string before = ProfileBytes();
    ASSERT_FALSE(before.empty());
    const uint8_t stage = m_Device->GetDeviceRecord().ActiveStage;
    // The mouse now holds an all-zero record, so a read that got through would change the stage
    // from 2 to 0. The last check of the test relies on this to see that reading works again.
    m_Mouse.Wired().SetRecord(1, std::array<uint8_t, MouseFirmware::kRecordSize>{});

    // The link drops in the middle of the record read: link query, profile byte, link query, record.
    m_Mouse.Receiver().InjectFault(4, {FirmwareFault::LinkLost});
    m_Device->OnSyncRequest();
    EXPECT_EQ(before, ProfileBytes());
    EXPECT_EQ(stage, m_Device->GetDeviceRecord().ActiveStage);

    // With the mouse away nothing is read, written or saved; the tab keeps watching the link.
    m_Mouse.Receiver().SetWirelessLinked(false);
    m_Mouse.Receiver().ClearReceived();
    m_Device->OnSyncRequest();
    m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_STATUS);
    // While the mouse is away the writes must stop before their first request; the empty log
    // further down proves it for all of these calls together.
    EXPECT_EQ(0, m_Device->WriteConfig(0, 0, 1, 1920, 1080));
    EXPECT_EQ(-1, m_Device->WriteMacros({0}));
    m_Device->WriteRecoilTables();
    EXPECT_EQ("", m_Mouse.Receiver().GetCommandLog().Text());
    EXPECT_EQ(before, ProfileBytes());
    EXPECT_EQ(0, m_Device->CheckLink());
    // The link timer must be armed again after it has run, or the tab would not notice the mouse
    // coming back.
    m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_LINK);
    EXPECT_NE(0u, m_Tab->GetArmedInterval(CDeviceOptionUI::TIMER_DEVICE_LINK));

    // The mouse comes back: the next sync reads and saves again.
    m_Mouse.Receiver().SetWirelessLinked(true);
    m_Device->OnSyncRequest();
    EXPECT_EQ(0, m_Device->GetDeviceRecord().ActiveStage);
}

TEST_F(MouseDeviceTest, TheStatusReachesThePowerRowThroughTheTabTimer) {
    for (bool receiver : {false, true}) {
        SCOPED_TRACE(receiver ? "receiver" : "wired");
        if (receiver) {
            m_Device->GetCommandChannel().m_Open = 0;
            m_Device->GetCommandChannel().m_WiredDevice.Close();
        }
        // The first status byte is the battery level in percent. It is set on the wired side and
        // differs for each link, so a value left over from the first round would fail in the
        // second.
        m_Mouse.Wired().SetStatus({receiver ? uint8_t(40) : uint8_t(80), 1, 0, 0, 0, 0});
        Attach(receiver);
        Connect();
        // The first status query comes 50 ms after the connect; once it has run, the timer is
        // armed again for every 5 seconds.
        EXPECT_EQ(50u, m_Tab->GetArmedInterval(CDeviceOptionUI::TIMER_DEVICE_STATUS));
        m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_STATUS);
        EXPECT_EQ(5000u, m_Tab->GetArmedInterval(CDeviceOptionUI::TIMER_DEVICE_STATUS));
        auto* value =
            dynamic_cast<CLabelUI*>(m_Host.Manager().FindSubControlByName(m_Power, L"device_power_value"));
        ASSERT_NE(nullptr, value);
        EXPECT_STREQ(receiver ? L"40%" : L"80%", value->GetText().GetData());
        EXPECT_EQ(receiver, m_Power->IsWireless());
    }
}

// Follows a colour from the lighting settings through the engine to a button of the picture.
TEST_F(MouseDeviceTest, TheFrameTimerPaintsTheEngineFrameOnTheLightButtons) {
    uint32_t now = 1000;
    // The clock returns this local variable, so adding to it moves the engine's time without any
    // waiting.
    m_Device->SetClock([&] { return now; });
    Attach(false);
    Connect();
    // The mouse reported the trail; a static red shows the painter plainly.
    LightInfoRecord light = m_Device->GetLightInfo();
    light.SelectItem = CMouseLightEngine::ModeStatic;
    light.Light = 4;
    light.Red = 0xFF;
    light.Green = 0;
    light.Blue = 0;
    m_Device->SetLightInfo(light);
    m_Device->ApplyProfile();
    m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_FRAME);
    now += 100;
    m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_FRAME);
    CDeviceKeyButtonUI* led = m_Device->GetLightButton(0);
    ASSERT_NE(nullptr, led);
    // The colour has red in its lowest byte, so pure red is 0x0000FF; the mask ignores the top
    // byte.
    EXPECT_EQ(0x0000FFu, led->GetLightColour() & 0xFFFFFF);
    EXPECT_GT(led->GetLightLevel(), 0);
}

} // namespace

// The shared check gets one callable that draws a frame and one that moves the clock on, so it can
// run against this device without knowing its tab or its timers.
TEST_F(MouseDeviceTest, TheSynchronousLightingHoldsTheFrameWhileItsFlagIsSet) {
    uint32_t now = 1000;
    m_Device->SetClock([&] { return now; });
    Attach(false);
    Connect();
    LightInfoRecord light = m_Device->GetLightInfo();
    light.SelectItem = CMouseLightEngine::ModeStatic;
    light.Light = 4;
    light.Red = 0xFF;
    m_Device->SetLightInfo(light);
    m_Device->ApplyProfile();
    CheckSyncLightHold(
        *m_Device, 0, [&] { m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_FRAME); },
        [&](uint32_t ms) { now += ms; });
}

// For each way the picture can be out of sight, a frame must leave the buttons alone, and the
// first frame after it is shown again must paint them.
TEST_F(MouseDeviceTest, AnUnseenPictureIsNotPaintedAndIsPaintedAgainOnceShown) {
    uint32_t now = 1000;
    m_Device->SetClock([&] { return now; });
    Attach(false);
    Connect();
    LightInfoRecord light = m_Device->GetLightInfo();
    light.SelectItem = CMouseLightEngine::ModeStatic;
    light.Light = 4;
    light.Red = 0xFF;
    light.Green = 0;
    light.Blue = 0;
    m_Device->SetLightInfo(light);
    m_Device->ApplyProfile();
    CDeviceKeyButtonUI* led = m_Device->GetLightButton(0);
    ASSERT_NE(nullptr, led);
    const auto frame = [&] { m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_FRAME); };
    const struct {
        const char* name;
        std::function<void()> hide, show;
    } cases[] = {
        {"window hidden", [&] { ShowWindow(m_Host.Hwnd(), SW_HIDE); },
         [&] { ShowWindow(m_Host.Hwnd(), SW_SHOWNOACTIVATE); }},
        {"window not active", [&] { m_Device->SetWindowActive(0); }, [&] { m_Device->SetWindowActive(1); }},
        {"page not shown", [&] { m_Device->SetVisible(false); }, [&] { m_Device->SetVisible(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker colour the effect cannot produce: if it is still there after a frame, nothing
        // was painted.
        led->SetLight(0x00ABCDEF, 1, true);
        c.hide();
        EXPECT_FALSE(m_Device->IsPictureShown());
        now += 100;
        frame();
        EXPECT_EQ(0x00ABCDEFu, led->GetLightColour()) << "unseen, nothing is painted";
        c.show();
        EXPECT_TRUE(m_Device->IsPictureShown());
        now += 100;
        frame();
        // The static effect gives the same red in each round, so the frame must be painted again
        // after showing even though the engine's colours did not change.
        EXPECT_EQ(0x0000FFu, led->GetLightColour() & 0xFFFFFF);
    }
}

TEST_F(MouseDeviceTest, AResyncEndsTheSynchronousLighting) {
    uint32_t now = 1000;
    m_Device->SetClock([&] { return now; });
    Attach(false);
    Connect();
    // The static effect is put into the mouse's record and not only on the page, because each sync
    // reads the lighting from the mouse again and would replace a page setting with the trail.
    m_Mouse.Wired().SetRecord(1, [] {
        auto r = DeviceRecord();
        r[1] = CMouseLightEngine::ModeStatic;
        r[2] = 4;
        return r;
    }());
    m_Device->OnSyncRequest();
    // The last callable is the action that has to end the synchronous lighting, here another sync.
    CheckSyncLightHold(
        *m_Device, 0, [&] { m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_FRAME); },
        [&](uint32_t ms) { now += ms; }, [&] { m_Device->OnSyncRequest(); });
}

// The key table is written as a whole, so the device must first have read the one it replaces.
// Without that read, or when the number of positions no longer fits, the write returns 0 and sends
// no table.
TEST_F(MouseDeviceTest, TheKeyTableGoesOnlyOverATableReadWholeForTheMousesKeyCount) {
    // Counts over the whole log, so the log is cleared before each write that is checked.
    const auto written = [&] { return m_Mouse.Wired().GetCommandLog().Count(CMD_WRITE_KEYMAP); };
    // Attached, never read out.
    Attach(false);
    m_Mouse.Wired().ClearReceived();
    EXPECT_EQ(0, m_Device->WriteProfileKeyTable(0));
    EXPECT_EQ(0u, written());

    // The read-out's key table read was refused: BEGIN, READ_INFO, READ_KEYMAP.
    m_Mouse.Wired().InjectFault(3, {FirmwareFault::Status});
    Connect();
    m_Mouse.Wired().ClearReceived();
    EXPECT_EQ(0, m_Device->WriteProfileKeyTable(0));
    EXPECT_EQ(0u, written());

    // Read whole, then the mouse reports another key count.
    Connect();
    m_Mouse.Wired().ClearReceived();
    EXPECT_EQ(1, m_Device->WriteProfileKeyTable(0));
    EXPECT_EQ(1u, written());
    // Two positions instead of the seven read before: the old mapping no longer fits this table.
    m_Mouse.Wired().SetKeys({{0x10, 0x01, 0}, {0x10, 0x02, 0}});
    m_Mouse.Wired().ClearReceived();
    EXPECT_EQ(0, m_Device->WriteProfileKeyTable(0));
    EXPECT_EQ(0u, written());
}

// A write must hand on the result of the request that failed, so that the caller can tell a
// refusal from a missing answer, and it must leave no bracket open.
TEST_F(MouseDeviceTest, KeyTableAndRecoilWritesReturnWhatTheMouseAnswered) {
    Attach(false);
    Connect();
    for (int gun = 0; gun < 4; ++gun) {
        const std::wstring name = L"ShootData_" + std::to_wstring(gun) + L".Shoot";
        ASSERT_TRUE(CopyFileW((ResourceDir() + name).c_str(), (m_ProfileDir + name).c_str(), FALSE));
    }
    // An unanswered request times out at once instead of after the transport's wait.
    m_Bus.SetInstantTimeouts(true);
    // Either write: READ_INFO, BEGIN, then the table or image.
    const struct {
        const char* name;
        bool recoil;
        unsigned nth;
        FirmwareFaultSpec fault;
        int result;
    } cases[] = {
        {"BEGIN refused", false, 2, {FirmwareFault::Status, HID_STATUS_ERROR_FF}, HID_RESULT_STATUS_FF},
        {"WRITE_KEYMAP refused",
         false,
         3,
         {FirmwareFault::Status, HID_STATUS_ERROR_FE},
         HID_RESULT_STATUS_FE},
        {"WRITE_KEYMAP unanswered", false, 3, {FirmwareFault::NoAnswer}, HID_RESULT_TIMEOUT},
        {"key table taken", false, 0, {}, HID_RESULT_OK},
        {"WRITE_RECOIL refused", true, 3, {FirmwareFault::Status, HID_STATUS_ERROR_FF}, HID_RESULT_STATUS_FF},
        {"WRITE_RECOIL unanswered", true, 4, {FirmwareFault::NoAnswer}, HID_RESULT_TIMEOUT},
    };
    // A number of 0 means that no fault is placed. In the last row the fourth request is hit, one
    // after the image's first, so the write fails partway through the image.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Mouse.Wired().ClearReceived();
        // Removes a fault that the round before did not use up, so that it cannot strike in this
        // one.
        m_Mouse.Wired().ClearFaults();
        if (c.nth)
            m_Mouse.Wired().InjectFault(c.nth, c.fault);
        EXPECT_EQ(c.result, c.recoil ? m_Device->WriteRecoilTables() : m_Device->WriteProfileKeyTable(0));
        const CommandLog log = m_Mouse.Wired().GetCommandLog();
        EXPECT_EQ("", log.CheckBracketing()) << log.Text();
        // Only a refused BEGIN, the second request, keeps the table from being sent. In the other
        // rows the transfer has started and appears once in the log, whatever the answer was.
        EXPECT_EQ(c.nth == 2 ? 0u : 1u, log.Count(c.recoil ? CMD_WRITE_RECOIL : CMD_WRITE_KEYMAP))
            << log.Text();
    }
    m_Bus.SetInstantTimeouts(false);
}

// The write succeeds first, so the device does hold a key table when the second read-out fails.
// Keeping that one would let a later write go over a table this connection has not read.
TEST_F(MouseDeviceTest, AFailedReadOutForgetsTheKeyTableOfTheConnectionBefore) {
    Attach(false);
    Connect();
    m_Mouse.Wired().ClearReceived();
    ASSERT_EQ(1, m_Device->WriteProfileKeyTable(0));
    // The next read-out's key table read is refused: BEGIN, READ_INFO, READ_KEYMAP.
    m_Mouse.Wired().InjectFault(3, {FirmwareFault::Status});
    Connect();
    m_Mouse.Wired().ClearReceived();
    EXPECT_EQ(0, m_Device->WriteProfileKeyTable(0));
    EXPECT_EQ(0u, m_Mouse.Wired().GetCommandLog().Count(CMD_WRITE_KEYMAP));
}

// A macro image goes only inside a bracket the mouse opened: after a refused BEGIN nothing of it
// is sent and the write reports the failure.
TEST_F(MouseDeviceTest, AMacroImageFollowsOnlyABeginTheMouseTook) {
    m_Profiles.Copy("macro/macro.config", L"macro.config");
    m_Profiles.Copy("macro/2024_01_02_03_04_05_006.mac", L"2024_01_02_03_04_05_006.mac");
    m_Profiles.Copy("macro/2024_01_02_03_04_05_007.mac", L"2024_01_02_03_04_05_007.mac");
    Attach(false);
    Connect();
    m_Mouse.Wired().ClearReceived();
    // READ_INFO, then BEGIN.
    m_Mouse.Wired().InjectFault(2, {FirmwareFault::Status, HID_STATUS_ERROR_FF});
    EXPECT_EQ(-1, m_Device->WriteMacros({1}));
    const CommandLog log = m_Mouse.Wired().GetCommandLog();
    EXPECT_EQ(0u, log.Count(CMD_WRITE_MACROS)) << log.Text();
    m_Mouse.Wired().ClearFaults();
    m_Mouse.Wired().ClearReceived();
    // The same call succeeds without the fault, which shows that the refused BEGIN alone caused
    // the failure above.
    EXPECT_EQ(0, m_Device->WriteMacros({1}));
    EXPECT_EQ(1u, m_Mouse.Wired().GetCommandLog().Count(CMD_WRITE_MACROS));
}

// A file that is locked or damaged must stop the write before BEGIN, so the mouse keeps the image
// it already has.
TEST_F(MouseDeviceTest, MacroAndRecoilImagesGoOnlyFromFilesThatReadWhole) {
    m_Profiles.Copy("macro/macro.config", L"macro.config");
    m_Profiles.Copy("macro/2024_01_02_03_04_05_006.mac", L"2024_01_02_03_04_05_006.mac");
    m_Profiles.Copy("macro/2024_01_02_03_04_05_007.mac", L"2024_01_02_03_04_05_007.mac");
    for (int gun = 0; gun < 4; ++gun) {
        const std::wstring name = L"ShootData_" + std::to_wstring(gun) + L".Shoot";
        ASSERT_TRUE(CopyFileW((ResourceDir() + name).c_str(), (m_ProfileDir + name).c_str(), FALSE));
    }
    Attach(false);
    Connect();
    std::vector<KeyAssignmentRecord> records = m_Device->GetKeyRecords();
    records[0].Assignment = KeyRecord{0, KEY_FUNCTION_MACRO, 1, 0, 0}; // the left button plays Jump
    m_Device->SetKeyRecords(records);
    // The assignment's first parameter is the macro's index in the list, so the device reports
    // index 1 as used.
    ASSERT_EQ(std::vector<int>{1}, m_Device->GetUsedMacros());

    {
        // Held open by another program without sharing.
        FileHeldOpen macro(m_Profiles.PathOf(L"2024_01_02_03_04_05_007.mac").wstring(), 0);
        // Both handles live only in this block; the files can be read again after it.
        FileHeldOpen gun(m_ProfileDir + L"ShootData_2.Shoot", 0);
        ASSERT_TRUE(macro.IsOpen() && gun.IsOpen());
        m_Mouse.Wired().ClearReceived();
        EXPECT_EQ(-1, m_Device->WriteMacros({1}));
        EXPECT_EQ(-1, m_Device->WriteRecoilTables());
        // Each of the two writes asks for the information first and then stops at its own file, so
        // the log holds two reads and no BEGIN.
        EXPECT_EQ("READ_INFO 34@0, READ_INFO 34@0", m_Mouse.Wired().GetCommandLog().Text())
            << "nothing is sent";
    }

    // A macro list that does not read: no button can be told to play its macro or its default.
    m_Profiles.Write(L"macro.config", "{\"MacroInfo\": 7}");
    EXPECT_TRUE(m_Device->GetUsedMacros().empty());
    m_Device->OnMacroListChanged();
    EXPECT_EQ(records[0].Assignment, m_Device->GetKeyRecords()[0].Assignment) << "the button keeps its macro";
    m_Mouse.Wired().ClearReceived();
    // The left button still names a macro that can no longer be looked up, so the table is refused
    // with -1.
    EXPECT_EQ(-1, m_Device->WriteProfileKeyTable(0));
    EXPECT_EQ(0u, m_Mouse.Wired().GetCommandLog().Count(CMD_WRITE_KEYMAP));
    // With the default back on the left button no key needs the macro list, and the table goes out
    // although the list is still broken.
    records[0].Assignment = records[0].DefaultAssignment;
    m_Device->SetKeyRecords(records);
    EXPECT_EQ(1, m_Device->WriteProfileKeyTable(0));
}

TEST_F(MouseDeviceTest, TheReadOutClosesItsBracketWhereverItStops) {
    Attach(false);
    // 171 positions of 3 bytes would make a table of 513 bytes; the read-out must not even ask for
    // it.
    std::vector<MouseFirmware::KeyCode> many(171, {0x10, 0x01, 0});
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* log;
    } cases[] = {
        {"information refused", [&] { m_Mouse.Wired().InjectFault(2, {FirmwareFault::Status}); },
         "BEGIN, READ_INFO 34@0, END, READ_CONFIG"},
        {"key table refused", [&] { m_Mouse.Wired().InjectFault(3, {FirmwareFault::Status}); },
         "BEGIN, READ_INFO 34@0, READ_KEYMAP 21@0, END, READ_CONFIG"},
        {"171 key positions", [&] { m_Mouse.Wired().SetKeys(many); },
         "BEGIN, READ_INFO 34@0, END, READ_CONFIG"},
    };
    // Clearing the faults does not undo SetKeys, so the row with 171 positions has to stay last.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Mouse.Wired().ClearReceived();
        c.arrange();
        Connect();
        const CommandLog log = m_Mouse.Wired().GetCommandLog();
        // Compares only the start of the log, up to the first READ_CONFIG: whatever failed inside
        // the bracket, END comes first and the record is read after it.
        EXPECT_EQ(0u, log.Text().find(c.log)) << log.Text();
        EXPECT_EQ("", log.CheckBracketing());
        m_Mouse.Wired().ClearFaults();
    }
}

// The mouse's values are not all treated alike: brightness and speed are moved to the nearest
// limit, while an unknown mode or stage is dropped and the one held before stays.
TEST_F(MouseDeviceTest, OutOfRangeRecordValuesAreBoundedBeforeTheProfileAndThePageTakeThem) {
    Attach(false);
    Connect();
    // Stage 2 has to be in place before the bad record arrives, or keeping it could not be told
    // from a default.
    ASSERT_EQ(2, m_Device->GetDeviceRecord().ActiveStage);
    std::array<uint8_t, MouseFirmware::kRecordSize> r = DeviceRecord();
    r[1] = 0x80; // no such mode
    r[2] = 9;    // brightness
    r[3] = 200;  // 4 - speed
    r[12] = 7;   // DPI stage
    m_Mouse.Wired().SetRecord(1, r);
    m_Device->OnSyncRequest();

    CMouseProfiledata saved;
    saved.SetDefaultProfilePath((ResourceDir() + L"Keyboard.json").c_str());
    saved.LoadProfile(m_Device->GetProfilePath());
    const LightInfoRecord light = saved.GetLightInfo();
    EXPECT_EQ(5, light.SelectItem) << "the mode shown before is kept";
    EXPECT_EQ(4, light.Light);
    // 4 - 200 is -196, which is raised to 0; brightness 9 is lowered to 4 in the same way.
    EXPECT_EQ(0, light.Speed);
    saved.GetDPIStages(); // reads the stage list with its active stage
    EXPECT_EQ(2, saved.GetStageActive());
    EXPECT_EQ(2, m_Device->GetDeviceRecord().ActiveStage);
}

// With the host lighting off, the ordinary LED buttons stay as they are, while the "light_0_"
// group and the logo go on showing the effect.
TEST_F(MouseDeviceTest, TheLedGroupAndTheLogoShowTheEffectWhileTheHostLightingIsOff) {
    uint32_t now = 1000;
    m_Device->SetClock([&] { return now; });
    m_Device->SetLogoLightIndex(1);
    Attach(false);
    Connect();
    LightInfoRecord light = m_Device->GetLightInfo();
    light.SelectItem = CMouseLightEngine::ModeStatic;
    light.Light = 4;
    light.Red = 0xFF;
    light.Green = 0;
    light.Blue = 0;
    m_Device->SetLightInfo(light);
    m_Device->ApplyProfile();
    m_Device->SetLightControl(0);
    CDeviceKeyButtonUI* picture = m_Device->GetLightButton(0);
    ASSERT_NE(nullptr, picture);
    // The marker shows at the end that no frame touched this button, although three were drawn.
    picture->SetLight(0x00ABCDEF, 1, true);
    for (int i = 0; i < 3; ++i) {
        now += 100;
        m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_FRAME);
    }
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto* group = Control<CDeviceKeyButtonUI>(L"light_0_", i);
        ASSERT_NE(nullptr, group);
        EXPECT_EQ(0x0000FFu, group->GetLightColour() & 0xFFFFFF);
        EXPECT_GT(group->GetLightLevel(), 0);
    }
    EXPECT_EQ(0x0000FFu, m_Logo->GetLightColour() & 0xFFFFFF);
    EXPECT_EQ(0x00ABCDEFu, picture->GetLightColour()) << "the host-lit buttons wait for the host";
}

TEST_F(MouseDeviceTest, ASparkleReportOnTheMousesOwnInterfaceFlashesEveryLed) {
    uint32_t now = 1000;
    m_Device->SetClock([&] { return now; });
    Attach(false);
    Connect();
    LightInfoRecord light = m_Device->GetLightInfo();
    light.SelectItem = CMouseLightEngine::ModeSparkle;
    m_Device->SetLightInfo(light);
    m_Device->ApplyProfile();
    // Counts the LEDs that are in any state of the flash other than idle.
    const auto sparkling = [&] {
        int n = 0;
        for (int i = 0; i < CMouseLightEngine::kLedCount; ++i)
            n += m_Device->GetLightEngine().GetSparkleState(i) != CMouseLightEngine::SparkleIdle ? 1 : 0;
        return n;
    };
    // The report reaches the device on its own time, so this draws frames until the condition
    // holds or the real time is used up. The engine's clock moves 50 ms a round, whatever the real
    // time taken.
    const auto framesFor = [&](DWORD ms, const std::function<bool()>& done) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < ms) {
            now += 50;
            m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_FRAME);
            if (done())
                return true;
            Sleep(10);
        }
        return false;
    };

    // The receiver's interface has no sparkle report: its 0x0403 changes nothing.
    ASSERT_TRUE(m_Device->OpenListener(COlvaneUSBDevice::kReceiverListener,
                                       m_Mouse.GetReceiverListenerPath().c_str()));
    EmuMouse::SendInputCode(*m_Mouse.ReceiverListener(), 0x0403);
    // This check has to come first: after a report on the mouse's own interface the LEDs would be
    // flashing already. As nothing is expected, it takes the full 300 ms.
    EXPECT_FALSE(framesFor(300, [&] { return sparkling() > 0; }));

    ASSERT_TRUE(
        m_Device->OpenListener(COlvaneUSBDevice::kOwnListener, m_Mouse.GetWiredListenerPath().c_str()));
    EmuMouse::SendInputCode(*m_Mouse.WiredListener(), 0x0403);
    EXPECT_TRUE(framesFor(3000, [&] { return sparkling() == CMouseLightEngine::kLedCount; }));
    // Stops listening while the page and the emulated interfaces still exist.
    m_Device->StopListeners();
}

// The tab and the device point at each other, so whichever goes first has to clear the pointer in
// the other. The fixture's destructor depends on this too, since it deletes the device before the
// tab.
TEST(DeviceTabBinding, UnbindingOrDestroyingEitherSideClearsBothPointers) {
    const struct {
        const char* name;
        bool destroyTab; // else the device goes; nullptr-unbinding is checked first in each case
    } cases[] = {{"tab destroyed", true}, {"device destroyed", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* device = new COlvaneMouseDevice;
        auto* other = new COlvaneMouseDevice;
        auto* tab = new CDeviceOptionUI;
        tab->SetDevice(device);
        ASSERT_EQ(tab, device->GetDeviceOption());
        tab->SetDevice(nullptr);
        EXPECT_EQ(nullptr, device->GetDeviceOption());
        EXPECT_EQ(nullptr, tab->GetDevice());

        tab->SetDevice(device);
        // Binding a second device without unbinding the first must also release the first, or it
        // would keep pointing at a tab that no longer serves it.
        tab->SetDevice(other);
        EXPECT_EQ(nullptr, device->GetDeviceOption()) << "rebinding leaves the first device";
        EXPECT_EQ(tab, other->GetDeviceOption());
        if (c.destroyTab) {
            delete tab;
            EXPECT_EQ(nullptr, other->GetDeviceOption());
            delete other;
        } else {
            delete other;
            EXPECT_EQ(nullptr, tab->GetDevice());
            delete tab;
        }
        delete device;
    }
}

// Sends a long run of odd input reports and then one ordinary report, which must still be handled.
TEST_F(MouseDeviceTest, AFloodOfHostileInputReportsLeavesTheListenerWorkingAndTheStageBounded) {
    Attach(false);
    Connect();
    const std::shared_ptr<EmuInterface> listener = m_Mouse.WiredListener();
    ASSERT_TRUE(m_Device->OpenListener(COlvaneUSBDevice::kOwnListener, listener->GetPath().c_str()));
    // A fixed seed makes the flood the same in each run, so a failure can be repeated. The report
    // length comes from the interface's own descriptor.
    HostileReports reports(0x40E5Eu, listener->GetDescriptor().inputReportLength);
    FloodListener(reports, 1000, [&](std::vector<uint8_t> r) {
        listener->QueueInput(std::move(r));
        // Checked after each report queued, so a stage out of range is noticed close to the report
        // that caused it. The assertion leaves only the lambda, not the test.
        ASSERT_LT(m_Device->GetDeviceRecord().ActiveStage, COlvaneMouseDevice::kDpiStageCount);
    });
    ASSERT_TRUE(m_Device->IsListenerRunning(COlvaneUSBDevice::kOwnListener));
    // A re-read the flood asked for would take the mouse's own profile again: run it out first.
    PumpMessagesFor(100);
    if (m_Tab->GetArmedInterval(CDeviceOptionUI::TIMER_DEVICE_SYNC) != 0)
        m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_SYNC);
    // This code must select profile 2 with stage 3, as the checks below expect. The loop handles
    // messages until the profile arrives or 2 seconds have passed.
    EmuMouse::SendInputCode(*listener, 0x1132);
    const DWORD start = GetTickCount();
    while (m_Device->GetActiveProfile() != 2 && GetTickCount() - start < 2000)
        PumpMessagesFor(10);
    EXPECT_EQ(2, m_Device->GetActiveProfile());
    EXPECT_EQ(3, m_Device->GetDeviceRecord().ActiveStage);
    m_Device->StopListeners();
}

// Fills the mouse's memory with random bytes in 40 rounds and runs a connect, a sync, both writes
// and a frame over each. The values kept must stay in range and the brackets balanced.
TEST_F(MouseDeviceTest, HostileDeviceMemoryIsReadBoundedAndWrittenBackWithoutHarm) {
    uint32_t now = 1000;
    m_Device->SetClock([&] { return now; });
    Attach(false);
    // The fixed seed gives the same numbers in each run, so the round named in a failure's trace
    // can be reached again.
    std::mt19937 random(0x3E3u);
    const auto bytes = [&](size_t n) {
        std::vector<uint8_t> b(n);
        for (uint8_t& x : b)
            x = uint8_t(random());
        return b;
    };
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        FirmwareMemory& memory = m_Mouse.Wired().Memory();
        std::vector<uint8_t> info = bytes(34);
        // Every third round takes any value for this byte and the others one below 12, so both
        // wild and small values are tried.
        info[5] = uint8_t(i % 3 == 0 ? random() : random() % 12);
        memory.Set(FirmwareRegion::Info, info);
        memory.Set(FirmwareRegion::KeyTable, bytes(512));
        std::vector<uint8_t> config = bytes(128 * 4);
        // The byte at offset 0 names the active profile. Values below 4 match the four 128-byte
        // slots filled here; every fourth round may point beyond them.
        config[0] = uint8_t(i % 4 == 0 ? random() : random() % 4);
        memory.Set(FirmwareRegion::Config, config);
        for (int f = 0; f < 3; ++f)
            m_Mouse.Wired().InjectFault(1 + random() % 10, HostileReply(random, false));
        Connect();
        m_Device->OnSyncRequest();
        const LightInfoRecord light = m_Device->GetLightInfo();
        EXPECT_LE(light.Light, 4);
        EXPECT_LE(light.Speed, 4);
        EXPECT_LT(light.SelectItem, MouseConfigRecord::kModeLimit);
        EXPECT_LT(m_Device->GetDeviceRecord().ActiveStage, COlvaneMouseDevice::kDpiStageCount);
        // The results of the writes are not checked, because with random contents a refusal is as
        // valid as a success.
        m_Device->WriteConfig(0, 0, 1, 1920, 1080);
        m_Device->WriteProfileKeyTable(0);
        now += 50;
        m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_FRAME);
        EXPECT_EQ("", m_Mouse.Wired().GetCommandLog().CheckBracketing());
        // The log and any unused faults are dropped so that each round is judged on its own
        // requests.
        m_Mouse.Wired().ClearReceived();
        m_Mouse.Wired().ClearFaults();
    }
}
