#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devices/keyboard/KeyCodeTable.h"
#include "devices/keyboard/OlvaneKeyboardDevice.h"
#include "emu/EmuBus.h"
#include "emu/EmuKeyboard.h"
#include "link/profiles/KeyboardProfiledata.h"
#include "devices/HostileInput.h"
#include "devices/SyncLightCheck.h"
#include "link/ProfileTestFolder.h"
#include "pages/widgets/DeviceKeyButtonUI.h"
#include "pages/panels/DeviceOptionUI.h"
#include "pages/panels/LightControlUI.h"
#include "pages/PanelHost.h"

namespace {

using namespace DuiLib;

// Position p of the emulated keyboard holds UI key kLayout[p][0] with LED kLayout[p][1].
const int kLayout[][2] = {{0, 4}, {1, 3}, {21, 0}, {110, 2}, {104, 1}};
constexpr uint8_t kRed = 0x10, kGreen = 0x80, kBlue = 0xF0;

// The device's record of slot 0: static effect (6), brightness 4, speed 3, Win lock and W key
// on, six-key off, and recognisable bytes where the program interprets nothing.
std::array<uint8_t, 40> DeviceRecord() {
    std::array<uint8_t, 40> r{};
    for (size_t i = 9; i < r.size(); ++i)
        r[i] = uint8_t(0xA0 + i);
    r[0] = 0;
    r[1] = 6;
    r[2] = 4;
    r[3] = 1;
    r[4] = 0;
    r[5] = 0;
    r[6] = kRed;
    r[7] = kGreen;
    r[8] = kBlue;
    r[16] = 0x77;
    r[18] = 0;
    r[19] = 1;
    r[20] = 0;
    r[21] = 1;
    r[26] = 0;
    r[27] = 0;
    return r;
}

// The page as the main window builds it: the key picture, the lighting panel, the profile strip
// and the options page's controls.
std::wstring PageXml() {
    std::wstring xml = L"<VerticalLayout><OlvaneKeyboardDevice name=\"kb\">"
                       L"<HorizontalLayout name=\"keyboard_device_key_light\">";
    for (const auto& key : kLayout) {
        const std::wstring n = std::to_wstring(key[0]);
        xml += L"<DeviceKeyButton name=\"key_" + n + L"\" userdata=\"light_" + n + L"\"/>";
    }
    xml += L"<DeviceKeyButton name=\"key_999\" userdata=\"light_170\"/>";
    xml +=
        L"</HorizontalLayout><VerticalLayout><LightSetControlUI/><DeviceProfileUI/></VerticalLayout>"
        L"<Label name=\"text_test\" visible=\"false\"/>"
        L"<Option name=\"winlockflag_option\"/><Option name=\"wflag_option\"/><Option name=\"6flag_option\"/>"
        L"<Option name=\"polling_rate_option_0\"/><Option name=\"polling_rate_option_1\"/>"
        L"<Option name=\"polling_rate_option_2\"/><Option name=\"polling_rate_option_3\"/>"
        L"</OlvaneKeyboardDevice></VerticalLayout>";
    return xml;
}

class KeyboardHost : public PanelHost {
public:
    CControlUI* CreateControl(LPCTSTR pstrClass) override {
        if (wcscmp(pstrClass, L"OlvaneKeyboardDevice") == 0)
            return new COlvaneKeyboardDevice;
        return PanelHost::CreateControl(pstrClass);
    }
};

class KeyboardDeviceTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Keyboard.Found());
        std::vector<KeyboardFirmware::KeyCode> codes;
        std::vector<uint8_t> leds;
        for (const auto& key : kLayout) {
            codes.push_back({uint8_t(g_KeyCodeTable[key[0]][0]), uint8_t(g_KeyCodeTable[key[0]][1]),
                             uint8_t(g_KeyCodeTable[key[0]][2])});
            leds.push_back(uint8_t(key[1]));
        }
        Firmware().SetKeys(codes, leds);
        Firmware().SetMacroUnits(1);
        Firmware().SetRecord(0, DeviceRecord());
        m_CommandPath = Receiver() ? m_Keyboard.PlugReceiver(m_Bus) : m_Keyboard.PlugWired(m_Bus);

        m_Host.Build(PageXml().c_str());
        m_Device = dynamic_cast<COlvaneKeyboardDevice*>(m_Host.Find<CControlUI>(L"kb"));
        ASSERT_NE(nullptr, m_Device) << m_Host.ErrorText();
        m_Device->SetDataFolders(m_Folder.Path(L""), PanelHost::DefaultDataFolder().c_str());
        m_Device->SetClock([this] { return m_Now; });
        m_Device->SetPageXml(L"keyboard");
        m_Device->SetLightListIndex(0);
        m_Device->InitPage();
        m_Tab = new CDeviceOptionUI;
        m_Host.Root()->Add(m_Tab);
        m_Tab->SetDevice(m_Device);
        // The picture is painted only while it is on screen.
        ShowWindow(m_Host.Hwnd(), SW_SHOWNOACTIVATE);
    }
    void TearDown() override {
        if (m_Tab)
            m_Tab->SetDevice(nullptr);
        if (m_Device)
            m_Device->DetachCommandChannel();
        // The page's listeners and interfaces must be gone before the bus is.
        CVerticalLayoutUI* root = m_Host.Root();
        while (root->GetCount() > 0) {
            CControlUI* child = root->GetItemAt(0);
            root->Remove(child, true);
            delete child;
        }
    }

    bool Receiver() const { return GetParam(); }
    UINT Armed() const { return m_Tab->GetArmedInterval(CDeviceOptionUI::TIMER_DEVICE_FRAME); }
    KeyboardFirmware& Firmware() { return Receiver() ? m_Keyboard.Receiver() : m_Keyboard.Wired(); }
    std::string Log() { return Firmware().GetCommandLog().Text(); }

    // Plugs the device and runs the tab's connect timer as the main window's attach would arm it.
    void Connect() {
        ASSERT_TRUE(m_Device->AttachCommandChannel(m_CommandPath.c_str(), Receiver()));
        Firmware().ClearReceived();
        m_Tab->StartConnectTimer();
        m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_CONNECT);
    }

    template <class Condition> bool PumpUntil(Condition done) {
        const DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > 2000)
                return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        return true;
    }

    // The fixture library: Fire and Jump with their action files, Reload listed without one.
    void CopyFixtureMacros() {
        m_Folder.Copy("macro/macro.config", L"macro.config");
        m_Folder.Copy("macro/2024_01_02_03_04_05_006.mac", L"2024_01_02_03_04_05_006.mac");
        m_Folder.Copy("macro/2024_01_02_03_04_05_007.mac", L"2024_01_02_03_04_05_007.mac");
    }

    LightInfoRecord SavedLightInfo() {
        CKeyboardProfiledata saved;
        saved.LoadProfile(m_Device->GetProfilePath());
        return saved.GetLightInfo();
    }
    template <class T> T* Page(LPCTSTR name) { return m_Host.Find<T>(name); }

    ProfileTestFolder m_Folder;
    EmuBus m_Bus;
    EmuKeyboard m_Keyboard{0x320F, 0x5064};
    std::wstring m_CommandPath;
    KeyboardHost m_Host;
    COlvaneKeyboardDevice* m_Device = nullptr;
    CDeviceOptionUI* m_Tab = nullptr;
    uint32_t m_Now = 100000;
};

