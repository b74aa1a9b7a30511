/*
 * Runs the mouse pad and headset pages against emulated devices and checks both ends: the
 * commands, records and light frames the firmware received, and the page's configuration, panels
 * and saved profile. A test plugs the device into the bus, builds the page from XML, attaches the
 * command channel to the returned path and then connects. Timer handlers are called by hand and
 * painting follows the clock in m_Now, so frames need no real waiting. Listener threads do run in
 * real time; what they post reaches the tab once the test pumps messages.
 */
#include <windows.h>

#include <cstring>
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

#include "devices/accessory/ConfDeviceRecord.h"
#include "devices/EmuAudioLib.h"
#include "devices/accessory/HeadsetLightFrame.h"
#include "devices/accessory/OlvaneHS6533Device.h"
#include "devices/accessory/OlvaneMousePadDevice.h"
#include "emu/EmuBus.h"
#include "emu/EmuHeadset.h"
#include "emu/EmuMousePad.h"
#include "link/profiles/Hs6533Profiledata.h"
#include "pages/common/DeviceMessages.h"
#include "pages/panels/DeviceOptionUI.h"
#include "pages/panels/LightControlUI.h"
#include "pages/panels/MagicControlUI.h"
#include "pages/PanelHost.h"
#include "pages/panels/Voice6533ControlUI.h"

namespace {

namespace fs = std::filesystem;
using namespace DuiLib;

// A page host that also builds the two device pages, and a device tab beside them.
class DeviceHost : public PanelHost {
public:
    // Class names are matched without regard to case, and a name that is neither device page falls
    // through to PanelHost, which builds the panels and buttons.
    CControlUI* CreateControl(LPCTSTR cls) override {
        if (_wcsicmp(cls, L"OlvaneMousePadDevice") == 0)
            return new COlvaneMousePadDevice;
        if (_wcsicmp(cls, L"OlvaneHS6533Device") == 0)
            return new COlvaneHS6533Device;
        return PanelHost::CreateControl(cls);
    }
};

// Builds a slot record with the mode in byte 1 and the speed code in byte 3. The code runs against
// the page's speed: code 1 is read as speed 3, and speed 1 is sent as code 3, so the two add up to
// 4. The 0x5A in byte 15 is a marker that the pad test follows through a read and a write.
std::array<uint8_t, AccessoryFirmware::kRecordSize> Record(uint8_t mode, uint8_t speedCode) {
    std::array<uint8_t, AccessoryFirmware::kRecordSize> r{};
    r[1] = mode;
    r[2] = 3;
    r[3] = speedCode;
    r[6] = 10, r[7] = 20, r[8] = 30;
    r[15] = 0x5A;
    return r;
}

template <class Device> class AccessoryDeviceTest : public ::testing::Test {
protected:
    AccessoryDeviceTest() {
        // The devices read the preset list and the default profile beside the executable.
        const fs::path data = fs::path(COlvaneUSBDevice::GetDefaultDataDir().GetData());
        // With an error code passed in, a failure does not throw out of the constructor, and a
        // folder that already exists is no error.
        std::error_code ec;
        fs::create_directories(data, ec);
        // Tests run side by side: the first one copies, the others find the files there.
        for (const wchar_t* name : {L"Keyboard.json", L"default_light.json"})
            CopyFileW((fs::path(PanelHost::DefaultDataFolder()) / name).c_str(), (data / name).c_str(), TRUE);
    }
    // Takes things down in dependency order: the channel is closed and the listener threads are
    // stopped before any control is deleted, and the tab lets go of the device first. A test's
    // locals and a derived fixture's members are already destroyed when this runs, so nothing here
    // may use them.
    ~AccessoryDeviceTest() override {
        if (m_Device) {
            m_Device->GetCommandChannel().m_Open = 0;
            m_Device->GetCommandChannel().m_WiredDevice.Close();
            m_Device->StopListeners();
        }
        if (m_Tab)
            m_Tab->SetDevice(nullptr);
        // The folder name is fetched while the device still exists; the folder itself goes last,
        // after the controls are deleted.
        const CDuiString dir = m_Device ? m_Device->GetProfileDir() : CDuiString();
        auto* root = m_Host.Root();
        while (root->GetCount() > 0) {
            // The first child is taken each round because the list shrinks. Remove is told to
            // leave the control alive, since the next line deletes it.
            CControlUI* child = root->GetItemAt(0);
            root->Remove(child, true);
            delete child;
        }
        std::error_code ec;
        if (!dir.IsEmpty())
            fs::remove_all(fs::path(dir.GetData()), ec);
    }

    // Returns null when the XML does not produce a page of type Device, and callers assert on
    // that. The clock, LED count, folders and file names are all set before InitPage, and the tab
    // is given the device after it.
    Device* BuildPage(const std::wstring& xml, int leds) {
        m_Device = dynamic_cast<Device*>(m_Host.Build(xml.c_str()));
        if (!m_Device)
            return nullptr;
        // The page reads its time from m_Now through this lambda, so adding to m_Now moves the
        // painter's clock without sleeping.
        m_Device->SetClock([this] { return m_Now; });
        m_Device->SetLightCount(leds);
        m_Device->SetPageXml(L"page.xml");
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        m_Device->SetDeviceFolder((L"accdev_" + std::to_wstring(GetCurrentProcessId())).c_str());
        m_Device->SetProfileFolder(m_Profiles.Path(L""));
        m_Device->SetLightConfigName(L"light");
        m_Device->SetLightListIndex(m_Device->GetLightListIndex());
        m_Device->InitPage();
        m_Tab = new CDeviceOptionUI;
        m_Host.Root()->Add(m_Tab);
        m_Tab->SetDevice(m_Device);
        // The picture is painted only while it is on screen.
        ShowWindow(m_Host.Hwnd(), SW_SHOWNOACTIVATE);
        return m_Device;
    }

    // Opens the command handle directly on the emulated device's path. The open flag is set last,
    // so after a failed open the mode and the flag are unchanged.
    bool Attach(const std::wstring& path) {
        CHidChannel& channel = m_Device->GetCommandChannel();
        if (!channel.m_WiredDevice.Open(path.c_str(), 1, 1, 1, 0))
            return false;
        channel.SetConnectionMode(1);
        channel.m_Open = 1;
        return true;
    }

    // Arms the connect timer and then calls its handler at once, so the connection is made before
    // this returns.
    void Connect() {
        m_Tab->StartConnectTimer();
        m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_CONNECT);
    }

