/*
 * Implements a string class with int positions and lengths over a std::wstring. Null pointers are
 * mostly taken as empty text, and searches report -1 for no match. Both public formatters pass
 * their arguments to InnerFormat, which retries with a growing buffer.
 */
#include "dui/core/UIString.h"

#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace DuiLib {

CDuiString::CDuiString(LPCTSTR lpsz, int nLen) { Assign(lpsz, nLen); }

// An index outside the text gives 0, the same value as a terminator, so a scan can stop on it
// without checking the length.
TCHAR CDuiString::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetLength()) {
        return 0;
    }
    return m_str[static_cast<size_t>(nIndex)];
}

void CDuiString::Append(LPCTSTR pstr) {
    if (pstr) {
        m_str.append(pstr);
    }
}

// nLength can only shorten the text: a negative value or one beyond the terminator takes all of
// pstr. Because wcslen runs first, pstr must be terminated even when a length is given.
void CDuiString::Assign(LPCTSTR pstr, int nLength) {
    if (!pstr) {
        m_str.clear();
        return;
    }
    size_t len = wcslen(pstr);
    if (nLength >= 0 && static_cast<size_t>(nLength) < len) {
        len = static_cast<size_t>(nLength);
    }
    m_str.assign(pstr, len);
}

void CDuiString::SetAt(int nIndex, TCHAR ch) {
    if (nIndex >= 0 && nIndex < GetLength()) {
        m_str[static_cast<size_t>(nIndex)] = ch;
    }
}

CDuiString& CDuiString::operator=(LPCTSTR pstr) {
    Assign(pstr);
    return *this;
}

CDuiString& CDuiString::operator=(const TCHAR ch) {
    m_str.assign(1, ch);
    return *this;
}

CDuiString CDuiString::operator+(const CDuiString& src) const { return CDuiString(m_str + src.m_str); }

CDuiString CDuiString::operator+(LPCTSTR pstr) const {
    CDuiString r(*this);
    r.Append(pstr);
    return r;
}

CDuiString& CDuiString::operator+=(const CDuiString& src) {
    m_str += src.m_str;
    return *this;
}

CDuiString& CDuiString::operator+=(LPCTSTR pstr) {
    Append(pstr);
    return *this;
}

CDuiString& CDuiString::operator+=(const TCHAR ch) {
    m_str.push_back(ch);
    return *this;
}

int CDuiString::Compare(LPCTSTR pstr) const { return wcscmp(m_str.c_str(), pstr ? pstr : L""); }

int CDuiString::CompareNoCase(LPCTSTR pstr) const { return NameCompare(m_str.c_str(), pstr ? pstr : L""); }

void CDuiString::MakeUpper() {
    for (auto& c : m_str) {
        c = static_cast<wchar_t>(towupper(c));
    }
}

void CDuiString::MakeLower() {
    for (auto& c : m_str) {
        c = static_cast<wchar_t>(towlower(c));
    }
}

CDuiString CDuiString::Left(int nLength) const {
    if (nLength < 0) {
        nLength = 0;
    }
    if (nLength > GetLength()) {
        nLength = GetLength();
    }
    return CDuiString(m_str.substr(0, static_cast<size_t>(nLength)));
}

// A start before the text is moved to 0, and a length that is negative or too long means up to the
// end: "abcde" with iPos 3 and nLength 9 gives 5 - 3 = 2 characters, "de".
CDuiString CDuiString::Mid(int iPos, int nLength) const {
    if (iPos < 0) {
        iPos = 0;
    }
    if (iPos > GetLength()) {
        return CDuiString();
    }
    if (nLength < 0 || iPos + nLength > GetLength()) {
        nLength = GetLength() - iPos;
    }
    return CDuiString(m_str.substr(static_cast<size_t>(iPos), static_cast<size_t>(nLength)));
}

// Asking for more than there is returns the whole text: for "abcde", 2 starts at 3 and gives "de",
// while 9 gives -4, raised to 0.
CDuiString CDuiString::Right(int nLength) const {
    int pos = GetLength() - nLength;
    if (pos < 0) {
        pos = 0;
    }
    return CDuiString(m_str.substr(static_cast<size_t>(pos)));
}

int CDuiString::Find(TCHAR ch, int iPos) const {
    if (iPos < 0 || iPos > GetLength()) {
        return -1;
    }
    size_t p = m_str.find(ch, static_cast<size_t>(iPos));
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

// A start equal to the length is allowed, and there only an empty pattern matches.
int CDuiString::Find(LPCTSTR pstr, int iPos) const {
    if (!pstr || iPos < 0 || iPos > GetLength()) {
        return -1;
    }
    size_t p = m_str.find(pstr, static_cast<size_t>(iPos));
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CDuiString::ReverseFind(TCHAR ch) const {
    size_t p = m_str.rfind(ch);
    return p == std::wstring::npos ? -1 : static_cast<int>(p);
}

int CDuiString::Replace(LPCTSTR pstrFrom, LPCTSTR pstrTo) {
    // An empty pattern would match at each position and the loop would not end.
    if (!pstrFrom || !*pstrFrom) {
        return 0;
    }
    std::wstring from(pstrFrom), to(pstrTo ? pstrTo : L"");
    int count = 0;
    size_t pos = 0;
    while ((pos = m_str.find(from, pos)) != std::wstring::npos) {
        m_str.replace(pos, from.size(), to);
        // Continues after the inserted text, so a replacement containing the pattern is not
        // replaced again: "aa" with "a" to "aa" becomes "aaaa" and returns 2.
        pos += to.size();
        ++count;
    }
    return count;
}

// Returns the number of characters written, or -1 with the string emptied when the result does not
// fit the largest buffer. The old text stays intact while formatting, so it may itself be an
// argument.
int CDuiString::InnerFormat(LPCTSTR pstrFormat, va_list argList) {
    if (!pstrFormat) {
        m_str.clear();
        return 0;
    }
    std::vector<wchar_t> buf(256);
    for (;;) {
        va_list copy;
        // Each attempt consumes its va_list, so a retry needs a new copy of the caller's.
        va_copy(copy, argList);
        int n = _vsnwprintf(buf.data(), buf.size(), pstrFormat, copy);
        va_end(copy);
        // A count equal to the buffer size means there was no room for the terminator, and a
        // negative one means truncation or an error; both go on to a larger buffer.
        if (n >= 0 && static_cast<size_t>(n) < buf.size()) {
            m_str.assign(buf.data(), static_cast<size_t>(n));
            return n;
        }
        // Sizes run 256, 1024, 4096 and so on up to 1048576, where this stops a format that keeps
        // failing from looping forever.
        if (buf.size() >= (1u << 20)) {
            m_str.clear();
            return -1;
        }
        buf.resize(buf.size() * 4);
    }
}

int CDuiString::Format(LPCTSTR pstrFormat, ...) {
    va_list args;
    va_start(args, pstrFormat);
    int n = InnerFormat(pstrFormat, args);
    va_end(args);
    return n;
}

int CDuiString::SmallFormat(LPCTSTR pstrFormat, ...) {
    va_list args;
    va_start(args, pstrFormat);
    int n = InnerFormat(pstrFormat, args);
    va_end(args);
    return n;
}

} // namespace DuiLib
