// Latency of a lighting command as the UI thread sees it: the real main window with an emulated
// keyboard, a brightness slider change notified, and the time until the configuration record has
// reached the keyboard's firmware (and until the command returns), wired and through the
// receiver. Prints the medians; run under Wine on a display.
#include <windows.h>

#include "BenchClock.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/EmuShellHost.h"
#include "app/window/MainWnd.h"
#include "app/window/Program.h"
#include "app/window/ProgramMessages.h"
#include "devices/base/DeviceControls.h"
#include "devices/keyboard/OlvaneKeyboardDevice.h"
#include "emu/CommandLog.h"
#include "emu/EmuBus.h"
#include "emu/EmuKeyboard.h"
#include "link/hid/HidCommandPacket.h"
#include "pages/common/PageControls.h"
#include "pages/panels/DeviceOptionUI.h"

using namespace DuiLib;

namespace {

std::wstring ResourceFolder(const wchar_t* sub) {
    std::wstring s = RESOURCES_DIR L"/";
    s += sub;
    std::replace(s.begin(), s.end(), L'/', L'\\');
    return s;
}

void Pump(DWORD forMs) {
    const DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (forMs)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (GetTickCount() - start < forMs);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// One run of the main window with the keyboard on one link; false when it could not be set up.
bool TimeLink(bool receiver, int runs, double& arrivedMs, double& returnedMs) {
    EmuBus bus;
    EmuKeyboard keyboard(0x320F, 0x5064);
    if (!keyboard.Found())
        return false;
    auto& firmware = receiver ? keyboard.Receiver() : keyboard.Wired();
    if (receiver)
        keyboard.PlugReceiver(bus);
    else
        keyboard.PlugWired(bus);

    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       (L"bench_lighting_" + std::to_wstring(GetCurrentProcessId()));
    std::filesystem::create_directories(data);
    MainWndOptions options;
    options.appDataDir = (data.wstring() + L"\\").c_str();
    options.defaultDataDir = ResourceFolder(L"DefaultData/").c_str();
    options.settingsKey = (L"SOFTWARE\\ZeroveBench\\" + std::to_wstring(GetCurrentProcessId())).c_str();
    options.startWorkers = false;
    options.launchCompanion = false;
    bool ok = false;
    {
        auto* wnd = new CMainWnd(options);
        wnd->Create(nullptr, kProgramTitle, WS_POPUP | WS_VISIBLE, 0, 0, 0, 1000, 640);
        for (int i = 0; i < 500 && wnd->GetLanguageIndex() < 0; ++i)
            Pump(10);
        ScanIntoWindow(*wnd);
        COlvaneKeyboardDevice* page = nullptr;
        for (COlvaneUSBDevice* d : wnd->GetKeyboardDevices())
            if (d->IsCommandChannelOpen())
                page = dynamic_cast<COlvaneKeyboardDevice*>(d);
        if (page) {
            page->GetDeviceOption()->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_CONNECT);
            Pump(50);
            page->GetDeviceOption()->SetOptionSelected(true);
        }
        auto* slider = page ? dynamic_cast<CSliderUI*>(
                                  wnd->GetPaintManager().FindSubControlByName(page, L"deng_light_slider"))
                            : nullptr;
        if (slider && wnd->GetActiveDevice() == page) {
            double arrived = 0;
            firmware.SetRequestHook([&](const std::vector<uint8_t>& report) {
                const CommandLog one({report});
                if (!one.Transfers().empty() && one.Transfers()[0].command == CMD_WRITE_CONFIG)
                    arrived = NowMs();
            });
            std::vector<double> arrivals, returns;
            for (int i = 0; i < runs; ++i) {
                slider->SetValue(i % 2 ? 2 : 3);
                arrived = 0;
                const double t0 = NowMs();
                wnd->GetPaintManager().SendNotify(slider, DUI_MSGTYPE_VALUECHANGED);
                const double t1 = NowMs();
                if (arrived > 0)
                    arrivals.push_back(arrived - t0);
                returns.push_back(t1 - t0);
                Pump(20);
            }
            firmware.SetRequestHook(nullptr);
            arrivedMs = Median(arrivals);
            returnedMs = Median(returns);
            ok = !arrivals.empty();
        }
        DestroyWindow(wnd->GetHWND());
        Pump(50);
        delete wnd;
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, options.settingsKey);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return ok;
}

} // namespace

// Argument: the number of slider changes per link (default 31).
int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourceType(1);
    CPaintManagerUI::SetResourcePath(ResourceFolder(L"skin/").c_str());
    CResourceManager::GetInstance()->LoadResource(L"res.xml", nullptr);
    RegisterPageControls();
    RegisterDeviceControls();
    RegisterActivationMessage();
    RegisterGuidMessages();

    int status = 0;
    for (bool receiver : {false, true}) {
        double arrived = -1, returned = -1;
        const char* link = receiver ? "through the receiver" : "wired";
        if (!TimeLink(receiver, runs, arrived, returned)) {
            std::printf("lighting slider %s: the bench could not be set up\n", link);
            status = 1;
            continue;
        }
        std::printf("lighting slider to keyboard %s (median of %d): record arrives after %.2f ms, command "
                    "returns after %.2f ms (target under 20 ms wired)\n",
                    link, runs, arrived, returned);
    }
    return status;
}