    // Dispatches window messages until the condition holds, and gives false after about 2 seconds.
    // The condition is tested first, so one that already holds dispatches nothing.
    template <class Condition> bool PumpUntil(Condition done) {
        const DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > 2000)
                return false;
            // Wakes after 10 ms at the latest even with no message, because a condition such as
            // the bus's pending count is changed by another thread.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
        }
        return true;
    }

    // A user's lighting change as the main window makes it: stored, saved, applied, sent.
    void ChangeLighting(uint8_t mode, uint8_t speed) {
        // Starts from the current record so that fields other than mode and speed keep their
        // values.
        LightInfoRecord li = m_Device->GetLightInfo();
        li.SelectItem = mode;
        li.Speed = speed;
        m_Device->SetLightInfo(li);
        m_Device->SaveProfile();
        m_Device->ApplyProfile();
        // A result of 1 does not prove that anything was sent, since a closed channel gives 1 too.
        // Tests that care also look at the firmware's command log.
        EXPECT_EQ(1, m_Device->WriteConfig(0, 0, 1, 1920, 1080));
    }

    // Loads the profile file into a fresh document, so the answer shows what was written to disk
    // and not what the page holds in memory.
    LightInfoRecord SavedLightInfo() {
        CBasicProfiledata doc;
        doc.SetDefaultProfilePath(COlvaneUSBDevice::GetDefaultProfilePath());
        doc.LoadProfile(m_Device->GetProfilePath());
        return doc.GetLightInfo();
    }

    ProfileTestFolder m_Profiles;
    DeviceHost m_Host;
    EmuBus m_Bus;
    Device* m_Device = nullptr;
    // Added to the host's root, so the destructor deletes it along with the root's other children.
    CDeviceOptionUI* m_Tab = nullptr;
    // Milliseconds on the page's clock, moved by the tests and not by real time.
    DWORD m_Now = 1000;
};

using MousePadDeviceTest = AccessoryDeviceTest<COlvaneMousePadDevice>;
using HeadsetDeviceTest = AccessoryDeviceTest<COlvaneHS6533Device>;

// The userdata on light_2 makes one button serve two LEDs: the test expects indexes 2 and 5 to
// give the same pointer.
const wchar_t kPadPage[] =
    L"<OlvaneMousePadDevice><SelectPanel name='mousepad_device_key_light'>"
    L"<DeviceKeyButton name='light_2' userdata='light_5'/><DeviceKeyButton name='light_0'/></SelectPanel>"
    L"<DeviceProfileUI/><LightSetControlUI/></OlvaneMousePadDevice>";

