/*
 * Checks the message box window: its buttons, its texts, its modal loop and its DPI handling,
 * mostly on a hidden PanelHost as owner. A box that is only inspected is destroyed by the test
 * through its window handle, while a box that is run ends inside ShowModal or ShowMessageBox.
 * Those calls return only once the box has closed, so the input that closes it has to be queued,
 * or a timer started, beforehand. The DPI rule is tested apart from windows, as a plain function
 * of the stored and the requested value.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "pages/windows/MsgWnd.h"
#include "pages/PanelHost.h"

using namespace DuiLib;

namespace {

// The message box builds "XML_MSG" through the resource index, as the program does.
class MsgWndTest : public ::testing::Test {
protected:
    // m_host is a member and so is constructed before SetUp runs; the resource path it sets is
    // already in place when res.xml is loaded by its relative name.
    void SetUp() override {
        CResourceManager::GetInstance()->LoadResource(L"res.xml");
        CPaintManagerUI::SetAllDPI(96);
    }
    // The DPI reaches beyond one box, so a test that ends at 144 must not hand that value to the
    // next one.
    void TearDown() override { CPaintManagerUI::SetAllDPI(96); }

    static CControlUI* Find(CMsgWnd* box, LPCTSTR name) { return box->GetManager()->FindControl(name); }

    PanelHost m_host; // resource path, theme and English texts
};

// Clicks name from inside the modal loop, as a user would after the box shows.
void PostClick(CMsgWnd* box, LPCTSTR name) {
    // The last argument asks for asynchronous delivery: the click waits in the message queue until
    // ShowModal pumps it. Delivered directly, it would be handled before the loop runs.
    CPaintManagerUI* pm = box->GetManager();
    CControlUI* c = pm->FindControl(name);
    ASSERT_NE(nullptr, c) << "no control";
    pm->SendNotify(c, DUI_MSGTYPE_CLICK, 0, 0, true);
}

// Set once by CloseFoundBox; it records that a box was seen and stops later ticks from closing it
// again.
HWND s_found = nullptr;

// Only this thread's box: other test processes may show theirs at the same time.
BOOL CALLBACK FindOwnBox(HWND hWnd, LPARAM found) {
    wchar_t cls[32] = {};
    ::GetClassNameW(hWnd, cls, 32);
    if (wcscmp(cls, L"MsgWnd") != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = hWnd;
    // FALSE ends the enumeration, so the first match is the one kept.
    return FALSE;
}

void CALLBACK CloseFoundBox(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindOwnBox, reinterpret_cast<LPARAM>(&box));
    // The timer ticks every 10 ms until it is killed. Ticks before the box exists find nothing,
    // and ticks after the first hit must not post a second close.
    if (box && !s_found) {
        s_found = box;
        ::PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

} // namespace

// Only a request equal to the stored value gives apply false. An unsupported one is applied as 96
// and marked invalid, even when 96 is already stored: 96 -> 100 gives apply true, dpi 96, invalid
// true.
TEST(SmallWindowDpi, RuleStoresSupportedValuesAndReplacesOthersBy96) {
    struct Case {
        int stored, requested;
        bool apply;
        int dpi;
        bool invalid;
    } cases[] = {
        {96, 96, false, 96, false},  {96, 144, true, 144, false}, {144, 144, false, 144, false},
        {96, 100, true, 96, true},   {144, 100, true, 96, true},  {96, 48, true, 48, false},
        {96, 192, true, 192, false}, {96, 216, true, 96, true},   {96, 24, true, 96, true},
        {96, 0, true, 96, true},     {96, -96, true, 96, true},   {120, 168, true, 168, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " -> " << c.requested);
        CSmallWindow::DpiStep step = CSmallWindow::StepDpi(c.stored, c.requested);
        EXPECT_EQ(c.apply, step.apply);
        EXPECT_EQ(c.dpi, step.dpi);
        EXPECT_EQ(c.invalid, step.invalid);
    }
}

// Mode 0 is the plain notice; the other values tried, 7 and -1 included, count as a question and
// show the cancel button.
TEST_F(MsgWndTest, ButtonModesShowConfirmAlwaysAndCancelOnlyForAQuestion) {
    struct Case {
        int mode;
        bool cancelShown;
    } cases[] = {{0, false}, {1, true}, {7, true}, {-1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CMsgWnd* box = CreateMessageBox(m_host.Hwnd(), nullptr, L"message_text_22", 96, 1, c.mode);
        ASSERT_NE(nullptr, box);
        ASSERT_NE(nullptr, Find(box, L"confirm_btn"));
        EXPECT_TRUE(Find(box, L"confirm_btn")->IsVisible());
        EXPECT_EQ(c.cancelShown, Find(box, L"cancel_btn")->IsVisible());
        ::DestroyWindow(box->GetHWND());
    }
}

TEST_F(MsgWndTest, TitleAndTextKeepTheSkinsWhenNullOrEmpty) {
    CMsgWnd* box = CreateMessageBox(nullptr, nullptr, L"", 96, 0, 0);
    ASSERT_NE(nullptr, box);
    CControlUI* title = Find(box, L"MessageTitle");
    CControlUI* text = Find(box, L"MessageText");
    ASSERT_TRUE(title && text);
    EXPECT_STREQ(L"Notice", title->GetText().GetData());
    // The box was created with 0 for "text is an id", yet the text is still a resource text: an
    // empty string leaves the skin's id and its flag alone.
    EXPECT_TRUE(text->IsResourceText());
    EXPECT_STREQ(L"No message.", text->GetText().GetData());

    box->SetText(L"message_text_22", 1);
    EXPECT_STREQ(L"Reset the device to its factory settings?", text->GetText().GetData());
    // A composed text is shown as it stands, even if it looks like a text id.
    box->SetText(L"message_text_22", 0);
    EXPECT_FALSE(text->IsResourceText());
    EXPECT_STREQ(L"message_text_22", text->GetText().GetData());
    box->SetTitle(L"Profiles");
    EXPECT_STREQ(L"Profiles", title->GetText().GetData());
    ::DestroyWindow(box->GetHWND());
}

TEST_F(MsgWndTest, OnlyConfirmReturnsOne) {
    struct Case {
        const wchar_t* how;
        UINT result;
    } cases[] = {
        {L"confirm_btn", 1}, {L"cancel_btn", 0}, {L"closebtn", 0}, {L"system close", 0}, {L"escape", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.how);
        CMsgWnd* box = CreateMessageBox(m_host.Hwnd(), nullptr, L"message_text_27", 96, 1, 1);
        ASSERT_NE(nullptr, box);
        // Taken before ShowModal, because the box is not to be touched once the loop has ended.
        HWND hWnd = box->GetHWND();
        if (wcscmp(c.how, L"system close") == 0)
            ::PostMessageW(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (wcscmp(c.how, L"escape") == 0)
            ::PostMessageW(hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
        else
            PostClick(box, c.how);
        EXPECT_EQ(c.result, box->ShowModal());
        EXPECT_FALSE(::IsWindow(hWnd));
        // A modal box disables its owner while it runs, so the owner has to accept input again
        // afterwards.
        EXPECT_TRUE(::IsWindowEnabled(m_host.Hwnd()));
    }
}

TEST_F(MsgWndTest, ShowMessageBoxRunsModallyAndReturnsTheResult) {
    // The box only exists inside ShowMessageBox; a timer of this thread closes it from the loop.
    s_found = nullptr;
    // A timer without a window is dispatched by whichever loop this thread runs, here the modal
    // one. The id passed in is ignored; the returned one is needed to kill the timer.
    UINT_PTR timer = ::SetTimer(nullptr, 0, 10, &CloseFoundBox);
    EXPECT_EQ(0u, ShowMessageBox(m_host.Hwnd(), nullptr, L"message_text_22", 96, 1, 1));
    ::KillTimer(nullptr, timer);
    // The result 0 alone would not prove that a box was ever shown.
    EXPECT_NE(nullptr, s_found);
}

TEST_F(MsgWndTest, SetDpiAppliesToEveryWindowAndIgnoresARepeat) {
    CMsgWnd* box = CreateMessageBox(m_host.Hwnd(), nullptr, L"message_text_22", 144, 1, 1);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(144, box->GetRequestedDpi());
    EXPECT_EQ(144, m_host.Manager().GetDPIObj()->GetDPI());
    // Moves the host away from 144 without the box knowing, so that a second application of 144
    // would show up as a changed host.
    m_host.Manager().SetDPI(96);
    box->SetDPI(144); // the same value again: nothing is applied
    EXPECT_EQ(96, m_host.Manager().GetDPIObj()->GetDPI());
    box->SetDPI(100);
    EXPECT_EQ(96, box->GetRequestedDpi());
    ::DestroyWindow(box->GetHWND());
}
