#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/audio/AudioRecordProtocol.h"
#include "app/EmuShellHost.h"
#include "audiorecord/WavBuilder.h"
#include "devices/lighting/LedColor.h"
#include "devices/base/OlvaneUSBDevice.h"
#include "emu/EmuBus.h"
#include "emu/EmuKeyboard.h"
#include "pages/panels/DeviceOptionUI.h"

namespace {

using namespace AudioRecordProtocol;

// The music style's colours: a key whose bar is up shows the foreground blue, a dark key the grey.
constexpr uint8_t kForegroundBlue = 250;
constexpr uint8_t kBackgroundGrey = 5;

// The real companion, started on a WAV file. A companion still running at destruction belongs to a
// test that failed before it could stop it: it is ended so that it cannot hold the mutex for the next.
struct CompanionProcess {
    PROCESS_INFORMATION info{};
    bool Start(const std::wstring& wavPath) {
        std::wstring line = L"\"" AUDIORECORD_EXE L"\" --wav \"" + wavPath + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        return CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &info) !=
               0;
    }
    // The exit code, or STILL_ACTIVE when it did not end within timeoutMs.
    DWORD WaitExit(DWORD timeoutMs) {
        DWORD code = STILL_ACTIVE;
        if (WaitForSingleObject(info.hProcess, timeoutMs) == WAIT_OBJECT_0)
            GetExitCodeProcess(info.hProcess, &code);
        return code;
    }
    ~CompanionProcess() {
        if (!info.hProcess)
            return;
        if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(info.hProcess, 99);
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
};

// Tones that step through the keyboard's bands every 30 ms, so that consecutive spectrum frames differ
// in several bands; each tone sits on the middle of a band's bins (bin k is k * 48000 / 1024 Hz).
std::vector<uint8_t> SteppingTones() {
    const int rate = 48000;
    const int segment = rate * 30 / 1000;
    WavBuilder wav;
    wav.channels = 1;
    wav.rate = rate;
    for (int repeat = 0; repeat < 5; ++repeat) {
        for (int band = 1; band < 24; band += 2) {
            const double hz = (5 * band + 1) * double(rate) / kFftSize;
            const std::vector<double> tone = WavBuilder::Sine(hz, 0.8, rate, segment, 1);
            wav.samples.insert(wav.samples.end(), tone.begin(), tone.end());
        }
    }
    return wav.Build();
}

int LitKeys(const std::vector<LedColor>& frame) {
    return int(std::count_if(frame.begin(), frame.end(),
                             [](const LedColor& c) { return c.blue == kForegroundBlue && c.level > 0; }));
}

// The music style runs and every bar is down: keys show the background, none the foreground.
bool AllBarsDown(const std::vector<LedColor>& frame) {
    const bool background = std::any_of(frame.begin(), frame.end(), [](const LedColor& c) {
        return c.red == kBackgroundGrey && c.green == kBackgroundGrey && c.blue == kBackgroundGrey;
    });
    return background && LitKeys(frame) == 0;
}

// A real main window from the program's skin with the emulated keyboard attached through the device
// table and selected, its lighting set to the first music style.
class CompanionLevels : public ::testing::Test {
protected:
    CompanionLevels() : m_Keyboard(0x320F, 0x5064) {}

