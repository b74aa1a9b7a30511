/*
 * Runs the profile documents for keyboard, mouse and headset against real files in a fresh folder
 * per test. A document is given its default file, path and index, loads one element of "Device"
 * into memory, is read and changed through records, and is written back by a save. The tests
 * compare both the document in memory and the file on disk, since a load can replace or seed a
 * file and a getter can add missing members. Later tests cover damaged files, files held open by
 * others, and several threads sharing one document.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ProfileTestFolder.h"
#include "link/profiles/BasicProfiledata.h"
#include "link/profiles/Hs6533Profiledata.h"
#include "link/files/JsonFileHelper.h"
#include "link/profiles/KeyboardProfiledata.h"
#include "link/profiles/MouseProfiledata.h"
#include "link/files/TextConvert.h"

using DuiLib::CDuiString;

namespace {

// TEST_FIXTURES has to be a string literal, because it is joined to the text after it at compile
// time.
const CDuiString kDefaultProfile(TEST_FIXTURES L"/profiles/Keyboard.json");

Json::Value Parse(const std::string& text) {
    Json::Value v;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, v)) << text;
    return v;
}

// Reads the fixture without JsonFileHelper, so that expected values do not pass through the helper
// the tests use to read results.
Json::Value FixtureValue(const std::string& name) { return Parse(ProfileTestFolder::Fixture("profiles/" + name)); }

// A template because the base document and the three device documents are all set up this way. The
// default file and the index are set before the load, which may need to seed the profile; the path
// is set as well as passed, since SaveProfile takes no path of its own.
template <typename Doc>
void Prepare(Doc& doc, const CDuiString& path) {
    doc.SetDefaultProfilePath(kDefaultProfile);
    doc.SetProfilePath(path);
    doc.SetProfileIndex(0);
    doc.LoadProfile(path);
}

// A document with just the given device entry, loaded from a file of its own.
template <typename Doc>
void LoadEntry(Doc& doc, const ProfileTestFolder& folder, const std::string& entry, const wchar_t* name = L"p.Json") {
    // The file must exist before Prepare loads it, or the document would be seeded from the
    // default file instead. Using the same name again overwrites the earlier entry.
    folder.Write(name, "{ \"Device\" : [ " + entry + " ] }");
    Prepare(doc, folder.Path(name));
}

} // namespace

// ---- the shared document -------------------------------------------------------------

TEST(BasicProfiledata, MissingProfileIsSeededFromTheDefaultFile) {
    ProfileTestFolder folder;
    CBasicProfiledata doc;
    doc.SetDefaultProfilePath(kDefaultProfile);
    CDuiString path = folder.Path(L"new.Json");
    Json::Value entry = doc.LoadProfile(path);

    Json::Value expected = FixtureValue("Keyboard.json")["Device"][0];
    EXPECT_EQ(expected, entry);
    Json::Value file = JsonFileHelper::ReadJsonFile(path);
    Json::Value whole;
    // Built from nothing, so the comparison fails if the seeded file holds any root member besides
    // "Device", or more than one element in it.
    whole["Device"][0] = expected;
    EXPECT_EQ(whole, file);
}

TEST(BasicProfiledata, LoadWritesNothingAndSaveReplacesOnlyTheDeviceElement) {
    ProfileTestFolder folder;
    CDuiString path = folder.Copy("profiles/keyboard_profile.json", L"p.Json");
    const std::string before = folder.Read(L"p.Json");
    CBasicProfiledata doc;
    Prepare(doc, path);
    // Compared as raw bytes: a load that merely reformatted the file would be caught here, where a
    // comparison of parsed values would pass.
    EXPECT_EQ(before, folder.Read(L"p.Json"));

    // The setter takes a whole record, so the current one is read first and a single byte of it
    // changed.
    LightInfoRecord r = doc.GetLightInfo();
    r.Red = 0xAB;
    doc.SetLightInfo(r);
    ASSERT_TRUE(doc.SaveProfile());

    // The expected file is the complete fixture with one number replaced, which covers the root
    // members and the rest of the device element too.
    Json::Value expected = FixtureValue("keyboard_profile.json");
    expected["Device"][0]["LightInfo"]["Red"] = 0xAB;
    EXPECT_EQ(expected, JsonFileHelper::ReadJsonFile(path));
}

TEST(BasicProfiledata, ProfileWithByteOrderMarkIsReadNotReplaced) {
    ProfileTestFolder folder;
    // The three bytes in front are the UTF-8 byte order mark. Taking them for damage would move
    // the file to p.Json.bad and load the defaults, and the checks below rule out both.
    const std::string bytes = "\xEF\xBB\xBF" + ProfileTestFolder::Fixture("profiles/keyboard_profile.json");
    folder.Write(L"p.Json", bytes);
    CBasicProfiledata doc;
    Prepare(doc, folder.Path(L"p.Json"));
    EXPECT_EQ(FixtureValue("keyboard_profile.json")["Device"][0], doc.GetDocument());
    EXPECT_EQ(bytes, folder.Read(L"p.Json"));
    EXPECT_FALSE(folder.Exists(L"p.Json.bad"));
}

TEST(BasicProfiledata, EmptyDeviceArrayWithoutDefaultBecomesOneNullElement) {
    ProfileTestFolder folder;
    folder.Write(L"p.Json", "{ \"Device\" : [] }");
    CBasicProfiledata doc;
    // This path names a file that does not exist, so there is nothing to seed the empty array
    // from. The load then stores a null element, and that change does reach the disk.
    doc.SetDefaultProfilePath(folder.Path(L"no_default.json"));
    EXPECT_TRUE(doc.LoadProfile(folder.Path(L"p.Json")).isNull());
    EXPECT_EQ(Parse("{\"Device\": [null]}"), JsonFileHelper::ReadJsonFile(folder.Path(L"p.Json")));
    // With a null element the getters still answer: records come back as default ones and lists
    // come back empty.
    EXPECT_EQ(LightInfoRecord(), doc.GetLightInfo());
    EXPECT_EQ(AudioLightColors(), doc.GetAudioLightInfo());
    EXPECT_TRUE(doc.GetLightList().empty());
    EXPECT_TRUE(doc.GetKeyList().empty());
    // The file was valid JSON, so no bad copy is made even though the load rewrote it.
    EXPECT_FALSE(folder.Exists(L"p.Json.bad"));
}

// Whatever the getters return is handed to the matching setters and saved, and the file must then
// equal the fixture. A member that is lost, renamed or changed in type on the way shows up in that
// last comparison. The light list is only read; it has to survive by being left alone.
TEST(BasicProfiledata, KeyboardProfileRoundTripsThroughEveryGetterAndSetter) {
    ProfileTestFolder folder;
    CDuiString path = folder.Copy("profiles/keyboard_profile.json", L"p.Json");
    CKeyboardProfiledata doc;
    Prepare(doc, path);

    LightInfoRecord light = doc.GetLightInfo();
    EXPECT_EQ((LightInfoRecord::Bytes{20, 3, 1, 0, 0, 18, 52, 86, 0, 0, 0, 2, 1, 5, 1, 6, 7}), light.ToBytes());
    AudioLightColors audio = doc.GetAudioLightInfo();
    EXPECT_EQ((AudioLightColors::Bytes{2, 1, 2, 3, 4, 5, 6, 1, 0}), audio.ToBytes());

    std::vector<LightListEntry> lights = doc.GetLightList();
    ASSERT_EQ(2u, lights.size());
    EXPECT_EQ(LightListEntry(), lights[0]);
    EXPECT_EQ((LightListEntry::Bytes{3, 4, 2, 1, 0, 10, 20, 30, 0, 0, 1, 0, 0, 0, 0, 0, 0}), lights[1].ToBytes());

    // The first byte of a key record is the position in the list, which is why the record from
    // keys[2] starts with 2. The function type and its two parameters sit in the third to fifth
    // bytes.
    std::vector<KeyAssignmentRecord> keys = doc.GetKeyList();
    ASSERT_EQ(3u, keys.size());
    EXPECT_EQ((KeyRecord::Bytes{0, 0, 0x20, 0x02, 0x04, 0}), keys[0].Assignment.ToBytes());
    EXPECT_EQ((KeyRecord::Bytes{0, 0, 0x30, 0x01, 0x00, 0}), keys[0].FnAssignment.ToBytes());
    EXPECT_EQ((KeyRecord::Bytes{0, 0, 0x20, 0x01, 0x04, 0}), keys[0].DefaultAssignment.ToBytes());
    EXPECT_EQ((KeyRecord::Bytes{2, 0, 0x70, 0x01, 0x00, 0}), keys[2].Assignment.ToBytes());

    KeyboardSystemStages stages = doc.GetSystemStages();
    EXPECT_EQ(30, stages.Repeat());
    EXPECT_EQ(500, stages.RepeatDelay());
    EXPECT_EQ(1, stages.Key6Flag());
    EXPECT_EQ(1000, stages.PollingRate());
    EXPECT_EQ(1, stages.WinFlag());
    EXPECT_EQ(1, doc.GetFnKeysetFlag());
    EXPECT_EQ(1, doc.GetCustomLightModeGroupIndex());
    // The second argument is the number of entries wanted. Asking for more than a group stores
    // would add zero entries to the document and break the comparison with the fixture at the end.
    std::vector<LightColorInfoEntry> group0 = doc.GetLightColorInfo(0, 1);
    std::vector<LightColorInfoEntry> group1 = doc.GetLightColorInfo(1, 2);
    ASSERT_EQ(2u, group1.size());
    EXPECT_EQ((LightColorInfoEntry::Bytes{6, 5, 4, 64}), group1[1].ToBytes());

    doc.SetLightInfo(light);
    doc.SetAudioLightInfo(audio);
    doc.SetKeyList(keys);
    doc.SetSystemStages(stages.Word[0], stages.Word[1], stages.Word[2], stages.Word[3]);
    doc.SetFnKeysetFlag(1);
    // The argument order differs from the getter: here the entries come first and the group
    // second.
    doc.SetLightColorInfo(group0, 0);
    doc.SetLightColorInfo(group1, 1);
    doc.SetCustomLightModeGroupIndex(1);
    ASSERT_TRUE(doc.SaveProfile());
    EXPECT_EQ(FixtureValue("keyboard_profile.json"), JsonFileHelper::ReadJsonFile(path));
}

TEST(BasicProfiledata, LightInfoKeepsLowBitsFlagsAndOnlyItsOwnMembers) {
    ProfileTestFolder folder;
    CBasicProfiledata doc;
    LoadEntry(doc, folder,
              R"({"LightInfo": {"SelectItem": 300, "MultiColor": 2, "Light": 1.9, "Speed": true, "Extra": 5}})");
    // Numbers are cut down to a byte: 300 keeps its low eight bits, 300 - 256 = 44, and 1.9 loses
    // its fraction. MultiColor is a flag, so 2 becomes 1, and a boolean true reads as 1.
    LightInfoRecord r = doc.GetLightInfo();
    EXPECT_EQ(44, r.SelectItem);
    EXPECT_EQ(1, r.MultiColor);
    EXPECT_EQ(1, r.Light);
    EXPECT_EQ(1, r.Speed);

    LoadEntry(doc, folder, R"({"LightInfo": {"MultiColor": true}})", L"q.Json");
    EXPECT_EQ(1, doc.GetLightInfo().MultiColor);

    // Brightness, speed and colour group inside their limits; every other byte as it comes.
    LightInfoRecord all = LightInfoRecord::FromBytes(
        LightInfoRecord::Bytes{1, 2, 3, 4, 1, 6, 7, 8, 9, 10, 11, 12, 3, 14, 15, 16, 17});
    doc.SetLightInfo(all);
    LightInfoRecord back = doc.GetLightInfo();
    LightInfoRecord expected = all;
    // These three bytes have no member in the JSON, so they are lost between the set and the get
    // and come back as zero.
    expected.Unstored[0] = expected.Unstored[1] = expected.Unstored[2] = 0;
    EXPECT_EQ(expected, back);
    Json::Value info = doc.GetDocument()["LightInfo"];
    // The record has 17 bytes, and 17 less the 3 unstored ones leaves 14 members.
    EXPECT_EQ(14u, info.size());
    EXPECT_FALSE(info.isMember("Extra"));
}

TEST(BasicProfiledata, LightListMarksNullElements) {
    ProfileTestFolder folder;
    CBasicProfiledata doc;
    LoadEntry(doc, folder, R"({"LightList": [null, {"LEDREGMode": 3}, 7]})");
    // Each element keeps its place in the result, even the null and the number. A caller tells a
    // real entry from these by Present, which is 1 for the object.
    std::vector<LightListEntry> list = doc.GetLightList();
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ(LightListEntry(), list[0]);
    EXPECT_EQ(3, list[1].LEDREGMode);
    EXPECT_EQ(1, list[1].Present);
    EXPECT_EQ(LightListEntry(), list[2]);
}

TEST(BasicProfiledata, KeyListWritesInPlaceAndKeepsDefaults) {
    ProfileTestFolder folder;
    CDuiString path = folder.Copy("profiles/keyboard_profile.json", L"p.Json");
    CBasicProfiledata doc;
    Prepare(doc, path);
    std::vector<KeyAssignmentRecord> keys = doc.GetKeyList();
    // Copied before any change, to compare later with what the setter must leave alone.
    const Json::Value original = doc.GetDocument()["KeyList"];

    // The list passed in is shorter than the stored one. Only the first two elements may be
    // written; the third must stay as it was instead of being cut off.
    std::vector<KeyAssignmentRecord> two(keys.begin(), keys.begin() + 2);
    two[0].Assignment = KeyRecord::FromAssignmentValue(0x140305, 0);
    two[1].FnAssignment = KeyRecord::FromAssignmentValue(0x100100, 1);
    doc.SetKeyList(two);
    Json::Value list = doc.GetDocument()["KeyList"];
    EXPECT_EQ(0x140305, list[0]["Assignment"].asInt());
    EXPECT_EQ(0x100100, list[1]["FnAssignment"].asInt());
    // The setter does not write default assignments, so a key can still be put back to its default
    // after it has been reassigned.
    EXPECT_EQ(original[0]["DefaultAssignment"], list[0]["DefaultAssignment"]);
    EXPECT_EQ(original[2], list[2]);

    std::vector<KeyAssignmentRecord> four = doc.GetKeyList();
    // A copy of key 0 goes in at position 3. The new element gets only Assignment and
    // FnAssignment, hence the size of 2 below.
    four.push_back(four[0]);
    doc.SetKeyList(four);
    list = doc.GetDocument()["KeyList"];
    ASSERT_EQ(4u, list.size());
    EXPECT_EQ(2u, list[3].size());
    std::vector<KeyAssignmentRecord> read = doc.GetKeyList();
    // With no default stored, the getter builds one from value 0 and the position, 3.
    EXPECT_EQ(KeyRecord::FromAssignmentValue(0, 3), read[3].DefaultAssignment);
    EXPECT_EQ(3, read[3].Assignment.KeyIndex);
    // The key index comes from the position and not from the record passed in: the copy carried
    // index 0 and reads back as 3. IsSameAssignment is used because a full comparison would fail
    // on that difference.
    EXPECT_TRUE(read[3].Assignment.IsSameAssignment(four[0].Assignment));
}

TEST(BasicProfiledata, SecondaryDocumentLeavesTheProfileAlone) {
    ProfileTestFolder folder;
    CDuiString path = folder.Copy("profiles/keyboard_profile.json", L"p.Json");
    CDuiString other = folder.Copy("profiles/keyboard_profile.json", L"other.Json");
    CBasicProfiledata doc;
    Prepare(doc, path);
    // The two documents live in one object, so this copy is what shows that working on the
    // secondary one does not leak into the profile.
    const Json::Value profile = doc.GetDocument();

    doc.LoadSecondaryProfile(other);
    std::vector<KeyAssignmentRecord> keys = doc.GetSecondaryKeyList();
    ASSERT_EQ(3u, keys.size());
    // Puts the third key back to its default, the usual read, change and write of the whole list.
    keys[2].Assignment = keys[2].DefaultAssignment;
    doc.SetSecondaryKeyList(keys);
    ASSERT_TRUE(doc.SaveSecondary(other));

    EXPECT_EQ(profile, doc.GetDocument());
    // The secondary save goes to the path it is given; the file set by SetProfilePath keeps its
    // content.
    EXPECT_EQ(FixtureValue("keyboard_profile.json"), JsonFileHelper::ReadJsonFile(path));
    Json::Value changed = JsonFileHelper::ReadJsonFile(other);
    EXPECT_EQ(0x200106, changed["Device"][0]["KeyList"][2]["Assignment"].asInt());
    // Compared as UTF-8 bytes: a save that converted the name through another code page would
    // change them.
    EXPECT_EQ("\xE6\x88\x91\xE7\x9A\x84\xE9\x85\x8D\xE7\xBD\xAE", changed["profilename"].asString());
}

TEST(BasicProfiledata, CustomLightSequenceComesFromTheConfigFolderOnly) {
    ProfileTestFolder folder;
    CDuiString config = folder.Copy("profiles/light/zepra_light.config", L"dev\\zepra_light.config");
    folder.Copy("profiles/light/seq_1.light", L"dev\\seq_1.light");
    // Placed one level above the folder of the config file, so that a reference leading out of
    // that folder would find a file there.
    folder.Copy("profiles/evil.light", L"evil.light");
    CBasicProfiledata doc;
    doc.SetConfigPath(config);
    doc.LoadLightConfig(doc.GetConfigPath());

    struct Case {
        uint8_t selectItem;
        size_t steps;
    } cases[] = {{0, 3}, {1, 0}, {2, 0}, {5, 0}};
    for (const Case& c : cases) {
        // The sequence is picked by SelectItem of the current light record, so the record has to
        // be set before the steps are asked for. Selections that give no sequence return an empty
        // list.
        LightInfoRecord r;
        r.SelectItem = c.selectItem;
        doc.SetLightInfo(r);
        std::vector<LightEffectStep> steps = doc.GetCustomLightEffect();
        EXPECT_EQ(c.steps, steps.size()) << "SelectItem " << int(c.selectItem);
        for (const LightEffectStep& s : steps) {
            EXPECT_EQ(500, s.Time);
            EXPECT_EQ(0, s.Light.Unstored[0]);
            EXPECT_EQ(0, s.Light.WKPXLedMode);
        }
        if (c.steps == 3) {
            // Only the first selection has steps, and only then may the list be indexed.
            EXPECT_EQ((LightInfoRecord::Bytes{1, 4, 2, 1, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                      steps[0].Light.ToBytes());
            EXPECT_EQ(3, steps[2].Cyle);
            EXPECT_EQ(4, steps[2].Light.SelectItem);
        }
    }
}

// ---- hostile files ---------------------------------------------------------------------

TEST(BasicProfiledata, UnreadableProfileIsKeptAsBadCopyBeforeItIsReplaced) {
    // Three kinds of damage: a file cut short, a root that is an array, and a "Device" that is an
    // object. Each gets a folder of its own, so that a bad copy from one round cannot satisfy the
    // check of the next.
    for (const char* fixture : {"hostile_truncated.json", "hostile_root_array.json", "hostile_device_object.json"}) {
        ProfileTestFolder folder;
        CDuiString path = folder.Copy(std::string("profiles/") + fixture, L"p.Json");
        const std::string before = folder.Read(L"p.Json");
        CKeyboardProfiledata doc;
        Prepare(doc, path);

        EXPECT_EQ(before, folder.Read(L"p.Json.bad")) << fixture;
        Json::Value file = JsonFileHelper::ReadJsonFile(path);
        // The damaged file has been replaced by one with the default element, and the document in
        // memory works from the same values.
        EXPECT_EQ(FixtureValue("Keyboard.json")["Device"][0], file["Device"][0]) << fixture;
        EXPECT_EQ(1, doc.GetLightInfo().Fx) << fixture;
    }
    {
        // Two profiles pasted one after the other: what follows the first is not lost.
        ProfileTestFolder folder;
        // The first object alone would parse, so a reader that stopped there would drop the second
        // profile at the next save. The extra text makes the whole file count as unreadable, and
        // all of it is kept.
        const std::string pasted = ProfileTestFolder::Fixture("profiles/keyboard_profile.json") +
                                   "\r\n{ \"profilename\" : \"second\", \"Device\" : [ {} ] }\r\n";
        folder.Write(L"p.Json", pasted);
        CBasicProfiledata doc;
        Prepare(doc, folder.Path(L"p.Json"));
        EXPECT_EQ(pasted, folder.Read(L"p.Json.bad"));
        EXPECT_EQ(FixtureValue("Keyboard.json")["Device"][0], doc.GetDocument());
    }
    // Members beside a broken "Device" stay.
    ProfileTestFolder folder;
    CBasicProfiledata doc;
    Prepare(doc, folder.Copy("profiles/hostile_device_object.json", L"p.Json"));
    EXPECT_EQ("Odd", JsonFileHelper::ReadJsonFile(folder.Path(L"p.Json"))["profilename"].asString());
}

TEST(BasicProfiledata, SaveIntoAnUnreadableFileKeepsItFirst) {
    ProfileTestFolder folder;
    CDuiString path = folder.Copy("profiles/hostile_truncated.json", L"p.Json");
    const std::string before = folder.Read(L"p.Json");
    CBasicProfiledata doc;
    // Only the path is set and nothing is loaded, so it is the save that first meets the broken
    // file. It must make the bad copy itself before it writes.
    doc.SetProfilePath(path);
    LightInfoRecord r;
    r.Red = 9;
    doc.SetLightInfo(r);
    ASSERT_TRUE(doc.SaveProfile());
    EXPECT_EQ(before, folder.Read(L"p.Json.bad"));
    EXPECT_EQ(9, JsonFileHelper::ReadJsonFile(path)["Device"][0]["LightInfo"]["Red"].asInt());
}

TEST(BasicProfiledata, FailedSaveLeavesTheProfileFileWhole) {
    ProfileTestFolder folder;
    CDuiString path = folder.Copy("profiles/keyboard_profile.json", L"p.Json");
    CKeyboardProfiledata doc;
    Prepare(doc, path);
    const std::string before = folder.Read(L"p.Json");
    doc.SetFnKeysetFlag(0);
    {
        // This handle lets others read and write but not delete or rename, so the file can still
        // be read while replacing it fails. The block ends the hold before the checks that follow.
        FileHeldOpen other(folder.PathOf(L"p.Json").wstring());
        ASSERT_TRUE(other.IsOpen());
        EXPECT_FALSE(doc.SaveProfile());
    }
    // A save that emptied or partly wrote the file before it failed would be caught by this
    // comparison of raw bytes.
    EXPECT_EQ(before, folder.Read(L"p.Json"));
    // The change stays in memory and goes out with the next save.
    ASSERT_TRUE(doc.SaveProfile());
    EXPECT_FALSE(JsonFileHelper::ReadJsonFile(path)["Device"][0]["FnKeysetFlag"].asBool());
}

// Another program (an editor, a sync tool) holds the profile without sharing it while it loads.
TEST(BasicProfiledata, ProfileHeldOpenAtLoadIsRetriedThenLeftAloneUntilItLoads) {
    const Json::Value defaults = FixtureValue("Keyboard.json")["Device"][0];
    const Json::Value own = FixtureValue("keyboard_profile.json")["Device"][0];
    // If the two elements were equal, the checks below could not tell which file the document came
    // from.
    ASSERT_NE(defaults, own);
    const struct {
        const char* name;
        int releasedAtWait; // 0: held throughout
    } cases[] = {{"held throughout", 0}, {"let go during the second wait", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileTestFolder folder;
        CDuiString path = folder.Copy("profiles/keyboard_profile.json", L"p.Json");
        const std::string before = folder.Read(L"p.Json");
        // Opened with share mode 0, so not even a reader gets in. A plain handle is used because
        // the wait callback has to close it in the middle of a load.
        HANDLE held = CreateFileW(folder.PathOf(L"p.Json").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, held);
        CKeyboardProfiledata doc;
        std::vector<DWORD> waits;
        // Takes the place of the real wait, so the test does not sleep and can record each wait
        // that is asked for.
        doc.SetRetryWait([&](DWORD ms) {
            waits.push_back(ms);
            // The size is at least 1 here, so a value of 0 never matches and the file stays held.
            // With 2, the handle closes during the second wait and the next attempt succeeds.
            if (static_cast<int>(waits.size()) == c.releasedAtWait) {
                CloseHandle(held);
                held = INVALID_HANDLE_VALUE;
            }
        });
        Prepare(doc, path);
        if (c.releasedAtWait) {
            // Two waits of 50 ms: the load stops waiting as soon as it can read the file.
            EXPECT_EQ(std::vector<DWORD>(2, 50), waits);
            EXPECT_EQ(own, doc.GetDocument());
            doc.SetFnKeysetFlag(1);
            EXPECT_TRUE(doc.SaveProfile());
            continue;
        }
        // Four waits of 50 ms make 200 ms, after which the load gives up and uses the defaults
        // without touching the file.
        EXPECT_EQ(std::vector<DWORD>(4, 50), waits) << "about 200 ms in all";
        EXPECT_EQ(defaults, doc.GetDocument()) << "the device works from the defaults";
        doc.SetFnKeysetFlag(1);
        // The document now holds defaults that did not come from this file, so a save would
        // overwrite the user's own settings.
        EXPECT_FALSE(doc.SaveProfile());
        CloseHandle(held);
        // Even once the other program has let go, the defaults are not saved over the file...
        EXPECT_FALSE(doc.SaveProfile());
        // The refusal goes with the path, so the secondary save cannot be used to get round it.
        EXPECT_FALSE(doc.SaveSecondary(path));
        EXPECT_EQ(before, folder.Read(L"p.Json"));
        EXPECT_FALSE(folder.Exists(L"p.Json.bad"));
        // ... until it has been loaded.
        EXPECT_EQ(own, doc.LoadProfile(path));
        doc.SetFnKeysetFlag(1);
        ASSERT_TRUE(doc.SaveProfile());
        EXPECT_TRUE(JsonFileHelper::ReadJsonFile(path)["Device"][0]["FnKeysetFlag"].asBool());
        EXPECT_EQ(FixtureValue("keyboard_profile.json")["profilename"],
                  JsonFileHelper::ReadJsonFile(path)["profilename"]);
    }
}

// A document whose save reports each write it makes, and checks meanwhile that another thread
// can still read the document.
class CWatchedProfiledata : public CBasicProfiledata {
public:
    // Runs at the moment a save is about to write. The reader is tried before the base class does
    // the actual writing, so the result tells whether the save still keeps readers out at that
    // point.
    bool WriteDocument(Json::Value value, const CDuiString& path) override {
        m_ReaderDone = ReaderFinishes();
        ++m_Writes;
        return CBasicProfiledata::WriteDocument(std::move(value), path);
    }
    // Starts a thread that reads the light record and polls for its end up to 2000 times with a
    // sleep of at least 1 ms, so a slow machine has two seconds or more.
    bool ReaderFinishes() {
        std::atomic<bool> done{false};
        std::thread reader([&] {
            GetLightInfo();
            done = true;
        });
        for (int i = 0; i < 2000 && !done; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Taken before the join, because after it the reader has finished in any case and the flag
        // would say nothing about the time it took.
        const bool finished = done;
        reader.join();
        return finished;
    }
    int m_Writes = 0;
    bool m_ReaderDone = false;
};

// The light thread reads the document every frame; it must never wait for a load or a save
// to reach the disk.
TEST(BasicProfiledata, DiskAccessHoldsNoDocumentLock) {
    ProfileTestFolder folder;
    CDuiString path = folder.Copy("profiles/keyboard_profile.json", L"p.Json");
    CWatchedProfiledata doc;
    Prepare(doc, path);
    LightInfoRecord r = doc.GetLightInfo();
    r.Red = 0x42;
    doc.SetLightInfo(r);
    ASSERT_TRUE(doc.SaveProfile());
    // The count runs from construction, so 1 also shows that loading this valid file wrote nothing
    // through WriteDocument.
    EXPECT_EQ(1, doc.m_Writes);
    EXPECT_TRUE(doc.m_ReaderDone) << "a reader got through during the save";
    EXPECT_EQ(0x42, JsonFileHelper::ReadJsonFile(path)["Device"][0]["LightInfo"]["Red"].asInt());

    HANDLE held = CreateFileW(folder.PathOf(L"p.Json").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    bool readerDone = false;
    // Runs while the load waits for the file. The reader goes first, with the file still held, and
    // closing the handle then lets the next attempt succeed; a second wait would find it already
    // closed.
    doc.SetRetryWait([&](DWORD) {
        readerDone = doc.ReaderFinishes();
        CloseHandle(held);
    });
    // The value comes from the save above, so the load ended up with the real file and not with
    // the defaults.
    EXPECT_EQ(0x42, doc.LoadProfile(path)["LightInfo"]["Red"].asInt());
    EXPECT_TRUE(readerDone) << "a reader got through while the load waited for the file";
}

TEST(BasicProfiledata, WrongTypesReadAsMissingInEveryDocument) {
    ProfileTestFolder folder;
    CDuiString path = folder.Copy("profiles/hostile_wrong_types.json", L"p.Json");
    const std::string before = folder.Read(L"p.Json");

    // One damaged file is loaded by all three device documents in turn, since each reads different
    // members of the same element.
    CKeyboardProfiledata keyboard;
    Prepare(keyboard, path);
    EXPECT_EQ(before, folder.Read(L"p.Json")) << "an element that is an object is never rewritten by a load";
    LightInfoRecord light = keyboard.GetLightInfo();
    EXPECT_EQ((LightInfoRecord::Bytes{0, 0, 0, 0, 0, 0, 255, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}), light.ToBytes());
    EXPECT_EQ(AudioLightColors(), keyboard.GetAudioLightInfo());
    EXPECT_TRUE(keyboard.GetLightList().empty());
    std::vector<KeyAssignmentRecord> keys = keyboard.GetKeyList();
    ASSERT_EQ(3u, keys.size());
    for (const KeyAssignmentRecord& k : keys) {
        // The three fields are combined with OR, so a single comparison requires all of them to be
        // zero. The key index is left out because it comes from the position and is not zero for
        // later keys.
        EXPECT_EQ(0, k.Assignment.FunctionType | k.Assignment.Param1 | k.Assignment.Param2);
        EXPECT_EQ(0, k.FnAssignment.FunctionType | k.FnAssignment.Param1 | k.FnAssignment.Param2);
    }
    EXPECT_EQ(KeyboardSystemStages(), keyboard.GetSystemStages());
    EXPECT_EQ(0, keyboard.GetFnKeysetFlag());
    EXPECT_EQ(0, keyboard.GetCustomLightModeGroupIndex());
    // The caller gets as many entries as it asked for, even where the group does not exist or is
    // far out of range or negative, so it can index the result without checking its size.
    EXPECT_EQ(std::vector<LightColorInfoEntry>(2), keyboard.GetLightColorInfo(0, 2));
    EXPECT_EQ(std::vector<LightColorInfoEntry>(2), keyboard.GetLightColorInfo(2000000000, 2));
    EXPECT_EQ(std::vector<LightColorInfoEntry>(2), keyboard.GetLightColorInfo(-1, 2));

    CMouseProfiledata mouse;
    Prepare(mouse, path);
    std::vector<DpiStage> stages = mouse.GetDPIStages();
    EXPECT_EQ(std::vector<DpiStage>(2), stages);
    EXPECT_EQ(0, mouse.GetStageActive());
    EXPECT_EQ(MouseSystemStages(), mouse.GetSystemStages());
    EXPECT_TRUE(mouse.GetCorrectInfo().empty());

    CHs6533Profiledata headset;
    Prepare(headset, path);
    Hs6533SystemSetStages audio = headset.GetSystemSetStages();
    EXPECT_EQ(0, audio.EqType);
    // The stored index is handed out unchanged, so the range check belongs to the lookup that uses
    // it below.
    EXPECT_EQ(99999999, audio.CustomEqSeletIndex);
    // Indexing a Json::Value array past its end makes it grow. With 99999999 that would be a huge
    // array, so the document is compared before and after the refused lookup.
    const Json::Value untouched = headset.GetDocument();
    EXPECT_EQ(std::vector<int>(10, 0), headset.GetCustomEQHzValueInfo(audio.CustomEqSeletIndex));
    EXPECT_EQ(untouched, headset.GetDocument()) << "a refused position must not grow the document";
    EXPECT_EQ(std::vector<int>(10, 0), headset.GetEQHzValueInfo(1));
    std::vector<CDuiString> names = headset.GetCustomEQNameInfo();
    // Entries of the wrong type become empty names and are not skipped, so that a name stays at
    // the same position as its values.
    ASSERT_EQ(3u, names.size());
    EXPECT_TRUE(names[0].IsEmpty());
    EXPECT_TRUE(names[1].IsEmpty());
    EXPECT_EQ(std::wstring(L"ok"), names[2].Str());
    EXPECT_EQ(std::vector<int>(10, 0), headset.GetCustomEQHzValueInfo(0));

    // Saving keeps everything beside the element.
    ASSERT_TRUE(keyboard.SaveProfile());
    Json::Value file = JsonFileHelper::ReadJsonFile(path);
    EXPECT_EQ("Hostile", file["profilename"].asString());
    // Members of the wrong type do not make a file unreadable, so neither the loads nor the save
    // made a bad copy.
    EXPECT_FALSE(folder.Exists(L"p.Json.bad"));
}

// ---- keyboard ------------------------------------------------------------------------

TEST(KeyboardProfiledata, SystemStagesKeepSixMembersAndDropWordThree) {
    ProfileTestFolder folder;
    CKeyboardProfiledata doc;
    LoadEntry(doc, folder, R"({"SystemStages": {"Repeat": 70000, "Other": 1}})");
    // Only the low 16 bits are kept: 70000 - 65536 = 4464.
    EXPECT_EQ(70000 & 0xFFFF, doc.GetSystemStages().Repeat());

    // Each word packs two values, the first in the low half. 0x01F4001E is Repeat 0x1E = 30 and
    // RepeatDelay 0x1F4 = 500, and 0x03E80001 is Key6Flag 1 and PollingRate 0x3E8 = 1000. The
    // fourth word has no member, so it reads back as 0.
    doc.SetSystemStages(0x01F4001E, 0x03E80001, 0x00010000, 0xDEADBEEF);
    KeyboardSystemStages s = doc.GetSystemStages();
    EXPECT_EQ(0x01F4001Eu, s.Word[0]);
    EXPECT_EQ(0x03E80001u, s.Word[1]);
    EXPECT_EQ(0x00010000u, s.Word[2]);
    EXPECT_EQ(0u, s.Word[3]);
    ASSERT_TRUE(doc.SaveProfile());
    Json::Value saved = JsonFileHelper::ReadJsonFile(folder.Path(L"p.Json"))["Device"][0]["SystemStages"];
    // The setter writes its six members into the existing object, which is why "Other" is still
    // there.
    EXPECT_EQ(Parse(R"({"Repeat": 30, "RepeatDelay": 500, "Key6Flag": 1, "PollingRate": 1000, "WFlag": 0,
                        "WinFlag": 1, "Other": 1})"),
              saved);

    LoadEntry(doc, folder, R"({"LightInfo": {}})", L"q.Json");
    EXPECT_EQ(KeyboardSystemStages(), doc.GetSystemStages());
    EXPECT_EQ(0, doc.GetFnKeysetFlag());
    // Stored as a JSON boolean, so the 2 becomes true and reads back as 1.
    doc.SetFnKeysetFlag(2);
    EXPECT_TRUE(doc.GetDocument()["FnKeysetFlag"].isBool());
    EXPECT_EQ(1, doc.GetFnKeysetFlag());
}

TEST(KeyboardProfiledata, MissingColourEntriesAreCreatedAsZeros) {
    ProfileTestFolder folder;
    CKeyboardProfiledata doc;
    LoadEntry(doc, folder, R"({"LightInfo": {}})");
    EXPECT_EQ(0, doc.GetCustomLightModeGroupIndex());
    // This getter changes the document. Asking for three entries of group 2 fills groups 0 and 1
    // with null and group 2 with three zero colours, and the save below writes them out.
    EXPECT_EQ(std::vector<LightColorInfoEntry>(3), doc.GetLightColorInfo(2, 3));
    ASSERT_TRUE(doc.SaveProfile());
    Json::Value zero = Parse(R"({"Red": 0, "Green": 0, "Blue": 0, "Alpha": 0})");
    Json::Value expected = Parse(R"([null, null, [{"Red": 0, "Green": 0, "Blue": 0, "Alpha": 0},
                                                  {"Red": 0, "Green": 0, "Blue": 0, "Alpha": 0},
                                                  {"Red": 0, "Green": 0, "Blue": 0, "Alpha": 0}]])");
    EXPECT_EQ(expected,
              JsonFileHelper::ReadJsonFile(folder.Path(L"p.Json"))["Device"][0]["CustomLightMode"]["LightColorInfo"]);

    LoadEntry(doc, folder,
              R"({"CustomLightMode": {"LightColorInfo": [[{"Red": 1, "Green": 2, "Blue": 3, "Alpha": 4},
                                                          {"Red": 5, "Green": 6, "Blue": 7, "Alpha": 8}]]}})",
              L"q.Json");
    // The group stores two entries and three are asked for: the first two come back as they are,
    // and only the third is created as zeros.
    std::vector<LightColorInfoEntry> list = doc.GetLightColorInfo(0, 3);
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ((LightColorInfoEntry::Bytes{5, 6, 7, 8}), list[1].ToBytes());
    EXPECT_EQ(LightColorInfoEntry(), list[2]);
    EXPECT_EQ(zero, doc.GetDocument()["CustomLightMode"]["LightColorInfo"][0][2]);
    EXPECT_TRUE(doc.GetLightColorInfo(0, 0).empty());
}

TEST(KeyboardProfiledata, StoredGroupIndexIsCheckedAgainstTheCallersRange) {
    ProfileTestFolder folder;
    CKeyboardProfiledata doc;
    LoadEntry(doc, folder, R"({"CustomLightMode": {"CustomLightModeGroupIndex": 4}})");
    EXPECT_EQ(4, doc.GetCustomLightModeGroupIndex());
    // The argument is the number of groups the caller has. Index 4 fits into 5 groups (0 to 4) but
    // not into 4 (0 to 3), and then group 0 is given instead.
    EXPECT_EQ(4, doc.GetCustomLightModeGroupIndex(5));
    EXPECT_EQ(0, doc.GetCustomLightModeGroupIndex(4));
    doc.SetCustomLightModeGroupIndex(-3);
    EXPECT_EQ(0, doc.GetCustomLightModeGroupIndex());
    const Json::Value before = doc.GetDocument();
    // The limit itself is the first index that is out of range, so the call must change nothing.
    doc.SetLightColorInfo(std::vector<LightColorInfoEntry>(2), CKeyboardProfiledata::kMaxCustomGroups);
    EXPECT_EQ(before, doc.GetDocument());
}

// ---- mouse ---------------------------------------------------------------------------

TEST(MouseProfiledata, StagesComeFromTheProfileJustRead) {
    ProfileTestFolder folder;
    CMouseProfiledata doc;
    Prepare(doc, folder.Copy("profiles/mouse_profile.json", L"a.Json"));
    std::vector<DpiStage> a = doc.GetDPIStages();
    ASSERT_EQ(5u, a.size());
    EXPECT_EQ(4, doc.GetStageActive());
    // The DPI is stored low byte first: 0x20, 0x03 is 0x0320 = 800. In the next stage 0x40, 0x06
    // is 1600 and 0xB0, 0x04 is 1200.
    EXPECT_EQ(0x20, a[1].ToBytes()[2]);
    EXPECT_EQ(0x03, a[1].ToBytes()[3]);
    EXPECT_EQ((DpiStage::Bytes{1, 1, 0x40, 0x06, 0xB0, 0x04, 0, 0, 255}), a[2].ToBytes());

    // The same document object loads a second profile with fewer stages. A list kept from the
    // first load would still have five.
    Prepare(doc, folder.Copy("profiles/mouse_profile_three.json", L"b.Json"));
    std::vector<DpiStage> b = doc.GetDPIStages();
    ASSERT_EQ(3u, b.size());
    EXPECT_EQ(3000, b[2].StageDPIX);
    EXPECT_EQ(1, doc.GetStageActive());

    // Without "DPIStages" there are no stages, and the active stage falls back to 0 instead of
    // staying at the 1 from the profile before.
    LoadEntry(doc, folder, R"({"SystemStages": {}})");
    EXPECT_TRUE(doc.GetDPIStages().empty());
    EXPECT_EQ(0, doc.GetStageActive());
}

// A profile from a file or an import may hold any number: the document gives the page and the
// devices only levels, a colour group and an active stage that exist.
TEST(MouseProfiledata, LoadedValuesAreBoundedToTheLevelsGroupsAndStagesThatExist) {
    // Two rules apply. Light and speed are held at their highest level, so 200 becomes 4; the
    // group and the active stage are positions, and one that does not exist becomes 0, not the
    // last valid one.
    const struct {
        int light, speed, group, stage;                     // in the file
        int boundLight, boundSpeed, boundGroup, boundStage; // given by the document
    } cases[] = {
        {200, 9, 200, 7, 4, 4, 0, 0}, // an imported profile's values
        {5, 5, 4, 5, 4, 4, 0, 0},     // one past each limit
        {4, 4, 3, 4, 4, 4, 3, 4},     // the highest of each
        {2, 1, 1, -1, 2, 1, 1, 0},
    };
    ProfileTestFolder folder;
    for (const auto& c : cases) {
        const std::string entry = "{\"LightInfo\": {\"Light\": " + std::to_string(c.light) +
                                  ", \"Speed\": " + std::to_string(c.speed) +
                                  ", \"CustomGroup\": " + std::to_string(c.group) +
                                  "}, \"DPIStages\": {\"StageActive\": " + std::to_string(c.stage) + "}}";
        SCOPED_TRACE(entry);
        CMouseProfiledata doc;
        LoadEntry(doc, folder, entry);
        const LightInfoRecord light = doc.GetLightInfo();
        EXPECT_EQ(c.boundLight, light.Light);
        EXPECT_EQ(c.boundSpeed, light.Speed);
        EXPECT_EQ(c.boundGroup, light.CustomGroup);
        // The list itself is not looked at; the call keeps the order of the other mouse tests,
        // which read the stages before the active one.
        doc.GetDPIStages();
        EXPECT_EQ(c.boundStage, doc.GetStageActive());
    }
}

TEST(MouseProfiledata, RoundTripsStagesOptionsAndCorrections) {
    ProfileTestFolder folder;
    CDuiString path = folder.Copy("profiles/mouse_profile.json", L"a.Json");
    CMouseProfiledata doc;
    Prepare(doc, path);
    std::vector<DpiStage> stages = doc.GetDPIStages();
    MouseSystemStages options = doc.GetSystemStages();
    EXPECT_EQ(500, options.DoubleClickTime());
    EXPECT_EQ(10, options.MouseSpeed());
    EXPECT_EQ(1, options.PointerPrecision());
    EXPECT_EQ(3, options.WheelScorlllinse());
    EXPECT_EQ(1000, options.ReportRate());
    std::vector<CorrectInfoEntry> corrections = doc.GetCorrectInfo();
    ASSERT_EQ(1u, corrections.size());
    // The name holds characters outside ASCII, so this also checks the conversion from the UTF-8
    // of the file to wide text.
    EXPECT_EQ(std::wstring(L"直线修正 é"), corrections[0].CorrectName.Str());
    EXPECT_EQ(5, corrections[0].CorrectPixThresh);

    doc.SetDPIStages(stages);
    doc.SetStageActive(doc.GetStageActive());
    // Unlike the keyboard, the mouse passes its options as three words.
    doc.SetSystemStages(options.Word[0], options.Word[1], options.Word[2]);
    ASSERT_TRUE(doc.SaveProfile());
    EXPECT_EQ(FixtureValue("mouse_profile.json"), JsonFileHelper::ReadJsonFile(path));

    LoadEntry(doc, folder, R"({"ReportStages": {"StageActive": 500}})");
    // A profile with report stages but no "SystemStages" gives the same options as a default
    // record.
    EXPECT_EQ(MouseSystemStages(), doc.GetSystemStages());
}

// ---- headset -------------------------------------------------------------------------

TEST(Hs6533Profiledata, PresetSlotsAndTheCustomType) {
    ProfileTestFolder folder;
    CHs6533Profiledata doc;
    Prepare(doc, folder.Copy("profiles/headset_profile.json", L"h.Json"));
    const std::vector<int> slot1 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(slot1, doc.GetEQHzValueInfo(1));
    // Positions 0, 14 and -1 are no preset slots and all fall back to slot 1.
    EXPECT_EQ(slot1, doc.GetEQHzValueInfo(0));
    EXPECT_EQ(slot1, doc.GetEQHzValueInfo(14));
    EXPECT_EQ(slot1, doc.GetEQHzValueInfo(-1));
    const Json::Value before = doc.GetDocument();
    // 13 is the custom type, whose values are kept in a separate list. It has no preset values, so
    // reading gives an empty list and writing is ignored.
    EXPECT_TRUE(doc.GetEQHzValueInfo(13).empty());
    doc.SetEQHzValueInfo(13, std::vector<int>(10, 5));
    EXPECT_EQ(before, doc.GetDocument());

    Hs6533SystemSetStages s = doc.GetSystemSetStages();
    EXPECT_EQ((Hs6533SystemSetStages{1, 3, 13, 1, 1, 80, 0, 45}), s);
    // With type 13 selected, the band values are looked up by the custom index, here 1.
    EXPECT_EQ((std::vector<int>{-6, -3, 0, 3, 6, 6, 3, 0, -3, -6}), doc.GetCustomEQHzValueInfo(s.CustomEqSeletIndex));
    std::vector<CDuiString> names = doc.GetCustomEQNameInfo();
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ(std::wstring(L"摇滚"), names[0].Str());
}

TEST(Hs6533Profiledata, MissingBandListsAreCreated) {
    ProfileTestFolder folder;
    CHs6533Profiledata doc;
    LoadEntry(doc, folder, R"({"SystemSetStages": {"MagicEnable": 1, "MagicType": 2, "CustomEqSeletIndex": 3,
                                "MicInSelect": 1, "MicInValue": 50, "MicMoniterSelect": 1, "MicMoniterValue": 60}})");
    // The third value is the equalizer type. It is missing from the entry and so reads as 0, while
    // the others keep their own numbers.
    EXPECT_EQ((Hs6533SystemSetStages{1, 2, 0, 3, 1, 50, 1, 60}), doc.GetSystemSetStages());

    const std::vector<int> values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    doc.SetEQHzValueInfo(4, values);
    Json::Value eq = doc.GetDocument()["EQHzValueInfo"];
    // Writing slot 4 where no list exists creates five elements, and the skipped slots 0 to 3 stay
    // null.
    ASSERT_EQ(5u, eq.size());
    for (Json::ArrayIndex i = 0; i < 4; ++i) {
        EXPECT_TRUE(eq[i].isNull());
    }
    EXPECT_EQ(10u, eq[4].size());
    EXPECT_EQ(values, doc.GetEQHzValueInfo(4));

    // Reading the null slot 2 fills it in the document. The result is ten zeros, but the stored
    // bands are not alike: the first gets the number 0 and the other nine get null.
    EXPECT_EQ(std::vector<int>(10, 0), doc.GetEQHzValueInfo(2));
    Json::Value slot2 = doc.GetDocument()["EQHzValueInfo"][2];
    ASSERT_EQ(10u, slot2.size());
    EXPECT_EQ(Parse(R"({"value": 0})"), slot2[0]);
    for (Json::ArrayIndex i = 1; i < 10; ++i) {
        EXPECT_EQ(Parse(R"({"value": null})"), slot2[i]);
    }

    EXPECT_EQ(std::vector<int>(10, 0), doc.GetCustomEQHzValueInfo(1));
    EXPECT_EQ(Parse(R"({"value": 0})"), doc.GetDocument()["CustomEQHzValueInfo"][1][0]);
    // The limit is one past the last allowed index, so nothing is written and the array keeps the
    // two elements made by reading index 1.
    doc.SetCustomEQHzValueInfo(CHs6533Profiledata::kMaxCustomEqCount, values);
    EXPECT_EQ(2u, doc.GetDocument()["CustomEQHzValueInfo"].size());
}

TEST(Hs6533Profiledata, CustomNamesSurviveSaveAndLoad) {
    ProfileTestFolder folder;
    CHs6533Profiledata doc;
    // Looking a key up adds it as null, even on a document not loaded yet.
    EXPECT_TRUE(doc.GetCustomEQNameInfo().empty());
    EXPECT_EQ(Parse(R"({"CustomEQNameInfo": null})"), doc.GetDocument());

    LoadEntry(doc, folder, R"({"CustomEQNameInfo": [{"Name": "x"}]})");
    // An empty list is stored as null rather than as an empty array, and the getter reads that as
    // no names.
    doc.SetCustomEQNameInfo({});
    EXPECT_TRUE(doc.GetDocument()["CustomEQNameInfo"].isNull());
    EXPECT_TRUE(doc.GetCustomEQNameInfo().empty());

    doc.SetCustomEQNameInfo({CDuiString(L"摇滚 Rock"), CDuiString(L"Ünïcødé")});
    doc.SetCustomEQHzValueInfo(1, std::vector<int>(10, -4));
    ASSERT_TRUE(doc.SaveProfile());

    // A second document, so that the names and values can only come from the file and not from
    // memory.
    CHs6533Profiledata again;
    Prepare(again, folder.Path(L"p.Json"));
    std::vector<CDuiString> names = again.GetCustomEQNameInfo();
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ(std::wstring(L"摇滚 Rock"), names[0].Str());
    EXPECT_EQ(std::wstring(L"Ünïcødé"), names[1].Str());
    EXPECT_EQ(std::vector<int>(10, -4), again.GetCustomEQHzValueInfo(1));
}

// One thread reads, one changes the group index and saves, and the test's own thread changes the
// light record and reads colours, all on one document. At the end both writers' last values must
// be in the file.
TEST(KeyboardProfiledata, LightAndListenerThreadsMayShareTheDocumentWithTheUiThread) {
    ProfileTestFolder folder;
    CDuiString path = folder.Copy("profiles/keyboard_profile.json", L"p.Json");
    CKeyboardProfiledata doc;
    Prepare(doc, path);
    std::atomic<bool> stop(false);
    std::thread light([&] {
        while (!stop) {
            // Holds at every moment because the writer below puts back whole records in which only
            // Red has changed. A half-written record could fail it.
            EXPECT_EQ(2, doc.GetLightInfo().WKPXLedMode);
        }
    });
    std::thread listener([&] {
        for (int i = 0; i < 50; ++i) {
            doc.SetCustomLightModeGroupIndex(i % 2);
            // The result is not checked here; the save after all threads have ended is the one
            // that counts.
            doc.SaveProfile();
        }
    });
    for (int i = 0; i < 200; ++i) {
        LightInfoRecord r = doc.GetLightInfo();
        r.Red = static_cast<uint8_t>(i);
        doc.SetLightInfo(r);
        // Creates the groups and entries that are missing, so even this read changes the document
        // while the other threads use it.
        doc.GetLightColorInfo(i % 3, 4);
    }
    // The listener ends by itself after 50 rounds. The light thread runs until it is told to stop,
    // so it keeps reading for as long as anyone writes.
    listener.join();
    stop = true;
    light.join();
    ASSERT_TRUE(doc.SaveProfile());
    Json::Value file = JsonFileHelper::ReadJsonFile(path);
    // The last round of each loop decides: i = 199 still fits into a byte, and the listener ends
    // with 49 % 2 = 1.
    EXPECT_EQ(199, file["Device"][0]["LightInfo"]["Red"].asInt());
    EXPECT_EQ(1, file["Device"][0]["CustomLightMode"]["CustomLightModeGroupIndex"].asInt());
}
