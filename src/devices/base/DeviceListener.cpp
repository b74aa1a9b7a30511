/*
 * Reads input reports from one HID interface on a background thread and passes each decoded code
 * to a handler. Open and Close first join the thread, then change the interface under its lock, so
 * no read of this thread overlaps the change. The stop event links both sides: Stop sets it, and
 * Run tests it before each read and sleeps on it when there is nothing to read.
 */
#include "devices/base/DeviceListener.h"

#include "link/files/DebugLog.h"

CDeviceListener::CDeviceListener(CHidDevice& device, CCriticalSection& lock)
    : m_Device(device), m_Lock(lock) {}

CDeviceListener::~CDeviceListener() {
    Stop();
}

bool CDeviceListener::Open(const wchar_t* path) {
    Stop();
    m_Lock.Lock();
    m_Open = 0;
    m_Device.Close();
    // A null path skips the open, so the call leaves the interface closed, the flag at 0 and no
    // thread running.
    const bool opened = path && m_Device.Open(path, 1, 1, 1, 0);
    if (opened)
        m_Open = 1;
    m_Lock.Unlock();
    if (opened)
        Start();
    return opened;
}

void CDeviceListener::Close() {
    Stop();
    if (!m_Open)
        return;
    m_Lock.Lock();
    m_Open = 0;
    m_Device.Close();
    m_Lock.Unlock();
}

void CDeviceListener::Start() {
    // A handle stays set until Stop has joined the thread, so a second Start cannot create a
    // second reader.
    if (m_Thread)
        return;
    // A fresh, unsignalled event per run: a stop that comes before the thread runs is kept.
    m_StopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_StopEvent) {
        DebugLog(L"CDeviceListener: no stop event\n");
        return;
    }
    m_Thread = CreateThread(nullptr, 0, &CDeviceListener::ThreadProc, this, 0, nullptr);
    if (!m_Thread) {
        DebugLog(L"CDeviceListener: thread not started\n");
        CloseHandle(m_StopEvent);
        m_StopEvent = nullptr;
    }
}

void CDeviceListener::Stop() {
    if (!m_Thread)
        return;
    SetEvent(m_StopEvent);
    DWORD wait = WAIT_TIMEOUT;
    for (;;) {
        m_Device.CancelTransfers();
        wait = WaitForSingleObject(m_Thread, kCancelRepeatMs);
        if (wait != WAIT_TIMEOUT)
            break;
    }
    if (wait == WAIT_OBJECT_0)
        DebugLog(L"线程退出：：对象处于激发状态\n");
    else if (wait == WAIT_ABANDONED)
        DebugLog(L"线程退出：：对象处于激发状态，但其中有未释放的Mutex 对象\n");
    else
        DebugLog(L"线程退出：：错误\n");
    CloseHandle(m_Thread);
    m_Thread = nullptr;
    // The event is closed after the wait because the thread keeps waiting on it until it ends.
    CloseHandle(m_StopEvent);
    m_StopEvent = nullptr;
}

DWORD WINAPI CDeviceListener::ThreadProc(LPVOID argument) {
    auto* self = static_cast<CDeviceListener*>(argument);
    self->Run(self->m_StopEvent);
    return 0;
}

void CDeviceListener::Run(HANDLE stop) {
    // A wait of 0 ms only tests the event. Any result but WAIT_TIMEOUT, a failed wait included,
    // ends the loop.
    while (WaitForSingleObject(stop, 0) == WAIT_TIMEOUT) {
        if (!m_Open) {
            // Nothing to read until the interface is opened again, which restarts the thread.
            WaitForSingleObject(stop, INFINITE);
            break;
        }
        DWORD length = 0;
        const DWORD capacity = m_Device.m_Caps.InputReportByteLength;
        // The read has no time limit, so a quiet device blocks here until CancelTransfers ends the
        // read.
        if (!m_Device.m_InputReport || capacity == 0 ||
            !m_Device.ReadReport(m_Device.m_InputReport, capacity, &length, INFINITE) || length == 0) {
            // Cancelled by a stop, or the interface is gone: wait for the stop rather than spin.
            WaitForSingleObject(stop, kRetryWaitMs);
            continue;
        }
        uint16_t code = 0;
        const bool decoded = DecodeCode(length, code);
        DebugLog(L"接收到自动添加设备的同步信息要求  TEST");
        if (decoded && m_Handler)
            m_Handler(code);
    }
    DebugLog(m_ExitTrace);
}

// DecodeHidReport refreshes the item table, then the first item with the report's id decides. For
// a report starting with byte 2, items of id 1 are passed over and the first item of id 2 supplies
// its first usage. Usage 0 means nothing is pressed and gives false.
bool CDeviceListener::DecodeCode(DWORD length, uint16_t& code) {
    const uint8_t* report = m_Device.m_InputReport;
    if (!DecodeHidReport(report, uint16_t(length), HidP_Input, m_Device.m_InputItems,
                         m_Device.m_InputItemCount, m_Device.m_PreparsedData))
        return false;
    // Only an item of this report's id holds this report's usages; the others keep old ones.
    for (int i = 0; i < m_Device.m_InputItemCount; ++i) {
        const HidReportItem& item = m_Device.m_InputItems[i];
        if (uint8_t(item.reportId) != report[0])
            continue;
        if (!item.isButton || !item.button.usageList || item.button.maxUsageCount == 0)
            return false;
        code = item.button.usageList[0];
        return code != 0;
    }
    return false;
}
