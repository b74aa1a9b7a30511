/*
 * Runs a skinned, frameless window by joining Win32 messages, the paint manager and the
 * notification maps. WM_CREATE builds the skin and registers the window with m_pm; OnFinalMessage
 * takes those registrations back. HandleMessage offers each message to its typed handler and then
 * down a chain, with bHandled deciding where it stops. Control notifications take a separate path,
 * from Notify through NotifyPump to the message maps. Sizing, dragging and maximising, which a
 * system frame would normally provide, come from the hit-test, min/max and system command
 * handlers.
 */
#include "dui/windows/WinImplBase.h"

#include <windowsx.h>

#include "dui/core/UIControl.h"
#include "dui/core/UIDlgBuilder.h"

namespace DuiLib {

// An empty map between the two macros holds just the end row; derived windows name this class as
// their base so that the walk continues to CNotifyPump.
DUI_BEGIN_MESSAGE_MAP(WindowImplBase, CNotifyPump)
DUI_END_MESSAGE_MAP()

void WindowImplBase::OnFinalMessage(HWND /*hWnd*/) {
    // The filter and notifier entries hold pointers to this object, so they must go before it can
    // be destroyed.
    m_pm.RemovePreMessageFilter(this);
    m_pm.RemoveNotifier(this);
    m_pm.RemoveAllTimers();
}

void WindowImplBase::Notify(TNotifyUI& msg) {
    // The result is dropped: a notification that no map handles is ignored here.
    NotifyPump(msg);
}

void WindowImplBase::OnClick(TNotifyUI& msg) {
    if (!msg.pSender)
        return;
    CDuiString name = msg.pSender->GetName();
    if (name == L"closebtn")
        Close(0);
    else if (name == L"minbtn")
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    else if (name == L"maxbtn")
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    else if (name == L"restorebtn")
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
}

// The test asks for interfaces, not class names, so a derived control that passes unknown names to
// its base is recognised as that base. A point with no control counts as static, which keeps bare
// caption area draggable.
BOOL WindowImplBase::IsInStaticControl(CControlUI* pControl) {
    if (!pControl)
        return TRUE;
    static const LPCTSTR kInteractive[] = {L"Button", L"Option", L"Edit", L"RichEdit",
                                           L"Slider", L"Combo",  L"List", L"ScrollBar"};
    for (LPCTSTR name : kInteractive)
        if (pControl->GetInterface(name))
            return FALSE;
    return TRUE;
}

LRESULT WindowImplBase::ResponseDefaultKeyEvent(WPARAM wParam) {
    // Escape is the dialog cancel; on a window without a modal loop (a main window) it would end
    // the program, so it passes on there.
    if (wParam == VK_ESCAPE && IsInModalLoop()) {
        Close(0);
        return TRUE;
    }
    return FALSE;
}

CControlUI* WindowImplBase::CreateControl(LPCTSTR /*pstrClass*/) {
    return nullptr;
}

LPCTSTR WindowImplBase::QueryControlText(LPCTSTR /*lpstrId*/, LPCTSTR /*lpstrType*/) {
    return nullptr;
}

// Pre-message filter entry, registered in OnCreate. Only Enter and Escape are looked at, and
// bHandled is set only for a nonzero result, so otherwise the caller's value stays and the key
// goes on to normal dispatch.
LRESULT WindowImplBase::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM /*lParam*/, bool& bHandled) {
    if (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        LRESULT lRes = ResponseDefaultKeyEvent(wParam);
        if (lRes)
            bHandled = true;
        return lRes;
    }
    return 0;
}

// Clearing bHandled sends the message on down the chain in HandleMessage, where the default
// procedure can still act on it. The other handlers that do only this are override points; an
// override that leaves bHandled TRUE ends the processing.
LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

// Handling this keeps the default procedure from drawing a standard caption over the skin. When
// wParam is 0 the window is being deactivated, and TRUE is needed to let that proceed. A minimised
// window passes the message on instead.
LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    if (::IsIconic(m_hWnd))
        bHandled = FALSE;
    return (wParam == 0) ? TRUE : FALSE;
}

// Returning 0 with bHandled still TRUE keeps the proposed rectangle unchanged, so no space is set
// aside for a frame.
LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM, BOOL& /*bHandled*/) {
    // The skin draws the whole window: the client area is the window rectangle.
    return 0;
}

