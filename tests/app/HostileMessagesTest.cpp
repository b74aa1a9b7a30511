#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/EmuShellHost.h"
#include "app/audio/AudioRecordProtocol.h"
#include "app/input/HookMessages.h"
#include "devices/base/OlvaneUSBDevice.h"
#include "emu/EmuBus.h"
#include "emu/EmuKeyboard.h"
#include "emu/EmuMouse.h"
#include "hookdll/HookProtocol.h"

// Messages from anyone, by the thousand, seeded so that a failure can be replayed: the window
// neither crashes nor hangs, and goes on working afterwards.
namespace {

// The main window with a keyboard and a mouse attached (so that frames and band records reach
// devices) and a stand-in companion window it is connected to.
class HostileMessages : public ::testing::Test {
protected:
    HostileMessages() : m_Keyboard(0x320F, 0x5064), m_Mouse(0x320F, 0x50EF) {}

    void SetUp() override {
        ASSERT_TRUE(m_Keyboard.Found() && m_Mouse.Found());
        RegisterHookMessages();
        ASSERT_TRUE(m_Host.Start());
        m_Keyboard.PlugWired(m_Bus);
        m_Mouse.PlugWired(m_Bus);
        ScanIntoWindow(m_Host.Window());
        ASSERT_FALSE(m_Host.Window().GetKeyboardDevices().empty());
        ASSERT_FALSE(m_Host.Window().GetMouseDevices().empty());

        const std::wstring title = L"HostileTest" + std::to_wstring(GetCurrentProcessId());
        m_Names = {title + L"AudioRecord", title + L"AudioRecord", title + L"AUDIORECORD"};
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = m_Names.windowClass.c_str();
        RegisterClassW(&wc);
        m_Companion = CreateWindowExW(0, wc.lpszClassName, m_Names.windowTitle.c_str(), WS_POPUP, 0, 0, 1, 1,
                                      nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(nullptr, m_Companion);
        m_Host.Window().SetAudioRecordNames(m_Names);
        m_Host.Window().ConnectAudioRecord();
        ASSERT_EQ(m_Companion, m_Host.Window().GetAudioRecordWindow());
    }
    void TearDown() override {
        if (m_Companion)
            DestroyWindow(m_Companion);
        UnregisterClassW(m_Names.windowClass.c_str(), GetModuleHandleW(nullptr));
    }

    // A frame the companion would send: afterwards the window still takes it whole.
    void ExpectAFrameIsStillTaken() {
        std::vector<int32_t> frame(AudioRecordProtocol::kFrameValues);
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = int32_t(i * 3 + 1);
        COPYDATASTRUCT cds{AudioRecordProtocol::kFrameData, DWORD(frame.size() * 4), frame.data()};
        SendMessageW(m_Host.Hwnd(), WM_COPYDATA, WPARAM(m_Companion), LPARAM(&cds));
        const int32_t* taken = m_Host.Window().GetAudioFrame();
        EXPECT_EQ(1, taken[0]);
        EXPECT_EQ(int32_t(499 * 3 + 1), taken[499]);
    }

    EmuBus m_Bus;
    EmuKeyboard m_Keyboard;
    EmuMouse m_Mouse;
    ShellHost m_Host;
    AudioRecordProtocol::Names m_Names;
    HWND m_Companion = nullptr;
};

} // namespace

// WM_COPYDATA of any kind and size, from the companion and from others; the data of a
// cross-process message is always readable for its size, so each case carries a buffer of the
// size it announces (or none with a size, as a same-process sender can pass).
TEST_F(HostileMessages, CopyDataOfAnySizeAndKind) {
    std::mt19937 random(20261219);
    const ULONG_PTR kinds[] = {0, 1, 2, 3, 5, 10, 0xFFFFFFFF};
    const DWORD sizes[] = {0, 1, 3, 4, 5, 6, 7, 23, 24, 25, 100, 1999, 2000, 2001, 4096, 65536};
    HWND strangers[] = {m_Companion, m_Companion, nullptr, m_Host.Hwnd(), GetDesktopWindow(), HWND(0x1234)};
    std::vector<uint8_t> data;
    for (int i = 0; i < 3000; ++i) {
        SCOPED_TRACE(testing::Message() << "case " << i);
        COPYDATASTRUCT cds = {};
        cds.dwData =
            random() % 4 == 0 ? ULONG_PTR(random()) : kinds[random() % (sizeof(kinds) / sizeof(kinds[0]))];
        cds.cbData =
            random() % 3 == 0 ? DWORD(random() % 5000) : sizes[random() % (sizeof(sizes) / sizeof(sizes[0]))];
        data.resize(cds.cbData);
        for (uint8_t& b : data)
            b = uint8_t(random() % 7 == 0 ? 0xFF : random());
        cds.lpData = random() % 50 == 0 ? nullptr : data.data();
        const HWND sender = strangers[random() % (sizeof(strangers) / sizeof(strangers[0]))];
        SendMessageW(m_Host.Hwnd(), WM_COPYDATA, WPARAM(sender), LPARAM(&cds));
        if (i % 200 == 0)
            ShellHost::Pump(0);
        ASSERT_TRUE(IsWindow(m_Host.Hwnd()));
    }
    ExpectAFrameIsStillTaken();
}

// Every hook and game message with any wParam and lParam, under every capture mode (kept without
// real hooks, so nothing reaches the system): the key and mouse messages carry packed values,
// never addresses, and the game events any kind and mode.
TEST_F(HostileMessages, HookMessagesWithAnyValuesUnderEveryCaptureMode) {
    std::mt19937 random(61912026);
    const int modes[] = {0,
                         HookProtocol::kModeSingleKey,
                         HookProtocol::kModeMacro,
                         HookProtocol::kModeMacroPrevious,
                         HookProtocol::kModeMacroLater,
                         HookProtocol::kModeMacroSingle,
                         2,
                         256,
                         512,
                         1024};
    const WPARAM keyMessages[] = {WM_KEYDOWN,   WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_LBUTTONDOWN,
                                  WM_XBUTTONUP, 0};
    CMainWnd& window = m_Host.Window();
    for (int mode : modes) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        if (mode)
            window.EnableInputCapture(mode, true, false, false);
        else
            window.EnableInputCapture(0, false, false, false);
        for (int i = 0; i < 300; ++i) {
            const int index = int(random() % HookProtocol::kHookMessageCount);
            const UINT message = HookMessage(index);
            ASSERT_NE(0u, message);
            WPARAM wParam = random() % 2 ? WPARAM(random()) : keyMessages[random() % 7];
            LPARAM lParam = LPARAM(random());
            if (random() % 5 == 0)
                lParam = random() % 2 ? LPARAM(-1) : LPARAM(0x80000000u);
            SendMessageW(m_Host.Hwnd(), message, wParam, lParam);
            if (i % 50 == 0)
                ShellHost::Pump(0);
            ASSERT_TRUE(IsWindow(m_Host.Hwnd())) << "message " << index;
        }
    }
    window.EnableInputCapture(0, false, false, false);
    // The temporary game lighting and whatever else was started run out without harm.
    ShellHost::Pump(200);
    ASSERT_TRUE(IsWindow(m_Host.Hwnd()));
    ExpectAFrameIsStillTaken();
}

