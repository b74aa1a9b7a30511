#pragma once
#include "dui/core/UIDefine.h"

namespace DuiLib {

// The text a control paints and how: the renderer draws `text` inside `rc` in the manager's
// font `font` with the DT_* flags `style`. Layout checks measure it the same way.
struct TShownText {
    CDuiString text;
    RECT rc = {0, 0, 0, 0};
    int font = -1;
    UINT style = 0;
};

class CControlUI {
public:
    CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;
    virtual ~CControlUI();

    virtual CDuiString GetName() const;
    virtual void SetName(LPCTSTR pstrName);
    virtual LPCTSTR GetClass() const;
    virtual LPVOID GetInterface(LPCTSTR pstrName);
    virtual UINT GetControlFlags() const;

    virtual bool Activate();
    virtual CPaintManagerUI* GetManager() const;
    virtual void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true);
    virtual CControlUI* GetParent() const;

    // A control in resource-text mode holds a text id and shows the current language's text for it.
    virtual CDuiString GetText() const;
    virtual void SetText(LPCTSTR pstrText);
    bool IsResourceText() const;
    void SetResourceText(bool bResource);

    DWORD GetBkColor() const;
    void SetBkColor(DWORD dwBackColor);
    DWORD GetBkColor2() const;
    void SetBkColor2(DWORD dwBackColor);
    DWORD GetBkColor3() const;
    void SetBkColor3(DWORD dwBackColor);
    LPCTSTR GetBkImage() const;
    void SetBkImage(LPCTSTR pStrImage);
    DWORD GetBorderColor() const;
    void SetBorderColor(DWORD dwBorderColor);
    DWORD GetFocusBorderColor() const;
    void SetFocusBorderColor(DWORD dwBorderColor);
    int GetBorderSize() const;
    void SetBorderSize(int nSize);
    SIZE GetBorderRound() const;
    void SetBorderRound(SIZE cxyRound);

    // Draws an image descriptor into the control's rectangle, clipped to the current paint rectangle.
    bool DrawImage(HDC hDC, LPCTSTR pStrImage, LPCTSTR pStrModify = nullptr);
    // The same, with the image's light tinted by a colour (0x00BBGGRR) at a level 0..255.
    bool DrawImage(HDC hDC, LPCTSTR pStrImage, DWORD dwColor, int iLevel, bool bLit);

    virtual const RECT& GetPos() const;
    virtual void SetPos(RECT rc, bool bNeedInvalidate = true);
    virtual void Move(SIZE szOffset, bool bNeedInvalidate = true);
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    virtual int GetX() const;
    virtual int GetY() const;
    virtual RECT GetPadding() const;
    virtual void SetPadding(RECT rcPadding);
    virtual SIZE GetFixedXY() const;
    virtual void SetFixedXY(SIZE szXY);
    virtual int GetFixedWidth() const;
    virtual void SetFixedWidth(int cx);
    virtual int GetFixedHeight() const;
    virtual void SetFixedHeight(int cy);
    virtual int GetMinWidth() const;
    virtual void SetMinWidth(int cx);
    virtual int GetMaxWidth() const;
    virtual void SetMaxWidth(int cx);
    virtual int GetMinHeight() const;
    virtual void SetMinHeight(int cy);
    virtual int GetMaxHeight() const;
    virtual void SetMaxHeight(int cy);

    virtual CDuiString GetToolTip() const;
    virtual void SetToolTip(LPCTSTR pstrText);
    virtual void SetToolTipWidth(int nWidth);
    virtual int GetToolTipWidth() const;
    // A tool tip in two parts: the title is shown in bold above the text; the text is the tool tip.
    virtual CDuiString GetUserToolTitle() const;
    virtual void SetUserToolTitle(LPCTSTR pstrTitle);
    virtual CDuiString GetUserToolText() const;
    virtual void SetUserToolText(LPCTSTR pstrText);

    // A standard cursor (IDC_... as a number) shown over the control; 0 leaves the class's own.
    virtual WORD GetCursor() const;
    virtual void SetCursor(WORD wCursor);
    // A colour as the window's skin colour adjustment shows it; no skin sets an adjustment, so
    // the colour comes back unchanged.
    DWORD GetAdjustColor(DWORD dwColor) const;

    virtual TCHAR GetShortcut() const;
    virtual void SetShortcut(TCHAR ch);
    virtual bool IsContextMenuUsed() const;
    virtual void SetContextMenuUsed(bool bMenuUsed);

    virtual const CDuiString& GetUserData() const;
    virtual void SetUserData(LPCTSTR pstrText);
    virtual UINT_PTR GetTag() const;
    virtual void SetTag(UINT_PTR pTag);

