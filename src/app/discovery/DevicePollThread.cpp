#include "app/window/WorkerThreads.h"

#include "app/discovery/DeviceScan.h"
#include "app/window/MainWnd.h"
#include "app/program/ProgramMessages.h"
#include "link/files/DebugLog.h"

namespace {

constexpr DWORD kPollPeriodMs = 100;
// Enumerating the HID interfaces is the expensive part of a pass (the whole device set is read
// each time); it runs when the system reports a device change and at least this often besides,
// for a change that went unreported. The presence check of claimed rows runs every period.
constexpr DWORD kEnumerateAtLeastEveryMs = 1000;
// Shorter than the shutdown's wait for the thread: a send that the UI thread cannot take
// because it waits for this thread ends in time for the thread to see its stop event.
constexpr UINT kSendTimeoutMs = 500;

// Hands each claim and free to the main window while the thread waits, as long as the thread
// may run and the window lives. A send that times out is repeated a period later unless the
// window took the notice meanwhile, so that a busy window loses no add or removal.
class PollThreadSink : public IDeviceScanSink {
public:
    PollThreadSink(HANDLE stop, CDeviceTable& table) : m_Stop(stop), m_Table(table) {}

    bool OnClaimed(unsigned index) override {
        return Deliver(WM_DEVICE_ADD, index, [this](unsigned i) { return m_Table.IsAddPending(int(i)); });
    }
    bool OnFreed(unsigned index) override {
        return Deliver(WM_DEVICE_REMOVE, index,
                       [this](unsigned i) { return m_Table.IsRemovePending(int(i)); });
    }

private:
    bool StopSignalled(DWORD waitMs) const { return WaitForSingleObject(m_Stop, waitMs) != WAIT_TIMEOUT; }

    template <class Pending> bool Deliver(UINT message, unsigned index, Pending pending) {
        for (;;) {
            if (StopSignalled(0))
                return false;
            HWND window = g_hMainWnd.load();
            if (!window || !IsWindow(window))
                return false;
            DWORD_PTR answer = 0;
            if (SendMessageTimeoutW(window, message, WPARAM(index), 0, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                                    kSendTimeoutMs, &answer))
                return true;
            if (!pending(index))
                return true;
            DebugLogF(L"DevicePollThread: message 0x%04X for row %u not taken; sending again\n", message,
                      index);
            if (StopSignalled(kPollPeriodMs))
                return false;
        }
    }

    HANDLE m_Stop;
    CDeviceTable& m_Table;
};

} // namespace

unsigned __stdcall DevicePollThread(void* param) {
    const ThreadParam* thread = static_cast<const ThreadParam*>(param);
    if (!thread || !thread->owner || !thread->stopEvent)
        return 0;
    HANDLE stop = thread->stopEvent;
    CDeviceTable& table = thread->owner->GetDeviceTable();
    CDeviceScan scan(table);
    PollThreadSink sink(stop, table);
    HANDLE changed = thread->owner->GetDeviceChangeEvent();
    const HANDLE events[2] = {stop, changed};
    const DWORD eventCount = changed ? 2 : 1;
    bool firstPass = true;
    DWORD lastEnumeration = 0;
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(eventCount, events, FALSE, firstPass ? 0 : kPollPeriodMs);
        if (woken == WAIT_OBJECT_0 || woken == WAIT_FAILED) {
            DebugLog(L"抓取设备线程设定退出");
            break;
        }
        const DWORD now = GetTickCount();
        const bool enumerate = firstPass || woken == WAIT_OBJECT_0 + 1 || now - lastEnumeration >= kEnumerateAtLeastEveryMs;
        if (enumerate)
            lastEnumeration = now;
        try {
            scan.Step(sink, enumerate);
        } catch (...) {
            DebugLog(L"DevicePollThread: a pass ended on an error; trying again next pass\n");
        }
        if (firstPass) {
            firstPass = false;
            // The window stays hidden until the first pass is over, whatever it found.
            if (HWND window = g_hMainWnd.load())
                PostMessageW(window, WM_ACTIVATE_INSTANCE, 0, 0);
        }
    }
    return 0;
}
