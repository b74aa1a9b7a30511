#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "emu/EmuBus.h"
#include "emu/EmuInterface.h"
#include "link/HidDevice.h"

namespace {

using Clock = std::chrono::steady_clock;

std::shared_ptr<EmuInterface> CommandInterface(USHORT productId = 0x50EF) {
    return std::make_shared<EmuInterface>(EmuInterface::CommandCollection(0x320F, productId));
}

// Answers every output report with the same bytes and the command byte incremented.
class EchoFirmware : public EmuInterface {
public:
    EchoFirmware() : EmuInterface(CommandCollection(0x320F, 0x50EF)) {}
    void OnOutputReport(const uint8_t* data, size_t length) override {
        std::vector<uint8_t> reply(data, data + length);
        reply[3] = static_cast<uint8_t>(reply[3] + 1);
        QueueInput(reply);
    }
};

bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 5000; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

class HidDeviceTest : public ::testing::Test {
protected:
    EmuBus m_Bus; // declared first: every device below is gone before the bus
};

TEST_F(HidDeviceTest, PathListGrowsPastEightAndSixteenAndKeepsEveryPath) {
    for (int count : {0, 1, 8, 9, 16, 17, 33}) {
        EmuBus bus;
        std::vector<std::wstring> plugged;
        for (int i = 0; i < count; ++i)
            plugged.push_back(bus.Plug(CommandInterface(static_cast<USHORT>(0x1000 + i))));
        CHidDevice device;
        ASSERT_TRUE(device.EnumPaths()) << count;
        std::vector<std::wstring> listed;
        while (const wchar_t* path = device.NextPath())
            listed.push_back(path);
        EXPECT_EQ(plugged, listed) << count;
        EXPECT_EQ(nullptr, device.NextPath()) << "after the last path, " << count;
    }
}

TEST_F(HidDeviceTest, NextPathIsNullBeforeEnumerationAndAfterFreePaths) {
    m_Bus.Plug(CommandInterface());
    CHidDevice device;
    EXPECT_EQ(nullptr, device.NextPath());
    ASSERT_TRUE(device.EnumPaths());
    EXPECT_NE(nullptr, device.NextPath());
    device.FreePaths();
    EXPECT_EQ(nullptr, device.NextPath());
    // A second enumeration starts over and lists nothing twice.
    ASSERT_TRUE(device.EnumPaths());
    ASSERT_TRUE(device.EnumPaths());
    EXPECT_NE(nullptr, device.NextPath());
    EXPECT_EQ(nullptr, device.NextPath());
}

TEST_F(HidDeviceTest, FailedEnumerationLeavesAnEmptyList) {
    std::vector<std::wstring> plugged;
    for (int i = 0; i < 5; ++i)
        plugged.push_back(m_Bus.Plug(CommandInterface(static_cast<USHORT>(i))));
    CHidDevice device;
    m_Bus.SetEnumFault(EmuBus::EnumFault::ClassDevs, 3);
    EXPECT_FALSE(device.EnumPaths());
    EXPECT_EQ(nullptr, device.NextPath());
    // A member that cannot be enumerated, or whose detail cannot be fetched (unplugged
    // during the scan), is skipped; the others are still listed.
    for (auto fault : {EmuBus::EnumFault::ErrorAtIndex, EmuBus::EnumFault::DetailAtIndex}) {
        m_Bus.SetEnumFault(fault, 2);
        ASSERT_TRUE(device.EnumPaths());
        std::vector<std::wstring> listed;
        while (const wchar_t* path = device.NextPath())
            listed.push_back(path);
        std::vector<std::wstring> expected = plugged;
        expected.erase(expected.begin() + 2);
        EXPECT_EQ(expected, listed);
    }
}

TEST_F(HidDeviceTest, OpenLearnsAttributesAndCapabilities) {
    const std::wstring path = m_Bus.Plug(CommandInterface());
    EXPECT_EQ(L"\\\\?\\hid#vid_320f&pid_50ef&mi_01&col04#", path.substr(0, 38));
    CHidDevice device;
    ASSERT_TRUE(device.Open(path.c_str(), 1, 0, 1, 0));
    EXPECT_NE(nullptr, device.m_Handle);
    EXPECT_EQ(0x320F, device.m_Attributes.VendorID);
    EXPECT_EQ(0x50EF, device.m_Attributes.ProductID);
    EXPECT_EQ(0xFF1C, device.m_Caps.UsagePage);
    EXPECT_EQ(0x92, device.m_Caps.Usage);
    EXPECT_EQ(64, device.m_Caps.InputReportByteLength);
    ASSERT_NE(nullptr, device.m_InputReport);
    EXPECT_EQ(std::vector<uint8_t>(64, 0),
              std::vector<uint8_t>(device.m_InputReport, device.m_InputReport + 64));
    EXPECT_EQ(0, device.m_InputItemCount);
    EXPECT_STREQ(path.c_str(), device.GetPath());

    // Opening again, here from the object's own stored path, replaces the handle rather
    // than adding one.
    ASSERT_TRUE(device.Open(device.GetPath(), 1, 1, 1, 0));
    EXPECT_EQ(1u, m_Bus.GetOpenHandleCount());
    device.Close();
    EXPECT_EQ(nullptr, device.m_Handle);
    EXPECT_EQ(nullptr, device.m_InputReport);
    EXPECT_EQ(0u, m_Bus.GetOpenHandleCount());
    EXPECT_EQ(0u, m_Bus.GetPreparsedCount());
    EXPECT_STREQ(path.c_str(), device.GetPath()) << "the stored path survives Close";
}

TEST_F(HidDeviceTest, EveryOpenFailureLeavesTheObjectClosed) {
    auto iface = CommandInterface();
    const std::wstring path = m_Bus.Plug(iface);
    struct Case {
        const char* name;
        EmuOpenFault fault;
        std::wstring path;
    };
    const std::wstring tooLong = path + std::wstring(300 - path.size(), L'x');
    const Case cases[] = {
        {"unknown path", EmuOpenFault::None, L"\\\\?\\hid#vid_1234&pid_5678#1#{x}"},
        {"access denied", EmuOpenFault::AccessDenied, path},
        {"preparsed data", EmuOpenFault::PreparsedData, path},
        {"attributes", EmuOpenFault::Attributes, path},
        {"capabilities", EmuOpenFault::Caps, path},
        {"path of 300 characters", EmuOpenFault::None, tooLong},
    };
    for (const Case& c : cases) {
        iface->SetOpenFault(c.fault);
        CHidDevice device;
        ASSERT_TRUE(device.Open(path.c_str(), 1, 1, 1, 0) || c.fault != EmuOpenFault::None);
        EXPECT_FALSE(device.Open(c.path.c_str(), 1, 1, 1, 0)) << c.name;
        EXPECT_EQ(nullptr, device.m_Handle) << c.name;
        EXPECT_EQ(nullptr, device.m_InputItems) << c.name;
        EXPECT_EQ(0u, m_Bus.GetOpenHandleCount()) << c.name;
        EXPECT_EQ(0u, m_Bus.GetPreparsedCount()) << c.name;
    }
    iface->SetOpenFault(EmuOpenFault::None);
    m_Bus.Unplug(path);
    CHidDevice device;
    EXPECT_FALSE(device.Open(path.c_str(), 1, 0, 1, 0)) << "unplugged";
}

TEST_F(HidDeviceTest, ExclusiveOpenKeepsOutWriters) {
    const std::wstring path = m_Bus.Plug(CommandInterface());
    CHidDevice owner, other;
    ASSERT_TRUE(owner.Open(path.c_str(), 1, 1, 1, 1));
    EXPECT_FALSE(other.Open(path.c_str(), 1, 1, 1, 0));
    owner.Close();
    ASSERT_TRUE(owner.Open(path.c_str(), 1, 1, 1, 0));
    EXPECT_TRUE(other.Open(path.c_str(), 1, 1, 1, 0));
}

EmuHidDescriptor ListenerDescriptor() {
    EmuHidDescriptor d;
    d.vendorId = 0x320F;
    d.productId = 0x50EF;
    d.interfaceNumber = 1;
    d.collection = 3;
    d.usagePage = 0x000C;
    d.usage = 0x01;
    d.inputReportLength = 10;
    d.outputReportLength = 4;
    // Report 2: usages 1..4 in two slots at byte 1, usages 0x10..0x20 in one slot at byte 5.
    d.buttonCaps.push_back({HidP_Input, 0x000C, 2, true, 1, 4, 1, 2});
    d.buttonCaps.push_back({HidP_Input, 0x000C, 2, true, 0x10, 0x20, 5, 1});
    // Report 3: signed 16-bit values for usages 1..4 at byte 1, and one byte for usage 9 at 9.
    d.valueCaps.push_back({HidP_Input, 0xFF00, 3, true, 1, 4, 1, 2, -100, 100, 0, 1000});
    d.valueCaps.push_back({HidP_Input, 0xFF00, 3, false, 9, 9, 9, 1, 0, 255, 0, 0});
    d.valueCaps.push_back({HidP_Output, 0xFF00, 0, false, 1, 1, 1, 1, 0, 255, 0, 0});
    return d;
}

TEST_F(HidDeviceTest, ItemTablesFollowTheCapabilities) {
    const std::wstring path = m_Bus.Plug(std::make_shared<EmuInterface>(ListenerDescriptor()));
    CHidDevice device;
    ASSERT_TRUE(device.Open(path.c_str(), 1, 1, 1, 0));

    ASSERT_EQ(2 + 4 + 1, device.m_InputItemCount);
    const HidReportItem* items = device.m_InputItems;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(1, items[i].isButton);
        EXPECT_EQ(0x000C, items[i].usagePage);
        EXPECT_EQ(2u, items[i].reportId);
        EXPECT_EQ(static_cast<uint32_t>(HIDP_STATUS_SUCCESS), items[i].status);
        EXPECT_EQ(3u, items[i].button.maxUsageCount) << "every slot of the page";
        EXPECT_EQ(0, items[i].button.usageList[0]);
    }
    EXPECT_EQ(1u, items[0].button.usageMin);
    EXPECT_EQ(4u, items[0].button.usageMax);
    EXPECT_EQ(0x10u, items[1].button.usageMin);
    EXPECT_EQ(0x20u, items[1].button.usageMax);
    for (int i = 2; i < 7; ++i) {
        EXPECT_EQ(0, items[i].isButton);
        EXPECT_EQ(0xFF00, items[i].usagePage);
        EXPECT_EQ(3u, items[i].reportId);
        EXPECT_EQ(0, items[i].isDataSet);
    }
    EXPECT_EQ(1, items[2].value.usage);
    EXPECT_EQ(4, items[5].value.usage);
    EXPECT_EQ(9, items[6].value.usage);

