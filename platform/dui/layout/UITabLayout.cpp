/*
 * Keeps one page of a container shown by pairing an index, m_iCurSel, with the visibility of the
 * children. Adding, inserting and removing adjust the index so that it stays on the same page, and
 * SelectItem moves it. SetPos then gives the client area to the selected page alone, apart from
 * floating children. An index of -1 means that no page is selected.
 */
#include "dui/layout/UITabLayout.h"

#include "dui/core/UIAttribute.h"
#include "dui/core/UIManager.h"

#include <cwchar>

namespace DuiLib {

CTabLayoutUI::CTabLayoutUI() = default;

LPCTSTR CTabLayoutUI::GetClass() const { return _T("TabLayoutUI"); }

LPVOID CTabLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && NameCompare(pstrName, _T("TabLayout")) == 0) return static_cast<CTabLayoutUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

bool CTabLayoutUI::Add(CControlUI* pControl) {
    if (!CContainerUI::Add(pControl)) return false;
    // The first visible child becomes the page shown. If a hidden child is added first and a
    // visible one second, the selection goes from -1 to 1.
    if (m_iCurSel == -1 && pControl->IsVisible()) {
        m_iCurSel = GetItemIndex(pControl);
    } else {
        pControl->SetVisible(false);
    }
    return true;
}

bool CTabLayoutUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!CContainerUI::AddAt(pControl, iIndex)) return false;
    if (m_iCurSel == -1 && pControl->IsVisible()) {
        m_iCurSel = GetItemIndex(pControl);
    } else if (m_iCurSel != -1 && iIndex <= m_iCurSel) {
        // The insertion pushed the shown page up by one: with page 2 shown, inserting at 1 makes
        // it page 3.
        m_iCurSel += 1;
        pControl->SetVisible(false);
    } else {
        pControl->SetVisible(false);
    }
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    int index = GetItemIndex(pControl);
    if (index < 0) return false;
    // Goes through RemoveAt so that the selection is corrected in one place.
    return RemoveAt(index, bDoNotDestroy);
}

bool CTabLayoutUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    if (!CContainerUI::RemoveAt(iIndex, bDoNotDestroy)) return false;
    if (m_iCurSel == iIndex) {
        if (GetCount() > 0) {
            // The next selection is page 0 whatever was removed, and no tabselect is sent for it.
            m_iCurSel = 0;
            GetItemAt(m_iCurSel)->SetVisible(true);
        } else {
            m_iCurSel = -1;
        }
        NeedParentUpdate();
    } else if (m_iCurSel > iIndex) {
        // With page 3 shown, removing page 1 makes it page 2.
        m_iCurSel -= 1;
    }
    return true;
}

void CTabLayoutUI::RemoveAll() {
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
    NeedParentUpdate();
}

int CTabLayoutUI::GetCurSel() const { return m_iCurSel; }

bool CTabLayoutUI::SelectItem(int iIndex, bool bTriggerEvent) {
    if (iIndex < 0 || iIndex >= GetCount()) return false;
    // Selecting the current page again succeeds without a layout update or a notification.
    if (iIndex == m_iCurSel) return true;
    int iOldSel = m_iCurSel;
    m_iCurSel = iIndex;
    for (int it = 0; it < GetCount(); ++it) {
        GetItemAt(it)->SetVisible(it == iIndex);
    }
    NeedParentUpdate();
    if (m_pManager && bTriggerEvent) {
        // Sent last, so a handler already finds the new index and visibility in place.
        m_pManager->SendNotify(this, DUI_MSGTYPE_TABSELECT, static_cast<WPARAM>(m_iCurSel), iOldSel);
    }
    return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* pControl, bool bTriggerEvent) {
    int iIndex = GetItemIndex(pControl);
    if (iIndex < 0) return false;
    return SelectItem(iIndex, bTriggerEvent);
}

void CTabLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    rc = GetClientPos();
    for (int it = 0; it < GetCount(); ++it) {
        CControlUI* pControl = GetItemAt(it);
        if (!pControl->IsVisible()) continue;
        if (pControl->IsFloat()) {
            // Visible floating children are placed even when they are not the selected page.
            SetFloatPos(it);
            continue;
        }
        if (it != m_iCurSel) continue;
        RECT pad = pControl->GetPadding();
        RECT rcCtrl = {rc.left + pad.left, rc.top + pad.top, rc.right - pad.right, rc.bottom - pad.bottom};
        pControl->SetPos(rcCtrl, false);
    }
}

void CTabLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameCompare(pstrName, _T("selectedid")) == 0) {
        // Selects without a notification; an index for which no child exists yet has no effect.
        ApplyAttribute(ParseInt, GetClass(), pstrName, pstrValue, [&](int n) { SelectItem(n, false); });
        return;
    }
    CContainerUI::SetAttribute(pstrName, pstrValue);
}

} // namespace DuiLib
