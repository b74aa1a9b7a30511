/*
 * Tests small stand-alone counterparts of MFC's string, critical section, file dialog and message
 * box. The string and lock tests run directly, while the dialogs are modal and block the calling
 * thread. For those a helper thread is started first; it looks for a visible dialog of this
 * process and answers it, and is joined after the modal call returns.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "mfc/AfxMessageBox.h"
#include "mfc/CriticalSection.h"
#include "mfc/FileDialog.h"
#include "mfc/String.h"

TEST(MfcString, FormatsPastAnyFixedBufferAndConverts) {
    CString s;
    s.Format(L"%s%d", L"light_", 12);
    EXPECT_EQ(s, L"light_12");
    std::wstring longText(3000, L'y');
    s.Format(L"<%s>", longText.c_str());
    // The 3000 letters and the two angle brackets must all be kept.
    EXPECT_EQ(s.GetLength(), 3002);
    EXPECT_EQ(CString("abc"), L"abc");
    EXPECT_TRUE(CString(static_cast<LPCWSTR>(nullptr)).IsEmpty());
    EXPECT_EQ(CString(L"abcdef", 3), L"abc");
    EXPECT_EQ(CString(L"Key") + L"_" + CString(L"1"), L"Key_1");
    EXPECT_EQ(CString(L"ABC").CompareNoCase(L"abc"), 0);
}

TEST(MfcString, BufferRoundTrip) {
    CString s(L"ab");
    // Asks for room for ten characters. ReleaseBuffer without an argument then takes the length
    // from the terminator, here 5, so the written text must be terminated.
    wchar_t* p = s.GetBuffer(10);
    wcscpy(p, L"hello");
    s.ReleaseBuffer();
    EXPECT_EQ(s, L"hello");
    // Asking for zero characters must not shorten the text; the explicit length of 2 does that.
    s.GetBuffer(0);
    s.ReleaseBuffer(2);
    EXPECT_EQ(s, L"he");
    // Index 5 lies past the two characters left, and reads as zero.
    EXPECT_EQ(s.GetAt(5), 0);
}

TEST(MfcCriticalSection, OwnerReentersOthersWait) {
    CCriticalSection cs;
    cs.Lock();
    cs.Lock();
    std::atomic<int> got{-1};
    // The attempt is made on another thread because the owner itself could always enter again.
    // Joining at once makes the result ready for the check.
    std::thread([&] { got = TryEnterCriticalSection(cs) ? 1 : 0; }).join();
    EXPECT_EQ(got, 0);
    cs.Unlock();
    std::thread([&] { got = TryEnterCriticalSection(cs) ? 1 : 0; }).join();
    EXPECT_EQ(got, 0) << "one Unlock of two must keep the lock";
    cs.Unlock();
    std::thread([&] {
        BOOL ok = TryEnterCriticalSection(cs);
        got = ok ? 1 : 0;
        // A critical section belongs to the thread that entered it, so this thread has to leave it
        // before it ends.
        if (ok)
            LeaveCriticalSection(cs);
    }).join();
    EXPECT_EQ(got, 1);
}

namespace {

struct FoundDialog {
    DWORD pid;
    HWND hwnd;
};

// Returning FALSE stops the enumeration at the first match. #32770 is the window class of standard
// dialogs, and the process check keeps those of other programs out.
BOOL CALLBACK FindOwnDialog(HWND hwnd, LPARAM lParam) {
    auto* f = reinterpret_cast<FoundDialog*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t cls[32] = L"";
    GetClassNameW(hwnd, cls, 32);
    if (pid == f->pid && wcscmp(cls, L"#32770") == 0 && IsWindowVisible(hwnd)) {
        f->hwnd = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Waits (bounded) for this process's dialog to show, then lets act() answer it.
template <class Act> std::thread AnswerDialog(Act act) {
    return std::thread([act] {
        // At most 1000 rounds of 20 ms, about 20 seconds, are spent waiting. The handle is reset
        // for each round, and the short sleep after a match lets the dialog finish opening.
        for (int i = 0; i < 1000; ++i) {
            FoundDialog f{GetCurrentProcessId(), nullptr};
            EnumWindows(FindOwnDialog, reinterpret_cast<LPARAM>(&f));
            if (f.hwnd) {
                Sleep(50);
                act(f.hwnd);
                return;
            }
            Sleep(20);
        }
    });
}

std::wstring TempFolder() {
    wchar_t tmp[MAX_PATH];
    // The returned path ends with a backslash, so a file name can be appended directly.
    GetTempPathW(MAX_PATH, tmp);
    return tmp;
}

} // namespace

TEST(MfcFileDialog, SaveReturnsTheTypedPathAndCancelReportsCancel) {
    std::wstring target = TempFolder() + L"dui_windows_filedialog.png";
    // A file left from an earlier run would bring up the overwrite question, which nobody here
    // answers.
    DeleteFileW(target.c_str());
    std::thread answer = AnswerDialog([target](HWND dlg) {
        // The explorer-style dialog names its file field cmb13 or edt1 depending on the template.
        SetDlgItemTextW(dlg, 0x47C, target.c_str());
        SetDlgItemTextW(dlg, 0x480, target.c_str());
        // Posting returns at once, so the helper does not wait inside the dialog's own handling of
        // the button.
        PostMessageW(dlg, WM_COMMAND, IDOK, 0);
    });
    CFileDialog save(FALSE, L"png", L"*.png", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     L"(*.png) | *.png |(*.*)|*.*||", nullptr);
    INT_PTR r = save.DoModal();
    answer.join();
    ASSERT_EQ(r, IDOK);
    // Case is ignored, as the dialog may return the path in another case than it was typed.
    EXPECT_EQ(save.GetPathName().CompareNoCase(target.c_str()), 0) << save.GetPathName().GetString();
    EXPECT_EQ(save.GetFileName(), L"dui_windows_filedialog.png");
    EXPECT_EQ(save.GetFileExt(), L"png");

    std::thread cancel = AnswerDialog([](HWND dlg) { PostMessageW(dlg, WM_COMMAND, IDCANCEL, 0); });
    CFileDialog open(TRUE, L"png", L"*.png", OFN_HIDEREADONLY, L"(*.png) | *.png |(*.*)|*.*||", nullptr);
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    cancel.join();
}

TEST(MfcMessageBox, ReturnsTheButtonPressed) {
    // The helper must be running before the message box opens, since the next call blocks until a
    // button is pressed.
    std::thread answer = AnswerDialog([](HWND dlg) { PostMessageW(dlg, WM_COMMAND, IDNO, 0); });
    EXPECT_EQ(AfxMessageBox(L"dui windows test", MB_YESNO), IDNO);
    answer.join();
}
