#include "app/program/Program.h"

#include <ole2.h>
#include <objbase.h>

#include <new>

#include "app/program/FontResource.h"
#include "app/input/HookMessages.h"
#include "app/program/ProgramMessages.h"
#include "devices/base/DeviceControls.h"
#include "link/files/DebugLog.h"
#include "pages/common/PageControls.h"

using namespace DuiLib;

void InitSkinResources() {
    CPaintManagerUI::SetResourceType(1);
    CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath() + L"skin\\");
    CResourceManager::GetInstance()->LoadResource(L"res.xml", nullptr);
    RegisterPageControls();
    RegisterDeviceControls();
}

bool CreateMainWindow(CMainWnd& window) {
    // Hidden (the style without WS_VISIBLE): the window is laid out and starts its threads unseen,
    // and the end of the first device scan shows it once, at its fitted size and place.
    if (!window.Create(nullptr, kProgramTitle, kMainWindowStyle & ~WS_VISIBLE, 0, 0, 0, 800, 572))
        return false;
    window.FitWindowToMonitor();
    return true;
}

int RunProgram(HINSTANCE instance, int, MainWndOptions options, CMainWnd** created) {
    CFontResource fonts[4];
    static const wchar_t* const kFontFiles[4] = {
        L"Font\\Simplified_Chinese.ttf", L"Font\\Galvorin-Regular.otf", L"Font\\NotoSansThai-Regular.ttf",
        L"Font\\NotoSansCJKtc-Regular.otf"};
    // Two names may hold one face (one fallback face stands in for both Chinese fonts): it is held once.
    LoadFonts(fonts, kFontFiles, 4);

    if (FAILED(CoInitialize(nullptr)))
        return 0;
    OleInitialize(nullptr);

    const bool registered = RegisterActivationMessage();
    DebugLogF(L"软件标示：%d", int(WM_ACTIVATE_INSTANCE));
    if (!registered)
        return 0;

    HANDLE mutex = CreateMutexW(nullptr, TRUE, kProgramTitle);
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        DWORD recipients = BSM_APPLICATIONS;
        BroadcastSystemMessageW(BSF_POSTMESSAGE, &recipients, WM_ACTIVATE_INSTANCE, 0, 1);
        return 0;
    }

    CPaintManagerUI::SetInstance(instance);
    InitSkinResources();
    RegisterGuidMessages();
    RegisterHookMessages();

    CMainWnd* window = new (std::nothrow) CMainWnd(std::move(options));
    if (!window)
        return 0;
    CreateMainWindow(*window);
    if (created)
        *created = window;
    CPaintManagerUI::MessageLoop();
    if (created)
        *created = nullptr;

    // A worker thread that missed the join still points at the window: it is left to the
    // process's end rather than freed under the thread.
    if (window->HasStragglers())
        DebugLog(L"a worker thread outlived the shutdown; the main window is not freed");
    else
        delete window;
    CResourceManager::GetInstance()->Release();
    OleUninitialize();
    CoUninitialize();
    if (mutex)
        CloseHandle(mutex);
    return 0;
}
