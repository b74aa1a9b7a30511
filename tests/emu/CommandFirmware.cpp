/*
 * Emulates a device that receives command reports, applies them to its memory regions and queues
 * the replies as input. OnOutputReport is the centre: it logs the report, picks up a pending
 * fault, runs the test's hook, checks the packet, and lets HandleRequest and RouteCommand do the
 * memory access. Faults then drop, alter, delay or precede the reply. The log, counters, faults
 * and settings share m_StateLock, which is released before the hook, the handler and the queueing
 * of input.
 */
#include "emu/CommandFirmware.h"

#include <cstring>
#include <utility>

// Null memory is replaced by a fresh block, so m_Memory can be used without a check. Passing the
// same block to two firmwares makes them work on the same regions.
CommandFirmware::CommandFirmware(EmuHidDescriptor descriptor, Link link, std::shared_ptr<FirmwareMemory> memory)
    : EmuInterface(std::move(descriptor)), m_Link(link),
      m_Memory(memory ? std::move(memory) : std::make_shared<FirmwareMemory>()) {}

CommandFirmware::~CommandFirmware() = default;

std::shared_ptr<CommandFirmware> CommandFirmware::MakeWired(USHORT vendorId, USHORT productId,
                                                            std::shared_ptr<FirmwareMemory> memory) {
    return MakeOn<CommandFirmware>(Link::Wired, vendorId, productId, std::move(memory));
}

std::shared_ptr<CommandFirmware> CommandFirmware::MakeReceiver(USHORT vendorId, USHORT productId,
                                                               std::shared_ptr<FirmwareMemory> memory) {
    return MakeOn<CommandFirmware>(Link::Receiver, vendorId, productId, std::move(memory));
}

void CommandFirmware::SetStatus(const std::array<uint8_t, kStatusSize>& status) {
    m_Memory->Write(FirmwareRegion::Status, 0, status.data(), status.size());
}

// An offset past the end reads as 0 instead of failing.
uint8_t CommandFirmware::GetInfoByte(size_t offset) const {
    std::vector<uint8_t> info = m_Memory->Get(FirmwareRegion::Info);
    return info.size() > offset ? info[offset] : 0;
}

void CommandFirmware::SetInfoByte(size_t offset, uint8_t value) {
    m_Memory->Write(FirmwareRegion::Info, offset, &value, 1);
}

// The macro region is replaced by zeros, so earlier macros are lost; 4 units give 512 bytes.
void CommandFirmware::SetMacroUnits(uint8_t units) {
    SetInfoByte(6, units);
    m_Memory->Set(FirmwareRegion::Macros, std::vector<uint8_t>(static_cast<size_t>(units) * 128, 0));
}

// Replaces the whole table. 100 codes need 300 bytes and are padded with zeros to 512; 200 codes
// take 600 bytes; codes after the 255th are dropped.
size_t CommandFirmware::SetKeyTable(const std::vector<FirmwareKeyCode>& codes) {
    const size_t count = codes.size() < 255 ? codes.size() : 255;
    std::vector<uint8_t> table(count * 3 > 512 ? count * 3 : 512, 0);
    for (size_t p = 0; p < count; ++p) {
        table[3 * p] = codes[p].type;
        table[3 * p + 1] = codes[p].param1;
        table[3 * p + 2] = codes[p].param2;
    }
    m_Memory->Set(FirmwareRegion::KeyTable, std::move(table));
    return count;
}

void CommandFirmware::SetActiveConfigByte(uint8_t value) {
    m_Memory->Write(FirmwareRegion::Config, 0, &value, 1);
}

void CommandFirmware::SetWirelessLinked(bool linked) {
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_WirelessLinked = linked;
}

bool CommandFirmware::IsWirelessLinked() const {
    std::lock_guard<std::mutex> lock(m_StateLock);
    return m_WirelessLinked;
}

// Turned into an absolute request number: after 5 requests, nth = 1 is stored under 6. An nth of 0
// names a request already counted and does not fire. A second fault for the same number replaces
// the first.
void CommandFirmware::InjectFault(unsigned nth, FirmwareFaultSpec fault) {
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_Faults[m_RequestCount + nth] = fault;
}

// One fault is kept per command, so a second call before the first has fired replaces it.
void CommandFirmware::InjectCommandFault(uint8_t command, FirmwareFaultSpec fault) {
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_CommandFaults[command] = fault;
}

// Replies already held back by a LateReply fault stay held.
void CommandFirmware::ClearFaults() {
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_CommandFaults.clear();
    m_Faults.clear();
}

