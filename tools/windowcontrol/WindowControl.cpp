// A small driver for scripts and end-to-end tests: starts a program and waits for its window,
// reports where the window is, and closes it cleanly. Exit code 0 on success, 1 on a time-out,
// 2 on bad arguments.
//
//   WindowControl launch <class> <title> <timeout ms> <exe> [arguments...]
//       starts exe, waits until a visible top-level window of that class and title exists and
//       prints "<ms from start> <left> <top> <width> <height>"
//   WindowControl wait <class> <title> <timeout ms>
//       waits for the visible window and prints "<left> <top> <width> <height>"
//   WindowControl close <class> <title> <timeout ms>
//       sends the window WM_CLOSE and waits until its process has ended
//   WindowControl post <class> <title> <timeout ms> <message> <wParam> <lParam>
//       posts a message (numbers in C notation) to the window
//   WindowControl send <class> <title> <timeout ms> <dwData> <text>
//       sends the text (UTF-16, with its terminating zero) by WM_COPYDATA and exits 0 when the
//       window answers non-zero
//   WindowControl state <class> <title> <timeout ms>
//       prints "visible", "hidden" or "none"
//   WindowControl pid <class> <title> <timeout ms>
//       prints the id of the process that owns the window (1 when there is no window)
//   WindowControl waitexit <class> <title> <timeout ms>
//       waits until the process of the window has ended (0); 1 when the time is up or there is
//       no window to find the process by (a window gone says nothing of its process)
//   WindowControl waitpid <pid> <timeout ms>
//       waits until the process has ended (0; also when no such process exists), or the time
//       is up (1)
#include <windows.h>


#include <cstdio>
#include <cwchar>
#include <string>

namespace {

HWND FindShownWindow(const wchar_t* cls, const wchar_t* title) {
    HWND hwnd = FindWindowW(cls, title);
    return hwnd && IsWindowVisible(hwnd) ? hwnd : nullptr;
}

HWND WaitForWindow(const wchar_t* cls, const wchar_t* title, DWORD timeoutMs, HANDLE process) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (HWND hwnd = FindShownWindow(cls, title))
            return hwnd;
        if (GetTickCount() - start >= timeoutMs)
            return nullptr;
        if (process && WaitForSingleObject(process, 0) == WAIT_OBJECT_0)
            return nullptr;
        Sleep(10);
    }
}

void PrintRect(HWND hwnd) {
    RECT rc = {};
    GetWindowRect(hwnd, &rc);
    std::printf("%ld %ld %ld %ld\n", rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

// Whether the process that owns hwnd ends within the time (true when it cannot be opened, i.e.
// it has ended already).
bool ProcessIdEnds(DWORD pid, DWORD timeoutMs) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process)
        return GetLastError() == ERROR_INVALID_PARAMETER;
    const bool ended = WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

bool ProcessEnds(HWND hwnd, DWORD timeoutMs, bool closeFirst) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (closeFirst)
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
    const bool ended = !process || WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0;
    if (process)
        CloseHandle(process);
    return ended;
}

std::wstring Quote(const wchar_t* arg) {
    std::wstring out = L"\"";
    out += arg;
    out += L"\"";
    return out;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 4 && std::wstring(argv[1]) == L"waitpid")
        return ProcessIdEnds(DWORD(wcstoul(argv[2], nullptr, 0)), DWORD(_wtoi(argv[3]))) ? 0 : 1;
    if (argc < 5)
        return 2;
    const std::wstring command = argv[1];
    const wchar_t* cls = argv[2];
    const wchar_t* title = argv[3];
    const DWORD timeout = DWORD(_wtoi(argv[4]));
    if (command == L"launch" && argc >= 6) {
        std::wstring line = Quote(argv[5]);
        for (int i = 6; i < argc; ++i)
            line += L" " + Quote(argv[i]);
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        LARGE_INTEGER frequency = {}, begin = {}, end = {};
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&begin);
        if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return 1;
        CloseHandle(pi.hThread);
        HWND hwnd = WaitForWindow(cls, title, timeout, pi.hProcess);
        QueryPerformanceCounter(&end);
        CloseHandle(pi.hProcess);
        if (!hwnd)
            return 1;
        std::printf("%.0f ", double(end.QuadPart - begin.QuadPart) * 1000.0 / double(frequency.QuadPart));
        PrintRect(hwnd);
        return 0;
    }
    if (command == L"wait") {
        HWND hwnd = WaitForWindow(cls, title, timeout, nullptr);
        if (!hwnd)
            return 1;
        PrintRect(hwnd);
        return 0;
    }
    if (command == L"close") {
        HWND hwnd = FindWindowW(cls, title);
        return !hwnd || ProcessEnds(hwnd, timeout, true) ? 0 : 1;
    }
    if (command == L"post" && argc >= 8) {
        HWND hwnd = WaitForWindow(cls, title, timeout, nullptr);
        if (!hwnd)
            hwnd = FindWindowW(cls, title);
        if (!hwnd)
            return 1;
        const UINT message = UINT(wcstoul(argv[5], nullptr, 0));
        return PostMessageW(hwnd, message, WPARAM(wcstoul(argv[6], nullptr, 0)), LPARAM(wcstol(argv[7], nullptr, 0)))
                   ? 0
                   : 1;
    }
    if (command == L"send" && argc >= 7) {
        HWND hwnd = FindWindowW(cls, title);
        if (!hwnd)
            return 1;
        COPYDATASTRUCT data = {};
        data.dwData = ULONG_PTR(wcstoul(argv[5], nullptr, 0));
        data.cbData = DWORD((wcslen(argv[6]) + 1) * sizeof(wchar_t));
        data.lpData = argv[6];
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutW(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, timeout,
                                 &answer))
            return 1;
        return answer ? 0 : 1;
    }
    if (command == L"state") {
        HWND hwnd = FindWindowW(cls, title);
        std::printf("%s\n", !hwnd ? "none" : IsWindowVisible(hwnd) ? "visible" : "hidden");
        return 0;
    }
    if (command == L"waitexit") {
        HWND hwnd = FindWindowW(cls, title);
        return hwnd && ProcessEnds(hwnd, timeout, false) ? 0 : 1;
    }
    if (command == L"pid") {
        HWND hwnd = WaitForWindow(cls, title, timeout, nullptr);
        if (!hwnd)
            hwnd = FindWindowW(cls, title);
        DWORD pid = 0;
        if (!hwnd || !GetWindowThreadProcessId(hwnd, &pid))
            return 1;
        std::printf("%lu\n", pid);
        return 0;
    }
    return 2;
}
