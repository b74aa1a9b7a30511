/*
 * Implements the string over one std::wstring. Null text is mostly taken as empty, and the
 * concatenation operators copy the left side and reuse +=. GetBuffer and ReleaseBuffer work as a
 * pair: between them the length is that of the buffer, not of the text.
 */
#include "mfc/String.h"

#include <cstdarg>
#include <cwchar>

CString::CString(LPCWSTR psz, int nLength) {
    // Stops at a terminator before nLength, so the source may be shorter than the count.
    if (psz && nLength > 0)
        m_str.assign(psz, wcsnlen(psz, static_cast<size_t>(nLength)));
}

CString::CString(LPCSTR psz) {
    if (!psz || !*psz)
        return;
    int n = MultiByteToWideChar(CP_ACP, 0, psz, -1, nullptr, 0);
    // The count includes the terminator: "abc" gives 4, and the last resize trims it to 3.
    if (n <= 1)
        return;
    m_str.resize(static_cast<size_t>(n));
    MultiByteToWideChar(CP_ACP, 0, psz, -1, &m_str[0], n);
    m_str.resize(static_cast<size_t>(n - 1));
}

CString& CString::operator=(LPCWSTR psz) {
    m_str = psz ? psz : L"";
    return *this;
}

wchar_t CString::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetLength())
        return 0;
    return m_str[static_cast<size_t>(nIndex)];
}

LPWSTR CString::GetBuffer(int nMinLength) {
    // Grows but never shrinks; the added characters are zero, so ReleaseBuffer can find the end of
    // the text.
    if (nMinLength > GetLength())
        m_str.resize(static_cast<size_t>(nMinLength));
    return &m_str[0];
}

void CString::ReleaseBuffer(int nNewLength) {
    if (nNewLength < 0 || nNewLength > GetLength())
        nNewLength = static_cast<int>(wcsnlen(m_str.c_str(), m_str.size()));
    m_str.resize(static_cast<size_t>(nNewLength));
}

void CString::Format(LPCWSTR pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(LPCWSTR pszFormat, va_list args) {
    if (!pszFormat) {
        m_str.clear();
        return;
    }
    // _vscwprintf reports the length the text needs, so no attempt is cut short.
    va_list probe;
    // Measuring consumes an argument list, so it runs on a copy and leaves args for the real
    // formatting.
    va_copy(probe, args);
    int n = _vscwprintf(pszFormat, probe);
    va_end(probe);
    if (n < 0) {
        m_str.clear();
        return;
    }
    // Text goes to a separate string first, so an argument may point into this string's own text.
    // "12 items" needs 8 characters plus one for the terminator.
    std::wstring out(static_cast<size_t>(n) + 1, L'\0');
    _vsnwprintf(&out[0], out.size(), pszFormat, args);
    out.resize(static_cast<size_t>(n));
    m_str.swap(out);
}

int CString::Compare(LPCWSTR psz) const {
    return wcscmp(m_str.c_str(), psz ? psz : L"");
}

int CString::CompareNoCase(LPCWSTR psz) const {
    return _wcsicmp(m_str.c_str(), psz ? psz : L"");
}

CString& CString::operator+=(LPCWSTR psz) {
    if (psz)
        m_str += psz;
    return *this;
}

CString& CString::operator+=(const CString& str) {
    m_str += str.m_str;
    return *this;
}

CString& CString::operator+=(wchar_t ch) {
    m_str += ch;
    return *this;
}

CString operator+(const CString& a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, LPCWSTR b) {
    CString r(a);
    r += b;
    return r;
}

CString operator+(LPCWSTR a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}
