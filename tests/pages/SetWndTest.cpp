/*
 * Checks the settings window: the file with the date of its first opening, the language list, the
 * update check and the rows of the update list. The window tests give CSetWnd a data folder of
 * their own and go through Open, which ends with the first paint, so that the window's start-up
 * work is done before anything is read. The row test builds a row straight into the host, and the
 * last test calls the date reader on the folder without a window.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "link/HostileJson.h"
#include "link/files/JsonFileHelper.h"
#include "link/files/TextConvert.h"
#include "pages/PanelHost.h"
#include "pages/widgets/UpdateInfoListItemUI.h"
#include "pages/windows/SetWnd.h"

using namespace DuiLib;

namespace {

// The settings window on a hidden owner, with a fresh per-user data folder; "windowinit" runs
// at the first paint.
class SetWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int s_Count = 0;
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        // The process id keeps test processes running side by side apart, and the counter does the
        // same for the tests within one process.
        m_Folder = std::wstring(temp) + L"setwnd_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                   std::to_wstring(++s_Count) + L"\\";
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code form does not throw, so a file still held open cannot turn a finished
        // test into a failure.
        std::filesystem::remove_all(m_Folder, ignored);
    }
    // The order matters: language index and DPI are set before UpdateWindow forces the first
    // paint, because "windowinit" runs there and fills the controls. UpdateWindow delivers the
    // paint at once, without a message loop, but only to a visible window, hence WS_VISIBLE.
    void Open(CSetWnd& wnd, int languageIndex) {
        ASSERT_NE(nullptr, wnd.Create(m_Host.Hwnd(), L"SetWnd", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0,
                                      630, 500));
        wnd.SetDPI(96);
        wnd.SetOwner(nullptr, languageIndex);
        ::UpdateWindow(wnd.GetHWND());
    }
    std::wstring TimeFile() const { return m_Folder + L"updatetime.config"; }
    // Binary, so the bytes compare exactly with no line end conversion; a file that is not there
    // reads as an empty string.
    std::string Read(const std::wstring& path) const {
        std::ifstream in(std::filesystem::path(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const std::string& bytes) const {
        // The stream is a temporary that is flushed and closed at the end of this statement, so
        // the bytes are on disk before a window looks for them.
        std::ofstream(std::filesystem::path(TimeFile()), std::ios::binary) << bytes;
    }

    PanelHost m_Host;
    std::wstring m_Folder;
};

} // namespace

// The date of the first opening: written when the file has none, kept afterwards; a file that
// cannot be read is kept beside the new one as "<name>.bad".
TEST_F(SetWndTest, TheFirstOpeningsDateIsWrittenOnceAndAnUnreadableFileIsKept) {
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    // Formatted by the same function the window uses; the format itself is pinned by the literal
    // date at the end of the test.
    const std::string today = WideToUtf8(CSetWnd::FormatDate(now).GetData());
    struct Case {
        const char* what;
        const char* before; // nullptr: no file
        std::string expected;
        bool keptAsBad;
    } cases[] = {
        {"no file", nullptr, today, false},
        {"a stored date", "{\"updatelasttime\":{\"value\":\"2024-3-5\"}}", "2024-3-5", false},
        {"no date in it", "{\"other\":1}", today, false},
        {"not JSON", "{\"updatelasttime\":", today, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        std::filesystem::remove(TimeFile(), ignored);
        // Removed as well, or a copy left by an earlier case would count for this one.
        std::filesystem::remove(TimeFile() + L".bad", ignored);
        if (c.before)
            Write(c.before);
        CSetWnd wnd(m_Folder.c_str(), PanelHost::DefaultDataFolder().c_str());
        Open(wnd, 0);
        EXPECT_EQ(c.expected, WideToUtf8(wnd.GetFirstOpenDate().GetData()));
        // The file is read back too, as the date in memory could be right without having been
        // written.
        const Json::Value stored = JsonFileHelper::ReadJsonFile(TimeFile().c_str());
        EXPECT_EQ(c.expected, stored["updatelasttime"]["value"].asString());
        EXPECT_EQ(c.keptAsBad, std::filesystem::exists(TimeFile() + L".bad"));
        if (c.keptAsBad) {
            // The copy has to be the user's file byte for byte.
            EXPECT_EQ(c.before, Read(TimeFile() + L".bad"));
        }
        ::DestroyWindow(wnd.GetHWND());
    }
    // Month and day carry no leading zeros. The third field of SYSTEMTIME is the day of the week,
    // so the 5 after it is the day.
    EXPECT_EQ("2024-3-5", WideToUtf8(CSetWnd::FormatDate(SYSTEMTIME{2024, 3, 0, 5, 0, 0, 0, 0}).GetData()));
}

// The combo lists "Language.config" in file order with the current language selected; without an
// owner a choice changes nothing.
TEST_F(SetWndTest, TheLanguageListShowsTheCurrentLanguageAndAChoiceNeedsAnOwner) {
    CSetWnd wnd(m_Folder.c_str(), PanelHost::DefaultDataFolder().c_str());
    Open(wnd, 1);
    auto* combo = dynamic_cast<CComboUI*>(wnd.GetManager()->FindControl(L"Language_combox_info"));
    ASSERT_NE(nullptr, combo);
    // Stops the test here when the list is short, since entry 0 is read below.
    ASSERT_EQ(2, combo->GetCount());
    EXPECT_EQ(1, combo->GetCurSel());
    EXPECT_EQ(L"English", std::wstring(combo->GetItemAt(0)->GetText().GetData()));
    combo->SelectItem(0, false, true);
    // The window was opened at index 1, so a choice of entry 0 that took effect would show.
    EXPECT_EQ(1, wnd.GetLanguageIndex()) << "no owner: the index stays";
    ::DestroyWindow(wnd.GetHWND());
}

// With no source of updates the check ends as the window opens: the ring stops and the status
// says there is nothing to update, in the current language.
TEST_F(SetWndTest, TheUpdateCheckEndsWithNothingToUpdate) {
    CSetWnd wnd(m_Folder.c_str(), PanelHost::DefaultDataFolder().c_str());
    Open(wnd, 0);
    CPaintManagerUI* pm = wnd.GetManager();
    CControlUI* ring = pm->FindControl(L"update_status_ring");
    CControlUI* image = pm->FindControl(L"update_status_image");
    CControlUI* text = pm->FindControl(L"Update_Status_text");
    ASSERT_TRUE(ring && image && text);
    EXPECT_EQ(2, wnd.GetUpdateStatus());
    EXPECT_FALSE(ring->IsVisible());
    EXPECT_TRUE(image->IsVisible());
    // Compared with the text table and not with a literal, so the check follows the wording of the
    // language file.
    EXPECT_EQ(std::wstring(CResourceManager::GetInstance()->GetText(L"NoUpdateInfoText").GetData()),
              std::wstring(text->GetText().GetData()));
    ::DestroyWindow(wnd.GetHWND());
}

// A row's state sets its text, its parts and its check box; the same state again changes nothing.
TEST_F(SetWndTest, AnUpdateRowFollowsItsStateTable) {
    // The row is a list element, so it gets a real list as its parent.
    auto* list = dynamic_cast<CListUI*>(m_Host.Build(L"<List/>"));
    ASSERT_NE(nullptr, list);
    CDialogBuilder builder;
    auto* row = dynamic_cast<CUpdateInfoListItemUI*>(builder.Create(
        L"XML\\CustomControlXML\\UpdateInfoListItem.xml", nullptr, &m_Host, &m_Host.Manager(), list));
    ASSERT_NE(nullptr, row);
    // Checked here because this builder is local: the host collects errors only from its own
    // builds.
    EXPECT_TRUE(builder.GetErrors().empty());
    // Searches below the row only, not the whole host.
    auto find = [&](LPCTSTR name) { return m_Host.Manager().FindSubControlByName(row, name); };
    // The progress flag covers both the moving ring and the percentage. The colour does not follow
    // the check box: states 4 and 5 disable it but keep the blue of state 1, while 7 and 0 turn it
    // white.
    struct Case {
        int state;
        const wchar_t* text;
        bool progress, ok, checkEnabled;
        DWORD colour;
    } cases[] = {
        {1, L"NeedUpdateText", false, false, true, 0xFF0099FF},
        {4, L"DownloadIngText", true, false, false, 0xFF0099FF},
        {5, L"DownloadOkText", false, true, false, 0xFF0099FF},
        {7, L"UpdateOkText", false, false, false, 0xFFFFFFFF},
        {8, L"UpdateFailText", false, false, true, 0xFF0099FF},
        {0, L"LessUpdateText", false, false, false, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        row->SetUpdateState(c.state);
        EXPECT_EQ(c.state, row->GetUpdateState());
        EXPECT_EQ(std::wstring(CResourceManager::GetInstance()->GetText(c.text).GetData()),
                  std::wstring(find(L"update_status_text")->GetText().GetData()));
        EXPECT_EQ(c.progress, find(L"update_status_ing")->IsVisible());
        EXPECT_EQ(c.progress, find(L"update_progress_value")->IsVisible());
        EXPECT_EQ(c.ok, find(L"update_status_ok")->IsVisible());
        EXPECT_EQ(c.checkEnabled, find(L"check_name_select")->IsEnabled());
        EXPECT_EQ(c.colour, dynamic_cast<COptionUI*>(find(L"check_name_select"))->GetTextColor());
    }
    // The table ended in state 0, so this is a real change; the repeat below has to be the first
    // call that finds state 4 already set.
    row->SetUpdateState(4);
    row->SetProgress(40);
    row->SetUpdateState(4);
    EXPECT_EQ(40, row->GetProgress()) << "the same state again leaves the progress";
    EXPECT_EQ(L"40%", std::wstring(find(L"update_progress_value")->GetText().GetData()));
    row->SetUpdateState(6);
    // Entering a different state starts the progress again, so the 40% from state 4 becomes 0%.
    EXPECT_EQ(L"0%", std::wstring(find(L"update_progress_value")->GetText().GetData()));
}

// Mutated date files: the window never throws or crashes, and the user's file is never replaced
// by less than it held without a copy.
TEST_F(SetWndTest, MutatedDateFilesAreKeptOrCopied) {
    const std::string original = "{\"updatelasttime\":{\"value\":\"2024-3-5\"},\"other\":[1,2,3]}";
    HostileJson hostile(1431);
    for (int i = 0; i < 400; ++i) {
        std::string how;
        // Each case mutates the original text again, so damage does not pile up; the description
        // in how goes into the trace and names the failing mutation.
        const std::string bytes = hostile.MutateSeveral(original, how);
        SCOPED_TRACE("case " + std::to_string(i) + ": " + how);
        // Copies from the previous case are cleared, so the check below can only be met by the
        // file itself or a copy made now.
        RemoveBadCopies(std::filesystem::path(m_Folder));
        Write(bytes);
        // However damaged the file is, a date comes back.
        EXPECT_FALSE(CSetWnd::ReadFirstOpenDate(m_Folder.c_str()).IsEmpty());
        ASSERT_TRUE(KeptOrCopied(std::filesystem::path(TimeFile()), bytes));
    }
}
