/*
 * Exercises the macro library editor through real files in a test folder and controls built from
 * the real skin. A library is "macro.config", whose "MacroInfo" array gives a name and a Guid per
 * macro, plus one action file per macro, named after the Guid with ".mac" added. Tests write or
 * copy such files, point the editor at the folder with SetMacroDir, call LoadMacroList, select a
 * row, run an operation and then compare the rows on screen with the bytes or JSON on disk. An
 * action row carries its event as JSON in its user data and its delay in an edit, and a save
 * brings the two together. The later tests without the fixture build their own host because they
 * need several editors, an editor without a skin, or just the key tables and the skin.
 */
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "link/files/JsonFileHelper.h"
#include "link/ProfileTestFolder.h"
#include "link/files/TextConvert.h"
#include "pages/panels/MacroControlUI.h"
#include "pages/panels/MacroTables.h"
#include "hookdll/HookProtocol.h"
#include "pages/PanelHost.h"

namespace {

using namespace DuiLib;

const wchar_t kSkin[] = L"XML\\CustomControlXML\\MacroControl.xml";
// The Guid of the fixture library's first macro, "Fire". Tests append ".mac" to get the name of
// its action file.
const wchar_t kFire[] = L"2024_01_02_03_04_05_006";

// Controls hand out wide text, while JSON strings and the test messages take narrow strings, so
// the tests convert through UTF-8 here.
std::string Narrow(const std::wstring& s) {
    return WideToUtf8(s);
}

// The raw text id a resource-text label holds.
std::wstring TextIdOf(CControlUI* label) {
    const bool resource = label->IsResourceText();
    // While the resource flag is set, GetText gives the translated text instead of the id. The
    // flag is switched off for the one read and put back, so the label is left as it was found.
    label->SetResourceText(false);
    std::wstring id = label->GetText().Str();
    label->SetResourceText(resource);
    return id;
}

// The delay is a JSON value and not a string, so that a test can also pass a number or null. Its
// default is text because the action files store delays as text.
Json::Value Event(const char* action, int button, int type, const Json::Value& delay = "10") {
    Json::Value e(Json::objectValue);
    e["Action"] = action;
    e["Button"] = button;
    e["Type"] = type;
    e["Delay"] = delay;
    return e;
}

// Each test gets a new host, editor and folder, so no selection or file carries over to the next
// one.
class MacroEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cast gives null both when the skin fails to build and when its root is another
        // class. The host's error text is printed to tell the two apart.
        m_Editor = dynamic_cast<CMacroControlUI*>(m_Host.Build(kSkin));
        ASSERT_NE(nullptr, m_Editor) << Narrow(m_Host.ErrorText());
        m_Names = m_Host.Find<CListExUI>(L"macro_name_list");
        m_Actions = m_Host.Find<CListUI>(L"macro_action_list");
        ASSERT_TRUE(m_Names && m_Actions);
        // The list is not loaded here, because a test first has to put its own library into the
        // folder.
        m_Editor->SetMacroDir(m_Folder.Path(L""));
    }

    // A library whose macros carry these names and Guids "g0", "g1" ...
    void WriteLibrary(const std::vector<std::wstring>& names) {
        // With no names the document stays a null value, so the file written has no "MacroInfo"
        // member at all. No action files are written either: macros made here show an empty action
        // list until something is saved.
        Json::Value doc;
        for (size_t i = 0; i < names.size(); ++i) {
            doc["MacroInfo"][static_cast<Json::ArrayIndex>(i)]["MacroName"] = Narrow(names[i]);
            doc["MacroInfo"][static_cast<Json::ArrayIndex>(i)]["Guid"] = "g" + std::to_string(i);
        }
        JsonFileHelper::WriteJsonFile(m_Folder.Path(L"macro.config"), doc);
    }
    // The list names three macros but just two action files are copied. The third macro, at index
    // 2, therefore stands for one that is listed and has never been saved.
    void UseFixtureLibrary() {
        m_Folder.Copy("macro/macro.config", L"macro.config");
        m_Folder.Copy("macro/2024_01_02_03_04_05_006.mac", L"2024_01_02_03_04_05_006.mac");
        m_Folder.Copy("macro/2024_01_02_03_04_05_007.mac", L"2024_01_02_03_04_05_007.mac");
        m_Editor->LoadMacroList();
    }
    // SelectItem is called so that it only moves the selection, and the handler that loads the
    // macro's rows is then called directly. A test that needs the selection to move while the old
    // rows stay shown calls SelectItem alone.
    void Select(int index) {
        m_Names->SelectItem(index, false, false);
        m_Editor->OnMacroSelected();
    }
    // Reads the file again on each call, so a check sees what has reached the disk and not what
    // the editor holds in memory.
    Json::Value Config() { return JsonFileHelper::ReadJsonFile(m_Folder.Path(L"macro.config")); }
    std::wstring NameAt(int i) {
        auto* row = dynamic_cast<CListTextElementUI*>(m_Names->GetItemAt(i));
        return row ? row->GetText(0).Str() : L"";
    }
    // The action rows: key label id, arrow label text, delay edit text.
    CControlUI* Cell(int row, int child) {
        // Child 0 is the key label, child 1 the arrow label and child 2 the delay edit. A row that
        // does not exist gives null, since a dynamic_cast of null is null.
        auto* r = dynamic_cast<CContainerUI*>(m_Actions->GetItemAt(row));
        return r ? r->GetItemAt(child) : nullptr;
    }
    // Parses the event that a row carries in its user data, which is where a save takes the
    // action, button and type from.
    Json::Value RowEvent(int row) {
        Json::Value e;
        Json::Reader().parse(Narrow(m_Actions->GetItemAt(row)->GetUserData().Str()), e);
        return e;
    }
    void FillActions(int count) {
        m_Actions->RemoveAll();
        for (int i = 0; i < count; ++i) {
            // Every row gets its own button and delay, so that it can be recognised after a move:
            // row 0 has button 4 and delay "0", row 10 has button 14 and delay "10", row 19 has
            // button 23.
            Json::Value e = Event("down", 4 + i, 10, std::to_string(i));
            m_Actions->Add(m_Editor->BuildActionRow(e, Utf8ToDuiString(e.toStyledString())));
        }
        // Positions and the scroll range come from the layout, so the tests that look at
        // visibility need it done after the rows are added.
        m_Host.Layout(1000, 640);
    }
    // For rows made by FillActions, the result minus 4 is the index at which the row was created.
    int RowButton(int row) { return RowEvent(row)["Button"].asInt(); }

    PanelHost m_Host;
    ProfileTestFolder m_Folder;
    // These three pointers are borrowed. The controls belong to the tree in the host and must not
    // be deleted here.
    CMacroControlUI* m_Editor = nullptr;
    CListExUI* m_Names = nullptr;
    CListUI* m_Actions = nullptr;
};

} // namespace

TEST_F(MacroEditorTest, SavedFilesHaveTheirFixedFormat) {
    UseFixtureLibrary();
    ASSERT_EQ(3, m_Names->GetCount());
    EXPECT_EQ((std::vector<CDuiString>{L"Fire", L"Jump", L"Reload"}), m_Editor->GetMacroNames());
    // Loading the list selects nothing, and so no actions are shown until a macro is picked.
    EXPECT_EQ(-1, m_Editor->GetSelectedMacroIndex());
    EXPECT_EQ(0, m_Actions->GetCount());

    Select(0);
    ASSERT_EQ(4, m_Actions->GetCount());
    EXPECT_EQ(L"Fire", m_Host.Find<CEditUI>(L"macro_edit_macroname")->GetText().Str());
    m_Editor->SaveMacro();
    // The comparison is byte for byte. Member order, indentation and number format are all part of
    // what the save has to reproduce.
    EXPECT_EQ(ProfileTestFolder::Fixture("macro/saved.mac"), m_Folder.Read(std::wstring(kFire) + L".mac"));

    // Read back: the same rows, and a second save changes nothing.
    m_Editor->CancelMacroEdit();
    ASSERT_EQ(4, m_Actions->GetCount());
    EXPECT_EQ(L"7", Cell(1, 2)->GetText().Str());
    m_Editor->SaveMacro();
    EXPECT_EQ(ProfileTestFolder::Fixture("macro/saved.mac"), m_Folder.Read(std::wstring(kFire) + L".mac"));

    // Deleting the first macro moves the others down by one; the second is shown.
    EXPECT_EQ(0, m_Editor->DeleteMacro());
    EXPECT_EQ(ProfileTestFolder::Fixture("macro/macro_after_delete.config"), m_Folder.Read(L"macro.config"));
    EXPECT_FALSE(m_Folder.Exists(std::wstring(kFire) + L".mac"));
    EXPECT_EQ(0, m_Editor->GetSelectedMacroIndex());
    EXPECT_EQ(L"Jump", NameAt(0));
    EXPECT_EQ(L"Jump", m_Host.Find<CEditUI>(L"macro_edit_macroname")->GetText().Str());
    ASSERT_EQ(1, m_Actions->GetCount());
    // The action list must have followed the selection: this single row is from the file of
    // "Jump", not a leftover of the deleted macro's four.
    EXPECT_EQ(L"keyboard_key_LShift", TextIdOf(Cell(0, 0)));
}

