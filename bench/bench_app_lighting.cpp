// Latency of a lighting command as the UI thread sees it: the real main window with an emulated
// keyboard, a brightness slider change notified, and the time until the configuration record has
// reached the keyboard's firmware (and until the command returns), wired and through the
// receiver. Prints the medians; run under Wine on a display.
#include <windows.h>

#include "BenchClock.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/EmuShellHost.h"
#include "app/window/MainWnd.h"
#include "devices/keyboard/OlvaneKeyboardDevice.h"
#include "emu/CommandLog.h"
#include "emu/EmuBus.h"
#include "emu/EmuKeyboard.h"
#include "link/hid/HidCommandPacket.h"
#include "pages/panels/DeviceOptionUI.h"

using namespace DuiLib;

namespace {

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

    bool ok = false;
    {
        ShellHost host;
        if (!host.Start())
            return false;
        CMainWnd* wnd = &host.Window();
        ScanIntoWindow(*wnd);
        auto* page = dynamic_cast<COlvaneKeyboardDevice*>(FirstOpenPage(wnd->GetKeyboardDevices()));
        if (page)
            ConnectAndSelect(page);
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
                ShellHost::Pump(20);
            }
            firmware.SetRequestHook(nullptr);
            arrivedMs = Median(arrivals);
            returnedMs = Median(returns);
            ok = !arrivals.empty();
        }
    }
    return ok;
}

} // namespace

// Argument: the number of slider changes per link (default 31).
int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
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
