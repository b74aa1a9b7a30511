/*
 * Declares a list row that combines a horizontal layout with the list item interface, so a list
 * can index and select it while it arranges its own children.
 */
#pragma once
#include "dui/UIHorizontalLayout.h"
#include "dui/UIListDefine.h"

namespace DuiLib {

// A row that holds controls of its own.
class CListContainerElementUI : public CHorizontalLayoutUI, public IListItemUI {
public:
    CListContainerElementUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;
    void SetEnabled(bool bEnable = true) override;

    int GetIndex() const override;
    void SetIndex(int iIndex) override;
    IListOwnerUI* GetOwner() override;
    void SetOwner(CControlUI* pOwner) override;
    bool IsSelected() const override;
    bool Select(bool bSelect = true) override;
    bool SelectMulti(bool bSelect = true) override;
    void DrawItemText(HDC hDC, const RECT& rcItem) override;

    // Sends "itemactivate".
    bool Activate() override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;

    // Virtual so that a derived row can replace the background without rewriting DoPaint.
    virtual void DrawItemBk(HDC hDC, const RECT& rcItem);

protected:
    // Stays -1 until SetIndex is called.
    int m_iIndex = -1;
    bool m_bSelected = false;
    // Bit set of UISTATE_ flags; the row's own code sets and clears UISTATE_HOT.
    UINT m_uButtonState = 0;
    // Borrowed pointer, null while the row has no owner.
    IListOwnerUI* m_pOwner = nullptr;
};

} // namespace DuiLib
