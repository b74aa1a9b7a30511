/*
 * Fills one OPENFILENAMEW in the constructor, lets DoModal pass it to the system dialog, and reads
 * the result back from the same path buffer. The structure points into the object's own members,
 * so they must keep their storage while the dialog can run. The name and extension getters are cut
 * from that buffer on each call.
 */
#include "mfc/FileDialog.h"

#include <cwchar>

namespace {
// Long enough for a multi-level path; MAX_PATH alone cuts deep folders.
const size_t kFileBufferChars = 4096;
} // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt, LPCWSTR lpszFileName, DWORD dwFlags,
                         LPCWSTR lpszFilter, HWND hParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog), m_defExt(lpszDefExt), m_file(kFileBufferChars, L'\0') {
    ZeroMemory(&m_ofn, sizeof(m_ofn));
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.hwndOwner = hParentWnd;
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
    // The buffer starts zeroed and the copy stops one short, so a long name is truncated but still
    // terminated.
    if (lpszFileName)
        wcsncpy(m_file.data(), lpszFileName, m_file.size() - 1);
    m_ofn.lpstrFile = m_file.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_file.size());
    if (!m_defExt.IsEmpty())
        m_ofn.lpstrDefExt = m_defExt.GetString();
    if (lpszFilter && *lpszFilter) {
        m_filter.assign(lpszFilter, lpszFilter + wcslen(lpszFilter));
        // "Text|*.txt" becomes two terminated strings, the form the system dialog expects.
        for (wchar_t& ch : m_filter)
            if (ch == L'|')
                ch = L'\0';
        // The list ends with two terminators even when the caller left off the closing "||".
        m_filter.push_back(L'\0');
        m_filter.push_back(L'\0');
        m_ofn.lpstrFilter = m_filter.data();
    }
}

INT_PTR CFileDialog::DoModal() {
    BOOL ok = m_bOpenFileDialog ? GetOpenFileNameW(&m_ofn) : GetSaveFileNameW(&m_ofn);
    return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const {
    return CString(m_file.data());
}

CString CFileDialog::GetFileName() const {
    const wchar_t* path = m_file.data();
    const wchar_t* slash = wcsrchr(path, L'\\');
    const wchar_t* fwd = wcsrchr(path, L'/');
    // Whichever separator comes last wins, so mixed slashes still work.
    if (fwd && (!slash || fwd > slash))
        slash = fwd;
    return CString(slash ? slash + 1 : path);
}

CString CFileDialog::GetFileExt() const {
    // Searching the bare name keeps a dot in a folder from counting.
    CString name = GetFileName();
    const wchar_t* dot = wcsrchr(name.GetString(), L'.');
    return CString(dot ? dot + 1 : L"");
}
