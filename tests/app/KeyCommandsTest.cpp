#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/KeyPageHost.h"
#include "app/program/FileDialogs.h"
#include "emu/EmuWire.h"
#include "hookdll/HookProtocol.h"
#include "link/files/TextConvert.h"
#include "link/ProfileTestFolder.h"
#include "pages/panels/DeviceProfileUI.h"

using namespace DuiLib;

namespace {

constexpr uint8_t kWriteKeymap = 0x09;

KeyRecord MacroKey(int uiKey, int macro) {
    return KeyRecord{uint8_t(uiKey), KEY_FUNCTION_MACRO, uint8_t(macro), 0, 0};
}

std::wstring LanguageText(const wchar_t* id) {
    return CResourceManager::GetInstance()->GetText(id).GetData();
}

std::string ReadAll(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Key ui gets record on its normal layer, in the page and in the profile file.
void AssignAndSave(KeyPageHost& h, const std::vector<std::pair<int, KeyRecord>>& keys) {
    std::vector<KeyAssignmentRecord> records = h.Page().GetKeyRecords();
    for (const auto& k : keys)
        records[size_t(k.first)].Assignment = k.second;
    h.Page().SetKeyRecords(records);
    h.Page().SaveProfile();
}

class KeyCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Host.Start());
        m_Host.Page().ShowFunctionPage(2); // the key-set panel
    }

    // The user shows key n and gives it keyboard option `option` on the panel.
    void EditKey(int n, int option) {
        m_Host.Page().SelectKey(n);
        m_Host.SelectFunction(KEYSET_ITEM_KEYBOARD);
        CDuiString name;
        name.Format(L"keyboard_key_%d", option);
        auto* o = m_Host.Find<COptionUI>(name);
        ASSERT_NE(nullptr, o);
        o->Selected(true, true);
        ShellHost::Pump(0);
    }
    bool SaveButtonsEnabled() { return m_Host.Find<CControlUI>(L"key_butt_prosave")->IsEnabled(); }
    bool ListsEnabled() {
        CControlUI* bar = m_Host.Window().GetPaintManager().FindControl(L"device_select_layout");
        return bar && bar->IsEnabled() && Strip()->IsEnabled();
    }
    CDeviceProfileUI* Strip() { return m_Host.Page().GetDeviceProfilePanel(); }
    // The path of a profile besides the current one (added when there is none).
    CDuiString OtherProfile() {
        if (Strip()->GetProfileCount() < 2) {
            EXPECT_TRUE(Strip()->AddProfile());
        }
        const int count = Strip()->GetProfileCount();
        return Strip()->GetProfilePath((Strip()->GetSelectedIndex() + 1) % count);
    }
    // The user picks row n of the profile combo and the switch's delay is over.
    void SwitchTo(int row) {
        auto* combo = m_Host.Find<CComboUI>(L"device_profile_combo");
        ASSERT_NE(nullptr, combo);
        combo->SelectItem(row, false, true);
        m_Host.Window().RunPendingProfileSwitch();
        ShellHost::Pump(0);
    }
    // To another profile and back to the current one.
    void SwitchAwayAndBack() {
        const int current = Strip()->GetSelectedIndex();
        SwitchTo((current + 1) % Strip()->GetProfileCount());
        SwitchTo(current);
    }
    // The key table entry the keyboard holds for key ui.
    std::vector<uint8_t> DeviceKey(int ui) {
        return m_Host.KeyTableEntry(m_Host.Page().GetKeyMaps().PositionOf(ui));
    }
    static std::vector<uint8_t> Bytes(const KeyRecord& r) { return {r.FunctionType, r.Param1, r.Param2}; }
    // The number of events of the macro the keyboard plays on key ui; -1 when the key plays none.
    int PlayedEvents(int ui) {
        const std::vector<uint8_t> entry = DeviceKey(ui);
        if (entry.size() != 3 || entry[0] != KEY_FUNCTION_MACRO)
            return -1;
        const ParsedMemoryImage image = m_Host.Firmware().ParseMacroImage();
        return image.valid && entry[1] < image.entries.size() ? int(image.entries[entry[1]].size()) : -2;
    }
    // The name the profile strip shows for the profile of a file.
    std::wstring ProfileName(const CDuiString& path) {
        auto* combo = m_Host.Find<CComboUI>(L"device_profile_combo");
        for (int i = 0, n = Strip()->GetProfileCount(); combo && i < n; ++i)
            if (Strip()->GetProfilePath(i) == path && combo->GetItemAt(i))
                return combo->GetItemAt(i)->GetText().GetData();
        return L"";
    }
    // Key ui of another profile's file plays macro.
    void AssignInFile(const CDuiString& path, int ui, int macro) {
        CKeyboardProfiledata& document = m_Host.Page().GetProfile();
        document.LoadSecondaryProfile(path);
        std::vector<KeyAssignmentRecord> list = PadKeyRecords(document.GetSecondaryKeyList());
        list[size_t(ui)].Assignment = MacroKey(ui, macro);
        document.SetSecondaryKeyList(list);
        ASSERT_TRUE(document.SaveSecondary(path));
    }
    KeyRecord KeyInFile(const CDuiString& path, int ui) {
        CKeyboardProfiledata document;
        document.LoadSecondaryProfile(path);
        const std::vector<KeyAssignmentRecord> list = PadKeyRecords(document.GetSecondaryKeyList());
        return list[size_t(ui)].Assignment;
    }
    // The user deletes macro n of the macro editor.
    void DeleteMacro(int n) {
        ASSERT_NE(nullptr, m_Host.PickMacro(n));
        ASSERT_EQ(n, m_Host.Macros()->GetSelectedMacroIndex());
        m_Host.Click(L"macro_btn_name_sub");
        ShellHost::Pump(0);
        m_Host.Page().ShowFunctionPage(2);
    }
    int MacroCount() { return m_Host.Find<CListUI>(L"macro_name_list")->GetCount(); }

    // Key ui's normal record in the profile file; an empty record when the file holds none.
    KeyRecord FileKey(int ui) {
        const std::vector<KeyAssignmentRecord> file = m_Host.ProfileFileKeys();
        EXPECT_GT(file.size(), size_t(ui)) << "the file holds no record for the key";
        return size_t(ui) < file.size() ? file[size_t(ui)].Assignment : KeyRecord{};
    }

    KeyPageHost m_Host;
    BoxAnswerer m_Boxes;
};

} // namespace

