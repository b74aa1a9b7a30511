#pragma once
#include "dui/core/UIContainer.h"
#include "dui/controls/UIStateImages.h"
#include "dui/controls/UIListDefine.h"

namespace DuiLib {

class CComboWnd;

// A closed face showing the selected row; a click opens a popup window listing the rows.
// "itemselect" carries the new and the previous selected index. Removing the selected row
// selects the row now at its place (or the one before it) and reports that.
class CComboUI : public CContainerUI, public IListOwnerUI {
    friend class CComboWnd;

public:
    CComboUI();
    ~CComboUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    void DoInit() override;
    CDuiString GetText() const override;

    bool SetItemIndex(CControlUI* pControl, int iNewIndex) override;
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    bool RemoveAt(int iIndex, bool bDoNotDestroy = false) override;
    void RemoveAll() override;

    // Opens the popup and sends "dropdown".
    bool Activate() override;
    // The popup while it is open, else nullptr.
    HWND GetDropWindow() const;
    void CloseDropWindow();

    TListInfoUI* GetListInfo() override;
    int GetCurSel() const override;
    // An index of -1 clears the selection without a notification.
    bool SelectItem(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true) override;
    // The same under the name the program's profile strip uses.
    bool SelectItem1(int iIndex, bool bTakeFocus = false, bool bTriggerEvent = true);
    bool SelectMultiItem(int iIndex, bool bTakeFocus = false) override;
    bool UnSelectItem(int iIndex, bool bOthers = false) override;
    bool IsMultiSelect() const override;

    CDuiString GetDropBoxAttributeList() const;
    void SetDropBoxAttributeList(LPCTSTR pstrList);
    SIZE GetDropBoxSize() const;
    void SetDropBoxSize(SIZE szDropBox);
    // The face's own font and text colours; unset (-1, 0) they are the rows'.
    int GetFont() const;
    void SetFont(int index);
    DWORD GetTextColor() const;
    void SetTextColor(DWORD dwColor);
    DWORD GetDisabledTextColor() const;
    void SetDisabledTextColor(DWORD dwColor);
    RECT GetTextPadding() const;
    void SetTextPadding(RECT rc);
    LPCTSTR GetNormalImage() const;
    void SetNormalImage(LPCTSTR pStrImage);
    LPCTSTR GetHotImage() const;
    void SetHotImage(LPCTSTR pStrImage);
    LPCTSTR GetPushedImage() const;
    void SetPushedImage(LPCTSTR pStrImage);
    LPCTSTR GetFocusedImage() const;
    void SetFocusedImage(LPCTSTR pStrImage);
    LPCTSTR GetDisabledImage() const;
    void SetDisabledImage(LPCTSTR pStrImage);

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void Move(SIZE szOffset, bool bNeedInvalidate = true) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;
    bool GetShownText(TShownText& shown) override;

protected:
    void OnEnabledChanged() override;
    void ReindexFrom(int iStart);

    CComboWnd* m_pWindow = nullptr;
    int m_iCurSel = -1;
    RECT m_rcTextPadding = {0, 0, 0, 0};
    CStateImages m_images;
    CDuiString m_sDropBoxAttributes;
    SIZE m_szDropBox = {0, 150};
    UINT m_uButtonState = 0;
    int m_iFont = -1;
    DWORD m_dwTextColor = 0;
    DWORD m_dwDisabledTextColor = 0;
    TListInfoUI m_ListInfo;
};

} // namespace DuiLib
