/*
 * Holds the text style, colours, font and padding that text-bearing controls share, and draws the
 * text with them. SetAttribute fills these fields from skin attributes, and their setters ask for
 * a repaint. When painting, PaintText settles the colour, GetShownText gathers text, rectangle,
 * font and style, and DrawTextIn passes them to the render engine. Derived controls can replace
 * one of these steps and keep the others.
 */
#include "dui/controls/UILabel.h"

#include "dui/core/UIAttribute.h"
#include "dui/core/UIManager.h"
#include "dui/render/UIRender.h"

namespace DuiLib {

// True means the name was recognised, even if its value was bad: the error has then been reported
// and the style is unchanged, so the caller must not try the name elsewhere. False leaves the
// attribute to the caller.
bool SetLabelTextAttribute(UINT& uTextStyle, LPCTSTR pstrClass, LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameCompare(pstrName, _T("align")) == 0) {
        UINT uAlign = 0;
        if (!ParseAlign(pstrValue, uAlign)) {
            ReportBadAttributeValue(pstrClass, pstrName, pstrValue);
            return true;
        }
        // The old alignment bits go first, because they would otherwise combine. DT_LEFT is 0 and
        // so amounts to having neither of the other two set.
        uTextStyle = (uTextStyle & ~(DT_LEFT | DT_CENTER | DT_RIGHT)) | uAlign;
        return true;
    }
    if (NameCompare(pstrName, _T("valign")) == 0) {
        UINT uAlign = 0;
        if (!ParseVAlign(pstrValue, uAlign)) {
            ReportBadAttributeValue(pstrClass, pstrName, pstrValue);
            return true;
        }
        // Same replacement for the vertical bits, where DT_TOP is the zero value. DrawText honours
        // DT_VCENTER and DT_BOTTOM only together with DT_SINGLELINE, so they have no effect while
        // word breaking is on.
        uTextStyle = (uTextStyle & ~(DT_TOP | DT_VCENTER | DT_BOTTOM)) | uAlign;
        return true;
    }
    struct FlagAttr {
        LPCTSTR name;
        UINT flag;
    };
    static const FlagAttr kFlags[] = {{_T("endellipsis"), DT_END_ELLIPSIS}, {_T("wordbreak"), DT_WORDBREAK}};
    for (const FlagAttr& f : kFlags) {
        if (NameCompare(pstrName, f.name) != 0)
            continue;
        // Parsed by hand rather than through a setter because the function works on a caller's
        // style word, not on a label.
        bool b = false;
        if (!ParseBool(pstrValue, b)) {
            ReportBadAttributeValue(pstrClass, pstrName, pstrValue);
            return true;
        }
        if (b)
            uTextStyle |= f.flag;
        else
            uTextStyle &= ~f.flag;
        // Word breaking needs more than one line.
        if (f.flag == DT_WORDBREAK) {
            // From the default DT_VCENTER | DT_SINGLELINE, 0x24, true gives 0x14 and false brings
            // back 0x24.
            if (b)
                uTextStyle &= ~DT_SINGLELINE;
            else
                uTextStyle |= DT_SINGLELINE;
        }
        return true;
    }
    return false;
}

CLabelUI::CLabelUI() = default;

LPCTSTR CLabelUI::GetClass() const {
    return _T("LabelUI");
}

