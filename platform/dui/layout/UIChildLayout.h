#pragma once
#include "dui/core/UIContainer.h"

namespace DuiLib {

// A container whose content is built from its own skin file when it is initialised.
class CChildLayoutUI : public CContainerUI {
public:
    CChildLayoutUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    void Init() override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void SetChildLayoutXML(CDuiString pXML);
    CDuiString GetChildLayoutXML() const;

private:
    CDuiString m_pstrXMLFile;
};

} // namespace DuiLib
