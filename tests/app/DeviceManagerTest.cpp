/*
 * Runs a real main window against emulated USB devices and checks what arriving, leaving and
 * failing devices do to its pages, tabs, command channels and listeners. A test plugs devices into
 * the bus and calls Step; one scan pass over the window's own device table reports claimed and
 * freed rows to WindowSink, which passes them on as window messages. SendMessage returns after the
 * handler has run, so a test can check the outcome right after Step. Scan and handlers share the
 * device table, and some tests hold a notice back or send one by hand to put the two out of step.
 * The fixture builds the window before the scan and takes them down in reverse.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/discovery/DeviceScan.h"
#include "app/window/MainWnd.h"
#include "app/program/ProgramMessages.h"
#include "devices/base/DeviceControls.h"
#include "devices/base/OlvaneUSBDevice.h"
#include "emu/CommandLog.h"
#include "emu/EmuBus.h"
#include "emu/EmuHeadset.h"
#include "emu/EmuKeyboard.h"
#include "emu/EmuMouse.h"
#include "emu/EmuMousePad.h"
#include "link/catalog/DeviceCatalog.h"
#include "link/hid/HidCommandPacket.h"
#include "pages/widgets/DeviceKeyButtonUI.h"
#include "pages/panels/DeviceOptionUI.h"
#include "pages/common/PageControls.h"

namespace {

using namespace DuiLib;
using Indexes = std::vector<unsigned>;

// The main window with the three device notices routed to their handlers, as the dispatch does.
class RoutedMainWnd : public CMainWnd {
public:
    using CMainWnd::CMainWnd;
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override {
        switch (msg) {
        case WM_DEVICE_ADD:
            OnDeviceAdd(wParam, lParam);
            break;
        case WM_DEVICE_REMOVE:
            OnDeviceRemove(wParam, lParam);
            break;
        case WM_WIRELESS_LINK:
            OnWirelessLink(wParam, lParam);
            break;
        default:
            // The base class decides about other messages, so handled must stay as the base leaves
            // it and not be forced to TRUE below.
            return CMainWnd::HandleCustomMessage(msg, wParam, lParam, handled);
        }
        handled = TRUE;
        return 0;
    }
};

// Sends each claim and free to the window, as the discovery thread does.
struct WindowSink : IDeviceScanSink {
    // Records the row before sending, so the list is right even with delivery off. SendMessageW
    // blocks until OnDeviceAdd has returned, so the window has dealt with this row before the scan
    // goes on to the next. Returning true lets the pass continue.
    bool OnClaimed(unsigned index) override {
        claimed.push_back(index);
        if (deliver)
            SendMessageW(window, WM_DEVICE_ADD, index, 0);
        return true;
    }
    bool OnFreed(unsigned index) override {
        freed.push_back(index);
        if (deliver)
            SendMessageW(window, WM_DEVICE_REMOVE, index, 0);
        return true;
    }
    HWND window = nullptr;
    // When false, rows are claimed in the table but the window hears nothing. A test can then
    // change the device between the claim and the notice, and send the notice itself.
    bool deliver = true;
    Indexes claimed;
    Indexes freed;
};

// Takes its argument by value and changes that copy: L"a/b/" comes back as L"a\b\". RESOURCES_DIR
// may hold forward slashes, while the skin path is handed over in Windows form.
std::wstring BackslashPath(std::wstring s) {
    for (wchar_t& c : s)
        if (c == L'/')
            c = L'\\';
    return s;
}

class DeviceManagerTest : public ::testing::Test {
protected:
    // Whether the models were found is checked in SetUp, because ASSERT macros return from the
    // enclosing function and cannot be used in a constructor.
    DeviceManagerTest() : m_Keyboard(0x320F, 0x5064), m_Mouse(0x320F, 0x50EF) {}

    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs. m_Wnd is then null,
        // which DestroyWnd has to accept.
        ASSERT_TRUE(m_Keyboard.Found() && m_Mouse.Found() && m_Pad.Found() && m_Headset.Found());
        CPaintManagerUI::SetResourcePath(BackslashPath(RESOURCES_DIR L"/skin/").c_str());
        CResourceManager::GetInstance()->LoadResource(L"res.xml", nullptr);
        RegisterPageControls();
        RegisterDeviceControls();
        // Gives each test its own folder. The process id keeps parallel runs apart and the counter
        // keeps tests of one process apart: the second test of process 1234 uses devmgr_1234_2
        // under the temp directory.
        static int s_Count = 0;
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        m_AppData = std::wstring(temp) + L"devmgr_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                    std::to_wstring(++s_Count) + L"\\";
        std::filesystem::create_directories(m_AppData);
        MainWndOptions options;
        // This is a raw pointer into m_AppData. The string is a member that is not changed after
        // this and outlives the window, so the pointer stays valid.
        options.appDataDir = m_AppData.c_str();
        // Without workers, passes happen when a test calls Step, on the test's own thread, which
        // makes the order of plugging, scanning and checking repeatable.
        options.startWorkers = false;
        options.launchCompanion = false;
        m_Wnd = new RoutedMainWnd(options);
        ASSERT_NE(nullptr, m_Wnd->Create(nullptr, L"device manager test", WS_POPUP, 0, 0, 0, 1000, 640));
        // The table is filled before pages are made and before a scan can claim rows in it.
        // CreateDevicePages makes the start-up pages, which is why the tests count from three
        // tabs.
        m_Wnd->FillDeviceTable();
        m_Wnd->CreateDevicePages();
        m_Sink.window = m_Wnd->GetHWND();
        // The scan works on the window's own table, so a claim made by a pass is the same claim
        // the window's handlers look up.
        m_Scan = std::make_unique<CDeviceScan>(m_Wnd->GetDeviceTable());
    }

    // The window goes first because the folder was given to it as its data directory. The
    // error_code overload keeps a folder that cannot be removed from failing the test with an
    // exception.
    void TearDown() override {
        DestroyWnd();
        std::error_code ec;
        std::filesystem::remove_all(m_AppData, ec);
    }

    // Can be called twice: a test may destroy the window itself to look at what is left, and
    // TearDown then finds m_Wnd null. The scan is dropped first because it was built on the table
    // inside the window.
    void DestroyWnd() {
        m_Scan.reset();
        if (!m_Wnd)
            return;
        DestroyWindow(m_Wnd->GetHWND());
        MSG msg;
        // Takes any WM_QUIT posted during destruction off this thread's queue. Tests share the
        // thread, and a leftover quit message would reach the next one that reads messages.
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        // The fixture owns the window object and deletes it here, after its HWND has been
        // destroyed.
        delete m_Wnd;
        m_Wnd = nullptr;
    }

    // Runs one pass. The lists are cleared first, so afterwards they hold the rows of this pass
    // alone; a row that stayed claimed or stayed free does not appear.
    CDeviceScan::Result Step() {
        m_Sink.claimed.clear();
        m_Sink.freed.clear();
        return m_Scan->Step(m_Sink);
    }
    // Sends an add or remove notice without a scan behind it. The index is a row of the device
    // table and may be one that the table has not claimed.
    void Send(UINT msg, WPARAM index) { SendMessageW(m_Wnd->GetHWND(), msg, index, 0); }

    // Yields null both when no control has this name and when the control is of another type.
    template <class T> T* Named(LPCTSTR name) {
        return dynamic_cast<T*>(m_Wnd->GetPaintManager().FindControl(name));
    }
    CContainerUI* Bar() { return Named<CContainerUI>(L"device_select_layout"); }
    int Count(LPCTSTR container) {
        auto* c = Named<CContainerUI>(container);
        // A missing container gives -1, which cannot be mistaken for an empty one with 0 items.
        return c ? c->GetCount() : -1;
    }
    CDeviceOptionUI* Tab(int i) { return dynamic_cast<CDeviceOptionUI*>(Bar()->GetItemAt(i)); }
    bool NoticeShown() { return m_Wnd->GetPaintManager().FindControl(L"No_device_Link")->IsVisible(); }
    COlvaneUSBDevice* Keyboard0() { return m_Wnd->GetKeyboardDevices().at(0); }
    // Null unless there is exactly one mouse page, so a second page made by mistake fails a test
    // just as a missing one does.
    COlvaneUSBDevice* Mouse() {
        auto mice = m_Wnd->GetMouseDevices();
        return mice.size() == 1 ? mice[0] : nullptr;
    }
    // One keyboard shows up as two interfaces, the command one and the listener one, and each has
    // its own table row. Both have to go for both rows to be freed. m_KeyboardPath must have been
    // set by PlugWired before.
    void UnplugKeyboard() {
        m_Bus.Unplug(m_KeyboardPath);
        m_Bus.Unplug(m_Keyboard.GetWiredListenerPath());
    }
    void UnplugWiredMouse() {
        m_Bus.Unplug(m_MousePath);
        m_Bus.Unplug(m_Mouse.GetWiredListenerPath());
    }

    // Declared ahead of the emulated devices, so it is destroyed after them.
    EmuBus m_Bus;
    EmuKeyboard m_Keyboard;
    EmuMouse m_Mouse;
    EmuMousePad m_Pad;
    EmuHeadset m_Headset;
    std::wstring m_KeyboardPath;
    std::wstring m_MousePath;
    std::wstring m_AppData;
    RoutedMainWnd* m_Wnd = nullptr;
    std::unique_ptr<CDeviceScan> m_Scan;
    WindowSink m_Sink;
};

TEST_F(DeviceManagerTest, KeyboardAttachesToItsStartUpPageAndUnplugHidesItsTab) {
    ASSERT_EQ(3, Bar()->GetCount());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Tab(i)->IsOptionVisible());
    m_KeyboardPath = m_Keyboard.PlugWired(m_Bus);
    Step();
    // Row 11 is the keyboard's command interface and row 12 its consumer interface. Two notices
    // have therefore been handled by now, and both belong to one page.
    ASSERT_EQ((Indexes{11, 12}), m_Sink.claimed);

    EXPECT_EQ(3, Bar()->GetCount()) << "the page of the start-up keyboard serves it";
    COlvaneUSBDevice* keyboard = Keyboard0();
    ASSERT_EQ(Tab(0), keyboard->GetDeviceOption());
    CHidChannel& channel = keyboard->GetCommandChannel();
    // On the cable the channel is open, is not marked as the receiver's and uses chunks of 56;
    // through a receiver the tests below expect 24.
    EXPECT_TRUE(channel.m_Open.load());
    EXPECT_FALSE(channel.m_Receiver.load());
    EXPECT_EQ(56, channel.m_ChunkSize.load());
    EXPECT_TRUE(keyboard->IsListenerOpen(COlvaneUSBDevice::kOwnListener))
        << "the consumer row opens the listener";
    EXPECT_TRUE(Tab(0)->IsOptionVisible());
    EXPECT_TRUE(Tab(0)->IsOptionSelected());
    EXPECT_EQ(500u, Tab(0)->GetArmedInterval(CDeviceOptionUI::TIMER_DEVICE_CONNECT));
    EXPECT_EQ(keyboard, m_Wnd->GetActiveDevice());
    EXPECT_FALSE(NoticeShown());
    // Both values are filled in by the call. They start at values that differ from the expected 0
    // and 1, so a call that leaves them alone is noticed.
    int first = -1, count = 0;
    EXPECT_TRUE(m_Wnd->CountLinkedDevices(first, count));
    EXPECT_EQ(0, first);
    EXPECT_EQ(1, count);

    UnplugKeyboard();
    Step();
    EXPECT_EQ((Indexes{11, 12}), m_Sink.freed);
    EXPECT_FALSE(channel.m_Open.load());
    EXPECT_FALSE(keyboard->IsListenerOpen(COlvaneUSBDevice::kOwnListener));
    EXPECT_FALSE(Tab(0)->IsOptionVisible());
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ(nullptr, m_Wnd->GetActiveDevice());
    // Hiding the tab is not enough: channel and listener must have given back their handles, or
    // the bus would still count them.
    EXPECT_EQ(0u, m_Bus.GetOpenHandleCount());
}

TEST_F(DeviceManagerTest, ArrivingMouseGetsItsOwnPageAndTakesOverWhenTheSelectedKeyboardGoes) {
    m_KeyboardPath = m_Keyboard.PlugWired(m_Bus);
    // The keyboard gets a pass of its own so that its tab is linked and selected before the mouse
    // arrives. With both in one pass the test would not show that a newcomer leaves the selection
    // alone.
    Step();
    m_MousePath = m_Mouse.PlugWired(m_Bus);
    Step();
    ASSERT_EQ((Indexes{4, 5}), m_Sink.claimed);
    // Three start-up pages plus the new one. Tab bar, page container and power container must grow
    // together, because a tab finds its page and its power page by index, here 3 in both.
    EXPECT_EQ(4, Bar()->GetCount());
    EXPECT_EQ(4, Count(L"device_switch"));
    EXPECT_EQ(4, Count(L"device_power_switch"));
    COlvaneUSBDevice* mouse = Mouse();
    ASSERT_NE(nullptr, mouse);
    CDeviceOptionUI* tab = mouse->GetDeviceOption();
    ASSERT_EQ(Tab(3), tab);
    EXPECT_EQ(3, tab->GetBindTabLayoutIndex());
    EXPECT_EQ(3, tab->GetPowerTabIndex());
    // Two numberings meet here: the mouse has catalogue index 0 but is identified by row 4 of the
    // id table. Add and remove notices carry table rows.
    EXPECT_EQ(0, mouse->GetCatalogIndex());
    EXPECT_TRUE(mouse->GetDeviceIdRow().Equals(g_DeviceIdTable[4]));
    EXPECT_TRUE(tab->IsOptionVisible());
    EXPECT_FALSE(tab->IsOptionSelected()) << "a tab was linked already";
    EXPECT_TRUE(Tab(0)->IsOptionSelected());
    // Both of the mouse's rows lead to the same page, so a notice for either one finds it and no
    // second page is built.
    EXPECT_TRUE(m_Wnd->HasDevicePage(4));
    EXPECT_TRUE(m_Wnd->HasDevicePage(5));

    UnplugKeyboard();
    Step();
    EXPECT_TRUE(tab->IsOptionSelected()) << "the first other linked tab is selected";
    EXPECT_EQ(mouse, m_Wnd->GetActiveDevice());
    EXPECT_FALSE(NoticeShown());
}

TEST_F(DeviceManagerTest, ConsumerRowEnumeratedFirstBuildsThePageThatTheVendorRowThenAttaches) {
    // Plugs the listener ahead of the command interface, the reverse of the order in which
    // PlugWired gets them claimed. Claims follow the bus order, so the notice for row 5 reaches
    // the window before the one for row 4.
    m_Bus.Plug(m_Mouse.WiredListener());
    m_MousePath = m_Bus.Plug(m_Mouse.SharedWired());
    Step();
    ASSERT_EQ((Indexes{5, 4}), m_Sink.claimed);
    EXPECT_EQ(4, Bar()->GetCount()) << "one page for both rows";
    COlvaneUSBDevice* mouse = Mouse();
    ASSERT_NE(nullptr, mouse);
    EXPECT_TRUE(mouse->IsListenerOpen(COlvaneUSBDevice::kOwnListener));
    EXPECT_TRUE(mouse->GetCommandChannel().m_Open.load());
    EXPECT_TRUE(mouse->GetDeviceOption()->IsOptionSelected());
}

TEST_F(DeviceManagerTest, MouseThroughItsReceiverAloneHasOnePageFoundByItsWiredRow) {
    m_Mouse.PlugReceiver(m_Bus);
    Step();
    ASSERT_EQ((Indexes{6, 7}), m_Sink.claimed);
    ASSERT_EQ(4, Bar()->GetCount());
    COlvaneUSBDevice* mouse = Mouse();
    ASSERT_NE(nullptr, mouse);
    // The page is identified by the wired row 4 although the device came in through rows 6 and 7.
    // A cable plugged in later therefore finds this page and does not create another.
    EXPECT_TRUE(mouse->GetDeviceIdRow().Equals(g_DeviceIdTable[4]));
    EXPECT_TRUE(m_Wnd->HasDevicePage(6));
    EXPECT_TRUE(m_Wnd->HasDevicePage(7));
    CHidChannel& channel = mouse->GetCommandChannel();
    EXPECT_TRUE(channel.m_Open.load());
    EXPECT_TRUE(channel.m_Receiver.load());
    EXPECT_EQ(24, channel.m_ChunkSize.load());
    EXPECT_TRUE(mouse->IsListenerOpen(COlvaneUSBDevice::kReceiverListener));
    CDeviceOptionUI* tab = mouse->GetDeviceOption();
    // An open receiver says nothing about whether the mouse behind it is switched on, so the tab
    // waits for a confirmed link.
    EXPECT_FALSE(tab->IsOptionVisible()) << "hidden until the link is confirmed";

    // The connect timer finds the mouse behind the receiver: the link notice shows the tab.
    tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_CONNECT);
    EXPECT_TRUE(tab->IsOptionVisible());
    EXPECT_TRUE(tab->IsOptionSelected());
    EXPECT_EQ(mouse, m_Wnd->GetActiveDevice());

    // Timer handlers are called directly, so the test does not wait for real intervals. The link
    // timer sees that the mouse has gone and the tab is hidden, yet the channel stays open,
    // because the receiver itself is still plugged in.
    m_Mouse.Receiver().SetWirelessLinked(false);
    tab->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_LINK);
    EXPECT_FALSE(tab->IsOptionVisible()) << "a lost link hides the tab";
    EXPECT_TRUE(channel.m_Open.load());

    m_Bus.Unplug(m_Mouse.Receiver().GetPath());
    m_Bus.Unplug(m_Mouse.GetReceiverListenerPath());
    Step();
    EXPECT_EQ((Indexes{6, 7}), m_Sink.freed);
    EXPECT_FALSE(channel.m_Open.load());
    EXPECT_FALSE(mouse->IsListenerOpen(COlvaneUSBDevice::kReceiverListener));
}

TEST_F(DeviceManagerTest, CableAndReceiverSwitchTheCommandChannelAndTheCableWins) {
    m_MousePath = m_Mouse.PlugWired(m_Bus);
    Step();
    COlvaneUSBDevice* mouse = Mouse();
    ASSERT_NE(nullptr, mouse);
    CHidChannel& channel = mouse->GetCommandChannel();
    CDeviceOptionUI* tab = mouse->GetDeviceOption();

    // The receiver arrives beside the cable: only its listener opens.
    m_Mouse.PlugReceiver(m_Bus);
    Step();
    ASSERT_EQ((Indexes{6, 7}), m_Sink.claimed);
    // The channel was already on the cable, and the receiver's command row must not take it over.
    // Row 7 still opens the receiver listener, so both ways in are known at once.
    EXPECT_FALSE(channel.m_Receiver.load());
    EXPECT_EQ(56, channel.m_ChunkSize.load());
    EXPECT_TRUE(mouse->IsListenerOpen(COlvaneUSBDevice::kReceiverListener));
    EXPECT_EQ(4, Bar()->GetCount());

    // The cable goes: the channel moves to the receiver and commands go there.
    UnplugWiredMouse();
    Step();
    ASSERT_EQ((Indexes{4, 5}), m_Sink.freed);
    // The page has one command channel. Freeing row 4 closes the cable path and moves the channel
    // to the receiver claimed earlier, without a new claim. The chunk size has to follow, from 56
    // to 24, or commands would be cut for the wrong interface.
    EXPECT_TRUE(channel.m_Open.load());
    EXPECT_TRUE(channel.m_Receiver.load());
    EXPECT_EQ(24, channel.m_ChunkSize.load());
    EXPECT_FALSE(mouse->IsListenerOpen(COlvaneUSBDevice::kOwnListener));
    EXPECT_TRUE(tab->IsOptionVisible());
    EXPECT_EQ(500u, tab->GetArmedInterval(CDeviceOptionUI::TIMER_DEVICE_CONNECT))
        << "the receiver's link is checked from the connect timer";
    // Clears the log so that the BEGIN found afterwards can only come from this call. It proves
    // that commands really reach the receiver and that the flags above are not merely set.
    m_Mouse.Receiver().ClearReceived();
    channel.SendBegin();
    EXPECT_EQ("BEGIN", CommandLog(m_Mouse.Receiver().GetReceived()).Text());

    // The cable comes back: the channel returns to it.
    m_MousePath = m_Mouse.PlugWired(m_Bus);
    Step();
    ASSERT_EQ((Indexes{4, 5}), m_Sink.claimed);
    EXPECT_TRUE(channel.m_Open.load());
    EXPECT_FALSE(channel.m_Receiver.load());
    EXPECT_EQ(56, channel.m_ChunkSize.load());
    EXPECT_TRUE(mouse->IsListenerOpen(COlvaneUSBDevice::kOwnListener));
    EXPECT_TRUE(tab->IsOptionVisible());
    m_Mouse.Wired().ClearReceived();
    channel.SendBegin();
    EXPECT_EQ("BEGIN", CommandLog(m_Mouse.Wired().GetReceived()).Text());

    // The receiver goes beside the cable: the channel keeps the cable.
    m_Bus.Unplug(m_Mouse.Receiver().GetPath());
    m_Bus.Unplug(m_Mouse.GetReceiverListenerPath());
    Step();
    // Freeing the receiver's rows must close the receiver listener alone. A handler that closed
    // the channel without asking which path it uses would cut off the mouse on its cable.
    EXPECT_TRUE(channel.m_Open.load());
    EXPECT_FALSE(channel.m_Receiver.load());
    EXPECT_FALSE(mouse->IsListenerOpen(COlvaneUSBDevice::kReceiverListener));
}

TEST_F(DeviceManagerTest, ForgedNoticesDoNothing) {
    // Row 4 exists but is not claimed, and 9999 lies outside the table. Neither may create a page
    // or mark a row, so the handler has to check the index and the row's state before acting.
    Send(WM_DEVICE_ADD, 4);
    Send(WM_DEVICE_ADD, 9999);
    EXPECT_EQ(3, Bar()->GetCount()) << "no page for a row nobody claimed";
    EXPECT_FALSE(m_Wnd->GetDeviceTable().IsClaimed(4));

    m_KeyboardPath = m_Keyboard.PlugWired(m_Bus);
    Step();
    // The rows are claimed and their interfaces still plugged in; no pass has freed them. The
    // notice alone must not close anything: a removal counts once the scan has freed the row in
    // the table.
    Send(WM_DEVICE_REMOVE, 11);
    Send(WM_DEVICE_REMOVE, 12);
    EXPECT_TRUE(Keyboard0()->GetCommandChannel().m_Open.load());
    EXPECT_TRUE(Keyboard0()->IsListenerOpen(COlvaneUSBDevice::kOwnListener));
    EXPECT_TRUE(Tab(0)->IsOptionVisible());
}

// A lost-link notice is the receiver's: for a device on its cable it hides nothing, whoever sends it.
TEST_F(DeviceManagerTest, ALostLinkNoticeForADeviceOnItsCableHidesNothing) {
    m_MousePath = m_Mouse.PlugWired(m_Bus);
    Step();
    COlvaneUSBDevice* mouse = Mouse();
    ASSERT_NE(nullptr, mouse);
    CDeviceOptionUI* tab = mouse->GetDeviceOption();
    ASSERT_TRUE(tab->IsOptionVisible());
    // This notice carries the catalogue index, not the table row used by the add and remove
    // notices. An lParam of 0 reports the link as lost.
    SendMessageW(m_Wnd->GetHWND(), WM_WIRELESS_LINK, WPARAM(mouse->GetCatalogIndex()), 0);
    EXPECT_TRUE(tab->IsOptionVisible());
    EXPECT_TRUE(mouse->GetCommandChannel().m_Open.load());
}

// A consumer interface that will not open is released like a command row: the next pass claims
// it again and the listener opens then.
TEST_F(DeviceManagerTest, AConsumerInterfaceThatWillNotOpenIsTriedAgainNextPass) {
    m_KeyboardPath = m_Keyboard.PlugWired(m_Bus);
    // With delivery off, the pass claims both rows after its trial opens succeed, and the notices
    // stay pending until the test sends them.
    m_Sink.deliver = false;
    Step();
    ASSERT_EQ((Indexes{11, 12}), m_Sink.claimed);
    Send(WM_DEVICE_ADD, 11);
    // The fault is set after the pass. Set earlier, it would make the scan's own trial open fail,
    // and row 12 would not be claimed at all, so the failure at attach would not be reached.
    m_Keyboard.WiredListener()->SetOpenFault(EmuOpenFault::AccessDenied);
    Send(WM_DEVICE_ADD, 12);
    EXPECT_FALSE(Keyboard0()->IsListenerOpen(COlvaneUSBDevice::kOwnListener));
    EXPECT_FALSE(m_Wnd->GetDeviceTable().IsClaimed(12));

    m_Keyboard.WiredListener()->SetOpenFault(EmuOpenFault::None);
    m_Sink.deliver = true;
    Step();
    // Row 11 attached normally and kept its claim, so just the released row 12 comes up again.
    EXPECT_EQ((Indexes{12}), m_Sink.claimed);
    EXPECT_TRUE(Keyboard0()->IsListenerOpen(COlvaneUSBDevice::kOwnListener));
    EXPECT_TRUE(Keyboard0()->GetCommandChannel().m_Open.load());
}

TEST_F(DeviceManagerTest, AnInterfaceThatWillNotOpenAtAttachIsReleasedForTheNextPass) {
    m_KeyboardPath = m_Keyboard.PlugWired(m_Bus);
    m_Sink.deliver = false;
    Step();
    ASSERT_EQ((Indexes{11, 12}), m_Sink.claimed);
    // The interface fails between the scan's trial open and the window's own open, so the window
    // must handle a claimed row that it cannot use.
    m_Keyboard.Wired().SetOpenFault(EmuOpenFault::AccessDenied);
    Send(WM_DEVICE_ADD, 11);
    EXPECT_FALSE(Keyboard0()->GetCommandChannel().m_Open.load());
    EXPECT_FALSE(Tab(0)->IsOptionVisible()) << "no linked tab for a dead channel";
    // Releasing the claim is what makes a retry possible: the scan passes over claimed rows, so a
    // row left claimed with a dead channel would stay dead until it was unplugged.
    EXPECT_FALSE(m_Wnd->GetDeviceTable().IsClaimed(11));
    // The listener does not depend on the command channel and opens even though row 11 has just
    // failed.
    Send(WM_DEVICE_ADD, 12);
    EXPECT_TRUE(Keyboard0()->IsListenerOpen(COlvaneUSBDevice::kOwnListener));

    m_Keyboard.Wired().SetOpenFault(EmuOpenFault::None);
    m_Sink.deliver = true;
    Step();
    EXPECT_EQ((Indexes{11}), m_Sink.claimed);
    EXPECT_TRUE(Keyboard0()->GetCommandChannel().m_Open.load());
    EXPECT_TRUE(Tab(0)->IsOptionVisible());
}

TEST_F(DeviceManagerTest, TeardownRenumbersTheOtherTabsAndDestructionDestroysEveryPage) {
    m_KeyboardPath = m_Keyboard.PlugWired(m_Bus);
    m_MousePath = m_Mouse.PlugWired(m_Bus);
    m_Pad.Plug(m_Bus);
    m_Headset.Plug(m_Bus);
    Step();
    // Three start-up pages plus mouse, pad and headset, all from a single pass. The mouse is
    // plugged in before the pad so that the pad's page lies behind the one removed below.
    ASSERT_EQ(6, Bar()->GetCount());
    ASSERT_EQ(1u, m_Wnd->GetMousePadDevices().size());
    ASSERT_EQ(1u, m_Wnd->GetHeadsetDevices().size());
    COlvaneUSBDevice* pad = m_Wnd->GetMousePadDevices()[0];
    COlvaneUSBDevice* headset = m_Wnd->GetHeadsetDevices()[0];
    EXPECT_TRUE(pad->IsListenerOpen(COlvaneUSBDevice::kOwnListener));
    EXPECT_TRUE(headset->GetCommandChannel().m_Open.load());
    // Read before the mouse page goes, to compare with the position afterwards.
    const int padPage = pad->GetDeviceOption()->GetBindTabLayoutIndex();

    // Pages behind the removed one move up by one. If the pad was at 4, its tab must now sit at 3
    // and point to page 3 and power page 3; a stale index would open the page of another device.
    m_Wnd->DestroyMousePage(4);
    EXPECT_TRUE(m_Wnd->GetMouseDevices().empty());
    EXPECT_EQ(5, Bar()->GetCount());
    EXPECT_EQ(5, Count(L"device_switch"));
    EXPECT_EQ(5, Count(L"device_power_switch"));
    CDeviceOptionUI* padTab = pad->GetDeviceOption();
    EXPECT_EQ(padPage - 1, padTab->GetBindTabLayoutIndex());
    EXPECT_EQ(padPage - 1, padTab->GetPowerTabIndex());
    EXPECT_EQ(padTab, Tab(padPage - 1));
    EXPECT_EQ(pad, Named<CContainerUI>(L"device_switch")->GetItemAt(padPage - 1));

    // Destroys the window inside the test, while the bus can still be asked for open handles.
    // TearDown calls this again and finds nothing to do.
    DestroyWnd();
    EXPECT_EQ(0u, m_Bus.GetOpenHandleCount()) << "every page closed its channels and listeners";
}

TEST_F(DeviceManagerTest, MouseSelectionEndReadsTheLightFileOnlyForACompleteSelectionInsideTheFrame) {
    // m_AppData ends in a backslash, so this creates a file named just .json inside the test's
    // folder.
    std::ofstream(std::filesystem::path(m_AppData + L".json")) << "{}\n";
    m_MousePath = m_Mouse.PlugWired(m_Bus);
    Step();
    COlvaneUSBDevice* mouse = Mouse();
    ASSERT_NE(nullptr, mouse);
    ASSERT_EQ(mouse, m_Wnd->GetActiveDevice());
    const int leds = mouse->GetLightCount();
    // The cases leave out LED 1, which exists only if there are at least two.
    ASSERT_GT(leds, 1);

    // One selection and whether its end should write the mouse's configuration. Just one LED can
    // be left unselected, and hidden applies to that LED's button.
    struct Case {
        const char* name;
        int unselected; // LED left unselected, -1 none
        bool hidden;    // that LED's button is hidden
        int extra;      // an extra selected button "light_<extra>", -1 none
        bool writes;
    };
    // Every visible LED of the frame must be selected for a write. A hidden button does not count
    // as left out. A name beyond the frame, such as light_4000, neither prevents a write nor makes
    // up for an LED that is missing.
    const Case cases[] = {
        {"every LED selected", -1, false, -1, true},
        {"one visible LED left out", 1, false, -1, false},
        {"the LED left out is hidden", 1, true, -1, true},
        {"a name beyond the frame", -1, false, 4000, true},
        {"a name beyond the frame with one left out", 1, false, 4000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh panel for each case. It owns the buttons added to it and deletes them when it
        // goes out of scope.
        CHorizontalLayoutUI panel;
        // Runs one step further when the case has an extra button. With 10 LEDs and extra 4000,
        // steps 0 to 9 name light_0 to light_9 and step 10 names light_4000.
        for (int i = 0; i < leds + (c.extra >= 0 ? 1 : 0); ++i) {
            auto* button = new CDeviceKeyButtonUI;
            CDuiString name;
            name.Format(L"light_%d", i < leds ? i : c.extra);
            button->SetName(name.GetData());
            button->SetKeySelected(i == c.unselected ? 0 : 1);
            if (i == c.unselected && c.hidden)
                button->SetVisible(false);
            panel.Add(button);
        }
        // Drops what the device received earlier, so a configuration write counted below belongs
        // to this case.
        m_Mouse.Wired().ClearReceived();
        m_Wnd->OnMouseLightSelectEnd(&panel);
        EXPECT_EQ(c.writes, CommandLog(m_Mouse.Wired().GetReceived()).Count(CMD_WRITE_CONFIG) > 0);
    }
}

} // namespace
