#include <windows.h>

#include <cwchar>
#include <memory>
#include <vector>

#include "app/Program.h"
#include "emu/EmuBus.h"
#include "emu/EmuHeadset.h"
#include "emu/EmuKeyboard.h"
#include "emu/EmuMouse.h"
#include "emu/EmuMousePad.h"
#include "link/DeviceCatalog.h"

namespace {

bool HasOption(const wchar_t* commandLine, const wchar_t* option) {
    return commandLine && wcsstr(commandLine, option) != nullptr;
}

// The first catalogue row of a device type, or -1.
int CatalogRowOfType(int type) {
    for (int i = 0; i < g_DeviceCatalogCount; ++i)
        if (g_DeviceCatalog[i].deviceType == type)
            return i;
    return -1;
}

} // namespace

// The program on an emulated HID bus. The command line names the devices plugged at start:
// --keyboard, --mouse, --pad, --headset (all four when none is named); --receiver plugs the
// keyboard and mouse through their 2.4 GHz receivers instead of their cables.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int showMode) {
    const bool any = HasOption(commandLine, L"--keyboard") || HasOption(commandLine, L"--mouse") ||
                     HasOption(commandLine, L"--pad") || HasOption(commandLine, L"--headset");
    const bool receiver = HasOption(commandLine, L"--receiver");
    EmuBus bus;
    std::unique_ptr<EmuKeyboard> keyboard;
    std::unique_ptr<EmuMouse> mouse;
    std::unique_ptr<EmuMousePad> pad;
    std::unique_ptr<EmuHeadset> headset;
    if (!any || HasOption(commandLine, L"--keyboard")) {
        const int row = CatalogRowOfType(1);
        if (row >= 0) {
            keyboard = std::make_unique<EmuKeyboard>(uint16_t(g_DeviceCatalog[row].vendorId),
                                                     uint16_t(g_DeviceCatalog[row].productId));
            if (keyboard->Found())
                receiver ? keyboard->PlugReceiver(bus) : keyboard->PlugWired(bus);
        }
    }
    if (!any || HasOption(commandLine, L"--mouse")) {
        const int row = CatalogRowOfType(2);
        if (row >= 0) {
            mouse = std::make_unique<EmuMouse>(uint16_t(g_DeviceCatalog[row].vendorId),
                                               uint16_t(g_DeviceCatalog[row].productId));
            if (mouse->Found())
                receiver ? mouse->PlugReceiver(bus) : mouse->PlugWired(bus);
        }
    }
    if (!any || HasOption(commandLine, L"--pad")) {
        pad = std::make_unique<EmuMousePad>();
        if (pad->Found())
            pad->Plug(bus);
    }
    if (!any || HasOption(commandLine, L"--headset")) {
        headset = std::make_unique<EmuHeadset>();
        if (headset->Found())
            headset->Plug(bus);
    }
    return RunProgram(instance, showMode);
}
