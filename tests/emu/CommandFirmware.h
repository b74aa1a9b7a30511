#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "emu/EmuInterface.h"
#include "emu/FirmwareMemory.h"
#include "emu/EmuWire.h"

// What a firmware does to one request instead of answering it normally.
enum class FirmwareFault {
    NoAnswer,     // taken, never answered
    Status,       // answered with status byte `status`
    ForeignReply, // `times` replies to command `command` first, then the real answer
    LateReply,    // the answer is held back until ReleaseLateReplies
    ShortReply,   // the answer is cut to `length` bytes
    Unplug,       // the interface is unplugged instead of answering
    LinkLost,     // answered with command byte 0xAA, as a receiver whose device is away
};

struct FirmwareFaultSpec {
    FirmwareFault kind = FirmwareFault::NoAnswer;
    uint8_t status = EmuPacket::kStatusFF;
    int times = 1;
    uint8_t command = 0x55;
    size_t length = 4;
};

// One entry of a key table: the key's type and two parameters, three bytes on the device.
struct FirmwareKeyCode {
    uint8_t type = 0;
    uint8_t param1 = 0;
    uint8_t param2 = 0;
};

// What the firmware does with a request whose checksum does not add up.
enum class BadChecksumPolicy {
    StatusFF, // answers with status 0xFF and changes nothing
    NoAnswer, // drops it
    Accept,   // handles it as if it were sound
};

// A generic firmware of the 64-byte command protocol on one emulated interface: checks
// the checksum, keeps its memory regions, answers each request with the command id
// echoed in byte 3, the status in byte 7 and read data from byte 8, records every packet
// it received, and injects faults on chosen requests. A receiver firmware answers for the
// wireless device behind it and answers 0xAA while that link is down. Device families
// derive from it and extend RouteCommand or HandleRequest.
class CommandFirmware : public EmuInterface {
public:
    enum class Link { Wired, Receiver };
    static constexpr size_t kStatusSize = 6;

    CommandFirmware(EmuHidDescriptor descriptor, Link link,
                    std::shared_ptr<FirmwareMemory> memory = std::make_shared<FirmwareMemory>());
    ~CommandFirmware() override;

    // The vendor command collection (see EmuInterface::CommandCollection) as a wired device
    // or as a receiver.
    static std::shared_ptr<CommandFirmware> MakeWired(USHORT vendorId, USHORT productId,
                                                      std::shared_ptr<FirmwareMemory> memory = nullptr);
    static std::shared_ptr<CommandFirmware> MakeReceiver(USHORT vendorId, USHORT productId,
                                                         std::shared_ptr<FirmwareMemory> memory = nullptr);

    Link GetLink() const { return m_Link; }
    FirmwareMemory& Memory() { return *m_Memory; }
    std::shared_ptr<FirmwareMemory> SharedMemory() const { return m_Memory; }

    // The status bytes that EmuCmd::ReadStatus reads.
    void SetStatus(const std::array<uint8_t, kStatusSize>& status);

    // Receiver only: whether the wireless device answers.
    void SetWirelessLinked(bool linked);
    bool IsWirelessLinked() const;

    // The nth request from now (1 = the next one) meets the fault.
    void InjectFault(unsigned nth, FirmwareFaultSpec fault);
    // The next request of this command (byte 3) meets the fault, wherever it comes.
    void InjectCommandFault(uint8_t command, FirmwareFaultSpec fault);
    void ClearFaults();
    // Queues every held-back (late) answer.
    void ReleaseLateReplies();
    size_t GetHeldReplyCount() const;

    void SetBadChecksumPolicy(BadChecksumPolicy policy);
    unsigned GetBadChecksumCount() const;

    // Every report that reached the firmware, in order, byte for byte.
    std::vector<std::vector<uint8_t>> GetReceived() const;
    void ClearReceived();
    unsigned GetRequestCount() const;

    // Runs on the writing thread for every report before it is handled, with no firmware
    // lock held; a test uses it to act in the middle of a transfer.
    using RequestHook = std::function<void(const std::vector<uint8_t>& report)>;
    void SetRequestHook(RequestHook hook);

    void OnOutputReport(const uint8_t* data, size_t length) override;

protected:
    // The region a command reads (byte 4 bytes at the offset of bytes 5-6) or writes.
    struct CommandRoute {
        FirmwareRegion region = FirmwareRegion::Config;
        bool write = false;
    };
    virtual bool RouteCommand(uint8_t command, CommandRoute& route) const;

    // Fills the reply (command, length and offset are preset from the request, status 0)
    // for a request with a sound checksum; false leaves it unanswered.
    virtual bool HandleRequest(const EmuPacket& request, EmuPacket& reply);

    // A family's firmware on the vendor command collection (see MakeWired).
    template <class Family>
    static std::shared_ptr<Family> MakeOn(Link link, USHORT vendorId, USHORT productId,
                                          std::shared_ptr<FirmwareMemory> memory) {
        return std::make_shared<Family>(EmuInterface::CommandCollection(vendorId, productId), link,
                                        std::move(memory));
    }

    // Byte `offset` of the information block; 0 where the block is shorter.
    uint8_t GetInfoByte(size_t offset) const;
    void SetInfoByte(size_t offset, uint8_t value);
    // Information byte 6 := units, and the macro memory resized to units x 128 bytes.
    void SetMacroUnits(uint8_t units);
    // The key table of the first 255 codes, three bytes each, at least 512 bytes long; the result
    // is the number of codes taken.
    size_t SetKeyTable(const std::vector<FirmwareKeyCode>& codes);
    // Byte 0 of the configuration memory: the active slot or profile.
    void SetActiveConfigByte(uint8_t value);
    // N bytes at a byte offset of the configuration memory.
    template <size_t N> void SetConfigBytes(size_t offset, const std::array<uint8_t, N>& bytes) {
        m_Memory->Write(FirmwareRegion::Config, offset, bytes.data(), N);
    }
    template <size_t N> std::array<uint8_t, N> GetConfigBytes(size_t offset) const {
        std::array<uint8_t, N> bytes{};
        m_Memory->Read(FirmwareRegion::Config, offset, bytes.data(), N);
        return bytes;
    }

private:
    static std::vector<uint8_t> EncodeReply(EmuPacket& reply);

    const Link m_Link;
    std::shared_ptr<FirmwareMemory> m_Memory;
    mutable std::mutex m_StateLock;
    bool m_WirelessLinked = true;
    BadChecksumPolicy m_BadChecksumPolicy = BadChecksumPolicy::StatusFF;
    unsigned m_BadChecksumCount = 0;
    unsigned m_RequestCount = 0;
    std::map<unsigned, FirmwareFaultSpec> m_Faults; // keyed by request number
    std::map<uint8_t, FirmwareFaultSpec> m_CommandFaults;
    std::vector<std::vector<uint8_t>> m_Received;
    std::vector<std::vector<uint8_t>> m_HeldReplies;
    RequestHook m_RequestHook;
};