// From the system's suspend to its automatic resume the devices are told the program does not
// drive their lighting, and hook, game and companion messages are ignored; a resume the user
// started is not enough.
TEST_F(HostileMessages, SuspendSilencesTheWindowUntilTheAutomaticResume) {
    CMainWnd& window = m_Host.Window();
    COlvaneUSBDevice* device = window.GetActiveDevice();
    ASSERT_NE(nullptr, device);
    COlvaneUSBDevice* mouse = window.GetMouseDevices().at(0);
    const int mode = device->GetLightInfo().SelectItem;
    const int gameMode = mode == 5 ? 6 : 5;
    std::vector<int32_t> frame(AudioRecordProtocol::kFrameValues, 77);
    COPYDATASTRUCT cds{AudioRecordProtocol::kFrameData, DWORD(frame.size() * 4), frame.data()};
    const UINT gameStart = HookMessage(HookProtocol::kGameStart);

    SendMessageW(m_Host.Hwnd(), WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    EXPECT_EQ(0, device->IsLightControlled());
    EXPECT_EQ(0, mouse->IsLightControlled());
    for (WPARAM resume : {WPARAM(0), WPARAM(PBT_APMRESUMESUSPEND)}) {
        SCOPED_TRACE(testing::Message() << "after power event " << resume);
        if (resume)
            SendMessageW(m_Host.Hwnd(), WM_POWERBROADCAST, resume, 0);
        SendMessageW(m_Host.Hwnd(), gameStart, 1, gameMode);
        SendMessageW(m_Host.Hwnd(), WM_COPYDATA, WPARAM(m_Companion), LPARAM(&cds));
        EXPECT_EQ(mode, device->GetLightInfo().SelectItem);
        EXPECT_NE(77, window.GetAudioFrame()[0]);
        EXPECT_EQ(0, device->IsLightControlled());
    }

    SendMessageW(m_Host.Hwnd(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    EXPECT_EQ(1, device->IsLightControlled());
    EXPECT_EQ(1, mouse->IsLightControlled());
    SendMessageW(m_Host.Hwnd(), gameStart, 1, gameMode);
    SendMessageW(m_Host.Hwnd(), WM_COPYDATA, WPARAM(m_Companion), LPARAM(&cds));
    EXPECT_EQ(gameMode, device->GetLightInfo().SelectItem);
    EXPECT_EQ(77, window.GetAudioFrame()[0]);
}