INSTANTIATE_TEST_SUITE_P(Links, KeyboardDeviceTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Receiver" : "Wired");
                         });

TEST_P(KeyboardDeviceTest, ConnectReadsTheDeviceIntoTheProfileAndThePage) {
    Connect();
    EXPECT_EQ(
        "BEGIN, READ_INFO 34@0, READ_KEYMAP 15@0, READ_LED_MAP 5@0, END, READ_CONFIG 1@0, READ_CONFIG 40@0",
        Log());
    EXPECT_EQ(5u, Armed());

    // Key maps from the device's tables.
    for (int p = 0; p < int(std::size(kLayout)); ++p) {
        SCOPED_TRACE(kLayout[p][0]);
        EXPECT_EQ(p, m_Device->GetKeyMaps().PositionOf(kLayout[p][0]));
        EXPECT_EQ(kLayout[p][1], m_Device->GetKeyMaps().LedOf(kLayout[p][0]));
    }
    EXPECT_EQ(0xFF, m_Device->GetKeyMaps().PositionOf(22));

    // The device's settings in the profile file and on the page.
    const LightInfoRecord saved = SavedLightInfo();
    EXPECT_EQ(6, saved.SelectItem);
    EXPECT_EQ(4, saved.Light);
    EXPECT_EQ(3, saved.Speed);
    EXPECT_EQ(kRed, saved.Red);
    EXPECT_EQ(kBlue, saved.Blue);
    auto* light = Page<CLightControlUI>(L"LightControlItem");
    ASSERT_NE(nullptr, light);
    EXPECT_EQ(6, light->GetLightMode());
    EXPECT_EQ(4, light->GetBrightness());
    EXPECT_TRUE(m_Device->GetWinLockOption());
    EXPECT_TRUE(m_Device->GetWKeyOption());
    EXPECT_FALSE(m_Device->GetSixKeyOption());
    EXPECT_EQ(1, m_Device->GetSystemOptions().WinFlag());

    // The frame timer advances the engine to now and paints the picture.
    m_Now += 200;
    m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_FRAME);
    EXPECT_EQ(50u, Armed());
    auto* esc = Page<CDeviceKeyButtonUI>(L"key_21");
    ASSERT_NE(nullptr, esc);
    EXPECT_EQ(DWORD(kRed | kGreen << 8 | kBlue << 16), esc->GetLightColour());
    EXPECT_GT(esc->GetLightLevel(), 0);
    // The static effect runs on the device: nothing is streamed.
    EXPECT_EQ(0u, Firmware().GetStreamFrameCount());
}

