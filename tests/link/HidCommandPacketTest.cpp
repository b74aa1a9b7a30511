/*
 * Pins the byte layout of the 64-byte HID command report by comparing packets with bytes written
 * out by hand. The program's codec is tested in both directions, including short and null input.
 * The device information block and the emulator's separate parser are checked against hand-built
 * bytes too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "emu/EmuWire.h"
#include "link/hid/DeviceInfoBlock.h"
#include "link/hid/HidCommandPacket.h"

namespace {

// Takes the packet by non-const reference because Encode also stores the computed sum in the
// checksum member, which callers read afterwards.
std::vector<uint8_t> EncodeToVector(HidCommandPacket& packet) {
    uint8_t raw[HidCommandPacket::kSize];
    packet.Encode(raw);
    return std::vector<uint8_t>(raw, raw + HidCommandPacket::kSize);
}

} // namespace

TEST(HidCommandPacket, BeginIsByteExact) {
    HidCommandPacket packet;
    packet.command = CMD_BEGIN;
    std::vector<uint8_t> expected(64, 0);
    // The command is the one nonzero byte in the summed range, so the checksum is 1 and its low
    // half lands in byte 1.
    expected[0] = 0x04;
    expected[1] = 0x01;
    expected[3] = 0x01;
    EXPECT_EQ(EncodeToVector(packet), expected);
    EXPECT_EQ(packet.checksum, 1);
}

TEST(HidCommandPacket, ChecksumCoversBytes3To63LittleEndian) {
    HidCommandPacket packet;
    packet.reportId = 0x04;
    packet.command = CMD_WRITE_CONFIG;
    packet.length = 56;
    packet.offset = 0x1234;
    packet.status = 0x07;
    packet.data.fill(0xFF);
    std::vector<uint8_t> raw = EncodeToVector(packet);
    // 0x06 + 0x38 + 0x34 + 0x12 + 0x07 + 56 * 0xFF; the report id is not summed.
    const uint32_t sum = 0x06 + 0x38 + 0x34 + 0x12 + 0x07 + 56 * 0xFF;
    // The sum is 14419, or 0x3853, so byte 1 holds 0x53 and byte 2 holds 0x38; a sum below 256
    // would leave the high byte untested.
    EXPECT_EQ(raw[1], sum & 0xFF);
    EXPECT_EQ(raw[2], (sum >> 8) & 0xFF);
    EXPECT_EQ(raw[5], 0x34);
    EXPECT_EQ(raw[6], 0x12);
    EXPECT_EQ(raw[7], 0x07);
    EXPECT_EQ(HidCommandPacket::ComputeChecksum(raw.data()), sum);

    // A stale checksum member does not leak into the encoding.
    packet.checksum = 0xBEEF;
    EXPECT_EQ(EncodeToVector(packet), raw);
}

TEST(HidCommandPacket, DecodeRoundTripsAndZeroFillsShortReports) {
    HidCommandPacket sent;
    sent.command = CMD_READ_STATUS;
    sent.length = 3;
    sent.offset = 0x0102;
    sent.status = HID_STATUS_ERROR_FE;
    // All 56 data bytes are filled although length is 3: the codec carries the whole data area and
    // does not cut it at length.
    for (size_t i = 0; i < sent.data.size(); ++i) {
        sent.data[i] = static_cast<uint8_t>(i + 1);
    }
    uint8_t raw[64];
    sent.Encode(raw);

    HidCommandPacket got;
    ASSERT_TRUE(got.Decode(raw, sizeof(raw)));
    EXPECT_EQ(got.reportId, 0x04);
    EXPECT_EQ(got.checksum, sent.checksum);
    EXPECT_EQ(got.command, CMD_READ_STATUS);
    EXPECT_EQ(got.length, 3);
    EXPECT_EQ(got.offset, 0x0102);
    EXPECT_EQ(got.status, 0xFE);
    EXPECT_EQ(got.data, sent.data);

    // Ten bytes are the 8-byte header and two data bytes. The packet is reused, so data[2] held 3
    // before this call and must be cleared.
    ASSERT_TRUE(got.Decode(raw, 10));
    EXPECT_EQ(got.data[0], 1);
    EXPECT_EQ(got.data[1], 2);
    EXPECT_EQ(got.data[2], 0);
    EXPECT_EQ(got.data[55], 0);

    // Five bytes are refused, yet command at byte 3 is still read, while status at byte 7 becomes
    // 0.
    EXPECT_FALSE(got.Decode(raw, 5));
    EXPECT_EQ(got.command, CMD_READ_STATUS);
    EXPECT_EQ(got.status, 0);
    EXPECT_FALSE(got.Decode(nullptr, 64));
    EXPECT_EQ(got.command, 0);
}

TEST(DeviceInfoBlock, KeyCountAndMacroMemoryAreBytes5And6) {
    uint8_t raw[DeviceInfoBlock::kSize] = {};
    raw[5] = 104;
    raw[6] = 32;
    raw[33] = 0x5A;
    DeviceInfoBlock info;
    ASSERT_TRUE(info.Decode(raw, sizeof(raw)));
    EXPECT_EQ(info.GetKeyCount(), 104);
    EXPECT_EQ(info.GetMacroMemoryUnits(), 32);
    // One unit is 128 bytes: 32 * 128 = 4096.
    EXPECT_EQ(info.GetMacroMemoryBytes(), 4096u);
    uint8_t back[DeviceInfoBlock::kSize];
    info.Encode(back);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 34), std::vector<uint8_t>(raw, raw + 34));

    EXPECT_FALSE(info.Decode(raw, 33));
    EXPECT_EQ(info.GetKeyCount(), 104);
}

// The emulated firmware reads requests with a parser of its own; it must read the layout the
// protocol describes, byte for byte, whatever the program's codec does.
TEST(EmuPacket, ParsesTheDescribedLayoutAndRefusesShortReports) {
    std::vector<uint8_t> report(64, 0);
    report[0] = 0x04;
    report[3] = 0x06; // write configuration
    report[4] = 3;
    report[5] = 0x28; // offset 0x0128, low byte first
    report[6] = 0x01;
    report[8] = 1;
    report[9] = 2;
    report[10] = 3;
    // Sums to 56 (0x38), which fits in one byte, so byte 2 can stay 0.
    report[1] = 0x06 + 3 + 0x28 + 0x01 + 1 + 2 + 3;
    EmuPacket p;
    ASSERT_TRUE(EmuPacket::Parse(report.data(), report.size(), p));
    EXPECT_EQ(EmuCmd::WriteConfig, p.command);
    EXPECT_EQ(3, p.length);
    EXPECT_EQ(0x0128, p.offset);
    EXPECT_EQ(2, p.data[1]);
    EXPECT_TRUE(p.ChecksumMatches(report.data()));
    // The stored checksum becomes 0x0138 against a sum of 0x38. Parse still accepts the report, so
    // a caller has to ask ChecksumMatches separately.
    report[2] = 1; // the checksum's high byte
    ASSERT_TRUE(EmuPacket::Parse(report.data(), report.size(), p));
    EXPECT_FALSE(p.ChecksumMatches(report.data()));
    EXPECT_FALSE(EmuPacket::Parse(report.data(), 63, p));

    const std::vector<uint8_t> reply = p.EncodeReply();
    ASSERT_EQ(64u, reply.size());
    EXPECT_EQ(0x28, reply[5]);
    EXPECT_EQ(0x01, reply[6]);
}
