#pragma once
#include "dui/core/UIDefine.h"

namespace DuiLib {

// Parsers of skin attribute values. Each returns false on a malformed value and then leaves the
// output untouched, so that callers can report the value and keep their default.

// "l,t,r,b" (four integers).
bool ParseRect(LPCTSTR pstrValue, RECT& rc);
// "cx,cy".
bool ParseSize(LPCTSTR pstrValue, SIZE& sz);
// "#AARRGGBB", "#RRGGBB" (opaque) or "0xAARRGGBB".
bool ParseColor(LPCTSTR pstrValue, DWORD& dwColor);
// "true" or "false".
bool ParseBool(LPCTSTR pstrValue, bool& b);
// A decimal integer, optionally signed.
bool ParseInt(LPCTSTR pstrValue, int& n);
// "left"/"center"/"right" into DT_LEFT/DT_CENTER/DT_RIGHT.
bool ParseAlign(LPCTSTR pstrValue, UINT& uAlign);
// "top"/"center"/"vcenter"/"bottom" into DT_TOP/DT_VCENTER/DT_BOTTOM.
bool ParseVAlign(LPCTSTR pstrValue, UINT& uAlign);
// An image descriptor: a bare file name, or file='..' res='..' restype='..' dest='..' source='..'
// corner='..' mask='..' fade='..' hole='..' xtiled='..' ytiled='..' hsl='..'. pStrModify adds to or
// overrides the description.
bool ParseImageDescriptor(LPCTSTR pStrImage, LPCTSTR pStrModify, TDrawInfo& info);

// Reports a skin problem: through the builder that is building on this thread (which adds the
// file and line and keeps it for its query), else straight to the debugger output.
void ReportSkinError(LPCTSTR pstrWhat);
// "unknown attribute 'name' on Class".
void ReportUnknownAttribute(LPCTSTR pstrClass, LPCTSTR pstrName, LPCTSTR pstrValue);
// "bad value 'value' for attribute 'name' on Class".
void ReportBadAttributeValue(LPCTSTR pstrClass, LPCTSTR pstrName, LPCTSTR pstrValue);

// Parses pstrValue with parse and hands the result to set; a malformed value is reported on pstrClass
// and set is not called.
template <typename T, typename Set>
void ApplyAttribute(bool (*parse)(LPCTSTR, T&), LPCTSTR pstrClass, LPCTSTR pstrName, LPCTSTR pstrValue,
                    Set set) {
    T value{};
    if (parse(pstrValue, value))
        set(value);
    else
        ReportBadAttributeValue(pstrClass, pstrName, pstrValue);
}

// As above, and a well-formed value that accept refuses is reported as bad too.
template <typename T, typename Accept, typename Set>
void ApplyAttribute(bool (*parse)(LPCTSTR, T&), LPCTSTR pstrClass, LPCTSTR pstrName, LPCTSTR pstrValue,
                    Accept accept, Set set) {
    T value{};
    if (parse(pstrValue, value) && accept(value))
        set(value);
    else
        ReportBadAttributeValue(pstrClass, pstrName, pstrValue);
}

} // namespace DuiLib
