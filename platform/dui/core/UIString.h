/*
 * Wraps std::wstring behind an interface of int lengths and wide C pointers, so a string can be
 * handed straight to Windows calls. The text lives in one m_str, and the small accessors and
 * comparisons work on it inline. Comparisons with a raw pointer go through Compare, while those
 * between two strings use the std::wstring operators. NameCompare stands apart and works on plain
 * pointers, neither of which may be null.
 */
#pragma once
#include <cwchar>
#include <windows.h>

#include <string>

namespace DuiLib {

// Compares two names without regard to case, as _wcsicmp does, with a fast path for ASCII:
// skins are built by comparing every attribute name against each class's list of names.
inline int NameCompare(const wchar_t* a, const wchar_t* b) {
    for (;; ++a, ++b) {
        wchar_t ca = *a, cb = *b;
        // Everything before this point already matched, so comparing just the tails gives the
        // answer for the whole names.
        if (ca >= 0x80 || cb >= 0x80) return _wcsicmp(a, b);
        if (ca >= L'A' && ca <= L'Z') ca = static_cast<wchar_t>(ca + 32);
        if (cb >= L'A' && cb <= L'Z') cb = static_cast<wchar_t>(cb + 32);
        // Letters are compared in lower case, so '_' (0x5F) sorts before both 'A' and 'a' (0x61).
        if (ca != cb) return ca < cb ? -1 : 1;
        // Both names end here together; a shorter name has already differed above, its 0 against a
        // letter.
        if (ca == 0) return 0;
    }
}

// The UI library's wide string, used for every text, path and control name.
class CDuiString {
public:
    CDuiString() = default;
    // A zero character still makes a string of length 1, for which IsEmpty is false.
    CDuiString(wchar_t ch) : m_str(1, ch) {}
    CDuiString(const CDuiString& src) = default;
    CDuiString(CDuiString&& src) noexcept = default;
    CDuiString(LPCTSTR lpsz, int nLen = -1);
    CDuiString(const std::wstring& s) : m_str(s) {}
    ~CDuiString() = default;

    // Clears the text; the test for emptiness is IsEmpty.
    void Empty() { m_str.clear(); }
    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    TCHAR GetAt(int nIndex) const;
    void Append(LPCTSTR pstr);
    void Assign(LPCTSTR pstr, int nLength = -1);
    // The pointer is good only until the string is changed or destroyed.
    LPCTSTR GetData() const { return m_str.c_str(); }
    const std::wstring& Str() const { return m_str; }

    void SetAt(int nIndex, TCHAR ch);
    // Variadic calls such as Format do not apply this conversion; pass GetData() there.
    operator LPCTSTR() const { return m_str.c_str(); }

    TCHAR operator[](int nIndex) const { return GetAt(nIndex); }
    CDuiString& operator=(const CDuiString& src) = default;
    CDuiString& operator=(CDuiString&& src) noexcept = default;
    CDuiString& operator=(LPCTSTR pstr);
    CDuiString& operator=(const TCHAR ch);
    CDuiString operator+(const CDuiString& src) const;
    CDuiString operator+(LPCTSTR pstr) const;
    CDuiString& operator+=(const CDuiString& src);
    CDuiString& operator+=(LPCTSTR pstr);
    CDuiString& operator+=(const TCHAR ch);

    bool operator==(LPCTSTR str) const { return Compare(str) == 0; }
    bool operator!=(LPCTSTR str) const { return Compare(str) != 0; }
    bool operator<=(LPCTSTR str) const { return Compare(str) <= 0; }
    bool operator<(LPCTSTR str) const { return Compare(str) < 0; }
    bool operator>=(LPCTSTR str) const { return Compare(str) >= 0; }
    bool operator>(LPCTSTR str) const { return Compare(str) > 0; }
    // Compares full lengths and case, including any zero characters inside the text.
    bool operator==(const CDuiString& str) const { return m_str == str.m_str; }
    bool operator!=(const CDuiString& str) const { return m_str != str.m_str; }
    bool operator<(const CDuiString& str) const { return m_str < str.m_str; }

    int Compare(LPCTSTR pstr) const;
    int CompareNoCase(LPCTSTR pstr) const;

    void MakeUpper();
    void MakeLower();

    CDuiString Left(int nLength) const;
    CDuiString Mid(int iPos, int nLength = -1) const;
    CDuiString Right(int nLength) const;

    int Find(TCHAR ch, int iPos = 0) const;
    int Find(LPCTSTR pstr, int iPos = 0) const;
    int ReverseFind(TCHAR ch) const;
    int Replace(LPCTSTR pstrFrom, LPCTSTR pstrTo);

    int __cdecl Format(LPCTSTR pstrFormat, ...);
    int __cdecl SmallFormat(LPCTSTR pstrFormat, ...);
    int InnerFormat(LPCTSTR pstrFormat, va_list argList);

private:
    std::wstring m_str;
};

// Lets a literal stand on the left of +, by way of a temporary string.
inline CDuiString operator+(LPCTSTR lhs, const CDuiString& rhs) { return CDuiString(lhs) + rhs; }

} // namespace DuiLib
