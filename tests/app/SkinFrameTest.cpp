/*
 * Drives the skin picker through its click handler and through messages sent to its owner window.
 * A choice can come out in two ways: as a broadcast, caught by the fixture's recorder, and as
 * FLAGS and IMAGE in the test folder's main.ini. The later tests check where the picker opens and
 * what closes it. SetUp has to build the owner and its button first, because each picker is opened
 * against them.
 */
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/program/SkinFrame.h"
#include "link/ProfileTestFolder.h"
#include "pages/PanelHost.h"

using namespace DuiLib;

namespace {

struct Recorder : SkinReceiver {
    int Receive(SkinChangedParam param) override {
        got.push_back(param);
        return 1;
    }
    std::vector<SkinChangedParam> got;
};

// Handles what is already queued and returns without waiting. The tests run it before asking
// whether the picker is still there, so that a close that was posted rather than done at once is
// counted too.
void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A missing key reads as "(none)", which differs from a key that is present but empty. The folder
// must end in a backslash, as the file name is joined straight on.
std::wstring IniValue(const std::wstring& folder, LPCTSTR key) {
    wchar_t value[260] = {};
    GetPrivateProfileStringW(L"SKINIMAGE", key, L"(none)", value, 260, (folder + L"main.ini").c_str());
    return value;
}

// The owner: a window with the main window's paint manager set-up and a "skinbtn" to anchor on.
class SkinFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_host.Build(L"<HorizontalLayout><Control/><Button name=\"skinbtn\" width=\"28\" "
                     L"height=\"28\"/></HorizontalLayout>");
        m_anchor = m_host.Find<CButtonUI>(L"skinbtn");
        ASSERT_NE(nullptr, m_anchor);
        m_folderText = m_folder.PathOf(L"").wstring();
        if (m_folderText.back() != L'\\')
            m_folderText += L'\\';
        AddSkinReceiver(&m_rec);
    }
    // Runs while the owner and the recorder are still alive, since the members are destroyed after
    // it. When the test has already closed its picker, Current() is null and nothing is left to
    // do.
    void TearDown() override {
        if (CSkinFrame* f = CSkinFrame::Current())
            DestroyWindow(f->GetHWND());
    }

    // The check is an EXPECT because an ASSERT needs a function that returns void, so callers
    // assert the pointer again before they use it.
    CSkinFrame* Open() {
        CSkinFrame* f = CSkinFrame::Show(m_host.Hwnd(), m_anchor, m_folderText.c_str());
        EXPECT_NE(nullptr, f);
        return f;
    }
    // The first control called name that which accepts.
    static CControlUI* Tile(CSkinFrame* f, LPCTSTR name, const std::function<bool(CControlUI*)>& which) {
        // The walk goes depth first and stops looking once something is found. The result stays
        // null when nothing matches.
        CControlUI* found = nullptr;
        std::function<void(CControlUI*)> walk = [&](CControlUI* c) {
            if (!c || found)
                return;
            if (c->GetName() == name && which(c))
                found = c;
            auto* box = static_cast<IContainerUI*>(c->GetInterface(L"IContainer"));
            for (int i = 0; box && i < box->GetCount(); ++i)
                walk(box->GetItemAt(i));
        };
        walk(f->GetManager().GetRoot());
        return found;
    }

    // Declared first and so destroyed last; m_anchor points at a button inside it and owns
    // nothing.
    PanelHost m_host;
    CButtonUI* m_anchor = nullptr;
    ProfileTestFolder m_folder;
    std::wstring m_folderText;
    Recorder m_rec;
};

} // namespace