// "Restore defaults" only reads the default profile that ships with the program. One that holds
// no settings for the keyboard (cut short, or without its entry) is never rewritten, and the
// user's profile is not replaced by nothing; a whole one gives its settings.
TEST_P(KeyboardDeviceTest, RestoringDefaultsNeverWritesTheShippedDefaultFile) {
    Connect();
    std::filesystem::create_directories(m_Folder.PathOf(L"shipped"));
    const std::string whole = ProfileTestFolder::ReadPath(PanelHost::DefaultDataFolder() + L"Keyboard.json");
    const struct {
        const char* name;
        std::string bytes;
        bool reset;
    } cases[] = {
        {"cut short", "{ \"Device\": [ { \"LightInfo\"", false},
        {"no entry for the keyboard", "{ \"Device\": [] }", false},
        {"whole", whole, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Folder.Write(L"shipped\\Keyboard.json", c.bytes);
        m_Device->SetDataFolders(m_Folder.Path(L""), m_Folder.Path(L"shipped\\"));
        LightInfoRecord light = m_Device->GetLightInfo();
        light.Red = 0x33;
        m_Device->SetLightInfo(light);
        m_Device->SaveProfile();
        const std::string profile =
            ProfileTestFolder::ReadPath(std::wstring(m_Device->GetProfilePath().GetData()));

        EXPECT_EQ(c.reset, m_Device->ResetToDefaultProfile());
        EXPECT_EQ(c.bytes, m_Folder.Read(L"shipped\\Keyboard.json"));
        EXPECT_FALSE(m_Folder.Exists(L"shipped\\Keyboard.json.bad"));
        if (c.reset) {
            EXPECT_NE(0x33, SavedLightInfo().Red) << "the default's colour is saved";
        } else {
            EXPECT_EQ(profile,
                      ProfileTestFolder::ReadPath(std::wstring(m_Device->GetProfilePath().GetData())));
            EXPECT_EQ(0x33, m_Device->GetLightInfo().Red);
        }
    }
}

TEST_P(KeyboardDeviceTest, AUserChangeIsSavedBeforeTheRecordIsSent) {
    Connect();
    Firmware().ClearReceived();
    std::string atWrite;
    Firmware().SetRequestHook([&](const std::vector<uint8_t>& report) {
        if (report.size() > 4 && report[3] == 0x06 && atWrite.empty())
            atWrite = ProfileTestFolder::ReadPath(std::wstring(m_Device->GetProfilePath().GetData()));
    });

    LightInfoRecord light = m_Device->GetLightInfo();
    light.Red = 0x33;
    light.Speed = 0;
    light.SelectItem = 29; // a streamed effect goes as 0xFE
    m_Device->SetLightInfo(light);
    m_Device->SaveProfile();
    m_Device->ApplyProfile();
    EXPECT_EQ(1, m_Device->WriteConfig(0, 0, 1, 1920, 1080));
    Firmware().SetRequestHook(nullptr);

    EXPECT_EQ("BEGIN, WRITE_CONFIG 40@0, END", Log());
    EXPECT_EQ("", Firmware().GetCommandLog().CheckBracketing());
    EXPECT_NE(std::string::npos, atWrite.find("\"Red\" : 51")) << "the file held the change before the write";
    const KeyboardFirmware::ParsedRecord sent = Firmware().ParseRecord(0);
    const std::array<uint8_t, 40> device = DeviceRecord();
    EXPECT_EQ(0, sent.activeSlot);
    EXPECT_EQ(0xFE, sent.effectCode);
    EXPECT_EQ(0x33, sent.red);
    EXPECT_EQ(4, sent.speedCode);
    EXPECT_EQ(1, sent.winFlag);
    EXPECT_EQ(0, sent.bytes[16]);
    for (size_t i : {9u, 15u, 17u, 23u, 25u, 28u, 39u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(device[i], sent.bytes[i]);
    }

    // Effect 29 streams the key colours on the frame timer.
    m_Now += 200;
    m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_FRAME);
    EXPECT_EQ(1u, Firmware().GetStreamFrameCount());
}

TEST_P(KeyboardDeviceTest, KeyTablesAndMacrosFollowTheKeyRecords) {
    CopyFixtureMacros();
    Connect();

    std::vector<KeyAssignmentRecord> records = m_Device->GetKeyRecords();
    ASSERT_GE(records.size(), size_t(kRealKeyCount));
    records[21].Assignment.FunctionType = 0x70; // macro 1 on the normal layer
    records[21].Assignment.Param1 = 1;
    records[21].Assignment.Param2 = 0;
    records[1].FnAssignment.FunctionType = 0x70; // macro 1 on the Fn layer too
    records[1].FnAssignment.Param1 = 1;
    records[1].FnAssignment.Param2 = 0;
    records[0].Assignment.FunctionType = 0x71; // a macro that "macro.config" does not list
    records[0].Assignment.Param1 = 9;
    // A short list is completed from the defaults.
    records.resize(30);
    m_Device->SetKeyRecords(records);

    const std::vector<int> used = m_Device->GetUsedMacros();
    EXPECT_EQ(std::vector<int>{1}, used);
    Firmware().ClearReceived();
    EXPECT_EQ(0, m_Device->WriteMacros(used));
    EXPECT_EQ(1, m_Device->WriteProfileKeyTable(0));
    EXPECT_EQ("READ_INFO 34@0, BEGIN, WRITE_MACROS 26@0, END, READ_INFO 34@0, BEGIN, WRITE_KEYMAP 15@0, "
              "WRITE_KEYMAP_B 15@0, END",
              Log());
    EXPECT_EQ(1u, Firmware().ParseMacroImage().entries.size());

    const CommandLog log = Firmware().GetCommandLog();
    const CommandLog::Transfer* a = log.Find(0x09);
    const CommandLog::Transfer* b = log.Find(0x27);
    ASSERT_TRUE(a && b);
    // Position 2 (UI key 21) carries macro 0 of the image; position 0 (UI key 0) its default.
    EXPECT_EQ((std::vector<uint8_t>{0x70, 0, 0}),
              std::vector<uint8_t>(a->data.begin() + 6, a->data.begin() + 9));
    EXPECT_EQ((std::vector<uint8_t>{0x20, 0, 0x29}),
              std::vector<uint8_t>(a->data.begin(), a->data.begin() + 3));
    EXPECT_EQ((std::vector<uint8_t>{0x70, 0, 0}),
              std::vector<uint8_t>(b->data.begin() + 3, b->data.begin() + 6));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0}),
              std::vector<uint8_t>(b->data.begin() + 6, b->data.begin() + 9));

    // A closed link is a failure the caller sees, not a success; nothing leaves the PC.
    Firmware().ClearReceived();
    m_Device->DetachCommandChannel();
    EXPECT_EQ(-1, m_Device->WriteMacros(used));
    EXPECT_EQ(0, m_Device->WriteProfileKeyTable(0));
    EXPECT_EQ("", Log());
}

TEST_P(KeyboardDeviceTest, AProfileSwitchOnTheDeviceReachesThePage) {
    Connect();
    const std::wstring listener =
        Receiver() ? m_Keyboard.GetReceiverListenerPath() : m_Keyboard.GetWiredListenerPath();
    const int slot = Receiver() ? COlvaneUSBDevice::kReceiverListener : COlvaneUSBDevice::kOwnListener;
    ASSERT_TRUE(m_Device->OpenListener(slot, listener.c_str()));
    // The page shows something else than the device state until the switch refreshes it.
    m_Device->SetWinLockOption(false);

    EmuKeyboard::SendInputCode(Receiver() ? *m_Keyboard.ReceiverListener() : *m_Keyboard.WiredListener(),
                               0x1153);
    ASSERT_TRUE(
        PumpUntil([&] { return m_Device->GetLightStateByte(COlvaneKeyboardDevice::kStateSlot) == 3; }));
    EXPECT_TRUE(m_Device->GetWinLockOption());
    EXPECT_EQ(5, m_Device->GetLastDeviceRecord().SwitchValue);

    // The second value goes back with the next record.
    Firmware().ClearReceived();
    m_Device->WriteConfig(0, 0, 1, 0, 0);
    EXPECT_EQ(5, Firmware().ParseRecord(0).switchValue);
    m_Device->CloseListener(slot);
}