    void SetUp() override {
        ASSERT_TRUE(m_Keyboard.Found());
        ASSERT_TRUE(m_Host.Start());
        m_Keyboard.PlugWired(m_Bus);
        ScanIntoWindow(m_Host.Window());
        const std::vector<COlvaneUSBDevice*> keyboards = m_Host.Window().GetKeyboardDevices();
        ASSERT_FALSE(keyboards.empty());
        const int index = m_Host.Window().GetKeyboardIndex();
        ASSERT_TRUE(index >= 0 && size_t(index) < keyboards.size()) << "no keyboard selected";
        m_Device = keyboards[size_t(index)];
        ASSERT_TRUE(m_Device->IsCommandChannelOpen());
        CDeviceOptionUI* tab = m_Device->GetDeviceOption();
        ASSERT_NE(nullptr, tab);
        ASSERT_TRUE(tab->IsOptionSelected());
        // The connect read-out takes the device's record: the music style is chosen after it.
        ASSERT_TRUE(ShellHost::PumpUntil(
            [&] { return tab->GetArmedInterval(CDeviceOptionUI::TIMER_DEVICE_FRAME) != 0; }, 5000))
            << "the keyboard did not connect";

        AudioLightColors colours;
        colours.AudioMode = 0;
        colours.BkColorR = colours.BkColorG = colours.BkColorB = kBackgroundGrey;
        colours.FgColorB = kForegroundBlue;
        m_Device->SetAudioLightInfo(colours);
        LightInfoRecord light = m_Device->GetLightInfo();
        light.SelectItem = 29;
        light.Light = 4;
        m_Device->SetLightInfo(light);
        m_Device->ApplyProfile();
    }

    // Pumps until the keyboard's frame satisfies done; the frame timer paints it meanwhile.
    template <class F> bool PumpUntilFrame(F done, DWORD timeoutMs) {
        return ShellHost::PumpUntil([&] { return done(m_Device->GetFrame()); }, timeoutMs);
    }
    std::vector<int32_t> AudioFrame() {
        const int32_t* frame = m_Host.Window().GetAudioFrame();
        return std::vector<int32_t>(frame, frame + kFrameValues);
    }

    EmuBus m_Bus;
    EmuKeyboard m_Keyboard;
    ShellHost m_Host;
    ProfileTestFolder m_Files;
    COlvaneUSBDevice* m_Device = nullptr;
};

TEST_F(CompanionLevels, TheCompanionsFramesMoveTheKeyboardsBarsAndNobodyElsesDo) {
    ASSERT_TRUE(PumpUntilFrame(AllBarsDown, 3000)) << "the music style shows dark keys before any sound";

    const std::filesystem::path wavPath = m_Files.PathOf(L"tones.wav");
    {
        const std::vector<uint8_t> bytes = SteppingTones();
        std::ofstream(wavPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    CompanionProcess process;
    ASSERT_TRUE(process.Start(wavPath.wstring()));
    HWND companion = nullptr;
    ASSERT_TRUE(ShellHost::PumpUntil(
        [&] { return (companion = FindWindowW(kWindowClass, kWindowTitle)) != nullptr; }, 10000))
        << "the companion's window did not appear";

    CMainWnd& main = m_Host.Window();
    main.ConnectAudioRecord();
    ASSERT_EQ(companion, main.GetAudioRecordWindow());
    {
        SCOPED_TRACE("the companion's frames light bars, and the bars move with the tones");
        std::vector<LedColor> first;
        ASSERT_TRUE(PumpUntilFrame(
            [&](const std::vector<LedColor>& f) {
                if (LitKeys(f) == 0)
                    return false;
                if (first.empty())
                    first = f;
                return LitKeys(f) != LitKeys(first);
            },
            10000))
            << "lit keys: " << LitKeys(m_Device->GetFrame());
        const std::vector<int32_t> frame = AudioFrame();
        EXPECT_GT(*std::max_element(frame.begin(), frame.end()), kFullScale / 2)
            << "a tone at 0.8 of full scale";
    }

    // The companion stops sending; the bars fall back once no level arrives.
    const UINT control = RegisterWindowMessageW(kControlMessageName);
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutW(companion, control, kStopSending, 0, SMTO_ABORTIFHUNG, 5000, &answer));
    ASSERT_TRUE(PumpUntilFrame(AllBarsDown, 5000)) << "the bars did not fall after the companion stopped";

    // Loud frames that differ in every bin, as a forged sender would send them.
    std::vector<std::vector<int32_t>> loud(12, std::vector<int32_t>(kFrameValues));
    for (size_t i = 0; i < loud.size(); ++i)
        std::fill(loud[i].begin(), loud[i].end(), i % 2 ? kFullScale : 0);
    const auto sendAll = [&](HWND sender) {
        for (std::vector<int32_t>& values : loud) {
            COPYDATASTRUCT cds{kFrameData, DWORD(values.size() * 4), values.data()};
            SendMessageW(m_Host.Hwnd(), WM_COPYDATA, WPARAM(sender), LPARAM(&cds));
            ShellHost::Pump(0);
        }
    };
    HWND stranger = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, stranger);
    struct Case {
        const char* what;
        HWND sender;
    };
    const Case strangers[] = {
        {"another window", stranger}, {"no sender", nullptr}, {"the main window", m_Host.Hwnd()}};
    const std::vector<int32_t> before = AudioFrame();
    for (const Case& c : strangers) {
        SCOPED_TRACE(c.what);
        sendAll(c.sender);
        // A delivery would show within a few frame ticks.
        EXPECT_FALSE(PumpUntilFrame([](const std::vector<LedColor>& f) { return LitKeys(f) > 0; }, 400));
        EXPECT_EQ(before, AudioFrame());
    }
    DestroyWindow(stranger);
    {
        SCOPED_TRACE("the same frames under the companion's handle do light the bars");
        sendAll(companion);
        EXPECT_TRUE(PumpUntilFrame([](const std::vector<LedColor>& f) { return LitKeys(f) > 0; }, 3000));
    }

    main.StopAudioRecord();
    EXPECT_EQ(0u, process.WaitExit(10000)) << "the companion did not end after the stop codes";
    EXPECT_EQ(nullptr, FindWindowW(kWindowClass, kWindowTitle));
}

} // namespace

