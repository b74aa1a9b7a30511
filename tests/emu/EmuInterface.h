#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "link/hid/HidOs.h"

class EmuBusCore;

// Report layout the emulation decodes (HidP_GetUsages, HidP_GetUsageValue,
// HidP_GetScaledUsageValue). Offsets count from byte 0 of the report, which is
// the report id; multi-byte fields are little-endian.
//
// Button capability: slotCount 16-bit usage slots starting at byteOffset, an
// "array" field as keyboards and consumer controls report it. A slot holding 0
// or a usage outside usageMin..usageMax is empty. HidP_GetUsages for a usage
// page returns the usages of every button capability of that page whose report
// id equals byte 0, in capability order and slot order; HidP_MaxUsageListLength
// is the sum of slotCount over the capabilities of that page (page 0: all).
struct EmuButtonCaps {
    HIDP_REPORT_TYPE reportType = HidP_Input;
    USAGE usagePage = 0;
    UCHAR reportId = 0;
    bool isRange = false;
    USAGE usageMin = 0; // the single usage when isRange is false
    USAGE usageMax = 0; // ignored (taken as usageMin) when isRange is false
    USHORT byteOffset = 1;
    USHORT slotCount = 1;
};

// Value capability: one field of byteSize bytes (1, 2 or 4) per usage; usage u
// of a range sits at byteOffset + (u - usageMin) * byteSize. The raw value is
// the field zero-extended. The scaled value reads the field as signed when
// logicalMin < 0, must lie in logicalMin..logicalMax (else
// HIDP_STATUS_VALUE_OUT_OF_RANGE), and is mapped linearly onto
// physicalMin..physicalMax; both physical bounds 0 means physical = logical,
// any other empty range gives HIDP_STATUS_BAD_LOG_PHY_VALUES.
struct EmuValueCaps {
    HIDP_REPORT_TYPE reportType = HidP_Input;
    USAGE usagePage = 0;
    UCHAR reportId = 0;
    bool isRange = false;
    USAGE usageMin = 0;
    USAGE usageMax = 0;
    USHORT byteOffset = 1;
    UCHAR byteSize = 1;
    LONG logicalMin = 0;
    LONG logicalMax = 255;
    LONG physicalMin = 0;
    LONG physicalMax = 0;
};

// What one HID top-level collection presents to the host. Report lengths
// include the report id byte, as HIDP_CAPS gives them. Every HidP_* call that
// takes a report requires its length to equal the kind's report length
// (HIDP_STATUS_INVALID_REPORT_LENGTH otherwise), as hid.dll does.
struct EmuHidDescriptor {
    USHORT vendorId = 0;
    USHORT productId = 0;
    USHORT versionNumber = 0x0100;
    int interfaceNumber = -1; // the "&mi_" number; -1: no "&mi_" in the path
    int collection = -1;      // the "&col" number; -1: no "&col" in the path
    USAGE usagePage = 0;
    USAGE usage = 0;
    USHORT inputReportLength = 0;
    USHORT outputReportLength = 0;
    USHORT featureReportLength = 0;
    std::vector<EmuButtonCaps> buttonCaps;
    std::vector<EmuValueCaps> valueCaps;
    std::wstring instanceId; // "7&1a2b3c4d&0&0003"-style; empty: the bus makes one
};

// What happens to one output report (WriteFile or HidD_SetOutputReport).
enum class EmuWriteOutcome {
    Deliver, // OnOutputReport runs, the write completes with every byte
    Fail,    // the write fails at once (ERROR_GEN_FAILURE), nothing delivered
    Stall,   // nothing delivered: WriteFile stays pending until cancelled, closed or unplugged;
             // HidD_SetOutputReport fails with ERROR_SEM_TIMEOUT
    Unplug,  // the interface is unplugged during the write: it fails with ERROR_DEVICE_NOT_CONNECTED
};

