/*
 * Exchanges command packets with a HID device, by cable or through a receiver, and splits longer
 * blocks into chunks that each carry their own offset. Block reads and writes go through Transfer,
 * single commands through SendSingle; both call TransactUnder, which takes the lock chosen for the
 * command, and end in RunTransaction, which writes one packet and waits for the matching reply.
 * m_IoLock is taken inside those outer locks and covers one exchange, so chunks of different
 * transfers may alternate. SetConnectionMode selects the interface, the timeouts and the chunk
 * size, and requests on a closed channel return as timeouts.
 */
#include "link/hid/HidChannel.h"

#include <cstring>
#include <vector>

#include "link/files/DebugLog.h"

namespace {

// The chosen timeout is handed to the write and to each of up to two reads, so one request can be
// given three times this value. Quiet requests through the receiver get a tenth of the normal
// time.
constexpr DWORD kWiredTimeoutMs = 1000;
constexpr DWORD kReceiverTimeoutMs = 5000;
constexpr DWORD kQuietReceiverTimeoutMs = 500;
constexpr DWORD kQuietWiredTimeoutMs = 1000;
// Used for recoil data in both connection modes, in place of m_ChunkSize.
constexpr unsigned kRecoilChunkSize = 56;
constexpr uint16_t kMaxBlockLength = 512;
constexpr unsigned kPacketSize = HidCommandPacket::kSize;
constexpr unsigned kDataOffset = HidCommandPacket::kHeaderSize;

const wchar_t kLineFormat[] = L"%02x %02x %02x %02x   %02x %02x %02x %02x   %02x %02x %02x %02x   "
                              L"%02x %02x %02x %02x  %02x %02x %02x %02x  %02x %02x %02x %02x  "
                              L"%02x %02x %02x %02x  %02x %02x %02x %02x";

// Reads 32 bytes from p, so a 64-byte report takes two calls.
void TraceLine(const uint8_t* p) {
    DebugLogF(kLineFormat, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11], p[12],
              p[13], p[14], p[15], p[16], p[17], p[18], p[19], p[20], p[21], p[22], p[23], p[24], p[25], p[26],
              p[27], p[28], p[29], p[30], p[31]);
}

void TraceReport(const wchar_t* title, const uint8_t* report64) {
    DebugLog(title);
    TraceLine(report64);
    TraceLine(report64 + 32);
}

// Header and data of a reply as its length byte announces them, within the reply buffer.
unsigned AnnouncedReplyLength(const uint8_t* reply, unsigned replyLength) {
    // The length byte comes from the device; capping it at kMaxData keeps an oversized value from
    // demanding more bytes than a packet can hold. An announced 24 gives the header size plus 24.
    const unsigned maxData = static_cast<unsigned>(HidCommandPacket::kMaxData);
    const unsigned announced = reply[4];
    const unsigned data = announced < maxData ? announced : maxData;
    const unsigned length = kDataOffset + data;
    return length < replyLength ? length : replyLength;
}

// Only the two listed codes count as errors; any other status byte is taken as success.
int StatusResult(uint8_t status) {
    if (status == HID_STATUS_ERROR_FF) {
        return HID_RESULT_STATUS_FF;
    }
    if (status == HID_STATUS_ERROR_FE) {
        return HID_RESULT_STATUS_FE;
    }
    return HID_RESULT_OK;
}

// Holds a critical section for the lifetime of the guard.
class CSectionGuard {
public:
    explicit CSectionGuard(CCriticalSection& section) : m_Section(section) { m_Section.Lock(); }
    ~CSectionGuard() { m_Section.Unlock(); }
    // A copy would unlock the same section a second time.
    CSectionGuard(const CSectionGuard&) = delete;
    CSectionGuard& operator=(const CSectionGuard&) = delete;

private:
    CCriticalSection& m_Section;
};

} // namespace

// The channel starts closed and wired, with the small chunk size until SetConnectionMode is
// called.
CHidChannel::CHidChannel()
    : m_BlockLength(kMaxBlockLength), m_Busy(0), m_Open(0), m_Receiver(0), m_ChunkSize(24) {}

