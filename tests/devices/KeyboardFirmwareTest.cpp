/*
 * Drives the keyboard channel and record classes against an emulated keyboard that keeps its own
 * memory and command log, so a test can compare what the host sent with what the device stored.
 * The fixture loads a ten-key layout and a patterned record in slot 1 before it plugs the device
 * in, and the tests then attach by cable (mode 1) or through the receiver (mode 2). Stored results
 * are read through the wired side even after receiver traffic, since both routes end in the same
 * memory. The last test needs no device and feeds hand-built packets straight to the log parser.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "devices/keyboard/KeyColorBlock.h"
#include "devices/keyboard/KeyCodeTable.h"
#include "devices/keyboard/KeyboardKeyMaps.h"
#include "devices/keyboard/KeyboardLightRecord.h"
#include "devices/keyboard/MacroImage.h"
#include "devices/ReceiverChannelTest.h"
#include "emu/EmuKeyboard.h"
#include "link/catalog/DeviceCatalog.h"

namespace {

// Position p of the emulated keyboard holds UI key kLayout[p][0] and LED kLayout[p][1].
const int kLayout[][2] = {{0, 5},   {110, 0}, {104, 9}, {17, 1}, {21, 2},
                          {124, 3}, {0, 4},   {108, 8}, {84, 6}, {1, 7}};
// Must equal the number of rows in kLayout. UI key 0 appears there twice, at positions 0 and 6, to
// exercise duplicate handling.
constexpr unsigned kKeys = 10;

// Gives the 40 bytes distinct values, 0xA0 to 0xC7 apart from byte 0, so a byte that is lost,
// moved or overwritten shows up in a comparison.
std::array<uint8_t, 40> SlotRecord() {
    std::array<uint8_t, 40> r{};
    for (size_t i = 0; i < r.size(); ++i) {
        r[i] = static_cast<uint8_t>(0xA0 + i);
    }
    // 0x33 differs from the real active slot, 1, so code that took the slot number from this
    // record instead of from offset 0 would be noticed.
    r[0] = 0x33; // only slot 0's byte 0 is the active slot
    return r;
}

// Keys, LEDs, macro size and records are set before PlugAndOpen, so the device already has its
// final contents when the channel opens. The ids passed to the base are the ones the wired paths
// are expected to carry.
class KeyboardFirmwareTest : public ReceiverChannelTest<EmuKeyboard> {
protected:
    KeyboardFirmwareTest() : ReceiverChannelTest(0x320F, 0x5064) {}
    void SetUp() override {
        ASSERT_TRUE(m_Keyboard.Found());
        std::vector<KeyboardFirmware::KeyCode> codes;
        std::vector<uint8_t> leds;
        for (const auto& key : kLayout) {
            codes.push_back({static_cast<uint8_t>(g_KeyCodeTable[key[0]][0]),
                             static_cast<uint8_t>(g_KeyCodeTable[key[0]][1]),
                             static_cast<uint8_t>(g_KeyCodeTable[key[0]][2])});
            leds.push_back(static_cast<uint8_t>(key[1]));
        }
        m_Keyboard.Wired().SetKeys(codes, leds);
        m_Keyboard.Wired().SetMacroUnits(1);
        m_Keyboard.Wired().SetRecord(1, SlotRecord());
        m_Keyboard.Wired().SetActiveSlot(1);
        PlugAndOpen();
    }

    // Only another name for the base's m_Device, which is constructed before this reference is
    // bound.
    EmuKeyboard& m_Keyboard = m_Device;
};

} // namespace

TEST_F(KeyboardFirmwareTest, PluggedAsTheCatalogueRowsDescribeIt) {
    struct Case {
        std::wstring path;
        uint16_t vid, pid, col;
    };
    // The receiver paths are expected to yield 0 for both ids, so there only interface 1 and the
    // collection number tell them apart: 4 for the command path, 3 for the listener.
    const Case cases[] = {{m_WiredPath, 0x320F, 0x5064, 4},
                          {m_Keyboard.GetWiredListenerPath(), 0x320F, 0x5064, 3},
                          {m_ReceiverPath, 0, 0, 4},
                          {m_Keyboard.GetReceiverListenerPath(), 0, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        EXPECT_EQ(ParseVid(c.path.c_str()), c.vid);
        EXPECT_EQ(ParsePid(c.path.c_str()), c.pid);
        EXPECT_EQ(ParseMi(c.path.c_str()), 1);
        EXPECT_EQ(ParseCol(c.path.c_str()), c.col);
    }

    CHidDevice listener;
    ASSERT_TRUE(listener.Open(m_Keyboard.GetReceiverListenerPath().c_str(), 1, 0, 1, 0));
    EmuKeyboard::SendInputCode(*m_Keyboard.ReceiverListener(), 0x1153);
    uint8_t report[EmuKeyboard::kListenerReportLength] = {};
    DWORD read = 0;
    EXPECT_EQ(listener.ReadReport(report, sizeof(report), &read, 0), 1);
    EXPECT_EQ(read, 3u);
    // The code travels low byte first from byte 1: 0x53, then 0x11, gives 0x1153. The shift binds
    // tighter than the OR, so no parentheses are needed.
    EXPECT_EQ(report[1] | report[2] << 8, 0x1153);
    listener.Close();
}

TEST_F(KeyboardFirmwareTest, ConnectReadOutAndRecordWriteThroughTheChannel) {
    // The same steps and the same expectations run over both routes; only the link query count and
    // the packet count differ. State written in the first round has to be undone at the end of the
    // loop body.
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode == 2 ? "receiver" : "wired");
        Attach(mode);
        ASSERT_TRUE(m_Channel.CheckDongleLink());

        DeviceInfoBlock info;
        std::array<uint8_t, 512> keyTable{};
        std::array<uint8_t, 512> ledTable{};
        EXPECT_EQ(m_Channel.SendBegin(), 1);
        EXPECT_EQ(m_Channel.ReadDeviceInfo(info), 1);
        ASSERT_EQ(info.GetKeyCount(), kKeys);
        // One macro unit, set in the fixture, is 128 bytes.
        EXPECT_EQ(info.GetMacroMemoryBytes(), 128u);
        // Three bytes per key, so 10 x 3 = 30. It has to be set before the table reads, which the
        // log below shows as 30 bytes for the key map and 10 for the LED map.
        ASSERT_TRUE(m_Channel.SetBlockLength(static_cast<uint16_t>(info.GetKeyCount() * 3)));
        EXPECT_EQ(m_Channel.ReadKeyTable(keyTable.data()), 1);
        EXPECT_EQ(m_Channel.ReadLedIndexTable(ledTable.data()), 1);
        EXPECT_EQ(m_Channel.SendEnd(), 1);
        // Starts at a value that is no slot in use here, so the later check for 1 proves that the
        // read filled it in.
        uint8_t slot = 0xEE;
        std::array<uint8_t, KeyboardLightRecord::kSize> raw{};
        EXPECT_EQ(m_Channel.ReadConfig(&slot, 1, 0), 1);
        // The offset depends on the slot just read: slot 1 gives 40, logged as READ_CONFIG 40@40.
        EXPECT_EQ(m_Channel.ReadConfig(raw.data(), 40,
                                       static_cast<unsigned>(KeyboardLightRecord::SlotOffset(slot))),
                  1);

        const KeyboardKeyMaps maps =
            KeyboardKeyMaps::Build(keyTable.data(), keyTable.size(), ledTable.data(), ledTable.size(), kKeys);
        // Columns are UI key, position, LED. Key 0 takes the first of its two positions. Key 169
        // is not in kLayout yet resolves to the same place as 104, so two UI keys can share one
        // position. Key 2 is absent and gives 0xFF for both.
        const int expected[][3] = {{0, 0, 5},   {110, 1, 0}, {104, 2, 9}, {169, 2, 9},
                                   {124, 5, 3}, {84, 8, 6},  {1, 9, 7},   {2, 0xFF, 0xFF}};
        for (const auto& e : expected) {
            SCOPED_TRACE(e[0]);
            EXPECT_EQ(maps.PositionOf(e[0]), e[1]);
            EXPECT_EQ(maps.LedOf(e[0]), e[2]);
        }
        EXPECT_EQ(slot, 1);
        const KeyboardLightRecord last = KeyboardLightRecord::Decode(raw.data());
        // Decoding and encoding again must keep the whole record, including bytes that have no
        // named field.
        EXPECT_EQ(last.Encode(), SlotRecord());

        LightInfoRecord light;
        light.SelectItem = 2;
        light.Speed = 1;
        light.Red = 0x12;
        KeyboardSystemStages stages;
        stages.Word[1] = KeyboardSystemStages::Pack(3, 1);
        // Starts from the record read out of slot 1 but is written at offset 0, so slot 0 receives
        // slot 1's settings with the new light and system values laid over them. SelectItem 2
        // picks 29 from the code list.
        const KeyboardLightRecord record =
            KeyboardLightRecord::ComposeForWrite(last, light, stages, {0, 1, 29, 3}, 0);
        EXPECT_EQ(m_Channel.SendBegin(), 1);
        EXPECT_EQ(m_Channel.WriteConfig(record.Encode().data(), KeyboardLightRecord::kSize, 0), 1);
        EXPECT_EQ(m_Channel.SendEnd(), 1);

        const CommandLog log = Active().GetCommandLog();
        EXPECT_EQ(log.Text(),
                  "BEGIN, READ_INFO 34@0, READ_KEYMAP 30@0, READ_LED_MAP 10@0, END, READ_CONFIG 1@0, "
                  "READ_CONFIG 40@40, BEGIN, WRITE_CONFIG 40@0, END");
        EXPECT_EQ(log.CheckBracketing(), "");
        EXPECT_EQ(log.GetLinkQueryCount(), mode == 2 ? 1u : 0u);
        ASSERT_NE(log.Find(CMD_WRITE_CONFIG), nullptr);
        // The 40-byte record needs two packets through the receiver and one by cable, yet the log
        // text shows a single transfer in both cases.
        EXPECT_EQ(log.Find(CMD_WRITE_CONFIG)->packets, mode == 2 ? 2u : 1u);

        const KeyboardFirmware::ParsedRecord written = m_Keyboard.Wired().ParseRecord(0);
        // Bytes not assigned below must keep the pattern of the record read earlier, for example
        // byte 27, which stays 0xBB.
        std::array<uint8_t, 40> expectedBytes = SlotRecord();
        expectedBytes[0] = 0;                                    // active slot := 0
        expectedBytes[1] = KeyboardLightRecord::kHostEffectCode; // effect 2 has mode code 29
        expectedBytes[2] = 0;
        expectedBytes[3] = 3;
        expectedBytes[4] = expectedBytes[5] = 0;
        expectedBytes[6] = 0x12;
        expectedBytes[7] = expectedBytes[8] = expectedBytes[16] = expectedBytes[18] = 0;
        expectedBytes[19] = 0;
        expectedBytes[20] = 1;
        expectedBytes[21] = 0;
        expectedBytes[22] = 3;
        expectedBytes[26] = 0;
        EXPECT_EQ(written.bytes, expectedBytes);
        EXPECT_EQ(written.effectCode, 0xFE);
        EXPECT_EQ(written.pollingRate, 3);
        EXPECT_EQ(written.switchValue, SlotRecord()[27]);
        // The write made slot 0 active; the next link starts from slot 1 again.
        m_Keyboard.Wired().SetRecord(0, {});
        // Has to follow the clearing of record 0, because byte 0 of that record is the active slot
        // and zeroing it afterwards would select slot 0.
        m_Keyboard.Wired().SetActiveSlot(1);
    }
}

TEST_F(KeyboardFirmwareTest, MacroImageColourGroupsAndStream) {
    Attach(2);
    MacroImage image;
    ASSERT_TRUE(MacroImage::Load(DuiLib::CDuiString(TEST_FIXTURES L"/macro/"), {0, 1}, image));
    std::vector<uint8_t> bytes;
    // The image has to fit the 128 bytes the device offers. The two macros take 48, as the log at
    // the end shows.
    ASSERT_EQ(image.Encode(128, bytes), MacroImage::kBuilt);
    EXPECT_EQ(m_Channel.SendBegin(), 1);
    EXPECT_EQ(m_Channel.WriteMacroImage(bytes.data(), static_cast<unsigned>(bytes.size())), 1);
    EXPECT_EQ(m_Channel.SendEnd(), 1);
    const KeyboardFirmware::ParsedMacroImage parsed = m_Keyboard.Wired().ParseMacroImage();
    ASSERT_TRUE(parsed.valid) << parsed.fault;
    EXPECT_EQ(parsed.totalSize, bytes.size());
    ASSERT_EQ(parsed.entries.size(), 2u);
    ASSERT_EQ(parsed.entries[1].size(), 1u);
    EXPECT_EQ(parsed.entries[1][0], (std::array<uint8_t, 4>{0x0A, 0x00, 0x89, 0x02}));
    // The device's macro memory ends at M x 128 bytes.
    std::vector<uint8_t> tooLong(130, 0);
    // 130 bytes exceed the 128 available, so the device answers with an error status. The refused
    // write still appears in the log.
    EXPECT_EQ(m_Channel.WriteMacroImage(tooLong.data(), 130), HID_RESULT_STATUS_FF);

    // A colour group goes to group x 512 and comes back through the LED map.
    std::array<uint8_t, 512> none{};
    // Built from the emulated memory directly, which keeps table reads out of the log text checked
    // at the end.
    const KeyboardKeyMaps maps =
        KeyboardKeyMaps::Build(m_Keyboard.Wired().Memory().Get(FirmwareRegion::KeyTable).data(), 512,
                               m_Keyboard.Wired().Memory().Get(FirmwareRegion::LedMap).data(), 512, kKeys);
    std::vector<LightColorInfoEntry> frame(kUiKeyCount);
    frame[0] = {0x10, 0x20, 0x30, 0xFF};
    frame[124] = {0x40, 0x50, 0x60, 0xFF};
    const KeyColorBlock block =
        KeyColorBlock::FromFrame(frame.data(), frame.size(), maps, KeyColorBlock::Level::Ignore);
    const unsigned length = static_cast<unsigned>(KeyColorBlock::SendLength(kKeys));
    // Three colour bytes for ten LEDs make 30, and group 2 starts at 2 x 512 = 1024, logged as
    // 30@1024.
    EXPECT_EQ(m_Channel.WriteKeyColorTable(block.Bytes.data(), length, 2, 512), 1);
    const std::vector<KeyboardFirmware::Rgb> group = m_Keyboard.Wired().GetColorGroup(2);
    ASSERT_EQ(group.size(), kKeys);
    // Colours are stored by LED index, not by UI key: key 0 lights LED 5 and key 124 lights LED 3.
    // LED 0 belongs to key 110, which the frame leaves black.
    EXPECT_EQ(group[5], (KeyboardFirmware::Rgb{0x10, 0x20, 0x30}));
    EXPECT_EQ(group[3], (KeyboardFirmware::Rgb{0x40, 0x50, 0x60}));
    EXPECT_EQ(group[0], (KeyboardFirmware::Rgb{0, 0, 0}));
    // The neighbouring group must stay untouched.
    EXPECT_EQ(m_Keyboard.Wired().GetColorGroup(1), std::vector<KeyboardFirmware::Rgb>(kKeys));

    std::array<uint8_t, 512> readBack{};
    EXPECT_EQ(m_Channel.ReadKeyColorTable(readBack.data(), length, 2, 512), 1);
    std::vector<LightColorInfoEntry> shown(kUiKeyCount);
    KeyColorBlock::Decode(readBack.data(), readBack.size()).ToFrame(shown.data(), shown.size(), maps);
    // The fourth value went in as 0xFF and comes back as 0, since only three bytes per LED are
    // stored.
    EXPECT_EQ(shown[124], (LightColorInfoEntry{0x40, 0x50, 0x60, 0}));

    EXPECT_EQ(m_Channel.StreamKeyColors(block.Bytes.data(), length), 1);
    EXPECT_EQ(m_Channel.StreamKeyColors(none.data(), length), 1);
    EXPECT_EQ(m_Keyboard.Receiver().GetStreamFrameCount(), 2u);
    // The second streamed frame is black and replaces the first, so no live colour is left.
    EXPECT_EQ(m_Keyboard.Wired().GetLiveColors(), std::vector<KeyboardFirmware::Rgb>(kKeys));

    const CommandLog log = m_Keyboard.Receiver().GetCommandLog();
    EXPECT_EQ(log.Text(), "BEGIN, WRITE_MACROS 48@0, END, WRITE_MACROS 130@0, WRITE_KEY_COLORS 30@1024, "
                          "READ_KEY_COLORS 30@1024, STREAM_KEY_COLORS 30@0, STREAM_KEY_COLORS 30@0");
    // The second macro write came without BEGIN.
    EXPECT_EQ(log.CheckBracketing(), "WRITE_MACROS outside BEGIN/END (transfer 3)");
    ASSERT_NE(log.Find(CMD_WRITE_MACROS), nullptr);
    // Find returns the first matching transfer, the accepted 48-byte image, not the later one of
    // 130 bytes.
    EXPECT_EQ(log.Find(CMD_WRITE_MACROS)->data, bytes);
}

TEST(CommandLogTest, BracketingFaults) {
    // Encodes a packet into a local buffer and returns a copy, so the log parses real wire bytes.
    // Length and offset default to 0 for commands without a payload.
    auto packet = [](uint8_t command, uint8_t length = 0, uint16_t offset = 0) {
        HidCommandPacket p;
        p.command = command;
        p.length = length;
        p.offset = offset;
        uint8_t raw[HidCommandPacket::kSize];
        p.Encode(raw);
        return std::vector<uint8_t>(raw, raw + sizeof(raw));
    };
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> reports;
        std::string text;
        std::string fault;
    };
    // Adjacent offsets alone do not join packets: 56 bytes followed by 4 at offset 56 read as one
    // transfer of 60, while 40 followed by 40 at offset 40 stay two. Transfer numbers in the fault
    // texts count from 0.
    const Case cases[] = {
        {"bracketed",
         {packet(CMD_BEGIN), packet(CMD_WRITE_KEYMAP, 56), packet(CMD_WRITE_KEYMAP, 4, 56), packet(CMD_END)},
         "BEGIN, WRITE_KEYMAP 60@0, END",
         ""},
        {"two writes of 40 stay two",
         {packet(CMD_BEGIN), packet(CMD_WRITE_CONFIG, 40), packet(CMD_WRITE_CONFIG, 40, 40), packet(CMD_END)},
         "BEGIN, WRITE_CONFIG 40@0, WRITE_CONFIG 40@40, END",
         ""},
        {"never closed",
         {packet(CMD_BEGIN), packet(CMD_READ_INFO, 34)},
         "BEGIN, READ_INFO 34@0",
         "BEGIN never closed"},
        {"nested",
         {packet(CMD_BEGIN), packet(CMD_BEGIN), packet(CMD_END)},
         "BEGIN, BEGIN, END",
         "BEGIN inside a bracket (transfer 1)"},
        {"stray end", {packet(CMD_END)}, "END", "END without BEGIN (transfer 0)"},
        {"link queries apart",
         {packet(CMD_LINK_QUERY), packet(CMD_READ_STATUS, 6), packet(CMD_LINK_QUERY)},
         "READ_STATUS 6@0",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLog log(c.reports);
        EXPECT_EQ(log.Text(), c.text);
        EXPECT_EQ(log.CheckBracketing(), c.fault);
    }
    // Index 5 is the link query case, so a case inserted before it shifts this number. The two
    // queries are counted here although the text leaves them out.
    EXPECT_EQ(CommandLog(cases[5].reports).GetLinkQueryCount(), 2u);
}