void CommandFirmware::ReleaseLateReplies() {
    std::vector<std::vector<uint8_t>> held;
    {
        std::lock_guard<std::mutex> lock(m_StateLock);
        // The list is taken out under the lock and queued after it is released, so QueueInput runs
        // without the lock and a reply held meanwhile goes into the new, empty list.
        held.swap(m_HeldReplies);
    }
    for (auto& reply : held) {
        QueueInput(std::move(reply));
    }
}

size_t CommandFirmware::GetHeldReplyCount() const {
    std::lock_guard<std::mutex> lock(m_StateLock);
    return m_HeldReplies.size();
}

void CommandFirmware::SetBadChecksumPolicy(BadChecksumPolicy policy) {
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_BadChecksumPolicy = policy;
}

unsigned CommandFirmware::GetBadChecksumCount() const {
    std::lock_guard<std::mutex> lock(m_StateLock);
    return m_BadChecksumCount;
}

std::vector<std::vector<uint8_t>> CommandFirmware::GetReceived() const {
    std::lock_guard<std::mutex> lock(m_StateLock);
    return m_Received;
}

// The request count is left alone, because pending faults are keyed by it.
void CommandFirmware::ClearReceived() {
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_Received.clear();
}

unsigned CommandFirmware::GetRequestCount() const {
    std::lock_guard<std::mutex> lock(m_StateLock);
    return m_RequestCount;
}

void CommandFirmware::SetRequestHook(RequestHook hook) {
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_RequestHook = std::move(hook);
}

// Maps a command to its region and direction. A false result makes HandleRequest answer with
// status 0xFF, so a family adds commands by overriding this and calling the base for the rest.
bool CommandFirmware::RouteCommand(uint8_t command, CommandRoute& route) const {
    switch (command) {
    case EmuCmd::ReadInfo:
        route = {FirmwareRegion::Info, false};
        return true;
    case EmuCmd::ReadConfig:
        route = {FirmwareRegion::Config, false};
        return true;
    case EmuCmd::WriteConfig:
        route = {FirmwareRegion::Config, true};
        return true;
    case EmuCmd::ReadKeymap:
        route = {FirmwareRegion::KeyTable, false};
        return true;
    case EmuCmd::WriteKeymap:
        route = {FirmwareRegion::KeyTable, true};
        return true;
    case EmuCmd::WriteKeymapB:
        route = {FirmwareRegion::KeyTableB, true};
        return true;
    case EmuCmd::WriteKeymapFn:
        route = {FirmwareRegion::KeyTableFn, true};
        return true;
    case EmuCmd::ReadKeyColors:
        route = {FirmwareRegion::KeyColors, false};
        return true;
    case EmuCmd::WriteKeyColors:
        route = {FirmwareRegion::KeyColors, true};
        return true;
    case EmuCmd::StreamKeyColors:
        route = {FirmwareRegion::LiveColors, true};
        return true;
    case EmuCmd::WriteMacros:
        route = {FirmwareRegion::Macros, true};
        return true;
    case EmuCmd::WriteRecoil:
        route = {FirmwareRegion::Recoil, true};
        return true;
    case EmuCmd::ReadStatus:
        route = {FirmwareRegion::Status, false};
        return true;
    case EmuCmd::ReadLedMap:
        route = {FirmwareRegion::LedMap, false};
        return true;
    default:
        return false;
    }
}

bool CommandFirmware::HandleRequest(const EmuPacket& request, EmuPacket& reply) {
    switch (request.command) {
    // Acknowledged with the preset reply, without touching memory.
    case EmuCmd::Begin:
    case EmuCmd::End:
    case EmuCmd::LightControl:
        return true;
    case EmuCmd::LinkQuery:
        // The cable always reaches the device; the receiver answers for it only while linked
        // (the unlinked case never gets here).
        reply.data[0] = 0xFF;
        return true;
    default:
        break;
    }
    CommandRoute route;
    if (!RouteCommand(request.command, route)) {
        reply.status = EmuPacket::kStatusFF;
        return true;
    }
    // The length byte comes from the host and may exceed the packet's data area, so the copy is
    // clamped; reply.length still echoes the requested value.
    const size_t length = request.length < EmuPacket::kMaxData ? request.length : EmuPacket::kMaxData;
    bool ok = route.write ? m_Memory->Write(route.region, request.offset, request.data.data(), length)
                          : m_Memory->Read(route.region, request.offset, reply.data.data(), length);
    if (!ok) {
        reply.status = EmuPacket::kStatusFF;
    }
    return true;
}

