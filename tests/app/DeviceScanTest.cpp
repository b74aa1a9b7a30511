/*
 * Checks how discovery turns plugged interfaces into claimed rows of the device table, first pass
 * by pass and then on its own thread. The DeviceScanTest cases call Step directly and compare the
 * rows that a pass claims or frees, including passes cut short by a fault or by the sink. The
 * PollThreadTest cases run DevicePollThread against a small window that logs the notices and takes
 * them from the table. That window belongs to the test's thread, so the test has to keep pumping
 * messages while it waits, or a notice sent by the thread would block.
 */
#include <windows.h>
#include <process.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/discovery/DeviceScan.h"
#include "app/window/MainWnd.h"
#include "app/program/ProgramMessages.h"
#include "app/window/WorkerThreads.h"
#include "emu/EmuBus.h"
#include "emu/EmuHeadset.h"
#include "emu/EmuKeyboard.h"
#include "emu/EmuMouse.h"
#include "link/catalog/DeviceCatalog.h"

namespace {

using Indexes = std::vector<unsigned>;

// Its lists grow over all passes of a test, as nothing clears them. Tests of a later pass
// therefore look at the Result that Step returns.
struct RecordingSink : IDeviceScanSink {
    bool OnClaimed(unsigned index) override {
        claimed.push_back(index);
        // False asks the scan to stop. With stopAfterClaims at 1 the first claim is refused and
        // the second, which makes the size 2, is accepted again.
        return claimed.size() != stopAfterClaims;
    }
    bool OnFreed(unsigned index) override {
        freed.push_back(index);
        return true;
    }
    Indexes claimed;
    Indexes freed;
    // 0 means no refusal, because the size is at least 1 when it is compared.
    size_t stopAfterClaims = 0;
};

class DeviceScanTest : public ::testing::Test {
protected:
    DeviceScanTest() : m_Mouse(0x320F, 0x50EF), m_Scan(m_Table) {
        m_Table.Fill(g_DeviceIdTable, g_DeviceIdTableCount);
    }

    CDeviceScan::Result Step() { return m_Scan.Step(m_Sink); }
    void UnplugWired() {
        m_Bus.Unplug(m_WiredPath);
        m_Bus.Unplug(m_Mouse.GetWiredListenerPath());
    }

