#include <windows.h>

#include "hookdll/HookProtocol.h"

namespace {

// Touched only by the thread that installs the hook, which is also the thread the hook runs on.
HINSTANCE g_Module = nullptr;
HHOOK g_Hook = nullptr;
HWND g_Target = nullptr;
UINT g_Message = 0;

// A hung target must not stall the system's mouse input past the low-level hook time-out.
constexpr UINT kSendTimeoutMs = 200;

LRESULT CALLBACK MouseLLProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && lParam && g_Target) {
        HookProtocol::HookMouseEvent event;
        if (HookProtocol::MouseEventFromHook(wParam, *reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam),
                                             event)) {
            WPARAM w = 0;
            LPARAM l = 0;
            HookProtocol::EncodeMouseEvent(event, w, l);
            DWORD_PTR result = 0;
            SendMessageTimeoutW(g_Target, g_Message, w, l, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result);
        }
    }
    return CallNextHookEx(g_Hook, code, wParam, lParam);
}

void RemoveHook() {
    if (g_Hook)
        UnhookWindowsHookEx(g_Hook);
    g_Hook = nullptr;
    g_Target = nullptr;
    g_Message = 0;
}

} // namespace

extern "C" int WINAPI InstallHook(HWND target, int mode) {
    RemoveHook();
    if (!IsWindow(target))
        return 0;
    const int index = HookProtocol::MouseMessageIndex(mode);
    if (index < 0)
        return 1;
    const UINT message = RegisterWindowMessageW(HookProtocol::kHookMessageNames[index]);
    if (!message)
        return 0;
    g_Target = target;
    g_Message = message;
    g_Hook = SetWindowsHookExW(WH_MOUSE_LL, MouseLLProc, g_Module, 0);
    if (!g_Hook) {
        RemoveHook();
        return 0;
    }
    return 1;
}

extern "C" int WINAPI UnInstallHook(HWND target) {
    if (!g_Hook)
        return 1;
    // A capture whose window is gone serves nobody; one for a live other window is not ours to end.
    if (target != g_Target && IsWindow(g_Target))
        return 0;
    RemoveHook();
    return 1;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_Module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}