TEST_F(MousePadDeviceTest, ConnectShowsTheProfileAndAChangeIsSavedThenSent) {
    EmuMousePad pad;
    ASSERT_TRUE(pad.Found());
    // Slot 2 gets a record of its own and is made active, so a page that read slot 0 regardless
    // would show the wrong mode.
    pad.Firmware().SetRecord(2, Record(6, 1));
    pad.Firmware().SetActiveSlot(2);
    const std::wstring path = pad.Plug(m_Bus);
    ASSERT_NE(nullptr, BuildPage(kPadPage, COlvaneMousePadDevice::kLedCount)) << m_Host.ErrorText();
    EXPECT_EQ(m_Device->GetLightButton(2), m_Device->GetLightButton(5));
    ASSERT_NE(nullptr, m_Device->GetLightButton(0));
    ASSERT_NE(nullptr, m_Device->GetLightControlPanel());
    ASSERT_NE(nullptr, m_Device->GetDeviceProfilePanel());
    EXPECT_FALSE(m_Device->GetProfileUUID().IsEmpty());
    ASSERT_TRUE(Attach(path));

    Connect();
    // Connecting reads the information block and nothing else; the slot record is not fetched
    // until a sync.
    EXPECT_EQ("BEGIN, READ_INFO 34@0, END", pad.Firmware().GetCommandLog().Text());
    // The default profile's lighting is on the page.
    const LightInfoRecord shown = SavedLightInfo();
    EXPECT_EQ(shown, m_Device->GetLightInfo());
    CLightControlUI* panel = m_Device->GetLightControlPanel();
    EXPECT_EQ(int(shown.Light), panel->GetBrightness());
    EXPECT_EQ(int(shown.Speed), panel->GetSpeed());
    EXPECT_EQ(9u, m_Device->GetModeCodes().size());

    // The pad's resync request reaches the tab's sync timer at 500 ms and reads slot 2 at 80.
    ASSERT_TRUE(m_Device->OpenListener(COlvaneUSBDevice::kOwnListener, pad.GetListenerPath().c_str()));
    // Drops the commands from connecting, so the log below holds just the sync's reads.
    pad.Firmware().ClearLog();
    pad.SendInputCode(0x0401);
    ASSERT_TRUE(PumpUntil([&] { return m_Tab->GetArmedInterval(CDeviceOptionUI::TIMER_DEVICE_SYNC) != 0; }));
    EXPECT_EQ(500u, m_Tab->GetArmedInterval(CDeviceOptionUI::TIMER_DEVICE_SYNC));
    // The handler is called directly instead of waiting out the 500 ms.
    m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_SYNC);
    // The one-byte read at 0 gives the active slot, 2; a slot takes 40 bytes, so its record starts
    // at 2 x 40 = 80.
    EXPECT_EQ("READ_CONFIG 1@0, READ_CONFIG 40@80", pad.Firmware().GetCommandLog().Text());
    EXPECT_EQ(2, m_Device->GetConfig().ActiveSlot);
    EXPECT_EQ(6, m_Device->GetConfig().ModeIndex);
    EXPECT_EQ(3, m_Device->GetConfig().Speed);
    // Kept9 starts at record byte 9, so index 6 is byte 15, the marker set by Record.
    EXPECT_EQ(0x5A, m_Device->GetConfig().Kept9[6]);

    // A read that fails halfway changes nothing.
    const AccessoryConfigRecord before = m_Device->GetConfig();
    // The new record differs in mode and speed, so a partly applied read would show in the
    // comparison below.
    pad.Firmware().SetRecord(2, Record(1, 4));
    pad.Firmware().InjectFault(2, FirmwareFaultSpec{FirmwareFault::Status});
    // A value no slot here uses, to show that a failed read leaves the caller's variable alone.
    uint8_t slot = 0xEE;
    EXPECT_EQ(0, m_Device->ReadConfig(&slot));
    EXPECT_EQ(0xEE, slot);
    EXPECT_TRUE(before == m_Device->GetConfig());

    pad.Firmware().ClearLog();
    ChangeLighting(4, 1);
    EXPECT_EQ(4, SavedLightInfo().SelectItem);
    const CommandLog log = pad.Firmware().GetCommandLog();
    EXPECT_EQ("BEGIN, WRITE_CONFIG 21@0, END", log.Text());
    // The change is written at offset 0 although slot 2 is active. It still carries active slot 2
    // and the 0x5A that was read from slot 2, so bytes the page does not edit survive the round
    // trip.
    const AccessoryFirmware::ParsedRecord stored = pad.Firmware().ParseRecord(0);
    EXPECT_EQ(4, stored.modeCode);
    // Speed 1 goes out as code 4 - 1 = 3, while the page's own configuration keeps the 1.
    EXPECT_EQ(3, stored.speedCode);
    EXPECT_EQ(2, stored.activeSlot);
    EXPECT_EQ(0x5A, stored.bytes[15]);
    // The device keeps the index and the speed for its picture.
    EXPECT_EQ(4, m_Device->GetConfig().ModeIndex);
    EXPECT_EQ(1, m_Device->GetConfig().Speed);

    // Closed, the pad is sent nothing and the write still reports 1.
    m_Device->GetCommandChannel().m_Open = 0;
    pad.Firmware().ClearLog();
    EXPECT_EQ(1, m_Device->WriteConfig(0, 0, 1, 0, 0));
    EXPECT_EQ("", pad.Firmware().GetCommandLog().Text());
}

// Carries the magic voice and voice panels besides the lighting ones; HeadsetAudioTest looks both
// up and fails its setup without them.
const wchar_t kHeadsetPage[] =
    L"<OlvaneHS6533Device><SelectPanel name='hs6533_device_key_light'>"
    L"<DeviceKeyButton name='light_0'/><DeviceKeyButton name='light_12'/></SelectPanel>"
    L"<DeviceProfileUI/><LightSetControlUI/><MagicSetControlUI/><Voice6533SetControlUI/></"
    L"OlvaneHS6533Device>";

TEST_F(HeadsetDeviceTest, FramesFromThePainterArriveDecodedAndAChangeIsSent) {
    EmuAudioLib audio;
    EmuHeadset headset;
    ASSERT_TRUE(headset.Found());
    const std::wstring path = headset.Plug(m_Bus);
    ASSERT_NE(nullptr, BuildPage(kHeadsetPage, COlvaneHS6533Device::kLedCount)) << m_Host.ErrorText();
    ASSERT_TRUE(Attach(path));
    Connect();
    EXPECT_EQ("", headset.Firmware().GetCommandLog().Text()); // no information block

    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        // Each 50 ms step followed by the frame timer must deliver exactly one more light frame.
        m_Now += 50;
        m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_FRAME);
        HeadsetFirmware& fw = headset.Firmware();
        // A fatal check, because back() below needs at least one frame in the list.
        ASSERT_EQ(unsigned(n), fw.GetLightFrameCount()) << fw.GetFirstLightFault();
        const std::vector<LedColor> colors = m_Device->GetFrame();
        // The expected bytes come from the page's own frame through the same conversion, so this
        // checks that the frame is sent and decoded intact, not the conversion itself.
        const HeadsetLightFrame expected = HeadsetLightFrame::FromColors(colors.data(), colors.size());
        const HeadsetFirmware::LightFrame got = fw.GetLightFrames().back();
        for (size_t led = 0; led < HeadsetLightFrame::kLedCount; ++led) {
            const HeadsetFirmware::Rgb rgb{expected.Red[led], expected.Green[led], expected.Blue[led]};
            // Both banks must carry the same colour for each LED.
            EXPECT_EQ(rgb, got.bank22[led]);
            EXPECT_EQ(rgb, got.bank44[led]);
        }
    }
    EXPECT_EQ(0u, headset.Firmware().GetMalformedLightReportCount());

    // Host lighting off: neither painted nor sent.
    m_Device->SetLightControl(0);
    m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_FRAME);
    // The count stays at the 3 frames of the loop above.
    EXPECT_EQ(3u, headset.Firmware().GetLightFrameCount());

    headset.Firmware().ClearLog();
    ChangeLighting(3, 0);
    EXPECT_EQ(3, SavedLightInfo().SelectItem);
    EXPECT_EQ("BEGIN, WRITE_CONFIG 21@0, END", headset.Firmware().GetCommandLog().Text());
    EXPECT_EQ(3, headset.Firmware().ParseRecord(0).modeCode);
    // Speed 0 is the other end of the reversed scale: 4 - 0 = 4.
    EXPECT_EQ(4, headset.Firmware().ParseRecord(0).speedCode);
}