    EmuBus m_Bus;
    EmuMouse m_Mouse;
    // Must be declared before m_Scan, which is constructed on it. Its rows are filled in
    // afterwards, and one test fills it again with other rows while the scan stays the same.
    CDeviceTable m_Table;
    CDeviceScan m_Scan;
    RecordingSink m_Sink;
    std::wstring m_WiredPath;
};

TEST_F(DeviceScanTest, PlugClaimsBothCollectionsAndUnplugFreesThemInRowOrder) {
    ASSERT_TRUE(m_Mouse.Found());
    m_WiredPath = m_Mouse.PlugWired(m_Bus);
    CDeviceScan::Result first = Step();
    EXPECT_TRUE(first.enumerated);
    EXPECT_EQ((Indexes{4, 5}), first.claimed);
    EXPECT_EQ(m_Sink.claimed, first.claimed);
    // Paths are compared without regard to case, as Windows treats device paths.
    EXPECT_TRUE(m_Table.Row(4).path.CompareNoCase(m_WiredPath.c_str()) == 0);
    EXPECT_TRUE(m_Table.Row(5).path.CompareNoCase(m_Mouse.GetWiredListenerPath().c_str()) == 0);

    // The devices are still present, so nothing is claimed twice and nothing is freed.
    CDeviceScan::Result again = Step();
    EXPECT_TRUE(again.claimed.empty());
    EXPECT_TRUE(again.freed.empty());
    EXPECT_EQ(0u, m_Bus.GetOpenHandleCount()) << "trial opens and presence checks are closed";

    // Listener collection first: the rows still go in index order.
    m_Bus.Unplug(m_Mouse.GetWiredListenerPath());
    m_Bus.Unplug(m_WiredPath);
    CDeviceScan::Result gone = Step();
    EXPECT_EQ((Indexes{4, 5}), gone.freed);
    EXPECT_FALSE(m_Table.IsClaimed(4));
    EXPECT_FALSE(m_Table.IsClaimed(5));
    // A freed row forgets its path, which leaves it ready for the next plug.
    EXPECT_TRUE(m_Table.Row(4).path.IsEmpty());

    m_WiredPath = m_Mouse.PlugWired(m_Bus);
    EXPECT_EQ((Indexes{4, 5}), Step().claimed);
}

TEST_F(DeviceScanTest, HeadsetPathWithoutCollectionClaimsTheCollectionZeroRow) {
    EmuHeadset headset;
    ASSERT_TRUE(headset.Found());
    // This device's path has no collection part, and the scan has to read that as collection 0 to
    // match row 10.
    const std::wstring path = headset.Plug(m_Bus);
    ASSERT_EQ(std::wstring::npos, path.find(L"&col"));
    EXPECT_EQ((Indexes{10}), Step().claimed);
    EXPECT_EQ(7, m_Table.Row(10).deviceType);
}

TEST_F(DeviceScanTest, WithEveryRowClaimedOnlyPresenceIsChecked) {
    // A table of the wired mouse's two rows alone.
    m_Table.Fill(&g_DeviceIdTable[4], 2);
    m_WiredPath = m_Mouse.PlugWired(m_Bus);
    // Indexes count within the table the scan was given. Rows 4 and 5 of the full table are 0 and
    // 1 here.
    ASSERT_EQ((Indexes{0, 1}), Step().claimed);
    CDeviceScan::Result full = Step();
    // With no free row left there is nothing to look for, so the pass checks that the claimed
    // devices are still there and skips the enumeration.
    EXPECT_FALSE(full.enumerated);
    UnplugWired();
    EXPECT_EQ((Indexes{0, 1}), Step().freed);
    m_WiredPath = m_Mouse.PlugWired(m_Bus);
    CDeviceScan::Result back = Step();
    // The freed rows are open again, so the scan has a reason to enumerate.
    EXPECT_TRUE(back.enumerated);
    EXPECT_EQ((Indexes{0, 1}), back.claimed);
}

TEST_F(DeviceScanTest, FailedSetUpAndFailedTrialOpenAreTriedAgainNextPass) {
    m_WiredPath = m_Mouse.PlugWired(m_Bus);
    m_Bus.SetEnumFault(EmuBus::EnumFault::ClassDevs);
    CDeviceScan::Result failed = Step();
    // The failure is reported and leaves the table as it was, so a later pass can start afresh.
    EXPECT_TRUE(failed.enumerationFailed);
    EXPECT_TRUE(failed.claimed.empty());
    m_Bus.SetEnumFault(EmuBus::EnumFault::None);

    // A row is claimed after a trial open of its interface. Row 4 fails that and stays free, while
    // row 5 of the same mouse is claimed; once the fault is lifted, the next pass picks up row 4
    // alone.
    m_Mouse.Wired().SetOpenFault(EmuOpenFault::AccessDenied);
    EXPECT_EQ((Indexes{5}), Step().claimed);
    m_Mouse.Wired().SetOpenFault(EmuOpenFault::None);
    EXPECT_EQ((Indexes{4}), Step().claimed);
}

TEST_F(DeviceScanTest, ASinkThatRefusesEndsThePassAndTheRestFollowsNextPass) {
    m_WiredPath = m_Mouse.PlugWired(m_Bus);
    m_Sink.stopAfterClaims = 1;
    CDeviceScan::Result cut = Step();
    EXPECT_TRUE(cut.stopped);
    // The refused row keeps its claim: it is in the result, and the next pass brings row 5 but not
    // row 4 again.
    EXPECT_EQ((Indexes{4}), cut.claimed);
    EXPECT_EQ(0u, m_Bus.GetOpenHandleCount());
    EXPECT_EQ((Indexes{5}), Step().claimed);
}

// The receiver rows of the keyboard models share their keys: a receiver, plugged alone, claims
// one vendor and one consumer row however many passes run, never a row of another model as well.
TEST_F(DeviceScanTest, AReceiverClaimsOneRowPerInterfaceWhateverRowsShareItsKeys) {
    for (int i = 0; i < g_DeviceIdTableCount; ++i) {
        const DeviceIdRow& receiver = g_DeviceIdTable[i];
        // Picks one row per receiver, the one with mode 0, since its mode 255 row belongs to the
        // same device.
        if ((receiver.deviceType != 6 && receiver.deviceType != 9) || receiver.mode != 0)
            continue;
        // The emulated devices are made from the ids of the wired model, which the receiver row
        // reaches through partnerIndex.
        const DeviceIdRow& wired = g_DeviceIdTable[receiver.partnerIndex];
        SCOPED_TRACE(testing::Message()
                     << "receiver row " << i << " of product 0x" << std::hex << wired.productId);
        // Bus, table and sink are new for each receiver, so claims made for one model cannot hide
        // a wrong claim for the next.
        EmuBus bus;
        CDeviceTable table;
        table.Fill(g_DeviceIdTable, g_DeviceIdTableCount);
        CDeviceScan scan(table);
        RecordingSink sink;
        std::unique_ptr<EmuKeyboard> keyboard;
        std::unique_ptr<EmuMouse> mouse;
        if (receiver.deviceType == 9) {
            keyboard.reset(new EmuKeyboard(wired.vendorId, wired.productId));
            ASSERT_TRUE(keyboard->Found());
            keyboard->PlugReceiver(bus);
        } else {
            mouse.reset(new EmuMouse(wired.vendorId, wired.productId));
            ASSERT_TRUE(mouse->Found());
            mouse->PlugReceiver(bus);
        }
        // One pass would not be enough. A row with the same keys that is still free could be
        // claimed by a later pass for an interface already in use.
        for (int pass = 0; pass < 4; ++pass)
            scan.Step(sink);
        ASSERT_EQ(2u, sink.claimed.size());
        std::vector<int> modes;
        for (unsigned index : sink.claimed) {
            EXPECT_EQ(receiver.deviceType, table.Row(int(index)).deviceType);
            modes.push_back(table.Row(int(index)).mode);
        }
        EXPECT_EQ((std::vector<int>{0, 255}), modes);
        // The two rows must stand for two interfaces; one interface claimed twice would show the
        // same path.
        EXPECT_NE(table.Row(int(sink.claimed[0])).path.CompareNoCase(table.Row(int(sink.claimed[1])).path),
                  0);
    }
}

// The thread against a window that stands in for the main window: it records what arrives and
// takes the notices as the main window does.
class PollThreadTest : public ::testing::Test {
protected:
    // Proc is a plain callback without access to the fixture, so owner and log are kept in
    // function statics that the constructor sets up anew for each test.
    static CMainWnd*& Owner() {
        static CMainWnd* owner = nullptr;
        return owner;
    }
    static std::vector<std::pair<UINT, WPARAM>>& Log() {
        static std::vector<std::pair<UINT, WPARAM>> log;
        return log;
    }