// A key may be given a macro as soon as it is added: its action file must already be there, or the
// key save would find the macro's file missing and refuse.
TEST_F(MacroEditorTest, AnAddedMacroHasItsEmptyActionFileAtOnce) {
    ASSERT_EQ(L"macro_1", m_Editor->AddMacro().Str());
    // The Guid is made by the editor, so the test has to take it from the list before it can find
    // the action file.
    std::string guid = Config()["MacroInfo"][0]["Guid"].asString();
    Json::Value added = JsonFileHelper::ReadJsonFile(m_Folder.Path(Utf8ToDuiString(guid + ".mac").Str()));
    ASSERT_TRUE(added.isObject());
    EXPECT_EQ("macro_1", added["MacroName"].asString());
    EXPECT_EQ(guid, added["Guid"].asString());
    // A macro without actions has no "Events" member at all, as opposed to an empty array. A save
    // of an empty macro keeps the same form.
    EXPECT_FALSE(added.isMember("Events"));
}

TEST_F(MacroEditorTest, EmptyMacroSavesWithoutEventsAndDeletingTheLastDisablesTheEditor) {
    ASSERT_EQ(L"macro_1", m_Editor->AddMacro().Str());
    EXPECT_TRUE(m_Host.Find<CControlUI>(L"macro_action_layout")->IsEnabled());
    m_Editor->SaveMacro();
    std::string guid = Config()["MacroInfo"][0]["Guid"].asString();
    Json::Value saved = JsonFileHelper::ReadJsonFile(m_Folder.Path(Utf8ToDuiString(guid + ".mac").Str()));
    EXPECT_FALSE(saved.isMember("Events"));
    EXPECT_EQ(64, saved["Version"].asInt());

    EXPECT_EQ(0, m_Editor->DeleteMacro());
    // The size check below would also pass for a null value, so this one makes sure that an
    // emptied list is still written as an array.
    EXPECT_TRUE(Config()["MacroInfo"].isArray());
    EXPECT_EQ(0u, Config()["MacroInfo"].size());
    EXPECT_EQ(L"", m_Host.Find<CEditUI>(L"macro_edit_macroname")->GetText().Str());
    // With no macro left there is nothing to edit, export, delete or rename, so the controls for
    // these must all be disabled.
    for (const wchar_t* name : {L"macro_action_layout", L"mouse_move_layout", L"macro_btn_export", L"macro_btn_name_sub",
                                L"macro_btn_name_edit"}) {
        SCOPED_TRACE(Narrow(name));
        EXPECT_FALSE(m_Host.Find<CControlUI>(name)->IsEnabled());
    }
    EXPECT_EQ(-1, m_Editor->DeleteMacro());
}

TEST_F(MacroEditorTest, NewNamesTakeTheSmallestFreeNumberAndImportsAccumulateSuffixes) {
    struct Case {
        std::vector<std::wstring> listed;
        // AddMacro takes the lowest number that gives a free name, ignoring case: with "macro_1"
        // and "macro_3" listed it fills the gap with "macro_2", and "MACRO_1" is enough to block
        // "macro_1".
        const wchar_t* added;
        // An import starts from the file's title and adds a suffix to the last name it tried. With
        // "Fire" and "Fire_1" listed it tries "Fire", then "Fire_1", then "Fire_1_2", and not
        // "Fire_2". The comparison ignores case here as well.
        const wchar_t* imported; // from a file "Fire.mac"
    } cases[] = {
        {{}, L"macro_1", L"Fire"},
        {{L"macro_1", L"macro_3"}, L"macro_2", L"Fire"},
        {{L"MACRO_1"}, L"macro_2", L"Fire"},
        {{L"fire"}, L"macro_1", L"Fire_1"},
        {{L"Fire", L"Fire_1"}, L"macro_1", L"Fire_1_2"},
    };
    m_Folder.Write(L"Fire.mac", "{\"Events\":[]}");
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.added) + " / " + Narrow(c.imported));
        // The rows of the previous case are removed first, so that the list starts empty for the
        // library written next.
        m_Names->RemoveAll();
        WriteLibrary(c.listed);
        m_Editor->LoadMacroList();
        EXPECT_EQ(c.added, m_Editor->AddMacro().Str());
        EXPECT_EQ(c.added, NameAt(static_cast<int>(c.listed.size())));
        // The new row is the last one, so its index equals the number of macros listed before, and
        // it is selected at once.
        EXPECT_EQ(static_cast<int>(c.listed.size()), m_Editor->GetSelectedMacroIndex());

        m_Names->RemoveAll();
        // AddMacro has already put its macro into the file, so the library is written again to let
        // the import start from the same names.
        WriteLibrary(c.listed);
        m_Editor->LoadMacroList();
        EXPECT_EQ(c.imported, m_Editor->ImportMacro(m_Folder.Path(L"Fire.mac")).Str());
        Json::Value info = Config()["MacroInfo"];
        ASSERT_EQ(c.listed.size() + 1, info.size());
        EXPECT_EQ(Narrow(c.imported), info[static_cast<Json::ArrayIndex>(c.listed.size())]["MacroName"].asString());
    }
}

TEST_F(MacroEditorTest, TheLibraryHoldsFiftyMacros) {
    for (int i = 0; i < 50; ++i)
        ASSERT_FALSE(m_Editor->AddMacro().IsEmpty()) << i;
    // The list's bytes and the file count are taken at the limit. The refused add and import below
    // must leave both untouched, which also rules out a stray action file.
    std::string before = m_Folder.Read(L"macro.config");
    size_t files = m_Folder.FileCount();
    m_Folder.Write(L"Fire.mac", "{}");
    // An empty name is how both operations report a refusal to their caller.
    EXPECT_TRUE(m_Editor->AddMacro().IsEmpty());
    EXPECT_TRUE(m_Editor->ImportMacro(m_Folder.Path(L"Fire.mac")).IsEmpty());
    EXPECT_EQ(50, m_Names->GetCount());
    EXPECT_EQ(before, m_Folder.Read(L"macro.config"));
    // The one extra file is "Fire.mac", which the test itself wrote after counting.
    EXPECT_EQ(files + 1, m_Folder.FileCount());
    // Every Guid names its own file.
    std::set<std::string> guids;
    // Kept in a local variable because the loop walks through a member of it. A temporary returned
    // by Config() could be gone before the loop reads its first entry.
    Json::Value config = Config();
    for (const Json::Value& e : config["MacroInfo"])
        guids.insert(e["Guid"].asString());
    // Fifty adds follow each other as fast as they can run, so a Guid must differ from the others
    // even for macros made at nearly the same moment. Two macros with one Guid would share an
    // action file.
    EXPECT_EQ(50u, guids.size());
}

TEST_F(MacroEditorTest, RenameRefusesBlankAndTakenNames) {
    WriteLibrary({L"macro_1", L"macro_2"});
    m_Editor->LoadMacroList();
    auto* edit = m_Host.Find<CEditUI>(L"macro_edit_macroname");
    // Starts at a value that no outcome here produces, so the -1 below proves that RenameMacro
    // sets the index even when nothing is selected.
    int index = 7;
    EXPECT_TRUE(m_Editor->RenameMacro(index).IsEmpty());
    EXPECT_EQ(-1, index);
    Select(0);
    struct Case {
        const wchar_t* typed;
        // The name and the index together tell the outcomes apart. A blank name gives the literal
        // text "IsEmpty" with -1, a taken name gives an empty text with the row's index, and an
        // accepted name comes back with the row's index. An empty text with -1 means that nothing
        // was selected.
        const wchar_t* result;
        int index;
        // The macro's own name counts as taken, so changing just its case from "macro_1" to
        // "MACRO_1" is refused too. A leading space is kept: " Fire" is stored as typed.
        const char* stored;
    } cases[] = {
        {L"   ", L"IsEmpty", -1, "macro_1"},
        {L"MACRO_1", L"", 0, "macro_1"},
        {L"Macro_2", L"", 0, "macro_1"},
        {L" Fire", L" Fire", 0, " Fire"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.typed));
        edit->SetText(c.typed);
        EXPECT_EQ(c.result, m_Editor->RenameMacro(index).Str());
        EXPECT_EQ(c.index, index);
        // Read from the file after every case, as a refused name must not reach it either.
        EXPECT_EQ(c.stored, Config()["MacroInfo"][0]["MacroName"].asString());
    }
    EXPECT_EQ(L" Fire", NameAt(0));
}