// A connected headset page over an audio library with known settings. The values differ between
// microphone and monitor, 0.37 against 0.58 and muted against not muted, so mixing up the two
// would show.
class HeadsetAudioTest : public HeadsetDeviceTest {
protected:
    void SetUp() override {
        // The properties are set before the page is built and connected, because the read-out test
        // expects the page to have picked them up by the end of this setup.
        const ConfEndpointDescriptor rec = m_Audio.Recording();
        m_Audio.SetValue(rec, L"GetSupportFeature", L"131072,0,0,0,0,0,0");
        m_Audio.SetValue(rec, L"MuteControl", L"1");
        m_Audio.SetValue(rec, L"VolumeScalarControl", L"0.37");
        m_Audio.SetValue(rec, L"GetAAMaxVol", L"100");
        m_Audio.SetValue(rec, L"AAMuteControl", L"0");
        m_Audio.SetValue(rec, L"AAVolumeScalarControl", L"0.58");
        m_Audio.SetValue(rec, L"Enable_MAGICVOICE", L"1");
        m_Audio.SetValue(rec, L"MagicVoice_Selection", L"2");
        m_Path = m_Headset.Plug(m_Bus);
        ASSERT_NE(nullptr, BuildPage(kHeadsetPage, COlvaneHS6533Device::kLedCount)) << m_Host.ErrorText();
        ASSERT_TRUE(Attach(m_Path));
        Connect();
        m_Voice = m_Device->GetVoicePanel();
        m_Magic = m_Device->GetMagicPanel();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // panels without checking them again.
        ASSERT_NE(nullptr, m_Voice);
        ASSERT_NE(nullptr, m_Magic);
    }

    // A name that is not on the page, or that belongs to another kind of control, gives false just
    // like an option that is not selected.
    bool Shown(LPCTSTR option) {
        auto* o = dynamic_cast<COptionUI*>(m_Host.Manager().FindControl(option));
        return o && o->IsSelected();
    }
    Hs6533SystemSetStages SavedStages() {
        CHs6533Profiledata doc;
        doc.SetDefaultProfilePath(COlvaneUSBDevice::GetDefaultProfilePath());
        doc.LoadProfile(m_Device->GetProfilePath());
        return doc.GetSystemSetStages();
    }
    // The library's log keeps raw 32-bit words, so a float is compared by its bit pattern; memcpy
    // copies it without breaking the aliasing rules.
    static uint32_t Bits(float f) {
        uint32_t w = 0;
        std::memcpy(&w, &f, sizeof(w));
        return w;
    }

    EmuAudioLib m_Audio;
    EmuHeadset m_Headset;
    std::wstring m_Path;
    CVoice6533ControlUI* m_Voice = nullptr;
    CMagicControlUI* m_Magic = nullptr;
};

TEST_F(HeadsetAudioTest, ReadOutIsShownInThePanels) {
    const Hs6533SystemSetStages s = m_Device->GetAudioStages();
    EXPECT_EQ(0, s.MicInSelect); // the library reports the microphone muted
    EXPECT_EQ(37, s.MicInValue); // 0.37 x 100 rounds to 37, where truncation gave 36
    // The library stores mute while the page stores on, so AAMuteControl 0 becomes 1 here, and
    // MuteControl 1 became 0 above.
    EXPECT_EQ(1, s.MicMoniterSelect);
    EXPECT_EQ(58, s.MicMoniterValue);
    EXPECT_EQ(1, s.MagicEnable);
    // The library counts voices from 0 and the page from 1: selection 2 is type 3.
    EXPECT_EQ(3, s.MagicType);
    EXPECT_FALSE(Shown(L"6533_MicIn_option"));
    EXPECT_TRUE(Shown(L"6533_MicMoniter_option"));
    EXPECT_EQ(37, m_Voice->GetMicInValue());
    EXPECT_EQ(58, m_Voice->GetMicMoniterValue());
    EXPECT_TRUE(m_Magic->IsMagicEnable());
    EXPECT_TRUE(Shown(L"magic_option_3"));
    EXPECT_EQ(size_t(COlvaneHS6533Device::kBandCount), m_Device->GetBandValues().size());
}