    // Runs on the test's thread even for messages sent by the poll thread, because that thread
    // owns the window. The log therefore needs no lock.
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_DEVICE_ADD) {
            Log().push_back({msg, wParam});
            // Takes the notice from the table as a real window would. Left untaken, the row would
            // stay marked as add pending.
            Owner()->GetDeviceTable().TakeAddNotice(int(wParam));
            return 0;
        }
        if (msg == WM_DEVICE_REMOVE) {
            Log().push_back({msg, wParam});
            Owner()->GetDeviceTable().TakeRemoveNotice(int(wParam));
            return 0;
        }
        // Message 0 is WM_NULL. The second condition keeps it out of the log should the activation
        // message have no value yet.
        if (msg == WM_ACTIVATE_INSTANCE && msg != 0) {
            Log().push_back({msg, wParam});
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    PollThreadTest() : m_Mouse(0x320F, 0x50EF) {
        RegisterActivationMessage();
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &PollThreadTest::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PollThreadTestWnd";
        // The class is not unregistered, so in later tests of the same process this call fails and
        // the window uses the class registered first.
        RegisterClassW(&wc);
        m_Window = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   wc.hInstance, nullptr);
        Log().clear();
        Owner() = &m_Owner;
        m_Owner.FillDeviceTable();
        g_hMainWnd = m_Window;
        m_Param.owner = &m_Owner;
        // A manual-reset event stays set after the thread has seen it, which the first test checks
        // at its end. It starts out not set.
        m_Param.stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ~PollThreadTest() override {
        // The thread uses the window, the event and m_Param, so it has to end before they go. If
        // the test has stopped it already, this does nothing.
        Stop();
        g_hMainWnd = nullptr;
        DestroyWindow(m_Window);
        CloseHandle(m_Param.stopEvent);
        Owner() = nullptr;
    }

    void Start() {
        m_Thread =
            reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &DevicePollThread, &m_Param, 0, nullptr));
        // _beginthreadex returns 0 on failure, which becomes a null handle here.
        ASSERT_NE(nullptr, m_Thread);
    }
    // Ends the thread by its event while the window keeps answering; true when it ended.
    bool Stop() {
        if (!m_Thread)
            return true;
        SetEvent(m_Param.stopEvent);
        // A plain wait could hang: the thread may be inside a SendMessageW to this window, which
        // returns once this thread handles it. So the handle is polled with no timeout between
        // rounds of messages.
        const bool ended = PumpUntil([this] { return WaitForSingleObject(m_Thread, 0) == WAIT_OBJECT_0; });
        CloseHandle(m_Thread);
        m_Thread = nullptr;
        return ended;
    }
    // Handles the window's messages until done() holds; false when that takes over 10 s.
    static bool PumpUntil(const std::function<bool()>& done) {
        const DWORD start = GetTickCount();
        while (!done()) {
            // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to
            // 0x100 it gives 0x200, that is 512 ms.
            if (GetTickCount() - start > 10000)
                return false;
            // Wakes at a message or after 20 ms, so done() is tested again even when no message
            // comes.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT | QS_SENDMESSAGE);
            MSG msg;
            // Messages sent by another thread are delivered inside PeekMessageW itself; posted
            // ones go through DispatchMessageW.
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
        }
        return true;
    }
    static size_t CountOf(UINT msg) {
        size_t n = 0;
        for (const auto& entry : Log())
            n += entry.first == msg ? 1 : 0;
        return n;
    }
    static std::vector<WPARAM> IndexesOf(UINT msg) {
        std::vector<WPARAM> out;
        for (const auto& entry : Log())
            if (entry.first == msg)
                out.push_back(entry.second);
        return out;
    }

    EmuBus m_Bus;
    EmuMouse m_Mouse;
    // Supplies the device table to the thread. It gets no window of its own here; m_Window
    // receives the notices.
    CMainWnd m_Owner;
    HWND m_Window = nullptr;
    ThreadParam m_Param;
    HANDLE m_Thread = nullptr;
};

