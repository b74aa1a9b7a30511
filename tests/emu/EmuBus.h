#pragma once
#include <memory>
#include <string>
#include <vector>

#include "emu/EmuInterface.h"

class EmuBusCore;

// An emulated HID bus. While an EmuBus lives it is the process-wide HID OS
// seam (SetHidOs), so every CHidDevice enumerates, opens, reads and writes the
// emulated interfaces instead of the real HID stack; the destructor puts back
// the seam that was installed before. Close every CHidDevice opened on the bus
// before the bus goes: handles and preparsed data it gave out mean nothing to
// the real stack. All members are thread-safe.
//
// The emulation behaves like the platform where CHidDevice can see it:
// SetupDi calls take a snapshot of the plugged interfaces in plug order;
// CreateFileW matches paths without regard to case and honours share modes;
// a read on an overlapped handle with no report waiting returns
// ERROR_IO_PENDING and completes through the OVERLAPPED event (NTSTATUS in
// Internal, byte count in InternalHigh); CancelIo cancels the calling thread's
// transfers on the handle (STATUS_CANCELLED); CloseHandle cancels all of the
// handle's transfers; on a non-overlapped handle ReadFile blocks until a
// report, an unplug or the handle is closed. Reads need a buffer of at least
// the input report length (ERROR_INVALID_USER_BUFFER), writes exactly the
// output report length (ERROR_INVALID_PARAMETER).
class EmuBus {
public:
    EmuBus();
    ~EmuBus();
    EmuBus(const EmuBus&) = delete;
    EmuBus& operator=(const EmuBus&) = delete;

    // Adds the interface and returns its device path in the Windows form, e.g.
    // \\?\hid#vid_320f&pid_50ef&mi_01&col04#7&1a2b3c4d&0&0003#{4d1e55b2-f16f-11cf-88cb-001111000030}
    // An interface sits on at most one bus at a time; plugging it again while
    // plugged returns its path and changes nothing.
    std::wstring Plug(std::shared_ptr<EmuInterface> iface);

    // Removes the interface like a pulled cable: pending reads and writes on
    // its handles complete with STATUS_DEVICE_NOT_CONNECTED, later transfers
    // and HidD_* calls on them fail with ERROR_DEVICE_NOT_CONNECTED, later
    // opens fail with ERROR_FILE_NOT_FOUND and enumerations no longer list it.
    // The handles stay valid until closed. False when no such path is plugged.
    bool Unplug(const std::wstring& path);

    enum class EnumFault {
        None,
        ClassDevs,     // SetupDiGetClassDevsW fails (INVALID_HANDLE_VALUE)
        ErrorAtIndex,  // SetupDiEnumDeviceInterfaces fails with ERROR_GEN_FAILURE at index
        DetailAtIndex, // fetching the interface detail at index fails (the size query still works)
        ErrorRun       // count members that fail with ERROR_GEN_FAILURE sit in the set at index,
                       // ahead of the interface listed there (0xFFFFFFFF: the set never ends)
    };
    void SetEnumFault(EnumFault fault, DWORD index = 0, DWORD count = 1);

    // While held, CancelIo only marks the calling thread's transfers as cancelled, as a driver
    // that is slow to end a cancelled request does: they take no input and end with
    // STATUS_CANCELLED when the hold is lifted. Unplug and CloseHandle still end them at once.
    void HoldCancels(bool hold);

    // The time-out of every WaitForMultipleObjects call made through the bus, in call order.
    std::vector<DWORD> GetWaitTimeouts() const;
    void ClearWaitTimeouts();
    // While on, the waits of the thread that turned it on end at once when nothing has completed:
    // a request that is never answered times out without the transport's real wait. Firmware
    // answers on the writing thread, so an answered request has completed before its wait.
    void SetInstantTimeouts(bool on);

    // Reads and writes waiting for completion on every handle of the bus.
    size_t GetPendingCount() const;
    // Handles of the bus not yet closed, and preparsed-data blocks not yet freed.
    size_t GetOpenHandleCount() const;
    size_t GetPreparsedCount() const;

    std::shared_ptr<EmuInterface> Find(const std::wstring& path) const;

private:
    std::unique_ptr<EmuBusCore> m_Core;
    IHidOs* m_Previous = nullptr;
};