LPVOID CLabelUI::GetInterface(LPCTSTR pstrName) {
    if (NameCompare(pstrName, _T("Label")) == 0)
        return static_cast<CLabelUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

// Replaces the whole style word, including alignment and line flags set earlier by attributes.
void CLabelUI::SetTextStyle(UINT uStyle) {
    m_uTextStyle = uStyle;
    Invalidate();
}
UINT CLabelUI::GetTextStyle() const {
    return m_uTextStyle;
}

void CLabelUI::SetTextColor(DWORD dwTextColor) {
    m_dwTextColor = dwTextColor;
    Invalidate();
}
DWORD CLabelUI::GetTextColor() const {
    return m_dwTextColor;
}

void CLabelUI::SetDisabledTextColor(DWORD dwTextColor) {
    m_dwDisabledTextColor = dwTextColor;
    Invalidate();
}
DWORD CLabelUI::GetDisabledTextColor() const {
    return m_dwDisabledTextColor;
}

// A negative index selects the manager's default font, both in size estimates and as the initial
// state.
void CLabelUI::SetFont(int index) {
    m_iFont = index;
    Invalidate();
}
int CLabelUI::GetFont() const {
    return m_iFont;
}

RECT CLabelUI::GetTextPadding() const {
    return m_rcTextPadding;
}
void CLabelUI::SetTextPadding(RECT rc) {
    m_rcTextPadding = rc;
    Invalidate();
}

bool CLabelUI::IsShowHtml() const {
    return m_bShowHtml;
}
void CLabelUI::SetShowHtml(bool bShowHtml) {
    m_bShowHtml = bShowHtml;
    Invalidate();
}

// The height comes from the font when no fixed height is set: font height 16 gives 20. With a
// fixed height, no manager or no font found, the base class's size stands.
SIZE CLabelUI::EstimateSize(SIZE szAvailable) {
    if (m_cxyFixed.cy != 0 || m_pManager == nullptr)
        return CControlUI::EstimateSize(szAvailable);
    SIZE sz = CControlUI::EstimateSize(szAvailable);
    TFontInfo* pFont = m_iFont >= 0 ? m_pManager->GetFontInfo(m_iFont) : m_pManager->GetDefaultFontInfo();
    if (pFont != nullptr)
        sz.cy = pFont->tm.tmHeight + 4;
    return sz;
}

// The shared text attributes are tried first, then the label's own names; unknown names go on to
// the base control. A value that fails to parse does not reach its setter.
void CLabelUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (SetLabelTextAttribute(m_uTextStyle, GetClass(), pstrName, pstrValue))
        return;
    if (NameCompare(pstrName, _T("font")) == 0) {
        ApplyAttribute(ParseInt, GetClass(), pstrName, pstrValue, [&](int n) { SetFont(n); });
    } else if (NameCompare(pstrName, _T("textcolor")) == 0) {
        ApplyAttribute(ParseColor, GetClass(), pstrName, pstrValue, [&](DWORD c) { SetTextColor(c); });
    } else if (NameCompare(pstrName, _T("disabledtextcolor")) == 0) {
        ApplyAttribute(ParseColor, GetClass(), pstrName, pstrValue,
                       [&](DWORD c) { SetDisabledTextColor(c); });
    } else if (NameCompare(pstrName, _T("textpadding")) == 0) {
        ApplyAttribute(ParseRect, GetClass(), pstrName, pstrValue, [&](RECT rc) { SetTextPadding(rc); });
    } else if (NameCompare(pstrName, _T("showhtml")) == 0) {
        ApplyAttribute(ParseBool, GetClass(), pstrName, pstrValue, [&](bool b) { SetShowHtml(b); });
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

// Padding is kept unscaled and converted here on use, so a DPI change needs no update of the
// field. At 100%, an item of 0, 0, 100, 30 with padding 4, 3, 4, 3 gives 4, 3, 96, 27.
RECT CLabelUI::GetTextRect() const {
    RECT rcPad = m_rcTextPadding;
    if (m_pManager != nullptr)
        rcPad = m_pManager->GetDPIObj()->Scale(rcPad);
    RECT rc = m_rcItem;
    rc.left += rcPad.left;
    rc.right -= rcPad.right;
    rc.top += rcPad.top;
    rc.bottom -= rcPad.bottom;
    return rc;
}

// Override point for controls whose visible text differs from the stored one. Returning false
// makes DrawTextIn skip the drawing.
bool CLabelUI::GetShownText(TShownText& shown) {
    shown.text = GetText();
    shown.rc = GetTextRect();
    shown.font = m_iFont;
    shown.style = m_uTextStyle;
    return !shown.text.IsEmpty();
}

void CLabelUI::DrawTextIn(HDC hDC, DWORD dwColor) {
    TShownText shown;
    if (m_pManager == nullptr || !GetShownText(shown))
        return;
    CRenderEngine::DrawText(hDC, m_pManager, shown.rc, shown.text, dwColor, shown.font, shown.style);
}

// A colour of 0 means not set and is replaced by the manager's default here, before DrawTextIn,
// which draws with the colour it is given. The disabled colour replaces the normal one completely.
void CLabelUI::PaintText(HDC hDC) {
    if (m_pManager == nullptr)
        return;
    DWORD dwColor = m_dwTextColor != 0 ? m_dwTextColor : m_pManager->GetDefaultFontColor();
    if (!IsEnabled()) {
        dwColor = m_dwDisabledTextColor != 0 ? m_dwDisabledTextColor : m_pManager->GetDefaultDisabledColor();
    }
    DrawTextIn(hDC, dwColor);
}

} // namespace DuiLib