TEST_F(KeyCommandsTest, CancelPutsBackEveryKeyTheEditChangedAndSendsNothing) {
    const std::vector<KeyAssignmentRecord> before = m_Host.Page().GetKeyRecords();
    const std::string fileBefore = ReadAll(m_Host.Page().GetProfilePath().GetData());
    m_Host.Firmware().ClearReceived();

    EditKey(5, 58); // A
    EditKey(6, 75); // Z
    EXPECT_EQ((KeyRecord{5, KEY_FUNCTION_KEYBOARD, 0, 0x04, 0}), m_Host.Page().GetKeyRecords()[5].Assignment);
    EXPECT_FALSE(m_Host.Window().IsKeyEditIdle());
    EXPECT_TRUE(SaveButtonsEnabled());

    m_Host.Click(L"key_butt_keycancel");
    ShellHost::Pump(0);
    const std::vector<KeyAssignmentRecord> after = m_Host.Page().GetKeyRecords();
    ASSERT_EQ(before.size(), after.size());
    for (int key : {5, 6}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(before[size_t(key)].Assignment, after[size_t(key)].Assignment);
    }
    // The panel shows key 6 as it was, so a save now would send nothing new.
    EXPECT_EQ(before[6].Assignment, m_Host.KeySet().GetKeyboardKeyValue(false).Assignment);
    EXPECT_TRUE(m_Host.Window().IsKeyEditIdle());
    EXPECT_FALSE(SaveButtonsEnabled());
    EXPECT_EQ("", m_Host.Log());
    EXPECT_TRUE(fileBefore == ReadAll(m_Host.Page().GetProfilePath().GetData())) << "the file changed";
    EXPECT_TRUE(m_Boxes.Texts().empty());
}