    ASSERT_EQ(1, device.m_OutputItemCount);
    EXPECT_EQ(0, device.m_OutputItems[0].isButton);
    EXPECT_EQ(0, device.m_FeatureItemCount);
    device.Close();
    EXPECT_EQ(0u, m_Bus.GetPreparsedCount());
}

std::vector<uint8_t> ButtonReport(uint16_t slot0, uint16_t slot1, uint16_t slot2) {
    return {2,
            uint8_t(slot0),
            uint8_t(slot0 >> 8),
            uint8_t(slot1),
            uint8_t(slot1 >> 8),
            uint8_t(slot2),
            uint8_t(slot2 >> 8),
            0,
            0,
            0};
}

std::vector<uint16_t> Usages(const HidReportItem& item) {
    std::vector<uint16_t> usages;
    for (uint32_t i = 0; i < item.button.maxUsageCount && item.button.usageList[i]; ++i)
        usages.push_back(item.button.usageList[i]);
    return usages;
}

TEST_F(HidDeviceTest, DecodingKeepsEachButtonItemsOwnUsages) {
    const std::wstring path = m_Bus.Plug(std::make_shared<EmuInterface>(ListenerDescriptor()));
    CHidDevice device;
    ASSERT_TRUE(device.Open(path.c_str(), 1, 1, 1, 0));
    HidReportItem* items = device.m_InputItems;

    // The page's usages come back together (3 and 0x11); each item keeps its range.
    std::vector<uint8_t> report = ButtonReport(3, 0, 0x11);
    ASSERT_TRUE(
        DecodeHidReport(report.data(), 10, 0, items, device.m_InputItemCount, device.m_PreparsedData));
    EXPECT_EQ(std::vector<uint16_t>{3}, Usages(items[0]));
    EXPECT_EQ(std::vector<uint16_t>{0x11}, Usages(items[1]));
    EXPECT_EQ(1, items[0].isDataSet);
    EXPECT_EQ(0, items[2].isDataSet) << "value items of report 3 are not touched";

    // A report id that no item carries leaves every item as it was.
    std::vector<uint8_t> other = ButtonReport(1, 2, 0x12);
    other[0] = 9;
    ASSERT_TRUE(DecodeHidReport(other.data(), 10, 0, items, device.m_InputItemCount, device.m_PreparsedData));
    EXPECT_EQ(std::vector<uint16_t>{3}, Usages(items[0]));
    EXPECT_EQ(std::vector<uint16_t>{0x11}, Usages(items[1]));

    // Nothing pressed: the first usage, the listeners' event code, is 0.
    report = ButtonReport(0, 0, 0);
    ASSERT_TRUE(
        DecodeHidReport(report.data(), 10, 0, items, device.m_InputItemCount, device.m_PreparsedData));
    EXPECT_EQ(0, items[0].button.usageList[0]);
    EXPECT_EQ(0, items[1].button.usageList[0]);

    report = ButtonReport(4, 1, 0x20);
    ASSERT_TRUE(
        DecodeHidReport(report.data(), 10, 0, items, device.m_InputItemCount, device.m_PreparsedData));
    EXPECT_EQ((std::vector<uint16_t>{4, 1}), Usages(items[0]));
    EXPECT_EQ(std::vector<uint16_t>{0x20}, Usages(items[1]));
}

