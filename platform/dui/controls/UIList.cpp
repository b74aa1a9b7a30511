/*
 * Combines a header and a scrolling body in a vertical layout and presents the body's rows as the
 * list's own items. Row calls, scrolling and some attributes go to m_pList, header parts go to
 * m_pHeader. The selection is kept as row indices in m_aSelItems, with m_iCurSel as the current
 * one, so inserting, removing or moving a row has to shift both and renumber the rows. SetPos
 * copies the column rectangles into m_ListInfo, which is handed out through GetListInfo. Keyboard
 * and wheel input ends in SelectItem or in the body's scrolling.
 */
#include "dui/controls/UIList.h"

#include "dui/core/UIAttribute.h"
#include "dui/controls/UIListBody.h"
#include "dui/controls/UIListHeader.h"
#include "dui/core/UIManager.h"

#include <algorithm>

namespace DuiLib {

namespace {
// Null for a missing control or one that is not a list item, so callers need one test for both.
// The void pointer from GetInterface must be cast to the interface that was asked for.
IListItemUI* AsListItem(CControlUI* p) {
    return p != nullptr ? static_cast<IListItemUI*>(p->GetInterface(_T("ListItem"))) : nullptr;
}
} // namespace

CListUI::CListUI() {
    m_pList = new CListBodyUI(this);
    m_pHeader = new CListHeaderUI;
    // The layout's own Add is named explicitly, since CListUI::Add would send the controls to the
    // body. The header goes first to lie above the rows.
    CVerticalLayoutUI::Add(m_pHeader);
    CVerticalLayoutUI::Add(m_pList);
}

LPCTSTR CListUI::GetClass() const {
    return _T("ListUI");
}

LPVOID CListUI::GetInterface(LPCTSTR pstrName) {
    if (NameCompare(pstrName, _T("List")) == 0)
        return static_cast<CListUI*>(this);
    // The casts matter: with several base classes the interface pointer can differ from the
    // object's address, and the caller gets it back as a plain void pointer.
    if (NameCompare(pstrName, _T("IList")) == 0)
        return static_cast<IListUI*>(this);
    if (NameCompare(pstrName, _T("IListOwner")) == 0)
        return static_cast<IListOwnerUI*>(this);
    return CVerticalLayoutUI::GetInterface(pstrName);
}

UINT CListUI::GetControlFlags() const {
    return UIFLAG_TABSTOP;
}

// Index and count functions speak of body rows; the header and the body itself are not counted.
CControlUI* CListUI::GetItemAt(int iIndex) const {
    return m_pList->GetItemAt(iIndex);
}
int CListUI::GetItemIndex(CControlUI* pControl) const {
    return m_pList->GetItemIndex(pControl);
}
int CListUI::GetCount() const {
    return m_pList->GetCount();
}

// Moves a row and carries the selection along; iNewIndex is its position after the move. The old
// index is read before the body reorders, because the selection still uses the old numbering.
bool CListUI::SetItemIndex(CControlUI* pControl, int iNewIndex) {
    const int iOld = m_pList->GetItemIndex(pControl);
    if (iOld < 0 || !m_pList->SetItemIndex(pControl, iNewIndex))
        return false;
    // Selection follows the moved row.
    const bool bWasSelected = IsSelectedIndex(iOld);
    m_aSelItems.erase(std::remove(m_aSelItems.begin(), m_aSelItems.end(), iOld), m_aSelItems.end());
    // Each index is adjusted as if the row were taken out and put back. Moving row 1 to 3 turns
    // selected 2, 3, 4 into 1, 2, 4; moving row 3 to 1 turns 1, 2 into 2, 3. The moved row was
    // erased beforehand so that it is not shifted as well.
    for (int& s : m_aSelItems) {
        if (s > iOld)
            --s;
        if (s >= iNewIndex)
            ++s;
    }
    if (bWasSelected)
        m_aSelItems.push_back(iNewIndex);
    if (m_iCurSel == iOld)
        m_iCurSel = iNewIndex;
    else {
        if (m_iCurSel > iOld)
            --m_iCurSel;
        if (m_iCurSel >= iNewIndex && m_iCurSel >= 0)
            ++m_iCurSel;
    }
    // Rows between the two positions change number in either direction, so renumbering starts from
    // the top.
    ReindexFrom(0);
    return true;
}

// Writes the positions back into the rows from iStart on; rows before it must still be right.
// Controls that are not list items are passed over but still take up an index.
void CListUI::ReindexFrom(int iStart) {
    for (int i = iStart < 0 ? 0 : iStart; i < m_pList->GetCount(); ++i) {
        IListItemUI* pItem = AsListItem(m_pList->GetItemAt(i));
        if (pItem != nullptr)
            pItem->SetIndex(i);
    }
}

bool CListUI::IsSelectedIndex(int iIndex) const {
    return std::find(m_aSelItems.begin(), m_aSelItems.end(), iIndex) != m_aSelItems.end();
}

// Sorts controls by the interface they offer: a header replaces the present one, a header item
// goes into the header, and everything else becomes a body row.
bool CListUI::Add(CControlUI* pControl) {
    if (pControl == nullptr)
        return false;
    if (pControl->GetInterface(_T("ListHeader")) != nullptr) {
        if (m_pHeader != pControl) {
            // The old header leaves the layout before the pointer changes, and the new one goes to
            // position 0, above the body. Adding the current header again changes nothing.
            CVerticalLayoutUI::Remove(m_pHeader);
            m_pHeader = static_cast<CListHeaderUI*>(pControl->GetInterface(_T("ListHeader")));
            return CVerticalLayoutUI::AddAt(pControl, 0);
        }
        return true;
    }
    if (pControl->GetInterface(_T("ListHeaderItem")) != nullptr)
        return m_pHeader->Add(pControl);
    IListItemUI* pItem = AsListItem(pControl);
    if (pItem != nullptr) {
        pItem->SetOwner(this);
        // The count before the addition is the index the row will get at the end. Appending shifts
        // no other row, so the selection needs no change.
        pItem->SetIndex(GetCount());
    }
    return m_pList->Add(pControl);
}

// Header parts ignore the index. For rows, iIndex may equal the count, which appends.
bool CListUI::AddAt(CControlUI* pControl, int iIndex) {
    if (pControl == nullptr)
        return false;
    if (pControl->GetInterface(_T("ListHeader")) != nullptr ||
        pControl->GetInterface(_T("ListHeaderItem")) != nullptr) {
        return Add(pControl);
    }
    if (iIndex < 0 || iIndex > GetCount())
        return false;
    // The body comes first so that a refused insertion leaves numbering and selection untouched.
    if (!m_pList->AddAt(pControl, iIndex))
        return false;
    IListItemUI* pItem = AsListItem(pControl);
    if (pItem != nullptr)
        pItem->SetOwner(this);
    ReindexFrom(iIndex);
    // Rows from the insertion point on move down by one: inserting at 2 turns selected 1, 3 into
    // 1, 4.
    for (int& s : m_aSelItems) {
        if (s >= iIndex)
            ++s;
    }
    if (m_iCurSel >= iIndex)
        ++m_iCurSel;
    return true;
}

bool CListUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    if (pControl == nullptr)
        return false;
    if (pControl->GetInterface(_T("ListHeaderItem")) != nullptr)
        return m_pHeader->Remove(pControl, bDoNotDestroy);
    const int iIndex = m_pList->GetItemIndex(pControl);
    if (iIndex < 0)
        return false;
    return RemoveAt(iIndex, bDoNotDestroy);
}

