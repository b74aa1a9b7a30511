#pragma once
#include "dui/windows/UIBase.h"
#include "dui/core/UIManager.h"
#include "dui/windows/UINotifyPump.h"
#include "dui/core/UIResourceManager.h"

namespace DuiLib {

// A top-level window whose content is a skin: on WM_CREATE it builds GetSkinFile into its paint
// manager (asking CreateControl for the tags the library does not know), registers itself as
// notifier and pre-message filter and calls InitWindow. The window has no non-client area: the
// skin's "caption" rectangle drags it, its "sizebox" edges size it and its "roundcorner" clips it.
// Messages go to the On... handler of their type, then to HandleCustomMessage, then to the paint
// manager, then to the default window procedure, each step only while the message is unhandled.
class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback,
                       public IQueryControlText {
public:
    WindowImplBase() = default;
    ~WindowImplBase() override = default;

    virtual void InitWindow() {}
    void OnFinalMessage(HWND hWnd) override;
    void Notify(TNotifyUI& msg) override;
    DUI_DECLARE_MESSAGE_MAP()
    // The title-bar buttons: "closebtn" closes with 0, "minbtn", "maxbtn" and "restorebtn" send the
    // matching system command. The base map routes nothing here; a window's own map routes
    // "click" to it when it wants this handling.
    virtual void OnClick(TNotifyUI& msg);
    // True when pControl does not take the mouse itself, so that the caption may drag through it.
    virtual BOOL IsInStaticControl(CControlUI* pControl);

protected:
    virtual CDuiString GetSkinType() { return CDuiString(); }
    virtual CDuiString GetSkinFile() = 0;
    // Used when no resource path is set yet: the skin folder below the instance path.
    virtual CDuiString GetSkinFolder() { return CDuiString(); }
    virtual LPCTSTR GetManagerName() { return nullptr; }
    virtual void InitResource() {}
    // Escape closes a window that runs modally, with 0; Enter and everything else pass on.
    virtual LRESULT ResponseDefaultKeyEvent(WPARAM wParam);

    CPaintManagerUI m_pm;

public:
    UINT GetClassStyle() const override { return CS_DBLCLKS; }
    CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) override;

    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcActivate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcCalcSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnMouseWheel(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnMouseHover(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnChar(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnKeyDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnSetFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnLButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual LRESULT OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    virtual LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

private:
    void SwapZoomButtons(bool bZoomed);
};

} // namespace DuiLib