TEST_F(HidDeviceTest, DecodingReadsValuesAndStopsAtAValueThatCannotBeRead) {
    const std::wstring path = m_Bus.Plug(std::make_shared<EmuInterface>(ListenerDescriptor()));
    CHidDevice device;
    ASSERT_TRUE(device.Open(path.c_str(), 1, 1, 1, 0));
    HidReportItem* items = device.m_InputItems;
    const int count = device.m_InputItemCount;

    // Usages 1..4 hold 50, -100, 0 and 200 (out of the logical range), usage 9 holds 0xAB.
    const std::vector<uint8_t> report = {3, 50, 0, 0x9C, 0xFF, 0, 0, 200, 0, 0xAB};
    ASSERT_TRUE(DecodeHidReport(report.data(), 10, 0, items, count, device.m_PreparsedData));
    EXPECT_EQ(50u, items[2].value.rawValue);
    EXPECT_EQ(750, items[2].value.scaledValue);
    EXPECT_EQ(0xFF9Cu, items[3].value.rawValue);
    EXPECT_EQ(0, items[3].value.scaledValue);
    EXPECT_EQ(500, items[4].value.scaledValue);
    EXPECT_EQ(200u, items[5].value.rawValue);
    EXPECT_EQ(static_cast<uint32_t>(HIDP_STATUS_VALUE_OUT_OF_RANGE), items[5].status)
        << "a scaled value out of range is kept in the status, decoding goes on";
    EXPECT_EQ(0xABu, items[6].value.rawValue);
    EXPECT_EQ(0xAB, items[6].value.scaledValue);
    for (int i = 2; i < count; ++i)
        EXPECT_EQ(1, items[i].isDataSet) << i;

    // A short report cannot be read: decoding stops at the first value with false.
    for (int i = 2; i < count; ++i)
        items[i].isDataSet = 0;
    const std::vector<uint8_t> shortReport = {3, 1, 0, 2, 0};
    EXPECT_FALSE(DecodeHidReport(shortReport.data(), 5, 0, items, count, device.m_PreparsedData));
    EXPECT_EQ(static_cast<uint32_t>(HIDP_STATUS_INVALID_REPORT_LENGTH), items[2].status);
    EXPECT_EQ(50u, items[2].value.rawValue) << "the old value stays";
    EXPECT_EQ(0, items[2].isDataSet);
    EXPECT_EQ(static_cast<uint32_t>(HIDP_STATUS_SUCCESS), items[3].status);
}