TEST_F(PollThreadTest, SendsAddsAndRemovalsPostsActivationOnceAndEndsOnItsStopEvent) {
    const std::wstring wired = m_Mouse.PlugWired(m_Bus);
    Start();
    ASSERT_TRUE(PumpUntil([] { return CountOf(WM_ACTIVATE_INSTANCE) == 1 && CountOf(WM_DEVICE_ADD) == 2; }));
    EXPECT_EQ((std::vector<WPARAM>{4, 5}), IndexesOf(WM_DEVICE_ADD));
    // The adds of the first pass come before the activation.
    EXPECT_EQ(UINT(WM_ACTIVATE_INSTANCE), Log().back().first);

    m_Bus.Unplug(wired);
    m_Bus.Unplug(m_Mouse.GetWiredListenerPath());
    ASSERT_TRUE(PumpUntil([] { return CountOf(WM_DEVICE_REMOVE) == 2; }));
    EXPECT_EQ((std::vector<WPARAM>{4, 5}), IndexesOf(WM_DEVICE_REMOVE));
    EXPECT_TRUE(Stop());
    // More passes have run since the first one, yet the activation was not posted again.
    EXPECT_EQ(1u, CountOf(WM_ACTIVATE_INSTANCE));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(m_Param.stopEvent, 0))
        << "the thread leaves its stop event set";
}

TEST_F(PollThreadTest, AFailedEnumerationShowsTheWindowAndDiscoveryGoesOn) {
    m_Mouse.PlugWired(m_Bus);
    m_Bus.SetEnumFault(EmuBus::EnumFault::ClassDevs);
    Start();
    ASSERT_TRUE(PumpUntil([] { return CountOf(WM_ACTIVATE_INSTANCE) == 1; }));
    // The first pass failed and found no device, but the activation still came, so the program's
    // window does not wait for a working enumeration.
    EXPECT_EQ(0u, CountOf(WM_DEVICE_ADD));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(m_Thread, 0)) << "the thread still runs";
    m_Bus.SetEnumFault(EmuBus::EnumFault::None);
    ASSERT_TRUE(PumpUntil([] { return CountOf(WM_DEVICE_ADD) == 2; }));
    EXPECT_TRUE(Stop());
}

TEST_F(PollThreadTest, WithoutAWindowTheClaimIsKeptAndTheThreadStillStops) {
    // Set before the thread starts, so it has nowhere to send its notices, although the test's
    // window still exists and pumps.
    g_hMainWnd = nullptr;
    m_Mouse.PlugWired(m_Bus);
    Start();
    ASSERT_TRUE(PumpUntil([this] { return m_Owner.GetDeviceTable().IsClaimed(4); }));
    EXPECT_TRUE(Stop());
    // The row is claimed and its add notice is still waiting, since nobody took it. The arrival is
    // kept and not lost.
    EXPECT_TRUE(m_Owner.GetDeviceTable().IsAddPending(4));
    EXPECT_TRUE(Log().empty());
}

} // namespace
