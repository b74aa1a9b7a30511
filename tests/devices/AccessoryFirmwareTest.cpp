/*
 * Plugs an emulated mouse pad and headset into an emulated bus and drives them through the HID
 * channel and report code. The fixture fills three slots of each firmware, plugs both devices,
 * then opens one channel per device on the path that Plug returned. Tests send configuration
 * reads, bracketed writes and light reports through those handles, then ask the firmware what
 * arrived: its command log, stored records, decoded frames and fault counters. Firmware state and
 * log build up within a test, so expected counts depend on every call made before them.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "devices/accessory/HeadsetConfigRecord.h"
#include "devices/accessory/HeadsetLightFrame.h"
#include "devices/accessory/HeadsetLightReport.h"
#include "devices/accessory/MousePadConfigRecord.h"
#include "emu/EmuBus.h"
#include "emu/EmuHeadset.h"
#include "emu/EmuMousePad.h"
#include "link/catalog/DeviceCatalog.h"
#include "link/hid/HidChannel.h"
#include "link/hid/HidOs.h"

namespace {

// Slot s's record holds 0x10 x s + i in byte i, with a mode code and a speed code in their places.
std::array<uint8_t, AccessoryFirmware::kRecordSize> SlotRecord(unsigned slot) {
    // The same byte index differs from slot to slot, so a read from the wrong slot shows up at
    // once. Slot 2 has 0x26 in byte 6 and 0x34 in byte 20, where slot 0 has 0x06 and 0x14.
    std::array<uint8_t, AccessoryFirmware::kRecordSize> r{};
    for (size_t i = 0; i < r.size(); ++i) {
        r[i] = static_cast<uint8_t>(0x10 * slot + i);
    }
    r[1] = 7; // mode code
    r[3] = 1; // speed 3
    return r;
}

// Both devices get the same records and the same active slot, so one test body can run against
// either of them.
class AccessoryFirmwareTest : public ::testing::Test {
protected:
    // The order matters: records go in before plugging, and a channel can open only once Plug has
    // given its path. A failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(m_Pad.Found());
        ASSERT_TRUE(m_Headset.Found());
        for (unsigned slot = 0; slot < 3; ++slot) {
            m_Pad.Firmware().SetRecord(slot, SlotRecord(slot));
            m_Headset.Firmware().SetRecord(slot, SlotRecord(slot));
        }
        // Slot 2 is neither the first slot nor the slot that writes go to, so mixing up the active
        // slot with the write target changes the results.
        m_Pad.Firmware().SetActiveSlot(2);
        m_Headset.Firmware().SetActiveSlot(2);
        m_PadPath = m_Pad.Plug(m_Bus);
        m_HeadsetPath = m_Headset.Plug(m_Bus);
        ASSERT_TRUE(m_PadChannel.m_WiredDevice.Open(m_PadPath.c_str(), 1, 1, 1, 0));
        ASSERT_TRUE(m_HeadsetChannel.m_WiredDevice.Open(m_HeadsetPath.c_str(), 1, 1, 1, 0));
        for (CHidChannel* channel : {&m_PadChannel, &m_HeadsetChannel}) {
            channel->SetConnectionMode(1);
            channel->m_Open = 1;
        }
    }
    void TearDown() override {
        for (CHidChannel* channel : {&m_PadChannel, &m_HeadsetChannel}) {
            channel->m_Open = 0;
            channel->m_WiredDevice.Close();
        }
    }

    // Holds references into the fixture, so a Device must not outlive the running test.
    struct Device {
        const char* name;
        AccessoryFirmware& firmware;
        CHidChannel& channel;
    };
    std::vector<Device> Devices() {
        return {{"mouse pad", m_Pad.Firmware(), m_PadChannel},
                {"headset", m_Headset.Firmware(), m_HeadsetChannel}};
    }

    // Sends the frame's twelve reports the way the headset page does, on the command handle.
    void SendFrame(const HeadsetLightFrame& frame) {
        // Each report is sent as its own call, in the order EncodeFrame gives. The firmware counts
        // a frame only when the whole sequence arrives in that order.
        for (HeadsetLightReport::Bytes report : HeadsetLightReport::EncodeFrame(frame)) {
            EXPECT_TRUE(HidOs().SetOutputReport(m_HeadsetChannel.m_WiredDevice.m_Handle, report.data(),
                                                static_cast<ULONG>(report.size())));
        }
    }

    // Members are destroyed in reverse order: channels first, then the devices, and the bus last.
    EmuBus m_Bus;
    EmuMousePad m_Pad;
    EmuHeadset m_Headset;
    std::wstring m_PadPath;
    std::wstring m_HeadsetPath;
    CHidChannel m_PadChannel;
    CHidChannel m_HeadsetChannel;
};

} // namespace

TEST_F(AccessoryFirmwareTest, PluggedAsTheCatalogueRowsDescribeThem) {
    struct Case {
        std::wstring path;
        int row;
    };
    // The pad is listed twice because it has a separate listener path with its own row. The
    // headset has one path and one row.
    const Case cases[] = {{m_PadPath, 8}, {m_Pad.GetListenerPath(), 9}, {m_HeadsetPath, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        CHidDevice device;
        ASSERT_TRUE(device.Open(c.path.c_str(), 1, 0, 1, 0));
        const DeviceIdRow& expected = g_DeviceIdTable[c.row];
        // The type and mode are copied from the expected row, so they cannot cause a mismatch.
        // What is tested is the ids parsed from the path and the usage values the opened device
        // reports.
        DeviceIdRow seen(ParseVid(c.path.c_str()), ParsePid(c.path.c_str()), ParseMi(c.path.c_str()),
                         ParseCol(c.path.c_str()), expected.deviceType, expected.mode, 0,
                         device.m_Caps.UsagePage, device.m_Caps.Usage, 0, 0);
        EXPECT_TRUE(seen.Equals(expected));
        EXPECT_EQ(device.m_Attributes.VendorID, expected.vendorId);
        EXPECT_EQ(device.m_Attributes.ProductID, expected.productId);
        device.Close();
    }
    EXPECT_EQ(m_HeadsetPath.find(L"&col"), std::wstring::npos);

    // The headset's single collection also carries the listener's input codes.
    CHidDevice listener;
    // This is a second handle on the headset path, opened while the fixture's channel still holds
    // its own.
    ASSERT_TRUE(listener.Open(m_HeadsetPath.c_str(), 1, 0, 1, 0));
    m_Headset.SendInputCode(0x0401);
    uint8_t report[EmuHeadset::kReportLength] = {};
    DWORD read = 0;
    EXPECT_EQ(listener.ReadReport(report, sizeof(report), &read, 0), 1);
    EXPECT_EQ(read, EmuHeadset::kReportLength);
    EXPECT_EQ(report[0], EmuInterface::kInputCodeReportId);
    // The code follows the report id with its low byte first: 0x01 | 0x04 << 8 gives 0x0401.
    EXPECT_EQ(report[1] | report[2] << 8, 0x0401);
    listener.Close();
}

TEST_F(AccessoryFirmwareTest, ConfigurationReadAndWrittenThroughTheChannel) {
    for (const Device& d : Devices()) {
        SCOPED_TRACE(d.name);
        d.firmware.ClearLog();

        // A start value that is no valid slot makes a read that stores nothing fail the check
        // below.
        uint8_t slot = 0xEE;
        std::array<uint8_t, AccessoryConfigRecord::kReadSize> read{};
        // Reading takes two steps: byte 0 of the configuration gives the active slot, then that
        // slot's record is read at its offset. With 40-byte records, slot 2 starts at 2 x 40 = 80,
        // which the log shows as 40@80.
        ASSERT_EQ(d.channel.ReadConfig(&slot, 1, 0), 1);
        ASSERT_EQ(slot, 2);
        ASSERT_EQ(d.channel.ReadConfig(read.data(), static_cast<unsigned>(read.size()),
                                       static_cast<unsigned>(AccessoryConfigRecord::ReadOffset(slot))),
                  1);
        EXPECT_EQ(read, SlotRecord(2));
        EXPECT_EQ(d.firmware.GetCommandLog().Text(), "READ_CONFIG 1@0, READ_CONFIG 40@80");

        // The mouse pad's record type serves the headset as well, since both use the same layout.
        // Speed code 1 decodes to speed 3, and Kept9[11] is record byte 20, the last one that is
        // decoded.
        MousePadConfigRecord config = MousePadConfigRecord::Decode(read.data());
        EXPECT_EQ(config.ModeIndex, 7);
        EXPECT_EQ(config.Speed, 3);
        EXPECT_EQ(config.Kept9[11], 0x20 + 20);

        // Every write goes to slot 0, whose record starts at 0 whatever the stride.
        config.ActiveSlot = slot;
        config.ModeIndex = 4;
        config.Speed = 1;
        const AccessoryConfigRecord::Bytes wire = config.Encode();
        d.firmware.ClearLog();
        // The write has to stand between begin and end; CheckBracketing returns an empty text when
        // it does.
        EXPECT_EQ(d.channel.SendBegin(), 1);
        EXPECT_EQ(d.channel.WriteConfig(wire.data(), static_cast<unsigned>(wire.size()),
                                        static_cast<unsigned>(AccessoryConfigRecord::WriteOffset(0))),
                  1);
        EXPECT_EQ(d.channel.SendEnd(), 1);
        const CommandLog log = d.firmware.GetCommandLog();
        EXPECT_EQ(log.Text(), "BEGIN, WRITE_CONFIG 21@0, END");
        EXPECT_EQ(log.CheckBracketing(), "");
        ASSERT_NE(log.Find(CMD_WRITE_CONFIG), nullptr);
        EXPECT_EQ(log.Find(CMD_WRITE_CONFIG)->data, std::vector<uint8_t>(wire.begin(), wire.end()));

        const AccessoryFirmware::ParsedRecord stored = d.firmware.ParseRecord(0);
        // Speed 1 was stored as code 3, the reverse of the decoding above. Red is 0x26, carried
        // over from slot 2's record, which proves that untouched fields travel with the write.
        EXPECT_EQ(stored.activeSlot, 2);
        EXPECT_EQ(stored.modeCode, 4);
        EXPECT_EQ(stored.speedCode, 3);
        EXPECT_EQ(stored.red, SlotRecord(2)[6]);
        EXPECT_EQ(d.firmware.GetRecord(0)[21], SlotRecord(0)[21]); // bytes behind the 21 stay
    }
}

TEST_F(AccessoryFirmwareTest, HeadsetFramesArriveDecodedThroughSetOutputReport) {
    std::vector<LedColor> colors(HeadsetLightFrame::kLedCount, LedColor{0, 0, 0, 255});
    // The lit LEDs are chosen at the edges: 0 is the first, 6 the last of a low report, and 12 the
    // last of a high report. LED 7 stays dark to show that LED 6 does not leak into the next half.
    colors[0] = {255, 255, 255, 255};
    colors[6] = {255, 0, 0, 128};
    colors[12] = {0, 100, 200, 255};
    SendFrame(HeadsetLightFrame::FromColors(colors.data(), colors.size()));

    HeadsetFirmware& firmware = m_Headset.Firmware();
    EXPECT_EQ(firmware.GetLightReportCount(), 12u);
    EXPECT_EQ(firmware.GetMalformedLightReportCount(), 0u) << firmware.GetFirstLightFault();
    EXPECT_EQ(firmware.GetOutOfOrderCount(), 0u);
    // The frame is indexed next, so the test must stop here if none was counted.
    ASSERT_EQ(firmware.GetLightFrameCount(), 1u);
    const HeadsetFirmware::LightFrame frame = firmware.GetLightFrames()[0];
    for (const HeadsetFirmware::LedColors* bank : {&frame.bank22, &frame.bank44}) {
        SCOPED_TRACE(bank == &frame.bank22 ? "bank 0x22" : "bank 0x44");
        // Values are channel x level / 256, rounded down and capped at 247. So 255 at 255 gives
        // 254, capped to 247; 255 at 128 gives 127; 100 at 255 gives 99.
        EXPECT_EQ((*bank)[0], (HeadsetFirmware::Rgb{247, 247, 247}));
        EXPECT_EQ((*bank)[6], (HeadsetFirmware::Rgb{127, 0, 0}));
        EXPECT_EQ((*bank)[7], (HeadsetFirmware::Rgb{0, 0, 0}));
        EXPECT_EQ((*bank)[12], (HeadsetFirmware::Rgb{0, 99, 199}));
    }

    // The collection still answers commands between frames; the log counts the reports apart.
    uint8_t slot = 0;
    EXPECT_EQ(m_HeadsetChannel.ReadConfig(&slot, 1, 0), 1);
    colors[12] = {0, 0, 0, 0};
    SendFrame(HeadsetLightFrame::FromColors(colors.data(), colors.size()));
    EXPECT_EQ(firmware.GetLightFrameCount(), 2u);
    EXPECT_EQ(firmware.GetLightFrames()[1].bank44[12], (HeadsetFirmware::Rgb{0, 0, 0}));
    const CommandLog log = firmware.GetCommandLog();
    // Two frames of twelve reports make 24, while the log text holds just the one read.
    EXPECT_EQ(log.GetLightReportCount(), 24u);
    EXPECT_EQ(log.Text(), "READ_CONFIG 1@0");
}

TEST_F(AccessoryFirmwareTest, HeadsetCountsOnlyWholeWellFormedFrames) {
    HeadsetFirmware& firmware = m_Headset.Firmware();
    HeadsetLightReport::FrameReports reports = HeadsetLightReport::EncodeFrame(HeadsetLightFrame());
    HANDLE handle = m_HeadsetChannel.m_WiredDevice.m_Handle;

    // A frame with its fifth report lost, then one with a stray byte in the padding.
    for (size_t n = 0; n < reports.size(); ++n) {
        // Index 4 is the fifth report. Eleven reports still arrive, so the next one is numbered 11
        // in the fault text.
        if (n != 4) {
            HidOs().SetOutputReport(handle, reports[n].data(), HeadsetLightReport::kSize);
        }
    }
    // This is the valid first report with one padding byte set, so the padding is the sole reason
    // to reject it. It counts as malformed and does not add to the out-of-order count of 7.
    HeadsetLightReport::Bytes stray = reports[0];
    stray[12] = 1;
    HidOs().SetOutputReport(handle, stray.data(), HeadsetLightReport::kSize);
    EXPECT_EQ(firmware.GetLightFrameCount(), 0u);
    EXPECT_EQ(firmware.GetMalformedLightReportCount(), 1u);
    EXPECT_EQ(firmware.GetFirstLightFault(), "light report 11: byte 12 is 0x01");
    EXPECT_EQ(firmware.GetOutOfOrderCount(), 7u); // reports 5 to 11 each find the order broken

    // A report longer than the device's output report is refused by the bus itself.
    std::vector<uint8_t> tooLong(EmuHeadset::kReportLength + 1, 0xFF);
    EXPECT_FALSE(HidOs().SetOutputReport(handle, tooLong.data(), static_cast<ULONG>(tooLong.size())));

    // A complete frame is counted again straight away, so neither the broken sequence nor the
    // refused reports leave the firmware stuck.
    SendFrame(HeadsetLightFrame());
    EXPECT_EQ(firmware.GetLightFrameCount(), 1u);
}