TEST_F(MacroEditorTest, SaveTakesDelaysFromTheEditsAndSkipsRowsWithoutEvents) {
    UseFixtureLibrary();
    Select(0);
    ASSERT_EQ(4, m_Actions->GetCount());
    // An empty edit counts as 0, and the save also writes that "0" back into the edit so that the
    // row shows what was stored.
    Cell(0, 2)->SetText(L"");
    Cell(1, 2)->SetText(L"007");
    Cell(2, 2)->SetText(L"12ab");
    // The rows at 1 and 2 lose their events, so the save leaves them out. The rows at 0 and 3
    // become the saved events 0 and 1.
    m_Actions->GetItemAt(1)->SetUserData(L"");        // no event
    m_Actions->GetItemAt(2)->SetUserData(L"{broken"); // not JSON
    m_Editor->SaveMacro();
    EXPECT_EQ(L"0", Cell(0, 2)->GetText().Str());

    Json::Value saved = JsonFileHelper::ReadJsonFile(m_Folder.Path(std::wstring(kFire) + L".mac"));
    // A reference into the document, valid until the document is assigned again further down. The
    // checks after that go through the document itself.
    const Json::Value& events = saved["Events"];
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ("0", events[0]["Delay"].asString());
    EXPECT_EQ(4, events[1]["Type"].asInt()); // the row after the two skipped ones
    EXPECT_EQ("0", events[1]["Delay"].asString());

    // The edits' own rules, on rows that keep their events.
    m_Folder.Copy("macro/2024_01_02_03_04_05_006.mac", L"2024_01_02_03_04_05_006.mac");
    // The save above has dropped two events from the file. The original is copied back and read
    // again so that all four rows have their events once more.
    m_Editor->CancelMacroEdit();
    ASSERT_EQ(4, m_Actions->GetCount());
    Cell(1, 2)->SetText(L"007");
    Cell(2, 2)->SetText(L"12ab");
    m_Editor->SaveMacro();
    saved = JsonFileHelper::ReadJsonFile(m_Folder.Path(std::wstring(kFire) + L".mac"));
    // The delay is read as a number and written back as text: "007" becomes "7", and "12ab" stops
    // at the first letter and becomes "12".
    EXPECT_EQ("7", saved["Events"][1]["Delay"].asString());
    EXPECT_EQ("12", saved["Events"][2]["Delay"].asString());
    // After a save the row's own event matches the stored one, delay included. An operation that
    // rebuilds the row from its user data would otherwise bring the old delay back.
    EXPECT_EQ(Utf8ToDuiString(JsonFileHelper::StyledText(saved["Events"][1])).Str(), m_Actions->GetItemAt(1)->GetUserData().Str());
}

TEST_F(MacroEditorTest, ActionRowsNameTheirKeyAndDirection) {
    struct Case {
        Json::Value event;
        // What the button means depends on the type. Type 10 takes a keyboard usage code, such as
        // 4 for A. Type 9 takes a single modifier bit: 2 is left Shift and 128 right Win, while 3
        // has two bits set and names no key. Type 1 takes a mouse button bit, and types 4 and 5
        // take a distance.
        const wchar_t* keyId;    // empty: no text
        // The style follows the type alone, so an unknown button of a known type still gets its
        // keyboard or mouse image. Type 7 is not a known type and gets none.
        const char* keyImage;    // part of the key label's image; empty: no style
        // The action is compared exactly: "down" gives the press image and anything else, even
        // "Down", gives the release image. Movements have no arrow image, because the label shows
        // the distance instead.
        const char* arrowImage;  // part of the arrow label's image; empty: text style
        // For movements the action gives the direction: "down" is left for type 4 and up for type
        // 5, and "up" is right or down. The distance 20 is shown as "20", and 0 is shown too
        // instead of being left blank.
        const wchar_t* arrowText;
    } cases[] = {
        {Event("down", 4, 10), L"keyboard_key_A", "keyboard", "press", L""},
        {Event("up", 4, 10), L"keyboard_key_A", "keyboard", "release", L""},
        {Event("Down", 4, 10), L"keyboard_key_A", "keyboard", "release", L""},
        {Event("down", 3, 9), L"", "keyboard", "press", L""},
        {Event("down", 2, 9), L"keyboard_key_LShift", "keyboard", "press", L""},
        {Event("down", 128, 9), L"keyboard_key_RWin", "keyboard", "press", L""},
        {Event("down", 0x32, 10), L"keyboard_key_K42", "keyboard", "press", L""},
        {Event("down", 0x58, 10), L"keyboard_key_Num Enter", "keyboard", "press", L""},
        {Event("down", 0, 10), L"", "keyboard", "press", L""},
        {Event("down", 16, 1), L"mouse_key_forward", "mouse", "press", L""},
        {Event("up", 8, 1), L"mouse_key_back", "mouse", "release", L""},
        {Event("down", 20, 4), L"mouse_move_to_left_text", "mouse", "", L"20"},
        {Event("up", 7, 4), L"mouse_move_to_right_text", "mouse", "", L"7"},
        {Event("down", 9, 5), L"mouse_move_to_up_text", "mouse", "", L"9"},
        {Event("up", 0, 5), L"mouse_move_to_down_text", "mouse", "", L"0"},
        {Event("down", 1, 2), L"", "mouse", "", L""},
        {Event("down", 4, 7), L"", "", "press", L""},
    };
    Json::Value textButton = Event("down", 4, 10);
    // The number as text. If it were converted, the row would be named after the A key, so the
    // empty name below shows that it was not.
    textButton["Button"] = "4";
    Json::Value noMembers(Json::objectValue);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event.toStyledString());
        // A row that has not been added to a list belongs to the caller, hence the unique_ptr. In
        // FillActions the list takes the row over through Add.
        std::unique_ptr<CListContainerElementUI> row(m_Editor->BuildActionRow(c.event, L"data"));
        ASSERT_EQ(3, row->GetCount());
        EXPECT_EQ(L"macro_action", row->GetName().Str());
        EXPECT_EQ(30, row->GetFixedHeight());
        EXPECT_EQ(L"data", row->GetUserData().Str());
        CControlUI* key = row->GetItemAt(0);
        CControlUI* arrow = row->GetItemAt(1);
        EXPECT_EQ(c.keyId, TextIdOf(key));
        std::string keyImage = Narrow(key->GetBkImage());
        if (*c.keyImage) {
            EXPECT_NE(std::string::npos, keyImage.find(c.keyImage)) << keyImage;
            // The key label holds an id and not a finished text, so the flag must be set for the
            // label to follow the language.
            EXPECT_TRUE(key->IsResourceText());
        } else {
            EXPECT_EQ("", keyImage);
        }
        std::string arrowImage = Narrow(arrow->GetBkImage());
        if (*c.arrowImage) {
            EXPECT_NE(std::string::npos, arrowImage.find(c.arrowImage)) << arrowImage;
        } else {
            EXPECT_EQ("", arrowImage);
        }
        EXPECT_EQ(c.arrowText, arrow->GetText().Str());
    }
    // Text where a number belongs reads as 0, and so does a missing member.
    std::unique_ptr<CListContainerElementUI> row(m_Editor->BuildActionRow(textButton, L""));
    EXPECT_EQ(L"", TextIdOf(row->GetItemAt(0)));
    row.reset(m_Editor->BuildActionRow(noMembers, L""));
    EXPECT_EQ(L"", TextIdOf(row->GetItemAt(0)));
    // A missing delay shows as "0" and not as an empty edit.
    EXPECT_EQ(L"0", row->GetItemAt(2)->GetText().Str());
}