TEST_P(KeyboardDeviceTest, AnUnplugDuringTheReadOutSavesNothing) {
    Connect();
    const std::wstring profile = m_Device->GetProfilePath().GetData();
    const std::string before = ProfileTestFolder::ReadPath(profile);
    ASSERT_FALSE(before.empty());

    struct Case {
        const char* step;
        unsigned nth; // request of the wired read-out that meets the unplug
        bool keysRead;
    };
    // The key table read and the lighting record read (the receiver asks for the link first).
    const Case cases[] = {{"READ_KEYMAP", 3, false}, {"READ_CONFIG 40", 7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // The device changed meanwhile; a read-out that completed would take these.
        std::array<uint8_t, 40> changed = DeviceRecord();
        changed[6] = 0x01;
        Firmware().SetRecord(0, changed);
        Firmware().SetKeys({{0x20, 0, 0x29}}, {9});
        m_CommandPath = Receiver() ? m_Keyboard.PlugReceiver(m_Bus) : m_Keyboard.PlugWired(m_Bus);
        Firmware().InjectFault(c.nth + (Receiver() ? 1 : 0), {FirmwareFault::Unplug});
        Connect();
        EXPECT_EQ(before, ProfileTestFolder::ReadPath(profile));
        EXPECT_EQ(kRed, m_Device->GetLightInfo().Red);
        // Tables read before the unplug are the device's; the failed read changed nothing.
        EXPECT_EQ(c.keysRead ? 0xFF : 2, m_Device->GetKeyMaps().PositionOf(21));
        Firmware().ClearFaults();
    }
}

TEST_P(KeyboardDeviceTest, TheCustomModeTakesTheDevicesColourGroup) {
    std::array<uint8_t, 40> record = DeviceRecord();
    record[1] = 20;
    record[26] = 2;
    Firmware().SetRecord(0, record);
    // LED L of group 2 is (L + 1) x 16, 0, 0.
    std::vector<KeyboardFirmware::Rgb> colours;
    for (int led = 0; led < int(std::size(kLayout)); ++led)
        colours.push_back({uint8_t((led + 1) * 16), 0, 0});
    Firmware().SetColorGroup(2, colours);
    Connect();

    EXPECT_NE(std::string::npos, Log().find("READ_KEY_COLORS 15@1024, WRITE_KEY_COLORS 15@1024")) << Log();
    CKeyboardProfiledata saved;
    saved.LoadProfile(m_Device->GetProfilePath());
    const std::vector<LightColorInfoEntry> group = saved.GetLightColorInfo(2, 170);
    EXPECT_EQ(16, group[21].Red);  // UI key 21 sits on LED 0
    EXPECT_EQ(48, group[110].Red); // LED 2
    EXPECT_EQ(0, group[22].Red);   // no key of the device

    m_Now += 200;
    m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_FRAME);
    EXPECT_EQ(DWORD(48), Page<CDeviceKeyButtonUI>(L"key_110")->GetLightColour());
}

TEST_P(KeyboardDeviceTest, KeyLabelsNameTheRecordsThroughThePageTranslator) {
    Connect();
    auto t = [](LPCTSTR id) { return std::wstring(CResourceManager::GetInstance()->GetText(id).GetData()); };
    const std::wstring set = t(L"Key_Set"), graveName = t(L"keyboard_key_`"),
                       escName = t(L"keyboard_key_Esc");
    ASSERT_NE(L"keyboard_key_Esc", escName) << "the page's language names the keys";
    auto* grave = Page<CDeviceKeyButtonUI>(L"key_21");
    auto* esc = Page<CDeviceKeyButtonUI>(L"key_0");
    ASSERT_TRUE(grave && esc);
    // Unchanged keys carry their own name and no key-set mark.
    EXPECT_EQ(graveName, grave->GetUserToolTitle().GetData());
    EXPECT_EQ(graveName + set + graveName, grave->GetUserToolText().GetData());
    EXPECT_EQ(1, grave->GetKeySetFlag());

    std::vector<KeyAssignmentRecord> records = m_Device->GetKeyRecords();
    records[21].Assignment.FunctionType = 0x20;
    records[21].Assignment.Param1 = 0x01;
    records[21].Assignment.Param2 = 0x04;
    records[0].Assignment.FunctionType = 0x70; // a macro that no list names
    records[0].Assignment.Param1 = 0;
    records[1].Assignment.FunctionType = 0x15; // a function without a label
    m_Device->SetKeyRecords(records);
    m_Device->RefreshKeyLabels();
    EXPECT_EQ(graveName + set + t(L"keyboard_key_LCtrl") + L"+" + t(L"keyboard_key_A"),
              grave->GetUserToolText().GetData());
    EXPECT_EQ(0, grave->GetKeySetFlag());
    EXPECT_EQ(escName + set + escName, esc->GetUserToolText().GetData());
    const std::wstring f1 = t(L"keyboard_key_F1");
    EXPECT_EQ(f1 + set + f1, Page<CDeviceKeyButtonUI>(L"key_1")->GetUserToolText().GetData());

    // With no macros left the key falls back to its default and is labelled again.
    esc->SetUserToolText(L"stale");
    m_Device->OnMacroListChanged();
    EXPECT_EQ(0x20, m_Device->GetKeyRecords()[0].Assignment.FunctionType);
    EXPECT_EQ(escName + set + escName, esc->GetUserToolText().GetData());
}

