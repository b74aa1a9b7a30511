/*
 * Starts the companion program as a real process and talks to it from outside: it finds the window
 * by class and title, sends control codes with Control, and lets a window of its own collect the
 * frames and band records sent back. TargetProc stores them in g_Received, which the first test
 * reads after PumpUntil has let messages in. The stages of that test build on one another: the
 * target set early on serves the later start, and one companion must have ended before the next
 * can run, since a second copy gives up at once.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "WavBuilder.h"
#include "audiorecord/AudioRecordProtocol.h"

using namespace AudioRecordProtocol;

namespace {

// What the hidden test window received from the companion.
struct Received {
    HWND sender = nullptr;
    std::vector<std::vector<int32_t>> frames;
    std::vector<std::vector<uint8_t>> bands;
    // Counts WM_COPYDATA messages whose id and size match neither record. TRUE is answered for
    // these too, so this count is their only trace.
    int otherSizes = 0;
};
Received g_Received;

LRESULT CALLBACK TargetProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COPYDATA) {
        const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        g_Received.sender = reinterpret_cast<HWND>(wParam);
        const auto* p = static_cast<const uint8_t*>(cds->lpData);
        if (cds->dwData == kCopySpectrum && cds->cbData == kSpectrumBins * sizeof(int32_t)) {
            std::vector<int32_t> frame(kSpectrumBins);
            // The bytes behind lpData are valid only while the message is handled, so they are
            // copied; the size test above keeps the copy within both buffers.
            std::memcpy(frame.data(), p, cds->cbData);
            g_Received.frames.push_back(frame);
        } else if (cds->dwData == kCopyBands && cds->cbData == kBandCount) {
            g_Received.bands.emplace_back(p, p + kBandCount);
        } else {
            ++g_Received.otherSizes;
        }
        return TRUE;
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

// Pumps the thread's messages until done() holds or timeoutMs passes; true when done() held.
template <class F> bool PumpUntil(F done, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    // done() is asked before the clock, so a condition met during the last wait still counts.
    while (!done()) {
        const ULONGLONG now = GetTickCount64();
        if (now >= end)
            return false;
        // Waits at most 50 ms at a time because a condition such as FindWindowW can come true
        // without a message for this thread. A 300 ms timeout thus means about six rounds when
        // nothing arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(end - now, 50)),
                                  QS_ALLINPUT);
        MSG msg;
        // PeekMessageW also runs the window procedure for messages sent from other processes,
        // which is how WM_COPYDATA reaches TargetProc here.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    return true;
}

struct Process {
    PROCESS_INFORMATION info{};
    bool Start(const std::wstring& arguments) {
        // CreateProcessW may write into the command line, so it needs a modifiable buffer; the
        // quotes keep a path with blanks in one piece.
        std::wstring line = L"\"" AUDIORECORD_EXE L"\" " + arguments;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        return CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &info) !=
               0;
    }
    // The exit code, or STILL_ACTIVE when it did not end within timeoutMs.
    DWORD WaitExit(DWORD timeoutMs) {
        // Doubles as the answer for a timeout, so a call with 0 just asks whether the process
        // still runs.
        DWORD code = STILL_ACTIVE;
        if (WaitForSingleObject(info.hProcess, timeoutMs) == WAIT_OBJECT_0)
            GetExitCodeProcess(info.hProcess, &code);
        return code;
    }
    // Runs also when a failed ASSERT leaves the test early. The handles are non-null only after a
    // successful Start.
    ~Process() {
        if (info.hProcess) {
            // A companion a failed test left running must not hold the mutex for the next run.
            if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(info.hProcess, 99);
            CloseHandle(info.hProcess);
            CloseHandle(info.hThread);
        }
    }
};

std::wstring MakeTempFolder() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    // The process id keeps test processes that run side by side out of each other's folder.
    std::wstring dir = std::wstring(base) + L"audiorecord_test_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

void WriteFile(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    DWORD written = 0;
    ::WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // Closed before the size is checked, so a failed check leaves no handle open. The file was
    // opened without sharing, and the companion could not read it until then.
    CloseHandle(f);
    ASSERT_EQ(bytes.size(), written);
}

// Returns the companion's answer, or -1 when it gave none within five seconds, which cannot be
// mistaken for 0 or 1. While it waits, this thread still handles messages sent to it, so
// TargetProc can run inside this call.
LRESULT Control(HWND companion, UINT message, WPARAM code, LPARAM lParam = 0) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(companion, message, code, lParam, SMTO_ABORTIFHUNG, 5000, &result))
        return -1;
    return static_cast<LRESULT>(result);
}

// One test for the whole life of the process: the companion is single-instance, and CTest runs
// the tests of this executable side by side.
TEST(AudioRecordProcess, ServesTheToneOfAWavFileUnderTheControlCodes) {
    const std::wstring dir = MakeTempFolder();
    const int rate = 48000;
    // Bin 20 is 20 * 48000 / kFftSize = 937.5 Hz, which makes 1875 full periods in the two seconds
    // of the file.
    const int toneBin = 20;
    WavBuilder wav;
    wav.channels = 2;
    wav.rate = rate;
    // Two seconds hold a whole number of periods, so the loop has no click.
    wav.samples = WavBuilder::Sine(toneBin * static_cast<double>(rate) / kFftSize, 0.5, rate, 2 * rate, 2);
    const std::wstring tonePath = dir + L"\\tone.wav";
    const std::wstring badPath = dir + L"\\bad.wav";
    WriteFile(tonePath, wav.Build());
    // Seven bytes: the RIFF tag, then a size field cut off after three of its four bytes.
    WriteFile(badPath, std::vector<uint8_t>{'R', 'I', 'F', 'F', 1, 2, 3});

    {
        SCOPED_TRACE("an unusable WAV file ends the process with 2");
        Process bad;
        ASSERT_TRUE(bad.Start(L"--wav \"" + badPath + L"\""));
        EXPECT_EQ(2u, bad.WaitExit(10000));
    }

    // The system gives the same number to every process that registers this name, so no fixed
    // message id has to be agreed on.
    const UINT control = RegisterWindowMessageW(kControlMessageName);
    WNDCLASSW wc{};
    wc.lpfnWndProc = TargetProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"AudioRecordTestTarget";
    RegisterClassW(&wc);
    HWND target = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    ASSERT_NE(nullptr, target);

    Process companion;
    ASSERT_TRUE(companion.Start(L"--wav \"" + tonePath + L"\""));
    HWND window = nullptr;
    ASSERT_TRUE(
        PumpUntil([&] { return (window = FindWindowW(kWindowClass, kWindowTitle)) != nullptr; }, 10000))
        << "the companion's window did not appear";
    {
        SCOPED_TRACE("the mutex is held: a second copy ends at once with 1");
        HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, kMutexName);
        EXPECT_NE(nullptr, mutex);
        // A named mutex exists as long as a handle to it is open. One kept here could make the
        // companion of the last stage take itself for a second copy.
        if (mutex)
            CloseHandle(mutex);
        Process second;
        ASSERT_TRUE(second.Start(L"--wav \"" + tonePath + L"\""));
        EXPECT_EQ(1u, second.WaitExit(10000));
    }

    {
        SCOPED_TRACE("target and reset alone send nothing");
        EXPECT_EQ(1, Control(window, control, kSetTarget, reinterpret_cast<LPARAM>(target)));
        EXPECT_EQ(1, Control(window, control, kResetCapture));
        // Here the timeout is the wanted result: 300 ms pass without a frame.
        EXPECT_FALSE(PumpUntil([] { return !g_Received.frames.empty(); }, 300));
    }
    {
        SCOPED_TRACE("colour block taken, short or foreign blocks refused, unknown code answered 0");
        int32_t colour[10] = {3, 1, 9};
        COPYDATASTRUCT block{kCopyColour, kColourBlockSize, colour};
        EXPECT_EQ(TRUE, Control(window, WM_COPYDATA, reinterpret_cast<WPARAM>(target),
                                reinterpret_cast<LPARAM>(&block)));
        block.cbData = 4;
        EXPECT_EQ(FALSE, Control(window, WM_COPYDATA, reinterpret_cast<WPARAM>(target),
                                 reinterpret_cast<LPARAM>(&block)));
        // The size is right but the id belongs to the other direction, so the id has to be checked
        // as well as the size.
        COPYDATASTRUCT foreign{kCopySpectrum, kColourBlockSize, colour};
        EXPECT_EQ(FALSE, Control(window, WM_COPYDATA, reinterpret_cast<WPARAM>(target),
                                 reinterpret_cast<LPARAM>(&foreign)));
        EXPECT_EQ(0, Control(window, control, 6));
        // The refused handle must not replace the target set before, because the next stage gets
        // its frames without setting it again.
        EXPECT_EQ(0, Control(window, control, kSetTarget, 0x1234560)) << "not a window";
    }
    {
        SCOPED_TRACE("start: frames with the tone's bin on top, each followed by a band record");
        EXPECT_EQ(1, Control(window, control, kStartSending));
        ASSERT_TRUE(
            PumpUntil([] { return g_Received.frames.size() >= 10 && g_Received.bands.size() >= 10; }, 10000))
            << g_Received.frames.size() << " frames";
        EXPECT_EQ(window, g_Received.sender);
        EXPECT_EQ(0, g_Received.otherSizes);
        for (size_t i = 0; i < g_Received.frames.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "frame " << i);
            const std::vector<int32_t>& f = g_Received.frames[i];
            EXPECT_EQ(toneBin, std::max_element(f.begin(), f.end()) - f.begin());
            EXPECT_NEAR(0.5 * kFullScale, f[toneBin], 0.02 * kFullScale);
        }
        // 937.5 Hz at half scale: band 2 (400-1000 Hz) at -6 dB, the others far below.
        const std::vector<uint8_t>& bands = g_Received.bands.back();
        // A level falls by 4.25 per dB from 255, reaching 0 at -60 dB, so half scale, -6.02 dB,
        // gives 255 - 25.6 = 229.
        EXPECT_NEAR(229, bands[2], 2);
        for (int b : {0, 4, 5})
            EXPECT_LT(bands[b], 100) << "band " << b;
    }
    {
        SCOPED_TRACE("stop: at most a frame already on its way arrives");
        EXPECT_EQ(1, Control(window, control, kStopSending));
        // Read after the stop was answered, so frames handled while Control waited are already
        // counted.
        const size_t atStop = g_Received.frames.size();
        // The condition never holds, so this simply pumps for 300 ms.
        PumpUntil([] { return false; }, 300);
        EXPECT_LE(g_Received.frames.size(), atStop + 1);
    }
    {
        SCOPED_TRACE("release and quit end the process");
        EXPECT_EQ(1, Control(window, control, kReleaseCapture));
        EXPECT_EQ(1, Control(window, control, kQuit));
        EXPECT_EQ(0u, companion.WaitExit(10000));
        EXPECT_FALSE(IsWindow(window));
    }
    {
        SCOPED_TRACE("the playback device, or silence where there is none, feeds frames all the same");
        // Emptied so that frames of the tone cannot satisfy the checks below.
        g_Received = Received();
        Process device;
        ASSERT_TRUE(device.Start(L""));
        HWND deviceWindow = nullptr;
        ASSERT_TRUE(PumpUntil(
            [&] { return (deviceWindow = FindWindowW(kWindowClass, kWindowTitle)) != nullptr; }, 10000));
        for (WPARAM code : {kSetTarget, kResetCapture, kStartSending})
            EXPECT_EQ(1, Control(deviceWindow, control, code,
                                 code == kSetTarget ? reinterpret_cast<LPARAM>(target) : 0));
        // Only arrival is checked, since the levels depend on what the machine is playing.
        EXPECT_TRUE(
            PumpUntil([] { return g_Received.frames.size() >= 3 && !g_Received.bands.empty(); }, 10000))
            << g_Received.frames.size() << " frames";
        for (WPARAM code : {kStopSending, kReleaseCapture, kQuit})
            EXPECT_EQ(1, Control(deviceWindow, control, code));
        EXPECT_EQ(0u, device.WaitExit(10000));
    }
    DestroyWindow(target);
    DeleteFileW(tonePath.c_str());
    DeleteFileW(badPath.c_str());
    RemoveDirectoryW(dir.c_str());
}

} // namespace

// A configuration program that ended without its stop codes: the companion ends by itself a few
// seconds after its target window has gone.
TEST(AudioRecordProcess, EndsWhenItsTargetWindowHasGone) {
    const std::wstring dir = MakeTempFolder();
    WavBuilder wav;
    wav.channels = 1;
    wav.rate = 48000;
    wav.samples = WavBuilder::Sine(1000.0, 0.5, wav.rate, wav.rate, 1);
    const std::wstring tonePath = dir + L"\\orphan.wav";
    WriteFile(tonePath, wav.Build());
    WNDCLASSW wc{};
    wc.lpfnWndProc = TargetProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"AudioRecordOrphanTarget";
    RegisterClassW(&wc);
    HWND target = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    ASSERT_NE(nullptr, target);

    Process companion;
    ASSERT_TRUE(companion.Start(L"--wav \"" + tonePath + L"\""));
    HWND window = nullptr;
    ASSERT_TRUE(
        PumpUntil([&] { return (window = FindWindowW(kWindowClass, kWindowTitle)) != nullptr; }, 10000));
    const UINT control = RegisterWindowMessageW(kControlMessageName);
    ASSERT_EQ(1, Control(window, control, kSetTarget, LPARAM(target)));
    ASSERT_EQ(1, Control(window, control, kStartSending));
    // Pumping rather than sleeping lets the target take the companion's messages while it is
    // alive.
    PumpUntil([] { return false; }, 1500);
    EXPECT_EQ(STILL_ACTIVE, companion.WaitExit(0)) << "it serves a live target";
    DestroyWindow(target);
    // The ten seconds must be longer than the time the companion allows a vanished target.
    EXPECT_EQ(0u, companion.WaitExit(10000)) << "the companion outlived its target";
}