TEST_F(KeyCommandsTest, AnOverflowShowsOneMessageRetriesWithTheDefaultKeyOnceAndThenWritesNothing) {
    // Macro 0 alone fills more than the keyboard's 128 bytes; macro 1 is small.
    m_Host.WriteMacroLibrary({40, 2});
    const int pos5 = m_Host.Page().GetKeyMaps().PositionOf(5);
    struct Case {
        const char* name;
        int otherKeyMacro; // macro on key 7, -1 for none
        bool written;
    } cases[] = {
        {"the edited key alone overflows: its default goes out", -1, true},
        {"another key overflows: nothing goes out", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssignAndSave(m_Host,
                      {{7, c.otherKeyMacro >= 0 ? MacroKey(7, c.otherKeyMacro)
                                                : m_Host.Page().GetKeyRecords()[7].DefaultAssignment}});
        const std::string fileBefore = ReadAll(m_Host.Page().GetProfilePath().GetData());
        m_Host.Page().SelectKey(5);
        m_Host.SelectFunction(KEYSET_ITEM_MACRO);
        m_Host.SelectRow(L"keyset_macro_combo", 0);
        ASSERT_EQ(MacroKey(5, 0), m_Host.Page().GetKeyRecords()[5].Assignment);
        m_Host.Firmware().ClearReceived();
        m_Boxes.Clear();

        m_Host.Click(L"key_butt_prosave");
        ShellHost::Pump(0);
        ASSERT_EQ(1u, m_Boxes.Texts().size());
        const std::wstring text = m_Boxes.Texts()[0];
        EXPECT_EQ(std::wstring::npos, text.find(L"%d")) << "the number takes the place of %d";
        EXPECT_NE(std::wstring::npos, text.find(L"events"));
        EXPECT_EQ(0u, m_Host.Firmware().GetCommandLog().Count(0x15)) << "no macro image fits";
        EXPECT_EQ(m_Host.Page().GetKeyRecords()[5].DefaultAssignment,
                  m_Host.Page().GetKeyRecords()[5].Assignment)
            << "the edited key is back to its default";
        if (c.written) {
            EXPECT_EQ(1u, m_Host.Firmware().GetCommandLog().Count(kWriteKeymap));
            const KeyRecord d = m_Host.Page().GetKeyRecords()[5].DefaultAssignment;
            EXPECT_EQ((std::vector<uint8_t>{d.FunctionType, d.Param1, d.Param2}), m_Host.KeyTableEntry(pos5));
            EXPECT_TRUE(m_Host.Window().IsKeyEditIdle());
        } else {
            EXPECT_EQ(0u, m_Host.Firmware().GetCommandLog().Count(kWriteKeymap));
            EXPECT_TRUE(fileBefore == ReadAll(m_Host.Page().GetProfilePath().GetData()))
                << "the file changed";
            EXPECT_FALSE(m_Host.Window().IsKeyEditIdle());
        }
    }
}

TEST_F(KeyCommandsTest, AFailedMacroWriteIsToldOnceAndNeitherTheKeyTableNorTheProfileFollows) {
    m_Host.WriteMacroLibrary({2});
    for (bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "the keyboard refuses the macro image" : "the link is gone by the save");
        const std::string fileBefore = ReadAll(m_Host.Page().GetProfilePath().GetData());
        m_Host.Page().SelectKey(5);
        m_Host.SelectFunction(KEYSET_ITEM_MACRO);
        m_Host.SelectRow(L"keyset_macro_combo", 0);
        m_Host.Firmware().ClearReceived();
        m_Boxes.Clear();
        if (refused) {
            FirmwareFaultSpec error;
            error.kind = FirmwareFault::Status;
            m_Host.Firmware().InjectFault(3, error); // READ_INFO, BEGIN, then WRITE_MACROS
        } else {
            m_Host.Page().DetachCommandChannel();
        }

        m_Host.Click(L"key_butt_prosave");
        ShellHost::Pump(0);
        ASSERT_EQ(1u, m_Boxes.Texts().size()) << m_Host.Log();
        EXPECT_EQ(0u, m_Host.Firmware().GetCommandLog().Count(kWriteKeymap)) << m_Host.Log();
        EXPECT_TRUE(fileBefore == ReadAll(m_Host.Page().GetProfilePath().GetData())) << "the file changed";
        EXPECT_FALSE(m_Host.Window().IsKeyEditIdle()) << "the edit waits for another save";
        EXPECT_TRUE(SaveButtonsEnabled());
    }
}

TEST_F(KeyCommandsTest, AKeyTableTheKeyboardDidNotTakeIsToldAndTheEditStaysPending) {
    m_Host.WriteMacroLibrary({2});
    const std::wstring failed = CResourceManager::GetInstance()->GetText(L"message_text_7").GetData();
    const struct {
        const char* name;
        bool macro; // key 5 plays macro 0, whose file another program holds open without sharing
        FirmwareFaultSpec fault;
    } cases[] = {
        {"the keyboard refuses the table", false, {FirmwareFault::Status, HID_STATUS_ERROR_FE}},
        {"the table is not answered", false, {FirmwareFault::NoAnswer}},
        {"the macro's file does not read", true, {}},
    };
    // An unanswered request times out at once instead of after the transport's wait.
    m_Host.Bus().SetInstantTimeouts(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fileBefore = ReadAll(m_Host.Page().GetProfilePath().GetData());
        std::unique_ptr<FileHeldOpen> held;
        if (c.macro) {
            m_Host.Page().SelectKey(5);
            m_Host.SelectFunction(KEYSET_ITEM_MACRO);
            m_Host.SelectRow(L"keyset_macro_combo", 0);
            ASSERT_EQ(MacroKey(5, 0), m_Host.Page().GetKeyRecords()[5].Assignment);
            held = std::make_unique<FileHeldOpen>(
                m_Host.Macros()->GetMacroDir().GetData() + std::wstring(L"m0.mac"), 0);
            ASSERT_TRUE(held->IsOpen());
        } else {
            EditKey(5, 58); // A
        }
        m_Host.Firmware().ClearReceived();
        m_Boxes.Clear();
        if (!c.macro)
            m_Host.Firmware().InjectCommandFault(kWriteKeymap, c.fault);

        m_Host.Click(L"key_butt_prosave");
        ShellHost::Pump(0);
        ASSERT_EQ(1u, m_Boxes.Texts().size()) << m_Host.Log();
        EXPECT_EQ(failed, m_Boxes.Texts()[0]);
        if (c.macro) {
            EXPECT_EQ("READ_INFO 34@0", m_Host.Log()) << "neither the macros nor the keys go";
        }
        EXPECT_TRUE(fileBefore == ReadAll(m_Host.Page().GetProfilePath().GetData())) << "the file changed";
        EXPECT_FALSE(m_Host.Window().IsKeyEditIdle()) << "the edit waits for another save";
        EXPECT_TRUE(SaveButtonsEnabled());
        m_Host.Click(L"key_butt_keycancel");
        ShellHost::Pump(0);
    }
    m_Host.Bus().SetInstantTimeouts(false);

    // Taken, the same save ends the edit and reaches the file.
    m_Boxes.Clear();
    m_Host.Firmware().ClearFaults();
    EditKey(5, 58);
    m_Host.Click(L"key_butt_prosave");
    ShellHost::Pump(0);
    EXPECT_TRUE(m_Boxes.Texts().empty());
    EXPECT_TRUE(m_Host.Window().IsKeyEditIdle());
    const std::vector<KeyAssignmentRecord> file = m_Host.ProfileFileKeys();
    ASSERT_GT(file.size(), 5u);
    EXPECT_EQ((KeyRecord{5, KEY_FUNCTION_KEYBOARD, 0, 0x04, 0}), file[5].Assignment);
}

