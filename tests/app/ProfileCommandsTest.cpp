#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/EmuShellHost.h"
#include "app/program/FileDialogs.h"
#include "devices/base/OlvaneUSBDevice.h"
#include "devices/mouse/OlvaneMouseDevice.h"
#include "pages/widgets/DeviceKeyButtonUI.h"
#include "emu/CommandLog.h"
#include "emu/EmuBus.h"
#include "emu/EmuKeyboard.h"
#include "emu/EmuMouse.h"
#include "link/hid/HidCommandPacket.h"
#include "pages/panels/DeviceOptionUI.h"
#include "pages/panels/DeviceProfileUI.h"
#include "link/files/TextConvert.h"
#include "pages/windows/SetWnd.h"
#include "pages/windows/SmallWindow.h"

using namespace DuiLib;

namespace {

std::string ReadBytes(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct WindowSearch {
    const wchar_t* name;
    HWND found;
};

BOOL CALLBACK MatchClass(HWND hwnd, LPARAM lParam) {
    auto* s = reinterpret_cast<WindowSearch*>(lParam);
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    if (wcscmp(name, s->name) == 0 && IsWindowVisible(hwnd)) {
        s->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The top-level window of this thread with the class name, or null.
HWND FindThreadWindow(const wchar_t* className) {
    WindowSearch search{className, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), &MatchClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The small window behind an open window of the class, or null.
CSmallWindow* OpenSmallWindow(const wchar_t* className) {
    HWND hwnd = FindThreadWindow(className);
    if (!hwnd)
        return nullptr;
    return dynamic_cast<CSmallWindow*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
}

// A click on the named control of the open window of the class; false when there is none.
bool ClickIn(const wchar_t* className, const wchar_t* control) {
    CSmallWindow* wnd = OpenSmallWindow(className);
    CControlUI* button = wnd ? wnd->GetManager()->FindControl(control) : nullptr;
    if (!button)
        return false;
    wnd->GetManager()->SendNotify(button, DUI_MSGTYPE_CLICK);
    return true;
}

// Runs step on every tick of a thread timer while a command's modal loop runs; the step returns
// true when it is done. A step that never finishes lets the box be cancelled after ~5 s.
class WhileModal {
public:
    explicit WhileModal(std::function<bool()> step) : m_Step(std::move(step)) {
        s_Current = this;
        m_Timer = SetTimer(nullptr, 0, 100, &WhileModal::Tick);
    }
    ~WhileModal() {
        KillTimer(nullptr, m_Timer);
        s_Current = nullptr;
    }
    bool Done() const { return m_Done; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        WhileModal* self = s_Current;
        if (!self)
            return;
        // A box the step did not expect (a later message of the same command) is dismissed.
        if (self->m_Done) {
            ClickIn(L"MsgWnd", L"cancel_btn") || ClickIn(L"MsgWnd", L"confirm_btn");
            return;
        }
        if (self->m_Step()) {
            self->m_Done = true;
            return;
        }
        if (++self->m_Ticks > 50)
            ClickIn(L"MsgWnd", L"cancel_btn");
    }
    static inline WhileModal* s_Current = nullptr;
    std::function<bool()> m_Step;
    UINT_PTR m_Timer = 0;
    bool m_Done = false;
    int m_Ticks = 0;
};

class ProfileCommandsTest : public ::testing::Test {
protected:
    ProfileCommandsTest() : m_Keyboard(0x320F, 0x5064), m_Mouse(0x320F, 0x50EF) {}

    void SetUp() override {
        ASSERT_TRUE(m_Keyboard.Found() && m_Mouse.Found());
        m_Host = std::make_unique<ShellHost>();
        BeforeStart();
        ASSERT_TRUE(m_Host->Start());
        m_Sink.window = m_Host->Hwnd();
        m_Scan = std::make_unique<CDeviceScan>(m_Host->Window().GetDeviceTable());
        ::ShowWindow(m_Host->Hwnd(), SW_SHOWNOACTIVATE);
    }
    void TearDown() override {
        SetFileDialogAnswer(nullptr);
        m_Scan.reset();
        m_Host.reset();
    }

    // Runs before the window (and every device page with it) is built.
    virtual void BeforeStart() {}
    CMainWnd& Wnd() { return m_Host->Window(); }
    std::wstring DataDir() { return Wnd().GetAppDataDir().GetData(); }

    // Plugs and waits until the device's page has read it out.
    COlvaneUSBDevice* PlugKeyboard() {
        m_KeyboardPath = m_Keyboard.PlugWired(m_Bus);
        m_Scan->Step(m_Sink);
        COlvaneUSBDevice* keyboard = FirstOpenPage(Wnd().GetKeyboardDevices());
        return keyboard ? Connected(keyboard) : nullptr;
    }
    COlvaneUSBDevice* PlugMouse() {
        m_MousePath = m_Mouse.PlugWired(m_Bus);
        m_Scan->Step(m_Sink);
        auto mice = Wnd().GetMouseDevices();
        return mice.size() == 1 ? Connected(mice[0]) : nullptr;
    }
    COlvaneUSBDevice* Connected(COlvaneUSBDevice* device) {
        CDeviceOptionUI* tab = device->GetDeviceOption();
        EXPECT_TRUE(ShellHost::PumpUntil(
            [&] { return tab && tab->GetArmedInterval(CDeviceOptionUI::TIMER_DEVICE_CONNECT) == 0; }, 5000));
        ShellHost::Pump(100);
        return device;
    }
    void UnplugKeyboard() {
        m_Bus.Unplug(m_KeyboardPath);
        m_Bus.Unplug(m_Keyboard.GetWiredListenerPath());
        m_Scan->Step(m_Sink);
    }
    // A user's click on a control of the device page.
    void Click(COlvaneUSBDevice* device, const wchar_t* name) {
        CControlUI* control = Wnd().GetPaintManager().FindSubControlByName(device, name);
        ASSERT_NE(nullptr, control) << "no control " << std::string(name, name + wcslen(name));
        Wnd().GetPaintManager().SendNotify(control, DUI_MSGTYPE_CLICK);
    }
    void Select(COlvaneUSBDevice* device) {
        device->GetDeviceOption()->SetOptionSelected(true);
        ASSERT_EQ(device, Wnd().GetActiveDevice());
    }
    static std::string Log(CommandFirmware& firmware) { return CommandLog(firmware.GetReceived()).Text(); }
    static unsigned ConfigWrites(CommandFirmware& firmware) {
        return CommandLog(firmware.GetReceived()).Count(CMD_WRITE_CONFIG);
    }
    std::wstring ProfileFile(COlvaneUSBDevice* device) { return device->GetProfilePath().GetData(); }
    std::wstring PaletteFile() { return DataDir() + L"color_option_info.config"; }
    void WritePaletteFile() { std::ofstream(std::filesystem::path(PaletteFile())) << "{}\n"; }

    EmuBus m_Bus;
    EmuKeyboard m_Keyboard;
    EmuMouse m_Mouse;
    std::wstring m_KeyboardPath, m_MousePath;
    std::unique_ptr<ShellHost> m_Host;
    std::unique_ptr<CDeviceScan> m_Scan;
    WindowNoticeSink m_Sink;
};

} // namespace

// Another program posts WM_CLOSE with 1 to the reset's question: that is no confirmation, so
// the palette file, the profile and the keyboard stay as they were.
TEST_F(ProfileCommandsTest, AForgedCloseFromAnotherProcessDoesNotConfirmTheReset) {
    COlvaneUSBDevice* keyboard = PlugKeyboard();
    ASSERT_NE(nullptr, keyboard);
    WritePaletteFile();
    const std::string profile = ReadBytes(ProfileFile(keyboard));
    m_Keyboard.Wired().ClearReceived();

    bool posted = false;
    WhileModal forge([&] {
        HWND box = FindThreadWindow(L"MsgWnd");
        if (!box)
            return false;
        if (!posted) {
            wchar_t exe[MAX_PATH] = {};
            GetModuleFileNameW(nullptr, exe, MAX_PATH);
            std::wstring cmd = L"\"" + std::wstring(exe) +
                               L"\" --gtest_also_run_disabled_tests --gtest_filter=ForgedClose.DISABLED_Post";
            SetEnvironmentVariableW(L"FORGED_CLOSE_TARGET",
                                    std::to_wstring(reinterpret_cast<uintptr_t>(box)).c_str());
            STARTUPINFOW si = {};
            si.cb = sizeof(si);
            PROCESS_INFORMATION pi = {};
            EXPECT_TRUE(CreateProcessW(exe, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
            WaitForSingleObject(pi.hProcess, 20000);
            DWORD code = 1;
            GetExitCodeProcess(pi.hProcess, &code);
            EXPECT_EQ(0u, code) << "the helper posted its WM_CLOSE";
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
            posted = true;
        }
        return false; // the posted close ends the box; the watch ends with it
    });
    Click(keyboard, L"device_reset_btn");
    EXPECT_TRUE(posted);
    EXPECT_FALSE(FindThreadWindow(L"MsgWnd"));
    EXPECT_TRUE(std::filesystem::exists(PaletteFile())) << "the palette file is not deleted";
    EXPECT_EQ(profile, ReadBytes(ProfileFile(keyboard)));
    EXPECT_EQ("", Log(m_Keyboard.Wired()));
}

// The helper process of the test above: posts WM_CLOSE (1) to the window it is given.
TEST(ForgedClose, DISABLED_Post) {
    wchar_t target[32] = {};
    ASSERT_TRUE(GetEnvironmentVariableW(L"FORGED_CLOSE_TARGET", target, 32));
    HWND box = reinterpret_cast<HWND>(uintptr_t(std::wcstoull(target, nullptr, 10)));
    ASSERT_TRUE(IsWindow(box));
    ASSERT_TRUE(PostMessageW(box, WM_CLOSE, 1, 0));
}

// The keyboard goes while the reset's question is open and the mouse becomes the shown device:
// confirming then resets nothing, least of all the mouse.
TEST_F(ProfileCommandsTest, AnUnplugWhileTheResetQuestionIsOpenLeavesTheOtherDeviceUntouched) {
    COlvaneUSBDevice* mouse = PlugMouse();
    COlvaneUSBDevice* keyboard = PlugKeyboard();
    ASSERT_TRUE(mouse && keyboard);
    Select(keyboard);
    WritePaletteFile();
    const std::string mouseProfile = ReadBytes(ProfileFile(mouse));
    m_Mouse.Wired().ClearReceived();

    bool unplugged = false;
    WhileModal unplug([&] {
        if (!FindThreadWindow(L"MsgWnd"))
            return false;
        if (!unplugged) {
            UnplugKeyboard();
            unplugged = true;
            if (Wnd().GetActiveDevice() != mouse)
                mouse->GetDeviceOption()->SetOptionSelected(true);
        }
        return ClickIn(L"MsgWnd", L"confirm_btn");
    });
    Click(keyboard, L"device_reset_btn");
    ASSERT_TRUE(unplug.Done());
    EXPECT_EQ(mouse, Wnd().GetActiveDevice());
    EXPECT_EQ(0u, ConfigWrites(m_Mouse.Wired())) << Log(m_Mouse.Wired());
    EXPECT_EQ(mouseProfile, ReadBytes(ProfileFile(mouse)));
    EXPECT_TRUE(std::filesystem::exists(PaletteFile()));
}

// The choice in the keyboard's profile combo belongs to the keyboard even when the user goes to
// the mouse's tab before the switch's delay is over: the keyboard switches, the mouse does not.
TEST_F(ProfileCommandsTest, AProfileChosenJustBeforeATabChangeSwitchesTheDeviceItWasChosenFor) {
    COlvaneUSBDevice* mouse = PlugMouse();
    COlvaneUSBDevice* keyboard = PlugKeyboard();
    ASSERT_TRUE(mouse && keyboard);
    Select(keyboard);
    CDeviceProfileUI* profiles = keyboard->GetDeviceProfilePanel();
    ASSERT_NE(nullptr, profiles);
    ASSERT_TRUE(profiles->AddProfile());
    auto* combo = dynamic_cast<CComboUI*>(
        Wnd().GetPaintManager().FindSubControlByName(profiles, L"device_profile_combo"));
    ASSERT_NE(nullptr, combo);
    ASSERT_EQ(2, combo->GetCount());
    const std::wstring before = keyboard->GetProfileUUID().GetData();
    m_Keyboard.Wired().ClearReceived();
    m_Mouse.Wired().ClearReceived();

    combo->SelectItem(1, false, true);
    mouse->GetDeviceOption()->SetOptionSelected(true);
    ASSERT_EQ(mouse, Wnd().GetActiveDevice());
    EXPECT_NE(before, keyboard->GetProfileUUID().GetData()) << "the keyboard switched at the tab change";
    EXPECT_EQ(profiles->GetCurrentProfileUUID(), keyboard->GetProfileUUID());
    EXPECT_GE(ConfigWrites(m_Keyboard.Wired()), 1u) << Log(m_Keyboard.Wired());
    ShellHost::Pump(700); // past the switch's delay
    EXPECT_EQ(0u, ConfigWrites(m_Mouse.Wired())) << Log(m_Mouse.Wired());
}

// Export writes the selected profile under the chosen name; onto an existing file the save
// dialog asks first, and "No" leaves that file as it was.
TEST_F(ProfileCommandsTest, ExportWritesANewFileAndLeavesAnExistingOneWhenTheUserSaysNo) {
    COlvaneUSBDevice* keyboard = PlugKeyboard();
    ASSERT_NE(nullptr, keyboard);
    const std::wstring fresh = DataDir() + L"exported.json";
    const std::wstring existing = DataDir() + L"kept.json";
    std::ofstream(std::filesystem::path(existing), std::ios::binary) << "mine\n";
    std::wstring answer;
    int asked = 0;
    SetFileDialogAnswer([&](const FileDialogRequest& request, std::wstring& path) {
        ++asked;
        EXPECT_TRUE(request.save);
        EXPECT_EQ(Wnd().GetHWND(), request.ofn.hwndOwner);
        // The platform dialog's own question before it replaces a file, answered "No".
        if ((request.ofn.Flags & OFN_OVERWRITEPROMPT) && std::filesystem::exists(answer))
            return false;
        path = answer;
        return true;
    });
    answer = fresh;
    Click(keyboard, L"device_export_btn");
    const Json::Value written = JsonFileHelper::ReadJsonFile(fresh.c_str());
    EXPECT_TRUE(written.isObject());
    EXPECT_TRUE(written.isMember("profilename") && written.isMember("Device"));

    answer = existing;
    Click(keyboard, L"device_export_btn");
    EXPECT_EQ(2, asked);
    EXPECT_EQ("mine\n", ReadBytes(existing));
}

// "setbtn" opens the settings window at the main window's right edge; choosing the second
// language there switches the program's language at once, and the first opening's date is kept.
TEST_F(ProfileCommandsTest, TheSettingsWindowsLanguageChoiceSwitchesTheProgramAtOnce) {
    ASSERT_EQ(0, Wnd().GetLanguageIndex());
    RECT main = {};
    GetWindowRect(m_Host->Hwnd(), &main);
    RECT placed = {};
    WhileModal choose([&] {
        CSmallWindow* wnd = OpenSmallWindow(L"SetWnd");
        if (!wnd)
            return false;
        GetWindowRect(wnd->GetHWND(), &placed);
        auto* combo = dynamic_cast<CComboUI*>(wnd->GetManager()->FindControl(L"Language_combox_info"));
        EXPECT_NE(nullptr, combo);
        if (!combo)
            return ClickIn(L"SetWnd", L"closebtn");
        EXPECT_EQ(2, combo->GetCount());
        EXPECT_EQ(0, combo->GetCurSel());
        combo->SelectItem(1, false, true);
        EXPECT_EQ(1, Wnd().GetLanguageIndex())
            << "the choice reached the main window before the handler returned";
        return ClickIn(L"SetWnd", L"closebtn");
    });
    CControlUI* setbtn = Wnd().GetPaintManager().FindControl(L"setbtn");
    ASSERT_NE(nullptr, setbtn);
    Wnd().GetPaintManager().SendNotify(setbtn, DUI_MSGTYPE_CLICK);
    ASSERT_TRUE(choose.Done());
    EXPECT_EQ(1, Wnd().GetLanguageIndex());
    EXPECT_EQ(main.right - 630 - 30, placed.left);
    EXPECT_EQ(main.top + 60, placed.top);
    const Json::Value stored = JsonFileHelper::ReadJsonFile((DataDir() + L"updatetime.config").c_str());
    SYSTEMTIME today = {};
    GetLocalTime(&today);
    EXPECT_EQ(WideToUtf8(CSetWnd::FormatDate(today).GetData()), stored["updatelasttime"]["value"].asString());
}

// The dialogs' set-up: each filter with its pattern and default extension; the save dialog asks
// before replacing a file, the open dialog takes only existing files; neither moves the
// process's current folder.
TEST(FileDialogs, EachFilterAndModeHasItsPatternExtensionAndFlags) {
    struct Case {
        FileDialogFilter filter;
        const wchar_t* description;
        const wchar_t* pattern;
        const wchar_t* extension;
    } filters[] = {
        {FileDialogFilter::Profiles, L"Profile Files(*.json)", L"*.json;", L"json"},
        {FileDialogFilter::Macros, L"Macro Files(*.mac)", L"*.mac;", L"mac"},
        {FileDialogFilter::RecoilTables, L"Shoot Files(*.shoot)", L"*.shoot;", L"shoot"},
    };
    const DWORD common = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    wchar_t buffer[16] = {};
    HWND owner = reinterpret_cast<HWND>(0x1234);
    for (const Case& c : filters)
        for (bool save : {false, true}) {
            SCOPED_TRACE(std::string(save ? "save " : "open ") + WideToUtf8(c.extension));
            const FileDialogRequest r = MakeFileDialogRequest(save, c.filter, owner, buffer, 16);
            EXPECT_EQ(save ? common | OFN_OVERWRITEPROMPT : common | OFN_FILEMUSTEXIST, r.ofn.Flags);
            EXPECT_EQ(owner, r.ofn.hwndOwner);
            EXPECT_STREQ(c.description, r.ofn.lpstrFilter);
            EXPECT_STREQ(c.pattern, r.ofn.lpstrFilter + wcslen(c.description) + 1);
            EXPECT_EQ(L'\0', r.ofn.lpstrFilter[wcslen(c.description) + 1 + wcslen(c.pattern) + 1]);
            EXPECT_STREQ(c.extension, r.ofn.lpstrDefExt);
            EXPECT_EQ(1u, r.ofn.nFilterIndex);
            EXPECT_EQ(buffer, r.ofn.lpstrFile);
            EXPECT_EQ(16u, r.ofn.nMaxFile);
        }
}

namespace {

// The text of the open message box, or empty.
std::wstring MessageBoxText() {
    CSmallWindow* box = OpenSmallWindow(L"MsgWnd");
    CControlUI* text = box ? box->GetManager()->FindControl(L"MessageText") : nullptr;
    return text ? text->GetText().GetData() : std::wstring();
}

std::wstring LanguageText(const wchar_t* id) {
    return CResourceManager::GetInstance()->GetText(id).GetData();
}

} // namespace

// On the key page a click on a key of the picture takes it into editing, except the mouse's only
// left button, which is refused with "message_text_6"; a key number beyond the keys does nothing.
TEST_F(ProfileCommandsTest, AKeyClickOnTheMouseKeyPageSelectsTheKeyButNeverTheOnlyLeftButton) {
    auto* mouse = dynamic_cast<COlvaneMouseDevice*>(PlugMouse());
    ASSERT_NE(nullptr, mouse);
    auto* tab = dynamic_cast<COptionUI*>(Wnd().GetPaintManager().FindSubControlByName(mouse, L"key_Op_tab"));
    ASSERT_NE(nullptr, tab);
    tab->Selected(true);
    ASSERT_EQ(2, mouse->GetFunctionPage());
    const std::vector<KeyAssignmentRecord> keys = mouse->GetKeyRecords();
    int left = -1, other = -1, lefts = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        const KeyRecord& r = keys[i].Assignment;
        if (r.FunctionType == 0x10 && r.Param1 == 1 && r.Param2 == 0) {
            left = int(i);
            ++lefts;
        } else if (other < 0 && mouse->GetKeyButton(int(i))) {
            other = int(i);
        }
    }
    ASSERT_EQ(1, lefts) << "the default profile has one left button";
    ASSERT_GE(other, 0);

    std::wstring shown;
    WhileModal answer([&] {
        shown = MessageBoxText();
        return !shown.empty() && ClickIn(L"MsgWnd", L"confirm_btn");
    });
    Click(mouse, (L"key_" + std::to_wstring(left)).c_str());
    EXPECT_EQ(LanguageText(L"message_text_6"), shown);
    EXPECT_EQ(0, mouse->GetKeyButton(left)->GetEditingFlag()) << "the only left button is not taken";

    shown.clear();
    Click(mouse, (L"key_" + std::to_wstring(other)).c_str());
    EXPECT_EQ(L"", shown);
    EXPECT_EQ(1, mouse->GetKeyButton(other)->GetEditingFlag());

    Wnd().OnDeviceKeyClick(int(keys.size()));
    EXPECT_EQ(L"", shown);
    EXPECT_EQ(1, mouse->GetKeyButton(other)->GetEditingFlag()) << "a key beyond the records changes nothing";
}

// A rename to another profile's name or to blanks is refused with its message; an empty edit
// does nothing at all.
TEST_F(ProfileCommandsTest, ARenameIsRefusedForATakenOrBlankName) {
    COlvaneUSBDevice* keyboard = PlugKeyboard();
    ASSERT_NE(nullptr, keyboard);
    CDeviceProfileUI* profiles = keyboard->GetDeviceProfilePanel();
    ASSERT_TRUE(profiles && profiles->AddProfile());
    auto* combo = dynamic_cast<CComboUI*>(
        Wnd().GetPaintManager().FindSubControlByName(profiles, L"device_profile_combo"));
    ASSERT_TRUE(combo && combo->GetCount() == 2);
    const std::wstring first = combo->GetItemAt(0)->GetText().GetData();
    profiles->SelectProfile(1, false);
    struct Case {
        std::wstring name;
        const wchar_t* message; // nullptr: no box
    } cases[] = {
        {first, L"message_text_5"},
        {L"   ", L"message_text_25"},
        {L"", nullptr},
        {L"Racing", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.name));
        std::wstring shown;
        WhileModal answer([&] {
            shown = MessageBoxText();
            return !shown.empty() && ClickIn(L"MsgWnd", L"confirm_btn");
        });
        profiles->SetNameEditText(c.name.c_str());
        Click(keyboard, L"device_profile_edit_save_btn");
        EXPECT_EQ(c.message ? LanguageText(c.message) : L"", shown);
    }
    EXPECT_EQ(L"Racing", std::wstring(combo->GetItemAt(1)->GetText().GetData()));
    EXPECT_EQ(first, std::wstring(combo->GetItemAt(0)->GetText().GetData()));
}

// Import takes a file only when it is a profile (a JSON object with "profilename" and
// "profileUUID"); anything else adds no row and says so.
TEST_F(ProfileCommandsTest, ImportAddsARowOnlyForAProfileFile) {
    COlvaneUSBDevice* keyboard = PlugKeyboard();
    ASSERT_NE(nullptr, keyboard);
    const std::wstring exported = DataDir() + L"source.json";
    std::wstring answer = exported;
    SetFileDialogAnswer([&](const FileDialogRequest&, std::wstring& path) {
        path = answer;
        return true;
    });
    Click(keyboard, L"device_export_btn");
    ASSERT_TRUE(std::filesystem::exists(exported));
    SetFileDialogAnswer([&](const FileDialogRequest& request, std::wstring& path) {
        EXPECT_FALSE(request.save);
        EXPECT_TRUE(request.ofn.Flags & OFN_FILEMUSTEXIST);
        path = answer;
        return true;
    });
    auto* combo = dynamic_cast<CComboUI*>(Wnd().GetPaintManager().FindSubControlByName(
        keyboard->GetDeviceProfilePanel(), L"device_profile_combo"));
    ASSERT_NE(nullptr, combo);
    struct Case {
        const char* what;
        std::string bytes; // empty: the exported profile itself
        int rowsAdded;
    } cases[] = {
        {"not JSON", "{\"profilename\":", 0},
        {"no id", "{\"profilename\":\"A\",\"Device\":[]}", 0},
        {"an array", "[1,2]", 0},
        {"a profile", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answer = c.bytes.empty() ? exported : DataDir() + L"import.json";
        if (!c.bytes.empty())
            std::ofstream(std::filesystem::path(answer), std::ios::binary) << c.bytes;
        const int before = combo->GetCount();
        bool boxShown = false;
        WhileModal watch([&] {
            boxShown = boxShown || FindThreadWindow(L"MsgWnd");
            return boxShown && ClickIn(L"MsgWnd", L"cancel_btn");
        });
        Click(keyboard, L"device_import_btn");
        EXPECT_EQ(before + c.rowsAdded, combo->GetCount());
        EXPECT_EQ(c.rowsAdded == 0, boxShown);
    }
}

namespace {

// The keyboard's folder holds the user's two profiles and two macros, but both lists are held by
// another program while the window builds its pages, and free again right after.
class ListsHeldAtStartTest : public ProfileCommandsTest {
protected:
    void BeforeStart() override {
        m_Folder = m_Host->Data().Path(L"").GetData() + std::wstring(L"\\LQ317\\");
        std::filesystem::create_directories(std::filesystem::path(m_Folder));
        const std::wstring defaults = ShellHost::Folder(L"/DefaultData/Keyboard.json");
        Json::Value list(Json::objectValue);
        Json::Value macros(Json::objectValue);
        for (const char* id : {"p0", "p1"}) {
            Json::Value profile = JsonFileHelper::ReadJsonFile(defaults.c_str());
            profile["profilename"] = std::string("User ") + id;
            profile["profileUUID"] = id;
            profile["Device"][0]["Mine"] = id;
            JsonFileHelper::WriteJsonFile(File(std::string(id) + ".Json").c_str(), profile);
            Json::Value entry;
            entry["profilename"] = profile["profilename"];
            entry["profileUUID"] = id;
            list["profilelist"].append(entry);
        }
        list["profileselect"] = 1;
        JsonFileHelper::WriteJsonFile(File("ProfileList.ini").c_str(), list);
        for (const char* guid : {"g0", "g1"}) {
            Json::Value entry;
            entry["MacroName"] = std::string("m_") + guid;
            entry["Guid"] = guid;
            macros["MacroInfo"].append(entry);
        }
        JsonFileHelper::WriteJsonFile(File("macro.config").c_str(), macros);
        for (const char* name : {"ProfileList.ini", "macro.config"})
            m_Held.push_back(std::make_unique<FileHeldOpen>(File(name), 0));
    }
    void SetUp() override {
        ProfileCommandsTest::SetUp();
        m_Held.clear();
    }
    std::wstring File(const std::string& name) const { return m_Folder + Utf8ToDuiString(name).GetData(); }
    // The texts of the message boxes a click on the page's control shows, each confirmed.
    std::vector<std::wstring> ConfirmingEach(COlvaneUSBDevice* device, const wchar_t* control) {
        std::vector<std::wstring> shown;
        WhileModal answer([&] {
            const std::wstring text = MessageBoxText();
            if (!text.empty() && ClickIn(L"MsgWnd", L"confirm_btn"))
                shown.push_back(text);
            return false;
        });
        Click(device, control);
        return shown;
    }

    std::wstring m_Folder;
    std::vector<std::unique_ptr<FileHeldOpen>> m_Held;
};

} // namespace

// The reset acts on the strip's row 0, which stood for a profile of the strip's own while the
// list was held: it must not reset the user's first profile. It is refused with its message and
// the keyboard takes the profile the user's list selects.
TEST_F(ListsHeldAtStartTest, TheResetNeverResetsTheUsersProfileAtTheRowsNumber) {
    COlvaneUSBDevice* keyboard = PlugKeyboard();
    ASSERT_NE(nullptr, keyboard);
    Select(keyboard);
    ASSERT_EQ(keyboard->GetProfileDir().GetData(), m_Folder);
    ASSERT_NE(L"p1", std::wstring(keyboard->GetProfileUUID().GetData())) << "the list was read at the start";
    WritePaletteFile();
    const std::string p0 = ReadBytes(File("p0.Json")), p1 = ReadBytes(File("p1.Json"));

    EXPECT_EQ(
        (std::vector<std::wstring>{LanguageText(L"message_text_22"), LanguageText(L"profile_list_reloaded")}),
        ConfirmingEach(keyboard, L"device_reset_btn"));
    EXPECT_EQ(p0, ReadBytes(File("p0.Json")));
    EXPECT_EQ(p1, ReadBytes(File("p1.Json")));
    EXPECT_TRUE(std::filesystem::exists(PaletteFile())) << "a refused reset deletes nothing";
    EXPECT_EQ(L"p1", std::wstring(keyboard->GetProfileUUID().GetData())) << "the keyboard follows the rows";
    EXPECT_EQ(File("p1.Json"), std::wstring(keyboard->GetProfilePath().GetData()));
}

// "Add macro" would write its macro over the user's macro 0 (whose keys would then play an empty
// macro): refused with its message, the list file kept, and the key panel lists the user's macros.
TEST_F(ListsHeldAtStartTest, AddMacroNeverOverwritesTheUsersFirstMacro) {
    COlvaneUSBDevice* keyboard = PlugKeyboard();
    ASSERT_NE(nullptr, keyboard);
    Select(keyboard);
    const std::string before = ReadBytes(File("macro.config"));
    auto* macroCombo = dynamic_cast<CComboUI*>(
        Wnd().GetPaintManager().FindSubControlByName(keyboard, L"keyset_macro_combo"));
    ASSERT_NE(nullptr, macroCombo);
    ASSERT_EQ(0, macroCombo->GetCount());

    EXPECT_EQ(
        (std::vector<std::wstring>{LanguageText(L"message_text_28"), LanguageText(L"macro_list_reloaded")}),
        ConfirmingEach(keyboard, L"macro_btn_name_add"));
    EXPECT_EQ(before, ReadBytes(File("macro.config")));
    ASSERT_EQ(2, macroCombo->GetCount());
    EXPECT_EQ(L"m_g0", std::wstring(macroCombo->GetItemAt(0)->GetText().GetData()));

    // Asked again, the add goes after the user's macros.
    EXPECT_EQ(std::vector<std::wstring>{LanguageText(L"message_text_28")},
              ConfirmingEach(keyboard, L"macro_btn_name_add"));
    const Json::Value info = JsonFileHelper::ReadJsonFile(File("macro.config").c_str())["MacroInfo"];
    ASSERT_EQ(3u, info.size());
    EXPECT_EQ("g0", info[0]["Guid"].asString());
    EXPECT_EQ(3, macroCombo->GetCount());
}