// Removes the row, then repairs row numbers and selection; no selection event is sent.
bool CListUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    if (!m_pList->RemoveAt(iIndex, bDoNotDestroy))
        return false;
    ReindexFrom(iIndex);
    m_aSelItems.erase(std::remove(m_aSelItems.begin(), m_aSelItems.end(), iIndex), m_aSelItems.end());
    for (int& s : m_aSelItems) {
        if (s > iIndex)
            --s;
    }
    // Uses the list already shifted above, so the fallback is in the new numbering. With 1 and 4
    // selected and 4 current, removing 1 leaves 3 current; removing 4 makes 1 current.
    if (m_iCurSel == iIndex)
        m_iCurSel = m_aSelItems.empty() ? -1 : m_aSelItems.back();
    else if (m_iCurSel > iIndex)
        --m_iCurSel;
    return true;
}

void CListUI::RemoveAll() {
    // The selection is cleared before the rows go, so no index refers to a removed row meanwhile.
    m_iCurSel = -1;
    m_aSelItems.clear();
    m_pList->RemoveAll();
}

// Gives out the member itself, so later changes by SetPos or SetAttribute are seen through the
// same pointer.
TListInfoUI* CListUI::GetListInfo() {
    return &m_ListInfo;
}
int CListUI::GetCurSel() const {
    return m_iCurSel;
}