// Counting as handled, this stops the default frame painting.
LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, BOOL& /*bHandled*/) {
    return 0;
}

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL& /*bHandled*/) {
    // The signed macros matter: on a monitor left of or above the primary one, screen coordinates
    // are negative.
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(m_hWnd, &pt);
    RECT rcClient = {};
    ::GetClientRect(m_hWnd, &rcClient);
    // Edges come before the caption, so the top strip resizes instead of dragging; a maximised
    // window has no sizing edges. With a size box of 4 on every side and an 800 by 600 client
    // area, x = 796 is on the right edge because 796 >= 800 - 4, and with y = 2 the result is
    // HTTOPRIGHT.
    if (!::IsZoomed(m_hWnd)) {
        RECT rcSizeBox = m_pm.GetSizeBox();
        bool left = pt.x < rcClient.left + rcSizeBox.left;
        bool right = pt.x >= rcClient.right - rcSizeBox.right;
        if (pt.y < rcClient.top + rcSizeBox.top)
            return left ? HTTOPLEFT : (right ? HTTOPRIGHT : HTTOP);
        if (pt.y >= rcClient.bottom - rcSizeBox.bottom)
            return left ? HTBOTTOMLEFT : (right ? HTBOTTOMRIGHT : HTBOTTOM);
        if (left)
            return HTLEFT;
        if (right)
            return HTRIGHT;
    }
    // The caption's left and right are margins from the client edges, while top and bottom are y
    // positions. For example, {0, 0, 0, 32} covers the full width for y from 0 to 31.
    RECT rcCaption = m_pm.GetCaptionRect();
    if (pt.x >= rcClient.left + rcCaption.left && pt.x < rcClient.right - rcCaption.right &&
        pt.y >= rcCaption.top && pt.y < rcCaption.bottom) {
        // Over an interactive control the result falls through to HTCLIENT, so caption buttons
        // still get their clicks.
        if (IsInStaticControl(m_pm.FindControl(pt)))
            return HTCAPTION;
    }
    return HTCLIENT;
}

