/*
 * Emulates in memory the Windows calls a HID client makes: listing interfaces, opening them,
 * reading capabilities and moving reports with overlapped I/O. Opening a plugged interface creates
 * a table entry with its own queue of unread reports and list of pending transfers. An incoming
 * report completes a waiting read or is queued, while a write is judged by the interface and then
 * delivered, failed, left pending or turned into an unplug. m_Lock guards the bus's tables and is
 * released before the interface handles a write. EmuBus makes the core the active HidOs for its
 * lifetime and forwards to it.
 */
#include "emu/EmuBus.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cwchar>

#include "emu/EmuBusCore.h"

namespace {

// The interface class of HID devices; MakePath ends each path with the same GUID in text form.
const GUID kHidInterfaceGuid = {0x4d1e55b2, 0xf16f, 0x11cf, {0x88, 0xcb, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

// These go into OVERLAPPED::Internal, where Windows keeps a transfer's status too. kStatusPending
// there means the transfer has not ended.
constexpr NTSTATUS kStatusSuccess = 0;
constexpr NTSTATUS kStatusPending = 0x00000103;
constexpr NTSTATUS kStatusUnsuccessful = static_cast<NTSTATUS>(0xC0000001);
constexpr NTSTATUS kStatusDeviceNotConnected = static_cast<NTSTATUS>(0xC000009D);
constexpr NTSTATUS kStatusCancelled = static_cast<NTSTATUS>(0xC0000120);

// The HID class driver keeps this many unread input reports per handle.
constexpr size_t kInputRingSize = 32;

// Handles and device sets are keys into the bus's maps, not kernel handles. They count up by 4
// from separate bases and are not handed out again after closing, so a stale one is reported as
// invalid.
constexpr uintptr_t kFirstHandle = 0x7E000000;
constexpr uintptr_t kFirstSet = 0x7D000000;
constexpr uint32_t kPreparsedMagic = 0x50554D45;

// What the client's opaque PHIDP_PREPARSED_DATA points to. The shared_ptr keeps the interface and
// its descriptor alive after the handle is closed or the device is unplugged.
struct EmuPreparsed {
    uint32_t magic;
    std::shared_ptr<EmuInterface> iface;
};

// Returns null for a null pointer or a wrong magic. The magic is read through the pointer, so it
// must lead to readable memory.
EmuPreparsed* AsEmu(PHIDP_PREPARSED_DATA preparsed) {
    auto* p = reinterpret_cast<EmuPreparsed*>(preparsed);
    return p && p->magic == kPreparsedMagic ? p : nullptr;
}

const EmuHidDescriptor* DescriptorOf(PHIDP_PREPARSED_DATA preparsed) {
    EmuPreparsed* p = AsEmu(preparsed);
    return p ? &p->iface->GetDescriptor() : nullptr;
}

// Meant for failed transfers only: kStatusSuccess would fall into the default and come out as a
// general failure, so callers test for success first.
DWORD ToWin32Error(NTSTATUS status) {
    switch (status) {
    case kStatusCancelled:
        return ERROR_OPERATION_ABORTED;
    case kStatusDeviceNotConnected:
        return ERROR_DEVICE_NOT_CONNECTED;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// Complete may store the status from another thread, so the volatile read makes the compiler load
// it anew on each call.
ULONG_PTR ReadInternal(const OVERLAPPED* overlapped) {
    return *static_cast<const volatile ULONG_PTR*>(&overlapped->Internal);
}

bool ValidType(HIDP_REPORT_TYPE type) {
    return type == HidP_Input || type == HidP_Output || type == HidP_Feature;
}

// Feature reports take the default branch, so callers check ValidType first; otherwise an unknown
// type would get the feature length.
USHORT ReportLength(const EmuHidDescriptor& d, HIDP_REPORT_TYPE type) {
    switch (type) {
    case HidP_Input:
        return d.inputReportLength;
    case HidP_Output:
        return d.outputReportLength;
    default:
        return d.featureReportLength;
    }
}

// For a single usage usageMax is ignored and usageMin stands for both ends, so one range test
// serves both kinds of capability.
USAGE MaxOf(bool isRange, USAGE usageMin, USAGE usageMax) {
    return isRange ? usageMax : usageMin;
}

// Pads with zeros to at least the given number of digits: Hex(0x1f, 4) gives 001f. _snwprintf
// leaves a full buffer unterminated, hence the zero set by hand.
std::wstring Hex(unsigned value, int digits) {
    wchar_t buffer[16];
    _snwprintf(buffer, 16, L"%0*x", digits, value);
    buffer[15] = 0;
    return buffer;
}

// Builds a path shaped like those Windows gives HID interfaces. Vendor 0x1234, product 0x42,
// interface 1 and collection 2 give the middle part vid_1234&pid_0042&mi_01&col02; a negative
// interface or collection number leaves its part out.
std::wstring MakePath(const EmuHidDescriptor& d, unsigned serial) {
    std::wstring path = L"\\\\?\\hid#vid_" + Hex(d.vendorId, 4) + L"&pid_" + Hex(d.productId, 4);
    if (d.interfaceNumber >= 0)
        path += L"&mi_" + Hex(static_cast<unsigned>(d.interfaceNumber), 2);
    if (d.collection >= 0)
        path += L"&col" + Hex(static_cast<unsigned>(d.collection), 2);
    std::wstring instance = d.instanceId;
    // The serial keeps the paths of devices with equal descriptors apart: serial 0 gives
    // 7&1a2b3c4d and serial 1 gives 7&1a2b4c5e. The last field is the collection number less one,
    // so collection 2 gives 0001.
    if (instance.empty())
        instance = L"7&" + Hex(0x1a2b3c4d + serial * 0x1011, 8) + L"&0&" +
                   Hex(d.collection > 0 ? static_cast<unsigned>(d.collection - 1) : 0, 4);
    return path + L"#" + instance + L"#{4d1e55b2-f16f-11cf-88cb-001111000030}";
}

// Windows ignores case in device paths, so a client that changed the case still finds its device.
// A null path matches nothing.
bool SamePath(const std::wstring& a, const wchar_t* b) {
    return b && _wcsicmp(a.c_str(), b) == 0;
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// Finds the value capability that carries usage in this report, and its raw field.
NTSTATUS FindValue(PHIDP_PREPARSED_DATA preparsed, HIDP_REPORT_TYPE type, USAGE usagePage, USAGE usage,
                   const char* report, ULONG reportLength, const EmuValueCaps** found, ULONG* raw) {
    const EmuHidDescriptor* d = DescriptorOf(preparsed);
    if (!d)
        return HIDP_STATUS_INVALID_PREPARSED_DATA;
    if (!ValidType(type))
        return HIDP_STATUS_INVALID_REPORT_TYPE;
    if (!report)
        return HIDP_STATUS_NULL;
    if (reportLength != ReportLength(*d, type))
        return HIDP_STATUS_INVALID_REPORT_LENGTH;
    // Tells two failures apart: the usage is not described for this report type at all, or it is
    // described only under a report id other than the one in byte 0.
    bool usageSeen = false;
    for (const EmuValueCaps& cap : d->valueCaps) {
        if (cap.reportType != type || cap.usagePage != usagePage || usage < cap.usageMin ||
            usage > MaxOf(cap.isRange, cap.usageMin, cap.usageMax))
            continue;
        usageSeen = true;
        if (cap.reportId != static_cast<UCHAR>(report[0]))
            continue;
        // A range holds one field per usage, back to back. With 2-byte fields from byte 1 and a
        // range starting at usage 0x30, usage 0x32 lies at 1 + 2 * 2 = 5.
        size_t offset = cap.byteOffset + size_t(usage - cap.usageMin) * cap.byteSize;
        // Refuses a field that would not fit in the ULONG or would run past the report, before any
        // of its bytes are read.
        if (cap.byteSize == 0 || cap.byteSize > 4 || offset + cap.byteSize > reportLength)
            return HIDP_STATUS_INVALID_REPORT_LENGTH;
        // Fields are little-endian: bytes 0x34 0x12 give 0x1234. The cast to uint8_t keeps a char
        // of 0x80 or more from spreading its sign into the higher bytes.
        ULONG value = 0;
        for (unsigned i = 0; i < cap.byteSize; ++i)
            value |= ULONG(static_cast<uint8_t>(report[offset + i])) << (8 * i);
        *found = &cap;
        *raw = value;
        return HIDP_STATUS_SUCCESS;
    }
    return usageSeen ? HIDP_STATUS_INCOMPATIBLE_REPORT_ID : HIDP_STATUS_USAGE_NOT_FOUND;
}

} // namespace

EmuBusCore::EmuBusCore() : m_NextHandle(kFirstHandle), m_NextSet(kFirstSet) {}

// Interfaces are shared and can outlive the bus, so their pointers back to it must be cleared, and
// transfers still pending must be completed.
EmuBusCore::~EmuBusCore() {
    UnplugAll();
}

std::wstring EmuBusCore::Plug(const std::shared_ptr<EmuInterface>& iface) {
    if (!iface)
        return std::wstring();
    // The interface's lock is taken before the bus's. Code that needs both must keep this order,
    // or two threads could block each other.
    std::lock_guard<std::mutex> ifaceLock(iface->m_Lock);
    // An interface that is already plugged in keeps its path and is not listed a second time.
    if (iface->m_Bus)
        return iface->m_Path;
    std::lock_guard<std::mutex> lock(m_Lock);
    // The path is made once and kept, so an interface that is unplugged and plugged in again
    // returns under the same path.
    if (iface->m_Path.empty())
        iface->m_Path = MakePath(iface->GetDescriptor(), m_NextInstance++);
    m_Plugged.push_back({iface->m_Path, iface});
    iface->m_Bus = this;
    return iface->m_Path;
}

bool EmuBusCore::Unplug(const std::wstring& path) {
    std::shared_ptr<EmuInterface> iface;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        auto it = std::find_if(m_Plugged.begin(), m_Plugged.end(),
                               [&](const PluggedInterface& p) { return SamePath(p.path, path.c_str()); });
        if (it == m_Plugged.end())
            return false;
        // This copy keeps the interface alive once its list entry is erased; it is still needed
        // after the lock is released.
        iface = it->iface;
        m_Plugged.erase(it);
        for (auto& entry : m_Handles) {
            OpenHandle& handle = entry.second;
            if (handle.iface != iface)
                continue;
            // The handle stays in the table until the client closes it, but reads and writes on it
            // now fail with ERROR_DEVICE_NOT_CONNECTED. Its unread reports are dropped, and its
            // pending transfers end whichever thread started them, including those held back by
            // HoldCancels.
            handle.disconnected = true;
            handle.queue.clear();
            CompleteAll(handle, kStatusDeviceNotConnected, false);
        }
    }
    // m_Lock is free again by now. Taking the interface's lock while holding it would reverse the
    // order used in Plug.
    std::lock_guard<std::mutex> ifaceLock(iface->m_Lock);
    if (iface->m_Bus == this)
        iface->m_Bus = nullptr;
    return true;
}

void EmuBusCore::UnplugAll() {
    // The paths are copied first because Unplug takes m_Lock itself and erases from m_Plugged,
    // which would deadlock or upset a loop over the list.
    std::vector<std::wstring> paths;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        for (const PluggedInterface& p : m_Plugged)
            paths.push_back(p.path);
    }
    for (const std::wstring& path : paths)
        Unplug(path);
}

// Gives the report to each connected handle that has read access to the interface. Every such
// handle gets its own copy, so one reader does not take reports away from another.
void EmuBusCore::DeliverInput(EmuInterface* iface, const std::vector<uint8_t>& report) {
    std::lock_guard<std::mutex> lock(m_Lock);
    // A report sent by an interface that is not plugged in, or no longer is, is dropped.
    if (std::none_of(m_Plugged.begin(), m_Plugged.end(),
                     [&](const PluggedInterface& p) { return p.iface.get() == iface; }))
        return;
    // Longer reports are cut to the descriptor's input length. ReadFile relies on this: it asks
    // for a buffer of at least that length and then copies a queued report whole.
    const size_t length = std::min<size_t>(report.size(), iface->GetDescriptor().inputReportLength);
    for (auto& entry : m_Handles) {
        OpenHandle& handle = entry.second;
        if (handle.iface.get() != iface || handle.disconnected || !(handle.access & GENERIC_READ))
            continue;
        // The oldest waiting read gets the report. Stalled writes sit in the same list and must be
        // passed over, and so must reads that CancelIo has marked but not yet completed.
        auto read = std::find_if(handle.pending.begin(), handle.pending.end(),
                                 [](const Transfer& t) { return !t.isWrite && !t.cancelled; });
        if (read != handle.pending.end()) {
            // Copied because erase destroys the list element before it is used.
            Transfer transfer = *read;
            handle.pending.erase(read);
            if (length)
                std::memcpy(transfer.buffer, report.data(), length);
            Complete(transfer, kStatusSuccess, static_cast<DWORD>(length));
            continue;
        }
        // No read is waiting, so the report is kept for a later one. When a 33rd unread report
        // arrives the oldest is lost, so a slow reader sees the latest 32.
        handle.queue.emplace_back(report.begin(), report.begin() + length);
        if (handle.queue.size() > kInputRingSize)
            handle.queue.pop_front();
    }
}

// The index is the failing position for ErrorAtIndex and DetailAtIndex and the first failing one
// for ErrorRun. Only ErrorRun uses the count, and ClassDevs uses neither.
void EmuBusCore::SetEnumFault(EmuBus::EnumFault fault, DWORD index, DWORD count) {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_EnumFault = fault;
    m_EnumFaultIndex = index;
    m_EnumFaultCount = count;
}

// While on, CancelIo marks transfers but leaves them pending, so a client sees a cancel that was
// accepted and has not finished. Turning it off completes the marked transfers and leaves the
// others waiting.
void EmuBusCore::HoldCancels(bool hold) {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_HoldCancels = hold;
    if (hold)
        return;
    for (auto& entry : m_Handles) {
        std::deque<Transfer>& pending = entry.second.pending;
        for (auto it = pending.begin(); it != pending.end();) {
            if (!it->cancelled) {
                ++it;
                continue;
            }
            Complete(*it, kStatusCancelled, 0);
            it = pending.erase(it);
        }
    }
}

// Returns a copy, so the caller can inspect it while other threads go on adding timeouts.
std::vector<DWORD> EmuBusCore::GetWaitTimeouts() const {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_WaitTimeouts;
}

void EmuBusCore::ClearWaitTimeouts() {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_WaitTimeouts.clear();
}

void EmuBusCore::SetInstantTimeouts(bool on) {
    std::lock_guard<std::mutex> lock(m_Lock);
    // Only waits made by the thread that called this are cut short; other threads keep their real
    // timeouts. No thread has the id 0, so 0 switches it off.
    m_InstantTimeoutThread = on ? GetCurrentThreadId() : 0;
}

size_t EmuBusCore::GetPendingCount() const {
    std::lock_guard<std::mutex> lock(m_Lock);
    size_t count = 0;
    for (const auto& entry : m_Handles)
        count += entry.second.pending.size();
    return count;
}

size_t EmuBusCore::GetOpenHandleCount() const {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Handles.size();
}

// Blocks handed out by GetPreparsedData and not yet freed, so a count that stays above zero shows
// that the client kept one.
size_t EmuBusCore::GetPreparsedCount() const {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_PreparsedCount;
}

// The returned pointer keeps the interface alive even if it is unplugged right after the lock is
// released. A path that is not plugged in gives null.
std::shared_ptr<EmuInterface> EmuBusCore::Find(const std::wstring& path) const {
    std::lock_guard<std::mutex> lock(m_Lock);
    for (const PluggedInterface& p : m_Plugged)
        if (SamePath(p.path, path.c_str()))
            return p.iface;
    return nullptr;
}

// The caller must hold m_Lock and drop the pointer when it releases the lock, since CloseHandle on
// another thread can erase the entry.
EmuBusCore::OpenHandle* EmuBusCore::FindHandle(HANDLE file) {
    auto it = m_Handles.find(reinterpret_cast<uintptr_t>(file));
    return it == m_Handles.end() ? nullptr : &it->second;
}

// Ends a transfer in a fixed order: byte count, status, event. A thread that polls Internal may
// read InternalHigh as soon as the status is no longer pending, so the barrier keeps the count
// ahead of the status. The event comes last so that a woken thread finds both in place.
void EmuBusCore::Complete(const Transfer& transfer, NTSTATUS status, DWORD bytes) {
    OVERLAPPED* overlapped = transfer.overlapped;
    overlapped->InternalHigh = bytes;
    MemoryBarrier();
    *static_cast<volatile ULONG_PTR*>(&overlapped->Internal) = static_cast<ULONG_PTR>(status);
    if (overlapped->hEvent)
        SetEvent(overlapped->hEvent);
}

// With callerThreadOnly set it follows the rule of CancelIo, which ends just the transfers the
// calling thread started. Closing and unplugging pass false and end them all.
void EmuBusCore::CompleteAll(OpenHandle& handle, NTSTATUS status, bool callerThreadOnly) {
    const DWORD thread = GetCurrentThreadId();
    for (auto it = handle.pending.begin(); it != handle.pending.end();) {
        if (callerThreadOnly && it->thread != thread) {
            ++it;
            continue;
        }
        Complete(*it, status, 0);
        it = handle.pending.erase(it);
    }
}

// Must be entered with m_Lock held through lock. On an overlapped handle it lists the transfer and
// returns FALSE with ERROR_IO_PENDING; the caller's buffer and OVERLAPPED must then stay valid
// until Complete has run.
BOOL EmuBusCore::StartTransfer(HANDLE, OpenHandle& handle, void* buffer, DWORD length, DWORD* transferred,
                               OVERLAPPED* overlapped, bool isWrite, std::unique_lock<std::mutex>& lock) {
    if (handle.overlapped) {
        // The pending status is set under the same lock as the listing, so it cannot overwrite the
        // result of a completion that comes in from another thread.
        overlapped->Internal = static_cast<ULONG_PTR>(kStatusPending);
        overlapped->InternalHigh = 0;
        handle.pending.push_back({overlapped, buffer, length, GetCurrentThreadId(), isWrite});
        return Fail(ERROR_IO_PENDING);
    }
    // A handle opened without FILE_FLAG_OVERLAPPED blocks the caller until the transfer ends.
    OVERLAPPED own{};
    own.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    own.Internal = static_cast<ULONG_PTR>(kStatusPending);
    // The entry points at an OVERLAPPED on this stack, so the function must not return before the
    // transfer has ended.
    handle.pending.push_back({&own, buffer, length, GetCurrentThreadId(), isWrite});
    // DeliverInput, Unplug and CloseHandle need m_Lock to end this transfer, so waiting with it
    // held would never finish. handle must not be used from here on, because another thread may
    // close it meanwhile.
    lock.unlock();
    WaitForSingleObject(own.hEvent, INFINITE);
    ::CloseHandle(own.hEvent);
    const NTSTATUS status = static_cast<NTSTATUS>(ReadInternal(&own));
    if (transferred)
        *transferred = static_cast<DWORD>(own.InternalHigh);
    // An OVERLAPPED passed with a blocking handle gets the same result, again with the count
    // before the status and the event last.
    if (overlapped) {
        overlapped->InternalHigh = own.InternalHigh;
        overlapped->Internal = own.Internal;
        if (overlapped->hEvent)
            SetEvent(overlapped->hEvent);
    }
    return status == kStatusSuccess ? TRUE : Fail(ToWin32Error(status));
}

void EmuBusCore::GetHidGuid(GUID* guid) {
    if (guid)
        *guid = kHidInterfaceGuid;
}

HDEVINFO EmuBusCore::GetClassDevs(const GUID* classGuid, DWORD flags) {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_EnumFault == EmuBus::EnumFault::ClassDevs) {
        SetLastError(ERROR_INVALID_DATA);
        return INVALID_HANDLE_VALUE;
    }
    // The set is a snapshot: devices plugged in later are missing from it, and unplugged ones stay
    // listed until the client asks for a new set.
    std::vector<std::wstring> paths;
    // Another class, a null class or a missing DIGCF_DEVICEINTERFACE flag gives a valid but empty
    // set, not an error.
    if (classGuid && std::memcmp(classGuid, &kHidInterfaceGuid, sizeof(GUID)) == 0 &&
        (flags & DIGCF_DEVICEINTERFACE))
        for (const PluggedInterface& p : m_Plugged)
            paths.push_back(p.path);
    const uintptr_t id = m_NextSet;
    m_NextSet += 4;
    m_Sets[id] = std::move(paths);
    return reinterpret_cast<HDEVINFO>(id);
}

BOOL EmuBusCore::EnumDeviceInterfaces(HDEVINFO set, const GUID*, DWORD memberIndex,
                                      SP_DEVICE_INTERFACE_DATA* data) {
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Sets.find(reinterpret_cast<uintptr_t>(set));
    if (it == m_Sets.end())
        return Fail(ERROR_INVALID_HANDLE);
    if (!data || data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA))
        return Fail(ERROR_INVALID_USER_BUFFER);
    // Inserts a run of failing positions and shifts the devices behind it. With index 1 and count
    // 2, members 1 and 2 fail and member 3 returns the device at 1, so a client that stops at the
    // first error misses devices.
    if (m_EnumFault == EmuBus::EnumFault::ErrorRun && memberIndex >= m_EnumFaultIndex) {
        if (memberIndex - m_EnumFaultIndex < m_EnumFaultCount)
            return Fail(ERROR_GEN_FAILURE);
        memberIndex -= m_EnumFaultCount;
    }
    if (memberIndex >= it->second.size())
        return Fail(ERROR_NO_MORE_ITEMS);
    // Unlike ErrorRun this hides the device at that index, as nothing is shifted. The end of the
    // list is tested first, so an index past it still gives ERROR_NO_MORE_ITEMS.
    if (m_EnumFault == EmuBus::EnumFault::ErrorAtIndex && memberIndex == m_EnumFaultIndex)
        return Fail(ERROR_GEN_FAILURE);
    data->InterfaceClassGuid = kHidInterfaceGuid;
    data->Flags = SPINT_ACTIVE;
    // Carries the index over to GetDeviceInterfaceDetail. The added one lets that call recognise a
    // zeroed structure that was never filled in here.
    data->Reserved = memberIndex + 1;
    return TRUE;
}

BOOL EmuBusCore::GetDeviceInterfaceDetail(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* data,
                                          SP_DEVICE_INTERFACE_DETAIL_DATA_W* detail, DWORD detailSize,
                                          DWORD* requiredSize) {
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Sets.find(reinterpret_cast<uintptr_t>(set));
    if (it == m_Sets.end())
        return Fail(ERROR_INVALID_HANDLE);
    if (!data || data->Reserved == 0 || data->Reserved > it->second.size())
        return Fail(ERROR_INVALID_PARAMETER);
    const DWORD index = static_cast<DWORD>(data->Reserved - 1);
    const std::wstring& path = it->second[index];
    // The fixed part before DevicePath plus the path with its terminator: a path of 10 characters
    // needs 4 + 11 * 2 = 26 bytes.
    const DWORD needed = static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) +
                                            (path.size() + 1) * sizeof(wchar_t));
    // Set before the buffer is checked, because clients call once without a buffer, get
    // ERROR_INSUFFICIENT_BUFFER and allocate what this says.
    if (requiredSize)
        *requiredSize = needed;
    if (!detail)
        return Fail(detailSize ? ERROR_INVALID_USER_BUFFER : ERROR_INSUFFICIENT_BUFFER);
    // cbSize must hold the size of the declared structure; the size of the whole buffer comes in
    // detailSize.
    if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
        return Fail(ERROR_INVALID_USER_BUFFER);
    if (detailSize < needed)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    if (m_EnumFault == EmuBus::EnumFault::DetailAtIndex && index == m_EnumFaultIndex)
        return Fail(ERROR_GEN_FAILURE);
    std::memcpy(detail->DevicePath, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    return TRUE;
}