// Makes one row the whole selection. The old selection is dropped before the new row is checked,
// so a negative index or an unsuitable row returns false with nothing selected.
bool CListUI::SelectItem(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
    // Nothing to do when the row is already the sole selection: no scrolling, focus change or
    // event follows. With several rows selected the function goes on and reduces them to one.
    if (iIndex == m_iCurSel && m_aSelItems.size() <= 1)
        return true;
    // Kept for the notification, because m_iCurSel is reset before the new row is accepted.
    const int iOldSel = m_iCurSel;
    for (int s : m_aSelItems) {
        IListItemUI* pItem = AsListItem(GetItemAt(s));
        if (pItem != nullptr)
            pItem->Select(false);
    }
    m_aSelItems.clear();
    m_iCurSel = -1;
    if (iIndex < 0)
        return false;
    CControlUI* pControl = GetItemAt(iIndex);
    IListItemUI* pItem = AsListItem(pControl);
    if (pItem == nullptr || !pControl->IsVisible() || !pControl->IsOwnEnabled())
        return false;
    if (!pItem->Select(true))
        return false;
    m_iCurSel = iIndex;
    m_aSelItems.push_back(iIndex);
    EnsureVisible(iIndex);
    if (bTakeFocus)
        pControl->SetFocus();
    if (bTriggerEvent && m_pManager != nullptr)
        m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, iIndex, iOldSel);
    return true;
}

// Adds a row to the selection and makes it current; without multi-selection it acts as SelectItem.
// A row that is already selected returns true and does not become current.
bool CListUI::SelectMultiItem(int iIndex, bool bTakeFocus) {
    if (!m_bMultiSel)
        return SelectItem(iIndex, bTakeFocus);
    if (iIndex < 0)
        return false;
    if (IsSelectedIndex(iIndex))
        return true;
    CControlUI* pControl = GetItemAt(iIndex);
    IListItemUI* pItem = AsListItem(pControl);
    if (pItem == nullptr || !pControl->IsVisible() || !pControl->IsOwnEnabled())
        return false;
    // The row can refuse, so the list's own state is changed after it agrees.
    if (!pItem->SelectMulti(true))
        return false;
    const int iOldSel = m_iCurSel;
    m_iCurSel = iIndex;
    m_aSelItems.push_back(iIndex);
    EnsureVisible(iIndex);
    if (bTakeFocus)
        pControl->SetFocus();
    if (m_pManager != nullptr)
        m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, iIndex, iOldSel);
    return true;
}

// With bOthers set, iIndex is the row to keep and the rest are deselected; otherwise it is the row
// to deselect. The first form returns true even if nothing changed, the second returns false for
// an unselected row.
bool CListUI::UnSelectItem(int iIndex, bool bOthers) {
    if (bOthers) {
        for (int s : m_aSelItems) {
            if (s == iIndex)
                continue;
            IListItemUI* pItem = AsListItem(GetItemAt(s));
            if (pItem != nullptr)
                pItem->Select(false);
        }
        // Checked before the list is emptied. Keeping a row that was not selected does not select
        // it, and the current row becomes -1.
        const bool bKeep = IsSelectedIndex(iIndex);
        m_aSelItems.clear();
        if (bKeep)
            m_aSelItems.push_back(iIndex);
        m_iCurSel = bKeep ? iIndex : -1;
        return true;
    }
    if (!IsSelectedIndex(iIndex))
        return false;
    IListItemUI* pItem = AsListItem(GetItemAt(iIndex));
    if (pItem != nullptr)
        pItem->Select(false);
    m_aSelItems.erase(std::remove(m_aSelItems.begin(), m_aSelItems.end(), iIndex), m_aSelItems.end());
    // The most recently added remaining row becomes current, or none if the list is empty.
    if (m_iCurSel == iIndex)
        m_iCurSel = m_aSelItems.empty() ? -1 : m_aSelItems.back();
    return true;
}

bool CListUI::IsMultiSelect() const {
    return m_bMultiSel;
}

void CListUI::SetMultiSelect(bool bMultiSel) {
    m_bMultiSel = bMultiSel;
    // Turning multi-selection off keeps just the current row, so the single-selection rule holds
    // at once.
    if (!bMultiSel && m_aSelItems.size() > 1)
        UnSelectItem(m_iCurSel, true);
}

