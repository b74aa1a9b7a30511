/*
 * Fills a container from the skin file named by its xmlfile attribute. SetAttribute only stores
 * the path and Init builds the controls, so the path has to be set before Init runs.
 */
#include "dui/layout/UIChildLayout.h"

#include "dui/core/UIDlgBuilder.h"

#include <cwchar>

namespace DuiLib {

CChildLayoutUI::CChildLayoutUI() = default;

LPCTSTR CChildLayoutUI::GetClass() const { return _T("ChildLayoutUI"); }

LPVOID CChildLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && NameCompare(pstrName, _T("ChildLayout")) == 0) return static_cast<CChildLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

void CChildLayoutUI::Init() {
    // Children already present stop the build, so a repeated Init does not add the content twice.
    if (!m_pstrXMLFile.IsEmpty() && GetCount() == 0) {
        CDialogBuilder builder;
        CControlUI* pChild = builder.Create(m_pstrXMLFile.GetData(), nullptr, nullptr, m_pManager);
        // A failed build gives null and leaves the container empty.
        if (pChild) Add(pChild);
    }
    CContainerUI::Init();
}

void CChildLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameCompare(pstrName, _T("xmlfile")) == 0) {
        SetChildLayoutXML(pstrValue);
    } else {
        CContainerUI::SetAttribute(pstrName, pstrValue);
    }
}

void CChildLayoutUI::SetChildLayoutXML(CDuiString pXML) { m_pstrXMLFile = pXML; }

CDuiString CChildLayoutUI::GetChildLayoutXML() const { return m_pstrXMLFile; }

} // namespace DuiLib
