#include <windows.h>

#include <cwchar>

#include "app/window/Program.h"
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
// cables. The window "ZeroveEmuControl" plugs and unplugs them later (EmuControl.h).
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
    return RunProgram(instance, showMode, MainWndOptions(), &window);
}
