/*
 * Shows the system's open and save dialogs for three kinds of files and returns the chosen path.
 * Both entry points share RunDialog, which builds the request and hands it either to an installed
 * answer function or to the common dialog. The answer function is static state that applies to
 * later calls until it is replaced.
 */
#include "app/program/FileDialogs.h"

#include <vector>

#include "link/files/DebugLog.h"

namespace {

// Each a description, a NUL, a pattern list, a NUL and the closing NUL.
const wchar_t kProfileFilter[] = L"Profile Files(*.json)\0*.json;\0";
const wchar_t kMacroFilter[] = L"Macro Files(*.mac)\0*.mac;\0";
const wchar_t kRecoilFilter[] = L"Shoot Files(*.shoot)\0*.shoot;\0";

constexpr DWORD kPathCharacters = 26261;

// A function-local static is constructed on first use, so it can be set during static
// initialisation of other modules.
FileDialogAnswer& Answer() {
    static FileDialogAnswer s_Answer;
    return s_Answer;
}

bool RunDialog(bool save, FileDialogFilter filter, HWND owner, std::wstring& path) {
    // Filled with NULs because the dialog reads the buffer as the initial file name; an empty
    // string means none.
    std::vector<wchar_t> buffer(kPathCharacters, L'\0');
    FileDialogRequest request = MakeFileDialogRequest(save, filter, owner, buffer.data(), kPathCharacters);
    if (Answer()) {
        std::wstring answer;
        // The caller's path is left unchanged on refusal, as it is when the real dialog returns
        // nothing.
        if (!Answer()(request, answer))
            return false;
        path = answer;
        return true;
    }
    const BOOL chosen = save ? ::GetSaveFileNameW(&request.ofn) : ::GetOpenFileNameW(&request.ofn);
    if (!chosen) {
        // Cancelling also makes the dialog return FALSE, but with error 0, so only real failures
        // are logged.
        if (DWORD error = ::CommDlgExtendedError())
            DebugLogF(L"file dialog failed: 0x%lX", static_cast<unsigned long>(error));
        return false;
    }
    path = buffer.data();
    return true;
}

} // namespace

// The request keeps the buffer pointer without copying, so the buffer must outlive it;
// bufferLength counts characters, not bytes.
FileDialogRequest MakeFileDialogRequest(bool save, FileDialogFilter filter, HWND owner, wchar_t* buffer,
                                        DWORD bufferLength) {
    FileDialogRequest request;
    request.save = save;
    OPENFILENAMEW& ofn = request.ofn;
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    switch (filter) {
    case FileDialogFilter::Profiles:
        ofn.lpstrFilter = kProfileFilter;
        ofn.lpstrDefExt = L"json";
        break;
    case FileDialogFilter::Macros:
        ofn.lpstrFilter = kMacroFilter;
        ofn.lpstrDefExt = L"mac";
        break;
    case FileDialogFilter::RecoilTables:
        ofn.lpstrFilter = kRecoilFilter;
        ofn.lpstrDefExt = L"shoot";
        break;
    }
    // Filter indexes start at 1, so this selects the single pair in the list.
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = bufferLength;
    ofn.lpstrTitle = L"";
    // Saving asks before overwriting, while opening requires that the file exists.
    ofn.Flags =
        save ? OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR
             : OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    return request;
}

bool OpenFileDialog(FileDialogFilter filter, HWND owner, std::wstring& path) {
    return RunDialog(false, filter, owner, path);
}

bool SaveFileDialog(FileDialogFilter filter, HWND owner, std::wstring& path) {
    return RunDialog(true, filter, owner, path);
}

// An empty function brings the real dialogs back.
void SetFileDialogAnswer(FileDialogAnswer answer) {
    Answer() = std::move(answer);
}
