#include "dui/controls/UIListDefine.h"

#include "dui/core/UIAttribute.h"

namespace DuiLib {

bool SetListInfoAttribute(TListInfoUI& info, LPCTSTR pstrClass, LPCTSTR pstrName, LPCTSTR pstrValue) {
    struct ColorAttr {
        LPCTSTR name;
        DWORD TListInfoUI::*member;
    };
    static const ColorAttr kColors[] = {
        {_T("itemtextcolor"), &TListInfoUI::dwTextColor},
        {_T("itembkcolor"), &TListInfoUI::dwBkColor},
        {_T("itemselectedtextcolor"), &TListInfoUI::dwSelectedTextColor},
        {_T("itemselectedbkcolor"), &TListInfoUI::dwSelectedBkColor},
        {_T("itemhottextcolor"), &TListInfoUI::dwHotTextColor},
        {_T("itemhotbkcolor"), &TListInfoUI::dwHotBkColor},
        {_T("itemdisabledtextcolor"), &TListInfoUI::dwDisabledTextColor},
        {_T("itemdisabledbkcolor"), &TListInfoUI::dwDisabledBkColor},
        {_T("itemlinecolor"), &TListInfoUI::dwLineColor},
    };
    for (const ColorAttr& a : kColors) {
        if (NameCompare(pstrName, a.name) != 0)
            continue;
        ApplyAttribute(ParseColor, pstrClass, pstrName, pstrValue, [&](DWORD c) { info.*a.member = c; });
        return true;
    }
    struct ImageAttr {
        LPCTSTR name;
        CDuiString TListInfoUI::*member;
    };
    static const ImageAttr kImages[] = {
        {_T("itembkimage"), &TListInfoUI::sBkImage},
        {_T("itemselectedimage"), &TListInfoUI::sSelectedImage},
        {_T("itemhotimage"), &TListInfoUI::sHotImage},
        {_T("itemdisabledimage"), &TListInfoUI::sDisabledImage},
    };
    for (const ImageAttr& a : kImages) {
        if (NameCompare(pstrName, a.name) != 0)
            continue;
        info.*a.member = pstrValue;
        return true;
    }
    struct BoolAttr {
        LPCTSTR name;
        bool TListInfoUI::*member;
    };
    static const BoolAttr kBools[] = {
        {_T("itemalternatebk"), &TListInfoUI::bAlternateBk},
        {_T("itemshowrowline"), &TListInfoUI::bShowRowLine},
        {_T("itemshowcolumnline"), &TListInfoUI::bShowColumnLine},
        {_T("itemshowhtml"), &TListInfoUI::bShowHtml},
        {_T("multiexpanding"), &TListInfoUI::bMultiExpandable},
    };
    for (const BoolAttr& a : kBools) {
        if (NameCompare(pstrName, a.name) != 0)
            continue;
        ApplyAttribute(ParseBool, pstrClass, pstrName, pstrValue, [&](bool b) { info.*a.member = b; });
        return true;
    }
    if (NameCompare(pstrName, _T("itemfont")) == 0) {
        ApplyAttribute(ParseInt, pstrClass, pstrName, pstrValue, [&](int n) { info.nFont = n; });
        return true;
    }
    if (NameCompare(pstrName, _T("itemtextpadding")) == 0) {
        ApplyAttribute(ParseRect, pstrClass, pstrName, pstrValue, [&](RECT rc) { info.rcTextPadding = rc; });
        return true;
    }
    if (NameCompare(pstrName, _T("itemalign")) == 0 || NameCompare(pstrName, _T("itemvalign")) == 0) {
        UINT u = 0;
        const bool bH = NameCompare(pstrName, _T("itemalign")) == 0;
        if (bH ? !ParseAlign(pstrValue, u) : !ParseVAlign(pstrValue, u)) {
            ReportBadAttributeValue(pstrClass, pstrName, pstrValue);
        } else if (bH) {
            info.uTextStyle = (info.uTextStyle & ~(DT_LEFT | DT_CENTER | DT_RIGHT)) | u;
        } else {
            info.uTextStyle = (info.uTextStyle & ~(DT_TOP | DT_VCENTER | DT_BOTTOM)) | u;
        }
        return true;
    }
    if (NameCompare(pstrName, _T("itemendellipsis")) == 0) {
        bool b = false;
        if (!ParseBool(pstrValue, b))
            ReportBadAttributeValue(pstrClass, pstrName, pstrValue);
        else if (b)
            info.uTextStyle |= DT_END_ELLIPSIS;
        else
            info.uTextStyle &= ~DT_END_ELLIPSIS;
        return true;
    }
    return false;
}

} // namespace DuiLib