TEST_F(MacroEditorTest, DelayEditsShowTheDelayCapped) {
    struct Case {
        // Leading blanks are skipped and reading stops at the first character that is no digit, so
        // " 42x" shows 42 and "abc" shows 0. Values above 65535 show as 65535, and so does a
        // negative one such as "-5". A JSON number is taken like text, and null counts as 0.
        Json::Value delay;
        const wchar_t* shown;
    } cases[] = {
        {"70000", L"65535"}, {"-5", L"65535"}, {"abc", L"0"}, {120, L"120"}, {"65535", L"65535"},
        {" 42x", L"42"},     {Json::Value(), L"0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay.toStyledString());
        std::unique_ptr<CListContainerElementUI> row(m_Editor->BuildActionRow(Event("down", 4, 10, c.delay), L""));
        auto* edit = dynamic_cast<CEditUI*>(row->GetItemAt(2));
        ASSERT_NE(nullptr, edit);
        EXPECT_EQ(L"macro_delay", edit->GetName().Str());
        EXPECT_EQ(c.shown, edit->GetText().Str());
        // Six characters alone would still let 999999 through, so the edit needs the maximum value
        // checked below as well.
        EXPECT_EQ(6u, edit->GetMaxChar());
        EXPECT_TRUE(edit->IsNumberOnly());
        EXPECT_EQ(65535, edit->GetMaxValue());
    }
}

TEST_F(MacroEditorTest, MovesCarryTheRowAndKeepItInView) {
    FillActions(20);
    // A row counts as visible when the whole of it is inside the list's body; one that is cut off
    // at an edge does not.
    auto visible = [&](int index) {
        RECT item = m_Actions->GetItemAt(index)->GetPos();
        RECT body = m_Actions->GetList()->GetPos();
        return item.top >= body.top && item.bottom <= body.bottom;
    };

    m_Actions->SelectItem(3, false, false);
    m_Editor->MoveActionUp();
    // Row 3 was created with button 7 and row 2 with button 6. After the move they have changed
    // places, and the selection has followed the moved row.
    EXPECT_EQ(7, RowButton(2));
    EXPECT_EQ(6, RowButton(3));
    EXPECT_EQ(2, m_Actions->GetCurSel());
    m_Host.Layout(1000, 640);
    // A move near the top must not scroll the list away, so the rows further down are still in
    // view.
    EXPECT_TRUE(visible(8));

    m_Actions->SelectItem(17, false, false);
    m_Editor->MoveActionUp();
    EXPECT_EQ(16, m_Actions->GetCurSel());
    // Row 16 is close to the end, so bringing it into view leaves the list scrolled as far as it
    // goes.
    EXPECT_EQ(m_Actions->GetScrollRange().cy, m_Actions->GetScrollPos().cy);

    m_Actions->SelectItem(5, false, false);
    m_Editor->MoveActionDown();
    EXPECT_EQ(9, RowButton(6));
    EXPECT_EQ(6, m_Actions->GetCurSel());

    m_Actions->SelectItem(19, false, false);
    // Moving the last row further down, or to the bottom, must do nothing. The same goes for the
    // first row with the two upward moves below.
    m_Editor->MoveActionDown();
    m_Editor->MoveActionBottom();
    EXPECT_EQ(23, RowButton(19));
    m_Actions->SelectItem(0, false, false);
    m_Editor->MoveActionTop();
    m_Editor->MoveActionUp();
    EXPECT_EQ(4, RowButton(0));

    m_Actions->SelectItem(10, false, false);
    m_Editor->MoveActionTop();
    EXPECT_EQ(14, RowButton(0));
    EXPECT_EQ(0, m_Actions->GetCurSel());
    EXPECT_EQ(0, m_Actions->GetScrollPos().cy);
    // The row is not selected again before this call. The move to the top has to leave it
    // selected, or the wrong row would go to the bottom.
    m_Editor->MoveActionBottom();
    EXPECT_EQ(14, RowButton(19));
    EXPECT_EQ(19, m_Actions->GetCurSel());
    // A moved row shows the delay its event holds.
    EXPECT_EQ(L"10", Cell(19, 2)->GetText().Str());

    m_Actions->SelectItem(4, false, false);
    m_Editor->DeleteAction();
    EXPECT_EQ(19, m_Actions->GetCount());
    EXPECT_EQ(-1, m_Actions->GetCurSel());
    // The delete above has cleared the selection, so this second call has no row to act on and the
    // count stays at 19.
    m_Editor->DeleteAction();
    EXPECT_EQ(19, m_Actions->GetCount());
    m_Editor->DeleteAllActions();
    EXPECT_EQ(0, m_Actions->GetCount());
}

// After a recording the list shows its newest row with the ones before it above; a macro opened
// again shows its rows from the first. Either way the view is full of rows, not one row with
// the scroll bar saying otherwise.
TEST_F(MacroEditorTest, TheActionListShowsItsRowsAfterARecordingAndAfterReopening) {
    WriteLibrary({L"A", L"B"});
    m_Editor->LoadMacroList();
    Select(0);
    uint32_t now = 1000;
    // The recorder takes its time from this function instead of the system. It reads the variable
    // by reference, so the loop below controls the gap between events exactly.
    m_Editor->SetClock([&now] { return now; });
    // What the user sees of the rows: the body's client area, inside the list's own place.
    auto view = [&] {
        RECT shown = {};
        const RECT client = m_Actions->GetList()->GetClientPos();
        const RECT place = m_Actions->GetPos();
        ::IntersectRect(&shown, &client, &place);
        return shown;
    };
    // Counts the rows that are wholly in view and stores the index of the first one, or -1 if
    // there is none.
    auto visibleRows = [&](int& first) {
        const RECT body = view();
        int count = 0;
        first = -1;
        for (int i = 0; i < m_Actions->GetCount(); ++i) {
            const RECT r = m_Actions->GetItemAt(i)->GetPos();
            if (r.top >= body.top && r.bottom <= body.bottom) {
                if (first < 0)
                    first = i;
                ++count;
            }
        }
        return count;
    };
    const int rows = 20;

    m_Editor->BeginRecord(CMacroRecorder::kRecordedDelay);
    for (int i = 0; i < rows; ++i) {
        HookProtocol::HookKeyEvent key;
        // Even passes press the key and odd ones release it, so the 20 events are ten complete
        // strokes.
        key.message = uint16_t(i % 2 == 0 ? WM_KEYDOWN : WM_KEYUP);
        key.virtualKey = VK_LSHIFT;
        key.scanCode = 0x2A;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        // Packs the event into the two message parameters, the form in which RecordKeyEvent
        // receives it.
        HookProtocol::EncodeKeyEvent(key, wParam, lParam);
        now += 40;
        m_Editor->RecordKeyEvent(wParam, lParam);
        // The window lays the list out and the scroll timer runs between events.
        m_Host.Layout(1000, 640);
        m_Editor->OnScrollTimer(CMacroControlUI::MacroScrollTimer);
    }
    m_Editor->EndRecord();
    m_Host.Layout(1000, 640);
    ASSERT_EQ(rows, m_Actions->GetCount());
    const RECT body = view();
    const RECT place = m_Actions->GetPos();
    // The division drops the remainder, so this is the number of rows that fit completely.
    const int capacity = (place.bottom - place.top) / m_Actions->GetItemAt(0)->GetFixedHeight();
    // If all rows fitted, the view would be full without any scrolling and the checks below would
    // prove nothing.
    ASSERT_LT(capacity, rows) << "the list must scroll for this test";
    int first = -1;
    EXPECT_GE(visibleRows(first), capacity) << "rows in view after the recording";
    EXPECT_EQ(rows - 1, m_Actions->GetCurSel());
    // Exact equality and not just visibility: a gap under the last row would mean that the list
    // was scrolled by an outdated range.
    EXPECT_EQ(body.bottom, m_Actions->GetItemAt(rows - 1)->GetPos().bottom) << "the newest row at the bottom";
    EXPECT_EQ(m_Actions->GetScrollRange().cy, m_Actions->GetScrollPos().cy);

    // The macro had no action file until now. Saving it, going to the other macro and coming back
    // makes the editor rebuild the rows from disk instead of showing the recorded ones.
    m_Editor->SaveMacro();
    Select(1);
    Select(0);
    m_Host.Layout(1000, 640);
    ASSERT_EQ(rows, m_Actions->GetCount());
    EXPECT_GE(visibleRows(first), capacity) << "rows in view after reopening";
    // The index was filled in by the call just above, so this checks the first row in view after
    // reopening.
    EXPECT_EQ(0, first);
    EXPECT_EQ(0, m_Actions->GetScrollPos().cy);
}

TEST_F(MacroEditorTest, HandInsertionGoesAfterTheSelectedRow) {
    UseFixtureLibrary();
    Select(2); // a macro without a file: empty list
    ASSERT_EQ(0, m_Actions->GetCount());
    // In an empty list the new row becomes row 0 and is selected, so the next insertion lands
    // below it. A series of clicks therefore builds the macro in order.
    m_Editor->InsertLeftDown();
    EXPECT_EQ(0, m_Actions->GetCurSel());
    m_Editor->InsertLeftUp();
    ASSERT_EQ(2, m_Actions->GetCount());
    EXPECT_EQ(1, m_Actions->GetCurSel());
    EXPECT_EQ("up", RowEvent(1)["Action"].asString());
    // The delay a row inserted by hand gets as long as the fixed delay has not been changed.
    EXPECT_EQ("50", RowEvent(1)["Delay"].asString());
    EXPECT_EQ(L"50", Cell(1, 2)->GetText().Str());

    m_Editor->InsertBackDown();
    // With no row selected but rows in the list, the insertion below ends up at index 1, just as
    // if row 0 had been selected.
    m_Actions->SelectItem(-1, false, false);
    m_Editor->m_FixedDelay = 120;
    m_Host.Find<CEditUI>(L"mouse_x_left_edit")->SetText(L"300");
    m_Editor->InsertMoveHorizontal(true);
    ASSERT_EQ(4, m_Actions->GetCount());
    EXPECT_EQ(1, m_Actions->GetCurSel());
    Json::Value move = RowEvent(1);
    // The event holds the distance in one byte: 300 typed becomes 300 - 256 = 44. The row shows
    // the 44 that is stored and not the 300 that was typed.
    EXPECT_EQ(44, move["Button"].asInt());
    EXPECT_EQ(4, move["Type"].asInt());
    EXPECT_EQ("down", move["Action"].asString());
    EXPECT_EQ("120", move["Delay"].asString());
    EXPECT_EQ(L"44", Cell(1, 1)->GetText().Str());
    EXPECT_EQ(L"mouse_move_to_left_text", TextIdOf(Cell(1, 0)));

    struct Case {
        const wchar_t* item;
        // A click item inserts two rows, the press followed by the release, while the other items
        // insert one.
        std::vector<std::pair<int, const char*>> rows; // Button, Action of the new rows
    } cases[] = {
        {L"forward_up", {{16, "up"}}},
        {L"back_down", {{8, "down"}}},
        {L"middle_click", {{4, "down"}, {4, "up"}}},
        {L"right_click", {{2, "down"}, {2, "up"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.item));
        // Row 0 is selected again for every case so that the new rows always start at index 1,
        // wherever the previous case left the selection.
        m_Actions->SelectItem(0, false, false);
        ASSERT_TRUE(m_Editor->RunActionMenuItem(c.item));
        for (size_t i = 0; i < c.rows.size(); ++i) {
            Json::Value e = RowEvent(static_cast<int>(i) + 1);
            EXPECT_EQ(c.rows[i].first, e["Button"].asInt());
            EXPECT_EQ(c.rows[i].second, e["Action"].asString());
            EXPECT_EQ(1, e["Type"].asInt());
        }
    }
    // False means that the name is no insertion item. No row is added for it.
    EXPECT_FALSE(m_Editor->RunActionMenuItem(L"redio_later_record_time"));

    // What was inserted is what the save writes.
    m_Editor->SaveMacro();
    Json::Value saved = JsonFileHelper::ReadJsonFile(m_Folder.Path(L"2024_01_02_03_04_05_008.mac"));
    // Four rows from the first part and 1 + 1 + 2 + 2 from the menu items make ten. This save also
    // creates the macro's action file.
    EXPECT_EQ(static_cast<Json::ArrayIndex>(m_Actions->GetCount()), saved["Events"].size());
}

TEST_F(MacroEditorTest, ExportCopiesOnlyASavedMacroAndNeverHarmsTheDestination) {
    UseFixtureLibrary();
    m_Folder.Write(L"out.mac", "keep me");
    EXPECT_FALSE(m_Editor->ExportMacro(m_Folder.Path(L"out.mac"))); // no selection

    Select(2); // listed, never saved
    // There is no action file to copy yet, and the export must not leave an empty destination
    // behind instead.
    EXPECT_FALSE(m_Editor->ExportMacro(m_Folder.Path(L"never.mac")));
    EXPECT_FALSE(m_Folder.Exists(L"never.mac"));

    Select(0);
    const std::wstring own = std::wstring(kFire) + L".mac";
    std::string ownBytes = m_Folder.Read(own);
    // Source and destination are the same file here. The export has to notice this before it opens
    // the destination for writing, or the macro itself could be lost.
    EXPECT_FALSE(m_Editor->ExportMacro(m_Folder.Path(own)));
    EXPECT_EQ(ownBytes, m_Folder.Read(own));
    {
        // While the file is held like this it can still be read but not replaced. The block ends
        // before the next export, which succeeds because the file has been released by then.
        FileHeldOpen held(m_Folder.PathOf(L"out.mac").wstring());
        ASSERT_TRUE(held.IsOpen());
        EXPECT_FALSE(m_Editor->ExportMacro(m_Folder.Path(L"out.mac")));
        EXPECT_EQ("keep me", m_Folder.Read(L"out.mac"));
    }
    EXPECT_TRUE(m_Editor->ExportMacro(m_Folder.Path(L"out.mac")));
    EXPECT_EQ(ownBytes, m_Folder.Read(L"out.mac"));
    EXPECT_FALSE(m_Editor->ExportMacro(L""));
}

TEST_F(MacroEditorTest, ImportRefusesWhatIsNotAMacroFile) {
    UseFixtureLibrary();
    std::string events4001 = "{\"Events\":[";
    for (int i = 0; i < 4001; ++i)
        events4001 += std::string(i ? "," : "") + "{\"Action\":\"down\",\"Button\":4,\"Delay\":\"1\",\"Type\":10}";
    // The 4000-event file is the larger text cut at its last event. The pair ",{" occurs only
    // between events, so searching for it from the end finds the start of the last one. This has
    // to come before the closing brackets are added below.
    std::string events4000 = events4001.substr(0, events4001.rfind(",{")) + "]}";
    events4001 += "]}";
    struct Case {
        const wchar_t* file;
        // The text with a zero byte is built with its length, 14 characters of JSON plus the zero
        // and the "x" make 16, since the constructor would otherwise stop at the zero.
        std::string bytes; // empty: the file does not exist
        bool accepted;
        // The last case is accepted although its members have the wrong types. The import checks
        // that the events are objects, and the values inside them are dealt with when the row is
        // built.
        int rows;
    } cases[] = {
        {L"missing.mac", "", false, 0},
        {L"text.mac", "this is not JSON", false, 0},
        {L"array.mac", "[1,2,3]", false, 0},
        {L"events_text.mac", "{\"Events\":\"down\"}", false, 0},
        {L"events_numbers.mac", "{\"Events\":[1,2]}", false, 0},
        // Every reader refuses these afterwards, so the import must too.
        {L"trailing.mac", "{\"Events\":[]} {\"Events\":[]}", false, 0},
        {L"trailing_zero.mac", std::string("{\"Version\":64}\0x", 16), false, 0},
        {L"many.mac", events4001, false, 0},
        {L"limit.mac", events4000, true, 4000},
        {L"no_events.mac", "{\"Version\":64}", true, 0},
        {L"wrong_types.mac", "{\"Events\":[{\"Action\":7,\"Button\":\"4\",\"Type\":[10],\"Delay\":{}}]}",
         true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.file));
        if (!c.bytes.empty()) m_Folder.Write(c.file, c.bytes);
        std::string config = m_Folder.Read(L"macro.config");
        // Counted after the test has written its own file, so that any difference later comes from
        // the import.
        size_t files = m_Folder.FileCount();
        int count = m_Names->GetCount();
        CDuiString name = m_Editor->ImportMacro(m_Folder.Path(c.file));
        if (!c.accepted) {
            EXPECT_TRUE(name.IsEmpty());
            EXPECT_EQ(count, m_Names->GetCount());
            EXPECT_EQ(config, m_Folder.Read(L"macro.config"));
            EXPECT_EQ(files, m_Folder.FileCount());
            continue;
        }
        EXPECT_EQ(JsonFileHelper::FileTitle(m_Folder.Path(c.file)).Str(), name.Str());
        EXPECT_EQ(count + 1, m_Names->GetCount());
        EXPECT_EQ(count, m_Editor->GetSelectedMacroIndex());
        EXPECT_EQ(c.rows, m_Actions->GetCount());
        // The file is taken as it stands, foreign members and all.
        std::string guid = Config()["MacroInfo"][static_cast<Json::ArrayIndex>(count)]["Guid"].asString();
        // The copy is not brought into the editor's own format. That happens when the macro is
        // next saved.
        EXPECT_EQ(c.bytes, m_Folder.Read(Utf8ToDuiString(guid + ".mac").Str()));
    }
    // The last accepted import is still selected, so row 0 is the event whose button is text.
    EXPECT_EQ(L"", TextIdOf(Cell(0, 0))); // "Button" as text reads as 0
    EXPECT_TRUE(m_Editor->ImportMacro(L"").IsEmpty());
}

TEST_F(MacroEditorTest, AnUnreadableListIsKeptBeforeItIsReplaced) {
    m_Folder.Write(L"macro.config", "{ \"MacroInfo\": [ broken");
    m_Editor->LoadMacroList();
    EXPECT_EQ(0, m_Names->GetCount());
    // The add works on an empty list and writes it over the broken file, so this is the moment
    // when the old bytes have to be set aside.
    EXPECT_EQ(L"macro_1", m_Editor->AddMacro().Str());
    EXPECT_EQ("{ \"MacroInfo\": [ broken", m_Folder.Read(L"macro.config.bad"));
    EXPECT_EQ(1u, Config()["MacroInfo"].size());

    // A list whose "MacroInfo" is of the wrong kind is kept as well.
    m_Folder.Write(L"macro.config", "{\"MacroInfo\": {\"MacroName\": \"x\"}}");
    m_Names->RemoveAll();
    m_Editor->LoadMacroList();
    EXPECT_EQ(0, m_Names->GetCount());
    EXPECT_EQ(L"macro_1", m_Editor->AddMacro().Str());
    // The name ending in ".bad" is taken by the first copy, so the second one gets a number. An
    // earlier copy must not be overwritten.
    EXPECT_EQ("{\"MacroInfo\": {\"MacroName\": \"x\"}}", m_Folder.Read(L"macro.config.bad.2"));
}

TEST_F(MacroEditorTest, AnActionFileShownInPartIsKeptBeforeASaveReplacesIt) {
    const std::string key = "{\"Action\":\"down\",\"Button\":4,\"Delay\":\"1\",\"Type\":10}";
    std::string tooMany = "{\"Events\":[" + key;
    // One event is in the text already and the loop adds as many as the limit allows, so the file
    // ends up exactly one event over it.
    for (int i = 1; i <= CMacroControlUI::kMaxMacroFileEvents; ++i)
        tooMany += "," + key;
    tooMany += "]}";
    const struct {
        const char* name;
        std::string bytes;
        // Rows shown for the file. Reading stops at the first event that is not an object, which
        // leaves the one before it, while a file with too many events shows none at all instead of
        // a shortened list.
        int rows;
    } cases[] = {
        {"not JSON", "{\"Events\":[" + key, 0},
        {"text after the document", "{\"Events\":[" + key + "]} x", 0},
        {"events of the wrong kind", "{\"Events\":{\"a\":1}}", 0},
        {"an event that is not an object", "{\"Events\":[" + key + ",7]}", 1},
        {"more events than a device holds", tooMany, 0},
    };
    WriteLibrary({L"A"});
    m_Editor->LoadMacroList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears a copy that a failed earlier case may have left behind. It is no error if the
        // file is not there.
        std::filesystem::remove(m_Folder.PathOf(L"g0.mac.bad"));
        m_Folder.Write(L"g0.mac", c.bytes);
        Select(0);
        EXPECT_EQ(c.rows, m_Actions->GetCount());
        // Makes the rows differ from the file, so that the save replaces the unread content with
        // something new. This is also the extra event in the count below.
        m_Editor->InsertLeftDown();
        ASSERT_TRUE(m_Editor->SaveMacroFile(m_Folder.Path(L"g0.mac")));
        EXPECT_EQ(c.bytes, m_Folder.Read(L"g0.mac.bad"));
        EXPECT_EQ(static_cast<Json::ArrayIndex>(c.rows + 1),
                  JsonFileHelper::ReadJsonFile(m_Folder.Path(L"g0.mac"))["Events"].size());
        // Read whole now: the next save needs no copy.
        std::filesystem::remove(m_Folder.PathOf(L"g0.mac.bad"));
        // Selecting the macro again reads the file that was just saved. As that read is complete,
        // nothing would be lost by overwriting the file.
        Select(0);
        ASSERT_TRUE(m_Editor->SaveMacroFile(m_Folder.Path(L"g0.mac")));
        EXPECT_FALSE(m_Folder.Exists(L"g0.mac.bad"));
    }
    // A macro never saved has no file to keep.
    m_Editor->AddMacro();
    m_Editor->SaveMacro();
    EXPECT_EQ(3u, m_Folder.FileCount()) << "macro.config, g0.mac and the new macro's file, no copy";
}

