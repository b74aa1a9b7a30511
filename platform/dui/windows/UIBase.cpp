/*
 * Ties a native window to a C++ object and routes its messages there. Create registers the class
 * and passes the object as the creation parameter; the window procedure stores that pointer at
 * WM_NCCREATE, finds it again for later messages and hands both to Dispatch. Dispatch calls
 * HandleMessage, stops exceptions, and at WM_NCDESTROY clears the handle before OnFinalMessage.
 * Close leaves its result in the object, from where Dispatch copies it into the local variable of
 * a running ShowModal.
 */
#include "dui/windows/UIBase.h"

#include "dui/core/UIManager.h"

#include <exception>

namespace DuiLib {

namespace {

// Registration, class lookup and creation all use this instance, since a window class is found by
// its name together with its instance. Without one set in the paint manager, the module of the
// executable serves.
HINSTANCE LibraryInstance() {
    HINSTANCE hInst = CPaintManagerUI::GetInstance();
    return hInst ? hInst : ::GetModuleHandleW(nullptr);
}

// Native controls may use GWLP_USERDATA themselves; superclassed windows keep the object here.
const wchar_t kControlProp[] = L"DuiWindowObject";

// Superclassed controls get their own class name so that the native class stays untouched.
CDuiString SuperclassName(LPCTSTR superName, LPCTSTR ownName) {
    // With the super class "EDIT" and no name of its own, the result is "DuiEDIT".
    // RegisterSuperclass and Create both call this, so the name registered is the name created.
    CDuiString name(ownName ? ownName : L"");
    if (name.IsEmpty()) {
        name = L"Dui";
        name += superName;
    }
    return name;
}

void TraceException(const char* what) {
    wchar_t text[256];
    wsprintfW(text, L"[dui] exception stopped at the window procedure: %hs\n", what ? what : "unknown");
    ::OutputDebugStringW(text);
}

} // namespace

// The links are cut before DestroyWindow, so the messages it sends find no object: neither
// HandleMessage nor OnFinalMessage runs from here. The derived part is already gone by now, so a
// class that needs its own handlers to see the end must destroy the window in its own destructor.
CWindowWnd::~CWindowWnd() {
    // A window that outlives its object must not call back into freed memory.
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        HWND hWnd = m_hWnd;
        // Each slot is cleared only if it holds this object; a native control may keep a value of
        // its own in the user data.
        if (::GetPropW(hWnd, kControlProp) == this)
            ::RemovePropW(hWnd, kControlProp);
        if (::GetWindowLongPtrW(hWnd, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
            ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        m_hWnd = nullptr;
        ::DestroyWindow(hWnd);
    }
}

bool CWindowWnd::RegisterWindowClass() {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = GetClassStyle();
    wc.lpfnWndProc = CWindowWnd::__WndProc;
    wc.hInstance = LibraryInstance();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = GetWindowClassName();
    if (::RegisterClassExW(&wc))
        return true;
    // The second and later objects of a class end up here, which counts as success. The style and
    // procedure of the first registration stay in force.
    return ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool CWindowWnd::RegisterSuperclass() {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    // A null instance finds the system's own classes; a class registered by the library's module
    // is tried next.
    if (!::GetClassInfoExW(nullptr, GetSuperClassName(), &wc) &&
        !::GetClassInfoExW(LibraryInstance(), GetSuperClassName(), &wc))
        return false;
    // Stored before registering, because each object needs the native procedure for its default
    // handling, even when the class already exists and registration fails for that reason.
    m_OldWndProc = wc.lpfnWndProc;
    CDuiString name = SuperclassName(GetSuperClassName(), GetWindowClassName());
    wc.lpfnWndProc = CWindowWnd::__ControlProc;
    wc.hInstance = LibraryInstance();
    wc.lpszClassName = name.GetData();
    if (::RegisterClassExW(&wc))
        return true;
    return ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT rc,
                        HMENU hMenu) {
    return Create(hwndParent, pstrName, dwStyle, dwExStyle, rc.left, rc.top, rc.right - rc.left,
                  rc.bottom - rc.top, hMenu);
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x, int y,
                        int cx, int cy, HMENU hMenu) {
    // An object drives one window at a time. The handle goes back to null at WM_NCDESTROY, after
    // which Create works again.
    if (m_hWnd)
        return nullptr;
    CDuiString className;
    if (GetSuperClassName()) {
        if (!RegisterSuperclass())
            return nullptr;
        className = SuperclassName(GetSuperClassName(), GetWindowClassName());
    } else {
        if (!RegisterWindowClass())
            return nullptr;
        className = GetWindowClassName();
    }
    // The handle comes from the call, not from the object: a window whose creation fails may
    // already have ended its object in OnFinalMessage.
    return ::CreateWindowExW(dwExStyle, className.GetData(), pstrName ? pstrName : L"", dwStyle, x, y, cx, cy,
                             hwndParent, hMenu, LibraryInstance(), this);
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
    if (!::IsWindow(m_hWnd))
        return;
    ::ShowWindow(m_hWnd, bShow ? (bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

UINT CWindowWnd::ShowModal() {
    if (!::IsWindow(m_hWnd))
        return 0;
    // The handle is kept in a local too, because the loop condition is still tested after the
    // object may have been deleted.
    HWND hWnd = m_hWnd;
    HWND hOwner = ::GetWindow(hWnd, GW_OWNER);
    ::ShowWindow(hWnd, SW_SHOWNORMAL);
    if (hOwner)
        ::EnableWindow(hOwner, FALSE);
    // The object may delete itself when its window ends, so the result lands in a local.
    UINT nResult = 0;
    m_pModalResult = &nResult;
    MSG msg = {};
    bool quit = false;
    while (::IsWindow(hWnd)) {
        BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        // GetMessageW gives 0 for WM_QUIT and -1 for an error; in neither case is there a message
        // to dispatch.
        if (got == 0) {
            quit = true;
            break;
        }
        if (got < 0)
            break;
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    // A surviving window means the loop ended by quit or error, and the object still points at
    // nResult, which is about to go out of scope. If the window is gone, the object may be too, so
    // it is not touched.
    if (::IsWindow(hWnd))
        m_pModalResult = nullptr;
    // Dispatch has already enabled the owner if a WM_CLOSE came through. This call covers the
    // other ends: a direct DestroyWindow, a quit or an error.
    if (hOwner)
        ::EnableWindow(hOwner, TRUE);
    // The outer loop must see the quit that ended this one.
    if (quit)
        ::PostQuitMessage(static_cast<int>(msg.wParam));
    return nResult;
}

void CWindowWnd::Close(UINT nRet) {
    if (!::IsWindow(m_hWnd))
        return;
    // The result stays with the window: WM_CLOSE's parameters can come from any process.
    m_CloseResult = nRet;
    // The message is posted, so Close returns while the window still exists and can be called from
    // inside a handler. If it is called again before the message is handled, the later nRet wins.
    m_CloseRequested = true;
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0L);
}

void CWindowWnd::CenterWindow() {
    if (!::IsWindow(m_hWnd))
        return;
    RECT rcWnd = {};
    ::GetWindowRect(m_hWnd, &rcWnd);
    int width = rcWnd.right - rcWnd.left;
    int height = rcWnd.bottom - rcWnd.top;
    HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    if (!hOwner && (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_CHILD))
        hOwner = ::GetParent(m_hWnd);
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoW(::MonitorFromWindow(hOwner ? hOwner : m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
    RECT rcArea = mi.rcWork;
    RECT rcCenter = rcArea;
    // A minimized owner's rectangle lies off screen, so the work area is used for centring
    // instead.
    if (hOwner && ::IsWindowVisible(hOwner) && !::IsIconic(hOwner))
        ::GetWindowRect(hOwner, &rcCenter);
    // With an owner from 100 to 500 and a window 200 wide, x is 300 - 100 = 200.
    int x = (rcCenter.left + rcCenter.right) / 2 - width / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - height / 2;
    // The right edge is corrected before the left, so the left wins when the window is too wide:
    // 1200 in an area from 0 to 1000 gives -200, then 0. The vertical pair works the same way and
    // keeps the top in view.
    if (x + width > rcArea.right)
        x = rcArea.right - width;
    if (x < rcArea.left)
        x = rcArea.left;
    if (y + height > rcArea.bottom)
        y = rcArea.bottom - height;
    if (y < rcArea.top)
        y = rcArea.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::SetIcon(UINT nRes) {
    if (!::IsWindow(m_hWnd))
        return;
    // The resource is loaded once for each size the system asks for. A load that fails leaves that
    // icon as it was.
    HICON hBig = static_cast<HICON>(::LoadImageW(LibraryInstance(), MAKEINTRESOURCEW(nRes), IMAGE_ICON,
                                                 ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON),
                                                 LR_DEFAULTCOLOR));
    if (hBig)
        ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hBig));
    HICON hSmall = static_cast<HICON>(::LoadImageW(LibraryInstance(), MAKEINTRESOURCEW(nRes), IMAGE_ICON,
                                                   ::GetSystemMetrics(SM_CXSMICON),
                                                   ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    if (hSmall)
        ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hSmall));
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // A non-zero value only says the message was queued, not that it was handled.
    return ::PostMessageW(m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::ResizeClient(int cx, int cy) {
    if (!::IsWindow(m_hWnd))
        return;
    RECT rc = {};
    if (!::GetClientRect(m_hWnd, &rc))
        return;
    // The client rectangle starts at 0,0, so right and bottom are its width and height; -1 keeps
    // the present one.
    if (cx != -1)
        rc.right = cx;
    if (cy != -1)
        rc.bottom = cy;
    DWORD style = static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE));
    DWORD exStyle = static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE));
    // The frame grows outwards from the client area, so left and top can turn negative. For a
    // client width of 300 and borders of 8, left is -8 and right 308, and the window becomes 316
    // wide.
    if (!::AdjustWindowRectEx(&rc, style, ::GetMenu(m_hWnd) != nullptr, exStyle))
        return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // For a plain window m_OldWndProc is DefWindowProcW, for a superclassed one the native
    // control's procedure. Overrides come here with what they do not handle themselves.
    return ::CallWindowProcW(m_OldWndProc, m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND /*hWnd*/) {}

LRESULT CWindowWnd::Dispatch(CWindowWnd* pThis, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    try {
        // The result is written before HandleMessage runs, since handling WM_CLOSE can destroy the
        // window and delete the object.
        if (uMsg == WM_CLOSE && pThis->m_pModalResult) {
            *pThis->m_pModalResult = ModalResultOfClose(pThis->m_CloseRequested, pThis->m_CloseResult);
            // Whatever closes the window (Close, the system close), the owner must be enabled
            // before the window hides, or activation passes to some other program's window.
            if (HWND hOwner = ::GetWindow(hWnd, GW_OWNER))
                ::EnableWindow(hOwner, TRUE);
        }
        if (uMsg == WM_CLOSE) {
            LRESULT lRes = pThis->HandleMessage(uMsg, wParam, lParam);
            // A close the window refused leaves nothing pending for the next WM_CLOSE (the object
            // may be gone when the window is).
            if (::IsWindow(hWnd))
                pThis->m_CloseRequested = false;
            return lRes;
        }
        if (uMsg != WM_NCDESTROY)
            return pThis->HandleMessage(uMsg, wParam, lParam);
        // WM_NCDESTROY bypasses HandleMessage. OnFinalMessage comes last because it may delete the
        // object; after it only the local lRes is used.
        LRESULT lRes = ::CallWindowProcW(pThis->m_OldWndProc, hWnd, uMsg, wParam, lParam);
        pThis->m_hWnd = nullptr;
        pThis->m_pModalResult = nullptr;
        pThis->OnFinalMessage(hWnd);
        return lRes;
    } catch (const std::exception& e) {
        TraceException(e.what());
    } catch (...) {
        TraceException(nullptr);
    }
    // An exception must not unwind through the system's frames that called the window procedure.
    // The 0 is read according to the message: it makes creation fail for WM_NCCREATE but lets it
    // go on for WM_CREATE.
    return 0;
}

LRESULT CALLBACK CWindowWnd::__WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* pThis = nullptr;
    if (uMsg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<LPCREATESTRUCTW>(lParam);
        pThis = static_cast<CWindowWnd*>(cs->lpCreateParams);
        pThis->m_hWnd = hWnd;
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pThis));
    } else {
        pThis = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        // The link goes before Dispatch, whose OnFinalMessage may delete the object; a message
        // arriving later then finds no pointer.
        if (uMsg == WM_NCDESTROY && pThis)
            ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
    }
    // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE, when no object is
    // linked yet.
    if (!pThis)
        return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    return Dispatch(pThis, hWnd, uMsg, wParam, lParam);
}

// Works as __WndProc does, but keeps the object in a window property, which must be removed before
// the window is gone.
LRESULT CALLBACK CWindowWnd::__ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* pThis = nullptr;
    if (uMsg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<LPCREATESTRUCTW>(lParam);
        pThis = static_cast<CWindowWnd*>(cs->lpCreateParams);
        pThis->m_hWnd = hWnd;
        ::SetPropW(hWnd, kControlProp, static_cast<HANDLE>(pThis));
    } else {
        pThis = static_cast<CWindowWnd*>(::GetPropW(hWnd, kControlProp));
        if (uMsg == WM_NCDESTROY && pThis)
            ::RemovePropW(hWnd, kControlProp);
    }
    if (!pThis)
        return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    return Dispatch(pThis, hWnd, uMsg, wParam, lParam);
}

} // namespace DuiLib