BOOL EmuBusCore::DestroyDeviceInfoList(HDEVINFO set) {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Sets.erase(reinterpret_cast<uintptr_t>(set)) ? TRUE : Fail(ERROR_INVALID_HANDLE);
}

HANDLE EmuBusCore::CreateFileW(const wchar_t* path, DWORD access, DWORD shareMode, DWORD flags) {
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = std::find_if(m_Plugged.begin(), m_Plugged.end(),
                           [&](const PluggedInterface& p) { return SamePath(p.path, path); });
    if (it == m_Plugged.end()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const std::shared_ptr<EmuInterface>& iface = it->iface;
    if (iface->m_OpenFault == EmuOpenFault::AccessDenied) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    for (const auto& entry : m_Handles) {
        const OpenHandle& other = entry.second;
        // Handles left over from before an unplug do not count, so a device that is plugged in
        // again can be opened before the client has closed its old handle.
        if (other.iface != iface || other.disconnected)
            continue;
        // Sharing is checked both ways: each side's access must be allowed by the other's share
        // mode. If an open handle has write access, a new open that passes only FILE_SHARE_READ
        // fails, even when it asks for read access alone.
        const bool conflict = ((access & GENERIC_READ) && !(other.share & FILE_SHARE_READ)) ||
                              ((access & GENERIC_WRITE) && !(other.share & FILE_SHARE_WRITE)) ||
                              ((other.access & GENERIC_READ) && !(shareMode & FILE_SHARE_READ)) ||
                              ((other.access & GENERIC_WRITE) && !(shareMode & FILE_SHARE_WRITE));
        if (conflict) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return INVALID_HANDLE_VALUE;
        }
    }
    const uintptr_t id = m_NextHandle;
    m_NextHandle += 4;
    OpenHandle& handle = m_Handles[id];
    // The entry holds its own reference, so the interface stays alive for this handle after it
    // leaves m_Plugged.
    handle.iface = iface;
    handle.path = it->path;
    handle.access = access;
    handle.share = shareMode;
    handle.overlapped = (flags & FILE_FLAG_OVERLAPPED) != 0;
    ++iface->m_OpenHandles;
    return reinterpret_cast<HANDLE>(id);
}

