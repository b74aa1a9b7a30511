#pragma once
#include "dui/controls/UILabel.h"
#include "dui/controls/UIStateImages.h"

#include <climits>

namespace DuiLib {

class CEditWnd;

// A text field. While it has the focus a native edit child window sits over it and takes the
// typing; every change is copied back at once ("textchanged"), Enter sends "return".
class CEditUI : public CLabelUI {
    friend class CEditWnd;

public:
    CEditUI();
    ~CEditUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override;

    void SetText(LPCTSTR pstrText) override;
    void SetMaxChar(UINT uMax);
    UINT GetMaxChar() const;
    void SetReadOnly(bool bReadOnly);
    bool IsReadOnly() const;
    void SetPasswordMode(bool bPasswordMode);
    bool IsPasswordMode() const;
    void SetPasswordChar(TCHAR cPasswordChar);
    TCHAR GetPasswordChar() const;
    void SetNumberOnly(bool bNumberOnly);
    bool IsNumberOnly() const;
    // A number-only edit whose typed value leaves this range is set to the nearer bound when
    // the typing ends.
    void SetMinValue(int nMin);
    int GetMinValue() const;
    void SetMaxValue(int nMax);
    int GetMaxValue() const;
    // Shown greyed while the text is empty.
    void SetTipValue(LPCTSTR pStrTipValue);
    LPCTSTR GetTipValue() const;
    void SetTipValueColor(DWORD dwColor);
    DWORD GetTipValueColor() const;

    LPCTSTR GetNormalImage() const;
    void SetNormalImage(LPCTSTR pStrImage);
    LPCTSTR GetHotImage() const;
    void SetHotImage(LPCTSTR pStrImage);
    LPCTSTR GetFocusedImage() const;
    void SetFocusedImage(LPCTSTR pStrImage);
    LPCTSTR GetDisabledImage() const;
    void SetDisabledImage(LPCTSTR pStrImage);
    void SetNativeEditBkColor(DWORD dwBkColor);
    DWORD GetNativeEditBkColor() const;

    // The native window while the edit has the focus, else nullptr.
    HWND GetNativeWindow() const;

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void Move(SIZE szOffset, bool bNeedInvalidate = true) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;
    // The text, the tip value while the text is empty, or the password characters.
    bool GetShownText(TShownText& shown) override;

protected:
    void OnEnabledChanged() override;
    // Window styles of the native edit beyond WS_CHILD.
    virtual DWORD GetEditStyle() const;
    void OpenNativeWindow();
    // Copies the native text back, applies the value range and destroys the window.
    void CloseNativeWindow();
    void OnNativeTextChanged(const CDuiString& sText);
    void OnNativeReturn();
    CDuiString ClampToRange(const CDuiString& sText) const;
    // The native edit's text colour, as the control's own text is drawn.
    DWORD GetNativeEditTextColor() const;

    CEditWnd* m_pWindow = nullptr;
    UINT m_uMaxChar = 255;
    bool m_bReadOnly = false;
    bool m_bPasswordMode = false;
    bool m_bNumberOnly = false;
    TCHAR m_cPasswordChar = _T('*');
    int m_nMinValue = INT_MIN;
    int m_nMaxValue = INT_MAX;
    UINT m_uButtonState = 0;
    CStateImages m_images;
    CDuiString m_sTipValue;
    DWORD m_dwTipValueColor = 0xFFBAC0C5;
    // 0: the native edit takes the control's background colour, else white.
    DWORD m_dwEditBkColor = 0;
};

} // namespace DuiLib
