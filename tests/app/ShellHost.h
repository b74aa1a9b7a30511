#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/window/MainWnd.h"
#include "app/program/ProgramMessages.h"
#include "app/program/Program.h"
#include "devices/base/DeviceControls.h"
#include "link/ProfileTestFolder.h"
#include "pages/common/PageControls.h"

// A real main window built from the program's skin, on the test display, with a temporary
// per-user data folder and the repository's default data; worker threads and the companion are
// off unless a test turns them on. Start() creates the window and pumps until "windowinit" has
// run (the window then hides itself, as at program start).
class ShellHost {
public:
    explicit ShellHost(MainWndOptions options = Defaults()) {
        static bool s_Prepared = false;
        if (!s_Prepared) {
            DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
            DuiLib::CPaintManagerUI::SetResourceType(1);
            DuiLib::CPaintManagerUI::SetResourcePath(Folder(L"/skin/").c_str());
            DuiLib::CResourceManager::GetInstance()->LoadResource(L"res.xml", nullptr);
            RegisterPageControls();
            RegisterDeviceControls();
            RegisterActivationMessage();
            RegisterGuidMessages();
            s_Prepared = true;
        }
        if (options.appDataDir.IsEmpty())
            options.appDataDir = m_Data.Path(L"") + L"\\";
        // Test processes run side by side on one registry: each host has a key of its own.
        if (options.settingsKey.IsEmpty()) {
            static int s_Hosts = 0;
            options.settingsKey = (L"SOFTWARE\\ZeroveTests\\" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                                   std::to_wstring(++s_Hosts))
                                      .c_str();
        }
        if (options.defaultDataDir.IsEmpty())
            options.defaultDataDir = Folder(L"/DefaultData/").c_str();
        m_Window = new CMainWnd(options);
    }
    ~ShellHost() {
        if (m_Window->GetHWND() && ::IsWindow(m_Window->GetHWND()))
            ::DestroyWindow(m_Window->GetHWND());
        Pump(50);
        const DuiLib::CDuiString key = m_Window->GetOptions().settingsKey;
        delete m_Window;
        RegDeleteTreeW(HKEY_CURRENT_USER, key);
    }

    static MainWndOptions Defaults() {
        MainWndOptions options;
        options.startWorkers = false;
        options.launchCompanion = false;
        return options;
    }
    static std::wstring Folder(const wchar_t* sub) {
        std::wstring s = RESOURCES_DIR + std::wstring(sub);
        for (wchar_t& c : s)
            if (c == L'/')
                c = L'\\';
        return s;
    }

    bool Start() {
        m_Window->Create(nullptr, kProgramTitle, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 1000, 640);
        return PumpUntil([this] { return m_Window->GetLanguageIndex() >= 0; }, 5000);
    }

    // Pumps this thread's messages until done() holds or the time is up.
    template <class F> static bool PumpUntil(F done, DWORD timeoutMs) {
        const DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > timeoutMs)
                return false;
            Pump(0);
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        return true;
    }
    static void Pump(DWORD forMs) {
        const DWORD start = GetTickCount();
        do {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if (forMs)
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        } while (GetTickCount() - start < forMs);
    }

    CMainWnd& Window() { return *m_Window; }
    HWND Hwnd() { return m_Window->GetHWND(); }
    const ProfileTestFolder& Data() const { return m_Data; }

private:
    ProfileTestFolder m_Data;
    CMainWnd* m_Window = nullptr;
};
