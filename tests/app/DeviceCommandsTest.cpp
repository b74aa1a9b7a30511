/*
 * Drives the real main window against emulated devices and checks what a user action does to the
 * firmware, the profile file on disk and the page. The shared fixture plugs in a keyboard, mouse
 * and mouse pad, scans them into the window, finishes their connect step and then clears the
 * command logs. A test then sets a control, sends its notification by hand and compares the logs
 * and the JSON. Where an action can open a palette or message box, a timer or a second thread
 * deals with it, because the action may not return while that window is open.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "app/EmuShellHost.h"
#include "app/KeyPageHost.h"
#include "app/synclight/SyncLightSettings.h"
#include "app/program/FileDialogs.h"
#include "devices/keyboard/KeyCodeTable.h"
#include "devices/keyboard/OlvaneKeyboardDevice.h"
#include "devices/mouse/OlvaneMouseDevice.h"
#include "emu/CommandLog.h"
#include "emu/EmuBus.h"
#include "emu/EmuHeadset.h"
#include "emu/EmuKeyboard.h"
#include "emu/EmuMouse.h"
#include "emu/EmuMousePad.h"
#include "link/ProfileTestFolder.h"
#include "link/files/JsonFileHelper.h"
#include "link/hid/HidCommandPacket.h"
#include "pages/panels/DeviceOptionUI.h"
#include "pages/panels/DeviceProfileUI.h"
#include "pages/panels/LightControlUI.h"
#include "pages/widgets/DeviceKeyButtonUI.h"

namespace {

using namespace DuiLib;

// The real main window with an emulated keyboard, mouse and mouse pad plugged in by cable and
// connected; each firmware's log is cleared once the connect read-outs are done, so that a test
// sees only what its own user action sent.
class CommandsTest : public ::testing::Test {
protected:
    CommandsTest() : m_Keyboard(0x320F, 0x5064), m_Mouse(0x320F, 0x50EF) {}

    void SetUp() override {
        ASSERT_TRUE(m_Keyboard.Found() && m_Mouse.Found() && m_Pad.Found());
        m_Keyboard.PlugWired(m_Bus);
        // Sliders of 0..100 positions, 50 DPI a step from 100 DPI.
        m_Mouse.Wired().SetDpiScale(1, 50, 100, 100);
        m_MousePath = m_Mouse.PlugWired(m_Bus);
        m_Pad.Plug(m_Bus);
        m_Host = std::make_unique<ShellHost>();
        ASSERT_TRUE(m_Host->Start());
        // The device pages come from this scan, so the lookups below can find them only
        // afterwards.
        ScanIntoWindow(Wnd());
        ASSERT_NE(nullptr, Keyboard());
        ASSERT_NE(nullptr, Mouse());
        ASSERT_NE(nullptr, Pad());
        // The connect step normally waits for a timer; it is run by hand so that the read-outs
        // happen now. The logs can be cleared only after this and the pumping, or the connect
        // traffic would be counted as the test's own.
        for (COlvaneUSBDevice* page : {Page(Keyboard()), Page(Mouse()), Pad()})
            page->GetDeviceOption()->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_CONNECT);
        ShellHost::Pump(50);
        ClearLogs();
    }
    // The window goes first, while the emulated bus and firmware it is connected to still exist.
    void TearDown() override { m_Host.reset(); }

    CMainWnd& Wnd() { return m_Host->Window(); }
    CPaintManagerUI& Pm() { return Wnd().GetPaintManager(); }
    // Turns a keyboard or mouse pointer into the base type. The lists that mix device families
    // need one common element type, which the compiler does not work out from different pointer
    // types.
    static COlvaneUSBDevice* Page(COlvaneUSBDevice* d) { return d; }
    COlvaneKeyboardDevice* Keyboard() {
        return dynamic_cast<COlvaneKeyboardDevice*>(FirstOpenPage(Wnd().GetKeyboardDevices()));
    }
    COlvaneMouseDevice* Mouse() {
        // Exactly one mouse page is expected. A second page for the same mouse gives null just
        // like a missing one, so SetUp fails on a duplicate.
        auto list = Wnd().GetMouseDevices();
        return list.size() == 1 ? dynamic_cast<COlvaneMouseDevice*>(list[0]) : nullptr;
    }
    COlvaneUSBDevice* Pad() { return FirstOpenPage(Wnd().GetMousePadDevices()); }
    // Selects the device's tab as the user does; the device is then the active one.
    void Activate(COlvaneUSBDevice* device) {
        // Commands judge the active device, so a test that skips this step would notify a page the
        // window does not regard as current. The assertion ends this helper alone, not the test
        // that called it.
        device->GetDeviceOption()->SetOptionSelected(true);
        ASSERT_EQ(device, Wnd().GetActiveDevice());
    }
    // The search is limited to one page because pages of different families use the same control
    // names, "deng_light_slider" for example. A control of another type gives null, just like a
    // missing one.
    template <class T> T* Control(COlvaneUSBDevice* page, const wchar_t* name) {
        return dynamic_cast<T*>(Pm().FindSubControlByName(page, name));
    }
    void Notify(CControlUI* control, const wchar_t* type) {
        ASSERT_NE(nullptr, control);
        Pm().SendNotify(control, type);
    }

    void ClearLogs() {
        m_Keyboard.Wired().ClearReceived();
        m_Mouse.Wired().ClearReceived();
        m_Pad.Firmware().ClearReceived();
    }
    CommandLog KeyboardLog() { return CommandLog(m_Keyboard.Wired().GetReceived()); }
    CommandLog MouseLog() { return CommandLog(m_Mouse.Wired().GetReceived()); }
    CommandLog PadLog() { return CommandLog(m_Pad.Firmware().GetReceived()); }
    // The four recoil files, as the recoil editor takes them from the program's defaults (the
    // tests' executables have no "DefaultData" beside them); the mouse's folder.
    std::wstring SeedRecoilFiles() {
        // The path is used as a prefix for the file names below, so it has to end with a
        // separator.
        const std::wstring dir = Mouse()->GetProfileDir().GetData();
        for (int gun = 0; gun < 4; ++gun) {
            const std::wstring name = L"ShootData_" + std::to_wstring(gun) + L".Shoot";
            EXPECT_TRUE(::CopyFileW((ShellHost::Folder(L"/DefaultData/") + name).c_str(),
                                    (dir + name).c_str(), FALSE));
        }
        return dir;
    }

    // The device's entry of its profile file as it stands on disk.
    static Json::Value ProfileOf(COlvaneUSBDevice* device) { return EntryOf(device->GetProfilePath()); }
    static Json::Value EntryOf(const CDuiString& path) {
        // The file is read again on each call, so the checks see what was really written and not
        // what the page holds in memory. The first entry of "Device" is the one used.
        return JsonFileHelper::ReadJsonFile(path)["Device"][0];
    }

    EmuBus m_Bus;
    EmuKeyboard m_Keyboard;
    EmuMouse m_Mouse;
    EmuMousePad m_Pad;
    std::unique_ptr<ShellHost> m_Host;
    std::wstring m_MousePath;
};

bool IsWriteConfig(const std::vector<uint8_t>& report) {
    // The single report is put in a log of its own to have it decoded. A report that starts no
    // transfer leaves the list empty, which is why that is tested before the first element is
    // read.
    const CommandLog one({report});
    return !one.Transfers().empty() && one.Transfers()[0].command == CMD_WRITE_CONFIG;
}

TEST_F(CommandsTest, BrightnessOnASynchronisedKeyboardLeavesSyncAndSavesTheFileBeforeTheOneWrite) {
    COlvaneKeyboardDevice* keyboard = Keyboard();
    Activate(keyboard);
    keyboard->SetSyncLightFlag(1);
    auto* slider = Control<CSliderUI>(keyboard, L"deng_light_slider");
    ASSERT_NE(nullptr, slider);
    // Picks a level other than the current one, so that the slider really brings a change: 3 when
    // the keyboard is at 2, otherwise 2.
    const int level = keyboard->GetLightInfo().Light == 2 ? 3 : 2;
    ASSERT_LE(level, slider->GetMaxValue());

    // What the profile file holds when the configuration reaches the keyboard.
    std::atomic<int> onDisk{-1};
    const CDuiString path = keyboard->GetProfilePath();
    m_Keyboard.Wired().SetRequestHook([&](const std::vector<uint8_t>& report) {
        if (IsWriteConfig(report) && onDisk.load() < 0)
            onDisk = EntryOf(path)["LightInfo"]["Light"].asInt();
    });
    slider->SetValue(level);
    Notify(slider, DUI_MSGTYPE_VALUECHANGED);
    // The hook holds references to locals of this test, so it is removed as soon as the action is
    // over.
    m_Keyboard.Wired().SetRequestHook(nullptr);

    EXPECT_EQ(0, keyboard->GetSyncLightFlag());
    EXPECT_EQ(level, keyboard->GetLightInfo().Light);
    EXPECT_EQ(level, onDisk.load()) << "the file is written before the record leaves";
    const CommandLog log = KeyboardLog();
    EXPECT_EQ(1u, log.Count(CMD_WRITE_CONFIG)) << log.Text();
    EXPECT_EQ("", log.CheckBracketing());

    // A preset colour keeps the keyboard synchronised.
    keyboard->SetSyncLightFlag(1);
    // The brightness write above is dropped, so that the count below belongs to the preset alone.
    ClearLogs();
    auto* preset = Control<CButtonUI>(keyboard, L"color_option_2");
    ASSERT_NE(nullptr, preset);
    Notify(preset, DUI_MSGTYPE_CLICK);
    EXPECT_EQ(1, keyboard->GetSyncLightFlag());
    const DWORD argb = preset->GetBkColor();
    // The colour is packed as alpha, red, green, blue from the top byte down: 0xFF102030 would
    // give red 0x10 after the shift and blue 0x30 from the low byte.
    EXPECT_EQ(uint8_t(argb >> 16), keyboard->GetLightInfo().Red);
    EXPECT_EQ(uint8_t(argb), keyboard->GetLightInfo().Blue);
    EXPECT_EQ(0, keyboard->GetLightInfo().MultiColor);
    EXPECT_EQ(1u, KeyboardLog().Count(CMD_WRITE_CONFIG));
}

TEST_F(CommandsTest, ColourEditsTakeTheClampedLevelAndShowIt) {
    COlvaneKeyboardDevice* keyboard = Keyboard();
    Activate(keyboard);
    auto* edit = Control<CEditUI>(keyboard, L"deng_edit_G");
    auto* palette = Control<CColorPaletteUI>(keyboard, L"deng_Color_Pallet");
    ASSERT_TRUE(edit && palette);
    static const struct {
        const wchar_t* typed;
        // Text without a number and an empty field count as 0, and a number too long for 32 bits
        // must end at 255 and not wrap to something else.
        int level;
    } kCases[] = {{L"300", 255}, {L"-5", 0}, {L"abc", 0}, {L"", 0}, {L"17", 17}, {L"99999999999", 255}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message()
                     << "typed \"" << std::string(c.typed, c.typed + wcslen(c.typed)) << "\"");
        ClearLogs();
        edit->SetText(c.typed);
        // The edit is taken over when it loses the focus, so setting the text alone would change
        // nothing yet.
        Notify(edit, DUI_MSGTYPE_KILLFOCUS);
        const LightInfoRecord record = keyboard->GetLightInfo();
        EXPECT_EQ(c.level, record.Green);
        EXPECT_EQ(std::to_wstring(c.level), edit->GetText().GetData());
        EXPECT_EQ(CLightControlUI::ToArgb(record.Red, c.level, record.Blue), palette->GetSelectColor());
        EXPECT_EQ(c.level, ProfileOf(keyboard)["LightInfo"]["Green"].asInt());
        // Three cases in a row end at level 0, and each still expects one write: an unchanged
        // level is sent again.
        EXPECT_EQ(1u, KeyboardLog().Count(CMD_WRITE_CONFIG));
    }
}

TEST_F(CommandsTest, SoundReactiveColourEditsClampAndChangeOnlyTheProfile) {
    COlvaneKeyboardDevice* keyboard = Keyboard();
    Activate(keyboard);
    auto* foreground = Control<COptionUI>(keyboard, L"audio_FgColor_check");
    auto* edit = Control<CEditUI>(keyboard, L"deng_audioedit_R");
    ASSERT_TRUE(foreground && edit);
    // The foreground is chosen first because the edits apply to whichever colour is selected; the
    // checks below therefore look at the "FgColor" values and expect a type flag of 1.
    foreground->Selected(true, false);
    Notify(foreground, DUI_MSGTYPE_SELECTCHANGED);
    static const struct {
        const wchar_t* typed;
        int level;
    } kCases[] = {{L"300", 255}, {L"-5", 0}, {L"abc", 0}, {L"42", 42}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.level);
        edit->SetText(c.typed);
        Notify(edit, DUI_MSGTYPE_KILLFOCUS);
        EXPECT_EQ(std::to_wstring(c.level), edit->GetText().GetData());
        const Json::Value audio = ProfileOf(keyboard)["AudioLightInfo"];
        EXPECT_EQ(c.level, audio["FgColorR"].asInt());
        EXPECT_EQ(1, audio["ColorTypeFlags"].asInt());
    }
    EXPECT_EQ("", KeyboardLog().Text()) << "nothing is sent for the sound-reactive colours";

    // The mouse keeps its own in its profile as well.
    COlvaneMouseDevice* mouse = Mouse();
    Activate(mouse);
    auto* mouseForeground = Control<COptionUI>(mouse, L"audio_FgColor_check");
    auto* mouseEdit = Control<CEditUI>(mouse, L"deng_audioedit_G");
    ASSERT_TRUE(mouseForeground && mouseEdit);
    mouseForeground->Selected(true, false);
    Notify(mouseForeground, DUI_MSGTYPE_SELECTCHANGED);
    mouseEdit->SetText(L"77");
    Notify(mouseEdit, DUI_MSGTYPE_KILLFOCUS);
    // Both pages have audio colour edits of the same kind, so this also shows that the value
    // reached the mouse's own profile.
    EXPECT_EQ(77, ProfileOf(mouse)["AudioLightInfo"]["FgColorG"].asInt());
    EXPECT_EQ("", MouseLog().Text());
}

TEST_F(CommandsTest, SameModeSendsEveryFamilyItsOwnNumberOfTheKeyboardsEffect) {
    COlvaneKeyboardDevice* keyboard = Keyboard();
    Activate(keyboard);
    LightInfoRecord shown = keyboard->GetLightInfo();
    // Effects are numbered per family: 6 on the keyboard corresponds to 3 on the mouse and the
    // mouse pad, which is what the table below expects.
    shown.SelectItem = 6; // static on a keyboard
    shown.Light = 3;
    shown.Speed = 2;
    shown.Red = 10, shown.Green = 20, shown.Blue = 30;
    keyboard->SetLightInfo(shown);
    Notify(Control<CButtonUI>(keyboard, L"deng_same_mode"), DUI_MSGTYPE_CLICK);

    const struct {
        COlvaneUSBDevice* device;
        CommandLog log;
        int effect;
    } kFamilies[] = {{keyboard, KeyboardLog(), 6}, {Mouse(), MouseLog(), 3}, {Pad(), PadLog(), 3}};
    for (const auto& f : kFamilies) {
        SCOPED_TRACE(f.device->GetDeviceType());
        const LightInfoRecord r = f.device->GetLightInfo();
        EXPECT_EQ(f.effect, r.SelectItem);
        EXPECT_EQ(3, r.Light);
        EXPECT_EQ(2, r.Speed);
        EXPECT_EQ(20, r.Green);
        EXPECT_EQ(1, f.device->GetSyncLightFlag());
        EXPECT_EQ(f.effect, ProfileOf(f.device)["LightInfo"]["SelectItem"].asInt());
        // One write per device: the keyboard that started it is written once as well, not once as
        // the source and again as a member of the group.
        EXPECT_EQ(1u, f.log.Count(CMD_WRITE_CONFIG)) << f.log.Text();
    }
    const SyncLightSettings settings = GetSyncLightSettings();
    EXPECT_EQ(1, settings.mode);
    EXPECT_EQ(30, settings.blue);

    // An effect that has no synchronous form changes nothing anywhere.
    ClearLogs();
    // The flags are put back to 0 first, so that a command that wrongly synchronises effect 7 is
    // seen setting them.
    for (COlvaneUSBDevice* d : {Page(keyboard), Page(Mouse()), Pad()})
        d->SetSyncLightFlag(0);
    shown.SelectItem = 7;
    keyboard->SetLightInfo(shown);
    Notify(Control<CButtonUI>(keyboard, L"deng_same_mode"), DUI_MSGTYPE_CLICK);
    // 3 is still the effect left by the first half, so the refused command did not touch the
    // mouse.
    EXPECT_EQ(3, Mouse()->GetLightInfo().SelectItem);
    EXPECT_EQ(0, Mouse()->GetSyncLightFlag());
    EXPECT_EQ("", KeyboardLog().Text());
    EXPECT_EQ("", MouseLog().Text());
    EXPECT_EQ("", PadLog().Text());
}

// The same effect on all devices is the lighting of the profile it was chosen in: a switch to
// another profile ends it, and the picture shows the new profile's effect from the next frame.
TEST_F(CommandsTest, AProfileSwitchEndsTheSameEffectAndThePictureFollowsTheNewProfile) {
    COlvaneKeyboardDevice* keyboard = Keyboard();
    Activate(keyboard);
    // Time is a variable that the test moves forward, so a frame can be made due without sleeping.
    uint32_t now = 5000;
    keyboard->SetClock([&now] { return now; });
    // The picture is painted while the window is shown and active.
    ::ShowWindow(Wnd().GetHWND(), SW_SHOWNA);
    keyboard->SetWindowActive(1);
    CDeviceProfileUI* profiles = keyboard->GetDeviceProfilePanel();
    ASSERT_NE(nullptr, profiles);
    // The switch needs a second profile, and the new one must have an effect other than 6 for the
    // test to say anything; that is asserted after the switch.
    ASSERT_TRUE(profiles->AddProfile());
    auto* combo = Control<CComboUI>(keyboard, L"device_profile_combo");
    ASSERT_TRUE(combo && combo->GetCount() == 2);

    LightInfoRecord first = keyboard->GetLightInfo();
    first.SelectItem = 6; // static
    first.MultiColor = 0;
    first.Red = first.Green = first.Blue = 255;
    keyboard->SetLightInfo(first);
    Notify(Control<CButtonUI>(keyboard, L"deng_same_mode"), DUI_MSGTYPE_CLICK);
    ASSERT_EQ(1, keyboard->GetSyncLightFlag());
    // The synchronous lighting paints every LED of the picture itself.
    const uint32_t marker = 0x01020304;
    for (int i = 0; i < int(keyboard->GetFrame().size()); ++i)
        keyboard->SetLightColor(i, marker);

    combo->SelectItem(1, false, true);
    ShellHost::Pump(700); // past the switch's delay
    ASSERT_EQ(profiles->GetCurrentProfileUUID(), keyboard->GetProfileUUID());
    const LightInfoRecord second = keyboard->GetLightInfo();
    ASSERT_NE(6, second.SelectItem) << "the new profile has its own effect";
    EXPECT_EQ(0, keyboard->GetSyncLightFlag());
    // Moves the clock well past the previous frame, so that the call below is not held back as too
    // early.
    now += 1000;
    keyboard->PushLightFrame();
    const std::vector<LedColor> frame = keyboard->GetFrame();
    size_t marked = 0;
    // The lowest byte of the marker is red, so 0x01020304 reads back as red 4, green 3, blue 2.
    // The top byte is not compared.
    for (const LedColor& c : frame)
        marked += c.red == 4 && c.green == 3 && c.blue == 2 ? 1 : 0;
    EXPECT_EQ(0u, marked) << "LEDs still showing the same effect's colour";
    size_t shown = 0;
    for (int i = 0; i < int(frame.size()); ++i) {
        const LedColor& c = frame[size_t(i)];
        CDeviceKeyButtonUI* button = keyboard->GetLightButton(i);
        // The button's colour has red in the low byte as well: red 4, green 3, blue 2 would be
        // 0x020304. LEDs without a button are passed over.
        if (button && button->GetLightColour() == (DWORD(c.red) | DWORD(c.green) << 8 | DWORD(c.blue) << 16))
            ++shown;
    }
    // One match is enough, as not every LED has to belong to a button.
    EXPECT_GT(shown, 0u) << "the picture's keys show the new frame";
}

TEST_F(CommandsTest, SelectingADpiStageOnATwoStageProfileWritesFiveStages) {
    COlvaneMouseDevice* mouse = Mouse();
    Activate(mouse);
    std::vector<DpiStage> two = mouse->GetDpiStages();
    // Stage 3, counted from 0, does not exist in a list of two, so choosing it forces the list to
    // grow before it can be stored.
    two.resize(2);
    mouse->SetDpiStages(two);
    auto* option = Control<COptionUI>(mouse, L"DPI_select_check_3");
    ASSERT_NE(nullptr, option);
    option->Selected(true, false);
    Notify(option, DUI_MSGTYPE_SELECTCHANGED);

    // The list is filled up to the five stages the page has, and the loop below holds the file to
    // the same slider positions.
    ASSERT_EQ(5u, mouse->GetDpiStages().size());
    const Json::Value dpi = ProfileOf(mouse)["DPIStages"];
    EXPECT_EQ(3, dpi["StageActive"].asInt());
    ASSERT_EQ(5u, dpi["StageDPIs"].size());
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(mouse->GetDpiSlider(s), dpi["StageDPIs"][s]["StageDPIX"].asInt()) << s;
    EXPECT_EQ(1u, MouseLog().Count(CMD_WRITE_CONFIG));
}

TEST_F(CommandsTest, DraggingADpiSliderSendsNothingAndReleasingItWritesOnce) {
    COlvaneMouseDevice* mouse = Mouse();
    Activate(mouse);
    auto* slider = Control<CSliderUI>(mouse, L"DPI_slider_2");
    auto* edit = Control<CEditUI>(mouse, L"DPI_edit_2");
    ASSERT_TRUE(slider && edit);
    const std::string before = ProfileOf(mouse).toStyledString();
    // Chooses a position the slider is not at: three above the minimum, or four if it already
    // stands at three. Otherwise neither the text nor the file would have to change.
    const int position = slider->GetValue() == slider->GetMinValue() + 3 ? slider->GetMinValue() + 4
                                                                         : slider->GetMinValue() + 3;
    const CDuiString oldText = edit->GetText();
    slider->SetValue(position);
    // This notification stands for the drag in progress. It may update the shown DPI, while the
    // file and the mouse wait for the release.
    Notify(slider, DUI_MSGTYPE_VALUECHANGED_MOVE);
    EXPECT_NE(oldText, edit->GetText()) << "the stage's DPI follows the drag";
    EXPECT_EQ("", MouseLog().Text());
    EXPECT_EQ(before, ProfileOf(mouse).toStyledString());

    // The release. The position has not changed since the drag, and it still has to be stored and
    // sent once.
    Notify(slider, DUI_MSGTYPE_VALUECHANGED);
    EXPECT_EQ(position, ProfileOf(mouse)["DPIStages"]["StageDPIs"][2]["StageDPIX"].asInt());
    const CommandLog log = MouseLog();
    EXPECT_EQ(1u, log.Count(CMD_WRITE_CONFIG)) << log.Text();
}

TEST_F(CommandsTest, RecoilSaveSendsTheTablesOnlyFromAMousePage) {
    SeedRecoilFiles();
    Activate(Keyboard());
    CButtonUI* save = Control<CButtonUI>(Mouse(), L"shootdate_save_btn");
    ASSERT_NE(nullptr, save);
    // The button belongs to the mouse's page, yet the command looks at the active device, which is
    // the keyboard here.
    Notify(save, DUI_MSGTYPE_CLICK);
    EXPECT_EQ("", MouseLog().Text()) << "the keyboard page is active";
    EXPECT_EQ("", KeyboardLog().Text());

    Activate(Mouse());
    Notify(save, DUI_MSGTYPE_CLICK);
    const CommandLog log = MouseLog();
    // The tables may take more than one transfer, so the count is a lower bound; the bracketing
    // check then covers the sequence as a whole.
    EXPECT_GE(log.Count(CMD_WRITE_RECOIL), 1u) << log.Text();
    EXPECT_EQ("", log.CheckBracketing());
}

TEST_F(CommandsTest, ARecoilSaveFromAGunFileThatDoesNotReadSendsNothingAndSaysSo) {
    const std::wstring dir = SeedRecoilFiles();
    Activate(Mouse());
    CButtonUI* save = Control<CButtonUI>(Mouse(), L"shootdate_save_btn");
    ASSERT_NE(nullptr, save);
    // In place before the click, since the click brings up a message box that has to be answered.
    BoxAnswerer boxes;
    // A share mode of 0 makes other attempts to open the file fail. It is the second of the four
    // files, so the first one still reads well, and the check below shows that it is not sent by
    // itself.
    FileHeldOpen held(dir + L"ShootData_1.Shoot", 0); // held by another program without sharing
    ASSERT_TRUE(held.IsOpen());
    Notify(save, DUI_MSGTYPE_CLICK);
    EXPECT_EQ(0u, MouseLog().Count(CMD_WRITE_RECOIL)) << MouseLog().Text();
    ASSERT_EQ(1u, boxes.Texts().size());
    EXPECT_EQ(CResourceManager::GetInstance()->GetText(L"message_text_7").GetData(), boxes.Texts()[0]);
}

// A notification per control name of the device-setting pages: whether the command sends the
// configuration, and what it stores. Indexes beyond the controls' families are ignored.
TEST_F(CommandsTest, DeviceSettingControlsReachTheirCommands) {
    enum Family { Kb, Ms };
    struct Case {
        Family family;
        const wchar_t* type;
        const wchar_t* name;
        int sends;       // WRITE_CONFIG transfers
        // With a name, that part of the profile has to differ after the command; with null, the
        // entire entry has to stay equal.
        const char* key; // a profile value that changes, or null
    };
    static const Case kCases[] = {
        {Kb, DUI_MSGTYPE_SELECTCHANGED, L"polling_rate_option_2", 1, "SystemStages"},
        {Kb, DUI_MSGTYPE_SELECTCHANGED, L"polling_rate_option_4", 0, nullptr},
        {Kb, DUI_MSGTYPE_SELECTCHANGED, L"repeat_delay_check_2", 0, "SystemStages"},
        {Kb, DUI_MSGTYPE_SELECTCHANGED, L"repeat_delay_check_9", 0, nullptr},
        {Kb, DUI_MSGTYPE_SELECTCHANGED, L"winlockflag_option", 1, "SystemStages"},
        {Kb, DUI_MSGTYPE_VALUECHANGED, L"deng_speed_slider", 1, "LightInfo"},
        {Kb, DUI_MSGTYPE_SELECTCHANGED, L"deng_FXL_check", 1, "LightInfo"},
        {Kb, DUI_MSGTYPE_ITEMSELECT, L"light_combo_modeSelect", 1, "LightInfo"},
        {Kb, DUI_MSGTYPE_SELECTCHANGED, L"deng_7color_check", 1, "LightInfo"},
        {Kb, DUI_MSGTYPE_VALUECHANGED, L"repeat_rate_slider", 0, "SystemStages"},
        {Ms, DUI_MSGTYPE_SELECTCHANGED, L"polling_rate_option_1", 1, "ReportStages"},
        {Ms, DUI_MSGTYPE_SELECTCHANGED, L"polling_rate_option_5", 0, nullptr},
        {Ms, DUI_MSGTYPE_SELECTCHANGED, L"DPI_select_check_5", 0, nullptr},
        {Ms, DUI_MSGTYPE_VALUECHANGED, L"DPI_slider_7", 0, nullptr},
        {Ms, DUI_MSGTYPE_SELECTCHANGED, L"DPI_enable_check_1", 1, "DPIStages"},
        {Ms, DUI_MSGTYPE_VALUECHANGED, L"pointer_speed_slider", 0, "SystemStages"},
        {Ms, DUI_MSGTYPE_VALUECHANGED, L"scroll_speed_slider", 0, "SystemStages"},
        {Ms, DUI_MSGTYPE_VALUECHANGED, L"double_click_slider", 0, "SystemStages"},
        {Ms, DUI_MSGTYPE_VALUECHANGED, L"deng_light_slider", 1, "LightInfo"},
    };
    // The rows share one window, so each starts from what the rows before it left. That is why the
    // profile is read again per row and why the controls are moved relative to their present
    // state.
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
        // The cast gives both branches of the conditional a common type.
        COlvaneUSBDevice* page = c.family == Kb ? static_cast<COlvaneUSBDevice*>(Keyboard()) : Mouse();
        Activate(page);
        ClearLogs();
        const Json::Value before = ProfileOf(page);
        CControlUI* control = Pm().FindSubControlByName(page, c.name);
        if (!control) {
            // Names beyond a family stand in for a forged or mistyped notification.
            auto* fake = new COptionUI;
            fake->SetName(c.name);
            page->Add(fake);
            control = fake;
        }
        // What the user's click did to the control before it notified: a group option is
        // selected, a check flips.
        if (auto* option = dynamic_cast<COptionUI*>(control))
            option->Selected(!option->GetGroup() || !*option->GetGroup() ? !option->IsSelected() : true,
                             false);
        // Goes to the minimum, or one above it when the slider is already there, so the value
        // changes whatever the earlier rows did.
        if (auto* slider = dynamic_cast<CSliderUI*>(control))
            slider->SetValue(slider->GetValue() == slider->GetMinValue() ? slider->GetMinValue() + 1
                                                                         : slider->GetMinValue());
        // Takes row 1 or row 2, whichever is not selected now.
        if (auto* combo = dynamic_cast<CComboUI*>(control))
            combo->SelectItem1(combo->GetCurSel() == 1 ? 2 : 1, false, false);
        Notify(control, c.type);
        const CommandLog log = c.family == Kb ? KeyboardLog() : MouseLog();
        EXPECT_EQ(unsigned(c.sends), log.Count(CMD_WRITE_CONFIG)) << log.Text();
        const Json::Value after = ProfileOf(page);
        // Comparing a single named part keeps a row from passing on a change made somewhere else
        // in the profile.
        if (c.key)
            EXPECT_NE(before[c.key], after[c.key]);
        else
            EXPECT_EQ(before, after);
    }
}

TEST_F(CommandsTest, RepeatDelayShowsItsTimeAndWaitsForTheNextWrite) {
    COlvaneKeyboardDevice* keyboard = Keyboard();
    Activate(keyboard);
    auto* option = Control<COptionUI>(keyboard, L"repeat_delay_check_2");
    ASSERT_NE(nullptr, option);
    option->Selected(true, false);
    Notify(option, DUI_MSGTYPE_SELECTCHANGED);
    EXPECT_EQ(2, keyboard->GetSystemOptions().RepeatDelay());
    auto* label = Control<CLabelUI>(keyboard, L"repeat_delay_time_label1");
    ASSERT_NE(nullptr, label);
    // Only the number is looked for, so the words around it may depend on the language.
    EXPECT_NE(std::wstring::npos, std::wstring(label->GetText().GetData()).find(L"750"));
    EXPECT_EQ("", KeyboardLog().Text());
}

} // namespace

namespace {

TEST_F(CommandsTest, CustomColourFillAndBackgroundClearReachTheirCommandsFromTheSkinButtons) {
    COlvaneKeyboardDevice* keyboard = Keyboard();
    Activate(keyboard);
    LightInfoRecord custom = keyboard->GetLightInfo();
    custom.SelectItem = 20; // the per-key custom colours
    custom.Red = 40, custom.Green = 50, custom.Blue = 60;
    keyboard->SetLightInfo(custom);
    keyboard->ApplyProfile();
    // Applying the profile sends lighting of its own, which must not count against the fill and
    // the clear below.
    ClearLogs();
    Notify(Control<CButtonUI>(keyboard, L"custom_bright_color_btn"), DUI_MSGTYPE_CLICK);
    ASSERT_GT(keyboard->GetFrame().size(), 0u);
    // Both sides are built from three channels, so the comparison rests on red, green and blue
    // alone.
    EXPECT_EQ(LedColor::Rgb(40, 50, 60),
              LedColor::Rgb(keyboard->GetFrame()[0].red, keyboard->GetFrame()[0].green,
                            keyboard->GetFrame()[0].blue));
    Notify(Control<CButtonUI>(keyboard, L"custom_off_color_btn"), DUI_MSGTYPE_CLICK);
    EXPECT_EQ(LedColor::Rgb(0, 0, 0),
              LedColor::Rgb(keyboard->GetFrame()[0].red, keyboard->GetFrame()[0].green,
                            keyboard->GetFrame()[0].blue));
    EXPECT_EQ(0u, KeyboardLog().Count(CMD_WRITE_CONFIG)) << "no lighting write follows";

    // Nothing for a mouse page.
    Activate(Mouse());
    // The frame was cleared to 0 just above, so a fill that wrongly ran for the mouse page would
    // show as red 40 below.
    Notify(Control<CButtonUI>(keyboard, L"custom_bright_color_btn"), DUI_MSGTYPE_CLICK);
    EXPECT_EQ(0, keyboard->GetFrame()[0].red);

    Activate(keyboard);
    AudioLightColors colors = keyboard->GetAudioLightInfo(false);
    // Values other than 0 make the clearing visible; a background that was black already would
    // pass without the command doing anything.
    colors.BkColorR = 9, colors.BkColorG = 8, colors.BkColorB = 7;
    colors.ColorTypeFlags = 1;
    keyboard->SetAudioLightInfo(colors);
    ClearLogs();
    // The colour type flag is 1, the foreground, and still it is the background that has to be
    // cleared.
    Notify(Control<CButtonUI>(keyboard, L"Close_bkColor_btn"), DUI_MSGTYPE_CLICK);
    const Json::Value audio = ProfileOf(keyboard)["AudioLightInfo"];
    EXPECT_EQ(0, audio["BkColorR"].asInt());
    EXPECT_EQ(0, audio["BkColorG"].asInt());
    EXPECT_EQ(0, audio["BkColorB"].asInt());
    EXPECT_EQ("", KeyboardLog().Text());
}

// The same, with a keyboard that reports four key positions, so that its colour table has LEDs.
class KeyedCommandsTest : public CommandsTest {
protected:
    // Position p holds UI key kKeys[p][0] with LED kKeys[p][1].
    static constexpr int kKeys[][2] = {{0, 3}, {1, 2}, {21, 0}, {110, 1}};

    void SetUp() override {
        // The key layout has to be in the firmware before the base class plugs the keyboard in and
        // runs the connect read-out, so the base SetUp comes last.
        std::vector<KeyboardFirmware::KeyCode> codes;
        std::vector<uint8_t> leds;
        for (const auto& key : kKeys) {
            codes.push_back({uint8_t(g_KeyCodeTable[key[0]][0]), uint8_t(g_KeyCodeTable[key[0]][1]),
                             uint8_t(g_KeyCodeTable[key[0]][2])});
            leds.push_back(uint8_t(key[1]));
        }
        m_Keyboard.Wired().SetKeys(codes, leds);
        CommandsTest::SetUp();
    }
};

TEST_F(KeyedCommandsTest, CustomColourFillAndClearReachTheChosenGroupOnTheKeyboardAndInTheProfile) {
    COlvaneKeyboardDevice* keyboard = Keyboard();
    Activate(keyboard);
    LightInfoRecord custom = keyboard->GetLightInfo();
    custom.SelectItem = 20;
    custom.Red = 40, custom.Green = 50, custom.Blue = 60;
    keyboard->SetLightInfo(custom);
    keyboard->ApplyProfile();
    // Group 0 gets four colours that differ from the fill and from black, so a command that writes
    // to the wrong group is noticed.
    const std::vector<KeyboardFirmware::Rgb> before = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    m_Keyboard.Wired().SetColorGroup(0, before);

    // The user picks group 2 in the lighting panel.
    auto* light = Control<CLightControlUI>(keyboard, L"LightControlItem");
    ASSERT_NE(nullptr, light);
    // The group is set on the panel first and announced by the combo's notification afterwards;
    // the assertion below makes sure it reached the record.
    light->SetCustomMode(2);
    Notify(Control<CComboUI>(keyboard, L"light_combo_custommodeSelect"), DUI_MSGTYPE_ITEMSELECT);
    ASSERT_EQ(2, keyboard->GetLightInfo().CustomGroup);

    // The profile stores colours by UI key and the firmware by LED, so the saved entry is looked
    // up with the first number of a pair, 110 for example, and not with its LED number.
    auto savedKey = [&](int key) {
        const Json::Value e = ProfileOf(keyboard)["CustomLightMode"]["LightColorInfo"][2][key];
        return KeyboardFirmware::Rgb{uint8_t(e["Red"].asInt()), uint8_t(e["Green"].asInt()),
                                     uint8_t(e["Blue"].asInt())};
    };
    const KeyboardFirmware::Rgb panel = {40, 50, 60}, black = {0, 0, 0};
    const struct {
        const wchar_t* button;
        KeyboardFirmware::Rgb colour;
    } cases[] = {{L"custom_bright_color_btn", panel}, {L"custom_off_color_btn", black}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button);
        ClearLogs();
        Notify(Control<CButtonUI>(keyboard, c.button), DUI_MSGTYPE_CLICK);
        // Twelve bytes are four LEDs of three channels each. The whole text is compared, so a
        // second transfer or a configuration write would fail here.
        EXPECT_EQ("WRITE_KEY_COLORS 12@1024", KeyboardLog().Text());
        EXPECT_EQ(std::vector<KeyboardFirmware::Rgb>(4, c.colour), m_Keyboard.Wired().GetColorGroup(2));
        EXPECT_EQ(before, m_Keyboard.Wired().GetColorGroup(0));
        for (const auto& key : kKeys)
            EXPECT_EQ(c.colour, savedKey(key[0])) << "UI key " << key[0];
    }
}

} // namespace

namespace {

// A keyboard whose cable is not plugged, only its receiver: it gets a page of its wired model,
// and the lighting commands reach it through the receiver.
TEST(ReceiverKeyboard, AloneItGetsItsPageAndTheLightingCommandsReachIt) {
    EmuBus bus;
    EmuKeyboard keyboard(0x320F, 0x5064);
    ASSERT_TRUE(keyboard.Found());
    // Just the receiver is plugged, so the page can come from nowhere else and the command has no
    // cable to take.
    keyboard.PlugReceiver(bus);
    ShellHost host;
    ASSERT_TRUE(host.Start());
    ScanIntoWindow(host.Window());
    COlvaneUSBDevice* page = FirstOpenPage(host.Window().GetKeyboardDevices());
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(page->IsReceiverAttached());
    ConnectAndSelect(page);
    ASSERT_EQ(page, host.Window().GetActiveDevice());
    // Connecting sends traffic of its own through the receiver, so the log is cleared after that
    // and before the slider moves.
    keyboard.Receiver().ClearReceived();
    auto* slider = dynamic_cast<CSliderUI*>(
        host.Window().GetPaintManager().FindSubControlByName(page, L"deng_speed_slider"));
    ASSERT_NE(nullptr, slider);
    // Moves to 1, or to 2 when the slider is at 1, so that the speed changes.
    slider->SetValue(slider->GetValue() == 1 ? 2 : 1);
    host.Window().GetPaintManager().SendNotify(slider, DUI_MSGTYPE_VALUECHANGED);
    EXPECT_EQ(1u, CommandLog(keyboard.Receiver().GetReceived()).Count(CMD_WRITE_CONFIG));
}

} // namespace

namespace {

// A profile imported with a brightness, speed, colour group and DPI stage that no device has, then
// chosen in the profile strip: every family receives only values it has (the limits of a record
// read from a device).
TEST_F(CommandsTest, AnImportedProfilesValuesReachEveryFamilyBounded) {
    struct Sent {
        int brightness, speedCode, group; // group: the keyboard's colour group, the mouse's stage
    };
    const struct {
        const char* name;
        COlvaneUSBDevice* device;
        CommandFirmware* firmware;
        // A function and not a stored value, because the record has to be parsed after the profile
        // has been written to the device.
        std::function<Sent()> sent;
    } families[] = {
        {"keyboard", Keyboard(), &m_Keyboard.Wired(),
         [&] {
             const KeyboardFirmware::ParsedRecord r = m_Keyboard.Wired().ParseRecord(0);
             return Sent{r.brightness, r.speedCode, r.customGroup};
         }},
        {"mouse", Mouse(), &m_Mouse.Wired(),
         [&] {
             const MouseFirmware::ParsedRecord r = m_Mouse.Wired().ParseRecord(0);
             return Sent{r.brightness, r.speedCode, r.activeStage};
         }},
        {"mouse pad", Pad(), &m_Pad.Firmware(),
         [&] {
             const AccessoryFirmware::ParsedRecord r = m_Pad.Firmware().ParseRecord(0);
             return Sent{r.brightness, r.speedCode, 0};
         }},
    };
    const std::wstring imported = Wnd().GetAppDataDir().GetData() + std::wstring(L"imported.json");
    // Answers the file dialog with the prepared path, so the import button runs to its end without
    // a window waiting for the user.
    SetFileDialogAnswer([&](const FileDialogRequest&, std::wstring& path) {
        path = imported;
        return true;
    });
    for (const auto& family : families) {
        SCOPED_TRACE(family.name);
        Activate(family.device);
        // The device's own profile is the starting point, so the file fits the device and just the
        // values set below are out of range.
        Json::Value profile = JsonFileHelper::ReadJsonFile(family.device->GetProfilePath());
        Json::Value& light = profile["Device"][0]["LightInfo"];
        light["Speed"] = 9;
        light["Light"] = 200;
        light["CustomGroup"] = 200;
        profile["Device"][0]["DPIStages"]["StageActive"] = 7;
        ASSERT_TRUE(JsonFileHelper::WriteJsonFile(imported.c_str(), profile));
        auto* combo = dynamic_cast<CComboUI*>(
            Pm().FindSubControlByName(family.device->GetDeviceProfilePanel(), L"device_profile_combo"));
        ASSERT_NE(nullptr, combo);
        // The imported profile is added as the last row, so the old row count is also its index
        // when it is selected below.
        const int rows = combo->GetCount();
        Notify(Control<CControlUI>(family.device, L"device_import_btn"), DUI_MSGTYPE_CLICK);
        ASSERT_EQ(rows + 1, combo->GetCount());
        ClearLogs();
        combo->SelectItem(rows, false, true);
        // The switch takes effect after a delay, so the test pumps messages until the firmware has
        // seen a configuration write, for three seconds at most.
        ASSERT_TRUE(ShellHost::PumpUntil(
            [&] { return CommandLog(family.firmware->GetReceived()).Count(CMD_WRITE_CONFIG) > 0; }, 3000))
            << "the chosen profile is written";
        const Sent sent = family.sent();
        // Brightness 200 and speed 9 are cut to 4, and the record carries speed 4 as code 0.
        // Colour group 200 and DPI stage 7 fall back to 0 and not to the highest number.
        EXPECT_EQ(4, sent.brightness);
        EXPECT_EQ(0, sent.speedCode) << "speed 4";
        EXPECT_EQ(0, sent.group);
        EXPECT_EQ(4, family.device->GetLightInfo().Light) << "the page shows what the device has";
        EXPECT_EQ(4, family.device->GetLightInfo().Speed);
    }
    // The answer refers to a local of this test, so it is taken away before the test ends.
    SetFileDialogAnswer(nullptr);
}

TEST_F(CommandsTest, TypedDpiMovesItsSliderAndTheWheelSpeedClearsPageScrolling) {
    COlvaneMouseDevice* mouse = Mouse();
    Activate(mouse);
    auto* edit = Control<CEditUI>(mouse, L"DPI_edit_1");
    ASSERT_NE(nullptr, edit);
    edit->SetText(L"1100"); // 100 DPI and 20 steps of 50
    Notify(edit, DUI_MSGTYPE_KILLFOCUS);
    // The typed value is turned back into a position: (1100 - 100) / 50 = 20.
    EXPECT_EQ(20, mouse->GetDpiSlider(1));
    EXPECT_EQ(20, ProfileOf(mouse)["DPIStages"]["StageDPIs"][1]["StageDPIX"].asInt());
    EXPECT_EQ(1u, MouseLog().Count(CMD_WRITE_CONFIG));

    ClearLogs();
    auto* page = Control<COptionUI>(mouse, L"scrolls_page_check");
    auto* wheel = Control<CSliderUI>(mouse, L"scroll_speed_slider");
    ASSERT_TRUE(page && wheel);
    page->Selected(true, false);
    Notify(page, DUI_MSGTYPE_SELECTCHANGED);
    EXPECT_EQ(1, ProfileOf(mouse)["SystemStages"]["ScorllPage"].asInt());
    // Picks a speed the slider does not have yet, 6 when it stands at 5 and otherwise 5.
    wheel->SetValue(wheel->GetValue() == 5 ? 6 : 5);
    Notify(wheel, DUI_MSGTYPE_VALUECHANGED);
    // Scrolling by pages and scrolling by lines exclude each other, so moving the slider has to
    // clear both the check and its stored flag.
    EXPECT_FALSE(page->IsSelected());
    const Json::Value stages = ProfileOf(mouse)["SystemStages"];
    EXPECT_EQ(0, stages["ScorllPage"].asInt());
    EXPECT_EQ(wheel->GetValue(), stages["WheelScorlllinse"].asInt());
    EXPECT_EQ("", MouseLog().Text()) << "host-side settings wait for the next write";
}

} // namespace

namespace {

// How many palette windows opened while the notification ran; each is closed as a cancel.
// A top-level window of the class that this process made: other tests run their own side by side.
HWND FindOwnWindow(const wchar_t* windowClass) {
    // Passing the window found last continues the search behind it, so windows of the same class
    // in other processes are stepped over until one of this process turns up or none is left.
    for (HWND w = FindWindowExW(nullptr, nullptr, windowClass, nullptr); w;
         w = FindWindowExW(nullptr, w, windowClass, nullptr)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == GetCurrentProcessId())
            return w;
    }
    return nullptr;
}

// Runs the action on the calling thread while a second thread looks for palettes every 20 ms. An
// open palette may hold the action in its own message loop, so the caller could not close it
// itself.
int PalettesOpenedBy(const std::function<void()>& action) {
    std::atomic<bool> done{false};
    std::atomic<int> opened{0};
    std::thread watcher([&] {
        HWND last = nullptr;
        while (!done.load()) {
            HWND palette = FindOwnWindow(L"ColorSelectWnd");
            // A palette stays visible for a moment after it was told to close; remembering the
            // last handle keeps it from being counted again on the next look.
            if (palette && palette != last && IsWindowVisible(palette)) {
                ++opened;
                last = palette;
                // Posted and not sent, so the watcher does not wait for the UI thread to handle
                // it.
                PostMessageW(palette, WM_CLOSE, 0, 0);
            }
            Sleep(20);
        }
    });
    action();
    // The watcher uses locals of this function, so it is stopped and joined before the count is
    // read and the function returns.
    done = true;
    watcher.join();
    return opened.load();
}

TEST_F(CommandsTest, DpiColourSwatchesBeyondTheFiveStagesOpenNoPalette) {
    COlvaneMouseDevice* mouse = Mouse();
    Activate(mouse);
    // Stages are numbered from 0, so the name ending in 5 asks for a sixth one. The skin's own
    // swatches do not reach that far, hence the added button.
    auto* swatch = new CButtonUI;
    swatch->SetName(L"DPI_color_option_5");
    mouse->Add(swatch);
    const std::vector<DpiStage> before = mouse->GetDpiStages();
    EXPECT_EQ(0, PalettesOpenedBy([&] {
                  Notify(swatch, DUI_MSGTYPE_CLICK);
                  // Leaves half a second, some 25 looks of the watcher, for a palette that would
                  // open late.
                  ShellHost::Pump(500);
              }));
    EXPECT_EQ(before.size(), mouse->GetDpiStages().size());
    EXPECT_EQ("", MouseLog().Text());
}

} // namespace

namespace {

TEST_F(CommandsTest, SoundReactivePaletteClearsSevenColoursOnlyWhenTheForegroundChanges) {
    COlvaneKeyboardDevice* keyboard = Keyboard();
    Activate(keyboard);
    auto* palette = Control<CColorPaletteUI>(keyboard, L"deng_audioColor_Pallet");
    ASSERT_NE(nullptr, palette);
    AudioLightColors shown = keyboard->GetAudioLightInfo(false);
    // The same colour as in the first case below, so that choosing it counts as no change of the
    // foreground.
    shown.FgColorR = 0x11, shown.FgColorG = 0x22, shown.FgColorB = 0x33;
    shown.BkColorR = shown.BkColorG = shown.BkColorB = 0;
    shown.SevenColorFlags = 1;
    static const struct {
        int target; // 1 foreground, 0 background
        DWORD colour;
        int seven;
    } kCases[] = {
        {1, 0xFF112233, 1}, // the same foreground
        {1, 0xFF445566, 0},
        {0, 0xFF778899, 1}, // the background never clears it
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour);
        // The seven-colour check is shown on, then the target chosen.
        shown.ColorTypeFlags = 1;
        keyboard->SetAudioLightInfo(shown);
        // The second call changes the target alone; the seven-colour flag stays at 1 in both,
        // which gives the palette something to clear or to keep.
        shown.ColorTypeFlags = uint8_t(c.target);
        keyboard->SetAudioLightInfo(shown);
        palette->SetSelectColor(c.colour);
        Notify(palette, DUI_MSGTYPE_COLORCHANGED);
        const Json::Value audio = ProfileOf(keyboard)["AudioLightInfo"];
        EXPECT_EQ(c.seven, audio["7ColorFlags"].asInt());
        // The target decides which of the two stored colours has to take the chosen one:
        // 0xFF445566 is expected as red 0x44 in the foreground.
        const char* red = c.target ? "FgColorR" : "BkColorR";
        EXPECT_EQ(int((c.colour >> 16) & 0xFF), audio[red].asInt());
    }
    EXPECT_EQ("", KeyboardLog().Text());
}

} // namespace

namespace {

// The mouse is unplugged while its DPI palette is open, and the user then accepts a new colour.
CommandsTest* g_PaletteTest = nullptr;
bool g_Unplugged = false;

class PaletteAfterUnplugTest : public CommandsTest {
public:
    // Does nothing until the palette is visible, and then leaves the flag unset so that the timer
    // tries again. Once it is visible, the mouse is unplugged and the window rescanned before the
    // colour is accepted, because the test is about an answer that arrives after the device has
    // gone.
    void UnplugMouseAndAccept() {
        HWND palette = FindOwnWindow(L"ColorSelectWnd");
        if (!palette || !IsWindowVisible(palette))
            return;
        m_Bus.Unplug(m_MousePath);
        // The cabled mouse has a second path on the bus, and both have to go before the rescan.
        m_Bus.Unplug(m_Mouse.GetWiredListenerPath());
        ScanIntoWindow(Wnd());
        g_Unplugged = true;
        // The palette has a paint manager of its own, which is found by comparing the window each
        // manager paints.
        for (int i = 0; i < CPaintManagerUI::GetPaintManagerCount(); ++i) {
            CPaintManagerUI* pm = CPaintManagerUI::GetPaintManagerAt(i);
            if (pm && pm->GetPaintWindow() == palette)
                if (CControlUI* ok = pm->FindControl(L"okbtn")) {
                    // The user picks another colour first.
                    if (auto* pallet = dynamic_cast<CColorPaletteUI*>(pm->FindControl(L"Pallet"))) {
                        // A new colour is needed, since accepting the old one would leave the
                        // profile as it was in any case.
                        pallet->SetSelectColor(0xFF123456);
                        pm->SendNotify(pallet, DUI_MSGTYPE_COLORCHANGED);
                    }
                    pm->SendNotify(ok, DUI_MSGTYPE_CLICK);
                    return;
                }
        }
        // Reached when no OK button was found: the palette is closed, so that the click that
        // opened it can return.
        PostMessageW(palette, WM_CLOSE, 0, 0);
    }
};

void CALLBACK AcceptAfterUnplug(HWND, UINT, UINT_PTR id, DWORD) {
    // Once the mouse has been unplugged, a further tick must not unplug and accept a second time.
    if (g_Unplugged)
        return;
    // The cast holds because the pointer is set in one place, by a test of that derived fixture.
    static_cast<PaletteAfterUnplugTest*>(g_PaletteTest)->UnplugMouseAndAccept();
    if (g_Unplugged)
        KillTimer(nullptr, id);
}

TEST_F(PaletteAfterUnplugTest, ChangesNothingOnTheMouseThatWent) {
    COlvaneMouseDevice* mouse = Mouse();
    Activate(mouse);
    auto* swatch = Control<CButtonUI>(mouse, L"DPI_color_option_0");
    ASSERT_NE(nullptr, swatch);
    const Json::Value before = ProfileOf(mouse)["DPIStages"];
    const DWORD colour = swatch->GetBkColor();
    g_PaletteTest = this;
    g_Unplugged = false;
    // Started before the click, because the click does not return until the palette is closed; the
    // timer fires inside the palette's message loop on this same thread.
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, AcceptAfterUnplug);
    Notify(swatch, DUI_MSGTYPE_CLICK);
    KillTimer(nullptr, timer);
    // Without this check the test would pass even if the palette had not opened and nothing had
    // been accepted.
    ASSERT_TRUE(g_Unplugged) << "the palette was shown";
    EXPECT_FALSE(mouse->IsCommandChannelOpen());
    // The page can still be asked for its profile after the unplugging, so the file and the swatch
    // are both compared with what they were before the palette opened.
    EXPECT_EQ(before, ProfileOf(mouse)["DPIStages"]);
    EXPECT_EQ(colour, swatch->GetBkColor());
}

} // namespace

namespace {

HWND g_BoxOwner = nullptr;
int g_Boxes = 0;

// On the UI thread inside the box's modal loop: note the box's owner and close it.
void CALLBACK CloseMessageBox(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = FindOwnWindow(L"MsgWnd");
    if (!box || !IsWindowVisible(box))
        return;
    ++g_Boxes;
    // The owner is read while the box still exists; the close message is posted, so the box goes
    // away after this callback has returned.
    g_BoxOwner = GetWindow(box, GW_OWNER);
    PostMessageW(box, WM_CLOSE, 0, 0);
}

TEST(HeadsetCommands, SavingAnEqualiserUnderATakenNameShowsOneBoxOwnedByTheMainWindow) {
    EmuBus bus;
    EmuHeadset headset;
    ASSERT_TRUE(headset.Found());
    headset.Plug(bus);
    ShellHost host;
    ASSERT_TRUE(host.Start());
    ScanIntoWindow(host.Window());
    COlvaneUSBDevice* page = FirstOpenPage(host.Window().GetHeadsetDevices());
    ASSERT_NE(nullptr, page);
    ConnectAndSelect(page);
    ASSERT_EQ(page, host.Window().GetActiveDevice());
    CPaintManagerUI& pm = host.Window().GetPaintManager();
    auto* name = dynamic_cast<CEditUI*>(pm.FindSubControlByName(page, L"custom_eq_name_edit"));
    CControlUI* save = pm.FindSubControlByName(page, L"hs_EQ_btn_save");
    ASSERT_TRUE(name && save);

    g_Boxes = 0;
    g_BoxOwner = nullptr;
    // Runs during both saves, so a box shown by the first one would be closed and counted too.
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, CloseMessageBox);
    name->SetText(L"Night");
    pm.SendNotify(save, DUI_MSGTYPE_CLICK);
    EXPECT_EQ(0, g_Boxes) << "a new name is saved without a word";
    // Differs from the saved name in case alone, so the check for a taken name has to ignore case
    // for the box to appear.
    name->SetText(L"night");
    pm.SendNotify(save, DUI_MSGTYPE_CLICK);
    KillTimer(nullptr, timer);
    EXPECT_EQ(1, g_Boxes);
    // The owner shows which window the box was opened over; a box without an owner would leave the
    // null set above.
    EXPECT_EQ(host.Hwnd(), g_BoxOwner);
}

} // namespace
