/*
 * Drives CHidDevice through enumeration, opening, reading, writing and closing against an emulated
 * bus, and at the end briefly against the platform's HID stack. A bus test plugs in an interface,
 * opens the path that Plug returns, and then checks both the device's results and the bus's counts
 * of pending transfers and open handles. Tests of blocking reads put the read on a second thread
 * and hold cancels or unplug the interface from outside. The cancel trace delay is static in
 * CHidDevice, so tests that shorten it set it to 3000 before they end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "emu/EmuBus.h"
#include "emu/EmuInterface.h"
#include "link/hid/HidDevice.h"
#include "link/TraceCapture.h"

namespace {

using Clock = std::chrono::steady_clock;

std::shared_ptr<EmuInterface> CommandInterface(USHORT productId = 0x50EF) {
    return std::make_shared<EmuInterface>(EmuInterface::CommandCollection(0x320F, productId));
}

// Answers every output report with the same bytes and the command byte incremented.
class EchoFirmware : public EmuInterface {
public:
    EchoFirmware() : EmuInterface(CommandCollection(0x320F, 0x50EF)) {}
    // The reply is queued as input, so the next ReadReport on the device picks it up. Reports need
    // at least four bytes, since byte 3 is changed; a command of 0xFF wraps to 0.
    void OnOutputReport(const uint8_t* data, size_t length) override {
        std::vector<uint8_t> reply(data, data + length);
        reply[3] = static_cast<uint8_t>(reply[3] + 1);
        QueueInput(reply);
    }
};

// Polls up to 5000 times with a 1 ms sleep between tries, so a condition that is never met gives
// false after five seconds or more instead of hanging the test.
bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 5000; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// GoogleTest builds a new fixture for each test, so a test starts with a bus object of its own.
class HidDeviceTest : public ::testing::Test {
protected:
    EmuBus m_Bus; // declared first: every device below is gone before the bus
};

TEST_F(HidDeviceTest, PathListGrowsPastEightAndSixteenAndKeepsEveryPath) {
    // The counts sit on and just past 8 and 16, where the list has to grow; 0 checks that an empty
    // bus is still a successful enumeration.
    for (int count : {0, 1, 8, 9, 16, 17, 33}) {
        // A new bus per count, hiding nothing from earlier rounds in the list; the comparison
        // below would fail on leftovers.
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
        // The loop above has already consumed one null, so this checks that asking again stays
        // null.
        EXPECT_EQ(nullptr, device.NextPath()) << "after the last path, " << count;
    }
}

TEST_F(HidDeviceTest, NextPathIsNullBeforeEnumerationAndAfterFreePaths) {
    m_Bus.Plug(CommandInterface());
    CHidDevice device;
    EXPECT_EQ(nullptr, device.NextPath());
    ASSERT_TRUE(device.EnumPaths());
    // Takes one path so that FreePaths is called with the list partly read.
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
    // Five interfaces are plugged in, so the empty list below can come only from the failed
    // enumeration.
    m_Bus.SetEnumFault(EmuBus::EnumFault::ClassDevs, 3);
    EXPECT_FALSE(device.EnumPaths());
    EXPECT_EQ(nullptr, device.NextPath());
    // A member that cannot be enumerated, or whose detail cannot be fetched (unplugged
    // during the scan), is skipped; the others are still listed.
    for (auto fault : {EmuBus::EnumFault::ErrorAtIndex, EmuBus::EnumFault::DetailAtIndex}) {
        // Index 2 is the third interface, which is why the expected list drops the element at
        // begin() + 2. Enumeration itself must still report success.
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

// A device-information set may fail member after member without ever reporting its end.
TEST_F(HidDeviceTest, EnumerationGivesUpAfterARunOfPlatformErrors) {
    std::vector<std::wstring> plugged;
    for (int i = 0; i < 5; ++i)
        plugged.push_back(m_Bus.Plug(CommandInterface(static_cast<USHORT>(i))));
    // Fixes the limit at 64 failures in a row, starting at index 2. After 63 the scan goes on and
    // lists all five; at 64 it stops with the two members found before the run. Giving up still
    // counts as success, so EnumPaths returns true with a partial list.
    const struct {
        const char* name;
        DWORD count;
        std::vector<std::wstring> listed;
    } cases[] = {
        {"63 failures, then members again", 63, plugged},
        {"64 failures", 64, {plugged[0], plugged[1]}},
        {"failing for ever", 0xFFFFFFFF, {plugged[0], plugged[1]}},
    };
    CHidDevice device;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Bus.SetEnumFault(EmuBus::EnumFault::ErrorRun, 2, c.count);
        ASSERT_TRUE(device.EnumPaths());
        std::vector<std::wstring> listed;
        while (const wchar_t* path = device.NextPath())
            listed.push_back(path);
        EXPECT_EQ(c.listed, listed);
    }
}

// A driver may take its time to end a cancelled read, and until it has, the read may still
// write into the object's input report buffer: nothing is freed or closed before, however
// long that takes (here longer than a second).
TEST_F(HidDeviceTest, CloseOpenAndDestructorWaitForACancelledReadThatEndsLate) {
    const std::wstring path = m_Bus.Plug(CommandInterface());
    // The callbacks take the unique_ptr by reference because the destructor case has to reset it.
    const struct {
        const char* name;
        std::function<void(std::unique_ptr<CHidDevice>&)> end;
    } cases[] = {
        {"Close", [](std::unique_ptr<CHidDevice>& d) { d->Close(); }},
        {"Open", [&](std::unique_ptr<CHidDevice>& d) { EXPECT_TRUE(d->Open(path.c_str(), 1, 1, 1, 0)); }},
        {"destructor", [](std::unique_ptr<CHidDevice>& d) { d.reset(); }},
    };
    // The wait goes on past the trace delay, and says so once, naming the interface.
    CHidDevice::SetCancelTraceDelay(500);
    std::string ansiPath = TraceCapture::ToAnsi(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TraceCapture traces;
        auto device = std::make_unique<CHidDevice>();
        ASSERT_TRUE(device->Open(path.c_str(), 1, 1, 1, 0));
        // The reader uses a plain pointer because the destructor case changes the unique_ptr on
        // another thread while the read is still running.
        CHidDevice* raw = device.get();
        std::atomic<int> result{-1};
        std::thread reader([&] {
            DWORD got = 0;
            // Reads into the object's own buffer, the memory that would be released too early if
            // the destructor did not wait.
            result = raw->ReadReport(raw->m_InputReport, raw->m_Caps.InputReportByteLength, &got, INFINITE);
        });
        // The read must be pending before the device is ended; otherwise there might be no
        // transfer to cancel and the wait would go untested.
        ASSERT_TRUE(WaitUntil([&] { return m_Bus.GetPendingCount() == 1; }));
        // Has to come before the ender thread starts, or the cancel could complete at once.
        m_Bus.HoldCancels(true);
        std::atomic<bool> ended{false};
        std::thread ender([&] {
            c.end(device);
            ended = true;
        });
        // 1300 ms is more than twice the 500 ms trace delay, so a trace repeated at each interval
        // would show up in the count below.
        std::this_thread::sleep_for(std::chrono::milliseconds(1300));
        EXPECT_FALSE(ended);
        EXPECT_EQ(1u, m_Bus.GetPendingCount());
        // In the Open case this also shows that the new handle is not opened until the old read
        // has ended.
        EXPECT_EQ(1u, m_Bus.GetOpenHandleCount()) << "the handle stays open while the read is on";
        m_Bus.HoldCancels(false);
        ender.join();
        reader.join();
        // The result started at -1, so 0 means that ReadReport did return, and returned failure.
        EXPECT_EQ(0, result);
        EXPECT_EQ(0u, m_Bus.GetPendingCount());
        // The Open case leaves the device open again, so it must be destroyed before the handle
        // and preparsed counts can reach zero.
        device.reset();
        EXPECT_EQ(0u, m_Bus.GetOpenHandleCount());
        EXPECT_EQ(0u, m_Bus.GetPreparsedCount());
        EXPECT_EQ(1u, traces.CountContaining("has not ended")) << "one trace per wait";
        EXPECT_EQ(1u, traces.CountContaining(ansiPath));
    }
    CHidDevice::SetCancelTraceDelay(3000);
}

TEST_F(HidDeviceTest, AReadThatTimesOutWaitsForItsCancelAndTracesTheWait) {
    const std::wstring path = m_Bus.Plug(CommandInterface());
    CHidDevice::SetCancelTraceDelay(300);
    TraceCapture traces;
    CHidDevice device;
    ASSERT_TRUE(device.Open(path.c_str(), 1, 1, 1, 0));
    // Cancels are held before the read starts, so the cancel issued at its 50 ms timeout is sure
    // to be held.
    m_Bus.HoldCancels(true);
    std::atomic<bool> ended{false};
    std::thread reader([&] {
        // The buffer lives on the reader's stack; if ReadReport returned before the transfer
        // ended, a late write would land in a dead frame.
        uint8_t buffer[64];
        DWORD got = 0;
        EXPECT_EQ(0, device.ReadReport(buffer, 64, &got, 50));
        ended = true;
    });
    // The timeout and the trace delay add up to about 350 ms, so by 800 ms the trace is due and
    // the read is still waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_FALSE(ended) << "the buffer is the transfer's until it ends";
    EXPECT_EQ(1u, traces.CountContaining(TraceCapture::ToAnsi(path)));
    m_Bus.HoldCancels(false);
    reader.join();
    EXPECT_EQ(1u, traces.CountContaining("has not ended"));
    CHidDevice::SetCancelTraceDelay(3000);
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
    // The read has no timeout and nothing closes the device, so the unplug alone must end it;
    // otherwise the join below would block.
    m_Bus.Unplug(path);
    reader.join();
    EXPECT_EQ(0, result);
    uint8_t buffer[64];
    DWORD got = 0;
    EXPECT_EQ(0, device.ReadReport(buffer, 64, &got, INFINITE)) << "fails at once, no wait";
    EXPECT_EQ(0, device.WriteReport(buffer, 64, &got, 1000));
    // A fresh object shows that the path itself is gone, not just the old handle.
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

    // A hook decides the outcome of later writes and stays in place until another one replaces it.
    firmware->SetWriteHook([](const uint8_t*, size_t) { return EmuWriteOutcome::Fail; });
    EXPECT_EQ(0, device.WriteReport(request.data(), 64, &count, 1000));
    EXPECT_EQ(0u, count);

    // A stalled write does not finish by itself, so the 200 ms timeout has to end it. A pending
    // count of zero shows that the transfer was not left behind when WriteReport returned.
    firmware->SetWriteHook([](const uint8_t*, size_t) { return EmuWriteOutcome::Stall; });
    EXPECT_EQ(0, device.WriteReport(request.data(), 64, &count, 200));
    EXPECT_EQ(0u, m_Bus.GetPendingCount());

    firmware->SetWriteHook([](const uint8_t*, size_t) { return EmuWriteOutcome::Unplug; });
    EXPECT_EQ(0, device.WriteReport(request.data(), 64, &count, 1000));
    EXPECT_FALSE(firmware->IsPlugged());
    EXPECT_EQ(1u, firmware->GetWrittenReports().size()) << "nothing but the first was delivered";
}

TEST_F(HidDeviceTest, OutputReportsSetOnTheHandleReachTheFirmware) {
    // The last argument of -1 makes a collection without a number, so its path lacks the "&col"
    // part.
    EmuHidDescriptor d = EmuInterface::CommandCollection(0x0C76, 0x1630, 3, -1);
    d.outputReportLength = 17;
    auto iface = std::make_shared<EmuInterface>(d);
    const std::wstring path = m_Bus.Plug(iface);
    EXPECT_EQ(std::wstring::npos, path.find(L"&col")) << "a single collection has no number";
    CHidDevice device;
    ASSERT_TRUE(device.Open(path.c_str(), 1, 1, 1, 0));
    uint8_t frame[17] = {0x01, 0xAA};
    // Goes through the platform layer with the device's handle instead of WriteReport, yet must
    // arrive in the same list of written reports.
    EXPECT_TRUE(HidOs().SetOutputReport(device.m_Handle, frame, sizeof(frame)));
    ASSERT_EQ(1u, iface->GetWrittenReports().size());
    EXPECT_EQ(std::vector<uint8_t>(frame, frame + 17), iface->GetWrittenReports()[0]);
    iface->SetWriteHook([](const uint8_t*, size_t) { return EmuWriteOutcome::Fail; });
    EXPECT_FALSE(HidOs().SetOutputReport(device.m_Handle, frame, sizeof(frame)));
    uint8_t tooLong[18] = {};
    // Removing the hook restores normal delivery, so the next failure comes from the length: 18
    // bytes against an output report of 17.
    iface->SetWriteHook(nullptr);
    EXPECT_FALSE(HidOs().SetOutputReport(device.m_Handle, tooLong, sizeof(tooLong)));
    EXPECT_EQ(1u, iface->GetWrittenReports().size());
}

} // namespace

namespace {

// Without a bus CHidDevice talks to the platform's own HID stack.
TEST(HidDeviceWin32, EnumeratesAndRefusesAMissingPath) {
    // A plain TEST, because the fixture would create a bus and the calls would not reach the
    // platform.
    CHidDevice device;
    ASSERT_TRUE(device.EnumPaths());
    // A machine without HID interfaces runs this loop zero times and still passes. The comparison
    // ignores case and covers the seven characters of the prefix.
    while (const wchar_t* path = device.NextPath())
        EXPECT_EQ(0, _wcsnicmp(path, L"\\\\?\\hid", 7));
    EXPECT_FALSE(device.Open(L"\\\\?\\hid#vid_ffff&pid_fffe#0&0&0&0#{4d1e55b2-f16f-11cf-88cb-001111000030}",
                             1, 1, 1, 0));
    // A failed Open must leave a null handle; CreateFile signals failure with
    // INVALID_HANDLE_VALUE, which would not pass this check.
    EXPECT_EQ(nullptr, device.m_Handle);
}

} // namespace