CHidChannel::~CHidChannel() { m_Open = 0; }

void CHidChannel::SetConnectionMode(int mode) {
    // Mode 2 is the receiver, any other value the cable. A 512-byte block takes 22 packets in
    // chunks of 24 bytes, but 10 in chunks of 56.
    if (mode == 2) {
        m_Receiver = 1;
        m_ChunkSize = 24;
    } else {
        m_Receiver = 0;
        m_ChunkSize = 56;
    }
}

bool CHidChannel::SetBlockLength(uint16_t length) {
    // A refused length leaves the old one in force. Zero is accepted; the key-table transfers then
    // send nothing and report success.
    if (length > kMaxBlockLength) {
        return false;
    }
    m_BlockLength = length;
    return true;
}

int CHidChannel::Transact(const uint8_t* request, unsigned requestLength, uint8_t* reply, unsigned replyLength,
                          DWORD* bytesRead) {
    return RunTransaction(request, requestLength, reply, replyLength, bytesRead, false);
}

int CHidChannel::TransactQuiet(const uint8_t* request, unsigned requestLength, uint8_t* reply,
                               unsigned replyLength, DWORD* bytesRead) {
    return RunTransaction(request, requestLength, reply, replyLength, bytesRead, true);
}

int CHidChannel::RunTransaction(const uint8_t* request, unsigned requestLength, uint8_t* reply,
                                unsigned replyLength, DWORD* bytesRead, bool quiet) {
    // Busy for the whole call, whichever way it returns.
    struct BusyScope {
        // A counter rather than a flag, because calls from several threads may overlap. It rises
        // before the wait for m_IoLock, so a queued request counts too.
        std::atomic<int>& busy;
        explicit BusyScope(std::atomic<int>& b) : busy(b) { busy.fetch_add(1); }
        ~BusyScope() { busy.fetch_sub(1); }
    } busyScope(m_Busy);
    if (bytesRead) {
        *bytesRead = 0;
    }
    // A closed channel and unusable arguments give the same result as a silent device, and the
    // reply buffer stays untouched.
    if (!m_Open || !request || !reply || replyLength == 0) {
        return HID_RESULT_TIMEOUT;
    }

    uint8_t report[kPacketSize] = {};
    // A short request is padded with zeros to the full packet, a longer one is cut.
    std::memcpy(report, request, requestLength < kPacketSize ? requestLength : kPacketSize);
    // Byte 3 holds the command in requests and replies alike; it is how a reply is matched to its
    // request.
    const uint8_t command = report[3];
    if (!quiet) {
        TraceReport(L"命令", report);
    }

    // The mode is read once, so that device, timeout and the link-lost test agree even if another
    // thread changes the mode during the call.
    const bool receiver = m_Receiver.load() != 0;
    CHidDevice& device = receiver ? m_ReceiverDevice : m_WiredDevice;
    DWORD timeout = receiver ? kReceiverTimeoutMs : kWiredTimeoutMs;
    if (quiet) {
        timeout = receiver ? kQuietReceiverTimeoutMs : kQuietWiredTimeoutMs;
    }

    int result = HID_RESULT_TIMEOUT;
    {
        // One hold from the flush to the last read: were the lock released after the write,
        // another thread's flush could swallow this request's reply.
        CSectionGuard io(m_IoLock);
        // The users clear the flag under this lock before they close the interfaces.
        if (!m_Open) {
            return HID_RESULT_TIMEOUT;
        }
        // Late replies to a request that timed out must not be taken for this one's reply.
        device.FlushInput();
        DWORD written = 0;
        if (device.WriteReport(report, kPacketSize, &written, timeout) <= 0) {
            return HID_RESULT_WRITE_FAILED;
        }
        // Two reads allow for one unusable or foreign report before the real reply. When neither
        // read brings a match, result keeps its initial timeout value.
        for (int attempt = 0; attempt < 2; ++attempt) {
            DWORD got = 0;
            if (device.ReadReport(reply, replyLength, &got, timeout) == 1) {
                if (bytesRead) {
                    *bytesRead = got;
                }
                // Clears what an earlier reply left behind the received bytes, so that it cannot
                // pass for part of this one.
                if (got < replyLength) {
                    std::memset(reply + got, 0, replyLength - got);
                }
                if (got < kDataOffset || got < AnnouncedReplyLength(reply, replyLength)) {
                    // Too short to carry a command byte and a status, or the data it announces.
                    if (!quiet) {
                        DebugLogF(L"short reply ignored (%lu bytes)", static_cast<unsigned long>(got));
                    }
                    // An ignored reply uses up one of the two attempts.
                    continue;
                }
                if (reply[3] == command) {
                    result = HID_RESULT_OK;
                    break;
                }
                // Only the receiver can answer in place of the device, to say that the radio link
                // is gone; a second read would gain nothing.
                if (receiver && reply[3] == HID_REPLY_LINK_LOST) {
                    result = HID_RESULT_LINK_LOST;
                    break;
                }
            } else {
                // What the buffer still holds is the reply to an earlier chunk of this command.
                if (replyLength > 3 && reply[3] == command) {
                    break;
                }
            }
        }
    }

    if (!quiet) {
        // TraceReport reads a full report, while the caller's buffer may be smaller; the zeroed
        // copy makes up the difference. After a timeout this shows whatever the buffer then holds.
        uint8_t shown[kPacketSize] = {};
        std::memcpy(shown, reply, replyLength < kPacketSize ? replyLength : kPacketSize);
        TraceReport(L"返回", shown);
    }
    return result;
}

