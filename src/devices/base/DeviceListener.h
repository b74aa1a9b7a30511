#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>

#include "link/hid/HidDevice.h"
#include "mfc/CriticalSection.h"

// One listener interface of a device (a consumer collection on which the device sends short
// input reports by itself) and the thread that reads it. The interface is one CHidDevice of the
// device's listener channel, opened and closed under that object's lock.
//
// Thread rule: Open, Close, Start and Stop run on the UI thread. The handler runs on the
// listener thread, once per input code read; it must not touch controls or profile documents
// (post to the UI thread instead). A stop signals the stop event, cancels the pending read
// (again and again until the thread has ended, so a read that starts just after the signal
// ends too) and joins; the thread is never ended by force and the interface is closed only
// after the join.
// The listener's StartSyncThread, StopSyncThread, SyncThreadProc, DeviceSyncThreadProc and
// ReceiverSyncThreadProc are Start, Stop and the thread of this class.
class CDeviceListener {
public:
    using CodeHandler = std::function<void(uint16_t code)>;

    CDeviceListener(CHidDevice& device, CCriticalSection& lock);
    // Stops the thread; the interface stays as it is (its channel closes it).
    ~CDeviceListener();
    CDeviceListener(const CDeviceListener&) = delete;
    CDeviceListener& operator=(const CDeviceListener&) = delete;

    // Set before the first Start.
    void SetHandler(CodeHandler handler) { m_Handler = std::move(handler); }
    void SetExitTrace(const wchar_t* text) { m_ExitTrace = text; }

    // Stops a running listener, reopens the interface on the path (read, write, overlapped,
    // shared) and, when that worked, starts the listener. True when the interface opened.
    bool Open(const wchar_t* path);
    // Stops the listener, then closes the interface when it is open.
    void Close();
    void Start();
    void Stop();

    bool IsOpen() const { return m_Open.load() != 0; }
    bool IsRunning() const { return m_Thread != nullptr; }

    // A failed read (an unplugged interface) is retried after this long on the stop event.
    static constexpr DWORD kRetryWaitMs = 500;
    // How often a stop repeats its cancel while it waits for the thread.
    static constexpr DWORD kCancelRepeatMs = 20;

private:
    static DWORD WINAPI ThreadProc(LPVOID argument);
    void Run(HANDLE stop);
    // The input code of the report just read; false when it carries none.
    bool DecodeCode(DWORD length, uint16_t& code);

    CHidDevice& m_Device;
    CCriticalSection& m_Lock;
    std::atomic<int> m_Open{0};
    HANDLE m_StopEvent = nullptr;
    HANDLE m_Thread = nullptr;
    CodeHandler m_Handler;
    const wchar_t* m_ExitTrace = L"MS 设备同步线程设定退出";
};