TEST_F(KeyCommandsTest, ASwitchOrResetWhoseKeyTableTheKeyboardRefusedSaysSo) {
    const std::wstring failed = CResourceManager::GetInstance()->GetText(L"message_text_7").GetData();
    CDeviceProfileUI* strip = m_Host.Page().GetDeviceProfilePanel();
    ASSERT_NE(nullptr, strip);
    if (strip->GetProfileCount() < 2) {
        ASSERT_TRUE(strip->AddProfile());
    }
    CMainWnd& window = m_Host.Window();
    const struct {
        const char* name;
        std::function<void()> run;
        size_t questions; // boxes asked before the write
    } cases[] = {
        {"a profile switch",
         [&] {
             m_Host.SelectRow(L"device_profile_combo",
                              (strip->GetSelectedIndex() + 1) % strip->GetProfileCount());
             window.RunPendingProfileSwitch();
         },
         0},
        {"the device reset", [&] { window.ResetDevice(); }, 1},
        {"the default settings", [&] { window.RestoreDefaultSettings(); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Boxes.Clear();
        m_Host.Firmware().ClearReceived();
        m_Host.Firmware().InjectCommandFault(kWriteKeymap, {FirmwareFault::Status, HID_STATUS_ERROR_FF});
        c.run();
        ShellHost::Pump(0);
        EXPECT_EQ(1u, m_Host.Firmware().GetCommandLog().Count(kWriteKeymap)) << m_Host.Log();
        ASSERT_EQ(c.questions + 1, m_Boxes.Texts().size()) << m_Host.Log();
        EXPECT_EQ(failed, m_Boxes.Texts().back());
        m_Host.Firmware().ClearFaults();
    }
}

TEST_F(KeyCommandsTest, DeletingAMacroRenumbersTheKeysOfEveryProfileOnlyWhenTheLibraryLetItGo) {
    m_Host.WriteMacroLibrary({1, 1, 1});
    CDeviceProfileUI* strip = m_Host.Page().GetDeviceProfilePanel();
    ASSERT_NE(nullptr, strip);
    if (strip->GetProfileCount() < 2) {
        ASSERT_TRUE(strip->AddProfile());
    }
    const int count = strip->GetProfileCount();
    const int current = strip->GetSelectedIndex();
    const CDuiString other = strip->GetProfilePath((current + 1) % count);
    ASSERT_FALSE(other.IsEmpty());
    // The current profile plays macros 1 and 2, the other one macros 0, 1 and 2.
    AssignAndSave(m_Host, {{5, MacroKey(5, 1)}, {6, MacroKey(6, 2)}});
    CKeyboardProfiledata& document = m_Host.Page().GetProfile();
    document.LoadSecondaryProfile(other);
    std::vector<KeyAssignmentRecord> list = PadKeyRecords(document.GetSecondaryKeyList());
    list[5].Assignment = MacroKey(5, 1);
    list[7].Assignment = MacroKey(7, 2);
    list[8].FnAssignment = MacroKey(8, 0);
    document.SetSecondaryKeyList(list);
    ASSERT_TRUE(document.SaveSecondary(other));

    m_Host.Page().ShowFunctionPage(3); // the macro editor, whose rows take a selection when shown
    CListUI* names = m_Host.Find<CListUI>(L"macro_name_list");
    ASSERT_NE(nullptr, names);
    const std::wstring config = m_Host.Macros()->GetMacroDir().GetData() + std::wstring(L"macro.config");

    // With the library read-only the macro stays and so does every key.
    const std::string otherBefore = ReadAll(other.GetData());
    {
        // Writable again however the block ends, or the data folder could not be removed.
        struct ReadOnly {
            std::wstring path;
            ~ReadOnly() { ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL); }
        } readOnly{config};
        ::SetFileAttributesW(config.c_str(), FILE_ATTRIBUTE_READONLY);
        names->SelectItem(1, false, false);
        ASSERT_EQ(1, m_Host.Macros()->GetSelectedMacroIndex());
        m_Host.Click(L"macro_btn_name_sub");
        ShellHost::Pump(0);
    }
    EXPECT_EQ(3u, m_Boxes.Texts().size()) << "two questions, then the failure";
    EXPECT_EQ(3, names->GetCount());
    EXPECT_EQ(MacroKey(5, 1), m_Host.Page().GetKeyRecords()[5].Assignment);
    EXPECT_TRUE(otherBefore == ReadAll(other.GetData())) << "the file changed";
    EXPECT_EQ(0u, m_Host.Firmware().GetCommandLog().Count(kWriteKeymap));

    m_Boxes.Clear();
    names->SelectItem(1, false, false);
    m_Host.Click(L"macro_btn_name_sub");
    ShellHost::Pump(0);
    EXPECT_EQ(2u, m_Boxes.Texts().size());
    EXPECT_EQ(2, names->GetCount());
    const std::vector<KeyAssignmentRecord> now = m_Host.Page().GetKeyRecords();
    EXPECT_EQ(now[5].DefaultAssignment, now[5].Assignment);
    EXPECT_EQ(MacroKey(6, 1), now[6].Assignment);
    EXPECT_EQ(1u, m_Host.Firmware().GetCommandLog().Count(kWriteKeymap))
        << "the current keys reach the device";
    EXPECT_TRUE(m_Host.Window().IsKeyEditIdle());

    document.LoadSecondaryProfile(other);
    const std::vector<KeyAssignmentRecord> saved = PadKeyRecords(document.GetSecondaryKeyList());
    EXPECT_EQ(saved[5].DefaultAssignment, saved[5].Assignment);
    EXPECT_EQ(MacroKey(7, 1), saved[7].Assignment);
    EXPECT_EQ(MacroKey(8, 0), saved[8].FnAssignment);
    const std::vector<KeyAssignmentRecord> file = m_Host.ProfileFileKeys();
    ASSERT_GT(file.size(), 6u);
    EXPECT_EQ(MacroKey(6, 1), file[6].Assignment);
}

// A lighting change saves the profile while key 5 waits for its save: the file keeps key 5 as it
// was, and after the cancel a switch away and back gives the keyboard the key as it was.
TEST_F(KeyCommandsTest, APendingKeyEditReachesNeitherTheFileNorTheKeyboardThroughAnotherSave) {
    OtherProfile();
    AssignAndSave(m_Host, {});
    const KeyRecord before = m_Host.Page().GetKeyRecords()[5].Assignment;
    ASSERT_EQ(before, FileKey(5));
    EditKey(5, 58); // A
    m_Host.Click(L"key_butt_keysave");
    ShellHost::Pump(0);
    ASSERT_NE(before, m_Host.Page().GetKeyRecords()[5].Assignment);

    auto* slider = m_Host.Find<CSliderUI>(L"deng_light_slider");
    ASSERT_NE(nullptr, slider);
    const int level =
        slider->GetValue() == slider->GetMinValue() ? slider->GetMaxValue() : slider->GetMinValue();
    slider->SetValue(level);
    m_Host.Window().GetPaintManager().SendNotify(slider, DUI_MSGTYPE_VALUECHANGED);
    ShellHost::Pump(0);
    CKeyboardProfiledata file;
    file.LoadSecondaryProfile(m_Host.Page().GetProfilePath());
    ASSERT_EQ(level, file.GetSecondaryDocument()["LightInfo"]["Light"].asInt()) << "the lighting was saved";
    EXPECT_EQ(before, FileKey(5)) << "the lighting save wrote the pending key";

    m_Host.Click(L"key_butt_keycancel");
    ShellHost::Pump(0);
    EXPECT_EQ(before, FileKey(5));
    m_Host.Firmware().ClearReceived();
    SwitchAwayAndBack();
    EXPECT_EQ(before, m_Host.Page().GetKeyRecords()[5].Assignment);
    EXPECT_EQ(Bytes(before), DeviceKey(5)) << m_Host.Log();
    EXPECT_TRUE(m_Boxes.Texts().empty());
}

// From the first applied or captured key until the save or the cancel, neither another device
// nor another profile can be chosen: the edit ends where it began. A device that goes away ends
// its edit as a cancel does.
TEST_F(KeyCommandsTest, APendingKeyEditHoldsTheDeviceBarAndTheProfileStripUntilItEnds) {
    struct Case {
        const char* name;
        bool captured;      // a captured key instead of a keyboard option
        const wchar_t* end; // nullptr: the keyboard's tab is removed
    } cases[] = {
        {"applied, then saved", false, L"key_butt_prosave"},
        {"captured, then cancelled", true, L"key_butt_keycancel"},
        {"applied, then the keyboard goes", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ListsEnabled());
        const KeyRecord before = m_Host.Page().GetKeyRecords()[5].Assignment;
        if (c.captured) {
            m_Host.Page().SelectKey(5);
            m_Host.SelectFunction(KEYSET_ITEM_KEYBOARD);
            WPARAM wParam = 0;
            LPARAM lParam = 0;
            HookProtocol::EncodeKeyEvent({WM_KEYDOWN, 'B', 0x30, 0}, wParam, lParam);
            m_Host.Window().OnHookKeySingle(wParam, lParam);
        } else {
            EditKey(5, before.Param2 == 0x04 ? 59 : 58); // B or A: a change either way
        }
        ASSERT_NE(before, m_Host.Page().GetKeyRecords()[5].Assignment);
        ASSERT_FALSE(m_Host.Window().IsKeyEditIdle());
        EXPECT_FALSE(ListsEnabled());
        if (c.end) {
            m_Host.Click(c.end);
        } else {
            auto* bar = dynamic_cast<CContainerUI*>(
                m_Host.Window().GetPaintManager().FindControl(L"device_select_layout"));
            ASSERT_NE(nullptr, bar);
            m_Host.Window().RemoveDeviceOption(bar->GetItemIndex(m_Host.Page().GetDeviceOption()));
            EXPECT_EQ(before, m_Host.Page().GetKeyRecords()[5].Assignment);
        }
        ShellHost::Pump(0);
        EXPECT_TRUE(m_Host.Window().IsKeyEditIdle());
        EXPECT_TRUE(ListsEnabled());
    }
    EXPECT_TRUE(m_Boxes.Texts().empty());
}

// A reset of the profile ends the pending edit: a cancel after it never brings back the records
// from before the reset.
TEST_F(KeyCommandsTest, AResetEndsThePendingEditSoThatACancelKeepsTheReset) {
    // The shipped default profile, which the test executables have no copy of beside them.
    const CDuiString defaults = ShellHost::Folder(L"/DefaultData/Keyboard.json").c_str();
    Strip()->SetPaths(JsonFileHelper::FolderOf(m_Host.Page().GetProfilePath()), defaults);
    m_Host.Page().GetProfile().SetDefaultProfilePath(defaults);
    for (const wchar_t* reset : {L"device_reset_btn", L"default_btn"}) {
        SCOPED_TRACE(WideToUtf8(reset));
        const KeyRecord defaultKey = m_Host.Page().GetKeyRecords()[5].DefaultAssignment;
        AssignAndSave(m_Host, {{5, KeyRecord{5, KEY_FUNCTION_KEYBOARD, 0, 0x05, 0}}}); // B
        EditKey(5, 58);                                                                // A
        m_Host.Click(reset);
        ShellHost::Pump(0);
        ASSERT_EQ(defaultKey, m_Host.Page().GetKeyRecords()[5].Assignment);
        EditKey(7, 75); // Z
        m_Host.Click(L"key_butt_keycancel");
        ShellHost::Pump(0);
        EXPECT_EQ(defaultKey, m_Host.Page().GetKeyRecords()[5].Assignment);
        EXPECT_EQ(m_Host.Page().GetKeyRecords()[7].DefaultAssignment,
                  m_Host.Page().GetKeyRecords()[7].Assignment);
        EXPECT_EQ(defaultKey, FileKey(5));
        EXPECT_TRUE(ListsEnabled());
    }
}

// Every other profile whose keys the deletion renumbers is read and found writable before the
// library loses the macro; one that is not stops the deletion with its name, and nothing changes.
TEST_F(KeyCommandsTest, AMacroStaysWhenAnotherProfileToRenumberCannotBeReadOrWritten) {
    m_Host.WriteMacroLibrary({1, 1, 1});
    const CDuiString other = OtherProfile();
    const std::wstring name = ProfileName(other);
    ASSERT_FALSE(name.empty());
    AssignAndSave(m_Host, {{6, MacroKey(6, 2)}});
    struct Case {
        const char* name;
        bool readOnly; // else: the file holds no profile
    } cases[] = {{"read-only", true}, {"unreadable", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssignInFile(other, 7, 2);
        if (c.readOnly)
            ::SetFileAttributesW(other.GetData(), FILE_ATTRIBUTE_READONLY);
        else
            std::ofstream(std::filesystem::path(other.GetData()), std::ios::binary) << "{\"Device\":[";
        const std::string otherBefore = ReadAll(other.GetData());
        m_Host.Firmware().ClearReceived();
        m_Boxes.Clear();

        DeleteMacro(1);
        ::SetFileAttributesW(other.GetData(), FILE_ATTRIBUTE_NORMAL);
        ASSERT_EQ(2u, m_Boxes.Texts().size()) << "the question, then the refusal";
        EXPECT_NE(std::wstring::npos, m_Boxes.Texts()[1].find(name)) << WideToUtf8(m_Boxes.Texts()[1]);
        EXPECT_EQ(3, MacroCount());
        EXPECT_EQ(MacroKey(6, 2), m_Host.Page().GetKeyRecords()[6].Assignment);
        EXPECT_EQ(MacroKey(6, 2), FileKey(6));
        EXPECT_TRUE(otherBefore == ReadAll(other.GetData())) << "the other profile changed";
        EXPECT_EQ("", m_Host.Log());
    }
}

// A macro deleted while a key edit is pending renumbers the saved keys in the file and on the
// keyboard, the pending keys and what a cancel goes back to: after the cancel or the save, and a
// switch away and back, each key plays the macro it was given.
TEST_F(KeyCommandsTest, AMacroDeletedDuringAPendingEditLeavesEveryKeyOnItsOwnMacro) {
    OtherProfile();
    m_Host.WriteMacroLibrary({1, 2, 3, 4}); // the keyboard tells the macros apart by their lengths
    AssignAndSave(m_Host, {{6, MacroKey(6, 2)}});
    const KeyRecord key5 = m_Host.Page().GetKeyRecords()[5].Assignment;
    struct Case {
        const char* name;
        int pending; // the macro key 5 is given, by its number before the deletion
        int removed;
        const wchar_t* end;
    } cases[] = {
        {"cancelled", 3, 1, L"key_butt_keycancel"}, // the 4-event macro; the 2-event one goes
        {"saved", 2, 0, L"key_butt_prosave"},       // the 4-event macro again; the 1-event one goes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int key6 = FileKey(6).Param1; // the 3-event macro
        m_Host.Page().SelectKey(5);
        m_Host.SelectFunction(KEYSET_ITEM_MACRO);
        m_Host.SelectRow(L"keyset_macro_combo", c.pending);
        ASSERT_EQ(MacroKey(5, c.pending), m_Host.Page().GetKeyRecords()[5].Assignment);
        m_Boxes.Clear();

        DeleteMacro(c.removed);
        ASSERT_EQ(1u, m_Boxes.Texts().size()) << WideToUtf8(m_Boxes.Texts().back());
        EXPECT_EQ(MacroKey(6, key6 - 1), FileKey(6));
        EXPECT_EQ(key5, FileKey(5)) << "the pending key stays out of the file";
        EXPECT_EQ(MacroKey(6, key6 - 1), m_Host.Page().GetKeyRecords()[6].Assignment);
        EXPECT_EQ(MacroKey(5, c.pending - 1), m_Host.Page().GetKeyRecords()[5].Assignment);
        EXPECT_EQ(3, PlayedEvents(6)) << m_Host.Log();
        EXPECT_EQ(-1, PlayedEvents(5)) << "the pending key stays off the keyboard";
        EXPECT_FALSE(m_Host.Window().IsKeyEditIdle());

        m_Host.Click(c.end);
        ShellHost::Pump(0);
        SwitchAwayAndBack();
        const bool saved = c.end == std::wstring(L"key_butt_prosave");
        EXPECT_EQ(saved ? MacroKey(5, c.pending - 1) : key5, m_Host.Page().GetKeyRecords()[5].Assignment);
        EXPECT_EQ(MacroKey(6, key6 - 1), m_Host.Page().GetKeyRecords()[6].Assignment);
        EXPECT_EQ(3, PlayedEvents(6)) << m_Host.Log();
        EXPECT_EQ(saved ? 4 : -1, PlayedEvents(5));
    }
}

// The profiles are renumbered before the keyboard is written: when the keyboard refuses the
// macros, the files keep the new numbers and the keyboard waits for the next save.
TEST_F(KeyCommandsTest, AKeyboardThatRefusesTheMacrosAfterADeleteLeavesTheProfilesRenumbered) {
    m_Host.WriteMacroLibrary({1, 1, 1});
    const CDuiString other = OtherProfile();
    AssignAndSave(m_Host, {{6, MacroKey(6, 2)}});
    AssignInFile(other, 7, 2);
    // The request after the first BEGIN is the macro image.
    std::atomic<bool> armed{true};
    m_Host.Firmware().SetRequestHook([&](const std::vector<uint8_t>& report) {
        if (report.size() > 3 && report[3] == EmuCmd::Begin && armed.exchange(false)) {
            FirmwareFaultSpec error;
            error.kind = FirmwareFault::Status;
            m_Host.Firmware().InjectFault(1, error);
        }
    });
    m_Boxes.Clear();

    DeleteMacro(1);
    m_Host.Firmware().SetRequestHook(nullptr);
    ASSERT_EQ(2u, m_Boxes.Texts().size()) << "the question, then the failed write";
    EXPECT_EQ(LanguageText(L"message_text_7"), m_Boxes.Texts()[1]);
    EXPECT_EQ(2, MacroCount());
    EXPECT_EQ(MacroKey(6, 1), FileKey(6));
    EXPECT_EQ(MacroKey(7, 1), KeyInFile(other, 7));
    EXPECT_EQ(MacroKey(6, 1), m_Host.Page().GetKeyRecords()[6].Assignment);
    EXPECT_FALSE(m_Host.Window().IsKeyEditIdle()) << "the keyboard waits for a save";
    EXPECT_TRUE(SaveButtonsEnabled());
}

// An export, import or rename of a profile or a macro that the file system refuses says so, and
// nothing is added or renamed.
TEST_F(KeyCommandsTest, AFailedExportImportOrRenameOfAProfileOrAMacroSaysSo) {
    m_Host.WriteMacroLibrary({1});
    CListUI* macros = m_Host.PickMacro(0);
    auto* profiles = m_Host.Find<CComboUI>(L"device_profile_combo");
    ASSERT_TRUE(macros && profiles);
    const std::wstring data = m_Host.DataDir();
    const std::wstring list =
        JsonFileHelper::FolderOf(m_Host.Page().GetProfilePath()).GetData() + std::wstring(L"ProfileList.ini");
    const std::wstring library = m_Host.Macros()->GetMacroDir().GetData() + std::wstring(L"macro.config");
    std::ofstream(std::filesystem::path(data + L"taken.json")) << "{}";
    std::ofstream(std::filesystem::path(data + L"taken.mac")) << "{}";
    std::ofstream(std::filesystem::path(data + L"source.json"))
        << "{\"profilename\":\"Imported\",\"profileUUID\":\"x\",\"Device\":[{}]}";
    ASSERT_TRUE(::CopyFileW((m_Host.Macros()->GetMacroDir().GetData() + std::wstring(L"m0.mac")).c_str(),
                            (data + L"source.mac").c_str(), FALSE));
    std::wstring answer;
    SetFileDialogAnswer([&](const FileDialogRequest&, std::wstring& path) {
        path = answer;
        return true;
    });
    struct Case {
        const char* name;
        const wchar_t* button;
        std::wstring readOnly;
        std::wstring picked; // the file the dialog gives
        const wchar_t* message;
    } cases[] = {
        {"profile export", L"device_export_btn", data + L"taken.json", data + L"taken.json",
         L"export_failed_text"},
        {"profile import", L"device_import_btn", list, data + L"source.json", L"import_failed_text"},
        {"profile rename", L"device_profile_edit_save_btn", list, L"", L"rename_failed_text"},
        {"macro export", L"macro_btn_export", data + L"taken.mac", data + L"taken.mac",
         L"export_failed_text"},
        {"macro import", L"macro_btn_import", library, data + L"source.mac", L"import_failed_text"},
        {"macro rename", L"macro_btn_name_edit", library, L"", L"rename_failed_text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = ReadAll(c.readOnly);
        const int rows = profiles->GetCount() + macros->GetCount();
        Strip()->SetNameEditText(L"Racing");
        m_Host.Find<CEditUI>(L"macro_edit_macroname")->SetText(L"Racing");
        answer = c.picked;
        ::SetFileAttributesW(c.readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
        m_Boxes.Clear();
        m_Host.Click(c.button);
        ShellHost::Pump(0);
        ::SetFileAttributesW(c.readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(std::vector<std::wstring>{LanguageText(c.message)}, m_Boxes.Texts());
        EXPECT_TRUE(before == ReadAll(c.readOnly)) << "the file changed";
        EXPECT_EQ(rows, profiles->GetCount() + macros->GetCount());
        EXPECT_NE(L"Racing", std::wstring(profiles->GetItemAt(profiles->GetCurSel())->GetText().GetData()));
        auto* macro = dynamic_cast<CListTextElementUI*>(macros->GetItemAt(0));
        EXPECT_EQ(L"M0", std::wstring(macro ? macro->GetText(0).GetData() : L""));
    }
    SetFileDialogAnswer(nullptr);
}