TEST_P(KeyboardDeviceTest, CustomColourEditsReachTheProfileAndTheDevicesGroup) {
    std::array<uint8_t, 40> record = DeviceRecord();
    record[1] = 20;
    record[26] = 2;
    Firmware().SetRecord(0, record);
    std::vector<KeyboardFirmware::Rgb> colours;
    for (int led = 0; led < int(std::size(kLayout)); ++led)
        colours.push_back({uint8_t((led + 1) * 16), 0, 0});
    Firmware().SetColorGroup(2, colours);
    // The device lists the colour groups in the panel itself.
    auto* groups = Page<CComboUI>(L"light_combo_custommodeSelect");
    ASSERT_NE(nullptr, groups);
    ASSERT_EQ(4, groups->GetCount());
    Connect();
    auto* light = Page<CLightControlUI>(L"LightControlItem");
    ASSERT_EQ(2, light->GetCustomMode());
    const KeyboardFirmware::Rgb panel = {kRed, kGreen, kBlue}, black = {0, 0, 0}, led1 = {32, 0, 0};
    auto savedGroup = [&] {
        CKeyboardProfiledata saved;
        saved.LoadProfile(m_Device->GetProfilePath());
        return saved.GetLightColorInfo(2, 170);
    };

    // UI keys 0, 1, 21, 104 and 110 sit on LEDs 4, 3, 0, 1 and 2. UI key 104 has the empty key's
    // code, which keys 126 to 169 share: they come later in the walk and keep LED 1 as it was.
    Firmware().ClearReceived();
    m_Device->FillCustomColors(true);
    EXPECT_EQ("WRITE_KEY_COLORS 15@1024", Log());
    EXPECT_EQ((std::vector<KeyboardFirmware::Rgb>{panel, led1, panel, panel, panel}),
              Firmware().GetColorGroup(2));
    EXPECT_EQ(kGreen, savedGroup()[110].Green);
    m_Device->FillCustomColors(false);
    EXPECT_EQ((std::vector<KeyboardFirmware::Rgb>{black, led1, black, black, black}),
              Firmware().GetColorGroup(2));

    Firmware().ClearReceived();
    m_Device->SetCustomKeyColor(21);
    m_Device->SetCustomKeyColor(170);
    EXPECT_EQ("WRITE_KEY_COLORS 15@1024", Log());
    EXPECT_EQ((std::vector<KeyboardFirmware::Rgb>{panel, led1, black, black, black}),
              Firmware().GetColorGroup(2));
    EXPECT_EQ(kBlue, savedGroup()[21].Blue);

    // Without a group in the panel the key is recoloured on the picture only.
    light->SetCustomMode(-1);
    ASSERT_EQ(-1, light->GetCustomMode());
    Firmware().ClearReceived();
    m_Device->SetCustomKeyColor(0);
    EXPECT_EQ("", Log());
    EXPECT_EQ(0, savedGroup()[0].Red);
    EXPECT_EQ(kRed, m_Device->GetFrame()[0].red);

    // Another effect: key edits do nothing; the scaled send goes whatever the effect.
    LightInfoRecord info = m_Device->GetLightInfo();
    info.SelectItem = 6;
    m_Device->SetLightInfo(info);
    m_Device->SetCustomKeyColor(1);
    EXPECT_EQ(kRed, m_Device->GetFrame()[0].red);
    EXPECT_EQ(0, m_Device->GetFrame()[1].red);
    std::vector<LightColorInfoEntry> group = m_Device->GetProfile().GetLightColorInfo(2, 170);
    group[21] = {200, 100, 0, 128};
    group[1] = {200, 100, 0, 0};
    m_Device->GetProfile().SetLightColorInfo(group, 2);
    Firmware().ClearReceived();
    EXPECT_EQ(0, m_Device->SendCustomColorsScaled());
    EXPECT_EQ("WRITE_KEY_COLORS 15@1024", Log());
    const std::vector<KeyboardFirmware::Rgb> sent = Firmware().GetColorGroup(2);
    EXPECT_EQ((KeyboardFirmware::Rgb{100, 50, 0}), sent[0]);
    EXPECT_EQ(black, sent[3]);
}

} // namespace

TEST_P(KeyboardDeviceTest, TheSynchronousLightingHoldsTheFrameAndTheStreamWhileItsFlagIsSet) {
    Connect();
    LightInfoRecord light = m_Device->GetLightInfo();
    light.SelectItem = 29; // streamed: the frame goes to the device as well
    m_Device->SetLightInfo(light);
    m_Device->ApplyProfile();
    const auto frame = [&] { m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_FRAME); };
    CheckSyncLightHold(*m_Device, 21, frame, [&](uint32_t ms) { m_Now += ms; });

    // Key 21 sits on LED 0: the stream carries the written colour at its level.
    m_Device->SetSyncLightFlag(1);
    for (int i = 0; i < m_Device->GetLightCount(); ++i)
        m_Device->SetLightColor(i, 0xC8563412u);
    m_Now += 50;
    const unsigned streamed = Firmware().GetStreamFrameCount();
    frame();
    EXPECT_EQ(streamed + 1, Firmware().GetStreamFrameCount());
    const std::vector<KeyboardFirmware::Rgb> live = Firmware().GetLiveColors();
    ASSERT_FALSE(live.empty());
    EXPECT_EQ((KeyboardFirmware::Rgb{uint8_t(0x12 * 200 >> 8), uint8_t(0x34 * 200 >> 8), uint8_t(0x56 * 200 >> 8)}),
              live[0]);
}

TEST_P(KeyboardDeviceTest, AResyncEndsTheSynchronousLighting) {
    Connect();
    CheckSyncLightHold(
        *m_Device, 21, [&] { m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_FRAME); },
        [&](uint32_t ms) { m_Now += ms; }, [&] { m_Device->OnSyncRequest(); });
}

namespace {

// Requests of the read-out before the lighting record: the information block takes two packets
// through the receiver's 24-byte chunks, one by cable.
unsigned InfoPackets(bool receiver) {
    return receiver ? 2u : 1u;
}

// Through the receiver the tab asks for the link before the read-out.
unsigned ConnectQueries(bool receiver) {
    return receiver ? 1u : 0u;
}

bool LogHas(const std::string& log, const std::string& entry) {
    const std::string padded = ", " + log + ",";
    return padded.find(", " + entry + ",") != std::string::npos;
}

} // namespace

