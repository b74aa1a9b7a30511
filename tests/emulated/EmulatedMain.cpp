#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <string>

#include "app/program/Program.h"
#include "emulated/EmuControl.h"
#include "emulated/EmulatedDevices.h"

namespace {

bool HasOption(const wchar_t* commandLine, const wchar_t* option) {
    return commandLine && wcsstr(commandLine, option) != nullptr;
}

} // namespace

// The program on an emulated HID bus. The command line names the devices plugged at start:
// --keyboard, --mouse, --pad, --headset (all four when none is named), --none for none;
// --receiver plugs the keyboard and mouse through their 2.4 GHz receivers instead of their
// cables; --data <folder> (quoted when it holds spaces) is the per-user data folder. The window
// "ZeroveEmuControl" plugs and unplugs them later and acts on the window (EmuControl.h).
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int showMode) {
    const bool named = HasOption(commandLine, L"--keyboard") || HasOption(commandLine, L"--mouse") ||
                       HasOption(commandLine, L"--pad") || HasOption(commandLine, L"--headset") ||
                       HasOption(commandLine, L"--none");
    const bool receiver = HasOption(commandLine, L"--receiver");
    EmulatedDevices devices;
    if (!named || HasOption(commandLine, L"--keyboard"))
        devices.Plug(receiver ? L"keyboard-receiver" : L"keyboard");
    if (!named || HasOption(commandLine, L"--mouse"))
        devices.Plug(receiver ? L"mouse-receiver" : L"mouse");
    if (!named || HasOption(commandLine, L"--pad"))
        devices.Plug(L"pad");
    if (!named || HasOption(commandLine, L"--headset"))
        devices.Plug(L"headset");
    CMainWnd* window = nullptr;
    EmuControl control(devices, &window);
    MainWndOptions options;
    int count = 0;
    if (LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i + 1 < count; ++i)
            if (wcscmp(args[i], L"--data") == 0) {
                wchar_t full[MAX_PATH] = {};
                std::wstring folder =
                    GetFullPathNameW(args[i + 1], MAX_PATH, full, nullptr) ? full : args[i + 1];
                if (!folder.empty() && folder.back() != L'\\')
                    folder += L'\\';
                CreateDirectoryW(folder.c_str(), nullptr);
                options.appDataDir = folder.c_str();
            }
        LocalFree(args);
    }
    return RunProgram(instance, showMode, options, &window);
}