namespace {

// The audio-colour effect (mode 30) paints every key in the colour of the band record's first
// three bytes: each byte is a level of its own, not part of a wider number.
TEST_F(CompanionLevels, TheBandRecordsBytesAreTheAudioColourEffectsColour) {
    const std::wstring title = L"BandTest" + std::to_wstring(GetCurrentProcessId());
    const AudioRecordProtocol::Names names{title + L"AudioRecord", title + L"AudioRecord",
                                           title + L"AUDIORECORD"};
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = names.windowClass.c_str();
    RegisterClassW(&wc);
    HWND companion = CreateWindowExW(0, wc.lpszClassName, names.windowTitle.c_str(), WS_POPUP, 0, 0, 1, 1,
                                     nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, companion);
    CMainWnd& main = m_Host.Window();
    main.SetAudioRecordNames(names);
    main.ConnectAudioRecord();
    ASSERT_EQ(companion, main.GetAudioRecordWindow());

    LightInfoRecord light = m_Device->GetLightInfo();
    light.SelectItem = 30;
    light.Light = 4;
    m_Device->SetLightInfo(light);
    m_Device->ApplyProfile();

    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        uint8_t red, green, blue;
    };
    const Case cases[] = {
        {"six bytes", {10, 20, 30, 40, 50, 60}, 10, 20, 30},
        {"bytes above 127 stay positive levels", {200, 128, 255, 1, 2, 3}, 200, 128, 255},
        {"a longer record is cut at the buffer", std::vector<uint8_t>(40, 7), 7, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> record = c.record;
        COPYDATASTRUCT cds{kBandData, DWORD(record.size()), record.data()};
        SendMessageW(m_Host.Hwnd(), WM_COPYDATA, WPARAM(companion), LPARAM(&cds));
        EXPECT_TRUE(PumpUntilFrame(
            [&](const std::vector<LedColor>& f) {
                return !f.empty() && std::all_of(f.begin(), f.end(), [&](const LedColor& led) {
                    return led.red == c.red && led.green == c.green && led.blue == c.blue;
                });
            },
            3000))
            << "first key: " << int(m_Device->GetFrame()[0].red) << "," << int(m_Device->GetFrame()[0].green)
            << "," << int(m_Device->GetFrame()[0].blue);
    }
    DestroyWindow(companion);
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
}

} // namespace
