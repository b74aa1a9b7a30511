/*
 * Sets up a multi-line, word-wrapping variant of CEditUI. One flag, m_bWantReturn, feeds both
 * GetControlFlags and GetEditStyle, which build their result afresh at each call, so a change
 * through SetWantReturn shows up the next time either is asked.
 */
#include "dui/controls/UIRichEdit.h"

#include "dui/core/UIAttribute.h"

namespace DuiLib {

CRichEditUI::CRichEditUI() {
    m_uTextStyle = DT_WORDBREAK | DT_TOP | DT_LEFT | DT_EDITCONTROL;
    m_uMaxChar = 30000;
}

LPCTSTR CRichEditUI::GetClass() const {
    return _T("RichEditUI");
}

LPVOID CRichEditUI::GetInterface(LPCTSTR pstrName) {
    if (NameCompare(pstrName, _T("RichEdit")) == 0)
        return static_cast<CRichEditUI*>(this);
    return CEditUI::GetInterface(pstrName);
}

UINT CRichEditUI::GetControlFlags() const {
    return CEditUI::GetControlFlags() | (m_bWantReturn ? UIFLAG_WANTRETURN : 0);
}

bool CRichEditUI::IsWantReturn() const {
    return m_bWantReturn;
}
void CRichEditUI::SetWantReturn(bool bWantReturn) {
    m_bWantReturn = bWantReturn;
}

DWORD CRichEditUI::GetEditStyle() const {
    // ES_WANTRETURN makes Enter insert a line break in a multi-line edit instead of pressing the
    // dialog's default button.
    return ES_MULTILINE | ES_AUTOVSCROLL | ES_LEFT | (m_bWantReturn ? ES_WANTRETURN : 0);
}

void CRichEditUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameCompare(pstrName, _T("wantreturn")) == 0) {
        ApplyAttribute(ParseBool, GetClass(), pstrName, pstrValue, [&](bool b) { SetWantReturn(b); });
        return;
    }
    CEditUI::SetAttribute(pstrName, pstrValue);
}

} // namespace DuiLib