// Fills the structure in place and then leaves the message unhandled, so later steps in the chain
// see these limits. A skin minimum or maximum of 0 keeps the value the system supplied.
LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
    auto* lpMMI = reinterpret_cast<LPMINMAXINFO>(lParam);
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    // The maximised position is relative to the monitor, not the desktop. On a monitor starting at
    // x = 1920 whose work area starts at 1980, the position is 60.
    if (::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi)) {
        // Maximised, the window covers the work area of its monitor, not the taskbar.
        lpMMI->ptMaxPosition.x = mi.rcWork.left - mi.rcMonitor.left;
        lpMMI->ptMaxPosition.y = mi.rcWork.top - mi.rcMonitor.top;
        lpMMI->ptMaxSize.x = mi.rcWork.right - mi.rcWork.left;
        lpMMI->ptMaxSize.y = mi.rcWork.bottom - mi.rcWork.top;
    }
    SIZE szMin = m_pm.GetMinInfo();
    if (szMin.cx > 0)
        lpMMI->ptMinTrackSize.x = szMin.cx;
    if (szMin.cy > 0)
        lpMMI->ptMinTrackSize.y = szMin.cy;
    SIZE szMax = m_pm.GetMaxInfo();
    if (szMax.cx > 0)
        lpMMI->ptMaxTrackSize.x = szMax.cx;
    if (szMax.cy > 0)
        lpMMI->ptMaxTrackSize.y = szMax.cy;
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnMouseWheel(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnMouseHover(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    SIZE szRound = m_pm.GetRoundCorner();
    // A minimised window is skipped because its rectangle is not its normal size.
    if (!::IsIconic(m_hWnd) && (szRound.cx != 0 || szRound.cy != 0)) {
        RECT rcWnd = {};
        ::GetWindowRect(m_hWnd, &rcWnd);
        // The region's right and bottom edges are exclusive, hence the extra 1: an 800 by 600
        // window passes 801 and 601.
        HRGN hRgn = ::CreateRoundRectRgn(0, 0, rcWnd.right - rcWnd.left + 1, rcWnd.bottom - rcWnd.top + 1,
                                         szRound.cx, szRound.cy);
        // The window owns the region after SetWindowRgn succeeds.
        if (hRgn && !::SetWindowRgn(m_hWnd, hRgn, TRUE))
            ::DeleteObject(hRgn);
    }
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnChar(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

// Either button may be absent from the skin.
void WindowImplBase::SwapZoomButtons(bool bZoomed) {
    CControlUI* pMax = m_pm.FindControl(L"maxbtn");
    CControlUI* pRestore = m_pm.FindControl(L"restorebtn");
    if (pMax)
        pMax->SetVisible(!bZoomed);
    if (pRestore)
        pRestore->SetVisible(bZoomed);
}

LRESULT WindowImplBase::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    // The system uses the low four bits of wParam internally, so they must be masked off before
    // comparing.
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        bHandled = TRUE;
        SendMessage(WM_CLOSE, 0, 0);
        return 0;
    }
    // The zoom state is read before and after the default procedure, which carries out the command
    // before returning. The buttons are swapped only on a real change, and then !bZoomed is the
    // new state. IsWindow guards against the command having destroyed the window.
    bool bZoomed = ::IsZoomed(m_hWnd) != FALSE;
    LRESULT lRes = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    if (::IsWindow(m_hWnd) && (::IsZoomed(m_hWnd) != FALSE) != bZoomed)
        SwapZoomButtons(!bZoomed);
    bHandled = TRUE;
    return lRes;
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, BOOL& /*bHandled*/) {
    LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    // The style change takes effect on the frame only through SWP_FRAMECHANGED below, which makes
    // the system recalculate the client area.
    style &= ~WS_CAPTION;
    ::SetWindowLongW(m_hWnd, GWL_STYLE, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);

    // Runs before the resource path check, so an override can set its own path and the default is
    // then not applied.
    InitResource();
    m_pm.Init(m_hWnd, GetManagerName());
    m_pm.AddPreMessageFilter(this);
    // The path is static, shared by all windows: the first window to find it empty sets it for
    // later ones.
    if (CPaintManagerUI::GetResourcePath().IsEmpty()) {
        CDuiString path = CPaintManagerUI::GetInstancePath();
        path += GetSkinFolder();
        CPaintManagerUI::SetResourcePath(path.GetData());
    }

    CDuiString skin = GetSkinFile();
    CDuiString type = GetSkinType();
    CDialogBuilder builder;
    CControlUI* pRoot =
        builder.Create(skin.GetData(), type.IsEmpty() ? nullptr : type.GetData(), this, &m_pm);
    // Returning -1 from WM_CREATE makes the system destroy the window and the creation call fail.
    if (!pRoot) {
        CDuiString text;
        text.Format(L"[dui] window skin \"%s\" did not build; the window is not created\n", skin.GetData());
        ::OutputDebugStringW(text.GetData());
        return -1;
    }
    // The control tree and the notifier are in place before InitWindow, so an override can find
    // controls there.
    m_pm.AttachDialog(pRoot);
    m_pm.AddNotifier(this);
    InitWindow();
    return 0;
}

LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnSetFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnMouseMove(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    LRESULT lRes = 0;
    // Starts TRUE, so a typed handler consumes its message unless it clears the flag; messages
    // without a case clear it in the default branch.
    BOOL bHandled = TRUE;
    switch (uMsg) {
    case WM_CREATE:
        lRes = OnCreate(uMsg, wParam, lParam, bHandled);
        break;
    case WM_CLOSE:
        lRes = OnClose(uMsg, wParam, lParam, bHandled);
        break;
    case WM_DESTROY:
        lRes = OnDestroy(uMsg, wParam, lParam, bHandled);
        break;
    case WM_NCACTIVATE:
        lRes = OnNcActivate(uMsg, wParam, lParam, bHandled);
        break;
    case WM_NCCALCSIZE:
        lRes = OnNcCalcSize(uMsg, wParam, lParam, bHandled);
        break;
    case WM_NCPAINT:
        lRes = OnNcPaint(uMsg, wParam, lParam, bHandled);
        break;
    case WM_NCHITTEST:
        lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled);
        break;
    case WM_GETMINMAXINFO:
        lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled);
        break;
    case WM_MOUSEWHEEL:
        lRes = OnMouseWheel(uMsg, wParam, lParam, bHandled);
        break;
    case WM_SIZE:
        lRes = OnSize(uMsg, wParam, lParam, bHandled);
        break;
    case WM_CHAR:
        lRes = OnChar(uMsg, wParam, lParam, bHandled);
        break;
    case WM_SYSCOMMAND:
        lRes = OnSysCommand(uMsg, wParam, lParam, bHandled);
        break;
    case WM_KEYDOWN:
        lRes = OnKeyDown(uMsg, wParam, lParam, bHandled);
        break;
    case WM_KILLFOCUS:
        lRes = OnKillFocus(uMsg, wParam, lParam, bHandled);
        break;
    case WM_SETFOCUS:
        lRes = OnSetFocus(uMsg, wParam, lParam, bHandled);
        break;
    case WM_LBUTTONUP:
        lRes = OnLButtonUp(uMsg, wParam, lParam, bHandled);
        break;
    case WM_LBUTTONDOWN:
        lRes = OnLButtonDown(uMsg, wParam, lParam, bHandled);
        break;
    case WM_MOUSEMOVE:
        lRes = OnMouseMove(uMsg, wParam, lParam, bHandled);
        break;
    case WM_MOUSEHOVER:
        lRes = OnMouseHover(uMsg, wParam, lParam, bHandled);
        break;
    default:
        bHandled = FALSE;
        break;
    }
    if (bHandled)
        return lRes;
    // Reset for the custom handler, which has the opposite convention: it must set the flag to
    // TRUE to consume a message.
    bHandled = FALSE;
    lRes = HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    if (bHandled)
        return lRes;
    // The paint manager comes after both handler stages, so a message consumed earlier never
    // reaches the controls. It returns its result through lRes.
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes))
        return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

} // namespace DuiLib
