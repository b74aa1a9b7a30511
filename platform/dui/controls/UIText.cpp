/*
 * Builds on the label control: the constructor switches the text style to word breaking, and
 * interface names other than "Text" fall through to CLabelUI.
 */
#include "dui/controls/UIText.h"

namespace DuiLib {

CTextUI::CTextUI() {
    m_uTextStyle = DT_WORDBREAK;
}

LPCTSTR CTextUI::GetClass() const {
    return _T("TextUI");
}

LPVOID CTextUI::GetInterface(LPCTSTR pstrName) {
    if (NameCompare(pstrName, _T("Text")) == 0)
        return static_cast<CTextUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

UINT CTextUI::GetControlFlags() const {
    return IsEnabled() ? UIFLAG_SETCURSOR : 0;
}

} // namespace DuiLib