// HoldCancels has no effect here: held transfers are completed as well, since the entry that lists
// them is about to be erased.
BOOL EmuBusCore::CloseHandle(HANDLE file) {
    std::lock_guard<std::mutex> lock(m_Lock);
    auto it = m_Handles.find(reinterpret_cast<uintptr_t>(file));
    if (it == m_Handles.end())
        return Fail(ERROR_INVALID_HANDLE);
    // Closing the last handle of a file cancels every transfer still pending on it.
    CompleteAll(it->second, kStatusCancelled, false);
    --it->second.iface->m_OpenHandles;
    m_Handles.erase(it);
    return TRUE;
}

// Shared start of the HidD calls that can be made to fail on purpose. Returns null with the last
// error set for an unknown, disconnected or faulted handle. The first test must stay first because
// the others dereference handle. The caller holds m_Lock.
EmuBusCore::OpenHandle* EmuBusCore::HidDHandle(HANDLE file, EmuOpenFault fault) {
    OpenHandle* handle = FindHandle(file);
    DWORD error = !handle                               ? ERROR_INVALID_HANDLE
                  : handle->disconnected                ? ERROR_DEVICE_NOT_CONNECTED
                  : handle->iface->m_OpenFault == fault ? ERROR_GEN_FAILURE
                                                        : ERROR_SUCCESS;
    if (error != ERROR_SUCCESS) {
        Fail(error);
        return nullptr;
    }
    return handle;
}

