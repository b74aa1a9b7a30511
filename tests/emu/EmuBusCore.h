/*
 * Keeps the emulated bus's state in one object: the plugged interfaces, the device sets from
 * enumeration and the open handles, under a single mutex. Sets and handles are tracked in maps
 * keyed by integer values, and a handle's entry carries its own input queue and list of waiting
 * transfers. Input enters through DeliverInput, requests through the IHidOs overrides, and a
 * waiting transfer meets them in the pending list of its handle.
 */
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "emu/EmuBus.h"
#include "emu/EmuInterface.h"

// The emulated HID stack behind an EmuBus: the IHidOs implementation and the
// state of plugged interfaces, open handles and transfers.
//
// Lock order: an EmuInterface's lock may be held while taking the bus lock,
// never the other way round, so nothing here calls into an interface while
// holding m_Lock (the interface's atomics excepted).
class EmuBusCore final : public IHidOs {
public:
    EmuBusCore();
    ~EmuBusCore() override;

    std::wstring Plug(const std::shared_ptr<EmuInterface>& iface);
    bool Unplug(const std::wstring& path);
    void UnplugAll();
    // An interface may call this with its own lock held, which the lock order allows; calling back
    // into that interface from under m_Lock would invert the order and could deadlock.
    void DeliverInput(EmuInterface* iface, const std::vector<uint8_t>& report);
    void SetEnumFault(EmuBus::EnumFault fault, DWORD index, DWORD count);
    void HoldCancels(bool hold);
    std::vector<DWORD> GetWaitTimeouts() const;
    void ClearWaitTimeouts();
    void SetInstantTimeouts(bool on);
    size_t GetPendingCount() const;
    size_t GetOpenHandleCount() const;
    size_t GetPreparsedCount() const;
    std::shared_ptr<EmuInterface> Find(const std::wstring& path) const;

    void GetHidGuid(GUID* guid) override;
    HDEVINFO GetClassDevs(const GUID* classGuid, DWORD flags) override;
    BOOL EnumDeviceInterfaces(HDEVINFO set, const GUID* classGuid, DWORD memberIndex,
                              SP_DEVICE_INTERFACE_DATA* data) override;
    BOOL GetDeviceInterfaceDetail(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* data,
                                  SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail, DWORD detailSize,
                                  DWORD* requiredSize) override;
    BOOL DestroyDeviceInfoList(HDEVINFO set) override;
    HANDLE CreateFileW(const wchar_t* path, DWORD access, DWORD shareMode, DWORD flags) override;
    BOOL CloseHandle(HANDLE file) override;
    BOOLEAN GetPreparsedData(HANDLE file, PHIDP_PREPARSED_DATA* preparsed) override;
    BOOLEAN FreePreparsedData(PHIDP_PREPARSED_DATA preparsed) override;
    BOOLEAN GetAttributes(HANDLE file, HIDD_ATTRIBUTES* attributes) override;
    NTSTATUS GetCaps(PHIDP_PREPARSED_DATA preparsed, HIDP_CAPS* caps) override;
    NTSTATUS GetSpecificButtonCaps(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection, USAGE usage,
                                   HIDP_BUTTON_CAPS* caps, USHORT* length,
                                   PHIDP_PREPARSED_DATA preparsed) override;
    NTSTATUS GetSpecificValueCaps(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection, USAGE usage,
                                  HIDP_VALUE_CAPS* caps, USHORT* length,
                                  PHIDP_PREPARSED_DATA preparsed) override;
    ULONG MaxUsageListLength(HIDP_REPORT_TYPE type, USAGE usagePage, PHIDP_PREPARSED_DATA preparsed) override;
    NTSTATUS GetUsages(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection, USAGE* usageList,
                       ULONG* usageLength, PHIDP_PREPARSED_DATA preparsed, char* report,
                       ULONG reportLength) override;
    NTSTATUS GetUsageValue(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection, USAGE usage,
                           ULONG* value, PHIDP_PREPARSED_DATA preparsed, char* report,
                           ULONG reportLength) override;
    NTSTATUS GetScaledUsageValue(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection, USAGE usage,
                                 LONG* value, PHIDP_PREPARSED_DATA preparsed, char* report,
                                 ULONG reportLength) override;
    BOOL ReadFile(HANDLE file, void* buffer, DWORD length, DWORD* transferred,
                  OVERLAPPED* overlapped) override;
    BOOL WriteFile(HANDLE file, const void* buffer, DWORD length, DWORD* transferred,
                   OVERLAPPED* overlapped) override;
    BOOL GetOverlappedResult(HANDLE file, OVERLAPPED* overlapped, DWORD* transferred, BOOL wait) override;
    BOOL CancelIo(HANDLE file) override;
    DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                 DWORD milliseconds) override;
    BOOLEAN SetOutputReport(HANDLE file, void* report, ULONG length) override;
    BOOLEAN FlushQueue(HANDLE file) override;

