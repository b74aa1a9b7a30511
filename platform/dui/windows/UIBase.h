#pragma once
#include <windows.h>

#include "dui/core/UIString.h"

namespace DuiLib {

// One native window driven by a C++ object: the object registers its window class on first
// Create, receives every message through HandleMessage and learns of the window's end through
// OnFinalMessage. A class that names a super class (GetSuperClassName) wraps that native
// control, keeping its window procedure as the default handling.
class CWindowWnd {
public:
    CWindowWnd() = default;
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    HWND GetHWND() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    bool RegisterWindowClass();
    bool RegisterSuperclass();

    HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT rc,
                HMENU hMenu = nullptr);
    HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x = CW_USEDEFAULT,
                int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, HMENU hMenu = nullptr);

    void ShowWindow(bool bShow = true, bool bTakeFocus = true);
    // Runs a nested message loop with the owner disabled until the window is gone; returns the
    // value given to Close, or 0 when the window was closed any other way (system close, a
    // WM_CLOSE from another window or process, whatever its parameters).
    UINT ShowModal();
    // Asks the window to close; nRet becomes the result of a running ShowModal.
    void Close(UINT nRet = IDOK);
    // The result a WM_CLOSE gives a modal loop: the value of Close when the window asked for its
    // own close, else 0 (a cancel).
    static UINT ModalResultOfClose(bool closeRequested, UINT closeResult) {
        return closeRequested ? closeResult : 0;
    }
    // Centres on the owner window, or on the work area when there is no visible owner; the
    // window stays inside the work area of its monitor.
    void CenterWindow();
    // Sets the big and small icon from the icon resource nRes of the UI library's instance.
    void SetIcon(UINT nRes);

    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0L);
    LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0L);
    void ResizeClient(int cx = -1, int cy = -1);

protected:
    virtual LPCTSTR GetWindowClassName() const = 0;
    virtual LPCTSTR GetSuperClassName() const { return nullptr; }
    virtual UINT GetClassStyle() const { return 0; }
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Called after the last message (WM_NCDESTROY), when GetHWND() is already null.
    virtual void OnFinalMessage(HWND hWnd);
    // True while ShowModal runs this window's loop.
    bool IsInModalLoop() const { return m_pModalResult != nullptr; }

    static LRESULT CALLBACK __WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK __ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
    WNDPROC m_OldWndProc = ::DefWindowProcW;

private:
    static LRESULT Dispatch(CWindowWnd* pThis, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    UINT* m_pModalResult = nullptr;
    bool m_CloseRequested = false;
    UINT m_CloseResult = 0;
};

} // namespace DuiLib