// Each success allocates a block that the client must give back through FreePreparsedData. The
// block remains usable after the handle is closed.
BOOLEAN EmuBusCore::GetPreparsedData(HANDLE file, PHIDP_PREPARSED_DATA* preparsed) {
    if (!preparsed)
        return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> lock(m_Lock);
    OpenHandle* handle = HidDHandle(file, EmuOpenFault::PreparsedData);
    if (!handle)
        return FALSE;
    *preparsed = reinterpret_cast<PHIDP_PREPARSED_DATA>(new EmuPreparsed{kPreparsedMagic, handle->iface});
    ++m_PreparsedCount;
    return TRUE;
}

BOOLEAN EmuBusCore::FreePreparsedData(PHIDP_PREPARSED_DATA preparsed) {
    EmuPreparsed* p = AsEmu(preparsed);
    if (!p)
        return FALSE;
    p->magic = 0;
    delete p;
    std::lock_guard<std::mutex> lock(m_Lock);
    --m_PreparsedCount;
    return TRUE;
}

BOOLEAN EmuBusCore::GetAttributes(HANDLE file, HIDD_ATTRIBUTES* attributes) {
    if (!attributes)
        return Fail(ERROR_INVALID_PARAMETER);
    std::lock_guard<std::mutex> lock(m_Lock);
    OpenHandle* handle = HidDHandle(file, EmuOpenFault::Attributes);
    if (!handle)
        return FALSE;
    const EmuHidDescriptor& d = handle->iface->GetDescriptor();
    attributes->Size = sizeof(HIDD_ATTRIBUTES);
    attributes->VendorID = d.vendorId;
    attributes->ProductID = d.productId;
    attributes->VersionNumber = d.versionNumber;
    return TRUE;
}

