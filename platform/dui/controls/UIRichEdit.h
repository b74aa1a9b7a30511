#pragma once
#include "dui/controls/UIEdit.h"

namespace DuiLib {

// A multi-line text box: Enter starts a new line unless "wantreturn" is off, and the text wraps.
class CRichEditUI : public CEditUI {
public:
    CRichEditUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    bool IsWantReturn() const;
    void SetWantReturn(bool bWantReturn = true);

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

protected:
    DWORD GetEditStyle() const override;

    bool m_bWantReturn = true;
};

} // namespace DuiLib
