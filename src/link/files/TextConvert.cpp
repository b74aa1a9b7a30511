/*
 * Converts text between UTF-8, wide and ANSI form, and supplies small helpers for indexed names,
 * hexadecimal text, cyclic counters and names that become part of a path. The functions share no
 * state. The conversions call the Windows function twice, first to learn the size and then to fill
 * a buffer of that size. Both IsPlainFileName overloads end in one template, so narrow and wide
 * names pass the same test.
 */
#include "link/files/TextConvert.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <vector>

using DuiLib::CDuiString;

CDuiString Utf8ToDuiString(const char* utf8) {
    if (!utf8 || !*utf8) {
        return CDuiString();
    }
    // Length -1 makes the count include the terminator: a two-byte "é" gives n = 2, one character
    // and the zero.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (n <= 0) {
        return CDuiString();
    }
    std::vector<wchar_t> buffer(static_cast<size_t>(n) + 1, 0);
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, buffer.data(), n);
    return CDuiString(buffer.data());
}

// c_str() is read up to its first zero, so anything behind an embedded zero is dropped.
CDuiString Utf8ToDuiString(const std::string& utf8) { return Utf8ToDuiString(utf8.c_str()); }

std::string WideToUtf8(const wchar_t* text) {
    if (!text || !*text) {
        return std::string();
    }
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        return std::string();
    }
    std::vector<char> buffer(static_cast<size_t>(n) + 1, 0);
    WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer.data(), n, nullptr, nullptr);
    return std::string(buffer.data());
}

std::string WideToUtf8(const std::wstring& text) { return WideToUtf8(text.c_str()); }

char* WideToAnsi(const wchar_t* text) {
    if (!text) {
        return nullptr;
    }
    int length = static_cast<int>(wcslen(text));
    // The explicit length keeps the terminator out of n, and empty text skips the call because
    // Windows treats a zero length as an error. The two spare zero bytes below end the string, so
    // empty input yields an allocated empty string, not null.
    int n = length > 0 ? WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr) : 0;
    if (n < 0) {
        n = 0;
    }
    char* buffer = new char[static_cast<size_t>(n) + 2];
    memset(buffer, 0, static_cast<size_t>(n) + 2);
    if (n > 0) {
        WideCharToMultiByte(CP_ACP, 0, text, length, buffer, n, nullptr, nullptr);
    }
    return buffer;
}

char* RemoveChar(char* text, char ch) {
    if (!text) {
        return nullptr;
    }
    // out never passes in, so the text can be compacted within its own buffer.
    char* out = text;
    for (char* in = text; *in; ++in) {
        if (*in != ch) {
            *out++ = *in;
        }
    }
    *out = 0;
    return out;
}

bool IsBlankText(const CDuiString& text) {
    const wchar_t* p = text.GetData();
    for (int i = 0; i < text.GetLength(); ++i) {
        if (!iswspace(p[i])) {
            return false;
        }
    }
    // Empty text counts as blank.
    return true;
}

std::string FormatHex8(uint32_t value) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text(8, '0');
    for (int i = 0; i < 8; ++i) {
        // The highest four bits come first: the shift runs from 28 down to 0, so 0x1A2B becomes
        // "00001A2B".
        text[static_cast<size_t>(i)] = kDigits[(value >> (28 - 4 * i)) & 0xF];
    }
    return text;
}

bool SplitIndexedName(const CDuiString& name, CDuiString& prefix, int& index) {
    // The last underscore decides: "a_b_12" gives "a_b_" and 12. Text without leading digits after
    // it still succeeds, with index 0.
    int pos = name.ReverseFind(L'_');
    if (pos < 0) {
        return false;
    }
    prefix = name.Left(pos + 1);
    index = _wtoi(name.GetData() + pos + 1);
    return true;
}

uint8_t StepCyclic(bool up, uint8_t count, uint8_t current, uint8_t step) {
    uint8_t next;
    if (up) {
        next = static_cast<uint8_t>(current + step);
        if (next >= count) {
            next = 0;
        }
    } else {
        // Going below zero wraps in eight bits and so lands above count: with count 5, current 0
        // and step 1, 255 is caught and becomes 4.
        next = static_cast<uint8_t>(current - step);
        if (next >= count) {
            next = static_cast<uint8_t>(count - step);
        }
    }
    return next;
}

void ZeroBytes(void* buffer, size_t count) {
    if (buffer && count) {
        memset(buffer, 0, count);
    }
}

namespace {
template <typename Ch>
bool IsPlainChar(Ch c) {
    // Only ASCII ranges match, so dots, separators, colons, spaces and accented letters are
    // refused.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

template <typename Ch>
Ch Upper(Ch c) {
    return (c >= 'a' && c <= 'z') ? static_cast<Ch>(c - 'a' + 'A') : c;
}

// Windows opens these names as devices in any folder and with any extension, so
// "COM1.light" would read a serial port instead of a file.
template <typename Ch>
bool IsDeviceName(const Ch* name, size_t length) {
    static const char* const kNames[] = {"CON", "PRN", "AUX", "NUL"};
    if (length == 3) {
        for (const char* device : kNames) {
            if (Upper(name[0]) == device[0] && Upper(name[1]) == device[1] && Upper(name[2]) == device[2]) {
                return true;
            }
        }
        return false;
    }
    // Only a name of exactly four characters matches; "COM10" has five and is an ordinary name.
    if (length == 4 && name[3] >= '0' && name[3] <= '9') {
        Ch a = Upper(name[0]), b = Upper(name[1]), c = Upper(name[2]);
        return (a == 'C' && b == 'O' && c == 'M') || (a == 'L' && b == 'P' && c == 'T');
    }
    return false;
}

template <typename Ch>
bool IsPlainName(const Ch* name, size_t length) {
    // Comparing the whole name is enough, since a name with an extension already fails on its dot.
    if (length == 0 || IsDeviceName(name, length)) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        if (!IsPlainChar(name[i])) {
            return false;
        }
    }
    return true;
}
} // namespace

bool IsPlainFileName(const CDuiString& name) {
    return IsPlainName(name.GetData(), static_cast<size_t>(name.GetLength()));
}

bool IsPlainFileName(const std::string& name) { return IsPlainName(name.data(), name.size()); }