// Works from the preparsed block alone, without a file handle. A Caps fault shows up as invalid
// preparsed data.
NTSTATUS EmuBusCore::GetCaps(PHIDP_PREPARSED_DATA preparsed, HIDP_CAPS* caps) {
    EmuPreparsed* p = AsEmu(preparsed);
    if (!p || p->iface->m_OpenFault == EmuOpenFault::Caps)
        return HIDP_STATUS_INVALID_PREPARSED_DATA;
    if (!caps)
        return HIDP_STATUS_NULL;
    const EmuHidDescriptor& d = p->iface->GetDescriptor();
    *caps = HIDP_CAPS{};
    caps->Usage = d.usage;
    caps->UsagePage = d.usagePage;
    caps->InputReportByteLength = d.inputReportLength;
    caps->OutputReportByteLength = d.outputReportLength;
    caps->FeatureReportByteLength = d.featureReportLength;
    caps->NumberLinkCollectionNodes = 1;
    // Both arrays are indexed by report type, so their order must follow HidP_Input = 0,
    // HidP_Output = 1 and HidP_Feature = 2. ValidType keeps the index inside them.
    USHORT* buttons[] = {&caps->NumberInputButtonCaps, &caps->NumberOutputButtonCaps,
                         &caps->NumberFeatureButtonCaps};
    USHORT* values[] = {&caps->NumberInputValueCaps, &caps->NumberOutputValueCaps,
                        &caps->NumberFeatureValueCaps};
    // A capability counts once whether it covers a range or a single usage, which matches the
    // number of entries the GetSpecific calls write when no filter is given.
    for (const EmuButtonCaps& cap : d.buttonCaps)
        if (ValidType(cap.reportType))
            ++*buttons[cap.reportType];
    for (const EmuValueCaps& cap : d.valueCaps)
        if (ValidType(cap.reportType))
            ++*values[cap.reportType];
    return HIDP_STATUS_SUCCESS;
}

namespace {

// HidP_GetSpecific*Caps over one kind of described capability; fill sets the fields that
// only that kind has.
template <typename Out, typename In, typename Fill>
NTSTATUS CopySpecificCaps(const EmuHidDescriptor* d, std::vector<In> EmuHidDescriptor::*described,
                          HIDP_REPORT_TYPE type, USAGE usagePage, USAGE usage, Out* caps, USHORT* length,
                          Fill fill) {
    if (!d)
        return HIDP_STATUS_INVALID_PREPARSED_DATA;
    if (!ValidType(type))
        return HIDP_STATUS_INVALID_REPORT_TYPE;
    // A length of 0 may come without a buffer; any match then ends in
    // HIDP_STATUS_BUFFER_TOO_SMALL.
    if (!length || (*length && !caps))
        return HIDP_STATUS_NULL;
    USHORT written = 0;
    bool tooSmall = false;
    for (const In& cap : d->*described) {
        const USAGE usageMax = MaxOf(cap.isRange, cap.usageMin, cap.usageMax);
        // A usage page or usage of 0 matches anything, so passing 0 for both selects every
        // capability of the report type.
        if (cap.reportType != type || (usagePage && cap.usagePage != usagePage) ||
            (usage && (usage < cap.usageMin || usage > usageMax)))
            continue;
        // Tested only when another match needs room, so a buffer that fits exactly succeeds.
        if (written == *length) {
            tooSmall = true;
            break;
        }
        Out& out = caps[written++];
        out = Out{};
        out.UsagePage = cap.usagePage;
        out.ReportID = cap.reportId;
        out.LinkUsage = d->usage;
        out.LinkUsagePage = d->usagePage;
        out.IsAbsolute = TRUE;
        fill(out, cap, usageMax);
        out.IsRange = cap.isRange;
        if (cap.isRange) {
            out.Range.UsageMin = cap.usageMin;
            out.Range.UsageMax = usageMax;
        } else {
            out.NotRange.Usage = cap.usageMin;
        }
    }
    *length = written;
    // The length now tells how many entries were written, not how many exist: three matches with
    // room for two give 2 and HIDP_STATUS_BUFFER_TOO_SMALL.
    if (tooSmall)
        return HIDP_STATUS_BUFFER_TOO_SMALL;
    return written ? HIDP_STATUS_SUCCESS : HIDP_STATUS_USAGE_NOT_FOUND;
}

} // namespace