    // Visible is the control's own flag; a control is shown when it and every parent are visible.
    virtual bool IsVisible() const;
    virtual void SetVisible(bool bVisible = true);
    virtual void SetInternVisible(bool bVisible = true);
    // Enabled is the control's own flag, as visibility is; a control takes input and paints as enabled
    // only when it and every parent are enabled.
    virtual bool IsEnabled() const;
    virtual void SetEnabled(bool bEnable = true);
    virtual void SetInternEnabled(bool bEnable = true);
    // The control's own flag alone, whatever its parents: what the program set with SetEnabled.
    bool IsOwnEnabled() const { return m_bEnabled; }
    virtual bool IsMouseEnabled() const;
    virtual void SetMouseEnabled(bool bEnable = true);
    virtual bool IsKeyboardEnabled() const;
    virtual void SetKeyboardEnabled(bool bEnable = true);
    virtual bool IsFocused() const;
    virtual void SetFocus();
    virtual bool IsFloat() const;
    virtual void SetFloat(bool bFloat = true);

    virtual CControlUI* FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags);

    void Invalidate();
    bool IsUpdateNeeded() const;
    void NeedUpdate();
    void NeedParentUpdate();

    virtual void Init();
    virtual void DoInit();

    virtual void Event(TEventUI& event);
    virtual void DoEvent(TEventUI& event);

    // Unknown names and bad values are reported through the skin report channel, never ignored silently.
    virtual void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue);
    // name="value" pairs separated by spaces, as in a skin element or a Default/Style list.
    void SetAttributeList(LPCTSTR pstrList);

    virtual SIZE EstimateSize(SIZE szAvailable);

    // Returns false when painting stopped at pStopControl.
    virtual bool Paint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl = nullptr);
    virtual bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl);
    virtual void PaintBkColor(HDC hDC);
    virtual void PaintBkImage(HDC hDC);
    virtual void PaintStatusImage(HDC hDC);
    virtual void PaintText(HDC hDC);
    virtual void PaintBorder(HDC hDC);
    // What PaintText draws now; false when the control paints no text (the rectangle, font and
    // style are then those a text would take, where the control has them).
    virtual bool GetShownText(TShownText& shown);
    virtual void DoPostPaint(HDC hDC, const RECT& rcPaint);

    void SetVirtualWnd(LPCTSTR pstrValue);
    CDuiString GetVirtualWnd() const;

protected:
    // Called after IsEnabled() changed, through the own flag or a parent's; a disabled control
    // gives up the focus. Overrides drop their pressed and hot states here.
    virtual void OnEnabledChanged();

    // The hot flag of a control's own button state: set when the pointer enters the control while it
    // is enabled (and bCanBeHot), cleared when it leaves, repainting on each change. Other events are
    // ignored, so callers still pass the event on as before.
    void TrackHotState(const TEventUI& event, UINT& uButtonState, bool bCanBeHot = true);

    // A control that takes no mouse input hands its mouse events on: to its parent, or to its
    // base class TBase when it has none. True when the event was handed on.
    template <class TBase> bool PassOnIgnoredMouseEvent(TEventUI& event) {
        if (IsMouseEnabled() || event.Type <= UIEVENT__MOUSEBEGIN || event.Type >= UIEVENT__MOUSEEND)
            return false;
        if (m_pParent != nullptr)
            m_pParent->DoEvent(event);
        else
            static_cast<TBase*>(this)->TBase::DoEvent(event);
        return true;
    }

    CPaintManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    CDuiString m_sVirtualWnd;
    CDuiString m_sName;
    bool m_bUpdateNeeded = true;
    bool m_bMenuUsed = false;
    RECT m_rcItem = {0, 0, 0, 0};
    RECT m_rcPadding = {0, 0, 0, 0};
    SIZE m_cXY = {0, 0};
    SIZE m_cxyFixed = {0, 0};
    SIZE m_cxyMin = {0, 0};
    SIZE m_cxyMax = {9999, 9999};
    bool m_bVisible = true;
    bool m_bInternVisible = true;
    bool m_bEnabled = true;
    bool m_bInternEnabled = true;
    bool m_bMouseEnabled = true;
    bool m_bKeyboardEnabled = true;
    bool m_bFocused = false;
    bool m_bFloat = false;
    bool m_bSetPos = false;
    bool m_bResourceText = false;

    CDuiString m_sText;
    CDuiString m_sToolTip;
    CDuiString m_sToolTitle;
    WORD m_wCursor = 0;
    TCHAR m_chShortcut = 0;
    CDuiString m_sUserData;
    UINT_PTR m_pTag = 0;
    int m_nTooltipWidth = 300;

    DWORD m_dwBackColor = 0;
    DWORD m_dwBackColor2 = 0;
    DWORD m_dwBackColor3 = 0;
    CDuiString m_sBkImage;
    DWORD m_dwBorderColor = 0;
    DWORD m_dwFocusBorderColor = 0;
    int m_nBorderSize = 0;
    SIZE m_cxyBorderRound = {0, 0};
    RECT m_rcPaint = {0, 0, 0, 0};
};

} // namespace DuiLib
