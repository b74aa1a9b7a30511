/*
 * Keeps the state of one emulated HID collection and passes traffic both ways. Input queued by
 * firmware or a test goes to the bus only while one is attached; for host writes, EmuBusCore has
 * JudgeWrite to ask the hook for the outcome and RecordWrite to log the bytes. m_Lock guards the
 * path, bus pointer, hook and log, while the open fault and handle count are atomics read without
 * it.
 */
#include "emu/EmuInterface.h"

#include "emu/EmuBusCore.h"

EmuInterface::EmuInterface(EmuHidDescriptor descriptor) : m_Descriptor(std::move(descriptor)) {}

EmuInterface::~EmuInterface() = default;

EmuHidDescriptor EmuInterface::CommandCollection(USHORT vendorId, USHORT productId, int interfaceNumber,
                                                 int collection) {
    EmuHidDescriptor d;
    d.vendorId = vendorId;
    d.productId = productId;
    d.interfaceNumber = interfaceNumber;
    d.collection = collection;
    d.usagePage = 0xFF1C;
    d.usage = 0x92;
    d.inputReportLength = 64;
    d.outputReportLength = 64;
    return d;
}

EmuHidDescriptor EmuInterface::ConsumerCollection(USHORT vendorId, USHORT productId, int interfaceNumber,
                                                  int collection, USHORT inputReportLength) {
    EmuHidDescriptor d;
    d.vendorId = vendorId;
    d.productId = productId;
    d.interfaceNumber = interfaceNumber;
    d.collection = collection;
    d.usagePage = 0x000C;
    d.usage = 0x01;
    // At least 3 bytes, since the code's slot starts at byte 1 and is two bytes wide.
    d.inputReportLength = inputReportLength < 3 ? 3 : inputReportLength;
    EmuButtonCaps code;
    code.usagePage = d.usagePage;
    code.reportId = kInputCodeReportId;
    code.isRange = true;
    code.usageMin = 1;
    code.usageMax = 0xFFFF;
    code.byteOffset = 1;
    code.slotCount = 1;
    d.buttonCaps.push_back(code);
    return d;
}

void EmuInterface::QueueInputCode(uint16_t code) {
    // The minimum of 3 is repeated because the descriptor may not come from ConsumerCollection.
    // Code 0x0123 with length 3 gives the bytes 01 23 01.
    std::vector<uint8_t> report(m_Descriptor.inputReportLength < 3 ? 3 : m_Descriptor.inputReportLength, 0);
    report[0] = kInputCodeReportId;
    report[1] = static_cast<uint8_t>(code & 0xFF);
    report[2] = static_cast<uint8_t>(code >> 8);
    QueueInput(std::move(report));
}

std::wstring EmuInterface::GetPath() const {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Path;
}

bool EmuInterface::IsPlugged() const {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Bus != nullptr;
}

void EmuInterface::OnOutputReport(const uint8_t*, size_t) {}

void EmuInterface::QueueInput(std::vector<uint8_t> report) {
    std::lock_guard<std::mutex> lock(m_Lock);
    // DeliverInput runs with m_Lock held, so nothing it reaches may call GetPath, IsPlugged or
    // another locking member of this interface: std::mutex is not recursive. Without a bus the
    // report is dropped.
    if (m_Bus)
        m_Bus->DeliverInput(this, report);
}

void EmuInterface::Unplug() {
    EmuBusCore* bus;
    std::wstring path;
    {
        // Copies both values and lets go of the lock before calling the bus, which can then lock
        // this interface without deadlock.
        std::lock_guard<std::mutex> lock(m_Lock);
        bus = m_Bus;
        path = m_Path;
    }
    if (bus)
        bus->Unplug(path);
}

void EmuInterface::SetWriteHook(WriteHook hook) {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_WriteHook = std::move(hook);
}

void EmuInterface::SetOpenFault(EmuOpenFault fault) {
    m_OpenFault = fault;
}

EmuOpenFault EmuInterface::GetOpenFault() const {
    return m_OpenFault;
}

std::vector<std::vector<uint8_t>> EmuInterface::GetWrittenReports() const {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Written;
}

void EmuInterface::ClearWrittenReports() {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Written.clear();
}

size_t EmuInterface::GetOpenHandleCount() const {
    return m_OpenHandles;
}

EmuWriteOutcome EmuInterface::JudgeWrite(const uint8_t* data, size_t length) {
    WriteHook hook;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // The hook runs from a copy, outside the lock, so it may call QueueInput or even
        // SetWriteHook; a replacement takes effect from the next write.
        hook = m_WriteHook;
    }
    return hook ? hook(data, length) : EmuWriteOutcome::Deliver;
}

void EmuInterface::RecordWrite(const uint8_t* data, size_t length) {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Written.emplace_back(data, data + length);
}
