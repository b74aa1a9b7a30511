/*
 * Turns the text of skin attributes into numbers, rectangles, colours, flags and image
 * descriptions, and words the messages for values that fail. The number parsers share one strict
 * integer-list reader, while the image parser splits key='value' pairs and hands the values to the
 * simple parsers. A result reaches the caller's variable only after the whole text has been
 * accepted. The two report functions just compose a sentence and pass it to ReportSkinError.
 */
#include "dui/core/UIAttribute.h"

#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

namespace DuiLib {

namespace {

const wchar_t* SkipSpaces(const wchar_t* p) {
    while (*p && iswspace(*p)) ++p;
    return p;
}

// Reads one integer and moves p past it and the spaces around it, so the caller finds a separator
// or the terminator at p. A number too large for long comes back from wcstol as the nearest limit
// and still counts as parsed.
bool ParseIntAt(const wchar_t*& p, long& out) {
    p = SkipSpaces(p);
    if (!*p) return false;
    wchar_t* end = nullptr;
    long v = wcstol(p, &end, 10);
    // wcstol leaves end at the start when it finds no digits; the returned 0 alone could not be
    // told from a real zero.
    if (end == p) return false;
    p = SkipSpaces(end);
    out = v;
    return true;
}

// n integers separated by commas, nothing else.
bool ParseIntList(LPCTSTR pstrValue, long* out, int n) {
    if (!pstrValue) return false;
    const wchar_t* p = pstrValue;
    for (int i = 0; i < n; ++i) {
        if (!ParseIntAt(p, out[i])) return false;
        if (i + 1 < n) {
            if (*p != L',') return false;
            ++p;
        }
    }
    // "1,2,3,4" ends on the terminator here, while "1,2,3,4,5" stops on its fourth comma and
    // fails.
    return *p == 0;
}

} // namespace

bool ParseRect(LPCTSTR pstrValue, RECT& rc) {
    // ParseIntList fills its array as it goes, so a text that fails at the third number has
    // already written two. The local array keeps those out of rc.
    long v[4];
    if (!ParseIntList(pstrValue, v, 4)) return false;
    rc.left = v[0], rc.top = v[1], rc.right = v[2], rc.bottom = v[3];
    return true;
}

bool ParseSize(LPCTSTR pstrValue, SIZE& sz) {
    long v[2];
    if (!ParseIntList(pstrValue, v, 2)) return false;
    sz.cx = v[0], sz.cy = v[1];
    return true;
}

bool ParseColor(LPCTSTR pstrValue, DWORD& dwColor) {
    if (!pstrValue) return false;
    const wchar_t* p = SkipSpaces(pstrValue);
    if (*p == L'#') {
        ++p;
    } else if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X')) {
        p += 2;
    }
    const wchar_t* start = p;
    while (iswxdigit(*p)) ++p;
    // The exact digit count also keeps the value within 32 bits. The prefix is optional: "#FF8000"
    // and "FF8000" both give 0x00FF8000, then 0xFFFF8000 once the alpha is added.
    size_t digits = static_cast<size_t>(p - start);
    if (*SkipSpaces(p) != 0 || (digits != 6 && digits != 8)) return false;
    DWORD v = static_cast<DWORD>(wcstoul(start, nullptr, 16));
    // Six digits name an opaque colour.
    if (digits == 6) v |= 0xFF000000;
    dwColor = v;
    return true;
}

bool ParseBool(LPCTSTR pstrValue, bool& b) {
    if (!pstrValue) return false;
    if (NameCompare(pstrValue, L"true") == 0) {
        b = true;
        return true;
    }
    if (NameCompare(pstrValue, L"false") == 0) {
        b = false;
        return true;
    }
    return false;
}

bool ParseInt(LPCTSTR pstrValue, int& n) {
    long v;
    if (!ParseIntList(pstrValue, &v, 1)) return false;
    n = static_cast<int>(v);
    return true;
}

bool ParseAlign(LPCTSTR pstrValue, UINT& uAlign) {
    if (!pstrValue) return false;
    if (NameCompare(pstrValue, L"left") == 0) uAlign = DT_LEFT;
    else if (NameCompare(pstrValue, L"center") == 0) uAlign = DT_CENTER;
    else if (NameCompare(pstrValue, L"right") == 0) uAlign = DT_RIGHT;
    else return false;
    return true;
}

bool ParseVAlign(LPCTSTR pstrValue, UINT& uAlign) {
    if (!pstrValue) return false;
    if (NameCompare(pstrValue, L"top") == 0) uAlign = DT_TOP;
    else if (NameCompare(pstrValue, L"center") == 0 || NameCompare(pstrValue, L"vcenter") == 0) uAlign = DT_VCENTER;
    else if (NameCompare(pstrValue, L"bottom") == 0) uAlign = DT_BOTTOM;
    else return false;
    return true;
}

