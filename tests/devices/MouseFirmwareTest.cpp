/*
 * Drives a host-side HID channel against an emulated mouse and checks both what the host decodes
 * and what the mouse ends up holding. The fixture fills the emulated firmware with a known state,
 * then the main test runs one full exchange twice, over the cable and over the receiver, and
 * compares the logged command order. Both links work on the same mouse memory, so state is set and
 * inspected through the wired side whichever link is active, and each pass has to restore what it
 * changed. The last test covers a receiver that cannot reach the mouse and a write that overruns
 * the memory.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "devices/mouse/MouseConfigRecord.h"
#include "devices/mouse/MouseDpiScale.h"
#include "devices/mouse/MouseKeyTable.h"
#include "devices/mouse/RecoilImage.h"
#include "devices/ReceiverChannelTest.h"
#include "emu/EmuMouse.h"
#include "link/catalog/DeviceCatalog.h"

namespace {

// The mouse's record of profile 2 as the firmware holds it.
std::array<uint8_t, MouseFirmware::kRecordSize> ProfileRecord() {
    // Each byte first holds its own index (byte 40 holds 40), so a field decoded or encoded one
    // position off shows up as a mismatch. The 71-byte record is short enough for the indexes to
    // stay distinct in a byte.
    std::array<uint8_t, MouseFirmware::kRecordSize> r{};
    for (size_t i = 0; i < r.size(); ++i) {
        r[i] = static_cast<uint8_t>(i);
    }
    r[1] = 5;    // trail
    r[2] = 4;    // brightness
    r[3] = 0;    // page speed 4
    r[9] = 0xEE; // cleared in the kept copy
    return r;
}

// Gives each test a mouse with seven keys, two macro units, a DPI scale and profile 2 active. A
// failed assertion in SetUp ends the setup and the test body is skipped.
class MouseFirmwareTest : public ReceiverChannelTest<EmuMouse> {
protected:
    MouseFirmwareTest() : ReceiverChannelTest(0x320F, 0x50EF) {}
    void SetUp() override {
        ASSERT_TRUE(m_Mouse.Found());
        std::vector<MouseFirmware::KeyCode> codes;
        // Key order as function numbers: key 0 carries function 1, key 1 function 0, key 5
        // function 10, key 6 function 5. Functions 6 to 9 are left off, which the table decoding
        // has to cope with.
        for (size_t f : {1, 0, 3, 2, 4, 10, 5}) {
            const uint8_t* row = MouseKeyTable::kButtonFunctions[f];
            codes.push_back({row[0], row[1], row[2]});
        }
        m_Mouse.Wired().SetKeys(codes);
        m_Mouse.Wired().SetMacroUnits(2);
        m_Mouse.Wired().SetDpiScale(0x3325, 100, 120, 200);
        m_Mouse.Wired().SetRecord(2, ProfileRecord());
        m_Mouse.Wired().SetActiveProfile(2);
        PlugAndOpen();
    }
    // Every step of the mouse's exchanges runs only while the receiver reaches the mouse.
    bool Gate() { return m_Channel.CheckDongleLink(); }

    // Alias for the base fixture's device. The base is constructed first, so the reference is
    // bound to a live object.
    EmuMouse& m_Mouse = m_Device;
};

} // namespace

// The wired mouse and the receiver share a vendor id and interface but differ in product id. On
// both, collection 4 is the command path and collection 3 the listener.
TEST_F(MouseFirmwareTest, PluggedAsTheCatalogueRowsDescribeIt) {
    struct Case {
        std::wstring path;
        uint16_t pid, col;
    };
    const Case cases[] = {{m_WiredPath, 0x50EF, 4},
                          {m_Mouse.GetWiredListenerPath(), 0x50EF, 3},
                          {m_ReceiverPath, 0x221D, 4},
                          {m_Mouse.GetReceiverListenerPath(), 0x221D, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        EXPECT_EQ(ParseVid(c.path.c_str()), 0x320F);
        EXPECT_EQ(ParsePid(c.path.c_str()), c.pid);
        EXPECT_EQ(ParseMi(c.path.c_str()), 1);
        EXPECT_EQ(ParseCol(c.path.c_str()), c.col);
    }
    CHidDevice listener;
    ASSERT_TRUE(listener.Open(m_Mouse.GetWiredListenerPath().c_str(), 1, 0, 1, 0));
    EmuMouse::SendInputCode(*m_Mouse.WiredListener(), 0x0403);
    uint8_t report[EmuCatalogRows::kListenerReportLength] = {};
    DWORD read = 0;
    EXPECT_EQ(listener.ReadReport(report, sizeof(report), &read, 0), 1);
    // Byte 0 precedes the code, which follows low byte first: 0x03 in byte 1 and 0x04 in byte 2
    // give 0x0403.
    EXPECT_EQ(report[1] | report[2] << 8, 0x0403);
    listener.Close();
}

// The recoil image is encoded once and sent in both passes, so the same bytes are expected back on
// either link.
TEST_F(MouseFirmwareTest, ConnectReadOutRecordAndRecoilThroughTheChannel) {
    RecoilImage recoil;
    ASSERT_TRUE(RecoilImage::Load(DuiLib::CDuiString(TEST_FIXTURES L"/recoil/"), recoil));
    std::vector<uint8_t> recoilBytes;
    ASSERT_TRUE(recoil.Encode(recoilBytes));
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode == 2 ? "receiver" : "wired");
        Attach(mode);

        DeviceInfoBlock info;
        std::array<uint8_t, MouseKeyTable::kTableSize> keyTable{};
        // One link check covers the whole bracketed read, and another covers the two config reads.
        // The writes further down check before every command, which is why the receiver log has
        // more queries there.
        ASSERT_TRUE(Gate());
        EXPECT_EQ(m_Channel.SendBegin(), 1);
        EXPECT_EQ(m_Channel.ReadDeviceInfo(info), 1);
        ASSERT_EQ(info.GetKeyCount(), 7);
        EXPECT_EQ(info.GetMacroMemoryBytes(), 256u);
        // Three bytes per key, so seven keys make 21, the length logged for READ_KEYMAP. The
        // device info must be read first because it supplies the key count.
        ASSERT_TRUE(m_Channel.SetBlockLength(static_cast<uint16_t>(info.GetKeyCount() * 3)));
        EXPECT_EQ(m_Channel.ReadKeyTable(keyTable.data()), 1);
        EXPECT_EQ(m_Channel.SendEnd(), 1);
        const MouseKeyTable map = MouseKeyTable::Decode(keyTable.data(), keyTable.size(), info.GetKeyCount());
        // Inverse of the key order set in SetUp, indexed by function: function 5 sits on key 6 and
        // function 10 on key 5. 170 marks a function that no key carries.
        const int positions[MouseKeyTable::kFunctionCount] = {1, 0, 3, 2, 4, 6, 170, 170, 170, 170, 5};
        for (int f = 0; f < int(MouseKeyTable::kFunctionCount); ++f) {
            SCOPED_TRACE(f);
            EXPECT_EQ(map.PositionOf(f), positions[f]);
        }
        const MouseDpiScale scale = MouseDpiScale::FromInfo(info);
        EXPECT_EQ(scale.MaxPosition, 120);
        EXPECT_EQ(scale.PositionToDpi(50), 5400);

        // Starts at a value that is no expected profile, so a read that leaves the byte untouched
        // cannot pass as profile 2.
        uint8_t active = 0xEE;
        std::array<uint8_t, MouseConfigRecord::kSize> raw{};
        ASSERT_TRUE(Gate());
        EXPECT_EQ(m_Channel.ReadConfig(&active, 1, 0), 1);
        // The offset depends on the profile number just read: profile 2 gives 256.
        EXPECT_EQ(m_Channel.ReadConfig(raw.data(), MouseConfigRecord::kSize,
                                       static_cast<unsigned>(MouseConfigRecord::SlotOffset(active))),
                  1);
        ASSERT_EQ(active, 2);
        const MouseConfigRecord kept = MouseConfigRecord::Decode(raw.data()).KeptCopy(active);
        MouseConfigRecord::Bytes expectedKept = ProfileRecord();
        expectedKept[0] = 2;
        expectedKept[9] = 0;
        EXPECT_EQ(kept.Encode(), expectedKept);
        LightInfoRecord light;
        kept.ApplyToLightInfo(light);
        EXPECT_EQ(light.SelectItem, 5);
        // The speed is stored inverted: code 0 in the record comes out as 4 here, and goes back to
        // code 0 in the written record.
        EXPECT_EQ(light.Speed, 4);

        DpiStage stage;
        stage.StageActive = 1;
        // Larger than one byte, so both halves of the stage value have to survive the write.
        stage.StageDPIX = 0x0130;
        stage.StageColorG = 0x80;
        MouseSystemStages options;
        options.Word[2] = 4u << 16;
        const MouseConfigRecord written =
            MouseConfigRecord::ComposeForWrite(light, {stage}, 0, options, {}, 0, 1, 1920, 1080);
        ASSERT_TRUE(Gate());
        EXPECT_EQ(m_Channel.SendBegin(), 1);
        ASSERT_TRUE(Gate());
        EXPECT_EQ(m_Channel.WriteConfig(written.Encode().data(), MouseConfigRecord::kSize, 0), 1);
        ASSERT_TRUE(Gate());
        EXPECT_EQ(m_Channel.SendEnd(), 1);

        ASSERT_TRUE(Gate());
        EXPECT_EQ(m_Channel.ReadDeviceInfo(info), 1);
        ASSERT_TRUE(Gate());
        EXPECT_EQ(m_Channel.SendBegin(), 1);
        ASSERT_TRUE(Gate());
        EXPECT_EQ(m_Channel.WriteRecoilData(recoilBytes.data(), static_cast<unsigned>(recoilBytes.size())),
                  1);
        ASSERT_TRUE(Gate());
        EXPECT_EQ(m_Channel.SendEnd(), 1);

        const CommandLog log = Active().GetCommandLog();
        const std::string sequence = "BEGIN, READ_INFO 34@0, READ_KEYMAP 21@0, END, READ_CONFIG 1@0, "
                                     "READ_CONFIG 71@256, BEGIN, WRITE_CONFIG 71@0, END, READ_INFO 34@0, "
                                     "BEGIN, WRITE_RECOIL 112@0, END";
        EXPECT_EQ(log.Text(), sequence);
        EXPECT_EQ(log.CheckBracketing(), "");
        if (mode == 2) {
            EXPECT_EQ(
                log.TextWithLinkQueries(),
                "LINK_QUERY, BEGIN, READ_INFO 34@0, READ_KEYMAP 21@0, END, LINK_QUERY, READ_CONFIG 1@0, "
                "READ_CONFIG 71@256, LINK_QUERY, BEGIN, LINK_QUERY, WRITE_CONFIG 71@0, LINK_QUERY, END, "
                "LINK_QUERY, READ_INFO 34@0, LINK_QUERY, BEGIN, LINK_QUERY, WRITE_RECOIL 112@0, "
                "LINK_QUERY, END");
        } else {
            EXPECT_EQ(log.TextWithLinkQueries(), sequence);
        }
        // Index 1 picks the second config read, the 71-byte record, since the one-byte profile
        // read comes first. The receiver needs one packet more than the cable for it.
        ASSERT_NE(log.Find(CMD_READ_CONFIG, 1), nullptr);
        EXPECT_EQ(log.Find(CMD_READ_CONFIG, 1)->packets, mode == 2 ? 3u : 2u);
        ASSERT_NE(log.Find(CMD_WRITE_RECOIL), nullptr);
        // The recoil data goes in 56-byte chunks on either link.
        EXPECT_EQ(log.Find(CMD_WRITE_RECOIL)->packets, 2u);
        EXPECT_EQ(log.Find(CMD_WRITE_RECOIL)->data, recoilBytes);

        const MouseFirmware::ParsedRecord record = m_Mouse.Wired().ParseRecord(0);
        EXPECT_EQ(record.bytes, written.Encode());
        EXPECT_EQ(record.activeProfile, 0);
        EXPECT_EQ(record.effectCode, 5);
        EXPECT_EQ(record.brightness, 4);
        EXPECT_EQ(record.speedCode, 0);
        EXPECT_EQ(record.pollingRate, 4);
        EXPECT_EQ(record.stages[0].enabled, 1);
        EXPECT_EQ(record.stages[0].x, 0x130u);
        EXPECT_EQ(record.stages[0].green, 0x80);
        EXPECT_EQ(record.stages[1].enabled, 0);
        EXPECT_EQ(record.flag, 1);
        EXPECT_EQ(record.screenWidth, 1920u);
        EXPECT_EQ(record.screenHeight, 1080u);
        const ParsedMemoryImage parsed = m_Mouse.Wired().ParseRecoilImage();
        ASSERT_TRUE(parsed.valid) << parsed.fault;
        ASSERT_EQ(parsed.entries.size(), RecoilImage::kGunCount);
        EXPECT_EQ(parsed.entries[0].size(), 6u);
        EXPECT_EQ(parsed.entries[2].size(), 12u);
        EXPECT_EQ(parsed.entries[2][9], (std::array<uint8_t, 4>{0x50, 0x00, 0x05, 0x06}));

        // The write made profile 0 active; the next link starts from profile 2 again.
        m_Mouse.Wired().SetRecord(0, {});
        m_Mouse.Wired().SetActiveProfile(2);
        m_Mouse.Wired().SetRecoilCapacity(4096);
    }
}

TEST_F(MouseFirmwareTest, ReceiverWithTheMouseAwaySendsOnlyTheLinkQuery) {
    Attach(2);
    m_Mouse.Receiver().SetWirelessLinked(false);
    EXPECT_FALSE(Gate());
    const CommandLog log = m_Mouse.Receiver().GetCommandLog();
    // The first text includes link queries and the second leaves them out, so together they show
    // that the failed check sent no command.
    EXPECT_EQ(log.TextWithLinkQueries(), "LINK_QUERY");
    EXPECT_EQ(log.Text(), "");

    // A recoil memory smaller than the image refuses the chunk that runs past its end.
    m_Mouse.Receiver().SetWirelessLinked(true);
    m_Mouse.Wired().SetRecoilCapacity(64);
    std::vector<uint8_t> image(112, 0x5A);
    // With 64 bytes of memory the first chunk, bytes 0 to 55, fits, while the second, 56 to 111,
    // does not. The refusal reaches the caller as the result of the whole write.
    EXPECT_EQ(m_Channel.WriteRecoilData(image.data(), 112), HID_RESULT_STATUS_FF);
}
