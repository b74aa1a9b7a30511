#pragma once
#include "dui/core/UIContainer.h"

namespace DuiLib {

// Shows one child at a time; the others are hidden but keep their state.
class CTabLayoutUI : public CContainerUI {
public:
    CTabLayoutUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    // Removing the shown page shows the first one; removing one before it keeps the same page shown.
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;
    int GetCurSel() const;
    // Sends "tabselect" (wParam new index, lParam old index) only when bTriggerEvent is set.
    virtual bool SelectItem(int iIndex, bool bTriggerEvent = true);
    virtual bool SelectItem(CControlUI* pControl, bool bTriggerEvent = true);

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

protected:
    int m_iCurSel = -1;
};

} // namespace DuiLib