// The link collection argument is ignored here and in the other HidP calls, since GetCaps reports
// a single collection node.
NTSTATUS EmuBusCore::GetSpecificButtonCaps(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT, USAGE usage,
                                           HIDP_BUTTON_CAPS* caps, USHORT* length,
                                           PHIDP_PREPARSED_DATA preparsed) {
    const EmuHidDescriptor* d = DescriptorOf(preparsed);
    return CopySpecificCaps(d, &EmuHidDescriptor::buttonCaps, type, usagePage, usage, caps, length,
                            [](HIDP_BUTTON_CAPS&, const EmuButtonCaps&, USAGE) {});
}

NTSTATUS EmuBusCore::GetSpecificValueCaps(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT, USAGE usage,
                                          HIDP_VALUE_CAPS* caps, USHORT* length,
                                          PHIDP_PREPARSED_DATA preparsed) {
    const EmuHidDescriptor* d = DescriptorOf(preparsed);
    return CopySpecificCaps(d, &EmuHidDescriptor::valueCaps, type, usagePage, usage, caps, length,
                            [](HIDP_VALUE_CAPS& out, const EmuValueCaps& cap, USAGE usageMax) {
                                out.BitSize = static_cast<USHORT>(cap.byteSize * 8);
                                // One value per usage, in line with how FindValue steps through a
                                // range: usages 0x30 to 0x35 give a count of 6.
                                out.ReportCount =
                                    cap.isRange ? static_cast<USHORT>(usageMax - cap.usageMin + 1) : 1;
                                out.LogicalMin = cap.logicalMin;
                                out.LogicalMax = cap.logicalMax;
                                out.PhysicalMin = cap.physicalMin;
                                out.PhysicalMax = cap.physicalMax;
                            });
}

// An upper bound for the list GetUsages fills. No report is given, so the slots of all report ids
// are added up. A usage page of 0 counts every page, and invalid preparsed data gives 0.
ULONG EmuBusCore::MaxUsageListLength(HIDP_REPORT_TYPE type, USAGE usagePage, PHIDP_PREPARSED_DATA preparsed) {
    const EmuHidDescriptor* d = DescriptorOf(preparsed);
    if (!d)
        return 0;
    ULONG total = 0;
    for (const EmuButtonCaps& cap : d->buttonCaps)
        if (cap.reportType == type && (!usagePage || cap.usagePage == usagePage))
            total += cap.slotCount;
    return total;
}

// Buttons are read as an array of 16-bit slots that each hold the usage of a pressed button, not
// as one bit per button.
NTSTATUS EmuBusCore::GetUsages(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT, USAGE* usageList,
                               ULONG* usageLength, PHIDP_PREPARSED_DATA preparsed, char* report,
                               ULONG reportLength) {
    const EmuHidDescriptor* d = DescriptorOf(preparsed);
    if (!d)
        return HIDP_STATUS_INVALID_PREPARSED_DATA;
    if (!ValidType(type))
        return HIDP_STATUS_INVALID_REPORT_TYPE;
    if (!report || !usageLength || (*usageLength && !usageList))
        return HIDP_STATUS_NULL;
    if (reportLength != ReportLength(*d, type))
        return HIDP_STATUS_INVALID_REPORT_LENGTH;
    // The two flags pick the error: the page is not described for this report type, or it is
    // described only under other report ids.
    bool pageSeen = false;
    bool idSeen = false;
    std::vector<USAGE> found;
    for (const EmuButtonCaps& cap : d->buttonCaps) {
        if (cap.reportType != type || cap.usagePage != usagePage)
            continue;
        pageSeen = true;
        if (cap.reportId != static_cast<UCHAR>(report[0]))
            continue;
        idSeen = true;
        const USAGE usageMax = MaxOf(cap.isRange, cap.usageMin, cap.usageMax);
        for (unsigned slot = 0; slot < cap.slotCount; ++slot) {
            // Slot 2 of an array that starts at byte 1 lies at 1 + 2 * 2 = 5; bytes 0xE9 0x00
            // there give usage 0xE9. Slots past the end of the report are skipped.
            const size_t offset = cap.byteOffset + size_t(slot) * 2;
            if (offset + 2 > reportLength)
                break;
            const USAGE u = static_cast<USAGE>(static_cast<uint8_t>(report[offset]) |
                                               static_cast<uint8_t>(report[offset + 1]) << 8);
            // A slot of 0 is empty, and a usage outside the capability's range is left out.
            if (u && u >= cap.usageMin && u <= usageMax)
                found.push_back(u);
        }
    }
    if (!pageSeen)
        return HIDP_STATUS_USAGE_NOT_FOUND;
    if (!idSeen)
        return HIDP_STATUS_INCOMPATIBLE_REPORT_ID;
    // The length is the room on entry and the number found on return, so it must be saved before
    // it is overwritten. With 3 found and room for 2, the first 2 are copied and 3 is returned
    // with HIDP_STATUS_BUFFER_TOO_SMALL. This differs from the GetSpecific calls, which return the
    // number written.
    const ULONG capacity = *usageLength;
    *usageLength = static_cast<ULONG>(found.size());
    std::copy_n(found.begin(), std::min<size_t>(capacity, found.size()), usageList);
    return found.size() > capacity ? HIDP_STATUS_BUFFER_TOO_SMALL : HIDP_STATUS_SUCCESS;
}

// Returns the field's bits without a sign: 0xFF in a one-byte field gives 255 even if its logical
// range is negative. On failure the output is left untouched.
NTSTATUS EmuBusCore::GetUsageValue(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT, USAGE usage, ULONG* value,
                                   PHIDP_PREPARSED_DATA preparsed, char* report, ULONG reportLength) {
    if (!value)
        return HIDP_STATUS_NULL;
    const EmuValueCaps* cap = nullptr;
    ULONG raw = 0;
    NTSTATUS status = FindValue(preparsed, type, usagePage, usage, report, reportLength, &cap, &raw);
    if (status == HIDP_STATUS_SUCCESS)
        *value = raw;
    return status;
}