TEST_F(HeadsetAudioTest, SettingsGoToTheLibraryAndAreSaved) {
    m_Device->SelectEqPreset(5);
    for (int band = 1; band <= 10; ++band) {
        SCOPED_TRACE(band);
        // Slider names count from 1, while the page's band indexes count from 0.
        const auto sets = m_Audio.SetsOf(L"EQ_Slider" + std::to_wstring(band));
        ASSERT_FALSE(sets.empty());
        EXPECT_EQ(0u, sets.back().word);
    }
    EXPECT_EQ(1u, m_Audio.SetsOf(L"Enable_EQ_GFX").back().word);
    EXPECT_EQ(5, SavedStages().EqType);

    m_Device->SelectEqPreset(2);
    // Negative gains travel as two's complement words, so -11 is logged as 0xFFFFFFF5. EQ_Slider5
    // is band index 4 on the panel.
    EXPECT_EQ(uint32_t(-11), m_Audio.SetsOf(L"EQ_Slider5").back().word);
    EXPECT_EQ(-11, m_Voice->GetEqHzValue(4));
    // Presets 0 and 14 are out of range and must be ignored, so the number of library calls may
    // not grow.
    const size_t calls = m_Audio.Calls().size();
    m_Device->SelectEqPreset(0);
    m_Device->SelectEqPreset(14);
    EXPECT_EQ(calls, m_Audio.Calls().size());

    // A band slider switches to the custom equaliser and saves nothing.
    m_Voice->SetEqHzValue(3, 9);
    // Band index 3 goes to EQ_Slider4. The type turns to 13 in memory, while the file still holds
    // preset 2 from the last selection.
    m_Device->SetEqBand(3);
    EXPECT_EQ(9u, m_Audio.SetsOf(L"EQ_Slider4").back().word);
    EXPECT_EQ(13, m_Device->GetAudioStages().EqType);
    EXPECT_EQ(2, SavedStages().EqType);

    m_Voice->SetCustomEqName(L"Mine");
    EXPECT_EQ(1, m_Device->SaveCustomEq());
    // Names are compared without regard to case, so MINE counts as a duplicate of Mine and is
    // refused with 0.
    m_Voice->SetCustomEqName(L"MINE");
    EXPECT_EQ(0, m_Device->SaveCustomEq());
    EXPECT_EQ(9, m_Device->GetHeadsetProfile().GetCustomEQHzValueInfo(0)[3]);

    m_Voice->SetMicInValue(37);
    m_Device->SetMicInVolume();
    // The panel's 37 is scaled to 0.37 for the library, and the profile keeps the whole number.
    EXPECT_EQ(Bits(0.37f), m_Audio.SetsOf(L"VolumeScalarControl").back().word);
    EXPECT_EQ(37, SavedStages().MicInValue);

    m_Magic->SetMagicEnable(true);
    m_Device->ToggleMagicVoice();
    EXPECT_EQ(0u, m_Audio.SetsOf(L"Enable_MICECHO").back().word);
    // The reverse of the read-out: type 3 is sent as selection 2.
    m_Device->SelectMagicVoice(3);
    EXPECT_EQ(2u, m_Audio.SetsOf(L"MagicVoice_Selection").back().word);
    EXPECT_EQ(3, SavedStages().MagicType);

    // Read back after a profile switch: the page shows what was saved.
    m_Device->LoadProfile();
    m_Device->RefreshPage();
    EXPECT_EQ(1, m_Voice->GetCustomEqCount());
    EXPECT_EQ(std::wstring(L"Mine"), m_Voice->GetCustomEqNameAt(0).GetData());
    EXPECT_EQ(37, m_Voice->GetMicInValue());
}

TEST_F(HeadsetAudioTest, AFailingPropertyLeavesThePageAndTheProfileAsTheyWere) {
    // Puts a profile on disk first, so that the comparison after the failures is made against a
    // file that was really saved.
    m_Device->SelectEqPreset(1); // a first save
    const Hs6533SystemSetStages saved = SavedStages();
    m_Audio.FailSet(L"MuteControl");
    m_Audio.FailSet(L"AAMuteControl");
    m_Audio.FailSet(L"VolumeScalarControl");
    m_Device->ToggleMicInMute();
    m_Device->ToggleMicMonitorMute();
    // Both options still show the state from the read-out: microphone off, monitor on.
    EXPECT_FALSE(Shown(L"6533_MicIn_option"));
    EXPECT_TRUE(Shown(L"6533_MicMoniter_option"));
    m_Voice->SetMicInValue(80);
    m_Device->SetMicInVolume();
    // The slider was moved to 80, but the library refused it, so the stored value stays at 37.
    EXPECT_EQ(37, m_Device->GetAudioStages().MicInValue);
    EXPECT_TRUE(saved == SavedStages());

    // Once the library takes it, the toggle that failed works as the first one.
    m_Audio.FailSet(L"MuteControl", 0);
    // The microphone began muted, so the first toggle that succeeds must turn it on. Had the
    // failed attempt flipped the stored state, this one would turn it back off.
    m_Device->ToggleMicInMute();
    EXPECT_EQ(1, SavedStages().MicInSelect);
}

} // namespace

TEST_F(MousePadDeviceTest, TheSynchronousLightingHoldsTheFrameWhileItsFlagIsSet) {
    EmuMousePad pad;
    pad.Firmware().SetRecord(0, Record(6, 1));
    const std::wstring path = pad.Plug(m_Bus);
    ASSERT_NE(nullptr, BuildPage(kPadPage, COlvaneMousePadDevice::kLedCount)) << m_Host.ErrorText();
    ASSERT_TRUE(Attach(path));
    Connect();
    // The shared check gets two callbacks, one that fires the frame timer and one that moves the
    // page's clock, so it can run frames without knowing the fixture.
    CheckSyncLightHold(
        *m_Device, 0, [&] { m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_FRAME); },
        [&](uint32_t ms) { m_Now += ms; });
}

