/*
 * Runs the profile strip against real files in a temporary folder and compares three views of the
 * same state: the rows in the combo, the entries in ProfileList.ini and the profile file behind
 * each entry. The fixture writes a list, builds a strip from its skin and loads it; a test then
 * calls one operation and reads the files back. Loading needs the device type and the paths to be
 * set first. Many tests go on to spoil the files, hold them open or change them behind the strip,
 * to show that an operation then refuses and leaves the user's data as it was. The tests at the
 * end need no fixture and cover a strip without a folder, one without its controls, and two strips
 * under one paint manager.
 */
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/files/JsonFileHelper.h"
#include "link/ProfileTestFolder.h"
#include "link/files/TextConvert.h"
#include "pages/panels/DeviceProfileUI.h"
#include "pages/PanelHost.h"

namespace {

using namespace DuiLib;

// Json strings here are UTF-8 while the controls hold wide text, so control text is converted
// before the two are compared.
std::string Narrow(const CDuiString& s) {
    return WideToUtf8(s.GetData());
}

// A profile strip built from its skin over a fresh device folder "dev\" whose default profile
// is the small keyboard fixture.
class DeviceProfileStrip : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use m_Strip and
    // m_Combo without checking them.
    void SetUp() override {
        std::filesystem::create_directories(m_Folder.PathOf(L"dev"));
        m_Default = m_Folder.Copy("profiles/Keyboard.json", L"DefaultData\\Keyboard.json");
        m_Strip = dynamic_cast<CDeviceProfileUI*>(m_Host.Build(L"XML\\CustomControlXML\\DeviceProfile.xml"));
        ASSERT_NE(nullptr, m_Strip);
        m_Combo = m_Host.Find<CComboUI>(L"device_profile_combo");
        ASSERT_NE(nullptr, m_Combo);
    }

    // A strip of its own, built from the skin in host.
    void BuildIn(PanelHost& host) {
        // The pointers now refer to controls in the given host and are usable only while it lives.
        // They go into members because the ASSERT macros need a function that returns void.
        m_Strip = dynamic_cast<CDeviceProfileUI*>(host.Build(L"XML\\CustomControlXML\\DeviceProfile.xml"));
        m_Combo = host.Find<CComboUI>(L"device_profile_combo");
        ASSERT_TRUE(m_Strip && m_Combo);
    }

    // Type and paths go first, since LoadProfileList works from them. Calling it again on the same
    // strip repeats the whole load.
    void Load(int type = 2) {
        m_Strip->SetDeviceType(type);
        m_Strip->SetPaths(m_Folder.Path(L"dev\\"), m_Default);
        m_Strip->LoadProfileList();
    }

    // A list of the given names with ids "p0", "p1" ..., each with a profile file made from
    // the default one.
    void WriteList(const std::vector<std::string>& names, int select = 0) {
        // The files are overwritten in place, so a test that loops gets back a profile the case
        // before deleted. Other files left in the folder stay there.
        Json::Value list(Json::objectValue);
        for (size_t i = 0; i < names.size(); ++i) {
            std::string id = "p" + std::to_string(i);
            Json::Value entry;
            entry["profilename"] = names[i];
            entry["profileUUID"] = id;
            entry["profileislink"] = 0;
            entry["profilelinkmame"] = "";
            list["profilelist"].append(entry);
            // Apart from name and id the profile equals the default one, which is why DefaultAs
            // can stand for it in the comparisons.
            Json::Value profile = JsonFileHelper::ReadJsonFile(m_Default);
            profile["profilename"] = names[i];
            profile["profileUUID"] = id;
            JsonFileHelper::WriteJsonFile(Path(id + ".Json"), profile);
        }
        list["profileselect"] = select;
        JsonFileHelper::WriteJsonFile(Path("ProfileList.ini"), list);
    }

    // Takes a UTF-8 name relative to the device folder. Ids become file names by adding ".Json",
    // so "p0" is dev\p0.Json.
    CDuiString Path(const std::string& name) const {
        return m_Folder.Path(L"dev\\" + std::wstring(Utf8ToDuiString(name).GetData()));
    }
    Json::Value List() const { return JsonFileHelper::ReadJsonFile(Path("ProfileList.ini")); }
    Json::Value Profile(const std::string& id) const {
        return JsonFileHelper::ReadJsonFile(Path(id + ".Json"));
    }
    bool Exists(const std::string& name) const { return JsonFileHelper::FileExists(Path(name)); }
    // Gives the raw bytes, for checks that a file was not rewritten at all; List and Profile
    // compare parsed values and would miss a change of layout.
    std::string Read(const std::string& name) const {
        return ProfileTestFolder::ReadPath(std::filesystem::path(Path(name).GetData()));
    }

    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int i = 0; i < m_Combo->GetCount(); ++i)
            rows.push_back(Narrow(m_Combo->GetItemAt(i)->GetText()));
        return rows;
    }
    // The default profile as a profile of that name and id would hold it.
    Json::Value DefaultAs(const std::string& name, const std::string& id) const {
        Json::Value v = JsonFileHelper::ReadJsonFile(m_Default);
        v["profilename"] = name;
        v["profileUUID"] = id;
        return v;
    }

    // Declared before the host, so it is destroyed after it: the strip is gone before its folder
    // is.
    ProfileTestFolder m_Folder;
    PanelHost m_Host;
    CDuiString m_Default;
    // Points into m_Host after SetUp, or into a test's own host once the test has built another
    // strip.
    CDeviceProfileUI* m_Strip = nullptr;
    CComboUI* m_Combo = nullptr;
};

