/*
 * Turns each HID call into the matching SetupAPI, hid.dll or Win32 function and decides which
 * implementation callers reach. HidOs() reads one process-wide pointer and falls back to the Win32
 * object while it is null, so no set-up call is needed first. SetHidOs() swaps that pointer, and
 * every later HidOs() call sees the change. A reference obtained before a swap still names the old
 * implementation.
 */
#include <atomic>

#include "link/hid/HidOs.h"

namespace {

// Has no data members, so the single instance in Win32HidOs() can serve all callers.
class CHidOsWin32 final : public IHidOs {
public:
    void GetHidGuid(GUID* guid) override { HidD_GetHidGuid(guid); }
    HDEVINFO GetClassDevs(const GUID* classGuid, DWORD flags) override {
        // Failure is reported as INVALID_HANDLE_VALUE, not as null. A successful set must be
        // released with DestroyDeviceInfoList.
        return SetupDiGetClassDevsW(classGuid, nullptr, nullptr, flags);
    }
    BOOL EnumDeviceInterfaces(HDEVINFO set, const GUID* classGuid, DWORD memberIndex,
                              SP_DEVICE_INTERFACE_DATA* data) override {
        // The null device argument walks the interfaces of the whole set. Callers set data->cbSize
        // and count memberIndex up from 0 until FALSE comes back with ERROR_NO_MORE_ITEMS.
        return SetupDiEnumDeviceInterfaces(set, nullptr, classGuid, memberIndex, data);
    }
    BOOL GetDeviceInterfaceDetail(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* data,
                                  SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail, DWORD detailSize,
                                  DWORD* requiredSize) override {
        // Normally called twice: a null detail with size 0 fails with ERROR_INSUFFICIENT_BUFFER
        // but fills requiredSize, and the second call passes a buffer of that size.
        return SetupDiGetDeviceInterfaceDetailW(set, data, detail, detailSize, requiredSize, nullptr);
    }
    BOOL DestroyDeviceInfoList(HDEVINFO set) override { return SetupDiDestroyDeviceInfoList(set); }

    HANDLE CreateFileW(const wchar_t* path, DWORD access, DWORD shareMode, DWORD flags) override {
        // A device interface can only be opened, not created, hence OPEN_EXISTING. Overlapped
        // transfers need FILE_FLAG_OVERLAPPED in flags.
        return ::CreateFileW(path, access, shareMode, nullptr, OPEN_EXISTING, flags, nullptr);
    }
    // Without the leading :: the name would resolve to this member, which would then call itself
    // without end.
    BOOL CloseHandle(HANDLE file) override { return ::CloseHandle(file); }
    BOOLEAN GetPreparsedData(HANDLE file, PHIDP_PREPARSED_DATA* preparsed) override {
        return HidD_GetPreparsedData(file, preparsed);
    }
    BOOLEAN FreePreparsedData(PHIDP_PREPARSED_DATA preparsed) override {
        return HidD_FreePreparsedData(preparsed);
    }
    BOOLEAN GetAttributes(HANDLE file, HIDD_ATTRIBUTES* attributes) override {
        return HidD_GetAttributes(file, attributes);
    }
    NTSTATUS GetCaps(PHIDP_PREPARSED_DATA preparsed, HIDP_CAPS* caps) override {
        // Success is HIDP_STATUS_SUCCESS, which is not zero, so callers must compare with that
        // constant.
        return HidP_GetCaps(preparsed, caps);
    }
    NTSTATUS GetSpecificButtonCaps(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection, USAGE usage,
                                   HIDP_BUTTON_CAPS* caps, USHORT* length,
                                   PHIDP_PREPARSED_DATA preparsed) override {
        return HidP_GetSpecificButtonCaps(type, usagePage, linkCollection, usage, caps, length, preparsed);
    }
    NTSTATUS GetSpecificValueCaps(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection, USAGE usage,
                                  HIDP_VALUE_CAPS* caps, USHORT* length,
                                  PHIDP_PREPARSED_DATA preparsed) override {
        return HidP_GetSpecificValueCaps(type, usagePage, linkCollection, usage, caps, length, preparsed);
    }
    ULONG MaxUsageListLength(HIDP_REPORT_TYPE type, USAGE usagePage,
                             PHIDP_PREPARSED_DATA preparsed) override {
        return HidP_MaxUsageListLength(type, usagePage, preparsed);
    }
    NTSTATUS GetUsages(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection, USAGE* usageList,
                       ULONG* usageLength, PHIDP_PREPARSED_DATA preparsed, char* report,
                       ULONG reportLength) override {
        // usageLength is the list's capacity on entry and the number of usages found on return.
        return HidP_GetUsages(type, usagePage, linkCollection, usageList, usageLength, preparsed, report,
                              reportLength);
    }
    NTSTATUS GetUsageValue(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection, USAGE usage,
                           ULONG* value, PHIDP_PREPARSED_DATA preparsed, char* report,
                           ULONG reportLength) override {
        return HidP_GetUsageValue(type, usagePage, linkCollection, usage, value, preparsed, report,
                                  reportLength);
    }
    NTSTATUS GetScaledUsageValue(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection, USAGE usage,
                                 LONG* value, PHIDP_PREPARSED_DATA preparsed, char* report,
                                 ULONG reportLength) override {
        return HidP_GetScaledUsageValue(type, usagePage, linkCollection, usage, value, preparsed, report,
                                        reportLength);
    }

    BOOL ReadFile(HANDLE file, void* buffer, DWORD length, DWORD* transferred,
                  OVERLAPPED* overlapped) override {
        // On an overlapped handle, FALSE with ERROR_IO_PENDING means the read has started. The
        // buffer and the OVERLAPPED must stay alive until it completes.
        return ::ReadFile(file, buffer, length, transferred, overlapped);
    }
    BOOL WriteFile(HANDLE file, const void* buffer, DWORD length, DWORD* transferred,
                   OVERLAPPED* overlapped) override {
        return ::WriteFile(file, buffer, length, transferred, overlapped);
    }
    BOOL GetOverlappedResult(HANDLE file, OVERLAPPED* overlapped, DWORD* transferred, BOOL wait) override {
        return ::GetOverlappedResult(file, overlapped, transferred, wait);
    }
    // Cancels only requests issued by the calling thread, so it must run on the thread that
    // started the transfer.
    BOOL CancelIo(HANDLE file) override { return ::CancelIo(file); }
    DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                 DWORD milliseconds) override {
        return ::WaitForMultipleObjects(count, handles, waitAll, milliseconds);
    }
    BOOLEAN SetOutputReport(HANDLE file, void* report, ULONG length) override {
        return HidD_SetOutputReport(file, report, length);
    }
    BOOLEAN FlushQueue(HANDLE file) override { return HidD_FlushQueue(file); }
};

// Null means nothing is installed. The pointer does not own its object, which must outlive its
// use.
std::atomic<IHidOs*> g_InstalledHidOs{nullptr};

} // namespace

IHidOs& Win32HidOs() {
    static CHidOsWin32 os;
    // Built on the first call, so it is ready even during another file's static initialisation.
    return os;
}

IHidOs& HidOs() {
    // Loaded once, so the null test and the dereference use the same pointer even if SetHidOs()
    // runs in between.
    IHidOs* os = g_InstalledHidOs.load();
    return os ? *os : Win32HidOs();
}

IHidOs* SetHidOs(IHidOs* os) {
    IHidOs* previous = g_InstalledHidOs.exchange(os);
    // A null previous value is reported as the Win32 object, so the result can be dereferenced or
    // passed back to SetHidOs() to restore the earlier state.
    return previous ? previous : &Win32HidOs();
}