TEST_F(MacroEditorTest, DeleteKeepsAnActionFileThatAnotherMacroStillNames) {
    WriteLibrary({L"A", L"B", L"C"});
    Json::Value doc = Config();
    // Windows ignores case in file names, so "G0" and "g0" lead to the same action file. The first
    // and the third macro now share it.
    doc["MacroInfo"][2]["Guid"] = "G0"; // one file to the file system
    JsonFileHelper::WriteJsonFile(m_Folder.Path(L"macro.config"), doc);
    m_Folder.Write(L"g0.mac", "{\"Version\":64}");
    m_Editor->LoadMacroList();
    Select(0);
    EXPECT_EQ(0, m_Editor->DeleteMacro());
    EXPECT_TRUE(m_Folder.Exists(L"g0.mac"));
    // After the first delete the list is B and C, so row 1 is C, the last macro that names the
    // file. Now the file has to go.
    Select(1);
    EXPECT_EQ(1, m_Editor->DeleteMacro());
    EXPECT_FALSE(m_Folder.Exists(L"g0.mac"));
}

TEST_F(MacroEditorTest, AListOfMoreMacrosThanAnyLibraryHoldsIsRefusedAndKept) {
    std::string huge = "{\"MacroInfo\":[";
    // The comparison includes the limit, so the list has one macro more than allowed.
    for (int i = 0; i <= CMacroControlUI::kMaxListedMacros; ++i)
        huge += std::string(i ? "," : "") + "{\"MacroName\":\"m\",\"Guid\":\"g" + std::to_string(i) + "\"}";
    huge += "]}";
    m_Folder.Write(L"macro.config", huge);
    m_Editor->LoadMacroList();
    // The list is refused as a whole. Showing just its beginning would let the next save drop the
    // rest for good.
    EXPECT_EQ(0, m_Names->GetCount());
    EXPECT_TRUE(m_Editor->GetMacroNames().empty());
    EXPECT_EQ(L"macro_1", m_Editor->AddMacro().Str());
    EXPECT_EQ(huge, m_Folder.Read(L"macro.config.bad"));
}