TEST_F(HeadsetDeviceTest, TheSynchronousLightingHoldsTheFrameAndTheLightReportsWhileItsFlagIsSet) {
    EmuAudioLib audio;
    EmuHeadset headset;
    const std::wstring path = headset.Plug(m_Bus);
    ASSERT_NE(nullptr, BuildPage(kHeadsetPage, COlvaneHS6533Device::kLedCount)) << m_Host.ErrorText();
    ASSERT_TRUE(Attach(path));
    Connect();
    const auto frame = [&] { m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_FRAME); };
    CheckSyncLightHold(*m_Device, 0, frame, [&](uint32_t ms) { m_Now += ms; });

    m_Device->SetSyncLightFlag(1);
    // The four bytes of the colour all differ, so swapped channels would show up in the
    // comparison.
    for (int i = 0; i < m_Device->GetLightCount(); ++i)
        m_Device->SetLightColor(i, 0xC8563412u);
    m_Now += 50;
    frame();
    const std::vector<LedColor> written(size_t(m_Device->GetLightCount()), LedColor::Unpack(0xC8563412u));
    // With the flag set, the headset must receive the colours written above and not those of the
    // painter.
    const HeadsetLightFrame expected = HeadsetLightFrame::FromColors(written.data(), written.size());
    ASSERT_FALSE(headset.Firmware().GetLightFrames().empty());
    const HeadsetFirmware::LightFrame got = headset.Firmware().GetLightFrames().back();
    for (size_t led = 0; led < HeadsetLightFrame::kLedCount; ++led) {
        SCOPED_TRACE(led);
        const HeadsetFirmware::Rgb rgb{expected.Red[led], expected.Green[led], expected.Blue[led]};
        EXPECT_EQ(rgb, got.bank22[led]);
        EXPECT_EQ(rgb, got.bank44[led]);
    }
}

namespace {

// A stand-in for the main window: records the profile-slot notices a device sends it.
class NoticeWindow {
public:
    NoticeWindow() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"AccessoryNoticeWindow";
        // The class stays registered for the life of the process, so this fails for a second
        // instance; the result is ignored because the class can still be used.
        RegisterClassW(&wc);
        m_Hwnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                 nullptr);
        // Set after creation, so messages that arrive during CreateWindowExW find a null pointer;
        // Proc tests for that and passes them on.
        SetWindowLongPtrW(m_Hwnd, GWLP_USERDATA, LONG_PTR(this));
    }
    ~NoticeWindow() { DestroyWindow(m_Hwnd); }
    HWND Hwnd() const { return m_Hwnd; }
    // Slot numbers in the order the notices arrived.
    std::vector<int> slots;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<NoticeWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && msg == WM_DEVICE_PROFILE_SLOT)
            self->slots.push_back(int(wParam));
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    HWND m_Hwnd = nullptr;
};

// A connected headset whose slots 0 and 2 hold different modes, 3 and 6, so the page's mode index
// tells which slot was read. The listener is not opened here; each test does that itself.
class HeadsetListenerTest : public HeadsetDeviceTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Headset.Found());
        m_Headset.Firmware().SetRecord(0, Record(3, 4));
        m_Headset.Firmware().SetRecord(2, Record(6, 1));
        m_Path = m_Headset.Plug(m_Bus);
        ASSERT_NE(nullptr, BuildPage(kHeadsetPage, COlvaneHS6533Device::kLedCount)) << m_Host.ErrorText();
        ASSERT_TRUE(Attach(m_Path));
        Connect();
        // Given after connecting, so the window records just the notices that a test causes.
        m_Device->SetMainWindow(m_Main.Hwnd());
    }

    // Sends one code and waits, without dispatching, until the listener has handled it and sits in
    // its next read (a report completes the pending read as it is queued).
    void SendAndWait(uint16_t code) {
        m_Headset.SendInputCode(code);
        const DWORD start = GetTickCount();
        // A pending count of 1 means that the listener is back in its read. Sleeping instead of
        // pumping keeps the events it posted in the queue for EventQueued to find.
        while (m_Bus.GetPendingCount() != 1 && GetTickCount() - start < 2000)
            Sleep(1);
        // A fatal failure here leaves this function but not the calling test, which carries on
        // with its next line.
        ASSERT_EQ(1u, m_Bus.GetPendingCount()) << std::hex << code;
    }
    // Posted listener events waiting for the UI thread, left in the queue.
    bool EventQueued() {
        MSG msg;
        return PeekMessageW(&msg, m_Host.Hwnd(), WM_DEVICE_LISTENER_EVENT, WM_DEVICE_LISTENER_EVENT,
                            PM_NOREMOVE | PM_NOYIELD) != FALSE;
    }

    EmuAudioLib m_Audio;
    EmuHeadset m_Headset;
    NoticeWindow m_Main;
    std::wstring m_Path;
};