TEST_P(KeyboardDeviceTest, KeyTablesGoOnlyOverATableReadWholeForTheKeyboardsKeyCount) {
    const auto written = [&] {
        const CommandLog log = Firmware().GetCommandLog();
        return log.Count(0x09) + log.Count(0x27) + log.Count(0x28);
    };
    // No read-out yet: the page was attached but never connected.
    ASSERT_TRUE(m_Device->AttachCommandChannel(m_CommandPath.c_str(), Receiver()));
    Firmware().ClearReceived();
    EXPECT_EQ(0, m_Device->WriteProfileKeyTable(0));
    EXPECT_EQ(0, m_Device->WriteFnTable(0));
    EXPECT_EQ(0u, written()) << Log();

    // A read-out whose information read failed.
    Firmware().InjectFault(2 + ConnectQueries(Receiver()), {FirmwareFault::Status});
    Connect();
    ASSERT_EQ(KeyboardKeyMaps::kNone, m_Device->GetKeyMaps().PositionOf(21));
    Firmware().ClearReceived();
    EXPECT_EQ(0, m_Device->WriteProfileKeyTable(0));
    EXPECT_EQ(0, m_Device->WriteFnTable(0));
    EXPECT_EQ(0u, written()) << Log();

    // A whole read-out, then the keyboard reports another key count.
    Connect();
    Firmware().ClearReceived();
    EXPECT_EQ(1, m_Device->WriteProfileKeyTable(0));
    EXPECT_EQ(2u, written());
    Firmware().SetKeys({{0x20, 0, 0x29}, {0x20, 0, 0x3A}}, {0, 1});
    Firmware().ClearReceived();
    EXPECT_EQ(0, m_Device->WriteProfileKeyTable(0));
    EXPECT_EQ(0, m_Device->WriteFnTable(0));
    EXPECT_EQ(0u, written()) << Log();
}