// Rows already selected are skipped, which keeps m_aSelItems free of duplicates. The current row
// ends up as the last one newly selected, and no selection event is sent.
void CListUI::SelectAllItems() {
    if (!m_bMultiSel)
        return;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* pControl = GetItemAt(i);
        IListItemUI* pItem = AsListItem(pControl);
        if (pItem == nullptr || !pControl->IsVisible() || !pControl->IsEnabled() || IsSelectedIndex(i))
            continue;
        if (pItem->SelectMulti(true)) {
            m_aSelItems.push_back(i);
            m_iCurSel = i;
        }
    }
}

void CListUI::UnSelectAllItems() {
    for (int s : m_aSelItems) {
        IListItemUI* pItem = AsListItem(GetItemAt(s));
        if (pItem != nullptr)
            pItem->Select(false);
    }
    m_aSelItems.clear();
    m_iCurSel = -1;
}

int CListUI::GetSelectItemCount() const {
    return static_cast<int>(m_aSelItems.size());
}

// The list is in order of selection, not of position, so it is scanned for the smallest index
// above nItem. With 5, 2, 9 selected, starting from -1 gives 2, then 5, then 9, then -1.
int CListUI::GetNextSelItem(int nItem) const {
    int iNext = -1;
    for (int s : m_aSelItems) {
        if (s > nItem && (iNext < 0 || s < iNext))
            iNext = s;
    }
    return iNext;
}

CListHeaderUI* CListUI::GetHeader() const {
    return m_pHeader;
}
CContainerUI* CListUI::GetList() const {
    return m_pList;
}
IListCallbackUI* CListUI::GetTextCallback() const {
    return m_pCallback;
}
void CListUI::SetTextCallback(IListCallbackUI* pCallback) {
    m_pCallback = pCallback;
}

// Scrolls by the smallest step that brings the row in. In a view from 0 to 100, a row from 120 to
// 140 scrolls by 40 and one from -20 to 0 by -20. The top edge is tested first, so it decides for
// a row taller than the view.
void CListUI::EnsureVisible(int iIndex) {
    CControlUI* pControl = GetItemAt(iIndex);
    if (pControl == nullptr)
        return;
    const RECT rcItem = pControl->GetPos();
    const RECT rcList = m_pList->GetClientPos();
    int dy = 0;
    if (rcItem.top < rcList.top)
        dy = rcItem.top - rcList.top;
    else if (rcItem.bottom > rcList.bottom)
        dy = rcItem.bottom - rcList.bottom;
    if (dy != 0)
        Scroll(0, dy);
}

// Takes offsets relative to the present position, while SetScrollPos takes an absolute one.
void CListUI::Scroll(int dx, int dy) {
    if (dx == 0 && dy == 0)
        return;
    SIZE sz = m_pList->GetScrollPos();
    m_pList->SetScrollPos({sz.cx + dx, sz.cy + dy});
}

SIZE CListUI::GetScrollPos() const {
    return m_pList->GetScrollPos();
}
SIZE CListUI::GetScrollRange() const {
    return m_pList->GetScrollRange();
}
void CListUI::SetScrollPos(SIZE szPos, bool bMsg) {
    m_pList->SetScrollPos(szPos, bMsg);
}
void CListUI::LineUp() {
    m_pList->LineUp();
}
void CListUI::LineDown() {
    m_pList->LineDown();
}
void CListUI::PageUp() {
    m_pList->PageUp();
}
void CListUI::PageDown() {
    m_pList->PageDown();
}
void CListUI::HomeUp() {
    m_pList->HomeUp();
}
void CListUI::EndDown() {
    m_pList->EndDown();
}
void CListUI::EnableScrollBar(bool bEnableVertical, bool bEnableHorizontal) {
    m_pList->EnableScrollBar(bEnableVertical, bEnableHorizontal);
}
CScrollBarUI* CListUI::GetVerticalScrollBar() const {
    return m_pList->GetVerticalScrollBar();
}
CScrollBarUI* CListUI::GetHorizontalScrollBar() const {
    return m_pList->GetHorizontalScrollBar();
}

void CListUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // The layout runs first because the column rectangles are read from header items it has just
    // placed.
    CVerticalLayoutUI::SetPos(rc, bNeedInvalidate);
    // Row texts follow the columns of a visible header.
    m_ListInfo.nColumns = 0;
    if (m_pHeader == nullptr || !m_pHeader->IsVisible())
        return;
    // Bounds the writes to rcColumn; hidden header items count towards this limit.
    const int n = m_pHeader->GetCount() < UILIST_MAX_COLUMNS ? m_pHeader->GetCount() : UILIST_MAX_COLUMNS;
    for (int i = 0; i < n; ++i) {
        CControlUI* pItem = m_pHeader->GetItemAt(i);
        if (!pItem->IsVisible())
            continue;
        // Visible columns are packed together: with the second of three hidden, the third lands in
        // slot 1. The slot is therefore not the header item's index.
        m_ListInfo.rcColumn[m_ListInfo.nColumns++] = pItem->GetPos();
    }
}

// Keys and wheel that are handled here stop here; other events go on to the layout.
void CListUI::DoEvent(TEventUI& event) {
    if (PassOnIgnoredMouseEvent<CVerticalLayoutUI>(event))
        return;
    if (event.Type == UIEVENT_KEYDOWN && IsKeyboardEnabled() && IsEnabled()) {
        const int iCount = GetCount();
        switch (event.chKey) {
        case VK_UP:
            // FindSelectable takes a starting row and a direction, so the search begins next to
            // the current row. Going down with nothing selected, it starts at -1 + 1 = 0.
            SelectItem(m_pList->FindSelectable(m_iCurSel - 1, false), true);
            return;
        case VK_DOWN:
            SelectItem(m_pList->FindSelectable(m_iCurSel + 1, true), true);
            return;
        // Page keys scroll the body and leave the selection where it is.
        case VK_PRIOR:
            PageUp();
            return;
        case VK_NEXT:
            PageDown();
            return;
        case VK_HOME:
            SelectItem(m_pList->FindSelectable(0, true), true);
            return;
        case VK_END:
            SelectItem(m_pList->FindSelectable(iCount - 1, false), true);
            return;
        default:
            break;
        }
    }
    if (event.Type == UIEVENT_SCROLLWHEEL && IsEnabled()) {
        const bool bUp = LOWORD(event.wParam) == SB_LINEUP;
        // With scrollselect on, the wheel moves the selection by a row and the view follows
        // through EnsureVisible; otherwise only the view moves.
        if (m_bScrollSelect) {
            SelectItem(m_pList->FindSelectable(m_iCurSel + (bUp ? -1 : 1), !bUp), true);
        } else if (bUp) {
            LineUp();
        } else {
            LineDown();
        }
        return;
    }
    CVerticalLayoutUI::DoEvent(event);
}

// The shared row settings in m_ListInfo are tried first, then the list's own names, and what is
// left goes to the layout.
void CListUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (SetListInfoAttribute(m_ListInfo, GetClass(), pstrName, pstrValue))
        return;
    if (NameCompare(pstrName, _T("header")) == 0) {
        if (NameCompare(pstrValue, _T("hidden")) == 0)
            m_pHeader->SetVisible(false);
        else if (NameCompare(pstrValue, _T("visible")) == 0 || NameCompare(pstrValue, _T("true")) == 0)
            m_pHeader->SetVisible(true);
        else
            ReportBadAttributeValue(GetClass(), pstrName, pstrValue);
    } else if (NameCompare(pstrName, _T("headerbkimage")) == 0) {
        m_pHeader->SetBkImage(pstrValue);
    } else if (NameCompare(pstrName, _T("multiselect")) == 0) {
        ApplyAttribute(ParseBool, GetClass(), pstrName, pstrValue, [&](bool b) { SetMultiSelect(b); });
    } else if (NameCompare(pstrName, _T("scrollselect")) == 0) {
        ApplyAttribute(ParseBool, GetClass(), pstrName, pstrValue, [&](bool b) { m_bScrollSelect = b; });
    } else if (NameCompare(pstrName, _T("vscrollbar")) == 0 || NameCompare(pstrName, _T("hscrollbar")) == 0 ||
               NameCompare(pstrName, _T("vscrollbarstyle")) == 0 ||
               NameCompare(pstrName, _T("hscrollbarstyle")) == 0 ||
               NameCompare(pstrName, _T("childpadding")) == 0 || NameCompare(pstrName, _T("scrollstepsize")) == 0) {
        // Scrolling and row spacing belong to the body.
        m_pList->SetAttribute(pstrName, pstrValue);
    } else {
        CVerticalLayoutUI::SetAttribute(pstrName, pstrValue);
    }
}

} // namespace DuiLib