NTSTATUS EmuBusCore::GetScaledUsageValue(HIDP_REPORT_TYPE type, USAGE usagePage, USHORT, USAGE usage,
                                         LONG* value, PHIDP_PREPARSED_DATA preparsed, char* report,
                                         ULONG reportLength) {
    if (!value)
        return HIDP_STATUS_NULL;
    const EmuValueCaps* cap = nullptr;
    ULONG raw = 0;
    NTSTATUS status = FindValue(preparsed, type, usagePage, usage, report, reportLength, &cap, &raw);
    if (status != HIDP_STATUS_SUCCESS)
        return status;
    LONG logical = static_cast<LONG>(raw);
    // A negative logical minimum means the field is signed. In one byte 0xFE has bit 7 set, so it
    // becomes 0xFFFFFFFE, which is -2. Four-byte fields already fill the LONG, and shifting by 32
    // bits would be undefined.
    if (cap->logicalMin < 0 && cap->byteSize < 4) {
        const unsigned bits = cap->byteSize * 8u;
        if (raw & (1u << (bits - 1)))
            logical = static_cast<LONG>(raw | (~0u << bits));
    }
    if (cap->logicalMin >= cap->logicalMax)
        return HIDP_STATUS_BAD_LOG_PHY_VALUES;
    // A reading outside the logical range is reported as an error and not clamped.
    if (logical < cap->logicalMin || logical > cap->logicalMax)
        return HIDP_STATUS_VALUE_OUT_OF_RANGE;
    // In HID a physical range of 0 to 0 means none was given, and the logical value is used as it
    // is.
    if (cap->physicalMin == 0 && cap->physicalMax == 0) {
        *value = logical;
        return HIDP_STATUS_SUCCESS;
    }
    if (cap->physicalMin >= cap->physicalMax)
        return HIDP_STATUS_BAD_LOG_PHY_VALUES;
    // Maps the logical range onto the physical one in a straight line. For logical 0 to 255 and
    // physical 0 to 100, 128 gives 128 * 100 / 255 = 50, as the division drops the fraction. 64
    // bits are needed because the product can exceed a LONG.
    const long long span = static_cast<long long>(cap->physicalMax) - cap->physicalMin;
    *value = static_cast<LONG>((static_cast<long long>(logical) - cap->logicalMin) * span /
                                   (static_cast<long long>(cap->logicalMax) - cap->logicalMin) +
                               cap->physicalMin);
    return HIDP_STATUS_SUCCESS;
}

BOOL EmuBusCore::ReadFile(HANDLE file, void* buffer, DWORD length, DWORD* transferred,
                          OVERLAPPED* overlapped) {
    // A unique_lock because StartTransfer has to release it before it blocks.
    std::unique_lock<std::mutex> lock(m_Lock);
    OpenHandle* handle = FindHandle(file);
    if (!handle)
        return Fail(ERROR_INVALID_HANDLE);
    if (transferred)
        *transferred = 0;
    if (!(handle->access & GENERIC_READ))
        return Fail(ERROR_ACCESS_DENIED);
    if (handle->disconnected)
        return Fail(ERROR_DEVICE_NOT_CONNECTED);
    const USHORT reportLength = handle->iface->GetDescriptor().inputReportLength;
    if (reportLength == 0)
        return Fail(ERROR_INVALID_FUNCTION);
    if (!buffer || length < reportLength)
        return Fail(ERROR_INVALID_USER_BUFFER);
    if (handle->overlapped && !overlapped)
        return Fail(ERROR_INVALID_PARAMETER);
    // Reset before the transfer can complete, or a signal left from an earlier one would be taken
    // for the end of this one.
    if (overlapped && overlapped->hEvent)
        ResetEvent(overlapped->hEvent);
    // Queued reports go out before any read is left pending, so the client receives them in the
    // order they came.
    if (!handle->queue.empty()) {
        std::vector<uint8_t> report = std::move(handle->queue.front());
        handle->queue.pop_front();
        if (!report.empty())
            std::memcpy(buffer, report.data(), report.size());
        if (transferred)
            *transferred = static_cast<DWORD>(report.size());
        // The call succeeds at once even on an overlapped handle. The OVERLAPPED and its event are
        // still completed, so a client that waits on them anyway does not hang.
        if (overlapped)
            Complete({overlapped, buffer, length, 0, false}, kStatusSuccess,
                     static_cast<DWORD>(report.size()));
        return TRUE;
    }
    return StartTransfer(file, *handle, buffer, length, transferred, overlapped, false, lock);
}

BOOL EmuBusCore::WriteFile(HANDLE file, const void* buffer, DWORD length, DWORD* transferred,
                           OVERLAPPED* overlapped) {
    // Copied under the lock because another thread may close the handle or unplug the device while
    // the interface judges the write.
    std::shared_ptr<EmuInterface> iface;
    std::wstring path;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        OpenHandle* handle = FindHandle(file);
        if (!handle)
            return Fail(ERROR_INVALID_HANDLE);
        if (transferred)
            *transferred = 0;
        if (!(handle->access & GENERIC_WRITE))
            return Fail(ERROR_ACCESS_DENIED);
        if (handle->disconnected)
            return Fail(ERROR_DEVICE_NOT_CONNECTED);
        const USHORT reportLength = handle->iface->GetDescriptor().outputReportLength;
        // The length must match the output report exactly; SetOutputReport accepts a shorter one.
        if (!buffer || reportLength == 0 || length != reportLength)
            return Fail(ERROR_INVALID_PARAMETER);
        if (handle->overlapped && !overlapped)
            return Fail(ERROR_INVALID_PARAMETER);
        if (overlapped && overlapped->hEvent)
            ResetEvent(overlapped->hEvent);
        iface = handle->iface;
        path = handle->path;
    }
    const auto* data = static_cast<const uint8_t*>(buffer);
    switch (iface->JudgeWrite(data, length)) {
    case EmuWriteOutcome::Deliver:
        break;
    case EmuWriteOutcome::Fail:
        return Fail(ERROR_GEN_FAILURE);
    case EmuWriteOutcome::Unplug:
        // Ends the transfers pending on every handle of the device before this write itself fails.
        Unplug(path);
        return Fail(ERROR_DEVICE_NOT_CONNECTED);
    case EmuWriteOutcome::Stall: {
        std::unique_lock<std::mutex> lock(m_Lock);
        // The lock was released in between, so the handle is looked up and checked again rather
        // than reusing the earlier pointer.
        OpenHandle* handle = FindHandle(file);
        if (!handle)
            return Fail(ERROR_INVALID_HANDLE);
        if (handle->disconnected)
            return Fail(ERROR_DEVICE_NOT_CONNECTED);
        // A stalled write ends only through a cancel, a close or an unplug, because DeliverInput
        // passes over writes. It reaches neither RecordWrite nor OnOutputReport here.
        return StartTransfer(file, *handle, const_cast<void*>(buffer), length, transferred, overlapped, true,
                             lock);
    }
    }
    iface->RecordWrite(data, length);
    // Runs without m_Lock because DeliverInput takes it: an interface that replies from inside
    // this call would otherwise block on itself. Such a reply can be queued before the write
    // returns.
    iface->OnOutputReport(data, length);
    if (transferred)
        *transferred = length;
    // A delivered write is finished already, so its OVERLAPPED is completed here and never enters
    // the pending list.
    if (overlapped)
        Complete({overlapped, const_cast<void*>(buffer), length, 0, true}, kStatusSuccess, length);
    return TRUE;
}

