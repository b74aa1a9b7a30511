/*
 * Implements a list row that is also a horizontal layout, so it can hold child controls. Mouse and
 * key events arrive in DoEvent, which turns them into selection requests to the owner,
 * notifications through the manager, or changes of the hot state. The owner is expected to answer
 * through Select, which stores the flag and asks for a repaint; DoPaint then draws a background
 * chosen from that flag and the hot state, with the layout painted over it. Without an owner the
 * row selects nothing on a click and draws no row background.
 */
#include "dui/UIListContainerElement.h"

#include "dui/UIAttribute.h"
#include "dui/UIListElement.h"
#include "dui/UIManager.h"

namespace DuiLib {

CListContainerElementUI::CListContainerElementUI() = default;

LPCTSTR CListContainerElementUI::GetClass() const {
    return _T("ListContainerElementUI");
}

// The result is an untyped pointer, and the two base classes sit at different addresses within the
// object. Each cast therefore has to yield exactly the type the caller will cast back to.
LPVOID CListContainerElementUI::GetInterface(LPCTSTR pstrName) {
    if (_tcsicmp(pstrName, _T("ListItem")) == 0)
        return static_cast<IListItemUI*>(this);
    if (_tcsicmp(pstrName, _T("ListContainerElement")) == 0)
        return static_cast<CListContainerElementUI*>(this);
    return CHorizontalLayoutUI::GetInterface(pstrName);
}

UINT CListContainerElementUI::GetControlFlags() const {
    return UIFLAG_WANTRETURN;
}

void CListContainerElementUI::SetEnabled(bool bEnable) {
    CHorizontalLayoutUI::SetEnabled(bEnable);
    // A disabled row drops its hot state at once, so it does not come back highlighted when
    // enabled again.
    if (!IsEnabled())
        m_uButtonState = 0;
}

int CListContainerElementUI::GetIndex() const {
    return m_iIndex;
}
void CListContainerElementUI::SetIndex(int iIndex) {
    m_iIndex = iIndex;
}
IListOwnerUI* CListContainerElementUI::GetOwner() {
    return m_pOwner;
}
// Keeps the owner only as the list interface it offers; null, or a control that answers null for
// "IListOwner", leaves the row without an owner.
void CListContainerElementUI::SetOwner(CControlUI* pOwner) {
    m_pOwner =
        pOwner != nullptr ? static_cast<IListOwnerUI*>(pOwner->GetInterface(_T("IListOwner"))) : nullptr;
}
bool CListContainerElementUI::IsSelected() const {
    return m_bSelected;
}

// The result tells whether the row is now in the requested state, not whether it changed.
// Selecting a disabled row fails, while deselecting one works, and a repeated request returns true
// without a repaint.
bool CListContainerElementUI::Select(bool bSelect) {
    if (bSelect && !IsEnabled())
        return false;
    if (bSelect == m_bSelected)
        return true;
    m_bSelected = bSelect;
    Invalidate();
    return true;
}

bool CListContainerElementUI::SelectMulti(bool bSelect) {
    return Select(bSelect);
}

void CListContainerElementUI::DrawItemText(HDC, const RECT&) {}

// The base class can refuse, and then no notification goes out.
bool CListContainerElementUI::Activate() {
    if (!CHorizontalLayoutUI::Activate())
        return false;
    if (m_pManager != nullptr)
        m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMACTIVATE);
    return true;
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
    // The two bounds are markers and not events themselves, hence the strict comparisons. With the
    // mouse disabled for this row, the owner gets its mouse events instead.
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (m_pOwner != nullptr)
            m_pOwner->DoEvent(event);
        else
            CHorizontalLayoutUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVENT_DBLCLICK:
        if (IsEnabled()) {
            Activate();
            Invalidate();
        }
        return;
    case UIEVENT_KEYDOWN:
        if (IsEnabled() && event.chKey == VK_RETURN) {
            Activate();
            Invalidate();
            return;
        }
        break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_RBUTTONDOWN:
        if (IsEnabled() && m_pOwner != nullptr) {
            // The high bit of GetKeyState means the key is down. Ctrl toggles this row in a
            // multi-select list; any other press asks the owner to select it through SelectItem.
            // The row goes through the owner rather than calling its own Select, so the owner
            // takes part in the change.
            if (m_pOwner->IsMultiSelect() && (::GetKeyState(VK_CONTROL) & 0x8000) != 0) {
                if (m_bSelected)
                    m_pOwner->UnSelectItem(m_iIndex);
                else
                    m_pOwner->SelectMultiItem(m_iIndex, true);
            } else {
                m_pOwner->SelectItem(m_iIndex, true);
            }
            Invalidate();
        }
        return;
    case UIEVENT_BUTTONUP:
        if (IsEnabled() && m_pManager != nullptr)
            m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMCLICK);
        return;
    case UIEVENT_MOUSEMOVE:
        return;
    case UIEVENT_MOUSEENTER:
        if (IsEnabled()) {
            m_uButtonState |= UISTATE_HOT;
            Invalidate();
        }
        break;
    case UIEVENT_MOUSELEAVE:
        if ((m_uButtonState & UISTATE_HOT) != 0) {
            m_uButtonState &= ~UISTATE_HOT;
            Invalidate();
        }
        break;
    case UIEVENT_TIMER:
        if (m_pManager != nullptr)
            m_pManager->SendNotify(this, DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
        return;
    case UIEVENT_CONTEXTMENU:
        if (IsContextMenuUsed() && m_pManager != nullptr) {
            m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
            return;
        }
        break;
    default:
        break;
    }
    // Reached by keys other than an accepted Return, including Return on a disabled row, and by
    // the wheel. These concern the list as a whole, so the layout base sees them only when there
    // is no owner.
    if (m_pOwner != nullptr && (event.Type == UIEVENT_KEYDOWN || event.Type == UIEVENT_SCROLLWHEEL)) {
        m_pOwner->DoEvent(event);
        return;
    }
    CHorizontalLayoutUI::DoEvent(event);
}

void CListContainerElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    // Applies the value to this row directly, without going through the owner. A disabled row
    // ignores "true" here.
    if (_tcsicmp(pstrName, _T("selected")) == 0) {
        bool b = false;
        if (ParseBool(pstrValue, b))
            Select(b);
        else
            ReportBadAttributeValue(GetClass(), pstrName, pstrValue);
        return;
    }
    CHorizontalLayoutUI::SetAttribute(pstrName, pstrValue);
}

bool CListContainerElementUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    RECT rcTemp;
    if (!::IntersectRect(&rcTemp, &rcPaint, &m_rcItem))
        return true;
    m_rcPaint = rcTemp;
    // The background must come before the base class paints, or it would cover the row's children.
    DrawItemBk(hDC, m_rcItem);
    return CHorizontalLayoutUI::DoPaint(hDC, rcPaint, pStopControl);
}

void CListContainerElementUI::DrawItemBk(HDC hDC, const RECT& rcItem) {
    DrawListItemBk(this, hDC, rcItem, m_pOwner != nullptr ? m_pOwner->GetListInfo() : nullptr, m_uButtonState,
                   m_bSelected, m_iIndex);
}

} // namespace DuiLib