TEST_F(HeadsetListenerTest, AResyncRequestAndAProfileSwitchReachThePageOnTheUiThread) {
    ASSERT_TRUE(m_Device->OpenSyncChannel(m_Path.c_str(), 7));
    // The listener thread starts on its own time; waiting for its first read ensures that the
    // codes below meet a listening thread.
    ASSERT_TRUE(PumpUntil([&] { return m_Bus.GetPendingCount() == 1; }));

    // Only the re-read request matters to the headset: the keyboard's reset request, profile, key,
    // sparkle and counted codes post nothing.
    for (uint16_t code : {0x0402, 0x1003, 0x1153, 0x0501, 0x0601, 0x0403, 0x0404, 0x0400})
        SendAndWait(code);
    EXPECT_FALSE(EventQueued());

    // The headset's profile button: slot 2 is active and the headset asks to be read again. The
    // listener only posts; the tab's timer is armed when the UI thread takes the event.
    m_Headset.Firmware().SetActiveSlot(2);
    m_Headset.Firmware().ClearLog();
    SendAndWait(0x0401);
    EXPECT_TRUE(EventQueued());
    EXPECT_EQ(0u, m_Tab->GetArmedInterval(CDeviceOptionUI::TIMER_DEVICE_SYNC));
    ASSERT_TRUE(PumpUntil([&] { return m_Tab->GetArmedInterval(CDeviceOptionUI::TIMER_DEVICE_SYNC) != 0; }));
    EXPECT_EQ(500u, m_Tab->GetArmedInterval(CDeviceOptionUI::TIMER_DEVICE_SYNC));
    EXPECT_TRUE(m_Main.slots.empty());

    // The timer reads slot 2's record (past the input report the command handle also got) and tells
    // the main window the slot.
    m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_SYNC);
    EXPECT_EQ("READ_CONFIG 1@0, READ_CONFIG 40@80", m_Headset.Firmware().GetCommandLog().Text());
    // No messages are pumped between the timer handler and this check, so the notice must have
    // arrived before the handler returned.
    EXPECT_EQ(std::vector<int>{2}, m_Main.slots);
    EXPECT_EQ(2, m_Device->GetConfig().ActiveSlot);
    EXPECT_EQ(6, m_Device->GetConfig().ModeIndex);
    EXPECT_EQ(3, m_Device->GetConfig().Speed);

    // Back to slot 0: a second request reads it and sends its notice.
    m_Headset.Firmware().SetActiveSlot(0);
    SendAndWait(0x0401);
    // Once the posted event has left the queue the page has handled it, so the handler below acts
    // on the second request.
    ASSERT_TRUE(PumpUntil([&] { return !EventQueued(); }));
    m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_SYNC);
    EXPECT_EQ((std::vector<int>{2, 0}), m_Main.slots);
    EXPECT_EQ(3, m_Device->GetConfig().ModeIndex);
    m_Device->CloseSyncChannel(7);
    EXPECT_FALSE(m_Device->IsListenerRunning(COlvaneUSBDevice::kOwnListener));
}

TEST_F(HeadsetListenerTest, AStopBeforeOrDuringTheReadJoinsAtOnce) {
    // Closed right after the open, mostly before the listener's first read: the thread has ended
    // when the close returns, with no read left behind and only the command handle open.
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(m_Device->OpenSyncChannel(m_Path.c_str(), 7));
        m_Device->CloseSyncChannel(7);
        EXPECT_FALSE(m_Device->IsListenerRunning(COlvaneUSBDevice::kOwnListener));
        EXPECT_FALSE(m_Device->IsListenerOpen(COlvaneUSBDevice::kOwnListener));
        EXPECT_EQ(0u, m_Bus.GetPendingCount());
        EXPECT_EQ(1u, m_Bus.Find(m_Path)->GetOpenHandleCount());
    }
    // Sitting in its read, the listener is cancelled and joined by the page's stop.
    ASSERT_TRUE(m_Device->OpenSyncChannel(m_Path.c_str(), 7));
    // Waits until the read is under way, so that the stop has to break off a blocked read, unlike
    // the quick closes above.
    ASSERT_TRUE(PumpUntil([&] { return m_Bus.GetPendingCount() == 1; }));
    m_Device->StopListeners();
    EXPECT_FALSE(m_Device->IsListenerRunning(COlvaneUSBDevice::kOwnListener));
    EXPECT_EQ(0u, m_Bus.GetPendingCount());
    // A reopen afterwards hears the headset again.
    ASSERT_TRUE(m_Device->ReopenSyncChannel(m_Path.c_str(), 7));
    SendAndWait(0x0401);
    ASSERT_TRUE(
        PumpUntil([&] { return m_Tab->GetArmedInterval(CDeviceOptionUI::TIMER_DEVICE_SYNC) == 500; }));
}

} // namespace

TEST_F(MousePadDeviceTest, AResyncEndsTheSynchronousLighting) {
    EmuMousePad pad;
    pad.Firmware().SetRecord(0, Record(6, 1));
    const std::wstring path = pad.Plug(m_Bus);
    ASSERT_NE(nullptr, BuildPage(kPadPage, COlvaneMousePadDevice::kLedCount)) << m_Host.ErrorText();
    ASSERT_TRUE(Attach(path));
    Connect();
    // The last callback hands the check a resync. It calls OnSyncRequest directly, so no listener
    // has to be open.
    CheckSyncLightHold(
        *m_Device, 0, [&] { m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_FRAME); },
        [&](uint32_t ms) { m_Now += ms; }, [&] { m_Device->OnSyncRequest(); });
}

