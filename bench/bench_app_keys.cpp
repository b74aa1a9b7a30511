// Key commands as the UI thread sees them, on the real main window with an emulated keyboard:
// the time from "key_butt_prosave" to the key table having reached the keyboard, by cable and
// through the receiver; and what recording a 1000-event macro costs per event, both inside the
// recorder (the hook message as it arrives) and end to end through the real hook with SendInput.
// Prints the numbers; run under Wine.
#include <windows.h>

#include "BenchClock.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "app/KeyPageHost.h"
#include "app/input/HookMessages.h"
#include "hookdll/HookProtocol.h"

using namespace DuiLib;

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool BenchKeySave(bool receiver) {
    KeyPageHost host;
    if (!host.Start(receiver)) {
        std::printf("key save (%s): the keyboard did not connect\n", receiver ? "receiver" : "wired");
        return false;
    }
    BoxAnswerer boxes;
    host.Page().ShowFunctionPage(2);
    host.Page().SelectKey(5);
    host.SelectFunction(KEYSET_ITEM_KEYBOARD);
    std::vector<double> times;
    std::vector<double> total;
    // The last report of a save is the key table's END: the profile file is written after it.
    double lastReport = 0;
    host.Firmware().SetRequestHook([&](const std::vector<uint8_t>&) { lastReport = NowMs(); });
    for (int i = 0; i < 30; ++i) {
        CDuiString name;
        name.Format(L"keyboard_key_%d", 58 + i % 10);
        if (auto* option = host.Find<COptionUI>(name))
            option->Selected(true, true);
        ShellHost::Pump(0);
        host.Firmware().ClearReceived();
        const double start = NowMs();
        host.Click(L"key_butt_prosave");
        const double end = NowMs();
        if (host.Firmware().GetCommandLog().Count(0x09) != 1) {
            std::printf("key save (%s): no key table reached the keyboard\n",
                        receiver ? "receiver" : "wired");
            return false;
        }
        times.push_back(lastReport - start);
        total.push_back(end - start);
    }
    host.Firmware().SetRequestHook(nullptr);
    std::printf("key save to key table on the keyboard (%s): median %.2f ms, max %.2f ms over %zu saves "
                "(with the profile file: median %.2f ms)\n",
                receiver ? "receiver" : "wired", Median(times), *std::max_element(times.begin(), times.end()),
                times.size(), Median(total));
    return true;
}

bool BenchRecording() {
    RegisterHookMessages();
    KeyPageHost host;
    if (!host.Start())
        return false;
    host.WriteMacroLibrary({0});
    host.Page().ShowFunctionPage(3);
    CListUI* names = host.Find<CListUI>(L"macro_name_list");
    CListUI* actions = host.Find<CListUI>(L"macro_action_list");
    if (!names || !actions || !names->SelectItem(0, false, true))
        return false;
    ShellHost::Pump(0);
    constexpr int kEvents = 1000;
    // The recorder alone: the hook message as the window receives it.
    host.Window().BeginMacroRecord(3, 4);
    const UINT message = HookMessage(HookProtocol::kKeyKbMacro);
    const double start = NowMs();
    for (int i = 0; i < kEvents; ++i) {
        HookProtocol::HookKeyEvent e;
        e.message = i % 2 ? WM_KEYUP : WM_KEYDOWN;
        e.scanCode = uint16_t(0x10 + (i / 2) % 26);
        WPARAM w;
        LPARAM l;
        HookProtocol::EncodeKeyEvent(e, w, l);
        ::SendMessageW(host.Window().GetHWND(), message, w, l);
    }
    const double inside = NowMs() - start;
    const int recorded = actions->GetCount();
    host.Window().StopMacroRecord();
    std::printf("recorder: %d events in %.1f ms, %.3f ms per event (%d rows)\n", kEvents, inside,
                inside / kEvents, recorded);

    // End to end: the same events typed through the low-level hook.
    actions->RemoveAll();
    ::SetForegroundWindow(host.Window().GetHWND());
    host.Window().BeginMacroRecord(3, 4);
    const double typed = NowMs();
    for (int i = 0; i < kEvents; ++i) {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wScan = WORD(0x10 + (i / 2) % 26);
        in.ki.wVk = WORD(MapVirtualKeyW(in.ki.wScan, MAPVK_VSC_TO_VK));
        in.ki.dwFlags = i % 2 ? KEYEVENTF_KEYUP : 0;
        SendInput(1, &in, sizeof(in));
        ShellHost::Pump(0);
    }
    ShellHost::PumpUntil([&] { return actions->GetCount() >= kEvents; }, 20000);
    const double through = NowMs() - typed;
    const int rows = actions->GetCount();
    host.Window().StopMacroRecord();
    std::printf("through the hook: %d events typed, %d rows in %.1f ms, %.3f ms per event\n", kEvents, rows,
                through, through / kEvents);
    return recorded == kEvents;
}

} // namespace

int main() {
    ShellHost::Pump(0);
    bool ok = BenchKeySave(false);
    ok = BenchKeySave(true) && ok;
    ok = BenchRecording() && ok;
    std::fflush(stdout);
    // Wine processes now and then crash in their exit path; the numbers are out by now.
    TerminateProcess(GetCurrentProcess(), ok ? 0 : 1);
    return ok ? 0 : 1;
}
