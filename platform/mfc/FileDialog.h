#pragma once
#include <windows.h>

#include <commdlg.h>

#include <vector>

#include "mfc/String.h"

// MFC's open and save dialog over GetOpenFileNameW and GetSaveFileNameW. The filter uses
// MFC's form: description and pattern pairs separated by '|', ended by "||".
class CFileDialog {
public:
    CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt = nullptr, LPCWSTR lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR lpszFilter = nullptr,
                HWND hParentWnd = nullptr);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK when the user chose a file, IDCANCEL otherwise (also when the dialog failed).
    INT_PTR DoModal();
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;

    OPENFILENAMEW m_ofn;

private:
    BOOL m_bOpenFileDialog;
    CString m_defExt;
    std::vector<wchar_t> m_filter;
    std::vector<wchar_t> m_file;
};
