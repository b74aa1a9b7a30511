/*
 * Gives a test a window, a paint manager and a root layout that are ready once the constructor
 * returns. Window messages reach the manager through WndProc, and notifications come back through
 * Notify into a list that tests read with Notes and Count and empty with Clear. Controls added to
 * Root later get their positions from a further call to Layout.
 */
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "dui/core/UIManager.h"
#include "dui/layout/UIVerticalLayout.h"

// A real window with its own paint manager, a vertical root layout and a record of every
// notification, for tests that drive controls directly.
class ControlHost : public DuiLib::INotifyUI {
public:
    struct Note {
        std::wstring type;
        DuiLib::CControlUI* sender;
        WPARAM wParam;
        LPARAM lParam;
    };

    explicit ControlHost(bool bVisible = false, int cx = 400, int cy = 300) {
        static bool s_registered = false;
        // A window class can be registered only once per process under one name, while each test
        // makes its own host.
        if (!s_registered) {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = &ControlHost::WndProc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"ControlHostWnd";
            wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
            RegisterClassW(&wc);
            s_registered = true;
        }
        m_hWnd = CreateWindowExW(0, L"ControlHostWnd", L"host", WS_POPUP | (bVisible ? WS_VISIBLE : 0), 0, 0,
                                 cx, cy, nullptr, nullptr, GetModuleHandleW(nullptr), this);
        m_pm.Init(m_hWnd);
        m_pRoot = new DuiLib::CVerticalLayoutUI;
        m_pm.AttachDialog(m_pRoot);
        // Added after the root is attached, so the record starts with the layout below.
        m_pm.AddNotifier(this);
        Layout(cx, cy);
    }
    ~ControlHost() override {
        // Unhooked first, so that nothing sent during the window's destruction is recorded. The
        // manager is a member and is still alive while the window goes.
        m_pm.RemoveNotifier(this);
        DestroyWindow(m_hWnd);
    }

    DuiLib::CPaintManagerUI& Manager() { return m_pm; }
    DuiLib::CVerticalLayoutUI* Root() { return m_pRoot; }
    HWND Hwnd() const { return m_hWnd; }

    // Lays the tree out at once, as the first paint would.
    void Layout(int cx = 400, int cy = 300) { m_pRoot->SetPos({0, 0, cx, cy}, false); }

    void Notify(DuiLib::TNotifyUI& msg) override {
        // The type is copied as text, but the sender stays a bare pointer: do not follow it once
        // the control is deleted.
        m_notes.push_back({msg.sType.GetData(), msg.pSender, msg.wParam, msg.lParam});
    }
    std::vector<Note>& Notes() { return m_notes; }
    int Count(const wchar_t* type) const {
        int n = 0;
        for (const Note& note : m_notes)
            n += note.type == type ? 1 : 0;
        return n;
    }
    void Clear() { m_notes.clear(); }

    static DuiLib::TEventUI MouseEvent(int type, DuiLib::CControlUI* pSender, POINT pt) {
        DuiLib::TEventUI e;
        e.Type = type;
        e.pSender = pSender;
        e.ptMouse = pt;
        e.dwTimestamp = GetTickCount();
        return e;
    }

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
        if (uMsg == WM_NCCREATE) {
            // Keeps the this pointer given to CreateWindowExW, so later messages can find their
            // host.
            SetWindowLongPtrW(
                hWnd, GWLP_USERDATA,
                reinterpret_cast<LONG_PTR>(reinterpret_cast<LPCREATESTRUCTW>(lParam)->lpCreateParams));
        }
        auto* self = reinterpret_cast<ControlHost*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        LRESULT lRes = 0;
        // False until Init has run, so messages sent during creation go to the default procedure.
        if (self != nullptr && uMsg != WM_NCCREATE && self->m_pm.GetPaintWindow() == hWnd &&
            self->m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) {
            return lRes;
        }
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }

    HWND m_hWnd = nullptr;
    DuiLib::CPaintManagerUI m_pm;
    DuiLib::CVerticalLayoutUI* m_pRoot = nullptr;
    std::vector<Note> m_notes;
};
