/*
 * Creates a hidden popup window, binds a paint manager to it and forwards its messages there, with
 * the default procedure for whatever the manager leaves. PumpUntil lets a test wait for work that
 * depends on messages or time.
 */
#pragma once
#include "dui/core/UIManager.h"

#include <functional>

// A plain top-level window whose messages go to a paint manager, for tests of the core without the
// window classes.
class CoreTestWindow {
public:
    CoreTestWindow() {
        static bool registered = false;
        // Registering the same class name twice in a process fails, so only the first instance
        // does it.
        if (!registered) {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = &CoreTestWindow::Proc;
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.lpszClassName = L"DuiCoreTestWindow";
            wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
            ::RegisterClassW(&wc);
            registered = true;
        }
        m_hWnd = ::CreateWindowExW(0, L"DuiCoreTestWindow", L"core", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr,
                                   ::GetModuleHandleW(nullptr), this);
        m_pm.Init(m_hWnd);
    }
    ~CoreTestWindow() {
        // Runs before the members are destroyed, so the manager can still handle the closing
        // messages.
        if (m_hWnd) ::DestroyWindow(m_hWnd);
    }
    HWND GetHWND() const { return m_hWnd; }
    DuiLib::CPaintManagerUI& Manager() { return m_pm; }

    // Pumps messages until done() holds or the time bound passes.
    bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000) {
        DWORD start = ::GetTickCount();
        while (!done()) {
            // Unsigned subtraction gives the right span even when the tick count wraps. A
            // condition that already holds returns true before the time is looked at.
            if (::GetTickCount() - start > timeoutMs) return false;
            MSG msg;
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
            // Sleeps until input arrives, but for 10 ms at most, so a condition that changes
            // without a message is noticed too.
            if (!done()) ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        return true;
    }

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
        if (uMsg == WM_NCCREATE) {
            auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
            ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        }
        auto* self = reinterpret_cast<CoreTestWindow*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        // m_hWnd is set only when CreateWindowExW returns, so creation messages never reach a
        // manager that has not been initialised.
        if (self && self->m_hWnd == hWnd) {
            LRESULT lRes = 0;
            if (self->m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
        }
        return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }

    HWND m_hWnd = nullptr;
    DuiLib::CPaintManagerUI m_pm;
};
