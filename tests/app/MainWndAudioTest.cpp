/*
 * Checks how the main window talks to the audio companion, keeps the music settings and watches
 * for a companion that is late or cannot be started. A window owned by the test plays the
 * companion: its procedure records control codes and style data in a log, while frames go the
 * other way through a direct call of OnCopyData. The fixture binds both sides to names built from
 * the process id, and its main window starts without workers. Modal windows block their caller, so
 * timers set beforehand operate them from inside their message loops. The watchdog tests run the
 * thread procedure themselves and keep pumping messages, because this thread owns the windows
 * involved.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <process.h>

#include "app/audio/AudioRecordProtocol.h"
#include "app/ShellHost.h"
#include "app/window/WorkerThreads.h"
#include "app/window/MainWnd.h"
#include "app/program/ProgramMessages.h"
#include "link/files/JsonFileHelper.h"
#include "link/ProfileTestFolder.h"

namespace {

// The music-group window of this thread, driven from a timer inside its modal loop: once it
// shows group 3, red goes to 8 and the button s_MusicButton is clicked.
const wchar_t* s_MusicButton = L"okbtn";
// Set once the window has been operated. It must be false again before each launch, or the ticks
// do nothing and the modal loop has nobody to end it.
bool s_MusicDriven = false;

// Returning FALSE ends the enumeration at the first match; without a match the caller's handle
// stays null.
BOOL CALLBACK FindMusicWnd(HWND hWnd, LPARAM found) {
    wchar_t cls[32] = {};
    ::GetClassNameW(hWnd, cls, 32);
    if (wcscmp(cls, L"MusicWnd") != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = hWnd;
    return FALSE;
}

// Runs as a timer callback, dispatched by the modal loop of ShowMusicSettings. It waits for the
// tab to be selected but does not select it, so the stored style has to open the window there.
void CALLBACK DriveMusicWnd(HWND, UINT, UINT_PTR, DWORD) {
    HWND wnd = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindMusicWnd, reinterpret_cast<LPARAM>(&wnd));
    if (!wnd || s_MusicDriven)
        return;
    // The window handle gives no access to the controls, so the paint manager that draws into this
    // window is looked up.
    for (int i = 0; i < DuiLib::CPaintManagerUI::GetPaintManagerCount(); ++i) {
        DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::GetPaintManagerAt(i);
        if (!pm || pm->GetPaintWindow() != wnd)
            continue;
        auto* tab = dynamic_cast<DuiLib::COptionUI*>(pm->FindControl(L"audio_select_tab3"));
        auto* red = dynamic_cast<DuiLib::CSliderUI*>(pm->FindControl(L"audio_r_slider"));
        if (!tab || !red || !tab->IsSelected())
            return; // not laid out yet: the next tick tries again
        // Set before the notifications go out, so a tick dispatched while they are handled cannot
        // operate the window a second time.
        s_MusicDriven = true;
        red->SetValue(8);
        pm->SendNotify(red, DUI_MSGTYPE_VALUECHANGED, 0, 0, false);
        // The last argument queues the click instead of handling it here, so the window does not
        // close while this callback is still using its paint manager.
        pm->SendNotify(pm->FindControl(s_MusicButton), DUI_MSGTYPE_CLICK, 0, 0, true);
        return;
    }
}

// What a stand-in companion window received.
struct CompanionLog {
    std::vector<WPARAM> codes;
    std::vector<LPARAM> params;
    std::vector<std::vector<uint8_t>> styles;
};

// Where CompanionProc records. It is null outside a fixture test, and then every message gets the
// default handling.
CompanionLog* g_Log = nullptr;

LRESULT CALLBACK CompanionProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // An id that is not registered yet would be 0 and match WM_NULL, hence the test for 0.
    if (g_Log && msg != 0 && msg == WM_AUDIORECORD_CONTROL) {
        g_Log->codes.push_back(wParam);
        g_Log->params.push_back(lParam);
        return 0;
    }
    if (g_Log && msg == WM_COPYDATA) {
        const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (cds->dwData == AudioRecordProtocol::kStyleData) {
            const uint8_t* b = static_cast<const uint8_t*>(cds->lpData);
            // The sender's memory is valid only while the message is being handled, so the bytes
            // are copied.
            g_Log->styles.emplace_back(b, b + cds->cbData);
        }
        // Data of other kinds is also answered with TRUE, but leaves no trace in the log.
        return TRUE;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A main window that is never shown, with a companion stand-in under names of this test process
// only, so that a companion of another test cannot answer.
class MainWndAudio : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGuidMessages();
        g_Log = &m_Log;
        const std::wstring pid = std::to_wstring(GetCurrentProcessId());
        const std::wstring title = L"AudioTest" + pid;
        m_Names = {title + L"AudioRecord", title + L"AudioRecord", title + L"AUDIORECORD"};
        WNDCLASSW wc = {};
        wc.lpfnWndProc = CompanionProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = m_Names.windowClass.c_str();
        RegisterClassW(&wc);
        MainWndOptions options;
        options.appDataDir = DuiLib::CDuiString((m_Folder.PathOf(L"").wstring()).c_str());
        // With no workers and no launch, the window connects when a test calls for it, which keeps
        // the recorded codes predictable.
        options.startWorkers = false;
        options.launchCompanion = false;
        m_Main.reset(new CMainWnd(options));
        m_Main->SetAudioRecordNames(m_Names);
    }
    // The main window goes first, while the companion and the log still exist for anything it
    // sends. The class can be unregistered only after its window is destroyed, and that
    // destruction still runs CompanionProc.
    void TearDown() override {
        m_Main.reset();
        if (m_Companion)
            DestroyWindow(m_Companion);
        UnregisterClassW(m_Names.windowClass.c_str(), GetModuleHandleW(nullptr));
        g_Log = nullptr;
    }
    // Overwrites m_Companion, so a test that wants a second companion destroys the first one
    // itself. A failed assertion leaves this helper, not the calling test.
    void StartCompanion() {
        m_Companion =
            CreateWindowExW(0, m_Names.windowClass.c_str(), m_Names.windowTitle.c_str(), WS_OVERLAPPED, 0, 0,
                            10, 10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_Companion, nullptr);
    }
    // Calls the handler directly rather than sending WM_COPYDATA, so a test can claim any sender,
    // even null. The result tells whether the frame was accepted.
    bool SendFrame(HWND sender, ULONG_PTR kind, const void* data, DWORD bytes) {
        COPYDATASTRUCT cds = {};
        cds.dwData = kind;
        cds.cbData = bytes;
        cds.lpData = const_cast<void*>(data);
        return m_Main->OnCopyData(WPARAM(sender), &cds);
    }
    // Reads four bytes in the machine's own order; memcpy avoids relying on the alignment of the
    // byte buffer.
    static int32_t Int(const std::vector<uint8_t>& b, size_t at) {
        int32_t v;
        std::memcpy(&v, &b[at], 4);
        return v;
    }

    ProfileTestFolder m_Folder;
    CompanionLog m_Log;
    AudioRecordProtocol::Names m_Names;
    std::unique_ptr<CMainWnd> m_Main;
    HWND m_Companion = nullptr;
};

} // namespace

TEST_F(MainWndAudio, ConnectSendsTheCodesAndTheSavedColour) {
    // No companion window: nothing is sent, and frames from anyone are refused.
    m_Main->ConnectAudioRecord();
    EXPECT_EQ(m_Main->GetAudioRecordWindow(), nullptr);
    const int32_t values[2] = {1, 2};
    EXPECT_FALSE(SendFrame(nullptr, AudioRecordProtocol::kFrameData, values, sizeof(values)));

    AudioLightInfo info;
    // Style 1 selects index 1 of the colour arrays, so the levels set below are the ones the
    // companion should get.
    info.nAudioStyle = 1;
    info.red[1] = 0;
    info.green[1] = 0;
    info.blue[1] = 4;
    m_Main->WriteAudioLightInfo(info);
    StartCompanion();
    m_Main->ConnectAudioRecord();
    EXPECT_EQ(m_Main->GetAudioRecordWindow(), m_Companion);
    EXPECT_EQ(m_Log.codes, (std::vector<WPARAM>{0, 3, 1}));
    // Code 0 carries the main window's handle, which tells the companion where to send its frames.
    EXPECT_EQ(m_Log.params[0], LPARAM(m_Main->GetHWND()));
    ASSERT_EQ(m_Log.styles.size(), 1u);
    // The 40 bytes have room for ten 32-bit values. Red, green and blue are at offsets 0, 4 and 8,
    // here 0, 1 and 4.
    ASSERT_EQ(m_Log.styles[0].size(), 40u);
    EXPECT_EQ(Int(m_Log.styles[0], 0), 0);
    // A green level of 0 reaches the companion as 1.
    EXPECT_EQ(Int(m_Log.styles[0], 4), 1);
    EXPECT_EQ(Int(m_Log.styles[0], 8), 4);

    m_Log.codes.clear();
    m_Main->StopAudioRecord();
    EXPECT_EQ(m_Log.codes, (std::vector<WPARAM>{2, 4, 5}));
}

TEST_F(MainWndAudio, FramesAreTakenOnlyFromTheCompanion) {
    StartCompanion();
    m_Main->ConnectAudioRecord();
    // 600 values make 2400 bytes. The first send passes 2000 of them, which is 500 values, so
    // index 499 holds 500.
    std::vector<int32_t> frame(600);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = int32_t(i + 1);
    ASSERT_TRUE(SendFrame(m_Companion, AudioRecordProtocol::kFrameData, frame.data(), 2000));
    EXPECT_EQ(m_Main->GetAudioFrame()[499], 500);

    // 100 bytes replace only the first 25 values.
    std::vector<int32_t> small(25, -7);
    ASSERT_TRUE(SendFrame(m_Companion, AudioRecordProtocol::kFrameData, small.data(), 100));
    EXPECT_EQ(m_Main->GetAudioFrame()[24], -7);
    EXPECT_EQ(m_Main->GetAudioFrame()[25], 26);
    // Longer data is cut at the buffer.
    ASSERT_TRUE(SendFrame(m_Companion, AudioRecordProtocol::kFrameData, frame.data(), 2400));
    // The short frame left -7 here, so a 1 shows that the long frame was stored and not refused.
    EXPECT_EQ(m_Main->GetAudioFrame()[0], 1);

    struct Case {
        const char* name;
        HWND sender;
        ULONG_PTR kind;
        DWORD bytes;
    };
    // Each row changes one thing in a frame that would be accepted: the sender, the size or the
    // kind. The data is -7 throughout, so a frame taken by mistake would replace the 1 at index 0.
    const Case refused[] = {
        {"another window", GetDesktopWindow(), AudioRecordProtocol::kFrameData, 100},
        {"no sender", nullptr, AudioRecordProtocol::kFrameData, 100},
        {"empty", m_Companion, AudioRecordProtocol::kFrameData, 0},
        {"another kind", m_Companion, 7, 100},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(SendFrame(c.sender, c.kind, small.data(), c.bytes));
        EXPECT_EQ(m_Main->GetAudioFrame()[0], 1);
    }
    // Band records are accepted (and dropped while no keyboard is selected).
    EXPECT_TRUE(SendFrame(m_Companion, AudioRecordProtocol::kBandData, frame.data(), 400));
}

TEST_F(MainWndAudio, MusicSettingsAreSavedIntoTheUserFile) {
    m_Folder.Write(
        L"AudioFile.json",
        R"({"Top": 1, "Device": {"Keep": 2, "AudioLightInfo": {"nAudioStyle": 2, "nStyleR2": 5}}})");
    m_Main->LoadAudioFile();
    EXPECT_EQ(std::wstring(m_Main->GetAudioFilePath().GetData()),
              m_Folder.PathOf(L"AudioFile.json").wstring());
    AudioLightInfo info = m_Main->GetAudioLightInfo();
    EXPECT_EQ(info.nAudioStyle, 2);
    // The number in the file's key is the array index: nStyleR2 is read into red[2].
    EXPECT_EQ(info.red[2], 5);

    StartCompanion();
    m_Main->ConnectAudioRecord();
    // Connecting has already sent a style, so the log is emptied to count only the one sent by
    // AcceptMusicSettings.
    m_Log.styles.clear();
    info.nAudioStyle = 3;
    info.green[3] = 6;
    info.nStyleName4 = L"Party";
    m_Main->AcceptMusicSettings(info);
    ASSERT_EQ(m_Log.styles.size(), 1u);
    EXPECT_EQ(Int(m_Log.styles[0], 4), 6);
    const Json::Value doc = JsonFileHelper::ReadJsonFile(m_Folder.Path(L"AudioFile.json"));
    // Saving merges into the existing document: keys beside the record, at both levels, have to
    // survive.
    EXPECT_EQ(doc["Top"].asInt(), 1);
    EXPECT_EQ(doc["Device"]["Keep"].asInt(), 2);
    EXPECT_EQ(doc["Device"]["AudioLightInfo"]["nAudioStyle"].asInt(), 3);
    EXPECT_EQ(doc["Device"]["AudioLightInfo"]["nStyleName4"].asString(), "Party");
    // Reading back from the file's "Device" gives the accepted record.
    EXPECT_EQ(m_Main->ReadAudioLightInfo().green[3], 6);
}

TEST_F(MainWndAudio, MusicWindowOkStoresTheEditedRecordAndCancelKeepsIt) {
    struct Case {
        const wchar_t* button;
        // The close button comes first because both cases share one file: it must leave the 5, and
        // OK then stores 8. In the other order, the close case would find 8 already saved.
        int savedRed;
    } cases[] = {{L"closebtn", 5}, {L"okbtn", 8}};
    std::wstring skin = RESOURCES_DIR + std::wstring(L"\\skin\\");
    for (wchar_t& ch : skin)
        if (ch == L'/')
            ch = L'\\';
    DuiLib::CPaintManagerUI::SetResourcePath(skin.c_str());
    m_Folder.Write(L"AudioFile.json", R"({"Device": {"AudioLightInfo": {"nAudioStyle": 2, "nStyleR2": 5}}})");
    m_Main->LoadAudioFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button);
        s_MusicButton = c.button;
        s_MusicDriven = false;
        // The timer has to exist before the call below, which returns only after the window has
        // closed.
        UINT_PTR timer = ::SetTimer(nullptr, 0, 10, &DriveMusicWnd);
        m_Main->ShowMusicSettings();
        ::KillTimer(nullptr, timer);
        // If the window never opened, the close case would still find its 5, so the driving itself
        // is checked.
        EXPECT_TRUE(s_MusicDriven);
        EXPECT_EQ(c.savedRed, m_Main->ReadAudioLightInfo().red[2]);
        const Json::Value doc = JsonFileHelper::ReadJsonFile(m_Folder.Path(L"AudioFile.json"));
        EXPECT_EQ(c.savedRed, doc["Device"]["AudioLightInfo"]["nStyleR2"].asInt());
    }
    // The window is gone: a new launch opens it again rather than being refused.
    s_MusicButton = L"closebtn";
    s_MusicDriven = false;
    UINT_PTR timer = ::SetTimer(nullptr, 0, 10, &DriveMusicWnd);
    m_Main->ShowMusicSettings();
    ::KillTimer(nullptr, timer);
    EXPECT_TRUE(s_MusicDriven);
}

namespace {

// Pumps this thread's messages while the thread ends (it may be sending to a window of this one).
bool JoinPumping(HANDLE thread, DWORD timeoutMs) {
    // The wait has a zero timeout and merely polls, leaving the time between to the message pump.
    // False means the thread was still running at the timeout.
    return ShellHost::PumpUntil([&] { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }, timeoutMs);
}

} // namespace

// The companion's mutex is there before its window (a companion slow to start, or one that was
// started again): the watchdog connects once the window appears, and again to a new window.
TEST_F(MainWndAudio, TheWatchdogConnectsACompanionWhoseWindowComesLate) {
    MainWndOptions options;
    options.appDataDir = DuiLib::CDuiString(m_Folder.PathOf(L"").wstring().c_str());
    options.startWorkers = false;
    options.launchCompanion = true;
    m_Main.reset(new CMainWnd(options));
    // The names belong to the window object, so the replacement needs them again before the
    // watchdog uses it.
    m_Main->SetAudioRecordNames(m_Names);
    // A named mutex exists as long as a handle to it is open, so this one is kept until the thread
    // has ended.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, m_Names.mutexName.c_str());
    ASSERT_NE(nullptr, mutex);
    // A manual-reset event stays signalled, so the thread sees the stop however late it looks.
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The thread gets the address of this local, so it has to end before the scope does.
    ThreadParam param{m_Main.get(), stop};
    HANDLE thread =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &AudioDaemonThreadPrc, &param, 0, nullptr));
    ASSERT_NE(nullptr, thread);

    ShellHost::Pump(1500);
    EXPECT_TRUE(m_Log.codes.empty());
    StartCompanion();
    // Pumping is what lets the watchdog's messages reach the companion window of this thread. Both
    // conditions are awaited because the handle may be stored before all three codes have arrived.
    EXPECT_TRUE(ShellHost::PumpUntil(
        [&] { return m_Main->GetAudioRecordWindow() == m_Companion && m_Log.codes.size() >= 3; }, 4000));
    EXPECT_EQ(m_Log.codes, (std::vector<WPARAM>{0, 3, 1}));

    DestroyWindow(m_Companion);
    // Emptied before the new window exists, so the next three codes can come only from the second
    // connection. The handle alone would not prove that, since Windows may reuse its value.
    m_Log.codes.clear();
    StartCompanion();
    EXPECT_TRUE(ShellHost::PumpUntil(
        [&] { return m_Main->GetAudioRecordWindow() == m_Companion && m_Log.codes.size() >= 3; }, 4000))
        << "a companion under a new window is connected again";
    EXPECT_EQ(m_Log.codes, (std::vector<WPARAM>{0, 3, 1}));

    SetEvent(stop);
    EXPECT_TRUE(JoinPumping(thread, 3000));
    CloseHandle(thread);
    CloseHandle(stop);
    CloseHandle(mutex);
}

namespace {

// The boxes shown meanwhile: the program's own (on this thread) and the system's (any thread of
// this process); each is closed as soon as it is seen.
int s_OwnBoxes = 0;
int s_SystemBoxes = 0;

// EnumWindows visits the top-level windows of the whole desktop, so those of other processes are
// passed over. Returning TRUE throughout lets one tick handle several boxes.
BOOL CALLBACK CloseBox(HWND hwnd, LPARAM) {
    DWORD pid = 0;
    const DWORD thread = GetWindowThreadProcessId(hwnd, &pid);
    if (pid != GetCurrentProcessId() || !IsWindowVisible(hwnd))
        return TRUE;
    wchar_t cls[32] = {};
    GetClassNameW(hwnd, cls, 32);
    if (wcscmp(cls, L"MsgWnd") == 0 && thread == GetCurrentThreadId() && !GetPropW(hwnd, L"seen")) {
        // The mark counts a box once, although later ticks may find it again before the posted
        // close is handled.
        SetPropW(hwnd, L"seen", HANDLE(1));
        ++s_OwnBoxes;
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else if (wcscmp(cls, L"#32770") == 0 && !GetPropW(hwnd, L"seen")) {
        SetPropW(hwnd, L"seen", HANDLE(1));
        ++s_SystemBoxes;
        // Posted, so that the thread owning the box handles them in its own loop. A dialog that
        // ignores one of the two may still end by the other.
        PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
    }
    return TRUE;
}

void CALLBACK CloseBoxes(HWND, UINT, UINT_PTR, DWORD) {
    EnumWindows(&CloseBox, 0);
}

} // namespace

// "AudioRecord.exe" missing: the first start shows the program's box once; the watchdog's retries
// show nothing (no system box either, which would block the watchdog), and a failure notice
// from anyone else shows nothing.
TEST(AudioRecordLaunch, AMissingCompanionIsShownOnceAndRetriedQuietly) {
    MainWndOptions options = ShellHost::Defaults();
    options.launchCompanion = true;
    ShellHost host(options);
    const std::wstring title = L"LaunchTest" + std::to_wstring(GetCurrentProcessId());
    host.Window().SetAudioRecordNames(
        {title + L"AudioRecord", title + L"AudioRecord", title + L"AUDIORECORD"});
    const DuiLib::CDuiString exe =
        DuiLib::CPaintManagerUI::GetInstancePath() + AudioRecordProtocol::kExecutableName;
    // With the executable present the launch could succeed, and there would be no failure to
    // count.
    if (GetFileAttributesW(exe) != INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "a companion lies beside the test";
    s_OwnBoxes = s_SystemBoxes = 0;
    // Started before the window, because a modal box opened during the start would otherwise have
    // nothing to close it.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &CloseBoxes);
    ASSERT_TRUE(host.Start());
    ShellHost::PumpUntil([] { return s_OwnBoxes > 0; }, 3000);
    EXPECT_EQ(1, s_OwnBoxes) << "the first failed start";

    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ThreadParam param{&host.Window(), stop};
    HANDLE thread =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &AudioDaemonThreadPrc, &param, 0, nullptr));
    ASSERT_NE(nullptr, thread);
    // Retries at about 1 s and 3 s after the first start.
    ShellHost::Pump(3500);
    // Sent from the window's own thread, so each notice is handled before the call returns. The
    // pump afterwards gives the 20 ms timer several ticks to notice a box.
    for (int i = 0; i < 2; ++i)
        SendMessageW(host.Hwnd(), WM_AUDIORECORD_FAILED, 0, 0);
    ShellHost::Pump(100);
    SetEvent(stop);
    // A watchdog held up by a system box could not react to the stop event, and this wait would
    // time out. The box timer keeps running until the thread has been joined.
    EXPECT_TRUE(JoinPumping(thread, 3000)) << "the watchdog is blocked";
    KillTimer(nullptr, timer);
    EXPECT_EQ(1, s_OwnBoxes);
    EXPECT_EQ(0, s_SystemBoxes);
    CloseHandle(thread);
    CloseHandle(stop);
}