TEST_F(SkinFrameTest, ChoicesAreBroadcastAndOnlyImageTilesAndTheResetAreNoted) {
    CSkinFrame* f = Open();
    ASSERT_NE(nullptr, f);

    f->OnClick(
        Tile(f, L"skin_image_btn", [](CControlUI* c) { return c->GetUserData() == L"skin/bg_2.png"; }));
    ASSERT_EQ(1u, m_rec.got.size());
    EXPECT_FALSE(m_rec.got[0].isColor);
    EXPECT_STREQ(L"skin/bg_2.png", m_rec.got[0].backImage.GetData());
    EXPECT_EQ(L"1", IniValue(m_folderText, L"FLAGS"));
    EXPECT_EQ(L"skin/bg_2.png", IniValue(m_folderText, L"IMAGE"));

    // A colour tile is broadcast with its own background colour and leaves main.ini alone. The
    // IMAGE check further down covers this click together with the user's own file.
    f->OnClick(Tile(f, L"skin_color_btn", [](CControlUI* c) { return c->GetBkColor() == 0xFF232730; }));
    ASSERT_EQ(2u, m_rec.got.size());
    EXPECT_TRUE(m_rec.got[1].isColor);
    EXPECT_EQ(0xFF232730u, m_rec.got[1].backColor);

    // A file of the user's is broadcast once and not noted; a cancelled dialog does nothing.
    f->SetFileChooser([](CDuiString& path) {
        path = L"C:\\pictures\\mine.png";
        return true;
    });
    f->OnClick(f->GetManager().FindControl(L"skin_Custom"));
    ASSERT_EQ(3u, m_rec.got.size());
    EXPECT_STREQ(L"C:\\pictures\\mine.png", m_rec.got[2].backImage.GetData());
    f->SetFileChooser([](CDuiString&) { return false; });
    f->OnClick(f->GetManager().FindControl(L"skin_Custom"));
    EXPECT_EQ(3u, m_rec.got.size());
    EXPECT_EQ(L"skin/bg_2.png", IniValue(m_folderText, L"IMAGE"));

    // The page buttons only switch the page.
    auto* tab = static_cast<CTabLayoutUI*>(f->GetManager().FindControl(L"skin_tab"));
    ASSERT_NE(nullptr, tab);
    f->OnClick(f->GetManager().FindControl(L"skin_color"));
    EXPECT_EQ(1, tab->GetCurSel());
    f->OnClick(f->GetManager().FindControl(L"skin_image"));
    EXPECT_EQ(0, tab->GetCurSel());
    EXPECT_EQ(3u, m_rec.got.size());

    f->OnClick(f->GetManager().FindControl(L"skin_reset"));
    ASSERT_EQ(4u, m_rec.got.size());
    EXPECT_STREQ(L"common/background.png", m_rec.got[3].backImage.GetData());
    EXPECT_EQ(L"0", IniValue(m_folderText, L"FLAGS"));
    EXPECT_EQ(L"common/background.png", IniValue(m_folderText, L"IMAGE"));
}

