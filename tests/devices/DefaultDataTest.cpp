/*
 * Reads the shipped default profile and light list with the same document classes the device pages
 * use. Each profile test seeds a new document from Keyboard.json, takes a snapshot, calls the
 * getters of one device family and compares values. At the end it compares the document with the
 * snapshot, because getters add whatever members they miss. One default file serves all families,
 * so it has to hold the members of every one. Separate tests check the files' exact text and the
 * light list's modes, codes and translations.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "devices/keyboard/KeyCodeTable.h"
#include "devices/keyboard/KeyboardLightRecord.h"
#include "dui/UIlib.h"
#include "link/profiles/BasicProfiledata.h"
#include "link/profiles/Hs6533Profiledata.h"
#include "link/files/JsonAccess.h"
#include "link/files/JsonFileHelper.h"
#include "link/profiles/KeyboardProfiledata.h"
#include "link/profiles/MouseProfiledata.h"
#include "link/ProfileTestFolder.h"

// The files in resources/DefaultData are written by scripts/make-default-data.py; these tests
// read them with the code the device pages use.

namespace {

// RESOURCES_DIR must be a string literal, since it is joined to the next one at compile time.
// Slashes are turned into backslashes over the whole path, including the part that comes from the
// macro.
std::wstring ResourcePath(const std::wstring& relative) {
    std::wstring s = RESOURCES_DIR L"/" + relative;
    for (wchar_t& c : s) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    return s;
}

DuiLib::CDuiString DefaultDataFile(const wchar_t* name) {
    return DuiLib::CDuiString(ResourcePath(std::wstring(L"DefaultData/") + name).c_str());
}

// The number of LEDs that every family's light list and each custom colour group must have.
constexpr int kLeds = 170;

// Fields not set here keep the record's own defaults and are compared as well, so changing a
// default in LightInfoRecord affects every profile test.
LightInfoRecord ExpectedLightInfo() {
    LightInfoRecord r;
    r.SelectItem = 1; // the keyboard's wave, the others' spectrum: a colour cycle on every family
    r.Light = 2;
    r.Speed = 2;
    r.Fx = 1;
    r.MultiColor = 1;
    r.Red = 255;
    r.byVoiceSensitivity = 20;
    return r;
}

// A device's document seeded from the default file, as on the device's first start.
class DefaultProfileTest : public ::testing::Test {
protected:
    // The default path and profile index must be set before loading, because loading is what seeds
    // the new document. The snapshot is a copy taken before any getter runs; taken later, it would
    // already include members the getters had added.
    template <class Doc> void Load(Doc& doc) {
        doc.SetDefaultProfilePath(DefaultDataFile(L"Keyboard.json"));
        doc.SetProfileIndex(0);
        ASSERT_TRUE(doc.LoadProfile(m_Folder.Path(L"new.Json")).isObject());
        m_Before = doc.GetDocument();
    }

    // The getters add every member they miss as null (and some write zeros), so a document
    // that holds every member comes out of all the reads unchanged.
    void ExpectNothingMissing(const CBasicProfiledata& doc) {
        EXPECT_TRUE(doc.GetDocument() == m_Before) << JsonFileHelper::StyledText(doc.GetDocument());
    }

    // What every family reads of the base keys.
    void ExpectBaseMembers(CBasicProfiledata& doc) {
        EXPECT_EQ(doc.GetLightInfo(), ExpectedLightInfo());
        const std::vector<LightListEntry> list = doc.GetLightList();
        // The size is checked before the entries, so an empty list cannot pass just because its
        // loop has nothing to do.
        EXPECT_EQ(list.size(), size_t(kLeds));
        for (const LightListEntry& e : list) {
            EXPECT_EQ(e, LightListEntry()); // no per-LED setting: every LED shows the effect
        }
        const std::vector<KeyAssignmentRecord> keys = doc.GetKeyList();
        // The keys are indexed below, so a wrong count has to stop the function here.
        ASSERT_EQ(keys.size(), size_t(kUiKeyCount));
        for (int k = 0; k < kUiKeyCount; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(keys[k], DefaultKeyAssignment(k));
        }
    }

    ProfileTestFolder m_Folder;
    Json::Value m_Before;
};

} // namespace

// Parses each file, writes it out again as styled text and compares the result with the raw bytes.
// Key order, indentation and line ends count, not just the values.
TEST(DefaultDataFilesTest, AreWrittenAsTheProgramWritesThem) {
    for (const wchar_t* name : {L"Keyboard.json", L"default_light.json"}) {
        SCOPED_TRACE(std::string(name, name + wcslen(name)));
        const std::string bytes = ProfileTestFolder::ReadPath(DefaultDataFile(name).GetData());
        const Json::Value value = JsonFileHelper::ReadJsonFile(DefaultDataFile(name));
        ASSERT_TRUE(value.isObject());
        std::string styled;
        // StyledText ends its lines with \n while the files on disk use \r\n, so each line end is
        // widened before comparing.
        for (char c : JsonFileHelper::StyledText(value)) {
            styled += c == '\n' ? std::string("\r\n") : std::string(1, c);
        }
        // An unchanged profile saved by the program stays byte for byte the same.
        EXPECT_TRUE(bytes == styled);
    }
}

TEST_F(DefaultProfileTest, MousePadAndBaseReadEveryMember) {
    // The mouse pad has no document class of its own here, so the base class stands for it.
    CBasicProfiledata doc;
    Load(doc);
    ExpectBaseMembers(doc);
    ExpectNothingMissing(doc);
}

TEST_F(DefaultProfileTest, KeyboardReadsEveryMember) {
    CKeyboardProfiledata doc;
    Load(doc);
    ExpectBaseMembers(doc);

    // Just the members that differ from the class defaults are set, and the comparison covers the
    // whole object.
    AudioLightColors audio;
    audio.FgColorG = 128;
    audio.FgColorB = 255;
    audio.SevenColorFlags = 1;
    EXPECT_EQ(doc.GetAudioLightInfo(), audio);

    const KeyboardSystemStages stages = doc.GetSystemStages();
    EXPECT_EQ(stages.Repeat(), 20);
    EXPECT_EQ(stages.RepeatDelay(), 1); // 500 ms
    EXPECT_EQ(stages.Key6Flag(), 0);
    EXPECT_EQ(stages.PollingRate(), 3);
    EXPECT_EQ(stages.WFlag(), 0);
    EXPECT_EQ(stages.WinFlag(), 0);
    EXPECT_EQ(doc.GetFnKeysetFlag(), 0);

    EXPECT_EQ(doc.GetCustomLightModeGroupIndex(), 0);
    // The four custom groups are white, red, green and blue. Each fills all 170 LEDs with one
    // colour, so a single entry describes the whole group.
    const LightColorInfoEntry groups[] = {
        {255, 255, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int g = 0; g < 4; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(doc.GetLightColorInfo(g, kLeds), std::vector<LightColorInfoEntry>(kLeds, groups[g]));
    }
    ExpectNothingMissing(doc);
}

TEST_F(DefaultProfileTest, MouseReadsEveryMember) {
    CMouseProfiledata doc;
    Load(doc);
    ExpectBaseMembers(doc);

    const std::vector<DpiStage> stages = doc.GetDPIStages();
    ASSERT_EQ(stages.size(), 5u);
    // Position and colour belong together by index: stage 0 has 3 with red, stage 4 has 31 with
    // magenta. Both arrays need exactly as many entries as the five stages asserted above.
    const uint16_t positions[] = {3, 7, 15, 23, 31};
    const uint8_t colours[][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}};
    for (size_t i = 0; i < stages.size(); ++i) {
        SCOPED_TRACE(i);
        DpiStage s;
        s.StageActive = 1;
        // Both axes share one position. Comparing ToBytes covers the entire stage in its byte
        // form, including the fields left at their defaults.
        s.StageDPIX = s.StageDPIY = positions[i];
        s.StageColorR = colours[i][0];
        s.StageColorG = colours[i][1];
        s.StageColorB = colours[i][2];
        EXPECT_TRUE(stages[i].ToBytes() == s.ToBytes());
    }
    EXPECT_EQ(doc.GetStageActive(), 1);

    const MouseSystemStages options = doc.GetSystemStages();
    EXPECT_EQ(options.DoubleClickTime(), 500);
    EXPECT_EQ(options.MouseSpeed(), 10);
    EXPECT_EQ(options.PointerPrecision(), 1);
    EXPECT_EQ(options.ScorllPage(), 0);
    EXPECT_EQ(options.WheelScorlllinse(), 3);
    EXPECT_EQ(options.ReportRate(), 3);

    const std::vector<CorrectInfoEntry> corrections = doc.GetCorrectInfo();
    ASSERT_EQ(corrections.size(), 1u);
    EXPECT_EQ(corrections[0].CorrectSelect, 0); // no correction goes to the mouse
    EXPECT_STREQ(corrections[0].CorrectName.GetData(), L"Default");
    ExpectNothingMissing(doc);
}

TEST_F(DefaultProfileTest, HeadsetReadsEveryMember) {
    CHs6533Profiledata doc;
    Load(doc);
    ExpectBaseMembers(doc);

    Hs6533SystemSetStages audio;
    // Types count from 1, so type 5 is presets[4] below, the row of zeros.
    audio.EqType = 5; // the flat preset
    audio.MicInSelect = 1;
    audio.MicInValue = 80;
    audio.MicMoniterValue = 50;
    EXPECT_EQ(doc.GetSystemSetStages(), audio);

    // Twelve presets with ten bands each, in type order. Moving a row changes which type number it
    // is checked against.
    const std::vector<int> presets[] = {
        {7, 11, 2, -3, -1, 4, 9, 12, 9, 5},   {7, 11, 6, -3, -11, -1, 6, 13, 6, 13},
        {10, 4, 0, -3, -4, -3, -2, -1, 0, 0}, {2, 1, -2, -3, -5, -7, 0, 4, 9, 8},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},       {7, 14, -13, -6, -1, 8, 13, 7, 2, 6},
        {14, 10, 4, 0, -4, -3, -1, 1, 2, 3},  {2, 1, -2, -3, -5, -1, 7, 11, 15, 13},
        {8, 2, -4, -8, 1, 3, 8, 11, 14, 16},  {-3, 4, 10, 0, -11, 3, 9, 13, 6, 0},
        {18, 14, 8, 2, -3, -6, -1, 2, 5, 6},  {2, 1, -2, -4, -8, 4, 12, 16, 18, 15},
    };
    // The getter takes the type number from 1 to 12, while the array starts at 0, hence t - 1.
    for (int t = 1; t <= 12; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(doc.GetEQHzValueInfo(t), presets[t - 1]);
    }
    // The user's own equalisers: none yet.
    EXPECT_TRUE(doc.GetCustomEQNameInfo().empty());
    ExpectNothingMissing(doc);
}

// Goes through the light list of all four families first, collecting codes and text ids, then
// checks the codes, and at the end looks up every id in both languages.
TEST(DefaultLightTest, EveryFamilyListsItsModesWithTextsAndCodes) {
    // The resource path must be set before LoadLanguage is called, since the language files are
    // given by bare name.
    DuiLib::CPaintManagerUI::SetResourcePath(ResourcePath(L"skin/").c_str());
    DuiLib::CResourceManager* texts = DuiLib::CResourceManager::GetInstance();
    const Json::Value doc = JsonFileHelper::ReadJsonFile(DefaultDataFile(L"default_light.json"));
    ASSERT_TRUE(doc.isObject());
    const Json::Value& lists = JsonAccess::Peek(doc, "DefaultLightName");

    // The effect numbers each family's lighting thread has an effect of its own for; every
    // other number plays the preset's light sequence and stays out of sight in the combo.
    const std::set<int> keyboard = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                    16, 17, 18, 19, 20, 21, 25, 26, 27, 29, 30, 32, 33, 34};
    const std::set<int> mouse = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11};
    const std::set<int> accessory = {0, 1, 2, 3, 4, 6, 7, 8};
    struct Family {
        const char* name;
        int count;
        // A reference to one of the sets above, which must outlive the table. The pad and the
        // headset share one set.
        const std::set<int>& own;
    };
    // The order is that of the lists in the file, and the code index follows it: codes[0] is the
    // keyboard's.
    const Family families[] = {
        {"keyboard", 35, keyboard}, {"mouse", 12, mouse}, {"pad", 9, accessory}, {"headset", 9, accessory}};
    ASSERT_TRUE(lists.isArray());
    ASSERT_EQ(lists.size(), 4u);

    std::vector<std::vector<int>> codes;
    // A set keeps each id once, so texts shared by several modes or families are looked up a
    // single time per language.
    std::set<std::string> ids;
    for (Json::ArrayIndex k = 0; k < 4; ++k) {
        const Family& f = families[k];
        SCOPED_TRACE(f.name);
        const Json::Value& list = JsonAccess::PeekAt(lists, k);
        ASSERT_TRUE(list.isArray());
        ASSERT_EQ(list.size(), Json::ArrayIndex(f.count));
        codes.emplace_back();
        for (int n = 0; n < f.count; ++n) {
            SCOPED_TRACE(n);
            const Json::Value& e = JsonAccess::PeekAt(list, Json::ArrayIndex(n));
            const std::string id = JsonAccess::ToText(JsonAccess::Peek(e, "LightName"));
            EXPECT_TRUE(JsonAccess::Peek(e, "visible").isBool());
            // A mode is visible exactly when its number is in the family's set. Checking isBool
            // first keeps a missing or wrongly typed member from being converted to false and
            // passing for a hidden mode.
            EXPECT_EQ(JsonAccess::ToBool(JsonAccess::Peek(e, "visible")), f.own.count(n) == 1);
            if (!f.own.count(n)) {
                EXPECT_EQ(id, "light_mode_sequence");
            }
            EXPECT_TRUE(JsonAccess::Peek(e, "value").isInt());
            codes.back().push_back(JsonAccess::ToInt(JsonAccess::Peek(e, "value")));
            ids.insert(id);
        }
    }

    // The keyboard writes the codes of its host-driven effects 29 and 30 as 0xFE and reads
    // 0xFE back as "keep the current effect"; every other effect goes as its number and comes
    // back as itself. The other families' codes are their mode numbers.
    for (int n = 0; n < 35; ++n) {
        SCOPED_TRACE(n);
        const uint8_t code = KeyboardLightRecord::CodeOfEffect(n, codes[0]);
        if (n == 29 || n == 30) {
            EXPECT_EQ(code, KeyboardLightRecord::kHostEffectCode);
        } else {
            EXPECT_EQ(code, n);
            EXPECT_EQ(KeyboardLightRecord::EffectNumberOfCode(code, codes[0]), n);
        }
    }
    // Code 0xFE is shared by effects 29 and 30, so it cannot be turned back into one of them. It
    // comes back as itself, and a caller must not use it as an index into the list.
    EXPECT_EQ(KeyboardLightRecord::EffectNumberOfCode(KeyboardLightRecord::kHostEffectCode, codes[0]),
              KeyboardLightRecord::kHostEffectCode);
    // Starts at 1 to skip the keyboard, whose codes were checked above.
    for (size_t k = 1; k < codes.size(); ++k) {
        for (size_t n = 0; n < codes[k].size(); ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(codes[k][n], int(n));
        }
    }

    for (const wchar_t* language : {L"lan_cn.xml", L"lan_en.xml"}) {
        SCOPED_TRACE(std::string(language, language + wcslen(language)));
        // Loading switches the language of the shared resource manager, so the lookups below must
        // follow it within the same pass.
        ASSERT_TRUE(texts->LoadLanguage(language));
        for (const std::string& id : ids) {
            const std::wstring wid(id.begin(), id.end());
            const std::wstring text = texts->GetText(wid.c_str()).GetData();
            // A result equal to the id counts as missing, just like an empty one, so an
            // untranslated name cannot pass for a text.
            EXPECT_TRUE(!text.empty() && text != wid) << id << " has no text";
        }
    }
}