std::vector<uint8_t> CommandFirmware::EncodeReply(EmuPacket& reply) {
    return reply.EncodeReply();
}

void CommandFirmware::OnOutputReport(const uint8_t* data, size_t length) {
    std::vector<uint8_t> report(data, data + length);
    RequestHook hook;
    FirmwareFaultSpec fault;
    bool faulted = false;
    bool linked = true;
    BadChecksumPolicy policy;
    {
        // One locked block logs the report and copies what the rest needs. The mutex is not
        // recursive, so it must be released before the hook, which may call the locking methods of
        // this class.
        std::lock_guard<std::mutex> lock(m_StateLock);
        m_Received.push_back(report);
        // Raised before the lookup so that it matches the numbers InjectFault stores. Reports
        // ignored further down as non-commands count too.
        ++m_RequestCount;
        auto it = m_Faults.find(m_RequestCount);
        if (it != m_Faults.end()) {
            fault = it->second;
            faulted = true;
            m_Faults.erase(it);
        }
        // The command is byte 3, so a shorter report cannot match. A numbered fault goes first,
        // and the command's fault then stays pending for a later request.
        auto byCommand = report.size() > 3 ? m_CommandFaults.find(report[3]) : m_CommandFaults.end();
        if (!faulted && byCommand != m_CommandFaults.end()) {
            fault = byCommand->second;
            faulted = true;
            m_CommandFaults.erase(byCommand);
        }
        // A wired device ignores the wireless flag.
        linked = m_Link == Link::Wired || m_WirelessLinked;
        policy = m_BadChecksumPolicy;
        hook = m_RequestHook;
    }
    // Fault, link and policy are already copied, so changes the hook makes to them apply from the
    // next request; changes it makes to the memory are seen by this one.
    if (hook) {
        hook(report);
    }

    EmuPacket request;
    if (!EmuPacket::Parse(report.data(), report.size(), request) ||
        request.reportId != EmuPacket::kReportId) {
        return; // not a command report: devices ignore it
    }
    EmuPacket reply;
    reply.command = request.command;
    reply.length = request.length;
    reply.offset = request.offset;
    reply.status = 0;

    // Counted before the faults are applied, so a bad checksum is recorded even if the request
    // then goes unanswered.
    const bool checksumOk = request.ChecksumMatches(report.data());
    if (!checksumOk) {
        std::lock_guard<std::mutex> lock(m_StateLock);
        ++m_BadChecksumCount;
    }

    // NoAnswer and Unplug leave before HandleRequest, so the request does not change the memory.
    if (faulted && fault.kind == FirmwareFault::NoAnswer) {
        return;
    }
    if (faulted && fault.kind == FirmwareFault::Unplug) {
        Unplug();
        return;
    }

    bool answer = true;
    // A lost link outranks a bad checksum, and the request is not carried out: a write leaves the
    // memory as it was.
    if (!linked || (faulted && fault.kind == FirmwareFault::LinkLost)) {
        reply.command = EmuPacket::kLinkLost;
    } else if (!checksumOk && policy != BadChecksumPolicy::Accept) {
        if (policy == BadChecksumPolicy::NoAnswer) {
            return;
        }
        reply.status = EmuPacket::kStatusFF;
    } else {
        answer = HandleRequest(request, reply);
    }
    if (!answer) {
        return;
    }
    // Applied after handling, so a write has already taken effect although the host is told
    // another status.
    if (faulted && fault.kind == FirmwareFault::Status) {
        reply.status = fault.status;
    }

    std::vector<uint8_t> bytes = EncodeReply(reply);
    if (faulted && fault.kind == FirmwareFault::ForeignReply) {
        for (int i = 0; i < fault.times; ++i) {
            // The foreign reply keeps the real one's data and differs in its command byte; it is
            // encoded separately and queued ahead of the real answer.
            EmuPacket foreign = reply;
            foreign.command = fault.command;
            QueueInput(EncodeReply(foreign));
        }
    }
    if (faulted && fault.kind == FirmwareFault::ShortReply) {
        // Cuts but never lengthens: the default length of 4 leaves bytes 0 to 3, which include the
        // echoed command but not the status in byte 7.
        bytes.resize(fault.length < bytes.size() ? fault.length : bytes.size());
    }
    // The request has been carried out by now; just its answer waits, in order, for
    // ReleaseLateReplies.
    if (faulted && fault.kind == FirmwareFault::LateReply) {
        std::lock_guard<std::mutex> lock(m_StateLock);
        m_HeldReplies.push_back(std::move(bytes));
        return;
    }
    QueueInput(std::move(bytes));
}