// The outer lock covers a single packet and is released between the chunks of a transfer. It is
// always taken before m_IoLock, which RunTransaction locks inside; keep that order to avoid a
// deadlock. With ChunkLock::None, m_IoLock alone orders the exchange.
int CHidChannel::TransactUnder(ChunkLock lock, const uint8_t* request, uint8_t* reply, bool quiet) {
    CCriticalSection* held = nullptr;
    if (lock == ChunkLock::Command) {
        held = &m_CommandLock;
    } else if (lock == ChunkLock::LightData) {
        held = &m_LightDataLock;
    }
    if (held) {
        held->Lock();
    }
    int result = quiet ? TransactQuiet(request, kPacketSize, reply, kPacketSize, nullptr)
                       : Transact(request, kPacketSize, reply, kPacketSize, nullptr);
    if (held) {
        held->Unlock();
    }
    return result;
}

int CHidChannel::SendSingle(uint8_t command, uint8_t length, uint16_t offset,
                            uint8_t (&reply)[HidCommandPacket::kSize]) {
    HidCommandPacket packet;
    packet.command = command;
    packet.length = length;
    packet.offset = offset;
    uint8_t request[kPacketSize];
    packet.Encode(request);
    // Clearing the reply keeps stale bytes from matching the command in RunTransaction when a read
    // fails.
    std::memset(reply, 0, kPacketSize);
    int result = TransactUnder(ChunkLock::Command, request, reply, false);
    if (result != HID_RESULT_OK) {
        return result;
    }
    // The exchange worked; byte 7 now tells whether the device accepted the command.
    return StatusResult(reply[7]);
}

