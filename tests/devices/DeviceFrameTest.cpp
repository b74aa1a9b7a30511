/*
 * Tests how a device tab drives its device by timers, and how listener threads bring device input
 * to the UI thread. The base fixture puts a counting device and a tab under one host root; its
 * tests call OnDeviceTimer by hand and read the armed intervals, so they need no real waiting. The
 * derived fixture adds an emulated bus and keyboard, sends input codes into them and pumps
 * messages until the effect shows. Listeners use the bus, so the controls that hold them have to
 * be deleted before it.
 */
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "devices/base/DeviceListener.h"
#include "devices/base/ListenerCode.h"
#include "devices/base/OlvaneUSBDevice.h"
#include "dui/ControlHost.h"
#include "emu/EmuBus.h"
#include "emu/EmuKeyboard.h"
#include "pages/panels/DeviceOptionUI.h"

namespace {

// The smallest family: it counts what the tab and the listeners ask of it.
class CTestDevice : public COlvaneUSBDevice {
public:
    // Has to run at this level: once this destructor is done, a virtual call from a listener
    // thread would no longer reach the overrides below, and the members they write would be gone.
    ~CTestDevice() override { StopListeners(); }

    void OnConnected() override { ++connected; }
    void PushLightFrame() override { ++frames; }
    void ReadStatus() override { ++statusReads; }
    void OnSyncRequest() override { ++syncRequests; }
    int CheckLink() override {
        ++linkChecks;
        return linked;
    }
    void OnProfileSwitchReport(uint16_t code) override {
        // The thread id is kept with the code so that a test can check on which thread the call
        // came.
        lastProfileCode = code;
        profileThread = GetCurrentThreadId();
    }
    // Packs the pair into one int, so position 5 with state 1 gives 0x0501. A single atomic store
    // means a reader on another thread never sees a position with the wrong state.
    void OnDeviceKeyEvent(int position, int state) override { lastKey = position << 8 | state; }

    void Attach(bool receiver) {
        // Opens the channel by flag alone: the tab then takes the device as attached, although no
        // handle stands behind it.
        m_CommandChannel.SetConnectionMode(receiver ? 2 : 1);
        m_CommandChannel.m_Open = 1;
    }
    void Detach() { m_CommandChannel.m_Open = 0; }

    int connected = 0, frames = 0, statusReads = 0, syncRequests = 0, linkChecks = 0;
    int linked = 1;
    uint16_t lastProfileCode = 0;
    DWORD profileThread = 0;
    std::atomic<int> lastKey{0};
};

class DeviceFrameTest : public ::testing::Test {
protected:
    DeviceFrameTest() {
        m_Device = new CTestDevice;
        m_Tab = new CDeviceOptionUI;
        // The root container takes both controls, and the fixture keeps plain pointers without a
        // delete of its own. A test that deletes one early must also remove it from the root.
        m_Host.Root()->Add(m_Device);
        m_Host.Root()->Add(m_Tab);
        m_Tab->SetDevice(m_Device);
    }