TEST_F(DeviceProfileStrip, FirstStartCreatesProfile1FromTheDefaultProfile) {
    // No list exists yet, so this load has to create the list and the first profile itself.
    Load();
    Json::Value list = List();
    ASSERT_EQ(1u, list["profilelist"].size());
    const Json::Value& entry = list["profilelist"][0];
    EXPECT_EQ("Profile1", entry["profilename"].asString());
    EXPECT_EQ(0, entry["profileislink"].asInt());
    EXPECT_EQ("", entry["profilelinkmame"].asString());
    EXPECT_EQ(0, list["profileselect"].asInt());
    // The id is generated, so the test can't know it in advance: it reads it from the list, checks
    // that it can serve as a file name, and uses it to find the profile.
    std::string id = entry["profileUUID"].asString();
    EXPECT_TRUE(IsPlainFileName(id));
    EXPECT_EQ(DefaultAs("Profile1", id), Profile(id));

    EXPECT_EQ(std::vector<std::string>{"Profile1"}, Rows());
    EXPECT_EQ(0, m_Strip->GetSelectedIndex());
    EXPECT_EQ("Profile1", Narrow(m_Strip->GetNameEditText()));
    EXPECT_EQ(id, Narrow(m_Strip->GetCurrentProfileUUID()));
    EXPECT_EQ(0, m_Host.Count(L"itemselect")) << "the program's own selection is not reported";
}