TEST_P(KeyboardDeviceTest, MacrosAreWrittenOnlyWhenTheDeviceTookBeginAndTheImage) {
    CopyFixtureMacros();
    Connect();
    const unsigned begin = InfoPackets(Receiver()) + 1;
    const struct {
        const char* name;
        unsigned nth;
        FirmwareFaultSpec fault;
    } cases[] = {
        {"BEGIN refused", begin, {FirmwareFault::Status, HID_STATUS_ERROR_FF}},
        {"image refused", begin + 1, {FirmwareFault::Status, HID_STATUS_ERROR_FE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Firmware().InjectFault(c.nth, c.fault);
        EXPECT_EQ(-1, m_Device->WriteMacros({1}));
        Firmware().ClearFaults();
    }
    EXPECT_EQ(0, m_Device->WriteMacros({1}));
}

TEST_P(KeyboardDeviceTest, TheRecordIsReadBeforeItsDeviceBytesAreWrittenBack) {
    // The read-out reads the tables but not the record: the first READ_CONFIG is refused.
    Firmware().InjectFault(ConnectQueries(Receiver()) + InfoPackets(Receiver()) + 5, {FirmwareFault::Status});
    Connect();
    ASSERT_NE(KeyboardKeyMaps::kNone, m_Device->GetKeyMaps().PositionOf(21));
    LightInfoRecord light = m_Device->GetLightInfo();
    light.Red = 0x33;
    m_Device->SetLightInfo(light);

    // It cannot be read now either: nothing goes.
    Firmware().ClearReceived();
    Firmware().InjectFault(1, {FirmwareFault::Status});
    EXPECT_EQ(0, m_Device->WriteConfig(0, 0, 1, 0, 0));
    EXPECT_EQ("READ_CONFIG 1@0", Log());

    Firmware().ClearReceived();
    EXPECT_EQ(1, m_Device->WriteConfig(0, 0, 1, 0, 0));
    EXPECT_EQ("READ_CONFIG 1@0, READ_CONFIG 40@0, BEGIN, WRITE_CONFIG 40@0, END", Log());
    const KeyboardFirmware::ParsedRecord sent = Firmware().ParseRecord(0);
    const std::array<uint8_t, 40> device = DeviceRecord();
    EXPECT_EQ(0x33, sent.red);
    for (size_t i : {9u, 15u, 17u, 23u, 25u, 28u, 39u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(device[i], sent.bytes[i]);
    }
}

TEST_P(KeyboardDeviceTest, KeyTableWritesReturnWhatTheKeyboardAnswered) {
    Connect();
    // An unanswered request times out at once instead of after the transport's wait.
    m_Bus.SetInstantTimeouts(true);
    // A key-table write: READ_INFO, BEGIN, then one chunk per table of 5 positions (15 bytes).
    const unsigned begin = InfoPackets(Receiver()) + 1;
    const struct {
        const char* name;
        bool fn; // the Fn-layer table instead of the two normal ones
        unsigned nth;
        FirmwareFaultSpec fault;
        int result;
        const char* log;
    } cases[] = {
        {"BEGIN refused",
         false,
         begin,
         {FirmwareFault::Status, HID_STATUS_ERROR_FF},
         HID_RESULT_STATUS_FF,
         "READ_INFO 34@0, BEGIN, END"},
        {"WRITE_KEYMAP refused",
         false,
         begin + 1,
         {FirmwareFault::Status, HID_STATUS_ERROR_FE},
         HID_RESULT_STATUS_FE,
         "READ_INFO 34@0, BEGIN, WRITE_KEYMAP 15@0, END"},
        {"WRITE_KEYMAP unanswered",
         false,
         begin + 1,
         {FirmwareFault::NoAnswer},
         HID_RESULT_TIMEOUT,
         "READ_INFO 34@0, BEGIN, WRITE_KEYMAP 15@0, END"},
        {"WRITE_KEYMAP_B refused",
         false,
         begin + 2,
         {FirmwareFault::Status, HID_STATUS_ERROR_FF},
         HID_RESULT_STATUS_FF,
         "READ_INFO 34@0, BEGIN, WRITE_KEYMAP 15@0, WRITE_KEYMAP_B 15@0, END"},
        {"taken",
         false,
         0,
         {},
         HID_RESULT_OK,
         "READ_INFO 34@0, BEGIN, WRITE_KEYMAP 15@0, WRITE_KEYMAP_B 15@0, END"},
        {"WRITE_KEYMAP_FN refused",
         true,
         begin + 1,
         {FirmwareFault::Status, HID_STATUS_ERROR_FE},
         HID_RESULT_STATUS_FE,
         "READ_INFO 34@0, BEGIN, WRITE_KEYMAP_FN 15@0, END"},
        {"WRITE_KEYMAP_FN unanswered",
         true,
         begin + 1,
         {FirmwareFault::NoAnswer},
         HID_RESULT_TIMEOUT,
         "READ_INFO 34@0, BEGIN, WRITE_KEYMAP_FN 15@0, END"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Firmware().ClearReceived();
        Firmware().ClearFaults();
        if (c.nth)
            Firmware().InjectFault(c.nth, c.fault);
        EXPECT_EQ(c.result, c.fn ? m_Device->WriteFnTable(0) : m_Device->WriteProfileKeyTable(0));
        EXPECT_EQ(c.log, Log());
    }
    m_Bus.SetInstantTimeouts(false);
}

TEST_P(KeyboardDeviceTest, AFailedReadOutForgetsTheTablesAndTheRecordOfTheConnectionBefore) {
    const auto tables = [&] {
        const CommandLog log = Firmware().GetCommandLog();
        return log.Count(0x09) + log.Count(0x27) + log.Count(0x28);
    };
    Connect();
    ASSERT_NE(KeyboardKeyMaps::kNone, m_Device->GetKeyMaps().PositionOf(21));
    // Another keyboard behind the same link, whose read-out fails at its key table.
    std::array<uint8_t, 40> other = DeviceRecord();
    for (size_t i : {9u, 15u, 39u})
        other[i] = uint8_t(0x11 * i);
    Firmware().SetRecord(0, other);
    const unsigned keymap = ConnectQueries(Receiver()) + 1 + InfoPackets(Receiver()) + 1;
    Firmware().InjectFault(keymap, {FirmwareFault::Status});
    Connect();

    Firmware().ClearReceived();
    EXPECT_EQ(0, m_Device->WriteProfileKeyTable(0));
    EXPECT_EQ(0, m_Device->WriteFnTable(0));
    EXPECT_EQ(0u, tables()) << Log();

    // The record goes back only with the bytes this keyboard holds, read again first.
    Firmware().ClearReceived();
    EXPECT_EQ(1, m_Device->WriteConfig(0, 0, 1, 0, 0));
    EXPECT_EQ("READ_CONFIG 1@0, READ_CONFIG 40@0, BEGIN, WRITE_CONFIG 40@0, END", Log());
    const KeyboardFirmware::ParsedRecord sent = Firmware().ParseRecord(0);
    for (size_t i : {9u, 15u, 39u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(other[i], sent.bytes[i]);
    }

    // A record that no longer reads is forgotten too: nothing goes until it reads again.
    Firmware().InjectFault(1, {FirmwareFault::Status});
    m_Device->OnSyncRequest();
    Firmware().ClearReceived();
    Firmware().InjectFault(1, {FirmwareFault::Status});
    EXPECT_EQ(0, m_Device->WriteConfig(0, 0, 1, 0, 0));
    EXPECT_EQ("READ_CONFIG 1@0", Log());
}

TEST_P(KeyboardDeviceTest, MacroKeysGoNowhereWhenTheirMacroFilesDoNotReadWhole) {
    CopyFixtureMacros();
    Connect();
    std::vector<KeyAssignmentRecord> records = m_Device->GetKeyRecords();
    records[21].Assignment = KeyRecord{21, 0x70, 1, 0, 0}; // Jump
    m_Device->SetKeyRecords(records);
    ASSERT_EQ(std::vector<int>{1}, m_Device->GetUsedMacros());

    {
        // Held open by another program without sharing: the macro cannot be read.
        FileHeldOpen held(m_Folder.PathOf(L"2024_01_02_03_04_05_007.mac").wstring(), 0);
        ASSERT_TRUE(held.IsOpen());
        Firmware().ClearReceived();
        EXPECT_EQ(-1, m_Device->WriteMacros({1}));
        EXPECT_EQ("READ_INFO 34@0", Log()) << "no image is sent";
    }

    // A macro list that does not read: no key can be told to play its macro or its default.
    m_Folder.Write(L"macro.config", "{\"MacroInfo\": [");
    EXPECT_TRUE(m_Device->GetUsedMacros().empty());
    m_Device->OnMacroListChanged();
    EXPECT_EQ(records[21].Assignment, m_Device->GetKeyRecords()[21].Assignment) << "the key keeps its macro";
    Firmware().ClearReceived();
    EXPECT_EQ(-1, m_Device->WriteProfileKeyTable(0));
    EXPECT_EQ(0u, Firmware().GetCommandLog().Count(0x09)) << Log();
    // Without macro keys the list does not matter.
    records[21].Assignment = records[21].DefaultAssignment;
    m_Device->SetKeyRecords(records);
    EXPECT_EQ(1, m_Device->WriteProfileKeyTable(0));
}

TEST_P(KeyboardDeviceTest, OutOfRangeRecordValuesAreBoundedBeforeTheProfileAndThePageTakeThem) {
    std::array<uint8_t, 40> record = DeviceRecord();
    record[1] = 200; // no such effect
    record[2] = 9;   // brightness
    record[3] = 200; // 4 - speed
    Firmware().SetRecord(0, record);
    Connect();
    const LightInfoRecord saved = SavedLightInfo();
    EXPECT_GE(saved.SelectItem, 0);
    EXPECT_LT(saved.SelectItem, COlvaneKeyboardDevice::kEffectCount);
    EXPECT_EQ(4, saved.Light);
    EXPECT_EQ(0, saved.Speed);
    auto* light = Page<CLightControlUI>(L"LightControlItem");
    EXPECT_EQ(4, light->GetBrightness());

    // Group 130 would address 130 x 512 = 0x10400, whose low 16 bits are group 2's block.
    auto* groups = Page<CComboUI>(L"light_combo_custommodeSelect");
    const struct { int items, group, used; } cases[] = {{0, 130, 0}, {0, 127, 127}, {4, 3, 3}, {4, 5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.items << " groups, group " << c.group);
        groups->RemoveAll();
        for (int i = 0; i < c.items; ++i)
            groups->Add(new CListLabelElementUI);
        record = DeviceRecord();
        record[1] = 20;
        record[26] = uint8_t(c.group);
        Firmware().SetRecord(0, record);
        Firmware().ClearReceived();
        m_Device->OnSyncRequest();
        EXPECT_TRUE(LogHas(Log(), "READ_KEY_COLORS 15@" + std::to_string(c.used * 512))) << Log();
        EXPECT_EQ(c.used, m_Device->GetLightInfo().CustomGroup);
    }
}

TEST_P(KeyboardDeviceTest, AResyncKeepsTheRunningEffectsPhase) {
    std::array<uint8_t, 40> record = DeviceRecord();
    record[1] = 5; // breathing
    Firmware().SetRecord(0, record);
    Connect();
    for (int i = 0; i < 20; ++i) {
        m_Now += 50;
        m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_FRAME);
    }
    const uint8_t phase = m_Device->GetLightEngine().GetPhase();
    ASSERT_NE(0, phase);
    m_Device->OnSyncRequest();
    EXPECT_EQ(phase, m_Device->GetLightEngine().GetPhase());
}

TEST_P(KeyboardDeviceTest, AReadOutThatCannotReadTheKeyTableClosesItsBracket) {
    std::vector<KeyboardFirmware::KeyCode> many(171, {0x20, 0, 0x04});
    const struct {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"information refused",
         [&] { Firmware().InjectFault(2 + ConnectQueries(Receiver()), {FirmwareFault::Status}); }},
        {"171 key positions", [&] { Firmware().SetKeys(many); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        Connect();
        const std::string log = Log();
        EXPECT_EQ(0u, log.find("BEGIN, READ_INFO ")) << log;
        EXPECT_EQ(std::string::npos, log.find("READ_KEYMAP")) << log;
        EXPECT_NE(std::string::npos, log.find(", END")) << log;
        EXPECT_EQ("", Firmware().GetCommandLog().CheckBracketing());
        EXPECT_EQ(KeyboardKeyMaps::kNone, m_Device->GetKeyMaps().PositionOf(21));
        Firmware().ClearFaults();
    }
}

TEST_P(KeyboardDeviceTest, AFloodOfHostileInputReportsLeavesTheListenerWorking) {
    Connect();
    const std::shared_ptr<EmuInterface> listener =
        Receiver() ? m_Keyboard.ReceiverListener() : m_Keyboard.WiredListener();
    const int slot = Receiver() ? COlvaneUSBDevice::kReceiverListener : COlvaneUSBDevice::kOwnListener;
    ASSERT_TRUE(m_Device->OpenListener(slot, listener->GetPath().c_str()));
    HostileReports reports(Receiver() ? 0xB0A2D1u : 0xB0A2D0u, listener->GetDescriptor().inputReportLength);
    FloodListener(reports, 1000, [&](std::vector<uint8_t> r) { listener->QueueInput(std::move(r)); });
    ASSERT_TRUE(m_Device->IsListenerRunning(slot));
    // A re-read the flood asked for would take the device's own slot again: run it out first.
    PumpMessagesFor(100);
    if (m_Tab->GetArmedInterval(CDeviceOptionUI::TIMER_DEVICE_SYNC) != 0)
        m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_SYNC);
    // Whatever came before, a sound report is still heard.
    EmuKeyboard::SendInputCode(*listener, 0x1103);
    EXPECT_TRUE(
        PumpUntil([&] { return m_Device->GetLightStateByte(COlvaneKeyboardDevice::kStateSlot) == 3; }));
    m_Device->CloseListener(slot);
}

TEST_P(KeyboardDeviceTest, HostileDeviceMemoryIsReadBoundedAndWrittenBackWithoutHarm) {
    std::mt19937 random(Receiver() ? 0xD3u : 0xD2u);
    const auto bytes = [&](size_t n) {
        std::vector<uint8_t> b(n);
        for (uint8_t& x : b)
            x = uint8_t(random());
        return b;
    };
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        FirmwareMemory& memory = Firmware().Memory();
        std::vector<uint8_t> info = bytes(34);
        info[5] = uint8_t(i % 3 == 0 ? random() : random() % 8); // mostly a K that fits
        memory.Set(FirmwareRegion::Info, info);
        memory.Set(FirmwareRegion::KeyTable, bytes(512));
        memory.Set(FirmwareRegion::LedMap, bytes(512));
        std::vector<uint8_t> config = bytes(40 * 4);
        config[0] = uint8_t(i % 4 == 0 ? random() : random() % 4);
        memory.Set(FirmwareRegion::Config, config);
        for (int f = 0; f < 3; ++f)
            Firmware().InjectFault(1 + random() % 14, HostileReply(random, Receiver()));
        Connect();
        m_Device->OnSyncRequest();
        const LightInfoRecord light = m_Device->GetLightInfo();
        EXPECT_LE(light.Light, 4);
        EXPECT_LE(light.Speed, 4);
        EXPECT_LT(light.SelectItem, 0xFE);
        EXPECT_LT(light.CustomGroup, 128);
        for (int k = 0; k < COlvaneKeyboardDevice::kKeyCount; ++k)
            EXPECT_TRUE(m_Device->GetKeyMaps().PositionOf(k) == KeyboardKeyMaps::kNone ||
                        m_Device->GetKeyMaps().PositionOf(k) < 170);
        m_Device->WriteConfig(0, 0, 1, 0, 0);
        m_Device->WriteProfileKeyTable(0);
        m_Now += 50;
        m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_FRAME);
        EXPECT_EQ("", Firmware().GetCommandLog().CheckBracketing());
        Firmware().ClearReceived();
        Firmware().ClearFaults();
    }
}