private:
    // Owns neither pointer: the OVERLAPPED and the buffer must stay alive until the transfer has
    // completed.
    struct Transfer {
        OVERLAPPED* overlapped; // the caller's, or the private one of a blocking call
        void* buffer;
        DWORD length;
        // Remembers the issuing thread, since CancelIo ends just the calling thread's transfers.
        DWORD thread;
        bool isWrite;
        bool cancelled = false; // cancelled while cancels are held: ends when they are released
    };
    // The shared pointer keeps the interface alive after an unplug, because the handle stays valid
    // until it is closed.
    struct OpenHandle {
        std::shared_ptr<EmuInterface> iface;
        std::wstring path;
        // Kept with the share mode so that a later open of the same path can be checked against
        // the handles already open.
        DWORD access = 0;
        DWORD share = 0;
        bool overlapped = false;
        bool disconnected = false;
        // One queue per handle, so a report read through one handle is not taken away from another
        // on the same interface.
        std::deque<std::vector<uint8_t>> queue;
        std::deque<Transfer> pending;
    };
    struct PluggedInterface {
        std::wstring path;
        std::shared_ptr<EmuInterface> iface;
    };

    // Call with m_Lock held. The pointer leads into m_Handles, where a std::map entry stays put
    // while others come and go, but it dangles once its own entry is erased.
    OpenHandle* FindHandle(HANDLE file);
    // Sees the transfer but not its handle, so removing it from the pending list is up to the
    // caller.
    static void Complete(const Transfer& transfer, NTSTATUS status, DWORD bytes);
    // CancelIo's rule needs callerThreadOnly true; an unplug or a close ends the transfers of
    // every thread and needs false.
    void CompleteAll(OpenHandle& handle, NTSTATUS status, bool callerThreadOnly);
    // The caller's lock comes by reference so that a blocking read can release it while waiting;
    // otherwise the report, unplug or close that ends the wait could not get in. The handle may be
    // closed during such a wait, so a reference taken before it may no longer be valid.
    BOOL StartTransfer(HANDLE file, OpenHandle& handle, void* buffer, DWORD length, DWORD* transferred,
                       OVERLAPPED* overlapped, bool isWrite, std::unique_lock<std::mutex>& lock);
    // Takes no lock argument: firmware answers on the writing thread and its input comes back
    // through DeliverInput, so holding the non-recursive m_Lock across the interface call would
    // deadlock.
    BOOL Deliver(HANDLE file, const void* buffer, DWORD length, DWORD* transferred, OVERLAPPED* overlapped);
    // Under m_Lock: the handle a HidD_* call works on, or null with the error set (unknown or
    // unplugged handle, or the fault injected for that call).
    OpenHandle* HidDHandle(HANDLE file, EmuOpenFault fault);

    mutable std::mutex m_Lock;
    std::vector<PluggedInterface> m_Plugged;
    std::map<uintptr_t, OpenHandle> m_Handles;
    // Paths as they stood when the set was made, so a later plug or unplug does not change a set
    // already given out.
    std::map<uintptr_t, std::vector<std::wstring>> m_Sets;
    size_t m_PreparsedCount = 0;
    uintptr_t m_NextHandle;
    uintptr_t m_NextSet;
    unsigned m_NextInstance = 0;
    EmuBus::EnumFault m_EnumFault = EmuBus::EnumFault::None;
    DWORD m_EnumFaultIndex = 0;
    // Matters for ErrorRun: with index 1 and count 2, members 1 and 2 fail and the interface
    // listed second appears as member 3.
    DWORD m_EnumFaultCount = 1;
    bool m_HoldCancels = false;
    std::vector<DWORD> m_WaitTimeouts;
    // Zero means off, as no Windows thread has that id. With room for one id, other threads keep
    // their real time-outs.
    DWORD m_InstantTimeoutThread = 0;
};
