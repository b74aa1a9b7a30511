#pragma once
#include "dui/controls/UILabel.h"
#include "dui/controls/UIStateImages.h"

namespace DuiLib {

// A clickable label: status images and colours for normal, hot, pushed, focused and disabled,
// a fore image, and an optional tab layout page it selects when clicked.
class CButtonUI : public CLabelUI {
public:
    CButtonUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    bool Activate() override;
    void DoEvent(TEventUI& event) override;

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
    LPCTSTR GetForeImage() const;
    void SetForeImage(LPCTSTR pStrImage);
    LPCTSTR GetHotForeImage() const;
    void SetHotForeImage(LPCTSTR pStrImage);

    void SetHotBkColor(DWORD dwColor);
    DWORD GetHotBkColor() const;
    void SetPushedBkColor(DWORD dwColor);
    DWORD GetPushedBkColor() const;
    void SetDisabledBkColor(DWORD dwColor);
    DWORD GetDisabledBkColor() const;
    void SetHotTextColor(DWORD dwColor);
    DWORD GetHotTextColor() const;
    void SetPushedTextColor(DWORD dwColor);
    DWORD GetPushedTextColor() const;
    void SetFocusedTextColor(DWORD dwColor);
    DWORD GetFocusedTextColor() const;

    // The page of a tab layout (found by name in the window) that a click on the button selects.
    void BindTabIndex(int iTabIndex);
    void BindTabLayoutName(LPCTSTR pTabLayoutName);
    void BindTriggerTabSel(int iSetSelectIndex = -1, bool bTriggerEvent = true);
    void RemoveBindTabIndex();
    int GetBindTabLayoutIndex() const;
    LPCTSTR GetBindTabLayoutName() const;

    UINT GetButtonState() const { return m_uButtonState; }

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkColor(HDC hDC) override;
    void PaintText(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;

protected:
    void OnEnabledChanged() override;
    // Sets one of the button's image or colour attributes; false when the name is not one of them.
    bool SetButtonAttribute(LPCTSTR pstrName, LPCTSTR pstrValue);
    void PaintForeImage(HDC hDC);

    UINT m_uButtonState = 0;

    DWORD m_dwHotBkColor = 0;
    DWORD m_dwPushedBkColor = 0;
    DWORD m_dwDisabledBkColor = 0;
    DWORD m_dwHotTextColor = 0;
    DWORD m_dwPushedTextColor = 0;
    DWORD m_dwFocusedTextColor = 0;

    CStateImages m_images;
    CDuiString m_sHotForeImage;
    CDuiString m_sPushedForeImage;
    CDuiString m_sForeImage;

    int m_iBindTabIndex = -1;
    CDuiString m_sBindTabLayoutName;
};

} // namespace DuiLib
