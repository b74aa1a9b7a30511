/*
 * Checks how the audio lighting record is read from JSON, stored back and seeded from a default
 * file. The record tests work on parsed values in memory, while the file tests write real files
 * into a ProfileTestFolder and pass their paths to the calls. Together they hold that bad values
 * are bounded, that unrelated members survive a write, and that an unusable user file is kept
 * under a ".bad" name when something replaces it.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/audio/AudioLightFile.h"
#include "link/files/JsonFileHelper.h"
#include "link/ProfileTestFolder.h"

using DuiLib::CDuiString;

namespace {

// "Top" and "Other" lie outside the lighting record, so a comparison with the whole document shows
// whether more than the record was copied. Style 2 differs from the style 1 and 3 that the tests
// put in user files, which tells the two sources apart.
const char* const kDefaultDoc = R"({"Device": {"AudioLightInfo": {"nAudioStyle": 2, "nStyleName1": "D1",
    "nStyleR2": 4, "nStyleG2": 5, "nStyleB2": 6}, "Other": 1}, "Top": "kept"})";

// The parser's success flag is dropped, so this is for text known to be valid; the broken
// documents in these tests go through files instead.
Json::Value Parse(const std::string& text) {
    Json::Value v;
    Json::Reader().parse(text, v);
    return v;
}

CDuiString ShippedDefault() {
    std::wstring s = RESOURCES_DIR L"/DefaultData/AudioFile.json";
    // The path is joined at compile time with forward slashes and is turned into the Windows form
    // here.
    for (wchar_t& c : s)
        if (c == L'/')
            c = L'\\';
    return CDuiString(s);
}

} // namespace

TEST(AudioLightFile, ReadsTheRecordAndBoundsItsValues) {
    struct Case {
        const char* name;
        const char* device;
        // Each colour is checked at a different index, so a reader that mixes up the arrays or the
        // group numbers fails.
        int style, red0, green1, blue3;
    };
    const Case cases[] = {
        {"no record", R"({"Other": 1})", 0, 0, 0, 0},
        {"not an object", R"({"AudioLightInfo": 7})", 0, 0, 0, 0},
        {"values", R"({"AudioLightInfo": {"nAudioStyle": 3, "nStyleR0": 9, "nStyleG1": 4, "nStyleB3": 1}})",
         3, 9, 4, 1},
        {"style out of range reads 0, levels clamped",
         R"({"AudioLightInfo": {"nAudioStyle": 4, "nStyleR0": 300, "nStyleG1": -3, "nStyleB3": 10}})", 0, 9,
         0, 9},
        {"text where a number belongs", R"({"AudioLightInfo": {"nAudioStyle": "2", "nStyleR0": "x"}})", 0, 0,
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two kinds of value are bounded differently: style 4 falls back to 0 and not to 3,
        // while a level goes to the nearest end, 300 and 10 to 9 and -3 to 0.
        const AudioLightInfo info = AudioLightFile::ReadInfo(Parse(c.device));
        EXPECT_EQ(info.nAudioStyle, c.style);
        EXPECT_EQ(info.red[0], c.red0);
        EXPECT_EQ(info.green[1], c.green1);
        EXPECT_EQ(info.blue[3], c.blue3);
    }
    // A null value has no members at all and still has to give a default record.
    EXPECT_EQ(AudioLightFile::ReadInfo(Json::Value()).nAudioStyle, 0);
}

TEST(AudioLightFile, StoredRecordReadsBackAndLeavesOtherMembers) {
    AudioLightInfo info;
    info.nAudioStyle = 1;
    info.nStyleName2 = L"音乐 2";
    info.red[1] = 7;
    info.green[2] = 8;
    info.blue[3] = 9;
    Json::Value device = Parse(R"({"Other": {"x": 1}, "AudioLightInfo": {"Extra": true}})");
    AudioLightFile::StoreInfo(device, info);
    EXPECT_EQ(device["Other"]["x"].asInt(), 1);
    // The wide name is stored as UTF-8, three bytes for each of the two Chinese characters: E9 9F
    // B3 and E4 B9 90.
    EXPECT_EQ(device["AudioLightInfo"]["nStyleName2"].asString(), "\xE9\x9F\xB3\xE4\xB9\x90 2");
    const AudioLightInfo back = AudioLightFile::ReadInfo(device);
    EXPECT_EQ(back.nAudioStyle, 1);
    EXPECT_EQ(std::wstring(back.nStyleName2.GetData()), L"音乐 2");
    EXPECT_EQ(back.red[1], 7);
    EXPECT_EQ(back.green[2], 8);
    EXPECT_EQ(back.blue[3], 9);
    // A "Device" that is not an object becomes one.
    Json::Value odd(5);
    AudioLightFile::StoreInfo(odd, info);
    EXPECT_TRUE(odd["AudioLightInfo"].isObject());
}

TEST(AudioLightFile, LoadSeedsTheUserFileFromTheDefault) {
    struct Case {
        const char* name;
        const char* user; // nullptr: no user file
        bool withDefault;
        // True means the returned device and the rewritten user file both come from the default
        // document.
        bool wantDefaultDevice; // else the user's own, or null without a default
        bool wantBadCopy;
    };
    const Case cases[] = {
        {"missing user file", nullptr, true, true, false},
        {"user file without Device", R"({"Top": 1})", true, true, true},
        {"user file unparsable", "{\"Device\": ", true, true, true},
        {"user Device not an object", R"({"Device": [1]})", true, true, true},
        {"user file good", R"({"Device": {"AudioLightInfo": {"nAudioStyle": 1}}})", true, false, false},
        {"no default either", "{\"Device\": ", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps one case's user, default and ".bad" files out of the
        // next.
        ProfileTestFolder folder;
        if (c.user)
            folder.Write(L"AudioFile.json", c.user);
        if (c.withDefault)
            folder.Write(L"Default.json", kDefaultDoc);
        const Json::Value device =
            AudioLightFile::Load(folder.Path(L"AudioFile.json"), folder.Path(L"Default.json"));
        // The copy is expected just when an existing user file is replaced. A missing file leaves
        // nothing to keep, and without a default the broken file stays in its place.
        EXPECT_EQ(folder.Exists(L"AudioFile.json.bad"), c.wantBadCopy);
        if (c.wantBadCopy) {
            EXPECT_EQ(folder.Read(L"AudioFile.json.bad"), c.user);
        }
        if (c.wantDefaultDevice) {
            // Style 2 occurs in the default document alone; the good user file has style 1.
            EXPECT_EQ(device["AudioLightInfo"]["nAudioStyle"].asInt(), 2);
            // The whole default document, not only its "Device", goes to the user file.
            const Json::Value written = JsonFileHelper::ReadJsonFile(folder.Path(L"AudioFile.json"));
            EXPECT_EQ(written, Parse(kDefaultDoc));
        } else if (c.withDefault) {
            EXPECT_EQ(device["AudioLightInfo"]["nAudioStyle"].asInt(), 1);
            EXPECT_EQ(folder.Read(L"AudioFile.json"), c.user);
        } else {
            EXPECT_TRUE(device.isNull());
            // Nothing better to put there: the user's file stays as it was.
            EXPECT_EQ(folder.Read(L"AudioFile.json"), c.user);
        }
    }
}

TEST(AudioLightFile, WriteAndResetKeepWhatTheFileHeld) {
    ProfileTestFolder folder;
    const CDuiString user = folder.Path(L"AudioFile.json");
    folder.Write(L"AudioFile.json", R"({"Top": "kept", "Device": {"Old": 1}})");
    Json::Value device = Parse(R"({"AudioLightInfo": {"nAudioStyle": 3}})");
    ASSERT_TRUE(AudioLightFile::WriteDevice(user, device));
    Json::Value doc = JsonFileHelper::ReadJsonFile(user);
    EXPECT_EQ(doc["Top"].asString(), "kept");
    // The whole "Device" is replaced and not merged, so "Old" must be gone, while "Top" beside it
    // stays.
    EXPECT_EQ(doc["Device"], device);

    // An unparsable file is kept aside before it is replaced.
    folder.Write(L"AudioFile.json", "not json");
    ASSERT_TRUE(AudioLightFile::WriteDevice(user, device));
    EXPECT_EQ(folder.Read(L"AudioFile.json.bad"), "not json");
    EXPECT_EQ(JsonFileHelper::ReadJsonFile(user)["Device"], device);
    EXPECT_FALSE(AudioLightFile::WriteDevice(CDuiString(), device));

    // Reset without a default changes nothing; with one, the user file becomes the default.
    Json::Value held = device;
    // A failed reset must leave both copies alone: the value held in memory and the file on disk.
    EXPECT_FALSE(AudioLightFile::Reset(user, folder.Path(L"Missing.json"), held));
    EXPECT_EQ(held, device);
    EXPECT_EQ(JsonFileHelper::ReadJsonFile(user)["Device"], device);
    folder.Write(L"Default.json", kDefaultDoc);
    ASSERT_TRUE(AudioLightFile::Reset(user, folder.Path(L"Default.json"), held));
    // On success the held value is overwritten with the default's device, so the caller does not
    // have to load it again.
    EXPECT_EQ(held["AudioLightInfo"]["nAudioStyle"].asInt(), 2);
    EXPECT_EQ(JsonFileHelper::ReadJsonFile(user), Parse(kDefaultDoc));
}

TEST(AudioLightFile, ShippedDefaultIsUsableAndWrittenAsTheProgramWritesIt) {
    const CDuiString path = ShippedDefault();
    const Json::Value device = AudioLightFile::ReadDevice(path);
    ASSERT_TRUE(device.isObject());
    const AudioLightInfo info = AudioLightFile::ReadInfo(device);
    EXPECT_FALSE(info.nStyleName1.IsEmpty());
    std::string styled;
    // The styled text ends its lines with a bare line feed and the file on disk has CR LF, so each
    // one is widened before the comparison. A default file edited with other spacing then fails
    // here.
    for (char c : JsonFileHelper::StyledText(JsonFileHelper::ReadJsonFile(path)))
        styled += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(ProfileTestFolder::ReadPath(path.GetData()), styled);
}