TEST_F(MacroEditorTest, AGuidThatIsNoPlainFileNameIsNeverUsedAsAPath) {
    // The library is one level down, so that the Guid "..\evil" would lead from it to "evil.mac"
    // in the folder above, a file that does exist.
    std::filesystem::create_directories(m_Folder.PathOf(L"lib"));
    m_Editor->SetMacroDir(m_Folder.Path(L"lib"));
    m_Folder.Write(L"evil.mac", "{\"Events\":[{\"Action\":\"down\",\"Button\":4,\"Delay\":\"1\",\"Type\":10}]}");
    m_Folder.Write(L"lib\\macro.config",
                   "{\"MacroInfo\":[{\"MacroName\":\"Evil\",\"Guid\":\"..\\\\evil\"},{\"MacroName\":\"Ok\",\"Guid\":\"g1\"}]}");
    m_Editor->LoadMacroList();
    ASSERT_EQ(2, m_Names->GetCount());
    EXPECT_EQ(L"Evil", NameAt(0));
    Select(0);
    // The file above holds one event, so an empty list proves that it was not read. The macro
    // itself is still listed.
    EXPECT_EQ(0, m_Actions->GetCount());
    m_Editor->InsertLeftDown();
    m_Editor->SaveMacro();
    EXPECT_FALSE(m_Editor->ExportMacro(m_Folder.Path(L"out.mac")));
    EXPECT_FALSE(m_Folder.Exists(L"out.mac"));
    // The entry can still be deleted from the list. No file is removed with it, as the checks
    // below show.
    EXPECT_EQ(0, m_Editor->DeleteMacro());
    EXPECT_TRUE(m_Folder.Exists(L"evil.mac"));
    EXPECT_EQ("{\"Events\":[{\"Action\":\"down\",\"Button\":4,\"Delay\":\"1\",\"Type\":10}]}", m_Folder.Read(L"evil.mac"));
    EXPECT_EQ(L"Ok", NameAt(0));
    EXPECT_EQ(1u, JsonFileHelper::ReadJsonFile(m_Folder.Path(L"lib\\macro.config"))["MacroInfo"].size());
}

