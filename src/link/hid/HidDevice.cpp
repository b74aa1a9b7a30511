#include "link/hid/HidDevice.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <initializer_list>

#include "link/files/DebugLog.h"

namespace {

constexpr int kFirstPathCapacity = 8;
// How often Close repeats the cancel signal while a transfer of another thread has not ended.
constexpr DWORD kCancelRepeatMs = 20;
// After this long a cancelled transfer that has not ended is traced, once per wait.
std::atomic<DWORD> g_CancelTraceMs{3000};

void TraceCancelWait(const wchar_t* path, DWORD waitedMs) {
    DebugLogF(L"CHidDevice: a cancelled transfer on %ls has not ended after %lu ms; still waiting for it\n",
              path && *path ? path : L"(no path)", static_cast<unsigned long>(waitedMs));
}
// A device-information set that fails this many members in a row will not list the rest.
constexpr int kMaxConsecutiveEnumErrors = 64;

void FreePathList(wchar_t** list, int used) {
    if (!list)
        return;
    for (int i = 0; i < used; ++i)
        std::free(list[i]);
    std::free(list);
}

// Copies the DevicePath of a detail block of detailSize bytes; the copy is
// always terminated even if the block's text is not.
wchar_t* CopyDevicePath(const SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail, DWORD detailSize) {
    const size_t offset = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath);
    const size_t room = (detailSize - offset) / sizeof(wchar_t);
    const size_t length = wcsnlen(detail->DevicePath, room);
    auto* path = static_cast<wchar_t*>(std::malloc((length + 1) * sizeof(wchar_t)));
    if (path) {
        std::wmemcpy(path, detail->DevicePath, length);
        path[length] = 0;
    }
    return path;
}

// Lists the device paths of every present HID interface. On return *count is
// the number of paths; while the enumeration runs it holds the list's capacity.
bool EnumHidInterfacePaths(wchar_t*** list, int* count) {
    IHidOs& os = HidOs();
    GUID hidGuid;
    os.GetHidGuid(&hidGuid);
    *list = nullptr;
    *count = 0;

    HDEVINFO set = os.GetClassDevs(&hidGuid, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE)
        return false;

    int used = 0;
    int errorsInARow = 0;
    bool ok = true;
    *list = static_cast<wchar_t**>(std::calloc(kFirstPathCapacity, sizeof(wchar_t*)));
    if (*list)
        *count = kFirstPathCapacity;
    else
        ok = false;

    for (DWORD index = 0; ok; ++index) {
        SP_DEVICE_INTERFACE_DATA data{};
        data.cbSize = sizeof(data);
        if (!os.EnumDeviceInterfaces(set, &hidGuid, index, &data)) {
            if (GetLastError() == ERROR_NO_MORE_ITEMS)
                break;
            // The set may never report its end; the paths gathered so far are still sound, and
            // the next scan tries again.
            if (++errorsInARow >= kMaxConsecutiveEnumErrors) {
                DebugLogF(L"EnumHidInterfacePaths: gave up after %d failed members (%lu)\n", errorsInARow,
                          GetLastError());
                break;
            }
            continue; // this member yields no path
        }
        errorsInARow = 0;
        // An interface that goes away between the two calls has no detail to fetch; it is
        // skipped, since failing the whole scan would stop device discovery for good.
        DWORD required = 0;
        os.GetDeviceInterfaceDetail(set, &data, nullptr, 0, &required);
        if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
            continue;
        auto* detail = static_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(std::malloc(required));
        if (!detail) {
            ok = false;
            break;
        }
        // The platform checks cbSize against the fixed part of the structure only.
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (!os.GetDeviceInterfaceDetail(set, &data, detail, required, nullptr)) {
            std::free(detail);
            continue;
        }
        wchar_t* path = CopyDevicePath(detail, required);
        std::free(detail);
        if (!path) {
            ok = false;
            break;
        }
        if (used == *count) {
            const int capacity = *count * 2;
            auto* grown = static_cast<wchar_t**>(std::realloc(*list, capacity * sizeof(wchar_t*)));
            if (!grown) {
                std::free(path);
                ok = false;
                break;
            }
            std::memset(grown + *count, 0, (capacity - *count) * sizeof(wchar_t*));
            *list = grown;
            *count = capacity;
        }
        (*list)[used++] = path;
    }

    os.DestroyDeviceInfoList(set);
    if (!ok) {
        FreePathList(*list, used);
        *list = nullptr;
        *count = 0;
        return false;
    }
    *count = used;
    return true;
}

} // namespace