// A step of opening that fails on purpose.
enum class EmuOpenFault {
    None,
    AccessDenied,  // CreateFileW fails with ERROR_ACCESS_DENIED
    PreparsedData, // HidD_GetPreparsedData fails
    Attributes,    // HidD_GetAttributes fails
    Caps,          // HidP_GetCaps fails
};

// One emulated HID interface (collection). Device firmware derives from it,
// overrides OnOutputReport and answers with QueueInput. All members are
// thread-safe; OnOutputReport runs on the writing thread with no emulation
// lock held, so it may call QueueInput or Unplug directly.
//
// Input reports reach the host as the HID class driver delivers them: every
// handle with read access open on the interface gets its own copy of each
// report queued while it is open; a pending overlapped read completes at once,
// otherwise the report waits in that handle's ring of 32 (the oldest is
// dropped when full). A report queued while no such handle is open is lost.
// A report shorter than inputReportLength completes the read with only its own
// bytes (the "short report" fault); a longer one is cut to inputReportLength.
// "No answer" is a firmware that simply does not queue.
class EmuInterface {
public:
    explicit EmuInterface(EmuHidDescriptor descriptor);
    virtual ~EmuInterface();
    EmuInterface(const EmuInterface&) = delete;
    EmuInterface& operator=(const EmuInterface&) = delete;

    // A vendor command collection: usage page 0xFF1C, usage 0x92, 64-byte
    // input and output reports (report id in byte 0), no feature report.
    static EmuHidDescriptor CommandCollection(USHORT vendorId, USHORT productId, int interfaceNumber = 1,
                                              int collection = 4);

    // A consumer collection (usage page 0x0C, usage 1) whose input reports carry one 16-bit
    // consumer usage, the listeners' input code, in bytes 1-2 after report id kInputCodeReportId;
    // no output report.
    static constexpr uint8_t kInputCodeReportId = 0x01;
    static EmuHidDescriptor ConsumerCollection(USHORT vendorId, USHORT productId, int interfaceNumber,
                                               int collection, USHORT inputReportLength = 3);
    // Queues an input-code report, zero-filled to the input report length.
    void QueueInputCode(uint16_t code);

    const EmuHidDescriptor& GetDescriptor() const { return m_Descriptor; }

    // The device path given by the first Plug; a re-plug keeps it, as the same
    // device in the same port does. Empty before the first Plug.
    std::wstring GetPath() const;
    bool IsPlugged() const;

    // Called for every delivered output report (WriteFile, HidD_SetOutputReport).
    virtual void OnOutputReport(const uint8_t* data, size_t length);

    void QueueInput(std::vector<uint8_t> report);

    // Removes the interface from its bus (see EmuBus::Unplug); nothing when not plugged.
    void Unplug();

    // Decides the fate of each output report before delivery; none: Deliver.
    using WriteHook = std::function<EmuWriteOutcome(const uint8_t* data, size_t length)>;
    void SetWriteHook(WriteHook hook);
    void SetOpenFault(EmuOpenFault fault);
    EmuOpenFault GetOpenFault() const;

    // Every delivered output report, in order, as the host wrote it.
    std::vector<std::vector<uint8_t>> GetWrittenReports() const;
    void ClearWrittenReports();

    // Handles open on this interface right now.
    size_t GetOpenHandleCount() const;

private:
    friend class EmuBusCore;
    EmuWriteOutcome JudgeWrite(const uint8_t* data, size_t length);
    void RecordWrite(const uint8_t* data, size_t length);

    const EmuHidDescriptor m_Descriptor;
    mutable std::mutex m_Lock;
    std::wstring m_Path;
    EmuBusCore* m_Bus = nullptr; // set while plugged
    WriteHook m_WriteHook;
    std::atomic<EmuOpenFault> m_OpenFault{EmuOpenFault::None};
    std::atomic<size_t> m_OpenHandles{0};
    std::vector<std::vector<uint8_t>> m_Written;
};
