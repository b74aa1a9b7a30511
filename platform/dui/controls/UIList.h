#pragma once
#include "dui/controls/UIListDefine.h"
#include "dui/layout/UIVerticalLayout.h"

#include <vector>

namespace DuiLib {

class CListBodyUI;

// Rows under an optional column header. The container operations act on the rows; the list
// keeps the selection: one row, or several with multi-select. "itemselect" carries the new and
// the previous selected index.
class CListUI : public CVerticalLayoutUI, public IListUI {
public:
    CListUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    CControlUI* GetItemAt(int iIndex) const override;
    int GetItemIndex(CControlUI* pControl) const override;
    bool SetItemIndex(CControlUI* pControl, int iNewIndex) override;
    int GetCount() const override;
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;

    TListInfoUI* GetListInfo() override;
    int GetCurSel() const override;
    // An index of -1 clears the selection.
    bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) override;
    bool SelectMultiItem(int iIndex, bool bTakeFocus = false) override;
    bool UnSelectItem(int iIndex, bool bOthers = false) override;
    bool IsMultiSelect() const override;
    void SetMultiSelect(bool bMultiSel);
    void SelectAllItems();
    void UnSelectAllItems();
    int GetSelectItemCount() const;
    // The first selected index above nItem (-1 to start), or -1.
    int GetNextSelItem(int nItem) const;

    CListHeaderUI* GetHeader() const override;
    CContainerUI* GetList() const override;
    IListCallbackUI* GetTextCallback() const override;
    void SetTextCallback(IListCallbackUI* pCallback) override;

    // Scrolls the body so that the row is wholly inside it.
    void EnsureVisible(int iIndex);
    void Scroll(int dx, int dy);

    SIZE GetScrollPos() const override;
    SIZE GetScrollRange() const override;
    void SetScrollPos(SIZE szPos, bool bMsg = true) override;
    void LineUp() override;
    void LineDown() override;
    void PageUp() override;
    void PageDown() override;
    void HomeUp() override;
    void EndDown() override;
    void EnableScrollBar(bool bEnableVertical = true, bool bEnableHorizontal = false) override;
    CScrollBarUI* GetVerticalScrollBar() const override;
    CScrollBarUI* GetHorizontalScrollBar() const override;

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

protected:
    // Renumbers the rows from iStart on after an insertion or removal.
    void ReindexFrom(int iStart);
    bool IsSelectedIndex(int iIndex) const;

    CListHeaderUI* m_pHeader = nullptr;
    CListBodyUI* m_pList = nullptr;
    TListInfoUI m_ListInfo;
    IListCallbackUI* m_pCallback = nullptr;
    bool m_bMultiSel = false;
    bool m_bScrollSelect = false;
    int m_iCurSel = -1;
    std::vector<int> m_aSelItems;
};

} // namespace DuiLib