namespace {

// Applies one descriptor text (the image string or its modifier) to info.
bool ApplyDescriptor(const wchar_t* p, TDrawInfo& info) {
    p = SkipSpaces(p);
    if (!*p) return true;
    // Without an equals sign the rest of the text is taken whole as the image name. A bare name
    // that contains one is therefore read as a key list.
    if (!wcschr(p, L'=')) {
        info.sImageName = p;
        return true;
    }
    while (*p) {
        p = SkipSpaces(p);
        if (!*p) break;
        std::wstring key;
        while (*p && *p != L'=' && !iswspace(*p)) key += *p++;
        p = SkipSpaces(p);
        if (*p != L'=') return false;
        p = SkipSpaces(p + 1);
        wchar_t quote = *p;
        if (quote != L'\'' && quote != L'"') return false;
        // The closing quote must be the same character as the opening one, so the other kind can
        // stand inside the value.
        ++p;
        std::wstring value;
        while (*p && *p != quote) value += *p++;
        if (*p != quote) return false;
        ++p;
        const wchar_t* k = key.c_str();
        const wchar_t* v = value.c_str();
        RECT rc;
        DWORD clr;
        int n;
        bool b;
        if (NameCompare(k, L"file") == 0 || NameCompare(k, L"res") == 0) {
            info.sImageName = v;
        } else if (NameCompare(k, L"restype") == 0) {
            info.sResType = v;
        } else if (NameCompare(k, L"dest") == 0) {
            if (!ParseRect(v, rc)) return false;
            info.rcDest = rc;
            info.bDest = true;
        } else if (NameCompare(k, L"source") == 0) {
            if (!ParseRect(v, rc)) return false;
            info.rcSource = rc;
            info.bSource = true;
        } else if (NameCompare(k, L"corner") == 0) {
            if (!ParseRect(v, rc)) return false;
            info.rcCorner = rc;
        } else if (NameCompare(k, L"mask") == 0) {
            if (!ParseColor(v, clr)) return false;
            info.dwMask = clr;
        } else if (NameCompare(k, L"fade") == 0) {
            // The range is checked on the int, because the cast to BYTE would turn 256 into 0.
            if (!ParseInt(v, n) || n < 0 || n > 255) return false;
            info.uFade = static_cast<BYTE>(n);
        } else if (NameCompare(k, L"hole") == 0) {
            if (!ParseBool(v, b)) return false;
            info.bHole = b;
        } else if (NameCompare(k, L"hsl") == 0) {
            if (!ParseBool(v, b)) return false;
            info.bHSL = b;
        } else if (NameCompare(k, L"xtiled") == 0) {
            if (!ParseBool(v, b)) return false;
            info.bTiledX = b;
        } else if (NameCompare(k, L"ytiled") == 0) {
            if (!ParseBool(v, b)) return false;
            info.bTiledY = b;
        } else {
            // One unknown key rejects the whole descriptor, including the keys already read.
            return false;
        }
    }
    return true;
}

} // namespace

bool ParseImageDescriptor(LPCTSTR pStrImage, LPCTSTR pStrModify, TDrawInfo& info) {
    // Both texts are applied to a scratch copy, the modifier second, so its keys win: fade='200'
    // in the image and fade='100' in the modifier give 100. The image name may come from either
    // text, but one of them has to supply it.
    TDrawInfo parsed;
    parsed.sDrawString = pStrImage;
    parsed.sDrawModify = pStrModify;
    if (pStrImage && !ApplyDescriptor(pStrImage, parsed)) return false;
    if (pStrModify && !ApplyDescriptor(pStrModify, parsed)) return false;
    if (parsed.sImageName.IsEmpty()) return false;
    info = parsed;
    return true;
}

void ReportUnknownAttribute(LPCTSTR pstrClass, LPCTSTR pstrName, LPCTSTR /*pstrValue*/) {
    std::wstring what = L"unknown attribute '";
    what += pstrName ? pstrName : L"";
    what += L"' on ";
    what += pstrClass ? pstrClass : L"?";
    ReportSkinError(what.c_str());
}

void ReportBadAttributeValue(LPCTSTR pstrClass, LPCTSTR pstrName, LPCTSTR pstrValue) {
    std::wstring what = L"bad value '";
    what += pstrValue ? pstrValue : L"";
    what += L"' for attribute '";
    what += pstrName ? pstrName : L"";
    what += L"' on ";
    what += pstrClass ? pstrClass : L"?";
    ReportSkinError(what.c_str());
}

} // namespace DuiLib