TEST_F(DeviceProfileStrip, DeviceTypeDecidesTheTabsAndSelectTabSelectsOneQuietly) {
    const wchar_t* tabs[] = {L"deng_Op_tab",   L"key_Op_tab",        L"macro_Op_tab", L"system_Op_tab",
                             L"cursor_Op_tab", L"6533_voice_Op_tab", L"magic_Op_tab", L"Virtual7.1_Op_tab"};
    struct Case {
        int type;
        // For example "11110000" for type 1 means the first four tabs are visible and the last
        // four hidden.
        const char* shown; // one flag per tab above
    } cases[] = {{1, "11110000"}, {2, "11111000"}, {3, "10000000"},
                 {4, "10010000"}, {5, "10000000"}, {7, "10000111"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // A new host for each type, so tabs shown or hidden for one type can't carry over to the
        // next.
        PanelHost host;
        auto* strip =
            dynamic_cast<CDeviceProfileUI*>(host.Build(L"XML\\CustomControlXML\\DeviceProfile.xml"));
        ASSERT_NE(nullptr, strip);
        strip->SetDeviceType(c.type);
        strip->SetPaths(m_Folder.Path(L"dev\\"), m_Default);
        strip->LoadProfileList();
        std::string shown;
        for (const wchar_t* tab : tabs)
            shown += host.Find<COptionUI>(tab)->IsVisible() ? '1' : '0';
        EXPECT_EQ(c.shown, shown);
    }

    Load();
    // Forgets the notifications from building and loading, so the count below belongs to SelectTab
    // alone.
    m_Host.Clear();
    // Tabs are numbered from 1 here: 3 selects the third one, index 2 in the array.
    m_Strip->SelectTab(3);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(i == 2, m_Host.Find<COptionUI>(tabs[i])->IsSelected()) << i;
    EXPECT_EQ(0, m_Host.Count(L"selectchanged"));
}

TEST_F(DeviceProfileStrip, NewProfilesTakeTheFirstFreeName) {
    // Names are compared without regard to letter case, so "Profile1" takes "profile1" and the
    // next add gives "profile2". A copy adds " copy" until the name is free. An import starts from
    // the file's name and adds a growing number to the last try: Game, Game(1), Game(1)(2).
    struct Case {
        std::vector<std::string> rows;
        char op; // 'a' add, 'c' copy of the selected row, 'i' import of the file
        int selected;
        // Where the fixture is copied to before an import; its base name is the profile name to
        // expect. Null for the other two operations, which don't read it.
        const wchar_t* file;
        std::string expected;
    } cases[] = {
        {{"Profile1"}, 'a', 0, nullptr, "profile2"},
        {{"profile1", "profile3"}, 'a', 1, nullptr, "profile2"},
        {{"profile2"}, 'a', 0, nullptr, "profile1"},
        {{"Game", "Game copy"}, 'c', 0, nullptr, "Game copy copy"},
        {{"Game", "GAME COPY", "game copy copy"}, 'c', 0, nullptr, "Game copy copy copy"},
        {{"Game", "Game(1)"}, 'i', 0, L"import\\Game.json", "Game(1)(2)"},
        {{"Other"}, 'i', 0, L"import\\My.json", "My"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Starts from an empty device folder, so no profile file of the case before is left.
        std::filesystem::remove_all(m_Folder.PathOf(L"dev"));
        std::filesystem::create_directories(m_Folder.PathOf(L"dev"));
        PanelHost host;
        m_Strip = dynamic_cast<CDeviceProfileUI*>(host.Build(L"XML\\CustomControlXML\\DeviceProfile.xml"));
        m_Combo = host.Find<CComboUI>(L"device_profile_combo");
        WriteList(c.rows, c.selected);
        Load();
        // Kept to show that the new profile does not become the current one.
        CDuiString before = m_Strip->GetCurrentProfileUUID();
        bool done = false;
        if (c.op == 'a')
            done = m_Strip->AddProfile();
        if (c.op == 'c')
            done = m_Strip->CopyProfile();
        if (c.op == 'i')
            done = m_Strip->ImportProfileAsNew(m_Folder.Copy("profiles/headset_profile.json", c.file));
        ASSERT_TRUE(done);

        ASSERT_EQ(c.rows.size() + 1, Rows().size());
        EXPECT_EQ(c.expected, Rows().back());
        Json::Value list = List();
        // New entries go to the end, so the old row count is the index of the new one.
        const Json::Value& entry = list["profilelist"][static_cast<Json::ArrayIndex>(c.rows.size())];
        EXPECT_EQ(c.expected, entry["profilename"].asString());
        std::string id = entry["profileUUID"].asString();
        Json::Value profile = Profile(id);
        EXPECT_EQ(c.expected, profile["profilename"].asString());
        EXPECT_EQ(id, profile["profileUUID"].asString());
        if (c.op == 'i') {
            // This value shows that the content came from the imported headset file and not from
            // the default profile.
            EXPECT_EQ(80, profile["Device"][0]["SystemSetStages"]["MicInValue"].asInt());
        } else {
            // Holds for a copy as well, because WriteList made the copied profile from the default
            // one.
            EXPECT_EQ(DefaultAs(c.expected, id), profile);
        }
        // The device keeps the profile it shows, now and at the next start.
        EXPECT_EQ(c.selected, list["profileselect"].asInt());
        EXPECT_EQ(c.selected, m_Strip->GetSelectedIndex());
        EXPECT_EQ(before, m_Strip->GetCurrentProfileUUID());
    }
}

TEST_F(DeviceProfileStrip, AddStopsAtFiftyRowsButCopyAndImportDoNot) {
    std::vector<std::string> names;
    // Fills the list exactly to the limit, so the very next add is the first one refused.
    for (int i = 0; i < CDeviceProfileUI::kMaxAddedProfiles; ++i)
        names.push_back("P" + std::to_string(i));
    WriteList(names);
    Load();
    EXPECT_FALSE(m_Strip->AddProfile());
    EXPECT_EQ(50u, Rows().size());
    EXPECT_TRUE(m_Strip->CopyProfile());
    EXPECT_TRUE(m_Strip->ImportProfileAsNew(m_Folder.Copy("profiles/Keyboard.json", L"import\\Kb.json")));
    // Fifty rows, plus the copy and the import; the refused add left nothing in the list.
    EXPECT_EQ(52u, List()["profilelist"].size());
}

TEST_F(DeviceProfileStrip, DeleteWritesTheListThenRemovesTheFileAndTheRow) {
    struct Case {
        int selected;
        // The selection stored afterwards is the row before the deleted one, or the first: 0 stays
        // 0, 1 becomes 0, 2 becomes 1.
        int profileSelect;
        std::vector<std::string> rows;
    } cases[] = {{0, 0, {"B", "C"}}, {1, 0, {"A", "C"}}, {2, 1, {"A", "B"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        PanelHost host;
        m_Strip = dynamic_cast<CDeviceProfileUI*>(host.Build(L"XML\\CustomControlXML\\DeviceProfile.xml"));
        m_Combo = host.Find<CComboUI>(L"device_profile_combo");
        WriteList({"A", "B", "C"}, c.selected);
        Load();
        // Leaves the single itemselect counted below to the delete; loading and building are not
        // part of it.
        host.Clear();
        ASSERT_TRUE(m_Strip->DeleteProfile());
        EXPECT_EQ(c.rows, Rows());
        Json::Value list = List();
        ASSERT_EQ(2u, list["profilelist"].size());
        EXPECT_EQ(c.rows[1], list["profilelist"][1]["profilename"].asString());
        EXPECT_EQ(c.profileSelect, list["profileselect"].asInt());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(i != c.selected, Exists("p" + std::to_string(i) + ".Json")) << i;
        // The shell switches the device to the row that took the removed one's place.
        EXPECT_EQ(1, host.Count(L"itemselect"));
    }

    // The last profile stays.
    PanelHost host;
    m_Strip = dynamic_cast<CDeviceProfileUI*>(host.Build(L"XML\\CustomControlXML\\DeviceProfile.xml"));
    m_Combo = host.Find<CComboUI>(L"device_profile_combo");
    WriteList({"Only"});
    Load();
    EXPECT_FALSE(m_Strip->DeleteProfile());
    EXPECT_TRUE(Exists("p0.Json"));
    EXPECT_EQ(1u, List()["profilelist"].size());
}

TEST_F(DeviceProfileStrip, DeleteKeepsAFileThatAnotherEntryStillNames) {
    // Two entries name one file: the second in other letter case, as the file system sees it.
    WriteList({"A", "B", "C"});
    Json::Value list = List();
    // Now rows 0 and 2 share p0.Json, and deleting row 0 must not take the file from row 2.
    list["profilelist"][2]["profileUUID"] = "P0";
    JsonFileHelper::WriteJsonFile(Path("ProfileList.ini"), list);
    Load();
    ASSERT_TRUE(m_Strip->DeleteProfile());
    EXPECT_TRUE(Exists("p0.Json"));
    EXPECT_EQ(2u, List()["profilelist"].size());

    // Once no entry names it, the file goes with the last one.
    m_Strip->SelectProfile(1, false);
    ASSERT_TRUE(m_Strip->DeleteProfile());
    EXPECT_FALSE(Exists("p0.Json"));
    EXPECT_TRUE(Exists("p1.Json"));
}

TEST_F(DeviceProfileStrip, RenameRefusesBlankAndTakenNamesAndRewritesBothFiles) {
    struct Case {
        const wchar_t* name;
        // 1 means renamed, 0 that another profile has the name, 2 that the name is blank. A locked
        // list gives -1 in a later test.
        int result;
        std::string listed; // the selected entry's name afterwards
    } cases[] = {
        {L"   ", 2, "Alpha"},   {L"", 2, "Alpha"},
        {L"beta", 0, "Alpha"},  {L"Alpha", 1, "Alpha"},
        {L"ALPHA", 1, "ALPHA"}, {L"Gamma \u6e38\u620f", 1, "Gamma \xe6\xb8\xb8\xe6\x88\x8f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        PanelHost host;
        m_Strip = dynamic_cast<CDeviceProfileUI*>(host.Build(L"XML\\CustomControlXML\\DeviceProfile.xml"));
        m_Combo = host.Find<CComboUI>(L"device_profile_combo");
        WriteList({"Alpha", "Beta"}, 0);
        Load();
        // Read after Load, so anything the load itself may write is not mistaken for a write by
        // the rename.
        std::string listBefore = Read("ProfileList.ini");
        // "beta" is refused because it matches "Beta" apart from case, but "ALPHA" passes: a
        // profile's own name does not count as taken. The last case checks that text outside ASCII
        // reaches both files as UTF-8.
        EXPECT_EQ(c.result, m_Strip->RenameProfile(c.name));
        EXPECT_EQ(c.listed, List()["profilelist"][0]["profilename"].asString());
        EXPECT_EQ(c.listed, Profile("p0")["profilename"].asString());
        EXPECT_EQ(c.listed, Rows()[0]);
        EXPECT_EQ("Beta", Profile("p1")["profilename"].asString());
        if (c.result != 1) {
            // A refused name must not cause a write at all, so the bytes are compared and not the
            // parsed values.
            EXPECT_EQ(listBefore, Read("ProfileList.ini"));
        } else {
            EXPECT_EQ(c.listed, Narrow(m_Strip->GetNameEditText()));
        }
    }
}

TEST_F(DeviceProfileStrip, ResetKeepsTheHeadsetsCustomEqualisersOnly) {
    for (int type : {7, 1}) {
        SCOPED_TRACE(type);
        PanelHost host;
        m_Strip = dynamic_cast<CDeviceProfileUI*>(host.Build(L"XML\\CustomControlXML\\DeviceProfile.xml"));
        m_Combo = host.Find<CComboUI>(L"device_profile_combo");
        WriteList({"Mine"});
        // The profile holds headset content for both types, so what survives the reset depends on
        // the device type and not on the data.
        Json::Value mine =
            JsonFileHelper::ReadJsonFile(m_Folder.Copy("profiles/headset_profile.json", L"hs.json"));
        mine["profilename"] = "Mine";
        mine["profileUUID"] = "p0";
        JsonFileHelper::WriteJsonFile(Path("p0.Json"), mine);
        Load(type);
        ASSERT_TRUE(m_Strip->ResetProfile());

        Json::Value expected = DefaultAs("Mine", "p0");
        // Type 7 carries these two entries of the first device over from the old profile. For type
        // 1 the result is the default profile with just the name and id kept.
        if (type == 7) {
            for (const char* key : {"CustomEQNameInfo", "CustomEQHzValueInfo"})
                expected["Device"][0][key] = mine["Device"][0][key];
        }
        EXPECT_EQ(expected, Profile("p0"));
        EXPECT_EQ("Mine", List()["profilelist"][0]["profilename"].asString());
    }
}

TEST_F(DeviceProfileStrip, BrokenListIsKeptAndReplacedAndASelectionOutsideTheListBecomesTheFirst) {
    // Cut short; and a tampered list of more entries than any user makes, which would fill the
    // combo until a 32-bit process runs out of memory.
    std::string huge = "{\"profilelist\":[";
    // Runs up to and including the limit, which makes one entry too many. The text is valid JSON,
    // so it is the count that gets it refused.
    for (int i = 0; i <= CDeviceProfileUI::kMaxListedProfiles; ++i)
        huge += "{\"profilename\":\"x\",\"profileUUID\":\"i" + std::to_string(i) + "\"},";
    // Turns the comma after the last entry into the bracket that closes the array.
    huge.back() = ']';
    huge += "}";
    for (const std::string& broken :
         {std::string("{ \"profilelist\" : [ { \"profilename\" : \"Lost"), huge}) {
        SCOPED_TRACE(broken.size());
        PanelHost host;
        m_Strip = dynamic_cast<CDeviceProfileUI*>(host.Build(L"XML\\CustomControlXML\\DeviceProfile.xml"));
        m_Combo = host.Find<CComboUI>(L"device_profile_combo");
        // The second broken list is expected under the same .bad name, so the copy kept from the
        // first has to go; a taken name would lead to a numbered one.
        std::filesystem::remove(m_Folder.PathOf(L"dev\\ProfileList.ini.bad"));
        m_Folder.Write(L"dev\\ProfileList.ini", broken);
        Load();
        EXPECT_EQ(broken, Read("ProfileList.ini.bad"));
        EXPECT_EQ(1u, List()["profilelist"].size());
        EXPECT_EQ(std::vector<std::string>{"Profile1"}, Rows());
    }

    // The type is spelled out because string literals mixed with nullptr give the compiler no
    // single element type to deduce.
    for (const char* select : std::initializer_list<const char*>{"7", "-1", "\"x\"", nullptr}) {
        SCOPED_TRACE(select ? select : "missing");
        PanelHost host;
        m_Strip = dynamic_cast<CDeviceProfileUI*>(host.Build(L"XML\\CustomControlXML\\DeviceProfile.xml"));
        m_Combo = host.Find<CComboUI>(L"device_profile_combo");
        WriteList({"A", "B"});
        Json::Value list = List();
        if (select) {
            Json::Value v;
            // Parsing the text gives each case its own JSON type: 7 and -1 are numbers outside the
            // two rows, and the quoted x is a string.
            Json::Reader().parse(select, v);
            list["profileselect"] = v;
        } else {
            list.removeMember("profileselect");
        }
        JsonFileHelper::WriteJsonFile(Path("ProfileList.ini"), list);
        Load();
        EXPECT_EQ(0, m_Strip->GetSelectedIndex());
        EXPECT_EQ("p0", Narrow(m_Strip->GetCurrentProfileUUID()));
        // The load also writes the corrected selection back to the list file.
        EXPECT_EQ(0, List()["profileselect"].asInt());
    }
}

TEST_F(DeviceProfileStrip, UnreadableProfilesAreKeptAndNeverCopiedOrExportedAsNothing) {
    WriteList({"A", "B"});
    Load();
    // Spoiled after the load, so the rows are still good and the operations meet the bad file only
    // when they read it.
    m_Folder.Write(L"dev\\p0.Json", "not json");

    EXPECT_FALSE(m_Strip->CopyProfile());
    EXPECT_EQ(2u, Rows().size());
    CDuiString target = m_Folder.Path(L"out.json");
    EXPECT_FALSE(m_Strip->ExportProfile(target));
    EXPECT_FALSE(JsonFileHelper::FileExists(target));
    // This file is valid JSON but has an array at its root, where a profile needs an object.
    EXPECT_FALSE(m_Strip->ImportProfileAsNew(m_Folder.Copy("profiles/hostile_root_array.json", L"Arr.json")));
    EXPECT_FALSE(m_Strip->ImportProfileAsNew(m_Folder.Path(L"missing.json")));
    EXPECT_EQ(2u, List()["profilelist"].size());

    // A rename still goes through: the unreadable file is kept as .bad and a new one is written
    // with the new name.
    EXPECT_EQ(1, m_Strip->RenameProfile(L"A2"));
    EXPECT_EQ("not json", Read("p0.Json.bad"));
    EXPECT_EQ("A2", Profile("p0")["profilename"].asString());

    m_Folder.Write(L"dev\\p0.Json", "also not json");
    EXPECT_TRUE(m_Strip->ResetProfile());
    // The name with .bad is taken by the first spoiled file, so the second gets a number and
    // neither is lost.
    EXPECT_EQ("also not json", Read("p0.Json.bad.2"));
    EXPECT_EQ(DefaultAs("A2", "p0"), Profile("p0"));

    // Without a default profile a reset would leave only the two names.
    std::string before = Read("p0.Json");
    // Just the default path changes. The rows are not loaded again, so the refusal below comes
    // from the missing default file.
    m_Strip->SetPaths(m_Folder.Path(L"dev\\"), m_Folder.Path(L"no_default.json"));
    EXPECT_FALSE(m_Strip->ResetProfile());
    EXPECT_EQ(before, Read("p0.Json"));

    // A readable profile exports whole and comes back in again.
    m_Strip->SelectProfile(1, false);
    ASSERT_TRUE(m_Strip->ExportProfile(target));
    // The export includes the name and the id, so the two files hold equal values.
    EXPECT_EQ(Profile("p1"), JsonFileHelper::ReadJsonFile(target));
}

TEST_F(DeviceProfileStrip, IdsThatNameNoPlainFileGetFreshIdsAndNeverReachOtherFiles) {
    // "..\x" would name x.Json beside the device folder; an empty id would name "dev\.Json",
    // one file shared by every such profile.
    m_Folder.Write(L"x.Json", "outside");
    Json::Value list(Json::objectValue);
    // CON is a reserved device name on Windows and can't be used as a file name. "good" is the
    // control case, which must keep its id and its file.
    for (const char* id : {"..\\x", "CON", "", "good"}) {
        Json::Value entry;
        entry["profilename"] = std::string("n_") + id;
        entry["profileUUID"] = id;
        list["profilelist"].append(entry);
    }
    list["profilelist"].append(7); // not even an entry
    list["profileselect"] = 0;
    JsonFileHelper::WriteJsonFile(Path("ProfileList.ini"), list);
    JsonFileHelper::WriteJsonFile(Path("good.Json"), DefaultAs("n_good", "good"));
    Load();
    EXPECT_EQ((std::vector<std::string>{"n_..\\x", "n_CON", "n_", "n_good", ""}), Rows());

    // A copy and not a reference, because List returns a temporary that ends with this statement.
    const Json::Value stored = List()["profilelist"];
    ASSERT_EQ(5u, stored.size());
    EXPECT_EQ("good", stored[3]["profileUUID"].asString());
    // The bare number is replaced in the file by a proper entry named after its place, the fifth.
    EXPECT_EQ("Profile5", stored[4]["profilename"].asString());
    std::vector<std::string> fresh;
    // The entries that got a new id; index 3 is "good". Each new id must have a profile file of
    // its own, made from the default.
    for (Json::ArrayIndex i : {0u, 1u, 2u, 4u}) {
        SCOPED_TRACE(i);
        const std::string id = stored[i]["profileUUID"].asString();
        ASSERT_TRUE(IsPlainFileName(id));
        EXPECT_EQ(DefaultAs(stored[i]["profilename"].asString(), id), Profile(id));
        fresh.push_back(id);
    }
    std::sort(fresh.begin(), fresh.end());
    // unique needs equal ids side by side, hence the sort; it returns the end when it finds no
    // duplicates.
    EXPECT_EQ(fresh.end(), std::unique(fresh.begin(), fresh.end()));
    EXPECT_EQ(stored[0]["profileUUID"].asString(), Narrow(m_Strip->GetCurrentProfileUUID()));

    // A second load finds nothing to mend.
    m_Strip->LoadProfileList();
    // The new ids were stored, so loading again must not hand out others, which would cut the
    // entries off from their files.
    EXPECT_EQ(stored, List()["profilelist"]);
    m_Strip->SelectProfile(0, false);
    EXPECT_TRUE(m_Strip->DeleteProfile());
    EXPECT_EQ(4u, List()["profilelist"].size());
    EXPECT_EQ("outside", m_Folder.Read(L"x.Json"));
    EXPECT_FALSE(Exists(".Json"));
    EXPECT_EQ(DefaultAs("n_good", "good"), Profile("good"));
}

TEST_F(DeviceProfileStrip, ALockedFileLeavesListRowsAndProfilesAsTheyWere) {
    WriteList({"A", "B"});
    Load();
    // Add and copy need a new profile file as well as a list entry, so an unchanged count shows
    // that no file stays behind when the list can't be written.
    const size_t files = m_Folder.FileCount();
    {
        // The list can still be read while held like this, as the next Read shows, but not
        // written. The block's end lets go of it.
        FileHeldOpen held(std::wstring(Path("ProfileList.ini").GetData()));
        ASSERT_TRUE(held.IsOpen());
        std::string list = Read("ProfileList.ini");
        EXPECT_FALSE(m_Strip->DeleteProfile());
        EXPECT_FALSE(m_Strip->AddProfile());
        EXPECT_FALSE(m_Strip->CopyProfile());
        EXPECT_EQ(-1, m_Strip->RenameProfile(L"Z"));
        EXPECT_EQ((std::vector<std::string>{"A", "B"}), Rows());
        EXPECT_EQ(list, Read("ProfileList.ini"));
        EXPECT_EQ(files, m_Folder.FileCount()) << "a new profile file was left behind";
        EXPECT_TRUE(Exists("p0.Json"));
    }
    {
        // Now the list is free and the profile is held, so the reset fails at the profile file and
        // must leave its bytes alone.
        FileHeldOpen held(std::wstring(Path("p0.Json").GetData()));
        std::string profile = Read("p0.Json");
        EXPECT_FALSE(m_Strip->ResetProfile());
        EXPECT_EQ(profile, Read("p0.Json"));
    }
    // Both files free again: everything works.
    EXPECT_TRUE(m_Strip->AddProfile());
    EXPECT_EQ(3u, List()["profilelist"].size());
}

// The list did not read when the page was built (another program held it), so the strip shows a
// "Profile1" of its own; once the list reads again, no operation may take the user's entry at
// that row number for it. Each is refused, the rows are read again from the file, and the user's
// list and profiles stay as they were.
TEST_F(DeviceProfileStrip, AListThatDidNotReadAtTheStartIsNeverActedOnByRowNumber) {
    CDuiString exported = m_Folder.Path(L"out.json");
    CDuiString imported = m_Folder.Copy("profiles/Keyboard.json", L"Mine.json");
    struct Case {
        const char* op;
        // Turns the different results into one answer. For a rename, 0 and 2 would count as acted
        // too; just -1 means the strip left the request alone.
        std::function<bool(CDeviceProfileUI&)> run; // true when the strip acted
    } cases[] = {
        {"add", [](CDeviceProfileUI& p) { return p.AddProfile(); }},
        {"copy", [](CDeviceProfileUI& p) { return p.CopyProfile(); }},
        {"import", [&](CDeviceProfileUI& p) { return p.ImportProfileAsNew(imported); }},
        {"export", [&](CDeviceProfileUI& p) { return p.ExportProfile(exported); }},
        {"rename", [](CDeviceProfileUI& p) { return p.RenameProfile(L"Renamed") != -1; }},
        {"reset", [](CDeviceProfileUI& p) { return p.ResetProfile(); }},
        {"select", [](CDeviceProfileUI& p) { return p.SelectProfile(0, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        PanelHost host;
        BuildIn(host);
        // The user's selection is row 1, while the strip's own "Profile1" will sit at row 0.
        // Acting by row number would hit p0, and a proper reload must end on p1.
        WriteList({"A", "B"}, 1);
        Json::Value profile = Profile("p0");
        // A mark the default profile does not have, so a p0 that was reset or replaced can be told
        // from the user's own.
        profile["Device"][0]["Mine"] = true;
        JsonFileHelper::WriteJsonFile(Path("p0.Json"), profile);
        {
            // With 0 the list can't even be read, unlike in the test above, where it was still
            // readable while held.
            FileHeldOpen held(std::wstring(Path("ProfileList.ini").GetData()), 0);
            ASSERT_TRUE(held.IsOpen());
            Load();
        }
        ASSERT_EQ(std::vector<std::string>{"Profile1"}, Rows());
        const Json::Value list = List();
        // Taken after the load and after the list is free again, so the comparisons cover the
        // refused operation alone.
        const std::string p0 = Read("p0.Json"), p1 = Read("p1.Json");
        const size_t files = m_Folder.FileCount();

        EXPECT_FALSE(c.run(*m_Strip));
        EXPECT_TRUE(m_Strip->WasListReloaded());
        EXPECT_EQ(list, List());
        EXPECT_EQ(p0, Read("p0.Json"));
        EXPECT_EQ(p1, Read("p1.Json"));
        EXPECT_EQ(files, m_Folder.FileCount()) << "a profile was added or a file written";
        EXPECT_EQ((std::vector<std::string>{"A", "B"}), Rows());
        EXPECT_EQ(1, m_Strip->GetSelectedIndex());
        EXPECT_EQ("p1", Narrow(m_Strip->GetCurrentProfileUUID()));

        // Now the rows stand for the file: the operation acts on the row's own profile.
        EXPECT_TRUE(c.run(*m_Strip));
        EXPECT_FALSE(m_Strip->WasListReloaded());
        EXPECT_TRUE(Profile("p0")["Device"][0]["Mine"].asBool())
            << "the first profile is never taken for the row";
    }
}

// Another page of the same folder (or another program) put another profile in the place of the
// selected row after the rows were built: a delete, reset or switch by row number would take it.
TEST_F(DeviceProfileStrip, AListChangedBehindTheRowsIsReadAgainAndNothingIsDeletedOrReset) {
    for (const char* op : {"delete", "reset", "select"}) {
        SCOPED_TRACE(op);
        PanelHost host;
        BuildIn(host);
        WriteList({"A", "B"}, 1);
        Load();
        Json::Value list = List();
        // The number of rows and the selected index stay the same, so the id is what tells the
        // strip that row 1 is another profile.
        list["profilelist"][1]["profileUUID"] = "q";
        list["profilelist"][1]["profilename"] = "Q";
        JsonFileHelper::WriteJsonFile(Path("ProfileList.ini"), list);
        Json::Value q = DefaultAs("Q", "q");
        q["Device"][0]["Mine"] = true;
        JsonFileHelper::WriteJsonFile(Path("q.Json"), q);
        // Both files are watched: q.Json is what the row number now leads to, and p1.Json is what
        // the old row stood for.
        const std::string qBytes = Read("q.Json"), p1 = Read("p1.Json");

        // A std::string, because == on two char pointers would compare addresses and not the text.
        const std::string which = op;
        EXPECT_FALSE(which == "delete"  ? m_Strip->DeleteProfile()
                     : which == "reset" ? m_Strip->ResetProfile()
                                        : m_Strip->SelectProfile(1, false));
        EXPECT_TRUE(m_Strip->WasListReloaded());
        EXPECT_EQ(list["profilelist"], List()["profilelist"]);
        EXPECT_EQ(qBytes, Read("q.Json"));
        EXPECT_EQ(p1, Read("p1.Json"));
        EXPECT_EQ((std::vector<std::string>{"A", "Q"}), Rows());
        // The current profile comes from the list as it is now, not from the "p1" the strip held
        // before the call.
        EXPECT_EQ("q", Narrow(m_Strip->GetCurrentProfileUUID())) << "the rows' selection is the file's";
    }
}

// Without the device's data folder (the user's folder is unknown) nothing is read from or
// written into the process's current folder.
TEST(DeviceProfile, WithoutAFolderNoFileIsReadOrWritten) {
    ProfileTestFolder folder;
    PanelHost host;
    auto* strip = dynamic_cast<CDeviceProfileUI*>(host.Build(L"XML\\CustomControlXML\\DeviceProfile.xml"));
    ASSERT_NE(nullptr, strip);
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    // Makes the temporary folder the current one, so a file written under a relative path would
    // land here and be counted.
    ASSERT_TRUE(SetCurrentDirectoryW(folder.Path(L"").GetData()));
    strip->SetDeviceType(1);
    strip->SetPaths(CDuiString(), folder.Copy("profiles/Keyboard.json", L"d.json"));
    EXPECT_FALSE(strip->LoadProfileList());
    EXPECT_FALSE(strip->AddProfile());
    EXPECT_FALSE(strip->ImportProfileAsNew(folder.Path(L"d.json")));
    EXPECT_FALSE(strip->ResetProfile());
    // Restored before the folder object goes away, as Windows does not remove a process's current
    // folder. The checks since the switch are EXPECTs, which don't leave the test early.
    SetCurrentDirectoryW(before);
    // The one file is d.json, which the test copied in itself.
    EXPECT_EQ(1u, folder.FileCount()) << "a list or profile was written into the current folder";
    EXPECT_TRUE(strip->GetCurrentProfileUUID().IsEmpty());
}

TEST(DeviceProfile, WithoutItsControlsEveryOperationDoesNothing) {
    ProfileTestFolder folder;
    PanelHost host;
    auto* strip =
        dynamic_cast<CDeviceProfileUI*>(host.Build(L"<CDeviceProfileUI><Label/></CDeviceProfileUI>"));
    ASSERT_NE(nullptr, strip);
    strip->SetPaths(folder.Path(L""), folder.Copy("profiles/Keyboard.json", L"d.json"));
    EXPECT_FALSE(strip->LoadProfileList());
    EXPECT_FALSE(strip->SelectProfile(0, true));
    EXPECT_FALSE(strip->AddProfile());
    EXPECT_FALSE(strip->DeleteProfile());
    EXPECT_FALSE(strip->CopyProfile());
    EXPECT_FALSE(strip->ExportProfile(folder.Path(L"out.json")));
    EXPECT_EQ(-1, strip->RenameProfile(L"x"));
    EXPECT_FALSE(strip->ResetProfile());
    strip->SelectTab(1);
    // Asking for the menu must be harmless when there is none; it then counts as not visible.
    strip->ShowProfileMenu(true);
    EXPECT_FALSE(strip->IsProfileMenuVisible());
    EXPECT_EQ(-1, strip->GetSelectedIndex());
    EXPECT_TRUE(strip->GetNameEditText().IsEmpty());
    EXPECT_EQ(1u, folder.FileCount()) << "a list or profile was written without the combo";
}

} // namespace

// Every device page's strip comes from one skin with one tab group, and the pages share the main
// window's paint manager: the page built last took the selection from the others, so a page
// came up with no selected tab.
TEST(DeviceProfileStrips, EachPageKeepsItsOwnSelectedTab) {
    PanelHost host;
    CDeviceProfileUI* strips[2] = {};
    // A reference to the array element, so the cast result is stored for the checks after the
    // loop.
    for (CDeviceProfileUI*& strip : strips) {
        // As the main window builds a page: without a parent, then added to its container.
        CDialogBuilder builder;
        strip = dynamic_cast<CDeviceProfileUI*>(
            builder.Create(L"XML\\CustomControlXML\\DeviceProfile.xml", nullptr, &host, &host.Manager()));
        ASSERT_NE(nullptr, strip);
        host.Root()->Add(strip);
    }
    // Searches inside one strip, because both pages use the same control names and a search by
    // name in the shared manager could not tell them apart.
    auto tab = [&](int strip, LPCTSTR name) { return dynamic_cast<COptionUI*>(strips[strip]->FindSubControl(name)); };
    ASSERT_TRUE(tab(0, L"deng_Op_tab") && tab(0, L"key_Op_tab") && tab(1, L"deng_Op_tab"));
    EXPECT_TRUE(tab(0, L"deng_Op_tab")->IsSelected());
    // Checked once both strips exist, since it is building the second that could have cleared the
    // first one's tab.
    EXPECT_TRUE(tab(1, L"deng_Op_tab")->IsSelected());
    EXPECT_TRUE(tab(0, L"key_Op_tab")->Activate());
    EXPECT_TRUE(tab(0, L"key_Op_tab")->IsSelected());
    EXPECT_FALSE(tab(0, L"deng_Op_tab")->IsSelected()) << "one selected tab per page";
    // The change in strip 0 comes first, so this also shows that choosing a tab on one page leaves
    // the other page's tab alone.
    EXPECT_TRUE(tab(1, L"deng_Op_tab")->IsSelected()) << "the other page keeps its own";
}