CHidDevice::CHidDevice()
    : m_Paths(nullptr), m_PathCount(0), m_PathIndex(0), m_ReadAccess(0), m_WriteAccess(0), m_Overlapped(0),
      m_Exclusive(0), m_Handle(nullptr), m_Path{}, m_PreparsedData(nullptr), m_Caps{}, m_Attributes{},
      m_InputReport(nullptr), m_InputItems(nullptr), m_InputItemCount(0), m_InputButtonCaps(nullptr),
      m_InputValueCaps(nullptr), m_OutputReport(nullptr), m_OutputItems(nullptr), m_OutputItemCount(0),
      m_OutputButtonCaps(nullptr), m_OutputValueCaps(nullptr), m_FeatureReport(nullptr),
      m_FeatureItems(nullptr), m_FeatureItemCount(0), m_FeatureButtonCaps(nullptr),
      m_FeatureValueCaps(nullptr), m_ButtonCapCount{}, m_ReadPending(0), m_WritePending(0) {
    m_ReadDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_WriteDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_Cancel = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_TransferEnded = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

CHidDevice::~CHidDevice() {
    CancelPending();
    FreeReportInfo();
    if (m_Handle)
        HidOs().CloseHandle(m_Handle);
    m_Handle = nullptr;
    FreePaths();
    for (HANDLE event : {m_ReadDone, m_WriteDone, m_Cancel, m_TransferEnded})
        if (event)
            ::CloseHandle(event);
}

bool CHidDevice::EnumPaths() {
    FreePaths();
    m_PathIndex = 0;
    return EnumHidInterfacePaths(&m_Paths, &m_PathCount);
}

const wchar_t* CHidDevice::NextPath() {
    if (!m_Paths || m_PathIndex >= m_PathCount)
        return nullptr;
    return m_Paths[m_PathIndex++];
}

void CHidDevice::FreePaths() {
    FreePathList(m_Paths, m_PathCount);
    m_Paths = nullptr;
    m_PathCount = 0;
    m_PathIndex = 0;
}

bool CHidDevice::Open(const wchar_t* path, int read, int write, int overlapped, int exclusive) {
    m_ReadAccess = read;
    m_WriteAccess = write;
    m_Overlapped = overlapped;
    m_Exclusive = exclusive;
    const size_t length = path ? wcsnlen(path, MAX_PATH) : MAX_PATH;
    if (length >= MAX_PATH) {
        // No interface path is that long; cutting it would open some other one.
        Close();
        m_Path[0] = 0;
        return false;
    }
    // The path may be this object's own (reopening what GetPath gives).
    std::wmemmove(m_Path, path, length + 1);
    return Reopen();
}

void CHidDevice::Close() {
    CancelPending();
    FreeReportInfo();
    if (m_Handle)
        HidOs().CloseHandle(m_Handle);
    m_Handle = nullptr;
}

bool CHidDevice::Reopen() {
    IHidOs& os = HidOs();
    Close();
    const DWORD access = (m_ReadAccess ? GENERIC_READ : 0) | (m_WriteAccess ? GENERIC_WRITE : 0);
    const DWORD share = m_Exclusive ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE file = os.CreateFileW(m_Path, access, share, m_Overlapped ? FILE_FLAG_OVERLAPPED : 0);
    if (file == INVALID_HANDLE_VALUE || file == nullptr)
        return false;
    m_Handle = file;
    if (!LoadReportInfo()) {
        FreeReportInfo();
        os.CloseHandle(m_Handle);
        m_Handle = nullptr;
        return false;
    }
    return true;
}

void CHidDevice::SetCancelTraceDelay(DWORD ms) {
    g_CancelTraceMs = ms;
}

void CHidDevice::CancelTransfers() {
    CancelPending();
}

void CHidDevice::CancelPending() {
    if (!m_ReadPending && !m_WritePending)
        return;
    // The transfer may still write into its buffer (the listeners read into m_InputReport)
    // until it has ended on its own thread, however long the driver takes to end a cancelled
    // request, so the caller may free nothing before that. One signal ends one transfer; a read
    // and a write may both be waiting, so the signal is repeated until both are over.
    SetEvent(m_Cancel);
    const DWORD start = GetTickCount();
    bool traced = false;
    while (m_ReadPending || m_WritePending) {
        WaitForSingleObject(m_TransferEnded, kCancelRepeatMs);
        if (m_ReadPending || m_WritePending) {
            SetEvent(m_Cancel);
            const DWORD waited = GetTickCount() - start;
            if (!traced && waited >= g_CancelTraceMs.load()) {
                traced = true;
                if (!m_CancelWaitTraced.exchange(true))
                    TraceCancelWait(m_Path, waited);
            }
        }
    }
    // A transfer that completed just as it was signalled leaves the signal unused; the next
    // transfer must not end on it.
    ResetEvent(m_Cancel);
}

CHidDevice::ReportKind CHidDevice::Kind(int index) {
    switch (index) {
    case HidP_Input:
        return {m_InputReport, m_InputItems, m_InputItemCount, m_InputButtonCaps, m_InputValueCaps};
    case HidP_Output:
        return {m_OutputReport, m_OutputItems, m_OutputItemCount, m_OutputButtonCaps, m_OutputValueCaps};
    default:
        return {m_FeatureReport, m_FeatureItems, m_FeatureItemCount, m_FeatureButtonCaps, m_FeatureValueCaps};
    }
}

bool CHidDevice::LoadReportInfo() {
    IHidOs& os = HidOs();
    m_PreparsedData = nullptr;
    if (!os.GetPreparsedData(m_Handle, &m_PreparsedData)) {
        m_PreparsedData = nullptr;
        return false;
    }
    m_Attributes = HIDD_ATTRIBUTES{};
    m_Attributes.Size = sizeof(HIDD_ATTRIBUTES);
    if (!os.GetAttributes(m_Handle, &m_Attributes))
        return false;
    if (os.GetCaps(m_PreparsedData, &m_Caps) != HIDP_STATUS_SUCCESS)
        return false;
    return LoadReportKind(HidP_Input, m_Caps.InputReportByteLength, m_Caps.NumberInputButtonCaps,
                          m_Caps.NumberInputValueCaps) &&
           LoadReportKind(HidP_Output, m_Caps.OutputReportByteLength, m_Caps.NumberOutputButtonCaps,
                          m_Caps.NumberOutputValueCaps) &&
           LoadReportKind(HidP_Feature, m_Caps.FeatureReportByteLength, m_Caps.NumberFeatureButtonCaps,
                          m_Caps.NumberFeatureValueCaps);
}

bool CHidDevice::LoadReportKind(int index, USHORT reportLength, USHORT buttonCapCount, USHORT valueCapCount) {
    IHidOs& os = HidOs();
    const auto type = static_cast<HIDP_REPORT_TYPE>(index);
    ReportKind kind = Kind(index);

    // At least one byte, so that an empty kind still has a buffer to point at.
    kind.report = static_cast<uint8_t*>(std::calloc(reportLength ? reportLength : 1, 1));
    if (!kind.report)
        return false;

    USHORT buttons = 0;
    if (buttonCapCount) {
        kind.buttonCaps =
            static_cast<HIDP_BUTTON_CAPS*>(std::calloc(buttonCapCount, sizeof(HIDP_BUTTON_CAPS)));
        if (!kind.buttonCaps)
            return false;
        buttons = buttonCapCount;
        if (os.GetSpecificButtonCaps(type, 0, 0, 0, kind.buttonCaps, &buttons, m_PreparsedData) !=
            HIDP_STATUS_SUCCESS)
            buttons = 0;
        if (buttons > buttonCapCount)
            buttons = buttonCapCount;
    }
    USHORT values = 0;
    if (valueCapCount) {
        kind.valueCaps = static_cast<HIDP_VALUE_CAPS*>(std::calloc(valueCapCount, sizeof(HIDP_VALUE_CAPS)));
        if (!kind.valueCaps)
            return false;
        values = valueCapCount;
        if (os.GetSpecificValueCaps(type, 0, 0, 0, kind.valueCaps, &values, m_PreparsedData) !=
            HIDP_STATUS_SUCCESS)
            values = 0;
        if (values > valueCapCount)
            values = valueCapCount;
    }

    int valueItems = 0;
    for (USHORT i = 0; i < values; ++i) {
        const HIDP_VALUE_CAPS& cap = kind.valueCaps[i];
        if (cap.IsRange && cap.Range.UsageMax >= cap.Range.UsageMin)
            valueItems += cap.Range.UsageMax - cap.Range.UsageMin + 1;
        else
            valueItems += 1;
    }
    const int itemCount = buttons + valueItems;
    kind.items = static_cast<HidReportItem*>(std::calloc(itemCount ? itemCount : 1, sizeof(HidReportItem)));
    if (!kind.items)
        return false;
    m_ButtonCapCount[index] = buttons;
    kind.itemCount = itemCount;

    int next = 0;
    for (USHORT i = 0; i < buttons; ++i) {
        const HIDP_BUTTON_CAPS& cap = kind.buttonCaps[i];
        HidReportItem& item = kind.items[next++];
        item.isButton = 1;
        item.status = static_cast<uint32_t>(HIDP_STATUS_SUCCESS);
        item.usagePage = cap.UsagePage;
        item.reportId = cap.ReportID;
        item.button.usageMin = cap.IsRange ? cap.Range.UsageMin : cap.NotRange.Usage;
        item.button.usageMax = cap.IsRange ? cap.Range.UsageMax : cap.NotRange.Usage;
        item.button.maxUsageCount = os.MaxUsageListLength(type, cap.UsagePage, m_PreparsedData);
        // One slot more than asked when the length is 0, so the first usage always reads as 0.
        const ULONG slots = item.button.maxUsageCount ? item.button.maxUsageCount : 1;
        item.button.usageList = static_cast<uint16_t*>(std::calloc(slots, sizeof(uint16_t)));
        if (!item.button.usageList)
            return false;
    }
    for (USHORT i = 0; i < values && next < itemCount; ++i) {
        const HIDP_VALUE_CAPS& cap = kind.valueCaps[i];
        const bool range = cap.IsRange && cap.Range.UsageMax >= cap.Range.UsageMin;
        const unsigned first = range ? cap.Range.UsageMin : cap.NotRange.Usage;
        const unsigned last = range ? cap.Range.UsageMax : first;
        for (unsigned usage = first; usage <= last && next < itemCount; ++usage) {
            HidReportItem& item = kind.items[next++];
            item.isButton = 0;
            item.status = static_cast<uint32_t>(HIDP_STATUS_SUCCESS);
            item.usagePage = cap.UsagePage;
            item.reportId = cap.ReportID;
            item.value.usage = static_cast<uint16_t>(usage);
        }
    }
    return true;
}

void CHidDevice::FreeReportInfo() {
    for (int index = HidP_Input; index <= HidP_Feature; ++index) {
        ReportKind kind = Kind(index);
        if (kind.items)
            for (int i = 0; i < m_ButtonCapCount[index]; ++i)
                std::free(kind.items[i].button.usageList);
        std::free(kind.items);
        std::free(kind.report);
        std::free(kind.buttonCaps);
        std::free(kind.valueCaps);
        kind.items = nullptr;
        kind.report = nullptr;
        kind.buttonCaps = nullptr;
        kind.valueCaps = nullptr;
        kind.itemCount = 0;
        m_ButtonCapCount[index] = 0;
    }
    if (m_PreparsedData)
        HidOs().FreePreparsedData(m_PreparsedData);
    m_PreparsedData = nullptr;
    m_Caps = HIDP_CAPS{};
    m_Attributes = HIDD_ATTRIBUTES{};
}

bool CHidDevice::FlushInput() {
    if (!m_Handle)
        return false;
    return HidOs().FlushQueue(m_Handle) != FALSE;
}

int CHidDevice::ReadReport(void* buffer, DWORD length, DWORD* bytesRead, DWORD timeoutMs) {
    return Transfer(false, buffer, length, bytesRead, timeoutMs);
}

int CHidDevice::WriteReport(const void* buffer, DWORD length, DWORD* bytesWritten, DWORD timeoutMs) {
    return Transfer(true, const_cast<void*>(buffer), length, bytesWritten, timeoutMs);
}

int CHidDevice::Transfer(bool write, void* buffer, DWORD length, DWORD* transferred, DWORD timeoutMs) {
    IHidOs& os = HidOs();
    std::atomic<LONG>& pending = write ? m_WritePending : m_ReadPending;
    HANDLE done = write ? m_WriteDone : m_ReadDone;
    pending = 1;
    m_CancelWaitTraced = false;
    if (transferred)
        *transferred = 0;

    OVERLAPPED overlapped{};
    overlapped.hEvent = done;
    HANDLE file = m_Handle;
    const BOOL started = write ? os.WriteFile(file, buffer, length, nullptr, &overlapped)
                               : os.ReadFile(file, buffer, length, nullptr, &overlapped);
    int result = 0;
    if (started || GetLastError() == ERROR_IO_PENDING) {
        HANDLE events[2] = {m_Cancel, done};
        const DWORD wait = os.WaitForMultipleObjects(2, events, FALSE, timeoutMs);
        DWORD count = 0;
        if (wait == WAIT_OBJECT_0 + 1) {
            if (os.GetOverlappedResult(file, &overlapped, &count, TRUE)) {
                result = 1;
                if (transferred)
                    *transferred = count;
            }
        } else {
            // The transfer writes into buffer and overlapped: it must be over before they go,
            // however long the driver takes.
            os.CancelIo(file);
            const DWORD limit = g_CancelTraceMs.load();
            if (WaitForSingleObject(done, limit) == WAIT_TIMEOUT && !m_CancelWaitTraced.exchange(true))
                TraceCancelWait(m_Path, limit);
            os.GetOverlappedResult(file, &overlapped, &count, TRUE);
        }
    }
    pending = 0;
    SetEvent(m_TransferEnded);
    return result;
}

bool DecodeHidReport(const uint8_t* report, uint16_t length, int reportKind, HidReportItem* items,
                     int itemCount, PHIDP_PREPARSED_DATA preparsed) {
    if (!report || length == 0 || !items)
        return true;
    IHidOs& os = HidOs();
    const auto type = static_cast<HIDP_REPORT_TYPE>(reportKind);
    // HidP_* take the report as a non-const buffer but only read it.
    char* bytes = reinterpret_cast<char*>(const_cast<uint8_t*>(report));
    const uint8_t reportId = report[0];
    for (int i = 0; i < itemCount; ++i) {
        HidReportItem& item = items[i];
        if (static_cast<uint8_t>(item.reportId) != reportId)
            continue;
        if (item.isButton) {
            uint16_t* list = item.button.usageList;
            const ULONG capacity = item.button.maxUsageCount;
            ULONG returned = capacity;
            const NTSTATUS status =
                os.GetUsages(type, item.usagePage, 0, list, &returned, preparsed, bytes, length);
            item.status = static_cast<uint32_t>(status);
            if (status != HIDP_STATUS_SUCCESS || returned > capacity)
                returned = 0;
            ULONG kept = 0;
            for (ULONG u = 0; u < returned; ++u)
                if (list[u] >= item.button.usageMin && list[u] <= item.button.usageMax)
                    list[kept++] = list[u];
            if (kept < capacity || capacity == 0)
                list[kept] = 0;
        } else {
            ULONG raw = 0;
            NTSTATUS status =
                os.GetUsageValue(type, item.usagePage, 0, item.value.usage, &raw, preparsed, bytes, length);
            item.status = static_cast<uint32_t>(status);
            if (status != HIDP_STATUS_SUCCESS)
                return false;
            item.value.rawValue = raw;
            LONG scaled = 0;
            status = os.GetScaledUsageValue(type, item.usagePage, 0, item.value.usage, &scaled, preparsed,
                                            bytes, length);
            item.status = static_cast<uint32_t>(status);
            if (status == HIDP_STATUS_SUCCESS)
                item.value.scaledValue = scaled;
        }
        item.isDataSet = 1;
    }
    return true;
}