// Sends count bytes from source, or collects them into destination, one packet per chunk. With
// base offset 100, count 60 and chunk size 24, the packets carry offsets 100, 124 and 148 and
// lengths 24, 24 and 12. A count of zero sends nothing and succeeds.
int CHidChannel::Transfer(uint8_t command, const uint8_t* source, uint8_t* destination, unsigned count,
                          unsigned baseOffset, unsigned chunkSize, ChunkLock lock, bool stream) {
    // A zero chunk size would never advance the loop, and one above kMaxData would overrun the
    // packet's data.
    if (chunkSize == 0 || chunkSize > HidCommandPacket::kMaxData) {
        chunkSize = HidCommandPacket::kMaxData;
    }
    HidCommandPacket packet;
    packet.command = command;
    uint8_t request[kPacketSize];
    uint8_t reply[kPacketSize] = {};
    // A read fills its destination only once every chunk has arrived.
    std::vector<uint8_t> scratch;
    if (destination) {
        scratch.resize(count);
    }
    for (unsigned position = 0; position < count; position += chunkSize) {
        const unsigned length = count - position < chunkSize ? count - position : chunkSize;
        packet.length = static_cast<uint8_t>(length);
        // The offset field has 16 bits, so baseOffset plus position must stay below 65536 or it
        // wraps to the start.
        packet.offset = static_cast<uint16_t>(baseOffset + position);
        if (source) {
            std::memcpy(packet.data.data(), source + position, length);
        }
        packet.Encode(request);
        int result;
        if (stream) {
            // Streamed colours give way to other traffic: the chunk is dropped, not sent later,
            // and the loop goes on with the next one. The transfer can therefore return success
            // although parts, or all, of the data were skipped.
            if (IsBusy()) {
                DebugLog(L"放弃灯光数据");
                continue;
            }
            result = TransactUnder(lock, request, reply, true);
        } else {
            result = TransactUnder(lock, request, reply, false);
        }
        // The first failure ends the transfer. Chunks already written stay on the device, while a
        // read leaves its destination unchanged.
        if (result != HID_RESULT_OK) {
            return result;
        }
        result = StatusResult(reply[7]);
        if (result != HID_RESULT_OK) {
            return result;
        }
        if (destination) {
            std::memcpy(scratch.data() + position, reply + kDataOffset, length);
        }
    }
    if (destination && count) {
        std::memcpy(destination, scratch.data(), count);
    }
    return HID_RESULT_OK;
}

int CHidChannel::SendBegin() {
    uint8_t reply[kPacketSize];
    return SendSingle(CMD_BEGIN, 0, 0, reply);
}

int CHidChannel::SendEnd() {
    // The devices need a moment after the last write before they take the end mark.
    Sleep(10);
    uint8_t reply[kPacketSize];
    return SendSingle(CMD_END, 0, 0, reply);
}

int CHidChannel::SendLightControl() {
    uint8_t reply[kPacketSize];
    return SendSingle(CMD_LIGHT_CONTROL, 0, 0, reply);
}

int CHidChannel::ReadDeviceInfo(DeviceInfoBlock& destination) {
    uint8_t block[DeviceInfoBlock::kSize] = {};
    // The 34 bytes arrive as 24 and 10 through the receiver, or in one packet by cable. The local
    // block keeps destination unchanged on failure, and Decode cannot refuse it because its size
    // is exact.
    int result = Transfer(CMD_READ_INFO, nullptr, block, DeviceInfoBlock::kSize, 0, m_ChunkSize,
                          ChunkLock::Command, false);
    if (result == HID_RESULT_OK) {
        destination.Decode(block, sizeof(block));
    }
    return result;
}

int CHidChannel::ReadConfig(uint8_t* destination, unsigned count, unsigned startOffset) {
    return Transfer(CMD_READ_CONFIG, nullptr, destination, count, startOffset, m_ChunkSize, ChunkLock::Command,
                    false);
}

int CHidChannel::WriteConfig(const uint8_t* source, unsigned count, unsigned startOffset) {
    return Transfer(CMD_WRITE_CONFIG, source, nullptr, count, startOffset, m_ChunkSize, ChunkLock::Command,
                    false);
}

int CHidChannel::ReadKeyTable(uint8_t* destination) {
    // The destination must have room for m_BlockLength bytes, at most 512.
    return Transfer(CMD_READ_KEYMAP, nullptr, destination, m_BlockLength, 0, m_ChunkSize, ChunkLock::Command,
                    false);
}