TEST_F(HidDeviceTest, ReadCompletesWithAReportQueuedBeforeOrDuringTheRead) {
    auto iface = CommandInterface();
    const std::wstring path = m_Bus.Plug(iface);
    CHidDevice device;
    ASSERT_TRUE(device.Open(path.c_str(), 1, 1, 1, 0));

    std::vector<uint8_t> first(64, 0x11), second(64, 0x22);
    first[0] = second[0] = 4;
    iface->QueueInput(first);
    uint8_t buffer[64] = {};
    DWORD got = 0;
    ASSERT_EQ(1, device.ReadReport(buffer, 64, &got, 1000));
    EXPECT_EQ(64u, got);
    EXPECT_EQ(first, std::vector<uint8_t>(buffer, buffer + 64));

    std::thread firmware([&] {
        WaitUntil([&] { return m_Bus.GetPendingCount() == 1; });
        iface->QueueInput(second);
    });
    got = 0;
    EXPECT_EQ(1, device.ReadReport(buffer, 64, &got, INFINITE));
    firmware.join();
    EXPECT_EQ(64u, got);
    EXPECT_EQ(second, std::vector<uint8_t>(buffer, buffer + 64));

    // A short report reaches the caller with its own length.
    iface->QueueInput(std::vector<uint8_t>{4, 1, 2});
    ASSERT_EQ(1, device.ReadReport(buffer, 64, &got, 1000));
    EXPECT_EQ(3u, got);
}