    // Runs the UI thread's messages until the condition holds; false after two seconds.
    template <class Condition> bool PumpUntil(Condition done) {
        const DWORD start = GetTickCount();
        // The condition is tested before the time, so one that already holds returns true without
        // dispatching a message.
        while (!done()) {
            // Unsigned subtraction gives the right span even if the tick count wraps between the
            // two calls.
            if (GetTickCount() - start > 2000)
                return false;
            // Wakes for a message or after 10 ms. The short limit matters for conditions that
            // another thread changes without posting anything here.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        return true;
    }

    // An interval of 0 means that the timer is not armed.
    UINT Armed(UINT id) const { return m_Tab->GetArmedInterval(id); }

    ControlHost m_Host;
    CTestDevice* m_Device;
    CDeviceOptionUI* m_Tab;
};

TEST_F(DeviceFrameTest, WiredConnectStartsFramesAndStatusUntilTheChannelCloses) {
    m_Device->SetHasPowerStatus(1);
    m_Device->Attach(false);
    m_Tab->StartConnectTimer();
    EXPECT_EQ(500u, Armed(1001));

    m_Tab->OnDeviceTimer(1001);
    // A wired device counts as linked once its channel is open, so CheckLink is not asked. The
    // receiver test below shows the other case.
    EXPECT_EQ(0, m_Device->linkChecks);
    EXPECT_EQ(1, m_Device->connected);
    EXPECT_EQ(0u, Armed(1001));
    // The first frame and the first status read come quickly, after 5 and 50 ms; once each has
    // run, its timer settles at the slower 50 and 5000 ms checked below.
    EXPECT_EQ(5u, Armed(1000));
    EXPECT_EQ(50u, Armed(1005));
    // The link watch belongs to the receiver mode and stays off on a cable.
    EXPECT_EQ(0u, Armed(1007));

    m_Tab->OnDeviceTimer(1000);
    m_Tab->OnDeviceTimer(1005);
    EXPECT_EQ(1, m_Device->frames);
    EXPECT_EQ(1, m_Device->statusReads);
    EXPECT_EQ(50u, Armed(1000));
    EXPECT_EQ(5000u, Armed(1005));

    m_Device->Detach();
    m_Tab->OnDeviceTimer(1000);
    m_Tab->OnDeviceTimer(1005);
    // The two ticks treat a closed channel differently: the frame tick still pushes once, taking
    // the count from 1 to 2, while the status tick reads nothing. Neither timer stays armed.
    EXPECT_EQ(2, m_Device->frames);
    EXPECT_EQ(1, m_Device->statusReads);
    EXPECT_EQ(0u, Armed(1000));
    EXPECT_EQ(0u, Armed(1005));

    // Ids without a meaning and the never-armed hooks change nothing.
    for (UINT id : {1003u, 1004u, 1006u}) {
        SCOPED_TRACE(id);
        m_Tab->OnDeviceTimer(id);
    }
    EXPECT_EQ(1, m_Device->connected);
}

TEST_F(DeviceFrameTest, ReceiverWaitsForItsLinkAndADetachDuringTheWaitEndsTheChain) {
    m_Device->Attach(true);
    m_Device->linked = 0;
    m_Tab->OnDeviceTimer(1001);
    // Without a link the connect tick asks once, hides the tab's options and tries again after
    // 3000 ms; OnConnected is held back.
    EXPECT_EQ(1, m_Device->linkChecks);
    EXPECT_EQ(0, m_Device->connected);
    EXPECT_FALSE(m_Tab->IsOptionVisible());
    EXPECT_EQ(3000u, Armed(1001));

    m_Device->linked = 1;
    m_Tab->OnDeviceTimer(1001);
    EXPECT_EQ(1, m_Device->connected);
    EXPECT_EQ(5u, Armed(1000));
    EXPECT_EQ(0u, Armed(1005)); // no power status
    // The watch first fires after 2000 ms and then repeats every 3000 ms, as the check after its
    // tick shows.
    EXPECT_EQ(2000u, Armed(1007));

    // The watch reads the status at once when the link comes back to a hidden tab.
    m_Device->SetHasPowerStatus(1);
    m_Tab->OnDeviceTimer(1007);
    EXPECT_EQ(1, m_Device->statusReads);
    EXPECT_EQ(3000u, Armed(1007));

    // Puts the chain back into its wait, so that the detach below falls between two tries. Both
    // the connect timer and the watch must then end, or they would go on polling a closed channel.
    m_Device->linked = 0;
    m_Tab->OnDeviceTimer(1001);
    EXPECT_EQ(3000u, Armed(1001));
    m_Device->Detach();
    m_Tab->OnDeviceTimer(1001);
    m_Tab->OnDeviceTimer(1007);
    EXPECT_EQ(0u, Armed(1001));
    EXPECT_EQ(0u, Armed(1007));
    EXPECT_EQ(1, m_Device->connected);
}

// The high byte selects the kind and the low byte carries the data. 0x0501 is key 1 going down; in
// 0x1153 the low byte 0x53 splits into second 5 and slot 3. A key code with 0xFF as its low byte
// is None, not key 255, while the unassigned 0x0700 is Other.
TEST(ListenerCodeTest, CodesAsTheDevicesSendThem) {
    struct Case {
        uint16_t code;
        ListenerCode::Kind kind;
        uint8_t key, slot, second;
    };
    const Case cases[] = {
        {0x0400, ListenerCode::None, 0, 0, 0},          {0x0401, ListenerCode::SyncRequest, 0, 0, 0},
        {0x0402, ListenerCode::SyncReset, 0, 0, 0},     {0x0403, ListenerCode::Sparkle, 0, 0, 0},
        {0x0501, ListenerCode::KeyDown, 1, 0, 0},       {0x0601, ListenerCode::KeyUp, 1, 0, 0},
        {0x05FF, ListenerCode::None, 0, 0, 0},          {0x06FF, ListenerCode::None, 0, 0, 0},
        {0x1003, ListenerCode::ProfileSwitch, 0, 3, 0}, {0x1153, ListenerCode::ProfileSwitch, 0, 3, 5},
        {0x0700, ListenerCode::Other, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The trace prints the code in decimal, so a failure at 0x1153 shows 4435.
        SCOPED_TRACE(c.code);
        const ListenerCode got = ListenerCode::Classify(c.code);
        EXPECT_EQ(c.kind, got.kind);
        EXPECT_EQ(c.key, got.keyPosition);
        EXPECT_EQ(c.slot, got.slot);
        EXPECT_EQ(c.second, got.second);
    }
}

class ListenerTest : public DeviceFrameTest {
protected:
    ListenerTest() { m_Keyboard.PlugWired(m_Bus); }
    // The pages' listeners and interfaces must be gone before the bus is.
    ~ListenerTest() override {
        auto* root = m_Host.Root();
        // Takes index 0 each time because the list shrinks. The true argument keeps Remove from
        // deleting the child, which leaves the delete below as the only one.
        while (root->GetCount() > 0) {
            DuiLib::CControlUI* child = root->GetItemAt(0);
            root->Remove(child, true);
            delete child;
        }
    }

    std::wstring Path() const { return m_Keyboard.GetWiredListenerPath(); }
    void Send(uint16_t code) { EmuKeyboard::SendInputCode(*m_Keyboard.WiredListener(), code); }

    // Declared before the keyboard and so destroyed after it. Both are destroyed before the base
    // fixture's host, which is why the destructor above empties the root itself.
    EmuBus m_Bus;
    EmuKeyboard m_Keyboard{0x320F, 0x5064};
};

TEST_F(ListenerTest, InputCodesReachTheUiThreadPerDevice) {
    ASSERT_TRUE(m_Keyboard.Found());
    // A second device in the same tree, with no listener, shows that an event reaches only the
    // device it was posted for.
    CTestDevice* other = new CTestDevice;
    m_Host.Root()->Add(other);
    ASSERT_TRUE(m_Device->OpenListener(COlvaneUSBDevice::kOwnListener, Path().c_str()));
    ASSERT_TRUE(m_Device->IsListenerRunning(COlvaneUSBDevice::kOwnListener));

    Send(0x0402);
    ASSERT_TRUE(PumpUntil([&] { return Armed(1002) != 0; }));
    EXPECT_EQ(50u, Armed(1002));
    m_Tab->OnDeviceTimer(1002);
    EXPECT_EQ(1, m_Device->syncRequests);
    // Taking the code also clears it, so the second take gives 0.
    EXPECT_EQ(0x0402, m_Device->TakeLastSyncCode());
    EXPECT_EQ(0, m_Device->TakeLastSyncCode());
    EXPECT_EQ(0, other->TakeLastSyncCode());

    // The key code goes first, so it has been handled by the time the profile code arrives and
    // lastKey needs no wait of its own. Code 0x0505 means key 5 down, which the device packs as
    // 0x0501.
    Send(0x0505);
    Send(0x1153);
    ASSERT_TRUE(PumpUntil([&] { return m_Device->lastProfileCode != 0; }));
    EXPECT_EQ(0x1153, m_Device->lastProfileCode);
    EXPECT_EQ(GetCurrentThreadId(), m_Device->profileThread);
    EXPECT_EQ(0x0501, m_Device->lastKey.load());

    // Opening again stops the running listener first; the new one still hears the device.
    ASSERT_TRUE(m_Device->OpenListener(COlvaneUSBDevice::kOwnListener, Path().c_str()));
    // Cleared so that the pump waits for the new listener's code and is not satisfied by the old
    // one.
    m_Device->lastProfileCode = 0;
    Send(0x1002);
    ASSERT_TRUE(PumpUntil([&] { return m_Device->lastProfileCode != 0; }));
    EXPECT_EQ(0x1002, m_Device->lastProfileCode);
}

TEST_F(ListenerTest, SyncChannelsOpenReopenAndCloseByDeviceType) {
    m_Keyboard.PlugReceiver(m_Bus);
    const DuiLib::CDuiString wired = Path().c_str();
    const DuiLib::CDuiString receiver = m_Keyboard.GetReceiverListenerPath().c_str();
    const int own = COlvaneUSBDevice::kOwnListener;
    const int behind = COlvaneUSBDevice::kReceiverListener;

    // Types that have no listener interface open nothing.
    for (int type : {0, 4, 5, 8, 10}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(m_Device->OpenSyncChannel(wired, type));
    }
    EXPECT_FALSE(m_Device->IsListenerOpen(own));
    EXPECT_FALSE(m_Device->IsListenerOpen(behind));

    // Type 1 uses the device's own listener and type 9 the one behind the receiver, so both can
    // run side by side.
    ASSERT_TRUE(m_Device->OpenSyncChannel(wired, 1));
    ASSERT_TRUE(m_Device->OpenSyncChannel(receiver, 9));
    EXPECT_TRUE(m_Device->IsListenerRunning(own));
    EXPECT_TRUE(m_Device->IsListenerRunning(behind));

    // A reopen replaces the listener, and the new one hears the device.
    ASSERT_TRUE(m_Device->ReopenSyncChannel(wired, 1));
    EXPECT_TRUE(m_Device->IsListenerRunning(own));
    Send(0x1001);
    ASSERT_TRUE(PumpUntil([&] { return m_Device->lastProfileCode == 0x1001; }));
    // Opening again without a close stops the running listener first.
    ASSERT_TRUE(m_Device->OpenSyncChannel(receiver, 9));
    EmuKeyboard::SendInputCode(*m_Keyboard.ReceiverListener(), 0x1002);
    ASSERT_TRUE(PumpUntil([&] { return m_Device->lastProfileCode == 0x1002; }));

    // Both listeners sit in their reads; a close cancels and joins without waiting them out.
    ASSERT_TRUE(PumpUntil([&] { return m_Bus.GetPendingCount() == 2; }));
    m_Device->CloseSyncChannel(1);
    EXPECT_FALSE(m_Device->IsListenerRunning(own));
    EXPECT_FALSE(m_Device->IsListenerOpen(own));
    EXPECT_TRUE(m_Device->IsListenerRunning(behind));
    // The one read left is the receiver's: closing type 1 must not disturb type 9.
    EXPECT_EQ(1u, m_Bus.GetPendingCount());
    EXPECT_EQ(0u, m_Keyboard.WiredListener()->GetOpenHandleCount());
    m_Device->CloseSyncChannel(9);
    m_Device->CloseSyncChannel(9); // closed already: nothing
    EXPECT_FALSE(m_Device->IsListenerRunning(behind));
    EXPECT_EQ(0u, m_Bus.GetPendingCount());
    EXPECT_EQ(0u, m_Bus.GetOpenHandleCount());
}

TEST_F(ListenerTest, TheSingleInterfaceOfPadAndHeadsetOpensOnceUntilClosed) {
    for (int type : {3, 7}) {
        SCOPED_TRACE(type);
        const DuiLib::CDuiString path = Path().c_str();
        ASSERT_TRUE(m_Device->OpenSyncChannel(path, type));
        ASSERT_TRUE(PumpUntil([&] { return m_Bus.GetPendingCount() == 1; }));
        // Open again: the same handle and the same read stay.
        ASSERT_TRUE(m_Device->OpenSyncChannel(path, type));
        EXPECT_EQ(1u, m_Keyboard.WiredListener()->GetOpenHandleCount());
        EXPECT_EQ(1u, m_Bus.GetPendingCount());
        // A reopen does close it first, and the listener hears the device afterwards.
        m_Device->lastProfileCode = 0;
        ASSERT_TRUE(m_Device->ReopenSyncChannel(path, type));
        Send(0x1003);
        ASSERT_TRUE(PumpUntil([&] { return m_Device->lastProfileCode == 0x1003; }));
        // Both types share the own listener, so it must be closed before the next pass, or that
        // pass would begin with an open interface.
        m_Device->CloseSyncChannel(type);
        EXPECT_FALSE(m_Device->IsListenerRunning(COlvaneUSBDevice::kOwnListener));
        EXPECT_EQ(0u, m_Keyboard.WiredListener()->GetOpenHandleCount());
    }
}

TEST_F(ListenerTest, AnEventForADeviceThatIsGoneIsDropped) {
    ASSERT_TRUE(m_Device->OpenListener(COlvaneUSBDevice::kOwnListener, Path().c_str()));
    // Nothing pumps between here and the delete, so both messages are still queued when their
    // device goes.
    ASSERT_TRUE(m_Device->PostListenerEvent(COlvaneUSBDevice::ListenerEvent::ProfileSwitch, 0x1001));
    ASSERT_TRUE(m_Device->PostListenerEvent(COlvaneUSBDevice::ListenerEvent::SyncRequest, 50));
    // The tab lets go of the device before it is deleted, so no later timer can use a dangling
    // pointer.
    m_Tab->SetDevice(nullptr);
    m_Host.Root()->Remove(m_Device, true);
    delete m_Device;
    m_Device = nullptr;
    // Both posted messages are dispatched to a window that no longer has their device.
    int spins = 0;
    // The condition counts its own calls: five are false and the sixth is true, which gives the
    // pump five rounds to dispatch what is queued.
    PumpUntil([&] { return ++spins > 5; });
    // A sync request that got through would have armed this timer with its 50 ms.
    EXPECT_EQ(0u, Armed(1002));
}

TEST_F(ListenerTest, AStopJoinsWhetherOrNotTheReadHasStarted) {
    CHidDevice device;
    CCriticalSection lock;
    // Holds references to the device and the lock, so it is declared last and destroyed first.
    CDeviceListener listener(device, lock);
    // Stopping right after the start mostly lands before the thread's first read.
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(listener.Open(Path().c_str()));
        listener.Stop();
        EXPECT_FALSE(listener.IsRunning());
        EXPECT_EQ(0u, m_Bus.GetPendingCount());
    }
    // Stop ends the thread but keeps the handle, so Start alone brings a read back. Close, below,
    // gives up both.
    listener.Start();
    ASSERT_TRUE(PumpUntil([&] { return m_Bus.GetPendingCount() == 1; }));
    listener.Close();
    EXPECT_FALSE(listener.IsRunning());
    EXPECT_FALSE(listener.IsOpen());
    EXPECT_EQ(0u, m_Bus.GetPendingCount());
    EXPECT_EQ(0u, m_Keyboard.WiredListener()->GetOpenHandleCount());
}

TEST_F(ListenerTest, UnplugDuringAReadLeavesTheListenerWaitingForItsStop) {
    ASSERT_TRUE(m_Device->OpenListener(COlvaneUSBDevice::kOwnListener, Path().c_str()));
    // The read has to be in flight before the unplug, so that the unplug makes it fail.
    ASSERT_TRUE(PumpUntil([&] { return m_Bus.GetPendingCount() == 1; }));
    // Drops the waits recorded so far, so that only those after the unplug are counted.
    m_Bus.ClearWaitTimeouts();
    const DWORD start = GetTickCount();
    ASSERT_TRUE(m_Bus.Unplug(Path()));
    // The failed reads are retried on the stop event's time-out, not in a tight loop: bounded by
    // the time that passed, however slowly the machine pumps.
    PumpUntil([&] { return GetTickCount() - start >= 150; });
    const DWORD elapsed = GetTickCount() - start;
    // The division counts the full retry periods that fit in the elapsed time, and the 2 allows
    // for a wait begun at either edge.
    EXPECT_LE(m_Bus.GetWaitTimeouts().size(), size_t(elapsed / CDeviceListener::kRetryWaitMs + 2))
        << "after " << elapsed << " ms";
    m_Device->CloseListener(COlvaneUSBDevice::kOwnListener);
    EXPECT_FALSE(m_Device->IsListenerRunning(COlvaneUSBDevice::kOwnListener));
    EXPECT_FALSE(m_Device->IsListenerOpen(COlvaneUSBDevice::kOwnListener));
    // An unplug does not give the handle back by itself; the listener's close has to.
    EXPECT_EQ(0u, m_Bus.GetOpenHandleCount());
}

} // namespace
