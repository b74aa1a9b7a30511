#pragma once
#include "dui/core/UIAttribute.h"
#include "dui/core/UIControl.h"
#include "dui/controls/UIListDefine.h"
#include "dui/core/UIManager.h"

namespace DuiLib {

// A row background and its state images, as the owner's list info asks; shared by every row class.
void DrawListItemBk(CControlUI* pItem, HDC hDC, const RECT& rcItem, const TListInfoUI* pInfo,
                    UINT uButtonState, bool bSelected, int iIndex);
// The text colour a row shows in its state.
DWORD GetListItemTextColor(const CControlUI* pItem, const TListInfoUI* pInfo, UINT uButtonState,
                           bool bSelected);

// What every row of a list or combo does, over the control or layout the row is: its index, owner and
// selection, activation by double click or Return, keys and the wheel handed to the owner.
template <class TBase> class CListItemBaseUI : public TBase, public IListItemUI {
public:
    LPVOID GetInterface(LPCTSTR pstrName) override {
        if (NameCompare(pstrName, _T("ListItem")) == 0)
            return static_cast<IListItemUI*>(this);
        return TBase::GetInterface(pstrName);
    }
    UINT GetControlFlags() const override { return UIFLAG_WANTRETURN; }

    int GetIndex() const override { return m_iIndex; }
    void SetIndex(int iIndex) override { m_iIndex = iIndex; }
    IListOwnerUI* GetOwner() override { return m_pOwner; }
    void SetOwner(CControlUI* pOwner) override {
        m_pOwner =
            pOwner != nullptr ? static_cast<IListOwnerUI*>(pOwner->GetInterface(_T("IListOwner"))) : nullptr;
    }
    bool IsSelected() const override { return m_bSelected; }
    // A row the program disabled cannot be selected; a row that only sits in a disabled combo or list
    // still takes the program's selection, so that a disabled control can show a value.
    bool Select(bool bSelect = true) override {
        if (bSelect && !this->IsOwnEnabled())
            return false;
        if (bSelect == m_bSelected)
            return true;
        m_bSelected = bSelect;
        this->Invalidate();
        return true;
    }
    bool SelectMulti(bool bSelect = true) override { return Select(bSelect); }
    void DrawItemText(HDC, const RECT&) override {}

    // Sends "itemactivate".
    bool Activate() override {
        if (!TBase::Activate())
            return false;
        if (this->m_pManager != nullptr)
            this->m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMACTIVATE);
        return true;
    }

    void DoEvent(TEventUI& event) override {
        if (ForwardWhenMouseDisabled(event))
            return;
        if (event.Type == UIEVENT_DBLCLICK) {
            if (this->IsEnabled()) {
                Activate();
                this->Invalidate();
            }
            return;
        }
        if (event.Type == UIEVENT_KEYDOWN && this->IsEnabled() && event.chKey == VK_RETURN) {
            Activate();
            this->Invalidate();
            return;
        }
        // Keys and the wheel move the owner's selection and scroll position.
        if (m_pOwner != nullptr && (event.Type == UIEVENT_KEYDOWN || event.Type == UIEVENT_SCROLLWHEEL)) {
            m_pOwner->DoEvent(event);
            return;
        }
        TBase::DoEvent(event);
    }

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override {
        if (NameCompare(pstrName, _T("selected")) == 0) {
            bool b = false;
            if (ParseBool(pstrValue, b))
                Select(b);
            else
                ReportBadAttributeValue(this->GetClass(), pstrName, pstrValue);
            return;
        }
        TBase::SetAttribute(pstrName, pstrValue);
    }

    virtual void DrawItemBk(HDC hDC, const RECT& rcItem) {
        DrawListItemBk(this, hDC, rcItem, m_pOwner != nullptr ? m_pOwner->GetListInfo() : nullptr,
                       m_uButtonState, m_bSelected, m_iIndex);
    }

protected:
    void OnEnabledChanged() override {
        TBase::OnEnabledChanged();
        if (!this->IsEnabled())
            m_uButtonState = 0;
    }
    // A row that takes no mouse input hands mouse events to its owner; true when it did so.
    bool ForwardWhenMouseDisabled(TEventUI& event) {
        if (this->IsMouseEnabled() || event.Type <= UIEVENT__MOUSEBEGIN || event.Type >= UIEVENT__MOUSEEND)
            return false;
        if (m_pOwner != nullptr)
            m_pOwner->DoEvent(event);
        else
            TBase::DoEvent(event);
        return true;
    }

    // The rows that are clicked on: a press selects the row (with Ctrl, toggles it in a multiple
    // selection), a release sends "itemclick", and the pointer makes the row hot. True when the event
    // is used up; the caller passes the others on.
    bool DoClickableRowEvent(TEventUI& event) {
        switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_RBUTTONDOWN:
            if (this->IsEnabled() && m_pOwner != nullptr) {
                if (m_pOwner->IsMultiSelect() && (::GetKeyState(VK_CONTROL) & 0x8000) != 0) {
                    if (m_bSelected)
                        m_pOwner->UnSelectItem(m_iIndex);
                    else
                        m_pOwner->SelectMultiItem(m_iIndex, true);
                } else {
                    m_pOwner->SelectItem(m_iIndex, true);
                }
                this->Invalidate();
            }
            return true;
        case UIEVENT_BUTTONUP:
            if (this->IsEnabled() && this->m_pManager != nullptr)
                this->m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMCLICK);
            return true;
        case UIEVENT_MOUSEMOVE:
            return true;
        case UIEVENT_MOUSEENTER:
        case UIEVENT_MOUSELEAVE:
            this->TrackHotState(event, m_uButtonState);
            return false;
        default:
            return false;
        }
    }

    int m_iIndex = -1;
    bool m_bSelected = false;
    UINT m_uButtonState = 0;
    IListOwnerUI* m_pOwner = nullptr;
};

} // namespace DuiLib
