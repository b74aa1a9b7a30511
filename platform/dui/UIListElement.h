#pragma once
#include "dui/UIControl.h"
#include "dui/UIListDefine.h"

namespace DuiLib {

// The base of the plain rows of a list or combo.
class CListElementUI : public CControlUI, public IListItemUI {
public:
    CListElementUI();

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

    virtual void DrawItemBk(HDC hDC, const RECT& rcItem);

protected:
    int m_iIndex = -1;
    bool m_bSelected = false;
    UINT m_uButtonState = 0;
    IListOwnerUI* m_pOwner = nullptr;
};

// A row background and its state images, as the owner's list info asks; shared by every row class.
void DrawListItemBk(CControlUI* pItem, HDC hDC, const RECT& rcItem, const TListInfoUI* pInfo,
                    UINT uButtonState, bool bSelected, int iIndex);
// The text colour a row shows in its state.
DWORD GetListItemTextColor(const CControlUI* pItem, const TListInfoUI* pInfo, UINT uButtonState,
                           bool bSelected);

} // namespace DuiLib