TEST_F(HidDeviceTest, ReadTimesOutAndLeavesNothingPending) {
    const std::wstring path = m_Bus.Plug(CommandInterface());
    CHidDevice device;
    ASSERT_TRUE(device.Open(path.c_str(), 1, 1, 1, 0));
    uint8_t buffer[64];
    DWORD got = 99;
    const auto start = Clock::now();
    EXPECT_EQ(0, device.ReadReport(buffer, 64, &got, 200));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(150)) << "it waited";
    EXPECT_EQ(0u, got);
    EXPECT_EQ(0u, m_Bus.GetPendingCount());
}

TEST_F(HidDeviceTest, CloseFromAnotherThreadEndsAnInfiniteRead) {
    const std::wstring path = m_Bus.Plug(CommandInterface());
    CHidDevice device;
    ASSERT_TRUE(device.Open(path.c_str(), 1, 1, 1, 0));
    std::atomic<int> result{-1};
    std::thread reader([&] {
        uint8_t buffer[64];
        DWORD got = 0;
        result = device.ReadReport(buffer, 64, &got, INFINITE);
    });
    ASSERT_TRUE(WaitUntil([&] { return m_Bus.GetPendingCount() == 1; }));
    device.Close();
    reader.join();
    EXPECT_EQ(0, result);
    EXPECT_EQ(0u, m_Bus.GetPendingCount());
    EXPECT_EQ(0u, m_Bus.GetOpenHandleCount());

    // The object opens and reads again afterwards.
    ASSERT_TRUE(device.Open(path.c_str(), 1, 1, 1, 0));
    m_Bus.Find(path)->QueueInput(std::vector<uint8_t>(64, 4));
    uint8_t buffer[64];
    DWORD got = 0;
    EXPECT_EQ(1, device.ReadReport(buffer, 64, &got, 1000));
}

// The listeners read into the object's own input report buffer, which Close frees: the
// read must be over before Close returns, not merely told to stop.
TEST_F(HidDeviceTest, CloseReturnsOnlyOnceTheReadItEndsIsOver) {
    const std::wstring path = m_Bus.Plug(CommandInterface());
    CHidDevice device;
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(device.Open(path.c_str(), 1, 1, 1, 0));
        std::atomic<bool> returned{false};
        std::atomic<int> result{-1};
        std::thread reader([&] {
            DWORD got = 0;
            result =
                device.ReadReport(device.m_InputReport, device.m_Caps.InputReportByteLength, &got, INFINITE);
            returned = true;
        });
        ASSERT_TRUE(WaitUntil([&] { return m_Bus.GetPendingCount() == 1; }));
        device.Close();
        EXPECT_TRUE(returned) << round;
        reader.join();
        EXPECT_EQ(0, result);
    }
    // No cancel signal is left over for the next read on the reopened object.
    ASSERT_TRUE(device.Open(path.c_str(), 1, 1, 1, 0));
    std::thread firmware([&] {
        WaitUntil([&] { return m_Bus.GetPendingCount() == 1; });
        m_Bus.Find(path)->QueueInput(std::vector<uint8_t>(64, 4));
    });
    uint8_t buffer[64];
    DWORD got = 0;
    EXPECT_EQ(1, device.ReadReport(buffer, 64, &got, 1000));
    firmware.join();
}

TEST_F(HidDeviceTest, UnplugInTheMiddleOfAReadEndsIt) {
    const std::wstring path = m_Bus.Plug(CommandInterface());
    CHidDevice device;
    ASSERT_TRUE(device.Open(path.c_str(), 1, 1, 1, 0));
    std::atomic<int> result{-1};
    std::thread reader([&] {
        uint8_t buffer[64];
        DWORD got = 0;
        result = device.ReadReport(buffer, 64, &got, INFINITE);
    });
    ASSERT_TRUE(WaitUntil([&] { return m_Bus.GetPendingCount() == 1; }));
    m_Bus.Unplug(path);
    reader.join();
    EXPECT_EQ(0, result);
    uint8_t buffer[64];
    DWORD got = 0;
    EXPECT_EQ(0, device.ReadReport(buffer, 64, &got, INFINITE)) << "fails at once, no wait";
    EXPECT_EQ(0, device.WriteReport(buffer, 64, &got, 1000));
    CHidDevice again;
    EXPECT_FALSE(again.Open(path.c_str(), 1, 1, 1, 0));
}

