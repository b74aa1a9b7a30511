#pragma once
#include <windows.h>
#include <setupapi.h>
extern "C" {
#include <hidsdi.h>
#include <hidpi.h>
}

// The operating-system calls that CHidDevice makes, and nothing else. The
// production implementation forwards each one to Win32, SetupAPI or hid.dll
// unchanged; a test installs an emulated HID bus in its place. Signatures and
// error reporting (return value plus GetLastError, NTSTATUS for HidP_*) follow
// the platform functions they stand for, so CHidDevice cannot tell the two apart.
class IHidOs {
public:
    virtual ~IHidOs() = default;

    // SetupAPI enumeration of the present HID interfaces.
    virtual void GetHidGuid(GUID* guid) = 0;
    virtual HDEVINFO GetClassDevs(const GUID* classGuid, DWORD flags) = 0;
    virtual BOOL EnumDeviceInterfaces(HDEVINFO set, const GUID* classGuid, DWORD memberIndex,
                                      SP_DEVICE_INTERFACE_DATA* data) = 0;
    virtual BOOL GetDeviceInterfaceDetail(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* data,
                                          SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail, DWORD detailSize,
                                          DWORD* requiredSize) = 0;
    virtual BOOL DestroyDeviceInfoList(HDEVINFO set) = 0;

    // Opening an interface and learning what it is.
    virtual HANDLE CreateFileW(const wchar_t* path, DWORD access, DWORD shareMode, DWORD flags) = 0;
    virtual BOOL CloseHandle(HANDLE file) = 0;
    virtual BOOLEAN GetPreparsedData(HANDLE file, PHIDP_PREPARSED_DATA* preparsed) = 0;
    virtual BOOLEAN FreePreparsedData(PHIDP_PREPARSED_DATA preparsed) = 0;
    virtual BOOLEAN GetAttributes(HANDLE file, HIDD_ATTRIBUTES* attributes) = 0;
    virtual NTSTATUS GetCaps(PHIDP_PREPARSED_DATA preparsed, HIDP_CAPS* caps) = 0;
    virtual NTSTATUS GetSpecificButtonCaps(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection,
                                           USAGE usage, HIDP_BUTTON_CAPS* caps, USHORT* length,
                                           PHIDP_PREPARSED_DATA preparsed) = 0;
    virtual NTSTATUS GetSpecificValueCaps(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection,
                                          USAGE usage, HIDP_VALUE_CAPS* caps, USHORT* length,
                                          PHIDP_PREPARSED_DATA preparsed) = 0;
    virtual ULONG MaxUsageListLength(HIDP_REPORT_TYPE type, USAGE usagePage,
                                     PHIDP_PREPARSED_DATA preparsed) = 0;

    // Report decoding.
    virtual NTSTATUS GetUsages(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection,
                               USAGE* usageList, ULONG* usageLength, PHIDP_PREPARSED_DATA preparsed,
                               char* report, ULONG reportLength) = 0;
    virtual NTSTATUS GetUsageValue(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection, USAGE usage,
                                   ULONG* value, PHIDP_PREPARSED_DATA preparsed, char* report,
                                   ULONG reportLength) = 0;
    virtual NTSTATUS GetScaledUsageValue(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT linkCollection,
                                         USAGE usage, LONG* value, PHIDP_PREPARSED_DATA preparsed,
                                         char* report, ULONG reportLength) = 0;

    // Overlapped report transfer with time-out and cancel.
    virtual BOOL ReadFile(HANDLE file, void* buffer, DWORD length, DWORD* transferred,
                          OVERLAPPED* overlapped) = 0;
    virtual BOOL WriteFile(HANDLE file, const void* buffer, DWORD length, DWORD* transferred,
                           OVERLAPPED* overlapped) = 0;
    virtual BOOL GetOverlappedResult(HANDLE file, OVERLAPPED* overlapped, DWORD* transferred, BOOL wait) = 0;
    virtual BOOL CancelIo(HANDLE file) = 0;
    virtual DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                         DWORD milliseconds) = 0;
    virtual BOOLEAN SetOutputReport(HANDLE file, void* report, ULONG length) = 0;
    // Drops the input reports waiting in the handle's queue.
    virtual BOOLEAN FlushQueue(HANDLE file) = 0;
};

// The seam every CHidDevice uses; the Win32 implementation unless a test has
// installed another one.
IHidOs& HidOs();

// Installs os as the process-wide seam (nullptr restores the Win32 one) and
// returns the one that was installed before.
IHidOs* SetHidOs(IHidOs* os);

// The production implementation, for an emulation that forwards some calls.
IHidOs& Win32HidOs();