namespace {

// After a flood, the tab's sync timer is run out if the flood armed it; then one sound re-read
// request must arm it again.
void CheckResyncStillHeard(CDeviceOptionUI* tab, const std::function<void(uint16_t)>& send) {
    // Delivers what the flood has already posted; a late event could otherwise arm the timer again
    // and pass for the answer to the new request.
    PumpMessagesFor(100);
    // Running the handler disarms the timer, which makes the non-zero interval at the end a sure
    // sign of the new request.
    if (tab->GetArmedInterval(CDeviceOptionUI::TIMER_DEVICE_SYNC) != 0)
        tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_SYNC);
    ASSERT_EQ(0u, tab->GetArmedInterval(CDeviceOptionUI::TIMER_DEVICE_SYNC));
    send(0x0401);
    const DWORD start = GetTickCount();
    while (tab->GetArmedInterval(CDeviceOptionUI::TIMER_DEVICE_SYNC) == 0 && GetTickCount() - start < 2000)
        PumpMessagesFor(10);
    EXPECT_NE(0u, tab->GetArmedInterval(CDeviceOptionUI::TIMER_DEVICE_SYNC));
}

// Holds the page to its ranges whatever the firmware memory contains: brightness and speed up to
// 4, and a mode index inside the mode list. With an empty list no index could pass, so that check
// is left out.
template <class Device> void CheckConfigBounded(const Device& device) {
    const AccessoryConfigRecord& c = device.GetConfig();
    EXPECT_LE(c.Brightness, 4);
    EXPECT_LE(c.Speed, 4);
    if (!device.GetModeCodes().empty()) {
        EXPECT_LT(c.ModeIndex, device.GetModeCodes().size());
    }
}

} // namespace

TEST_F(MousePadDeviceTest, HostileInputReportsAndDeviceMemoryLeaveThePadWorking) {
    EmuMousePad pad;
    pad.Firmware().SetRecord(0, Record(6, 1));
    const std::wstring path = pad.Plug(m_Bus);
    ASSERT_NE(nullptr, BuildPage(kPadPage, COlvaneMousePadDevice::kLedCount)) << m_Host.ErrorText();
    ASSERT_TRUE(Attach(path));
    Connect();
    ASSERT_TRUE(m_Device->OpenListener(COlvaneUSBDevice::kOwnListener, pad.GetListenerPath().c_str()));
    const std::shared_ptr<EmuInterface> listener = pad.Listener();
    // The fixed seed makes each run send the same reports, so a failure can be repeated.
    HostileReports reports(0x9AD0u, listener->GetDescriptor().inputReportLength);
    FloodListener(reports, 1000, [&](std::vector<uint8_t> r) { listener->QueueInput(std::move(r)); });
    // The flood must not have ended the listener thread, which the resync check below relies on.
    ASSERT_TRUE(m_Device->IsListenerRunning(COlvaneUSBDevice::kOwnListener));
    CheckResyncStillHeard(m_Tab, [&](uint16_t code) { pad.SendInputCode(code); });
    m_Device->StopListeners();

    // A reference into reports, so the memory rounds carry on its random sequence and reports has
    // to outlive them.
    std::mt19937& random = reports.Random();
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        // Room for ten slot records of 40 bytes.
        std::vector<uint8_t> config(400);
        for (uint8_t& b : config)
            b = uint8_t(random());
        // Byte 0 is the active slot. Three rounds in four use 0 to 3, so a real record is read;
        // each fourth round takes any byte, and slot 200 for example would put the record at 8000,
        // far past the 400 bytes.
        config[0] = uint8_t(i % 4 == 0 ? random() : random() % 4);
        pad.Firmware().Memory().Set(FirmwareRegion::Config, config);
        // Reads the random memory at once, without the listener or the timer. The write that
        // follows then starts from whatever the page made of it.
        m_Device->OnSyncRequest();
        CheckConfigBounded(*m_Device);
        m_Device->WriteConfig(0, 0, 1, 0, 0);
        m_Now += 50;
        m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_FRAME);
    }
    // Reads and writes from all 40 rounds are in this log, and the bracketing check must have
    // nothing to report.
    EXPECT_EQ("", pad.Firmware().GetCommandLog().CheckBracketing());
}

TEST_F(HeadsetListenerTest, HostileInputReportsAndDeviceMemoryLeaveTheHeadsetWorking) {
    ASSERT_TRUE(m_Device->OpenSyncChannel(m_Path.c_str(), 7));
    ASSERT_TRUE(PumpUntil([&] { return m_Bus.GetPendingCount() == 1; }));
    // Held as a shared pointer, because the flood queues its reports on the firmware itself, where
    // the pad test uses the listener interface.
    const std::shared_ptr<HeadsetFirmware> firmware = m_Headset.SharedFirmware();
    HostileReports reports(0x4EAD5u, EmuHeadset::kReportLength);
    FloodListener(reports, 1000, [&](std::vector<uint8_t> r) { firmware->QueueInput(std::move(r)); });
    CheckResyncStillHeard(m_Tab, [&](uint16_t code) { m_Headset.SendInputCode(code); });
    // The listener is closed before the memory rounds, so these run on the command channel alone.
    m_Device->CloseSyncChannel(7);

    std::mt19937& random = reports.Random();
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        std::vector<uint8_t> config(400);
        for (uint8_t& b : config)
            b = uint8_t(random());
        // Same mix as for the pad: mostly slots 0 to 3, and each fourth round any byte value.
        config[0] = uint8_t(i % 4 == 0 ? random() : random() % 4);
        firmware->Memory().Set(FirmwareRegion::Config, config);
        m_Device->OnSyncRequest();
        CheckConfigBounded(*m_Device);
        m_Device->WriteConfig(0, 0, 1, 0, 0);
        m_Now += 50;
        m_Tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_FRAME);
    }
    EXPECT_EQ("", firmware->GetCommandLog().CheckBracketing());
}