TEST_F(HidDeviceTest, WritesReachTheFirmwareOrFailAsTheBusSays) {
    auto firmware = std::make_shared<EchoFirmware>();
    const std::wstring path = m_Bus.Plug(firmware);
    CHidDevice device;
    ASSERT_TRUE(device.Open(path.c_str(), 1, 1, 1, 0));

    std::vector<uint8_t> request(64, 0);
    request[0] = 4;
    request[3] = 0x05;
    DWORD count = 0;
    ASSERT_EQ(1, device.WriteReport(request.data(), 64, &count, 1000));
    EXPECT_EQ(64u, count);
    EXPECT_EQ(std::vector<std::vector<uint8_t>>{request}, firmware->GetWrittenReports());
    uint8_t reply[64];
    ASSERT_EQ(1, device.ReadReport(reply, 64, &count, 1000));
    EXPECT_EQ(0x06, reply[3]);

    // The platform takes only whole output reports.
    EXPECT_EQ(0, device.WriteReport(request.data(), 63, &count, 1000));

    firmware->SetWriteHook([](const uint8_t*, size_t) { return EmuWriteOutcome::Fail; });
    EXPECT_EQ(0, device.WriteReport(request.data(), 64, &count, 1000));
    EXPECT_EQ(0u, count);

    firmware->SetWriteHook([](const uint8_t*, size_t) { return EmuWriteOutcome::Stall; });
    EXPECT_EQ(0, device.WriteReport(request.data(), 64, &count, 200));
    EXPECT_EQ(0u, m_Bus.GetPendingCount());

    firmware->SetWriteHook([](const uint8_t*, size_t) { return EmuWriteOutcome::Unplug; });
    EXPECT_EQ(0, device.WriteReport(request.data(), 64, &count, 1000));
    EXPECT_FALSE(firmware->IsPlugged());
    EXPECT_EQ(1u, firmware->GetWrittenReports().size()) << "nothing but the first was delivered";
}

TEST_F(HidDeviceTest, OutputReportsSetOnTheHandleReachTheFirmware) {
    EmuHidDescriptor d = EmuInterface::CommandCollection(0x0C76, 0x1630, 3, -1);
    d.outputReportLength = 17;
    auto iface = std::make_shared<EmuInterface>(d);
    const std::wstring path = m_Bus.Plug(iface);
    EXPECT_EQ(std::wstring::npos, path.find(L"&col")) << "a single collection has no number";
    CHidDevice device;
    ASSERT_TRUE(device.Open(path.c_str(), 1, 1, 1, 0));
    uint8_t frame[17] = {0x01, 0xAA};
    EXPECT_TRUE(HidOs().SetOutputReport(device.m_Handle, frame, sizeof(frame)));
    ASSERT_EQ(1u, iface->GetWrittenReports().size());
    EXPECT_EQ(std::vector<uint8_t>(frame, frame + 17), iface->GetWrittenReports()[0]);
    iface->SetWriteHook([](const uint8_t*, size_t) { return EmuWriteOutcome::Fail; });
    EXPECT_FALSE(HidOs().SetOutputReport(device.m_Handle, frame, sizeof(frame)));
    uint8_t tooLong[18] = {};
    iface->SetWriteHook(nullptr);
    EXPECT_FALSE(HidOs().SetOutputReport(device.m_Handle, tooLong, sizeof(tooLong)));
    EXPECT_EQ(1u, iface->GetWrittenReports().size());
}

} // namespace

namespace {

// Without a bus CHidDevice talks to the platform's own HID stack.
TEST(HidDeviceWin32, EnumeratesAndRefusesAMissingPath) {
    CHidDevice device;
    ASSERT_TRUE(device.EnumPaths());
    while (const wchar_t* path = device.NextPath())
        EXPECT_EQ(0, _wcsnicmp(path, L"\\\\?\\hid", 7));
    EXPECT_FALSE(device.Open(L"\\\\?\\hid#vid_ffff&pid_fffe#0&0&0&0#{4d1e55b2-f16f-11cf-88cb-001111000030}",
                             1, 1, 1, 0));
    EXPECT_EQ(nullptr, device.m_Handle);
}

} // namespace
