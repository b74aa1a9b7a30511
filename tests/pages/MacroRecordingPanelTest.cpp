/*
 * Builds the macro editor from its skin and checks what BeginRecord and EndRecord do to its
 * controls. In mode 2 BeginRecord reads the fixed-delay edit, stores the value in m_FixedDelay and
 * may rewrite the edit. It also locks the editing controls until EndRecord, so the tests pair the
 * two calls.
 */
#include <gtest/gtest.h>

#include <json/json.h>

#include "link/ProfileTestFolder.h"
#include "link/files/JsonFileHelper.h"
#include "pages/PanelHost.h"
#include "pages/panels/MacroControlUI.h"

using namespace DuiLib;

namespace {

// The macro editor of the skin, as the pages build it.
struct RecordingPanel {
    PanelHost host{1000, 600};
    CMacroControlUI* editor = nullptr;
    RecordingPanel() {
        // The cast gives null if the build fails or the root is of another class, so each test
        // asserts editor before using it.
        editor = dynamic_cast<CMacroControlUI*>(host.Build(L"XML\\CustomControlXML\\MacroControl.xml"));
    }
    template <class T> T* Find(LPCTSTR name) { return host.Find<T>(name); }
};

} // namespace

TEST(MacroRecordingPanel, AFixedDelayRecordingTakesTheEditsValueCappedAndShowsTheValueUsed) {
    RecordingPanel p;
    ASSERT_NE(nullptr, p.editor);
    CEditUI* edit = p.Find<CEditUI>(L"macro_fixed_time_edit");
    ASSERT_NE(nullptr, edit);
    const struct {
        const wchar_t* typed;
        uint32_t used;
        const wchar_t* shown;
    } cases[] = {
        {L"120", 120, L"120"},
        {L" 90ms", 90, L"90"},
        {L"99999", 65535, L"65535"},
        {L"-5", 65535, L"65535"},
        {L"abc", 0, L"0"},
        // The stored value is 0 already: nothing changes, the text stays as typed.
        {L"xyz", 0, L"xyz"},
    };
    // One editor serves all the cases, so their order matters: "xyz" keeps its text only because
    // "abc" has just stored 0. "-5" wraps to 4294967291 and is then capped to 65535.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.typed)));
        edit->SetText(c.typed);
        p.editor->BeginRecord(2);
        EXPECT_EQ(c.used, p.editor->m_FixedDelay);
        EXPECT_EQ(CDuiString(c.shown), edit->GetText());
        p.editor->EndRecord();
    }
    // The other modes leave the edit alone.
    edit->SetText(L"7");
    // The 0 is left over from the last case; a mode that read the edit would store 7.
    p.editor->BeginRecord(1);
    EXPECT_EQ(0u, p.editor->m_FixedDelay);
    p.editor->EndRecord();
}

TEST(MacroRecordingPanel, ARecordingLocksTheEditorButLeavesTheStopButtonLive) {
    RecordingPanel p;
    ASSERT_NE(nullptr, p.editor);
    CControlUI* stop = p.Find<CControlUI>(L"macro_btn_stopredio");
    auto* names = p.Find<CContainerUI>(L"macro_name_tab");
    auto* actions = p.Find<CContainerUI>(L"macro_action_list");
    CControlUI* fixed = p.Find<CControlUI>(L"macro_check_time");
    ASSERT_TRUE(stop && names && actions && fixed);
    // A selected macro: the editor's controls are live to begin with.
    ProfileTestFolder folder;
    Json::Value config;
    config["MacroInfo"][0]["MacroName"] = "M";
    config["MacroInfo"][0]["Guid"] = "g0";
    ASSERT_TRUE(JsonFileHelper::WriteJsonFile(folder.Path(L"macro.config"), config));
    // The folder must be set before the list is loaded, and the list needs its row before one can
    // be selected.
    p.editor->SetMacroDir(folder.Path(L""));
    p.editor->LoadMacroList();
    ASSERT_TRUE(p.Find<CListUI>(L"macro_name_list")->SelectItem(0, false, false));
    p.editor->OnMacroSelected();
    // Without this check, the disabled state expected below could be there before the recording
    // starts.
    ASSERT_TRUE(fixed->IsEnabled());

    // Which of the two buttons shows is seen through the real window (KeyRecordingTest).
    p.editor->BeginRecord(1);
    EXPECT_TRUE(stop->IsEnabled()) << "the stop button shares a row with locked controls";
    EXPECT_FALSE(fixed->IsEnabled());
    // The two lists are locked by shutting the mouse off from their children, so IsEnabled would
    // not show it.
    EXPECT_FALSE(names->IsMouseChildEnabled());
    EXPECT_FALSE(actions->IsMouseChildEnabled());

    p.editor->EndRecord();
    EXPECT_TRUE(fixed->IsEnabled());
    EXPECT_TRUE(names->IsMouseChildEnabled() && actions->IsMouseChildEnabled());
}