// Keys play macros by their place in "macro.config". When the list did not read as the page was
// built (another program held it) or was changed behind the rows, an add would overwrite the
// user's first macro and a rename or delete would take another one; each is refused, the rows are
// read again and the file stays as it was.
TEST(MacroEditor, AListThatDidNotReadOrChangedBehindTheRowsIsNeverActedOnByRowNumber) {
    ProfileTestFolder folder;
    const CDuiString config = folder.Path(L"macro.config");
    // Names are derived from the Guids, so the expected rows can be written down from the order of
    // the Guids alone.
    auto writeLibrary = [&](const std::vector<std::string>& guids) {
        Json::Value doc;
        for (const std::string& guid : guids) {
            Json::Value entry;
            entry["MacroName"] = "m_" + guid;
            entry["Guid"] = guid;
            doc["MacroInfo"].append(entry);
        }
        JsonFileHelper::WriteJsonFile(config, doc);
    };
    folder.Write(L"Fire.mac", "{\"Events\":[],\"Version\":64}");
    struct Case {
        const char* op;
        // With the file held during the build the editor has no rows at all. Otherwise its rows
        // are real but one place off from the file.
        bool heldAtBuild; // else the list gains a macro in front of the rows' after the build
        std::function<bool(CMacroControlUI&)> run; // true when the editor acted
    } cases[] = {
        {"add", true, [](CMacroControlUI& e) { return !e.AddMacro().IsEmpty(); }},
        {"import", true,
         [&](CMacroControlUI& e) { return !e.ImportMacro(folder.Path(L"Fire.mac")).IsEmpty(); }},
        {"add", false, [](CMacroControlUI& e) { return !e.AddMacro().IsEmpty(); }},
        {"rename", false,
         [](CMacroControlUI& e) {
             int index = -1;
             return !e.RenameMacro(index).IsEmpty();
         }},
        {"delete", false, [](CMacroControlUI& e) { return e.DeleteMacro() >= 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + (c.heldAtBuild ? ", held at the build" : ", changed behind"));
        // A new host for every case, since the editor remembers that it reloaded its list and that
        // must not reach the next case.
        PanelHost host;
        auto* editor = dynamic_cast<CMacroControlUI*>(host.Build(kSkin));
        ASSERT_NE(nullptr, editor);
        auto* names = host.Find<CListExUI>(L"macro_name_list");
        editor->SetMacroDir(folder.Path(L""));
        writeLibrary({"g0", "g1"});
        if (c.heldAtBuild) {
            // The 0 shuts out readers as well, unlike the hold in the export test, so the load
            // gets no list. The file is released at the end of the block, before the operation
            // runs.
            FileHeldOpen held(config.GetData(), 0);
            ASSERT_TRUE(held.IsOpen());
            editor->LoadMacroList();
            ASSERT_EQ(0, names->GetCount());
        } else {
            editor->LoadMacroList();
            ASSERT_EQ(2, names->GetCount());
            // A rename or delete without a selection would be refused for that reason alone. A row
            // is selected and a new name typed so that the changed list is the one thing left to
            // refuse for.
            names->SelectItem(1, false, false);
            editor->OnMacroSelected();
            host.Find<CEditUI>(L"macro_edit_macroname")->SetText(L"Renamed");
            // The selected row 1 was "g1", but index 1 in the file is now "g0". Going by the row
            // number would rename or delete the wrong macro.
            writeLibrary({"gx", "g0", "g1"});
        }
        const std::string before = folder.Read(L"macro.config");
        // Counted anew for each case, because the folder is shared and the adds at the end of
        // earlier cases have left action files in it.
        const size_t files = folder.FileCount();

        EXPECT_FALSE(c.run(*editor));
        // Tells the caller that the operation was refused because the rows were out of date, and
        // not for a reason of its own such as a full library.
        EXPECT_TRUE(editor->WasListReloaded());
        EXPECT_EQ(before, folder.Read(L"macro.config"));
        EXPECT_EQ(files, folder.FileCount()) << "an action file was added or removed";
        const std::vector<CDuiString> reloaded = c.heldAtBuild
                                                     ? std::vector<CDuiString>{L"m_g0", L"m_g1"}
                                                     : std::vector<CDuiString>{L"m_gx", L"m_g0", L"m_g1"};
        EXPECT_EQ(reloaded, editor->GetMacroNames());
        ASSERT_EQ(int(reloaded.size()), names->GetCount());
        // The old selection may point to another macro after the reload, so it is cleared and the
        // user has to choose again.
        EXPECT_EQ(-1, editor->GetSelectedMacroIndex());

        // The rows now stand for the file: an add appends after the user's macros.
        EXPECT_FALSE(editor->AddMacro().IsEmpty());
        // The flag speaks of the latest operation. One that goes through resets it.
        EXPECT_FALSE(editor->WasListReloaded());
        const Json::Value info = JsonFileHelper::ReadJsonFile(config)["MacroInfo"];
        ASSERT_EQ(reloaded.size() + 1, info.size());
        EXPECT_EQ(c.heldAtBuild ? "g0" : "gx", info[0]["Guid"].asString());
    }
}

// Without the device's data folder (the user's folder is unknown) nothing goes to the process's
// current folder.
TEST(MacroEditor, WithoutAFolderNothingIsWritten) {
    ProfileTestFolder folder;
    PanelHost host;
    auto* editor = dynamic_cast<CMacroControlUI*>(host.Build(kSkin));
    ASSERT_NE(nullptr, editor);
    folder.Write(L"Fire.mac", "{\"Events\":[],\"Version\":64}");
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    // Makes the test folder the current one, so that a file written with a relative path would
    // land where the count below finds it.
    ASSERT_TRUE(SetCurrentDirectoryW(folder.Path(L"").GetData()));
    editor->SetMacroDir(CDuiString());
    editor->LoadMacroList();
    EXPECT_TRUE(editor->AddMacro().IsEmpty());
    EXPECT_TRUE(editor->ImportMacro(folder.Path(L"Fire.mac")).IsEmpty());
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    SetCurrentDirectoryW(before);
    EXPECT_EQ(1u, folder.FileCount()) << "a list or action file was written into the current folder";
}

TEST(MacroEditor, WithoutItsSkinEveryOperationDoesNothing) {
    PanelHost host;
    ProfileTestFolder folder;
    folder.Copy("macro/macro.config", L"macro.config");
    // Created directly and not from the skin, so the lists and edits that the operations look up
    // are missing. Add hands the editor to the host's tree, which deletes it.
    auto* editor = new CMacroControlUI;
    host.Root()->Add(editor);
    editor->SetMacroDir(folder.Path(L""));
    editor->LoadMacroList();
    editor->OnMacroSelected();
    EXPECT_TRUE(editor->GetMacroNames().empty());
    EXPECT_EQ(-1, editor->GetSelectedMacroIndex());
    EXPECT_TRUE(editor->AddMacro().IsEmpty());
    EXPECT_TRUE(editor->ImportMacro(folder.Path(L"macro.config")).IsEmpty());
    int index = 5;
    EXPECT_TRUE(editor->RenameMacro(index).IsEmpty());
    EXPECT_EQ(-1, index);
    EXPECT_EQ(-1, editor->DeleteMacro());
    editor->SaveMacro();
    editor->CancelMacroEdit();
    EXPECT_FALSE(editor->ExportMacro(folder.Path(L"out.mac")));
    editor->LoadMacroFile(folder.Path(L"macro.config"));
    editor->MoveActionTop();
    editor->MoveActionBottom();
    editor->MoveActionUp();
    editor->MoveActionDown();
    editor->DeleteAction();
    editor->DeleteAllActions();
    editor->InsertMoveVertical(true);
    // The name is recognised, and so the result is true, although there is no list to insert a row
    // into.
    EXPECT_TRUE(editor->RunActionMenuItem(L"left_click"));
    editor->OnScrollTimer(CMacroControlUI::MacroScrollTimer);
    // The editor knows the folder and the list in it, but without rows it must not write its empty
    // state over the file.
    EXPECT_EQ(ProfileTestFolder::Fixture("macro/macro.config"), folder.Read(L"macro.config"));
    EXPECT_EQ(1u, folder.FileCount());
}

TEST(MacroTables, RowsHaveTheirKindsAndRecordableKeysAreDistinct) {
    PanelHost host; // English texts
    int counts[256] = {};
    // Counted by the value of the kind itself, which indexes the array, so the totals do not
    // depend on the order of the rows.
    for (const MacroKeyRow& row : KeyTable)
        ++counts[row.Record.FunctionType];
    EXPECT_EQ(114, counts[MACRO_KEY_KEYBOARD]);
    EXPECT_EQ(18, counts[MACRO_KEY_MEDIA]);
    EXPECT_EQ(3, counts[MACRO_KEY_SYSTEM]);
    EXPECT_EQ(5, counts[MACRO_KEY_MACRO]);
    EXPECT_EQ(2, counts[MACRO_KEY_FN]);

    // Recording finds a key by its scan code and extended flag: no two rows may share them.
    std::set<std::pair<int, int>> scans;
    std::set<int> usages;
    for (size_t i = 0; i < kRecordableKeyCount; ++i) {
        SCOPED_TRACE(Narrow(KeyTable[i].TextId));
        EXPECT_NE(0, KeyTable[i].ScanCode);
        // The second member of the result is false when the pair is already in the set, which
        // makes a duplicate fail on the row that repeats it.
        EXPECT_TRUE(scans.insert({KeyTable[i].ScanCode, KeyTable[i].Extended}).second);
        // The modifiers come first in the table and are left out here. Among the other keys a
        // usage must be unique, because a saved event identifies its key by it.
        if (i >= kModifierKeyCount) {
            EXPECT_TRUE(usages.insert(KeyTable[i].Usage()).second);
        }
    }
    // The first row after the recordable ones has no scan code, which shows that the constant ends
    // exactly where the recordable keys do.
    EXPECT_EQ(0, KeyTable[kRecordableKeyCount].ScanCode);
    EXPECT_EQ(1, KeyTable[5].Extended); // right Shift
    EXPECT_EQ(0x0101, KeyTable[91].VirtualKey());
    // Fixed positions, so a row inserted or removed further up is noticed even when the totals
    // still match. Usage 0x04 is the A key, the button 4 of the other tests.
    EXPECT_EQ(0x04, KeyTable[8].Usage());
    EXPECT_EQ(0x63, KeyTable[102].Usage());
    EXPECT_EQ(0x65, KeyTable[103].Usage());

    // Every name the tables give has a text in the language file.
    std::vector<LPCTSTR> ids;
    for (const MacroKeyRow& row : KeyTable)
        ids.push_back(row.TextId);
    for (const MacroMouseRow& row : MouseActionTable)
        ids.push_back(row.TextId);
    for (LPCTSTR id : ids) {
        SCOPED_TRACE(Narrow(id));
        // The lookup gives the id back when there is no text for it, so a text equal to its id
        // counts as missing. The macro compares the characters and not the pointers.
        EXPECT_STRNE(id, CResourceManager::GetInstance()->GetText(id).GetData());
    }
}

TEST(MacroSkin, HoldsTheControlsTheMainWindowDispatchesOn) {
    PanelHost host;
    CControlUI* root = host.Build(kSkin);
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(L"MacroControlItem", root->GetName().Str());
    for (const wchar_t* name :
         {L"macro_btn_name_add", L"macro_btn_import", L"macro_btn_uptop", L"macro_btn_up", L"macro_btn_down",
          L"macro_btn_downbottom", L"macro_btn_delete", L"macro_btn_deleteall", L"macro_btn_save", L"macro_btn_cancel",
          L"macro_btn_starredio", L"macro_btn_stopredio", L"macro_inset_moveleftkey_btn",
          L"macro_inset_moverightkey_btn", L"macro_inset_moveupkey_btn", L"macro_inset_movedownkey_btn"}) {
        SCOPED_TRACE(Narrow(name));
        // Checks the class along with the name: a control of this name that is no button gives
        // null just like a missing one.
        EXPECT_NE(nullptr, dynamic_cast<CButtonUI*>(host.Manager().FindSubControlByName(root, name)));
    }
    for (const wchar_t* name : {L"macro_name_tab", L"macro_tab_macroaction_edit", L"macro_tab_macrodelay_edit"})
        EXPECT_NE(nullptr, dynamic_cast<CContainerUI*>(host.Manager().FindSubControlByName(root, name)));
    EXPECT_NE(nullptr, dynamic_cast<COptionUI*>(host.Manager().FindSubControlByName(root, L"macro_check_time")));
    EXPECT_NE(nullptr, dynamic_cast<CEditUI*>(host.Manager().FindSubControlByName(root, L"macro_fixed_time_edit")));

    // The composite tag builds the same editor.
    PanelHost tagHost;
    // Built in a host of its own, so that errors from the tag are not mixed with those of the skin
    // above.
    EXPECT_NE(nullptr, dynamic_cast<CMacroControlUI*>(tagHost.BuildTag(L"MacroSetControlUI")));
    EXPECT_TRUE(tagHost.Errors().empty()) << Narrow(tagHost.ErrorText());

    PanelHost menuHost;
    CControlUI* menu = menuHost.Build(L"XML\\Menus\\macro_action_menu.xml");
    ASSERT_NE(nullptr, menu);
    for (const wchar_t* item : {L"left_down", L"left_up", L"right_down", L"right_up", L"middle_down", L"middle_up",
                                L"forward_down", L"forward_up", L"back_down", L"back_up", L"left_click", L"right_click",
                                L"middle_click", L"forward_click", L"back_click"}) {
        SCOPED_TRACE(Narrow(item));
        // These are the names that RunActionMenuItem takes. An item renamed in the menu alone
        // would no longer insert anything.
        EXPECT_NE(nullptr, dynamic_cast<CMenuElementUI*>(menuHost.Manager().FindSubControlByName(menu, item)));
    }
}

// Rows a recording left unsaved belong to the macro they were recorded for, whichever row of the
// list is selected by then: they go into its file, or away; a write that fails keeps them shown
// with their macro.
TEST_F(MacroEditorTest, UnsavedRecordedRowsGoIntoTheirOwnMacroOrAway) {
    UseFixtureLibrary();
    const std::wstring fire = std::wstring(kFire) + L".mac";
    const std::string fireBefore = m_Folder.Read(fire);
    // Adds one recorded key to "Fire" and then moves the selection to "Jump" without calling the
    // handler. The rows shown and the selected macro no longer belong together, which is the state
    // under test.
    auto record = [&] {
        Select(0);
        const int rows = m_Actions->GetCount();
        m_Editor->BeginRecord(3);
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        HookProtocol::EncodeKeyEvent({WM_KEYDOWN, 'A', 0x1E, 0}, wParam, lParam);
        m_Editor->RecordKeyEvent(wParam, lParam);
        m_Editor->EndRecord();
        // A failed ASSERT leaves only this lambda and not the test, so the checks after the call
        // would still run.
        ASSERT_EQ(rows + 1, m_Actions->GetCount());
        EXPECT_TRUE(m_Editor->HasUnsavedRecording());
        m_Names->SelectItem(1, false, false); // the user picks the next macro
    };

    record();
    // The read-only attribute set below makes the write fail. It is removed before the checks, so
    // that the second attempt can succeed and the folder can be cleaned up.
    const std::wstring firePath = m_Folder.PathOf(fire).wstring();
    ::SetFileAttributesW(firePath.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(m_Editor->LeaveUnsavedRecording(true));
    ::SetFileAttributesW(firePath.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(0, m_Editor->GetSelectedMacroIndex()) << "the rows' own macro is selected again";
    // The four rows of the file plus the recorded one: the failed write has not cost the user
    // anything.
    EXPECT_EQ(5, m_Actions->GetCount());
    EXPECT_TRUE(m_Editor->HasUnsavedRecording());
    EXPECT_EQ(fireBefore, m_Folder.Read(fire));

    // Moves the selection away again, since the failed attempt had put it back on the rows' own
    // macro.
    m_Names->SelectItem(1, false, false);
    EXPECT_TRUE(m_Editor->LeaveUnsavedRecording(true));
    EXPECT_FALSE(m_Editor->HasUnsavedRecording());
    EXPECT_EQ(5u, JsonFileHelper::ReadJsonFile(m_Folder.Path(fire.c_str()))["Events"].size());

    record();
    // With false the recorded row is discarded. Six rows were shown, five saved and one new, and
    // the file keeps its five.
    EXPECT_TRUE(m_Editor->LeaveUnsavedRecording(false));
    EXPECT_FALSE(m_Editor->HasUnsavedRecording());
    EXPECT_EQ(5u, JsonFileHelper::ReadJsonFile(m_Folder.Path(fire.c_str()))["Events"].size());
}
