#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/KeyPageHost.h"
#include "link/ProfileTestFolder.h"
#include "pages/panels/DeviceProfileUI.h"

using namespace DuiLib;

namespace {

constexpr uint8_t kWriteKeymap = 0x09;

KeyRecord MacroKey(int uiKey, int macro) {
    return KeyRecord{uint8_t(uiKey), KEY_FUNCTION_MACRO, uint8_t(macro), 0, 0};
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
