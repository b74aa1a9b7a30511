/*
 * Runs a popup menu from a skin to the report of a click. Init stores its arguments and creates
 * the window; WM_CREATE arrives inside that call, and OnCreate builds the skin, sizes and places
 * the window and adds the menu to the list of open ones. A click reaches Notify, which posts a
 * heap record to the owner's window and asks the menu to close. The list of open menus has no lock
 * and belongs to the UI thread, while the set of posted records is guarded by a mutex.
 */
#include "dui/windows/UIMenu.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

#include "dui/core/UIContainer.h"
#include "dui/core/UIDlgBuilder.h"
#include "dui/windows/UIMenuElement.h"
#include "dui/layout/UIVerticalLayout.h"

namespace DuiLib {

namespace {

// The command records posted and not yet taken by their receiver.
std::mutex& PostedRecordsLock() {
    static std::mutex lock;
    return lock;
}

// Only addresses are compared and no pointer is followed, so a stale one can be looked up too.
std::set<const MenuCommandRecord*>& PostedRecords() {
    static std::set<const MenuCommandRecord*> records;
    return records;
}

// Kept in order of opening with the newest at the back, which GetTopMenu relies on.
std::vector<CMenuWnd*>& OpenMenus() {
    static std::vector<CMenuWnd*> menus;
    return menus;
}

// Removing a menu that is not listed does nothing, so both OnFinalMessage and the destructor can
// call this.
void Forget(CMenuWnd* pMenu) {
    auto& menus = OpenMenus();
    menus.erase(std::remove(menus.begin(), menus.end(), pMenu), menus.end());
}

void CopyText(TCHAR* dest, size_t size, const CDuiString& text) {
    // The size counts characters including the terminator: a name of 300 characters is cut to 255
    // in a field of 256.
    lstrcpynW(dest, text.GetData(), static_cast<int>(size));
}

} // namespace

CMenuWnd::~CMenuWnd() {
    Forget(this);
    // Destroyed here and not in the base destructor, so that OnFinalMessage still reaches this
    // class while m_pm is alive. The base then finds a null handle.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

void CMenuWnd::Init(CMenuElementUI* /*pOwner*/, STRINGorID xml, POINT point,
                    CPaintManagerUI* pMainPaintManager, std::map<CDuiString, bool>* /*pMenuCheckInfo*/,
                    DWORD dwAlignment) {
    if (m_hWnd)
        return;
    // A resource id is a small integer carried in the pointer. A null m_pXmlId tells OnCreate to
    // build from m_sXml instead.
    if (IS_INTRESOURCE(xml.m_lpstr)) {
        m_pXmlId = xml.m_lpstr;
    } else {
        m_sXml = xml.m_lpstr;
        m_pXmlId = nullptr;
    }
    // These members must be set before Create, because OnCreate reads them during that call.
    m_ptBase = point;
    m_dwAlignment = dwAlignment;
    m_pOwnerManager = pMainPaintManager;
    HWND hOwner = pMainPaintManager ? pMainPaintManager->GetPaintWindow() : nullptr;
    HWND hWnd = Create(hOwner, L"", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                       WS_EX_TOOLWINDOW | WS_EX_TOPMOST, 0, 0, 0, 0);
    if (!hWnd)
        return;
    ::ShowWindow(hWnd, SW_SHOW);
    // A popup opened from the notification area only loses the focus, and so closes, when it is
    // the foreground window.
    ::SetForegroundWindow(hWnd);
    ::SetFocus(hWnd);
}

CMenuWnd* CMenuWnd::GetTopMenu() {
    const auto& menus = OpenMenus();
    return menus.empty() ? nullptr : menus.back();
}

bool CMenuWnd::TakeCommandRecord(const MenuCommandRecord* pRecord) {
    std::lock_guard<std::mutex> hold(PostedRecordsLock());
    // Looking up and removing are one step under the lock, so of two callers with the same record
    // only one gets true.
    return PostedRecords().erase(pRecord) != 0;
}

void CMenuWnd::DestroyMenu() {
    // A copy is walked because each DestroyWindow leads to Forget, which erases from the real
    // list.
    std::vector<CMenuWnd*> menus = OpenMenus();
    for (CMenuWnd* pMenu : menus) {
        if (pMenu->m_hWnd && ::IsWindow(pMenu->m_hWnd))
            ::DestroyWindow(pMenu->m_hWnd);
    }
    OpenMenus().clear();
}

void CMenuWnd::Notify(TNotifyUI& msg) {
    if (msg.sType != DUI_MSGTYPE_CLICK || !msg.pSender || !msg.pSender->GetInterface(L"MenuElement"))
        return;
    HWND hOwner = m_pOwnerManager ? m_pOwnerManager->GetPaintWindow() : nullptr;
    if (hOwner && ::IsWindow(hOwner)) {
        auto* pRecord = new MenuCommandRecord();
        CopyText(pRecord->szName, 256, msg.pSender->GetName());
        CopyText(pRecord->szUserData, 1024, msg.pSender->GetUserData());
        CopyText(pRecord->szText, 1024, msg.pSender->GetText());
        pRecord->bChecked = FALSE;
        {
            // The record is listed before it is posted, or a quick receiver would not find it. The
            // block ends the lock before TakeCommandRecord below, which takes the same
            // non-recursive mutex and would otherwise deadlock.
            std::lock_guard<std::mutex> hold(PostedRecordsLock());
            PostedRecords().insert(pRecord);
        }
        // A failed post leaves no receiver to free the record, so it is taken back and freed here.
        if (!::PostMessageW(hOwner, WM_MENUCLICK, reinterpret_cast<WPARAM>(pRecord), 0)) {
            TakeCommandRecord(pRecord);
            CPaintManagerUI::DeletePtr(pRecord);
        }
    }
    Close(0);
}

CControlUI* CMenuWnd::CreateControl(LPCTSTR pstrClass) {
    if (NameCompare(pstrClass, L"Menu") == 0)
        return new CVerticalLayoutUI;
    if (NameCompare(pstrClass, L"MenuElement") == 0)
        return new CMenuElementUI;
    return nullptr;
}

SIZE CMenuWnd::MenuSize(CControlUI* pRoot, SIZE initSize) {
    SIZE sz = initSize;
    // Width and height are settled separately: an initSize of 200,0 keeps the 200 and works out
    // only the height.
    if (sz.cx <= 0)
        sz.cx = pRoot->GetFixedWidth() > 0 ? pRoot->GetFixedWidth() : 150;
    if (sz.cy <= 0) {
        int height = 0;
        if (auto* pContainer = static_cast<CContainerUI*>(pRoot->GetInterface(L"Container"))) {
            RECT rcInset = pContainer->GetInset();
            height = rcInset.top + rcInset.bottom;
            int shown = 0;
            for (int i = 0; i < pContainer->GetCount(); ++i) {
                CControlUI* pItem = pContainer->GetItemAt(i);
                // Hidden and floating items add neither height nor a gap. Three shown items of 24
                // without padding, insets of 2 and 2 and a child padding of 1 give 4 + 72 + 2 =
                // 78.
                if (!pItem->IsVisible() || pItem->IsFloat())
                    continue;
                RECT rcPadding = pItem->GetPadding();
                height += pItem->GetFixedHeight() + rcPadding.top + rcPadding.bottom;
                ++shown;
            }
            if (shown > 1)
                height += pContainer->GetChildPadding() * (shown - 1);
        }
        // A root without measurable items falls back to its own fixed height, and to 1 at the
        // least.
        sz.cy = height > 0 ? height : (pRoot->GetFixedHeight() > 0 ? pRoot->GetFixedHeight() : 1);
    }
    return sz;
}

LRESULT CMenuWnd::OnCreate() {
    m_pm.Init(m_hWnd);
    if (m_pOwnerManager) {
        int dpi = m_pOwnerManager->GetDPIObj()->GetDPI();
        if (dpi != m_pm.GetDPIObj()->GetDPI())
            m_pm.SetDPI(dpi);
    }
    CDialogBuilder builder;
    CControlUI* pRoot = m_pXmlId ? builder.Create(STRINGorID(m_pXmlId), nullptr, this, &m_pm)
                                 : builder.Create(m_sXml.GetData(), nullptr, this, &m_pm);
    m_buildErrors = builder.GetErrors();
    if (!pRoot) {
        CDuiString text;
        text.Format(L"[dui] menu skin \"%s\" did not build\n", m_pXmlId ? L"(resource)" : m_sXml.GetData());
        ::OutputDebugStringW(text.GetData());
        // A -1 from WM_CREATE makes the system destroy the window and return a null handle, at
        // which Init stops. The menu has not been listed yet.
        return -1;
    }
    m_pm.AttachDialog(pRoot);
    m_pm.AddNotifier(this);

    SIZE sz = MenuSize(pRoot, m_pm.GetInitSize());
    // For right alignment at x 500 and a width of 150, the left edge is 350.
    int x = (m_dwAlignment & eMenuAlignment_Right) ? m_ptBase.x - sz.cx : m_ptBase.x;
    int y = (m_dwAlignment & eMenuAlignment_Bottom) ? m_ptBase.y - sz.cy : m_ptBase.y;
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    if (::GetMonitorInfoW(::MonitorFromPoint(m_ptBase, MONITOR_DEFAULTTONEAREST), &mi)) {
        const RECT& rcWork = mi.rcWork;
        int maxX = static_cast<int>(rcWork.right - sz.cx);
        int maxY = static_cast<int>(rcWork.bottom - sz.cy);
        // The lower bound is applied last, so a menu larger than the work area starts at its left
        // or top edge. In an area from 0 to 1000, a menu 150 wide at 950 moves to 850.
        x = std::max(static_cast<int>(rcWork.left), std::min(x, maxX));
        y = std::max(static_cast<int>(rcWork.top), std::min(y, maxY));
    }
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, sz.cx, sz.cy, SWP_NOACTIVATE);
    OpenMenus().push_back(this);
    return 0;
}

LRESULT CMenuWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    case WM_CREATE:
        return OnCreate();
    // Answering 0 gives the client area the whole window and leaves no frame to paint.
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
        return 0;
    case WM_KILLFOCUS:
        // wParam is the window that gains the focus. Close only posts, so the message can still go
        // on to the paint manager below.
        if (reinterpret_cast<HWND>(wParam) != m_hWnd)
            Close(0);
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            Close(0);
        break;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            Close(0);
            return 0;
        }
        break;
    default:
        break;
    }
    LRESULT lRes = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes))
        return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void CMenuWnd::OnFinalMessage(HWND /*hWnd*/) {
    Forget(this);
    m_pm.RemoveNotifier(this);
}

} // namespace DuiLib