int CHidChannel::WriteKeyBlock(uint8_t command, const uint8_t* source, int blockIndex) {
    // The devices hold one key-table block; nothing else may be addressed.
    if (blockIndex != 0) {
        return HID_RESULT_BAD_BLOCK;
    }
    return Transfer(command, source, nullptr, m_BlockLength, static_cast<unsigned>(blockIndex) * 512u,
                    m_ChunkSize, ChunkLock::Command, false);
}

int CHidChannel::WriteKeyTable(const uint8_t* source, int blockIndex) {
    return WriteKeyBlock(CMD_WRITE_KEYMAP, source, blockIndex);
}

int CHidChannel::WriteKeyTableB(const uint8_t* source, int blockIndex) {
    return WriteKeyBlock(CMD_WRITE_KEYMAP_B, source, blockIndex);
}

int CHidChannel::WriteFnKeyTable(const uint8_t* source, int blockIndex) {
    return WriteKeyBlock(CMD_WRITE_KEYMAP_FN, source, blockIndex);
}

int CHidChannel::ReadKeyColorTable(uint8_t* destination, unsigned count, unsigned blockIndex,
                                   unsigned blockSize) {
    // The offset is in bytes: block 2 with a block size of 192 starts at 384. Reading uses the
    // command lock, whereas writing colours shares the light-data lock with StreamKeyColors.
    return Transfer(CMD_READ_KEY_COLORS, nullptr, destination, count, blockIndex * blockSize, m_ChunkSize,
                    ChunkLock::Command, false);
}

int CHidChannel::WriteKeyColorTable(const uint8_t* source, unsigned count, unsigned blockIndex,
                                    unsigned blockSize) {
    return Transfer(CMD_WRITE_KEY_COLORS, source, nullptr, count, blockIndex * blockSize, m_ChunkSize,
                    ChunkLock::LightData, false);
}

int CHidChannel::StreamKeyColors(const uint8_t* source, unsigned count) {
    // The quiet path keeps frequent colour updates out of the log and gives them the shorter
    // receiver timeout.
    return Transfer(CMD_STREAM_KEY_COLORS, source, nullptr, count, 0, m_ChunkSize, ChunkLock::LightData, true);
}

int CHidChannel::WriteMacroImage(const uint8_t* source, unsigned count) {
    return Transfer(CMD_WRITE_MACROS, source, nullptr, count, 0, m_ChunkSize, ChunkLock::Command, false);
}

int CHidChannel::WriteRecoilData(const uint8_t* source, unsigned count) {
    // No outer lock is taken, so these chunks can fall between the packets of any other transfer.
    return Transfer(CMD_WRITE_RECOIL, source, nullptr, count, 0, kRecoilChunkSize, ChunkLock::None, false);
}

int CHidChannel::ReadStatus(uint8_t* destination, unsigned count, unsigned offset) {
    uint8_t reply[kPacketSize];
    int result = SendSingle(CMD_READ_STATUS, static_cast<uint8_t>(count), static_cast<uint16_t>(offset), reply);
    if (result == HID_RESULT_OK && destination) {
        // One packet is all that is read, so no more than kMaxData bytes reach the destination. A
        // null destination only checks that the command succeeds.
        const unsigned copied = count < HidCommandPacket::kMaxData ? count : HidCommandPacket::kMaxData;
        std::memcpy(destination, reply + kDataOffset, copied);
    }
    return result;
}

int CHidChannel::ReadLedIndexTable(uint8_t* destination) {
    // A third of the block length, rounded down: 512 gives 170 bytes.
    return Transfer(CMD_READ_LED_MAP, nullptr, destination, m_BlockLength / 3u, 0, m_ChunkSize,
                    ChunkLock::Command, false);
}

bool CHidChannel::CheckDongleLink() {
    // A wired device has no radio link to lose, so the answer is true without sending a query.
    if (!m_Receiver) {
        return true;
    }
    uint8_t reply[kPacketSize];
    if (SendSingle(CMD_LINK_QUERY, 0, 0, reply) != HID_RESULT_OK) {
        return false;
    }
    // An accepted query is not enough: the first data byte must be 0xFF, and any other value means
    // no link.
    return reply[kDataOffset] == 0xFF;
}
