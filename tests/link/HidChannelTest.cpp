/*
 * Drives the HID command channel against emulated firmware and checks the requests on the wire,
 * the data that comes back and the result code of each kind of failure. The fixture opens one
 * channel on two devices, a wired one and a receiver, which share one memory, so data sent over
 * either link can be checked in the same place. A test first attaches a link, then calls the
 * channel, then looks at what the firmware recorded. Faults are set before the call and apply to
 * the n-th request that follows. The threaded tests steer the timing through request hooks, flags
 * and the channel's own locks.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "emu/CommandFirmware.h"
#include "emu/EmuBus.h"
#include "link/hid/DeviceInfoBlock.h"
#include "link/hid/HidChannel.h"
#include "link/hid/HidCommandPacket.h"
#include "link/TraceCapture.h"

namespace {

using Chunk = std::pair<int, int>; // (length, offset)

// Runs of equal chunks, e.g. {{56, 9}, {6, 1}} from base: nine of 56 bytes, then one of 6.
std::vector<Chunk> Runs(std::initializer_list<std::pair<int, int>> runs, int base = 0) {
    // Runs({{24, 4}, {4, 1}}, 256) gives (24, 256), (24, 280), (24, 304), (24, 328) and (4, 352):
    // 100 bytes in all, each offset following from the lengths before it.
    std::vector<Chunk> out;
    int offset = base;
    for (const auto& run : runs) {
        for (int i = 0; i < run.second; ++i) {
            out.emplace_back(run.first, offset);
            offset += run.first;
        }
    }
    return out;
}

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        // The value wraps at 256. As 7 is odd, 256 neighbouring bytes all differ, so data taken
        // from a wrong offset shows up unless it is off by a multiple of 256.
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    }
    return bytes;
}

// One channel with both its devices opened, but with the open flag still down: a test has to call
// Attach before a transfer can succeed.
class HidChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Wired = CommandFirmware::MakeWired(0x320F, 0x50EF);
        // The receiver works on the wired device's memory, as two ways to the same keyboard, so
        // the tests set and read memory through m_Wired in either mode.
        m_Dongle = CommandFirmware::MakeReceiver(0x320F, 0x50F0, m_Wired->SharedMemory());
        m_WiredPath = m_Bus.Plug(m_Wired);
        m_DonglePath = m_Bus.Plug(m_Dongle);
        ASSERT_TRUE(m_Channel.m_WiredDevice.Open(m_WiredPath.c_str(), 1, 1, 1, 0));
        ASSERT_TRUE(m_Channel.m_ReceiverDevice.Open(m_DonglePath.c_str(), 1, 1, 1, 0));
        // Known, non-zero contents, so that a read which delivers nothing cannot pass for a good
        // one.
        m_Wired->Memory().Set(FirmwareRegion::Config, Pattern(1024, 0x11));
        m_Wired->Memory().Set(FirmwareRegion::Status, Pattern(256, 0x80));
    }
    void TearDown() override {
        // The flag goes down before the interfaces close, the same order the main window keeps.
        m_Channel.m_Open = 0;
        m_Channel.m_WiredDevice.Close();
        m_Channel.m_ReceiverDevice.Close();
    }

    // Mode 2 selects the receiver and 1 the cable. The mode also sets the chunk size, so it is
    // chosen before anything is sent.
    void Attach(int mode) {
        m_Channel.SetConnectionMode(mode);
        m_Channel.m_Open = 1;
    }
    // The firmware the channel talks to at the moment; faults and hooks must be set on this one to
    // have an effect.
    CommandFirmware& Active() { return m_Channel.m_Receiver ? *m_Dongle : *m_Wired; }
    void ClearReceived() {
        m_Wired->ClearReceived();
        m_Dongle->ClearReceived();
    }
    // Turns the recorded requests into (length, offset) pairs and checks the frame of each on the
    // way, so a stray request with another command fails the test as well.
    static std::vector<Chunk> ChunksOf(const CommandFirmware& firmware, uint8_t command) {
        std::vector<Chunk> out;
        for (const auto& report : firmware.GetReceived()) {
            EXPECT_EQ(report.size(), 64u);
            EXPECT_EQ(report[0], 0x04);
            EXPECT_EQ(report[3], command);
            EXPECT_EQ(report[7], 0);
            // Bytes 1 and 2 hold the checksum and bytes 5 and 6 the offset, low byte first: offset
            // 300 is sent as 2C 01.
            EXPECT_EQ(report[1] | (report[2] << 8), HidCommandPacket::ComputeChecksum(report.data()));
            out.emplace_back(report[4], report[5] | (report[6] << 8));
        }
        return out;
    }

    EmuBus m_Bus;
    std::shared_ptr<CommandFirmware> m_Wired;
    std::shared_ptr<CommandFirmware> m_Dongle;
    std::wstring m_WiredPath;
    std::wstring m_DonglePath;
    CHidChannel m_Channel;
    // Filled with 0xCC so that a read that should leave its destination alone can be checked
    // against a copy.
    std::vector<uint8_t> m_Buffer = std::vector<uint8_t>(4096, 0xCC);
};

// One call of a sender on one link, with the requests it must produce. The call gets the channel
// and a buffer that serves as source or destination.
struct SenderCase {
    const char* name;
    int mode;
    uint8_t command;
    std::function<int(CHidChannel&, uint8_t*)> call;
    std::vector<Chunk> chunks;
};

// The link check answers with a bool; this brings it to the 1 that the table's callers expect for
// success.
int AsResult(bool linked) {
    return linked ? 1 : 0;
}

// The expected chunks follow from the link: at most 56 data bytes by cable and 24 through the
// receiver. The recoil data keeps 56 on both, and a status read is a single request. The key
// tables use the block length of 510 set by the test: 9 * 56 + 6 or 21 * 24 + 6. The LED map has a
// third of that, 170 bytes: 3 * 56 + 2 or 7 * 24 + 2.
const std::vector<SenderCase>& SenderCases() {
    static const std::vector<SenderCase> cases = {
        {"SendBegin", 1, CMD_BEGIN, [](CHidChannel& c, uint8_t*) { return c.SendBegin(); }, {{0, 0}}},
        {"SendBegin", 2, CMD_BEGIN, [](CHidChannel& c, uint8_t*) { return c.SendBegin(); }, {{0, 0}}},
        {"SendEnd", 2, CMD_END, [](CHidChannel& c, uint8_t*) { return c.SendEnd(); }, {{0, 0}}},
        {"SendLightControl",
         1,
         CMD_LIGHT_CONTROL,
         [](CHidChannel& c, uint8_t*) { return c.SendLightControl(); },
         {{0, 0}}},
        {"ReadDeviceInfo",
         1,
         CMD_READ_INFO,
         [](CHidChannel& c, uint8_t*) {
             // The contents are dropped, as this table is about the requests; 34 bytes fit one
             // wired chunk.
             DeviceInfoBlock info;
             return c.ReadDeviceInfo(info);
         },
         {{34, 0}}},
        {"ReadDeviceInfo",
         2,
         CMD_READ_INFO,
         [](CHidChannel& c, uint8_t*) {
             // Through the receiver the same 34 bytes need two requests, 24 and then 10.
             DeviceInfoBlock info;
             return c.ReadDeviceInfo(info);
         },
         {{24, 0}, {10, 24}}},
        {"ReadConfig 40@80",
         1,
         CMD_READ_CONFIG,
         [](CHidChannel& c, uint8_t* b) { return c.ReadConfig(b, 40, 80); },
         {{40, 80}}},
        {"ReadConfig 40@80",
         2,
         CMD_READ_CONFIG,
         [](CHidChannel& c, uint8_t* b) { return c.ReadConfig(b, 40, 80); },
         {{24, 80}, {16, 104}}},
        {"WriteConfig 40@80",
         1,
         CMD_WRITE_CONFIG,
         [](CHidChannel& c, uint8_t* b) { return c.WriteConfig(b, 40, 80); },
         {{40, 80}}},
        {"WriteConfig 40@80",
         2,
         CMD_WRITE_CONFIG,
         [](CHidChannel& c, uint8_t* b) { return c.WriteConfig(b, 40, 80); },
         {{24, 80}, {16, 104}}},
        {"WriteConfig 0 bytes",
         1,
         CMD_WRITE_CONFIG,
         [](CHidChannel& c, uint8_t* b) { return c.WriteConfig(b, 0, 80); },
         {}},
        {"ReadKeyTable 510", 1, CMD_READ_KEYMAP, [](CHidChannel& c, uint8_t* b) { return c.ReadKeyTable(b); },
         Runs({{56, 9}, {6, 1}})},
        {"ReadKeyTable 510", 2, CMD_READ_KEYMAP, [](CHidChannel& c, uint8_t* b) { return c.ReadKeyTable(b); },
         Runs({{24, 21}, {6, 1}})},
        {"WriteKeyTable 510", 1, CMD_WRITE_KEYMAP,
         [](CHidChannel& c, uint8_t* b) { return c.WriteKeyTable(b, 0); }, Runs({{56, 9}, {6, 1}})},
        {"WriteKeyTableB 510", 2, CMD_WRITE_KEYMAP_B,
         [](CHidChannel& c, uint8_t* b) { return c.WriteKeyTableB(b, 0); }, Runs({{24, 21}, {6, 1}})},
        {"WriteFnKeyTable 510", 1, CMD_WRITE_KEYMAP_FN,
         [](CHidChannel& c, uint8_t* b) { return c.WriteFnKeyTable(b, 0); }, Runs({{56, 9}, {6, 1}})},
        {"ReadKeyColorTable 100 block 2 of 128",
         1,
         CMD_READ_KEY_COLORS,
         [](CHidChannel& c, uint8_t* b) { return c.ReadKeyColorTable(b, 100, 2, 128); },
         {{56, 256}, {44, 312}}},
        {"ReadKeyColorTable 100 block 2 of 128", 2, CMD_READ_KEY_COLORS,
         [](CHidChannel& c, uint8_t* b) { return c.ReadKeyColorTable(b, 100, 2, 128); },
         Runs({{24, 4}, {4, 1}}, 256)},
        {"WriteKeyColorTable 100 block 1 of 300",
         1,
         CMD_WRITE_KEY_COLORS,
         [](CHidChannel& c, uint8_t* b) { return c.WriteKeyColorTable(b, 100, 1, 300); },
         {{56, 300}, {44, 356}}},
        {"StreamKeyColors 100",
         1,
         CMD_STREAM_KEY_COLORS,
         [](CHidChannel& c, uint8_t* b) { return c.StreamKeyColors(b, 100); },
         {{56, 0}, {44, 56}}},
        {"StreamKeyColors 100", 2, CMD_STREAM_KEY_COLORS,
         [](CHidChannel& c, uint8_t* b) { return c.StreamKeyColors(b, 100); }, Runs({{24, 4}, {4, 1}})},
        {"WriteMacroImage 130", 1, CMD_WRITE_MACROS,
         [](CHidChannel& c, uint8_t* b) { return c.WriteMacroImage(b, 130); }, Runs({{56, 2}, {18, 1}})},
        {"WriteMacroImage 130", 2, CMD_WRITE_MACROS,
         [](CHidChannel& c, uint8_t* b) { return c.WriteMacroImage(b, 130); }, Runs({{24, 5}, {10, 1}})},
        {"WriteRecoilData 120",
         1,
         CMD_WRITE_RECOIL,
         [](CHidChannel& c, uint8_t* b) { return c.WriteRecoilData(b, 120); },
         {{56, 0}, {56, 56}, {8, 112}}},
        {"WriteRecoilData 120",
         2,
         CMD_WRITE_RECOIL,
         [](CHidChannel& c, uint8_t* b) { return c.WriteRecoilData(b, 120); },
         {{56, 0}, {56, 56}, {8, 112}}},
        {"ReadStatus 5@3",
         2,
         CMD_READ_STATUS,
         [](CHidChannel& c, uint8_t* b) { return c.ReadStatus(b, 5, 3); },
         {{5, 3}}},
        {"ReadLedIndexTable 510/3", 1, CMD_READ_LED_MAP,
         [](CHidChannel& c, uint8_t* b) { return c.ReadLedIndexTable(b); }, Runs({{56, 3}, {2, 1}})},
        {"ReadLedIndexTable 510/3", 2, CMD_READ_LED_MAP,
         [](CHidChannel& c, uint8_t* b) { return c.ReadLedIndexTable(b); }, Runs({{24, 7}, {2, 1}})},
        {"CheckDongleLink",
         1,
         CMD_LINK_QUERY,
         [](CHidChannel& c, uint8_t*) { return AsResult(c.CheckDongleLink()); },
         {}},
        {"CheckDongleLink",
         2,
         CMD_LINK_QUERY,
         [](CHidChannel& c, uint8_t*) { return AsResult(c.CheckDongleLink()); },
         {{0, 0}}},
    };
    return cases;
}

} // namespace

TEST_F(HidChannelTest, EverySenderChunksByLinkMode) {
    for (const SenderCase& sc : SenderCases()) {
        SCOPED_TRACE(std::string(sc.name) + (sc.mode == 2 ? " receiver" : " wired"));
        Attach(sc.mode);
        // The table's key table and LED map chunks are worked out for 510 bytes, not for the
        // channel's default of 512.
        ASSERT_TRUE(m_Channel.SetBlockLength(510));
        // The recording runs on across the cases, so it is emptied to leave just this case's
        // requests.
        ClearReceived();
        std::vector<uint8_t> buffer = Pattern(1024, 0x40);
        EXPECT_EQ(sc.call(m_Channel, buffer.data()), 1);
        EXPECT_EQ(ChunksOf(Active(), sc.command), sc.chunks);
        // The link that is not selected must stay silent, or a command would reach the device
        // twice.
        EXPECT_TRUE((sc.mode == 2 ? *m_Wired : *m_Dongle).GetReceived().empty());
    }
}

TEST_F(HidChannelTest, ClosedChannelSendsNothing) {
    for (const SenderCase& sc : SenderCases()) {
        SCOPED_TRACE(std::string(sc.name) + (sc.mode == 2 ? " receiver" : " wired"));
        m_Channel.SetConnectionMode(sc.mode);
        m_Channel.m_Open = 0;
        ClearReceived();
        // A write of 0 bytes has no chunk to send and so succeeds even on a closed channel. The
        // link check is kept apart, because its list is empty for another reason.
        const bool nothingToSend = sc.chunks.empty() && sc.command != CMD_LINK_QUERY;
        // By cable the link check answers yes without asking the device, so the closed flag makes
        // no difference to it.
        const bool wiredLinkCheck = sc.command == CMD_LINK_QUERY && sc.mode == 1;
        EXPECT_EQ(sc.call(m_Channel, m_Buffer.data()), nothingToSend || wiredLinkCheck ? 1 : 0);
        EXPECT_TRUE(m_Wired->GetReceived().empty());
        EXPECT_TRUE(m_Dongle->GetReceived().empty());
    }
}

TEST_F(HidChannelTest, SetUpDefaultsModesAndBlockLength) {
    // Before a mode is chosen the channel has the small chunk size although the receiver flag is
    // 0; the first SetConnectionMode brings the two into line.
    EXPECT_EQ(m_Channel.m_ChunkSize, 24);
    EXPECT_EQ(m_Channel.m_BlockLength, 512);
    EXPECT_EQ(m_Channel.m_Open, 0);
    EXPECT_EQ(m_Channel.m_Receiver, 0);
    EXPECT_FALSE(m_Channel.IsBusy());

    // Mode 2 alone means the receiver; any other number tried here, even 7 or 0, falls back to the
    // cable. Going 2, 1, 2 shows that the chunk size changes back as well.
    const struct {
        int mode;
        int receiver;
        int chunk;
    } modes[] = {{2, 1, 24}, {1, 0, 56}, {2, 1, 24}, {7, 0, 56}, {0, 0, 56}};
    for (const auto& m : modes) {
        m_Channel.SetConnectionMode(m.mode);
        EXPECT_EQ(m_Channel.m_Receiver, m.receiver) << m.mode;
        EXPECT_EQ(m_Channel.m_ChunkSize, m.chunk) << m.mode;
    }

    // 512 is the largest length accepted. A refused value leaves the old one in place rather than
    // being cut down to fit.
    EXPECT_FALSE(m_Channel.SetBlockLength(513));
    EXPECT_EQ(m_Channel.m_BlockLength, 512);
    EXPECT_TRUE(m_Channel.SetBlockLength(300));
    EXPECT_EQ(m_Channel.m_BlockLength, 300);
    EXPECT_TRUE(m_Channel.SetBlockLength(512));
    EXPECT_EQ(m_Channel.m_BlockLength, 512);
}

TEST_F(HidChannelTest, BeginIsByteExactAndTracedAsHexDump) {
    Attach(1);
    TraceCapture traces;
    EXPECT_EQ(m_Channel.SendBegin(), 1);
    std::vector<uint8_t> expected(64, 0);
    expected[0] = 0x04;
    // The checksum is 1: the command byte 0x01 is the one other non-zero byte, and the leading
    // 0x04 is not counted.
    expected[1] = 0x01;
    expected[3] = 0x01;
    ASSERT_EQ(m_Wired->GetReceived().size(), 1u);
    EXPECT_EQ(m_Wired->GetReceived()[0], expected);

    // A dump line shows 32 bytes, so a 64-byte report takes two. Groups of four are three spaces
    // apart in the first half of a line and two in the second, and the strings here must match
    // that exactly.
    const std::string zeros16 = "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00";
    const std::string requestLine1 = "04 01 00 01   00 00 00 00   00 00 00 00   00 00 00 00  " +
                                     std::string("00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00");
    const std::string zeroLine = "00 00 00 00   00 00 00 00   00 00 00 00   00 00 00 00  " + zeros16;
    std::vector<std::string> lines = traces.Lines();
    // A label and two dump lines for the request, then the same for the reply: six lines, all
    // indexed below.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], TraceCapture::ToAnsi(L"命令"));
    EXPECT_EQ(lines[1], requestLine1);
    EXPECT_EQ(lines[2], zeroLine);
    EXPECT_EQ(lines[3], TraceCapture::ToAnsi(L"返回"));
    // Just the first four bytes of the reply are compared; the rest of that line is left open.
    EXPECT_EQ(lines[4].substr(0, 11), "04 01 00 01");
    EXPECT_EQ(lines[5], zeroLine);
}

TEST_F(HidChannelTest, ChunksCarryTheDataAndStaleTailBytes) {
    Attach(2);
    std::vector<uint8_t> source = Pattern(40, 0xA0);
    ASSERT_EQ(m_Channel.WriteConfig(source.data(), 40, 80), 1);
    // Sent through the receiver but read from the wired device, which works because both share one
    // memory.
    std::vector<uint8_t> config = m_Wired->Memory().Get(FirmwareRegion::Config);
    EXPECT_EQ(std::vector<uint8_t>(config.begin() + 80, config.begin() + 120), source);

    // The request buffer is cleared once per transfer: behind the 16 bytes of the second
    // chunk the first chunk's bytes 16..23 are still there, and the checksum covers them.
    auto received = m_Dongle->GetReceived();
    // 40 bytes at 80 are split into 24 at 80 and 16 at 104.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(std::vector<uint8_t>(received[1].begin() + 8, received[1].begin() + 24),
              std::vector<uint8_t>(source.begin() + 24, source.end()));
    EXPECT_EQ(std::vector<uint8_t>(received[1].begin() + 24, received[1].begin() + 32),
              std::vector<uint8_t>(source.begin() + 16, source.begin() + 24));
    // The first chunk filled bytes 8 to 31 of the request, so everything from 32 on still holds
    // the zeros of the one clearing.
    EXPECT_EQ(std::vector<uint8_t>(received[1].begin() + 32, received[1].end()), std::vector<uint8_t>(32, 0));

    std::vector<uint8_t> back(64, 0xCC);
    ASSERT_EQ(m_Channel.ReadConfig(back.data(), 40, 80), 1);
    EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + 40), source);
    // The byte behind the 40 requested ones must keep its filler: the second chunk copies its 16
    // bytes and no more.
    EXPECT_EQ(back[40], 0xCC);

    // 34 bytes arrive in two replies, 24 and 10, and have to be joined without a gap.
    std::vector<uint8_t> info = Pattern(34, 0x01);
    m_Wired->Memory().Set(FirmwareRegion::Info, info);
    DeviceInfoBlock block;
    ASSERT_EQ(m_Channel.ReadDeviceInfo(block), 1);
    EXPECT_EQ(std::vector<uint8_t>(block.bytes.begin(), block.bytes.end()), info);
}

// The codes in one place: 1 success, 0 no usable answer or a closed channel, -1 a failed write,
// -101 device away, -102 status 0xFF, -103 status 0xFE, -201 a refused argument.
TEST_F(HidChannelTest, ResultCodes) {
    Attach(1);
    std::vector<uint8_t> untouched = m_Buffer;

    m_Wired->InjectFault(1, {FirmwareFault::Status, HID_STATUS_ERROR_FF});
    EXPECT_EQ(m_Channel.ReadConfig(m_Buffer.data(), 20, 0), -102);
    // An error reply must not touch the destination.
    EXPECT_EQ(m_Buffer, untouched);

    m_Wired->SetWriteHook([](const uint8_t*, size_t) { return EmuWriteOutcome::Fail; });
    // Emptied here so that the check further down covers both the failed write and the refused
    // calls.
    ClearReceived();
    EXPECT_EQ(m_Channel.SendBegin(), -1);
    m_Wired->SetWriteHook(nullptr);

    // The second argument of the key table writers must be 0; 1, -1 and 2 are refused before any
    // request goes out.
    EXPECT_EQ(m_Channel.WriteKeyTable(m_Buffer.data(), 1), -201);
    EXPECT_EQ(m_Channel.WriteKeyTableB(m_Buffer.data(), -1), -201);
    EXPECT_EQ(m_Channel.WriteFnKeyTable(m_Buffer.data(), 2), -201);
    EXPECT_TRUE(m_Wired->GetReceived().empty());

    // Receiver mode: the receiver's "device away" answer.
    Attach(2);
    m_Dongle->SetWirelessLinked(false);
    EXPECT_EQ(m_Channel.SendBegin(), -101);
    EXPECT_EQ(m_Channel.ReadConfig(m_Buffer.data(), 20, 0), -101);
    EXPECT_EQ(m_Buffer, untouched);
    // The state stays in the firmware, so the link is restored to show that the channel recovers
    // without being set up again.
    m_Dongle->SetWirelessLinked(true);
    EXPECT_EQ(m_Channel.SendBegin(), 1);

    // Wired mode: 0xAA is just a reply to another command, skipped once.
    Attach(1);
    m_Wired->InjectFault(1, {FirmwareFault::ForeignReply, 0, 1, HID_REPLY_LINK_LOST});
    EXPECT_EQ(m_Channel.ReadConfig(m_Buffer.data(), 8, 0), 1);
    EXPECT_EQ(m_Buffer[0], m_Wired->Memory().Get(FirmwareRegion::Config)[0]);

    // No answer at all: two reads time out.
    m_Wired->InjectFault(1, {FirmwareFault::NoAnswer});
    EXPECT_EQ(m_Channel.SendLightControl(), 0);
    // The busy count must come down again on the failing paths too, or the stream would go on
    // dropping its chunks.
    EXPECT_FALSE(m_Channel.IsBusy());
}

TEST_F(HidChannelTest, ErrorStatusStopsTheTransfer) {
    Attach(1);
    std::vector<uint8_t> image = Pattern(150, 0x20);
    // 150 bytes make chunks of 56, 56 and 38. The second is answered with an error, so the third
    // must not be sent; the second itself is still in the recording.
    m_Wired->InjectFault(2, {FirmwareFault::Status, HID_STATUS_ERROR_FE});
    EXPECT_EQ(m_Channel.WriteMacroImage(image.data(), 150), -103);
    EXPECT_EQ(ChunksOf(*m_Wired, CMD_WRITE_MACROS), (std::vector<Chunk>{{56, 0}, {56, 56}}));
}

TEST_F(HidChannelTest, DeviceInfoIsCopiedOnlyWhenEveryChunkSucceeded) {
    Attach(2);
    m_Wired->Memory().Set(FirmwareRegion::Info, Pattern(34, 0x01));
    DeviceInfoBlock info;
    info.bytes.fill(0xCC);
    // The first 24 bytes have arrived by the time the second request fails, yet the block must
    // keep all of its filler.
    m_Dongle->InjectFault(2, {FirmwareFault::Status, HID_STATUS_ERROR_FE});
    EXPECT_EQ(m_Channel.ReadDeviceInfo(info), -103);
    EXPECT_EQ(std::vector<uint8_t>(info.bytes.begin(), info.bytes.end()), std::vector<uint8_t>(34, 0xCC));
}

TEST_F(HidChannelTest, FirmwareJudgesTheChecksum) {
    Attach(1);
    HidCommandPacket packet;
    packet.command = CMD_WRITE_CONFIG;
    packet.length = 4;
    packet.data[0] = 0x5A;
    uint8_t request[64];
    packet.Encode(request);
    // Flipping a bit after encoding makes the checksum wrong while the rest of the request stays
    // valid.
    request[1] ^= 0x01;
    uint8_t reply[64] = {};
    DWORD got = 0;
    // Transact succeeds as soon as a full answer to this command arrives; it does not judge the
    // status byte. Turning the status into -102 is left to the senders.
    EXPECT_EQ(m_Channel.Transact(request, sizeof(request), reply, sizeof(reply), &got), 1);
    EXPECT_EQ(got, 64u);
    EXPECT_EQ(reply[3], CMD_WRITE_CONFIG);
    EXPECT_EQ(reply[7], HID_STATUS_ERROR_FF);
    EXPECT_EQ(m_Wired->GetBadChecksumCount(), 1u);
    // 0x11 is the first byte of the pattern set up by the fixture, so the refused write left the
    // memory alone.
    EXPECT_EQ(m_Wired->Memory().Get(FirmwareRegion::Config)[0], 0x11);

    // The same request is now carried out, which shows that the checksum was the sole reason for
    // the refusal.
    m_Wired->SetBadChecksumPolicy(BadChecksumPolicy::Accept);
    EXPECT_EQ(m_Channel.Transact(request, sizeof(request), reply, sizeof(reply), &got), 1);
    EXPECT_EQ(reply[7], 0);
    EXPECT_EQ(m_Wired->Memory().Get(FirmwareRegion::Config)[0], 0x5A);
}

TEST_F(HidChannelTest, CheckDongleLink) {
    Attach(1);
    m_Dongle->SetWirelessLinked(false);
    // By cable the answer is yes even though the receiver has lost its device, and neither device
    // is asked.
    EXPECT_TRUE(m_Channel.CheckDongleLink());
    EXPECT_TRUE(m_Wired->GetReceived().empty());
    EXPECT_TRUE(m_Dongle->GetReceived().empty());

    Attach(2);
    EXPECT_FALSE(m_Channel.CheckDongleLink());
    m_Dongle->SetWirelessLinked(true);
    EXPECT_TRUE(m_Channel.CheckDongleLink());
    // Any status other than the two error values counts as success.
    m_Dongle->InjectFault(1, {FirmwareFault::Status, 0x01});
    EXPECT_TRUE(m_Channel.CheckDongleLink());
    m_Dongle->InjectFault(1, {FirmwareFault::Status, HID_STATUS_ERROR_FE});
    EXPECT_FALSE(m_Channel.CheckDongleLink());
    m_Dongle->InjectFault(1, {FirmwareFault::Status, HID_STATUS_ERROR_FF});
    EXPECT_FALSE(m_Channel.CheckDongleLink());
    // In receiver mode the query has to be sent, so a closed channel means not linked, unlike by
    // cable.
    m_Channel.m_Open = 0;
    EXPECT_FALSE(m_Channel.CheckDongleLink());
}

TEST_F(HidChannelTest, StreamDropsChunksWhileAnotherTransactionRuns) {
    Attach(1);
    TraceCapture traces;
    std::atomic<bool> release{false};
    std::atomic<int> otherResult{99};
    std::thread other;
    m_Wired->SetRequestHook([&](const std::vector<uint8_t>& report) {
        // The low offset byte is 0 for the first chunk but not for those at 56 and 112, and
        // joinable() keeps a second thread from being started.
        if (report[3] == CMD_STREAM_KEY_COLORS && report[5] == 0 && !other.joinable()) {
            // Another thread's transaction starts while the first chunk is on the wire.
            other = std::thread([&] { otherResult = m_Channel.SendBegin(); });
            // The count is 1 for the stream's own transaction and 2 once the other thread's is
            // under way. Returning earlier would let the next chunk slip through.
            while (m_Channel.m_Busy.load() < 2) {
                std::this_thread::yield();
            }
        } else if (report[3] == CMD_BEGIN) {
            // Holds the other transaction open until the stream has returned; otherwise it could
            // finish early and later chunks would be sent.
            while (!release) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    });
    std::vector<uint8_t> colors = Pattern(150, 0x30);
    // Dropping chunks is no failure: the colours are passing data, so the stream still reports 1.
    EXPECT_EQ(m_Channel.StreamKeyColors(colors.data(), 150), 1);
    release = true;
    other.join();
    EXPECT_EQ(otherResult, 1);
    m_Wired->SetRequestHook(nullptr);

    std::vector<Chunk> streamed;
    for (const auto& report : m_Wired->GetReceived()) {
        if (report[3] == CMD_STREAM_KEY_COLORS) {
            streamed.emplace_back(report[4], report[5] | (report[6] << 8));
        }
    }
    // Of the chunks 56, 56 and 38 just the first went out, which matches the two dropped ones
    // counted in the trace.
    EXPECT_EQ(streamed, (std::vector<Chunk>{{56, 0}}));
    EXPECT_EQ(traces.Count(L"放弃灯光数据"), 2u);
    // The stream itself is quiet: no hex dump of its requests.
    for (const auto& line : traces.Lines()) {
        // Each byte takes three characters in a dump line, so position 9 is the fourth byte, the
        // command. The length is tested first because compare throws when its start lies behind
        // the end of the string.
        EXPECT_FALSE(line.size() > 11 && line.compare(0, 3, "04 ") == 0 && line.compare(9, 2, "12") == 0)
            << line;
    }
}

TEST_F(HidChannelTest, ForeignRepliesAreNeverASuccess) {
    Attach(1);
    // One foreign reply is skipped.
    m_Wired->InjectFault(1, {FirmwareFault::ForeignReply, 0, 1, CMD_READ_INFO});
    std::vector<uint8_t> got(64, 0xCC);
    EXPECT_EQ(m_Channel.ReadConfig(got.data(), 8, 16), 1);
    std::vector<uint8_t> config = m_Wired->Memory().Get(FirmwareRegion::Config);
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + 8),
              std::vector<uint8_t>(config.begin() + 16, config.begin() + 24));

    // Two in a row: 0, and the destination keeps what it held.
    m_Wired->InjectFault(1, {FirmwareFault::ForeignReply, 0, 2, CMD_READ_INFO});
    std::vector<uint8_t> dest(64, 0xCC);
    EXPECT_EQ(m_Channel.ReadConfig(dest.data(), 8, 32), 0);
    EXPECT_EQ(dest, std::vector<uint8_t>(64, 0xCC));
    uint8_t status[8];
    m_Wired->InjectFault(1, {FirmwareFault::ForeignReply, 0, 2, CMD_READ_INFO});
    EXPECT_EQ(m_Channel.ReadStatus(status, 8, 0), 0);

    // The real answers that came behind them are discarded before the next request.
    ClearReceived();
    EXPECT_EQ(m_Channel.ReadConfig(dest.data(), 8, 40), 1);
    EXPECT_EQ(std::vector<uint8_t>(dest.begin(), dest.begin() + 8),
              std::vector<uint8_t>(config.begin() + 40, config.begin() + 48));
    // Emptying the queue costs no request of its own; the device sees the new read alone.
    EXPECT_EQ(m_Wired->GetReceived().size(), 1u);
}

TEST_F(HidChannelTest, AwaitedReplyInTheSecondReadSucceeds) {
    Attach(1);
    // The firmware holds its answer back until it is released.
    m_Wired->InjectFault(1, {FirmwareFault::LateReply});
    std::thread late;
    // Reading 8 bytes takes one request, so the hook runs once. A second run would assign to a
    // thread that is still joinable, which ends the program.
    m_Wired->SetRequestHook([&](const std::vector<uint8_t>&) {
        // After the first 1000 ms read has timed out, within the second.
        late = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            m_Wired->ReleaseLateReplies();
        });
    });
    std::vector<uint8_t> dest(64, 0xCC);
    EXPECT_EQ(m_Channel.ReadConfig(dest.data(), 8, 0), 1);
    late.join();
    m_Wired->SetRequestHook(nullptr);
    std::vector<uint8_t> config = m_Wired->Memory().Get(FirmwareRegion::Config);
    EXPECT_EQ(std::vector<uint8_t>(dest.begin(), dest.begin() + 8),
              std::vector<uint8_t>(config.begin(), config.begin() + 8));
}

TEST_F(HidChannelTest, LateReplyDoesNotAnswerTheNextRequest) {
    Attach(1);
    std::vector<uint8_t> config = m_Wired->Memory().Get(FirmwareRegion::Config);
    m_Wired->InjectFault(1, {FirmwareFault::LateReply});
    std::vector<uint8_t> dest(64, 0xCC);
    // Both reads have timed out by now, so the request is given up although its answer still
    // exists.
    EXPECT_EQ(m_Channel.ReadConfig(dest.data(), 8, 0), 0);
    EXPECT_EQ(dest, std::vector<uint8_t>(64, 0xCC));

    // The reply to the timed-out request arrives late, carrying the data of offset 0.
    m_Wired->ReleaseLateReplies();
    // The late answer has the same command and length, so just the data tells them apart: the
    // pattern holds 0x11 at offset 0 and 0xCD at offset 100.
    EXPECT_EQ(m_Channel.ReadConfig(dest.data(), 8, 100), 1);
    EXPECT_EQ(std::vector<uint8_t>(dest.begin(), dest.begin() + 8),
              std::vector<uint8_t>(config.begin() + 100, config.begin() + 108));
}

TEST_F(HidChannelTest, InputWaitingBeforeARequestNeverAnswersIt) {
    Attach(1);
    // Reports the device sent unasked (events on the command collection) wait in the queue.
    for (uint8_t command : {CMD_READ_CONFIG, CMD_READ_INFO, CMD_READ_CONFIG}) {
        std::vector<uint8_t> stray(64, 0x5A);
        stray[0] = 0x04;
        stray[3] = command;
        m_Wired->QueueInput(stray);
    }
    std::vector<uint8_t> config = m_Wired->Memory().Get(FirmwareRegion::Config);
    std::vector<uint8_t> dest(8, 0xCC);
    EXPECT_EQ(m_Channel.ReadConfig(dest.data(), 8, 16), 1);
    EXPECT_EQ(dest, std::vector<uint8_t>(config.begin() + 16, config.begin() + 24));
}

TEST_F(HidChannelTest, ReadStatusCopiesAtMost56Bytes) {
    Attach(2);
    std::vector<uint8_t> dest(80, 0xCC);
    // A 64-byte report has 8 header bytes and room for 56 of data, so a request for 60 is still
    // answered with 1 but delivers 56.
    EXPECT_EQ(m_Channel.ReadStatus(dest.data(), 60, 4), 1);
    std::vector<uint8_t> status = m_Wired->Memory().Get(FirmwareRegion::Status);
    EXPECT_EQ(std::vector<uint8_t>(dest.begin(), dest.begin() + 56),
              std::vector<uint8_t>(status.begin() + 4, status.begin() + 60));
    EXPECT_EQ(std::vector<uint8_t>(dest.begin() + 56, dest.end()), std::vector<uint8_t>(24, 0xCC));
    ASSERT_EQ(m_Dongle->GetReceived().size(), 1u);
    // The request asks for the full 60; the limit applies when the reply is copied.
    EXPECT_EQ(m_Dongle->GetReceived()[0][4], 60);
}

TEST_F(HidChannelTest, ShortReplyAndUnplugMidTransfer) {
    Attach(1);
    // A 4-byte reply carries no status: ignored, and the second read times out.
    m_Wired->InjectFault(1, {FirmwareFault::ShortReply, 0, 1, 0, 4});
    std::vector<uint8_t> dest(64, 0xCC);
    EXPECT_EQ(m_Channel.ReadConfig(dest.data(), 8, 0), 0);
    EXPECT_EQ(dest, std::vector<uint8_t>(64, 0xCC));

    // A reply cut after its status but short of the 8 data bytes it announces is no answer
    // either, never data padded with zeros.
    m_Wired->InjectFault(1, {FirmwareFault::ShortReply, 0, 1, 0, 10});
    EXPECT_EQ(m_Channel.ReadConfig(dest.data(), 8, 0), 0);
    EXPECT_EQ(dest, std::vector<uint8_t>(64, 0xCC));

    std::vector<uint8_t> image = Pattern(150, 0x20);
    m_Wired->InjectFault(2, {FirmwareFault::Unplug});
    // Which failure the interrupted transfer reports is left open; it just must not be success.
    // The next request fails at its write and gives -1.
    EXPECT_NE(m_Channel.WriteMacroImage(image.data(), 150), 1);
    EXPECT_EQ(m_Channel.SendBegin(), -1);
    EXPECT_FALSE(m_Channel.IsBusy());
}

// Each sender's chunks wait for their own lock only: the per-key colour writes and the
// stream for the lighting-data lock, the recoil tables for none, the others for the
// command lock.
TEST_F(HidChannelTest, EachSenderWaitsForItsOwnLockOnly) {
    Attach(1);
    std::vector<uint8_t> data = Pattern(100, 0x10);
    // The values double as indexes into waitsFor, so their order must match the pairs in the
    // table.
    enum Held { Command, LightData };
    const struct {
        const char* name;
        std::function<int()> call;
        bool waitsFor[2];
    } cases[] = {
        {"SendBegin", [&] { return m_Channel.SendBegin(); }, {true, false}},
        {"ReadConfig", [&] { return m_Channel.ReadConfig(data.data(), 40, 0); }, {true, false}},
        {"WriteKeyColorTable",
         [&] { return m_Channel.WriteKeyColorTable(data.data(), 100, 0, 128); },
         {false, true}},
        {"StreamKeyColors", [&] { return m_Channel.StreamKeyColors(data.data(), 100); }, {false, true}},
        {"WriteRecoilData", [&] { return m_Channel.WriteRecoilData(data.data(), 100); }, {false, false}},
    };
    for (const auto& c : cases) {
        for (Held held : {Command, LightData}) {
            SCOPED_TRACE(std::string(c.name) +
                         (held == Command ? " / command lock held" : " / lighting lock held"));
            CCriticalSection& lock = held == Command ? m_Channel.m_CommandLock : m_Channel.m_LightDataLock;
            std::atomic<bool> locked{false}, release{false}, done{false};
            // A critical section must be released by the thread that took it, so one thread does
            // both and is steered by the flags.
            std::thread holder([&] {
                lock.Lock();
                locked = true;
                while (!release) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                lock.Unlock();
            });
            // The caller may start once the lock is really held; otherwise it could get through
            // first and seem not to wait.
            while (!locked) {
                std::this_thread::yield();
            }
            std::atomic<int> result{99};
            std::thread caller([&] {
                result = c.call();
                done = true;
            });
            const auto start = std::chrono::steady_clock::now();
            // A call that does not need the lock ends this loop early; one that waits uses up the
            // 150 ms and is still not done.
            while (!done && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(150)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            EXPECT_EQ(done.load(), !c.waitsFor[held]);
            release = true;
            holder.join();
            caller.join();
            // After the release every call must end in success, which shows that the late ones
            // were waiting and had not failed.
            EXPECT_EQ(result, 1);
        }
    }
}

// A chunked read that fails part way leaves the destination as it was, never half filled.
TEST_F(HidChannelTest, ChunkedReadsFillTheDestinationOnlyWhenEveryChunkArrived) {
    const struct {
        const char* name;
        int mode;
        // Counted from 1. It is 2 or 3 in these cases, so at least one good chunk has arrived
        // before the failure.
        unsigned failingChunk;
        FirmwareFaultSpec fault;
        int result;
        std::function<int(CHidChannel&, uint8_t*)> read;
    } cases[] = {
        {"ReadConfig, status 0xFE on the 2nd of 2", 1, 2, {FirmwareFault::Status, HID_STATUS_ERROR_FE}, -103,
         [](CHidChannel& c, uint8_t* d) { return c.ReadConfig(d, 100, 0); }},
        {"ReadKeyTable, status 0xFF on the 3rd", 2, 3, {FirmwareFault::Status, HID_STATUS_ERROR_FF}, -102,
         [](CHidChannel& c, uint8_t* d) { return c.ReadKeyTable(d); }},
        {"ReadKeyColorTable, device away on the 2nd", 2, 2, {FirmwareFault::LinkLost}, -101,
         [](CHidChannel& c, uint8_t* d) { return c.ReadKeyColorTable(d, 60, 0, 128); }},
        {"ReadLedIndexTable, two foreign replies to the 2nd", 1, 2,
         {FirmwareFault::ForeignReply, 0, 2, CMD_READ_INFO}, 0,
         [](CHidChannel& c, uint8_t* d) { return c.ReadLedIndexTable(d); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Attach(c.mode);
        // Set after Attach, because Active depends on the mode.
        Active().InjectFault(c.failingChunk, c.fault);
        std::vector<uint8_t> dest(1024, 0xCC);
        EXPECT_EQ(c.read(m_Channel, dest.data()), c.result);
        EXPECT_EQ(dest, std::vector<uint8_t>(1024, 0xCC));
        // No fault may be left over for the second read, which must run through all its chunks.
        Active().ClearFaults();
        EXPECT_EQ(c.read(m_Channel, dest.data()), 1) << "the next read fills it";
        EXPECT_NE(dest[0], 0xCC);
    }
}

// A reply must carry the data bytes its length byte announces (at most 56); one cut short
// of them is no answer. Behind it comes a reply to another command, so that the transaction
// ends at once instead of waiting out its second read.
TEST_F(HidChannelTest, ReplyShortOfTheDataItAnnouncesIsNoAnswer) {
    // A reply is long enough from 8 + count bytes on: with 8 announced, 15 fails and 16 passes;
    // with 56 announced, 63 fails and 64 passes.
    const struct {
        size_t length;
        unsigned count;
        int result;
    } cases[] = {{7, 8, 0}, {8, 8, 0}, {15, 8, 0}, {16, 8, 1}, {63, 56, 0}, {64, 56, 1}, {8, 0, 1}};
    Attach(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " bytes announcing " + std::to_string(c.count));
        m_Wired->InjectFault(1, {FirmwareFault::ShortReply, 0, 1, 0, c.length});
        m_Wired->SetRequestHook([this](const std::vector<uint8_t>&) {
            std::vector<uint8_t> foreign(64, 0);
            foreign[0] = 0x04;
            foreign[3] = CMD_READ_INFO;
            // The foreign reply is complete, 8 + 56 = 64 bytes, so it is turned down for its
            // command and not for its length. Where the cut reply was good enough, it stays queued
            // and is discarded before the next request.
            foreign[4] = 56;
            m_Wired->QueueInput(foreign);
        });
        std::vector<uint8_t> dest(64, 0xCC);
        EXPECT_EQ(m_Channel.ReadConfig(dest.data(), c.count, 0), c.result);
        m_Wired->SetRequestHook(nullptr);
        const std::vector<uint8_t> config = m_Wired->Memory().Get(FirmwareRegion::Config);
        if (c.result == 1) {
            EXPECT_EQ(std::vector<uint8_t>(dest.begin(), dest.begin() + c.count),
                      std::vector<uint8_t>(config.begin(), config.begin() + c.count));
        } else {
            EXPECT_EQ(dest, std::vector<uint8_t>(64, 0xCC));
        }
    }
}

// The main window clears the open flag and closes the interfaces under the I/O lock; a
// transaction that passed its first look at the flag meanwhile must not use them.
TEST_F(HidChannelTest, OpenFlagIsCheckedAgainUnderTheIoLock) {
    Attach(1);
    TraceCapture traces;
    // Taken before the sender starts, so the sender is sure to stop between its first look at the
    // flag and the use of the interface.
    m_Channel.m_IoLock.Lock();
    std::atomic<int> result{99};
    std::thread sender([&] { result = m_Channel.SendBegin(); });
    // The request is traced after the first look at the flag, before the lock is taken.
    while (traces.Count(L"命令") == 0) {
        std::this_thread::yield();
    }
    m_Channel.m_Open = 0;
    m_Channel.m_WiredDevice.Close();
    m_Channel.m_IoLock.Unlock();
    sender.join();
    // 0 means the sender stopped at the flag; a write tried on the closed interface would count as
    // a failed write, which is -1.
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(m_Wired->GetReceived().empty());
    EXPECT_FALSE(m_Channel.IsBusy());
}

// The time-out of the write and of each read, as the transport hands them to the platform:
// 1000 ms on the cable, 5000 ms through the receiver, 500 ms for the quiet stream through the
// receiver. A foreign reply first makes every transaction take both of its reads.
TEST_F(HidChannelTest, TransactionTimeOuts) {
    const struct {
        const char* name;
        int mode;
        bool quiet;
        DWORD timeout;
    } cases[] = {
        {"wired", 1, false, 1000},
        {"receiver", 2, false, 5000},
        {"quiet, wired", 1, true, 1000},
        {"quiet, receiver", 2, true, 500},
    };
    HidCommandPacket packet;
    packet.command = CMD_BEGIN;
    uint8_t request[64];
    packet.Encode(request);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Attach(c.mode);
        Active().InjectFault(1, {FirmwareFault::ForeignReply, 0, 1, CMD_READ_INFO});
        // Forgets the waits of earlier cases, so the list holds those of the one transaction
        // below.
        m_Bus.ClearWaitTimeouts();
        uint8_t reply[64] = {};
        DWORD got = 0;
        // Both calls get the same request and the same fault, so a different time-out can come
        // just from the quiet variant and the link.
        const int result = c.quiet ? m_Channel.TransactQuiet(request, 64, reply, 64, &got)
                                   : m_Channel.Transact(request, 64, reply, 64, &got);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(m_Bus.GetWaitTimeouts(), (std::vector<DWORD>{c.timeout, c.timeout, c.timeout}))
            << "the write, the foreign reply's read, the answer's read";
    }
}
