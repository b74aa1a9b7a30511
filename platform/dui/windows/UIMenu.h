#pragma once
#include "dui/windows/UIBase.h"
#include "dui/core/UIManager.h"

#include <map>

namespace DuiLib {

class CMenuElementUI;

// Where the menu lies relative to its point: Left puts its left edge there, Right its right
// edge, Top its top edge, Bottom its bottom edge.
enum MenuAlignment {
    eMenuAlignment_Left = 1 << 1,
    eMenuAlignment_Top = 1 << 2,
    eMenuAlignment_Right = 1 << 3,
    eMenuAlignment_Bottom = 1 << 4,
};

// Posted to the owner window when an item is clicked; wParam is a MenuCommandRecord* that the
// receiver frees with CPaintManagerUI::DeletePtr after CMenuWnd::TakeCommandRecord accepted it.
#define WM_MENUCLICK (WM_USER + 121)

struct MenuCommandRecord {
    TCHAR szName[256];
    TCHAR szUserData[1024];
    TCHAR szText[1024];
    BOOL bChecked;
};

// A popup menu built from a menu skin: a Window whose root container ("Menu" or any layout)
// holds "MenuElement" items. It opens at a point, closes when it loses the focus, on Escape or
// after an item click, and reports the click to the owner's window. The object outlives its
// window: whoever created it deletes it (deleting an open menu closes it).
class CMenuWnd : public CWindowWnd, public INotifyUI, public IDialogBuilderCallback {
public:
    CMenuWnd() = default;
    ~CMenuWnd() override;

    // Builds xml and shows the menu. The menu's size is the skin's Window size, or the root's
    // fixed width (150 without one) and the sum of its items' heights. pOwner (sub-menus) and
    // pMenuCheckInfo (check states) are not kept by this menu.
    void Init(CMenuElementUI* pOwner, STRINGorID xml, POINT point, CPaintManagerUI* pMainPaintManager,
              std::map<CDuiString, bool>* pMenuCheckInfo = nullptr,
              DWORD dwAlignment = eMenuAlignment_Left | eMenuAlignment_Top);
    // Closes every open menu of the process at once.
    static void DestroyMenu();
    // True once for a record this layer posted and nobody took yet: the receiver then owns and
    // frees it. A WM_MENUCLICK from anywhere else (another process, a stale pointer) gives false
    // and must be ignored. Any thread.
    static bool TakeCommandRecord(const MenuCommandRecord* pRecord);
    // The menu opened last that is still open, or nullptr. UI thread.
    static CMenuWnd* GetTopMenu();
    // The size a menu skin's window takes, as Init describes it, from the skin's Window size
    // (0,0 for none) and its built root.
    static SIZE MenuSize(CControlUI* pRoot, SIZE initSize);

    CPaintManagerUI* GetManager() { return &m_pm; }
    const std::vector<CDuiString>& GetBuildErrors() const { return m_buildErrors; }

    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(LPCTSTR pstrClass) override;

protected:
    LPCTSTR GetWindowClassName() const override { return L"DuiMenuWnd"; }
    UINT GetClassStyle() const override { return CS_DBLCLKS; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    LRESULT OnCreate();

    CPaintManagerUI m_pm;
    CPaintManagerUI* m_pOwnerManager = nullptr;
    CDuiString m_sXml;
    LPCTSTR m_pXmlId = nullptr;
    POINT m_ptBase = {0, 0};
    DWORD m_dwAlignment = eMenuAlignment_Left | eMenuAlignment_Top;
    std::vector<CDuiString> m_buildErrors;
};

} // namespace DuiLib