// Needs neither the handle nor m_Lock, as the OVERLAPPED holds the whole result.
BOOL EmuBusCore::GetOverlappedResult(HANDLE, OVERLAPPED* overlapped, DWORD* transferred, BOOL wait) {
    if (!overlapped)
        return Fail(ERROR_INVALID_PARAMETER);
    if (static_cast<NTSTATUS>(ReadInternal(overlapped)) == kStatusPending) {
        // The event is the only thing to wait on, so without one a pending transfer is reported as
        // incomplete even when wait is set.
        if (!wait || !overlapped->hEvent)
            return Fail(ERROR_IO_INCOMPLETE);
        WaitForSingleObject(overlapped->hEvent, INFINITE);
    }
    // Read again because the status may have changed since the test above.
    const NTSTATUS status = static_cast<NTSTATUS>(ReadInternal(overlapped));
    if (transferred)
        *transferred = static_cast<DWORD>(overlapped->InternalHigh);
    return status == kStatusSuccess ? TRUE : Fail(ToWin32Error(status));
}

BOOL EmuBusCore::CancelIo(HANDLE file) {
    std::lock_guard<std::mutex> lock(m_Lock);
    OpenHandle* handle = FindHandle(file);
    if (!handle)
        return Fail(ERROR_INVALID_HANDLE);
    if (m_HoldCancels) {
        const DWORD thread = GetCurrentThreadId();
        // Marked transfers stay in the list and still count in GetPendingCount. They end when
        // HoldCancels is turned off, or earlier if the handle is closed or the device unplugged.
        for (Transfer& transfer : handle->pending)
            if (transfer.thread == thread)
                transfer.cancelled = true;
        return TRUE;
    }
    CompleteAll(*handle, kStatusCancelled, true);
    return TRUE;
}

DWORD EmuBusCore::WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                         DWORD milliseconds) {
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // Recorded before it may be replaced by 0, so the log shows the timeout the client asked
        // for.
        m_WaitTimeouts.push_back(milliseconds);
        if (m_InstantTimeoutThread == GetCurrentThreadId())
            milliseconds = 0;
    }
    // Called with m_Lock released, since other threads need it to complete the transfers being
    // waited for. The events are real kernel objects, so the real Windows function can wait on
    // them.
    return ::WaitForMultipleObjects(count, handles, waitAll, milliseconds);
}

// Drops unread reports only; a pending read goes on waiting for the next one.
BOOLEAN EmuBusCore::FlushQueue(HANDLE file) {
    std::lock_guard<std::mutex> lock(m_Lock);
    OpenHandle* handle = FindHandle(file);
    if (!handle)
        return Fail(ERROR_INVALID_HANDLE);
    handle->queue.clear();
    return TRUE;
}

// Takes the same route through the interface as WriteFile, but is always synchronous and does not
// ask for GENERIC_WRITE on the handle.
BOOLEAN EmuBusCore::SetOutputReport(HANDLE file, void* report, ULONG length) {
    std::shared_ptr<EmuInterface> iface;
    std::wstring path;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        OpenHandle* handle = FindHandle(file);
        if (!handle)
            return Fail(ERROR_INVALID_HANDLE);
        if (handle->disconnected)
            return Fail(ERROR_DEVICE_NOT_CONNECTED);
        const USHORT reportLength = handle->iface->GetDescriptor().outputReportLength;
        // A short report is accepted and passed on with its own length, without padding.
        if (!report || length == 0 || length > reportLength)
            return Fail(ERROR_INVALID_PARAMETER);
        iface = handle->iface;
        path = handle->path;
    }
    const auto* data = static_cast<const uint8_t*>(report);
    switch (iface->JudgeWrite(data, length)) {
    case EmuWriteOutcome::Deliver:
        break;
    case EmuWriteOutcome::Fail:
        return Fail(ERROR_GEN_FAILURE);
    case EmuWriteOutcome::Stall:
        // The synchronous request gives up the way the class driver's does.
        return Fail(ERROR_SEM_TIMEOUT);
    case EmuWriteOutcome::Unplug:
        Unplug(path);
        return Fail(ERROR_DEVICE_NOT_CONNECTED);
    }
    iface->RecordWrite(data, length);
    iface->OnOutputReport(data, length);
    return TRUE;
}

// The previous HidOs is kept so that the destructor can put it back. Nested buses must therefore
// be destroyed in the reverse order of their creation.
EmuBus::EmuBus() : m_Core(new EmuBusCore) {
    m_Previous = SetHidOs(m_Core.get());
}

EmuBus::~EmuBus() {
    // New calls are sent elsewhere first; unplugging then completes what is still pending, which
    // wakes threads blocked in a transfer.
    SetHidOs(m_Previous);
    m_Core->UnplugAll();
}

// This and the methods below only forward to the core, which does its own locking.
std::wstring EmuBus::Plug(std::shared_ptr<EmuInterface> iface) {
    return m_Core->Plug(iface);
}

bool EmuBus::Unplug(const std::wstring& path) {
    return m_Core->Unplug(path);
}

void EmuBus::SetEnumFault(EnumFault fault, DWORD index, DWORD count) {
    m_Core->SetEnumFault(fault, index, count);
}

void EmuBus::HoldCancels(bool hold) {
    m_Core->HoldCancels(hold);
}

std::vector<DWORD> EmuBus::GetWaitTimeouts() const {
    return m_Core->GetWaitTimeouts();
}

void EmuBus::ClearWaitTimeouts() {
    m_Core->ClearWaitTimeouts();
}

void EmuBus::SetInstantTimeouts(bool on) {
    m_Core->SetInstantTimeouts(on);
}

size_t EmuBus::GetPendingCount() const {
    return m_Core->GetPendingCount();
}

size_t EmuBus::GetOpenHandleCount() const {
    return m_Core->GetOpenHandleCount();
}

size_t EmuBus::GetPreparsedCount() const {
    return m_Core->GetPreparsedCount();
}

std::shared_ptr<EmuInterface> EmuBus::Find(const std::wstring& path) const {
    return m_Core->Find(path);
}
