// WorkTool.exe: asks the configuration program for its device list and checks the answer.
//
//   WorkTool.exe [--target-class C] [--target-title T] [--title W] [--timeout MS]
//                [--expect VID,PID,TYPE]...
//
// Opens a top-level window titled W ("WorkTool"), posts WM_WORKTOOL_QUERY to the program's main
// window (class C "MainWnd", title T "TARVIK Zerove Keyboard Voraz") and waits for the 1024-byte
// WM_COPYDATA answer (dwData 5) from that window. With --expect the rows must be exactly those
// given, in order. Exit code: 0 a good answer, 1 a bad one, 2 no answer in time, 3 bad arguments.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "app/window/WorkToolBlock.h"

namespace {

struct Options {
    std::wstring targetClass = L"MainWnd";
    std::wstring targetTitle = L"TARVIK Zerove Keyboard Voraz";
    std::wstring title = WorkToolBlock::kToolTitle;
    DWORD timeoutMs = 5000;
    bool checkRows = false;
    std::vector<WorkToolBlock::Row> expected;
};

struct State {
    Options options;
    HWND target = nullptr;
    int result = -1;
};

State g_State;

bool ParseRow(const wchar_t* text, WorkToolBlock::Row& row) {
    wchar_t* end = nullptr;
    long v[3];
    const wchar_t* at = text;
    for (int i = 0; i < 3; ++i) {
        v[i] = std::wcstol(at, &end, 0);
        if (end == at || (i < 2 && *end != L','))
            return false;
        at = end + 1;
    }
    if (*end != 0)
        return false;
    row = {int32_t(v[0]), int32_t(v[1]), int32_t(v[2])};
    return true;
}

bool ParseArguments(Options& o) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv)
        return false;
    bool ok = true;
    for (int i = 1; i < argc && ok; ++i) {
        const std::wstring a = argv[i];
        const wchar_t* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) {
            ok = false;
        } else if (a == L"--target-class") {
            o.targetClass = value;
        } else if (a == L"--target-title") {
            o.targetTitle = value;
        } else if (a == L"--title") {
            o.title = value;
        } else if (a == L"--timeout") {
            o.timeoutMs = DWORD(std::wcstoul(value, nullptr, 10));
        } else if (a == L"--expect") {
            WorkToolBlock::Row row;
            ok = ParseRow(value, row);
            o.expected.push_back(row);
            o.checkRows = true;
        } else {
            ok = false;
        }
        ++i;
    }
    LocalFree(argv);
    return ok;
}

int CheckBlock(const COPYDATASTRUCT* cds) {
    std::vector<WorkToolBlock::Row> rows;
    if (!cds || cds->dwData != WorkToolBlock::kCopyDataKind ||
        !WorkToolBlock::Decode(cds->lpData, cds->cbData, rows)) {
        std::fwprintf(stderr, L"WorkTool: the answer is not a device list block\n");
        return 1;
    }
    if (g_State.options.checkRows && !(rows == g_State.options.expected)) {
        std::fwprintf(stderr, L"WorkTool: %u rows, not the %u expected\n", unsigned(rows.size()),
                      unsigned(g_State.options.expected.size()));
        return 1;
    }
    if (!g_State.options.checkRows && rows.empty()) {
        std::fwprintf(stderr, L"WorkTool: the list is empty\n");
        return 1;
    }
    return 0;
}

LRESULT CALLBACK ToolProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COPYDATA) {
        // Only the program's main window answers for it.
        if (HWND(wParam) != g_State.target || g_State.result >= 0)
            return FALSE;
        g_State.result = CheckBlock(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        PostQuitMessage(0);
        return TRUE;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    if (!ParseArguments(g_State.options)) {
        std::fwprintf(stderr, L"WorkTool: bad arguments\n");
        return 3;
    }
    const UINT query = RegisterWindowMessageW(L"{4695579F-999A-41d4-9FAF-EFFCE93EBF18}");
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ToolProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"WorkToolWindow";
    RegisterClassW(&wc);
    HWND self = CreateWindowExW(0, wc.lpszClassName, g_State.options.title.c_str(), WS_OVERLAPPED, 0, 0, 100,
                                100, nullptr, nullptr, instance, nullptr);
    if (!self || !query)
        return 2;

    const DWORD start = GetTickCount();
    bool asked = false;
    while (g_State.result < 0) {
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= g_State.options.timeoutMs)
            break;
        if (!asked) {
            // The program may still be starting: look for its window until it is there.
            g_State.target =
                FindWindowW(g_State.options.targetClass.c_str(), g_State.options.targetTitle.c_str());
            if (g_State.target)
                asked = PostMessageW(g_State.target, query, 0, 0) != 0;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, asked ? g_State.options.timeoutMs - elapsed : 50,
                                  QS_ALLINPUT);
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT)
                break;
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    DestroyWindow(self);
    if (g_State.result < 0) {
        std::fwprintf(stderr, asked ? L"WorkTool: no answer\n" : L"WorkTool: program window not found\n");
        return 2;
    }
    return g_State.result;
}
