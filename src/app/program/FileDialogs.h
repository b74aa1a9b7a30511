#pragma once
#include <windows.h>

#include <commdlg.h>

#include <functional>
#include <string>

// The main window's open and save dialogs for profiles, macros and recoil tables. UI thread only.
enum class FileDialogFilter { Profiles, Macros, RecoilTables };

// What a dialog is given; the buffer of path characters is the caller's.
struct FileDialogRequest {
    bool save = false;
    OPENFILENAMEW ofn{};
};

// The dialog set-up for filter and owner: the filter with its pattern and default extension, and
// the flags of an open dialog (the file must exist) or a save dialog (asks before replacing a
// file). Neither changes the process's current folder. buffer holds bufferLength characters.
FileDialogRequest MakeFileDialogRequest(bool save, FileDialogFilter filter, HWND owner, wchar_t* buffer,
                                        DWORD bufferLength);

// The platform dialog, or what a test put in its place (SetFileDialogAnswer). Each returns true
// and the chosen full path when the user confirmed, false when cancelled or the dialog failed.
bool OpenFileDialog(FileDialogFilter filter, HWND owner, std::wstring& path);
bool SaveFileDialog(FileDialogFilter filter, HWND owner, std::wstring& path);

// A test's stand-in for the dialog: it receives the request and gives the answer (true with a
// path, or false for a cancel). An empty function restores the platform dialog.
using FileDialogAnswer = std::function<bool(const FileDialogRequest& request, std::wstring& path)>;
void SetFileDialogAnswer(FileDialogAnswer answer);