namespace {

// The file's identity on its volume, or 0 when it cannot be opened.
unsigned long long FileIdentity(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION info = {};
    const bool ok = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    // Joins the two halves of the index, so high 1 and low 2 give 0x100000002. Writing into a file
    // keeps its index, while a new file put in its place brings its own.
    return ok ? (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow : 0;
}

} // namespace

// "main.ini" is never rewritten in place (a write cut short would leave it half written): a new
// file, written whole beside it with the choice and whatever else the old one held, takes its
// place in one step. A read-only file is left as it is, and no temporary file stays behind.
TEST_F(SkinFrameTest, MainIniIsReplacedByAWholeNewFileAndARead_onlyOneIsKept) {
    const std::wstring path = m_folderText + L"main.ini";
    // The MINE section has nothing to do with the skin and must survive the replacement. The old
    // FLAGS and IMAGE differ from the coming choice, so finding the new values proves that a write
    // took place.
    m_folder.Write(L"main.ini",
                   "[MINE]\r\nkept=1\r\n[SKINIMAGE]\r\nFLAGS=0\r\nIMAGE=common/background.png\r\n");
    const unsigned long long before = FileIdentity(path);
    ASSERT_NE(0u, before);
    CSkinFrame* f = Open();
    ASSERT_NE(nullptr, f);
    f->OnClick(
        Tile(f, L"skin_image_btn", [](CControlUI* c) { return c->GetUserData() == L"skin/bg_2.png"; }));
    EXPECT_NE(before, FileIdentity(path)) << "main.ini was rewritten in place";
    EXPECT_EQ(L"skin/bg_2.png", IniValue(m_folderText, L"IMAGE"));
    EXPECT_EQ(L"1", IniValue(m_folderText, L"FLAGS"));
    wchar_t kept[8] = {};
    GetPrivateProfileStringW(L"MINE", L"kept", L"", kept, 8, path.c_str());
    EXPECT_STREQ(L"1", kept);
    EXPECT_EQ(1u, m_folder.FileCount()) << "a temporary file was left behind";

    const std::string noted = m_folder.Read(L"main.ini");
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    f->OnClick(f->GetManager().FindControl(L"skin_reset"));
    // The attribute is taken off again at once, because Windows refuses to delete a read-only
    // file.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(noted, m_folder.Read(L"main.ini"));
    EXPECT_EQ(1u, m_folder.FileCount());
}

TEST_F(SkinFrameTest, OpensUnderTheAnchorOneAtATime) {
    CSkinFrame* first = Open();
    ASSERT_NE(nullptr, first);
    HWND firstWnd = first->GetHWND();
    RECT rc;
    GetWindowRect(firstWnd, &rc);
    // The button's position is in the owner's client coordinates, so its bottom right corner is
    // converted before the comparison. The picker's top right corner must land on it, which makes
    // the picker hang down and to the left.
    POINT corner = {m_anchor->GetPos().right, m_anchor->GetPos().bottom};
    ClientToScreen(m_host.Hwnd(), &corner);
    EXPECT_EQ(corner.x, rc.right);
    EXPECT_EQ(corner.y, rc.top);

    CSkinFrame* second = Open();
    // No messages are pumped in between: the first picker must be gone by the time the second Show
    // returns.
    EXPECT_FALSE(IsWindow(firstWnd));
    EXPECT_EQ(second, CSkinFrame::Current());
}

TEST_F(SkinFrameTest, ClosesOnAClickOnTheOwnerOrWhenTheOwnerDeactivates) {
    struct Case {
        const char* what;
        UINT msg;
        WPARAM wParam;
    } cases[] = {{"click", WM_LBUTTONDOWN, MK_LBUTTON}, {"deactivation", WM_ACTIVATE, WA_INACTIVE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSkinFrame* f = Open();
        ASSERT_NE(nullptr, f);
        HWND wnd = f->GetHWND();
        // A mere mouse move must leave the picker open, which shows that the close comes from the
        // message sent next.
        SendMessageW(m_host.Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
        Pump();
        EXPECT_TRUE(IsWindow(wnd));
        SendMessageW(m_host.Hwnd(), c.msg, c.wParam, MAKELPARAM(5, 5));
        Pump();
        EXPECT_FALSE(IsWindow(wnd));
        EXPECT_EQ(nullptr, CSkinFrame::Current());
    }
}

TEST_F(SkinFrameTest, ClosesOnEscapeWhicheverWindowHasTheKeyboard) {
    struct Case {
        const char* what;
        bool toOwner;
    } cases[] = {{"owner (the picker is not activated)", true}, {"picker (activated after all)", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSkinFrame* f = Open();
        ASSERT_NE(nullptr, f);
        HWND wnd = f->GetHWND();
        // Another key takes the same route first and must close nothing, so it is Escape that
        // counts and not the arrival of a key.
        SendMessageW(c.toOwner ? m_host.Hwnd() : wnd, WM_KEYDOWN, 'A', 0);
        Pump();
        EXPECT_TRUE(IsWindow(wnd));
        SendMessageW(c.toOwner ? m_host.Hwnd() : wnd, WM_KEYDOWN, VK_ESCAPE, 0);
        Pump();
        EXPECT_FALSE(IsWindow(wnd));
    }
}

TEST_F(SkinFrameTest, StaysOpenWhileItsFileDialogTakesTheActivation) {
    CSkinFrame* f = Open();
    ASSERT_NE(nullptr, f);
    HWND wnd = f->GetHWND();
    HWND owner = m_host.Hwnd();
    // The owner is deactivated while OnClick is still running, as a modal dialog would do it. The
    // same message closes the picker in the test above, so here it has to be ignored.
    f->SetFileChooser([owner](CDuiString& path) {
        SendMessageW(owner, WM_ACTIVATE, WA_INACTIVE, 0);
        path = L"C:\\pictures\\mine.png";
        return true;
    });
    f->OnClick(f->GetManager().FindControl(L"skin_Custom"));
    Pump();
    EXPECT_TRUE(IsWindow(wnd));
    EXPECT_EQ(1u, m_rec.got.size());
}
