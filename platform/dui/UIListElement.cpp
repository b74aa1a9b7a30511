/*
 * Supplies the shared row drawing rules and the base behaviour of plain list rows. The two free
 * functions pick a background and a text colour from the owner's list info in the same order of
 * precedence: disabled, selected, hot, then normal. The row class keeps the index, selection flag
 * and owner those rules depend on, and its DoEvent either activates the row, passes the event to
 * the owner or leaves it to the control base class. Selection changes end in Select, which
 * requests the repaint.
 */
#include "dui/UIListElement.h"

#include "dui/UIAttribute.h"
#include "dui/UIManager.h"
#include "dui/UIRender.h"

namespace DuiLib {

void DrawListItemBk(CControlUI* pItem, HDC hDC, const RECT& rcItem, const TListInfoUI* pInfo,
                    UINT uButtonState, bool bSelected, int iIndex) {
    // A row without an owner has no list info and so gets no background and no line.
    if (pInfo == nullptr)
        return;
    DWORD dwColor = 0;
    const CDuiString* pImage = nullptr;
    if (!pItem->IsEnabled()) {
        dwColor = pInfo->dwDisabledBkColor;
        pImage = &pInfo->sDisabledImage;
    } else if (bSelected) {
        dwColor = pInfo->dwSelectedBkColor;
        pImage = &pInfo->sSelectedImage;
    } else if ((uButtonState & UISTATE_HOT) != 0) {
        dwColor = pInfo->dwHotBkColor;
        pImage = &pInfo->sHotImage;
    } else {
        // A colour of 0 means no fill, so it is left alone by the shading. Rows 1, 3, 5 and so on
        // are darkened by one sixteenth per channel with alpha kept: 0xFFF0F0F0 becomes
        // 0xFFE1E1E1, as 240 * 15 / 16 = 225. An unset index of -1 gives a remainder of -1 and is
        // not shaded.
        dwColor = pInfo->dwBkColor;
        // Alternate rows are set off by a slightly darker shade of the row colour.
        if (pInfo->bAlternateBk && (iIndex % 2) == 1 && dwColor != 0) {
            const DWORD a = dwColor & 0xFF000000;
            const DWORD r = ((dwColor >> 16) & 0xFF) * 15 / 16, g = ((dwColor >> 8) & 0xFF) * 15 / 16,
                        b = (dwColor & 0xFF) * 15 / 16;
            dwColor = a | (r << 16) | (g << 8) | b;
        }
        pImage = &pInfo->sBkImage;
    }
    // The order is fill, image, line, so a transparent image shows the colour through and the line
    // stays on top.
    if (dwColor != 0)
        CRenderEngine::DrawColor(hDC, rcItem, dwColor);
    if (pImage != nullptr && !pImage->IsEmpty())
        pItem->DrawImage(hDC, *pImage);
    if (pInfo->bShowRowLine && pInfo->dwLineColor != 0) {
        // The bottom edge of a rectangle lies just outside it, so the last pixel row inside is
        // bottom - 1.
        RECT rcLine = {rcItem.left, rcItem.bottom - 1, rcItem.right, rcItem.bottom - 1};
        CRenderEngine::DrawLine(hDC, rcLine, 1, pInfo->dwLineColor);
    }
}

// Must test the states in the same order as DrawListItemBk, or a selected row under the mouse
// could show hot text on a selected background. With no list info the text is opaque black.
DWORD GetListItemTextColor(const CControlUI* pItem, const TListInfoUI* pInfo, UINT uButtonState,
                           bool bSelected) {
    if (pInfo == nullptr)
        return 0xFF000000;
    if (!pItem->IsEnabled())
        return pInfo->dwDisabledTextColor;
    if (bSelected)
        return pInfo->dwSelectedTextColor;
    if ((uButtonState & UISTATE_HOT) != 0)
        return pInfo->dwHotTextColor;
    return pInfo->dwTextColor;
}

CListElementUI::CListElementUI() = default;

LPCTSTR CListElementUI::GetClass() const {
    return _T("ListElementUI");
}

// Returns the address of the interface part for "ListItem" and of the whole row for "ListElement";
// a caller has to cast back to the matching type.
LPVOID CListElementUI::GetInterface(LPCTSTR pstrName) {
    if (_tcsicmp(pstrName, _T("ListItem")) == 0)
        return static_cast<IListItemUI*>(this);
    if (_tcsicmp(pstrName, _T("ListElement")) == 0)
        return static_cast<CListElementUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

UINT CListElementUI::GetControlFlags() const {
    return UIFLAG_WANTRETURN;
}

void CListElementUI::SetEnabled(bool bEnable) {
    CControlUI::SetEnabled(bEnable);
    if (!IsEnabled())
        m_uButtonState = 0;
}

int CListElementUI::GetIndex() const {
    return m_iIndex;
}
void CListElementUI::SetIndex(int iIndex) {
    m_iIndex = iIndex;
}
IListOwnerUI* CListElementUI::GetOwner() {
    return m_pOwner;
}
// The lookup by name avoids assuming that the control is a list: a control without the interface
// simply leaves no owner.
void CListElementUI::SetOwner(CControlUI* pOwner) {
    m_pOwner =
        pOwner != nullptr ? static_cast<IListOwnerUI*>(pOwner->GetInterface(_T("IListOwner"))) : nullptr;
}
bool CListElementUI::IsSelected() const {
    return m_bSelected;
}

// Only switching on is refused for a disabled row, so an old selection can still be cleared. True
// also covers the case where nothing had to change.
bool CListElementUI::Select(bool bSelect) {
    if (bSelect && !IsEnabled())
        return false;
    if (bSelect == m_bSelected)
        return true;
    m_bSelected = bSelect;
    Invalidate();
    return true;
}

bool CListElementUI::SelectMulti(bool bSelect) {
    return Select(bSelect);
}

void CListElementUI::DrawItemText(HDC, const RECT&) {}

// Notifies only after the base class has accepted the activation.
bool CListElementUI::Activate() {
    if (!CControlUI::Activate())
        return false;
    if (m_pManager != nullptr)
        m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMACTIVATE);
    return true;
}

void CListElementUI::DoEvent(TEventUI& event) {
    // Mouse events the row may not handle itself still reach the list that holds it, or the base
    // class if there is none.
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (m_pOwner != nullptr)
            m_pOwner->DoEvent(event);
        else
            CControlUI::DoEvent(event);
        return;
    }
    // The double click ends here even on a disabled row; it just has no effect.
    if (event.Type == UIEVENT_DBLCLICK) {
        if (IsEnabled()) {
            Activate();
            Invalidate();
        }
        return;
    }
    // A disabled row fails this test, so its Return key goes on to the owner like other keys.
    if (event.Type == UIEVENT_KEYDOWN && IsEnabled() && event.chKey == VK_RETURN) {
        Activate();
        Invalidate();
        return;
    }
    // Keys and the wheel move the owner's selection and scroll position.
    if (m_pOwner != nullptr && (event.Type == UIEVENT_KEYDOWN || event.Type == UIEVENT_SCROLLWHEEL)) {
        m_pOwner->DoEvent(event);
        return;
    }
    CControlUI::DoEvent(event);
}

void CListElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    // Handled here so that the attribute ends in Select with its checks; an unreadable value is
    // reported and leaves the selection unchanged.
    if (_tcsicmp(pstrName, _T("selected")) == 0) {
        bool b = false;
        if (ParseBool(pstrValue, b))
            Select(b);
        else
            ReportBadAttributeValue(GetClass(), pstrName, pstrValue);
        return;
    }
    CControlUI::SetAttribute(pstrName, pstrValue);
}

void CListElementUI::DrawItemBk(HDC hDC, const RECT& rcItem) {
    DrawListItemBk(this, hDC, rcItem, m_pOwner != nullptr ? m_pOwner->GetListInfo() : nullptr, m_uButtonState,
                   m_bSelected, m_iIndex);
}

} // namespace DuiLib
