#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "app/ShellHost.h"
#include "emu/EmuBus.h"
#include "emu/EmuMouse.h"

// The shutdown as the program runs it: WM_DESTROY joins the worker threads on the UI thread,
// which pumps nothing meanwhile.

// The discovery thread is inside its send of an add to the window when the window is destroyed:
// the send times out, the thread sees its stop event and the join takes it in time.
TEST(Shutdown, TheJoinTakesAPollThreadThatIsInsideItsSend) {
    EmuBus bus;
    EmuMouse mouse(0x320F, 0x50EF);
    ASSERT_TRUE(mouse.Found());
    MainWndOptions options = ShellHost::Defaults();
    options.startWorkers = true;
    ShellHost host(options);
    ASSERT_TRUE(host.Start());
    // Let the first pass end, then plug without pumping: the next pass claims and sends to this
    // thread, which is busy.
    ASSERT_TRUE(ShellHost::PumpUntil([&] { return IsWindowVisible(host.Hwnd()) != FALSE; }, 5000));
    mouse.PlugWired(bus);
    SetEvent(host.Window().GetDeviceChangeEvent());
    const DWORD start = GetTickCount();
    while (!host.Window().GetDeviceTable().IsClaimed(4) && GetTickCount() - start < 3000)
        Sleep(10);
    ASSERT_TRUE(host.Window().GetDeviceTable().IsClaimed(4)) << "the pass did not claim the mouse";
    Sleep(50);
    // WM_DESTROY joins without pumping; a thread that missed the join's deadline is a straggler.
    DestroyWindow(host.Hwnd());
    EXPECT_FALSE(host.Window().HasStragglers());
}

namespace {

// A companion window on a thread of its own that stops answering for holdMs at its first
// control code.
struct HungCompanion {
    AudioRecordProtocol::Names names;
    DWORD holdMs = 0;
    std::atomic<HWND> window{nullptr};
    std::atomic<bool> done{false};
    std::thread thread;

    static HungCompanion*& Current() {
        static HungCompanion* current = nullptr;
        return current;
    }
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        static bool held = false;
        if (msg == WM_AUDIORECORD_CONTROL && msg != 0 && !held) {
            held = true;
            Sleep(Current()->holdMs);
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    void Start() {
        Current() = this;
        thread = std::thread([this] {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = &HungCompanion::Proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = names.windowClass.c_str();
            RegisterClassW(&wc);
            HWND hwnd = CreateWindowExW(0, wc.lpszClassName, names.windowTitle.c_str(), WS_POPUP, 0, 0, 1, 1,
                                        nullptr, nullptr, wc.hInstance, nullptr);
            window = hwnd;
            MSG msg;
            while (!done && GetMessageW(&msg, nullptr, 0, 0) > 0)
                DispatchMessageW(&msg);
            DestroyWindow(hwnd);
        });
        while (!window)
            Sleep(5);
    }
    ~HungCompanion() {
        done = true;
        if (window)
            PostMessageW(window, WM_NULL, 0, 0);
        if (thread.joinable())
            thread.join();
    }
};

// The box of the companion that could not be started (there is none beside the test): closed.
BOOL CALLBACK CloseOwnBox(HWND hwnd, LPARAM) {
    wchar_t cls[32] = {};
    GetClassNameW(hwnd, cls, 32);
    if (wcscmp(cls, L"MsgWnd") == 0)
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
}

void CALLBACK CloseOwnBoxes(HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(GetCurrentThreadId(), &CloseOwnBox, 0);
}

} // namespace

// The watchdog is stuck in its connect to a companion that does not answer: it misses the join,
// and the window object it still uses is reported as not to be freed.
TEST(Shutdown, AThreadThatMissesTheJoinMarksTheWindowAsStillInUse) {
    const std::wstring title = L"ShutdownTest" + std::to_wstring(GetCurrentProcessId());
    HungCompanion companion;
    companion.names = {title + L"AudioRecord", title + L"AudioRecord", title + L"AUDIORECORD"};
    companion.holdMs = 8000;
    HANDLE mutex = CreateMutexW(nullptr, FALSE, companion.names.mutexName.c_str());
    ASSERT_NE(nullptr, mutex);

    MainWndOptions options = ShellHost::Defaults();
    options.startWorkers = true;
    options.launchCompanion = true;
    auto* host = new ShellHost(options);
    host->Window().SetAudioRecordNames(companion.names);
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &CloseOwnBoxes);
    ASSERT_TRUE(host->Start());
    // The window comes after the start's own connect: the watchdog, looking once a second,
    // connects to it and is held there.
    ShellHost::Pump(300);
    companion.Start();
    ShellHost::Pump(1500);
    DestroyWindow(host->Hwnd());
    EXPECT_TRUE(host->Window().HasStragglers());
    // The straggler ends once its sends have timed out; only then may the object go.
    Sleep(7000);
    KillTimer(nullptr, timer);
    delete host;
    CloseHandle(mutex);
}
