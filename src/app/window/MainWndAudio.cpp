/*
 * Starts and watches a separate audio recorder process, exchanges window messages with it, and
 * turns the data it sends into levels for the selected keyboard and mouse. A daemon loop looks for
 * the process about once a second, restarts it when the watchdog says so, and reconnects when the
 * held window is gone. Connecting stores the companion's window handle, which decides both where
 * the light style is sent and whose WM_COPYDATA is accepted. The style is held in memory, in a
 * JSON value and in a file. Separate locks guard the watchdog and the style in memory.
 */
#include "app/window/MainWnd.h"

#include "pages/windows/MsgWnd.h"
#include "pages/windows/MusicWnd.h"

#include <shellapi.h>

#include <cstring>

#include "app/audio/AudioBands.h"
#include "app/audio/AudioLightFile.h"
#include "devices/base/OlvaneUSBDevice.h"
#include "link/files/DebugLog.h"

using namespace DuiLib;

namespace {

const DWORD kCompanionTimeoutMs = 1500;

// Device indexes may be stale or unset, so an index outside the list gives null instead of a read
// past its end. With two devices, 0 and 1 select one, while -1 and 2 give null.
template <class T> T* DeviceAt(const std::vector<T*>& list, int index) {
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : nullptr;
}

bool OnUiThread(HWND hwnd) {
    return hwnd && GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId();
}

} // namespace

// Returns true once the shell has accepted the start, which does not mean that the companion's
// window exists yet. Callers have to wait before they connect.
bool CMainWnd::StartAudioRecordProcess() {
    const CDuiString file = CPaintManagerUI::GetInstancePath() + AudioRecordProtocol::kExecutableName;
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    // No system error box: the watchdog retries a missing companion, and only the first failure
    // of the session is shown, by the program's own box.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = file.GetData();
    info.nShow = SW_HIDE;
    if (!ShellExecuteExW(&info)) {
        DebugLogF(L"AudioRecord: cannot start %s (%lu)", file.GetData(), GetLastError());
        return false;
    }
    // SEE_MASK_NOCLOSEPROCESS hands the process handle to this method, which has to close it. A
    // successful start may also come without a handle. Closing it does not end the companion.
    if (info.hProcess)
        CloseHandle(info.hProcess);
    return true;
}

void CMainWnd::LaunchAudioRecord() {
    if (!m_Options.launchCompanion)
        return;
    const bool started = StartAudioRecordProcess();
    bool show = false;
    {
        // The lock covers only the watchdog's bookkeeping. It is released before the failure is
        // reported, because the message box can stay open for long and the daemon loop needs the
        // same lock.
        std::lock_guard<std::mutex> hold(m_AudioWatchLock);
        show = m_AudioWatchdog.OnStarted(started, GetTickCount());
    }
    if (show)
        ReportAudioRecordFailure();
}

void CMainWnd::ReportAudioRecordFailure() {
    HWND hwnd = GetHWND();
    // A box would block the watchdog; the UI thread shows it instead.
    if (OnUiThread(hwnd)) {
        ShowAudioRecordFailure();
    } else if (hwnd) {
        // The flag is set before the message is posted, so the UI thread cannot handle the notice
        // while the flag is still false. Two failures posted before the first is handled share one
        // flag and show one box.
        m_AudioFailurePosted = true;
        ::PostMessageW(hwnd, WM_AUDIORECORD_FAILED, 0, 0);
    }
}

void CMainWnd::OnAudioRecordFailed() {
    // Anyone can post the message number: only the watchdog's own notice shows the box.
    if (m_AudioFailurePosted.exchange(false))
        ShowAudioRecordFailure();
    else
        DebugLog(L"AudioRecord: failure notice not from the watchdog ignored");
}

void CMainWnd::ShowAudioRecordFailure() {
    ShowMessageBox(GetHWND(), nullptr, L"Record open failed!", m_Dpi, 0, 0);
}

void CMainWnd::RestartAudioRecord() {
    RestartAudioRecord(m_StopEvents[kAudioDaemonSlot]);
}

// Launches, gives the companion half a second to create its window, then connects. A stop event
// signalled during the wait ends the method without connecting, so shutdown is not held up by the
// message timeouts. Without an event it sleeps for the same time.
void CMainWnd::RestartAudioRecord(HANDLE stop) {
    LaunchAudioRecord();
    if (stop) {
        if (WaitForSingleObject(stop, 500) != WAIT_TIMEOUT)
            return;
    } else {
        Sleep(500);
    }
    ConnectAudioRecord();
}

void CMainWnd::RunAudioDaemonLoop(HANDLE stop) {
    for (;;) {
        // This wait is both the polling interval and the stop check. Any result other than a
        // timeout, a failed wait included, ends the loop, so a bad handle cannot make it spin.
        if (WaitForSingleObject(stop, 1000) != WAIT_TIMEOUT) {
            DebugLog(L"AudioDaemonThreadPrc stop");
            return;
        }
        if (!m_Options.launchCompanion)
            continue;
        // The companion holds its mutex while it runs.
        HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, m_AudioRecordNames.mutexName.c_str());
        // Access denied means that the mutex exists but may not be opened from here, so the
        // companion still counts as running. GetLastError is read only when the open failed, and
        // before another call can change it.
        const bool running = mutex != nullptr || GetLastError() == ERROR_ACCESS_DENIED;
        if (mutex)
            CloseHandle(mutex);
        bool restart = false;
        {
            std::lock_guard<std::mutex> hold(m_AudioWatchLock);
            restart = m_AudioWatchdog.ShouldRestart(running, GetTickCount());
        }
        if (restart) {
            // The restart already waits and tries to connect, so the rest of this round is
            // skipped.
            RestartAudioRecord(stop);
            continue;
        }
        // A companion slower to start than the first connect, or started again under a new
        // window, is connected as soon as its window is there.
        HWND held = m_hAudioRecordWnd.load();
        if (running && (!held || !IsWindow(held)))
            ConnectAudioRecord();
    }
}

// Waits for the answer, but for no longer than 1500 ms, and gives up sooner on a hung window. A
// companion that does not respond therefore costs a log line and a delay, not a blocked thread.
void CMainWnd::SendAudioRecordControl(HWND companion, WPARAM code, LPARAM lParam) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(companion, WM_AUDIORECORD_CONTROL, code, lParam, SMTO_ABORTIFHUNG,
                             kCompanionTimeoutMs, &result))
        DebugLogF(L"AudioRecord: control %u not taken", unsigned(code));
}

void CMainWnd::ConnectAudioRecord() {
    HWND companion =
        FindWindowW(m_AudioRecordNames.windowClass.c_str(), m_AudioRecordNames.windowTitle.c_str());
    // Stored before the first control is sent, so that data the companion sends in answer already
    // passes the sender check in OnCopyData. A failed search stores null, which also turns off
    // SendAudioStyle and the acceptance of data.
    m_hAudioRecordWnd = companion;
    if (!companion)
        return;
    // Only the first code carries this window's handle. Three controls and the style, at 1500 ms
    // each, can hold the caller for about six seconds when the companion does not answer.
    SendAudioRecordControl(companion, AudioRecordProtocol::kConnectCodes[0], LPARAM(GetHWND()));
    SendAudioRecordControl(companion, AudioRecordProtocol::kConnectCodes[1], 0);
    SendAudioRecordControl(companion, AudioRecordProtocol::kConnectCodes[2], 0);
    // A companion started again has lost the colour: it gets the saved one on every connect.
    SendAudioStyle(GetAudioLightInfo());
}

void CMainWnd::StopAudioRecord() {
    // Searched for again instead of using the held handle, which may belong to a companion that
    // has since been replaced.
    HWND companion =
        FindWindowW(m_AudioRecordNames.windowClass.c_str(), m_AudioRecordNames.windowTitle.c_str());
    m_hAudioRecordWnd = companion;
    if (!companion)
        return;
    for (WPARAM code : AudioRecordProtocol::kStopCodes)
        SendAudioRecordControl(companion, code, 0);
}

void CMainWnd::SendAudioStyle(AudioLightInfo info) {
    HWND companion = m_hAudioRecordWnd;
    if (!companion)
        return;
    AudioRecordProtocol::StyleBlock block = AudioRecordProtocol::EncodeStyleBlock(info);
    COPYDATASTRUCT cds = {};
    cds.dwData = AudioRecordProtocol::kStyleData;
    cds.cbData = DWORD(block.size());
    // The structure points into the local block, which has to stay alive until the send returns.
    // This is why the data is sent and not posted.
    cds.lpData = block.data();
    DWORD_PTR result = 0;
    SendMessageTimeoutW(companion, WM_COPYDATA, WPARAM(GetHWND()), LPARAM(&cds), SMTO_ABORTIFHUNG,
                        kCompanionTimeoutMs, &result);
    DebugLog(L"2222222222");
}

// Returns true only for data that was taken. Empty data, an unknown type, a sender other than the
// connected companion and a frame from which nothing could be copied all give false.
bool CMainWnd::OnCopyData(WPARAM sender, const COPYDATASTRUCT* data) {
    if (!data || data->cbData == 0 || !data->lpData)
        return false;
    if (data->dwData != AudioRecordProtocol::kFrameData && data->dwData != AudioRecordProtocol::kBandData)
        return false;
    HWND companion = m_hAudioRecordWnd;
    if (!companion || HWND(sender) != companion) {
        DebugLogF(L"WM_COPYDATA %u from %p ignored: not the audio companion", unsigned(data->dwData),
                  reinterpret_cast<void*>(sender));
        return false;
    }
    if (data->dwData == AudioRecordProtocol::kFrameData) {
        if (CopyFramePayload(data->lpData, data->cbData, m_AudioFrame, AudioRecordProtocol::kFrameValues) ==
            0)
            return false;
        OnAudioFrame();
        return true;
    }
    // A record longer than the buffer is cut to the buffer's size.
    const size_t n = data->cbData < sizeof(m_BandBuffer) ? data->cbData : sizeof(m_BandBuffer);
    std::memcpy(m_BandBuffer, data->lpData, n);
    OnAudioBandData();
    return true;
}

// Reduces the change between two frames to bands on every frame, but sends levels only on every
// third one. Starting from 0, the counter reaches 1 and 2 without output, then 3 passes the test
// and is set back to 0. Keyboard and mouse are counted separately.
void CMainWnd::OnAudioFrame() {
    // The counters stop at 3: output is due from then on until a device takes it.
    if (m_KeyboardFrameCounter < 3)
        ++m_KeyboardFrameCounter;
    if (m_MouseFrameCounter < 3)
        ++m_MouseFrameCounter;
    int32_t diff[AudioRecordProtocol::kFrameValues];
    FrameDifferences(m_AudioFrame, m_PreviousAudioFrame, diff, AudioRecordProtocol::kFrameValues);

    bool keyboard = false;
    bool mouse = false;
    // The table only tells whether a connected keyboard (types 1 and 9) or mouse (types 2 and 6)
    // exists. The device that gets the levels is chosen later by the selected index.
    for (const CDeviceTable::ClaimedRow& claimed : m_DeviceTable.ClaimedRows()) {
        const DeviceIdRow row = m_DeviceTable.Row(int(claimed.first));
        if (row.connected != 1)
            continue;
        keyboard = keyboard || row.deviceType == 1 || row.deviceType == 9;
        mouse = mouse || row.deviceType == 2 || row.deviceType == 6;
    }
    int32_t levels[AudioRecordProtocol::kFrameValues];
    if (keyboard) {
        ReduceBands(diff, AudioRecordProtocol::kFrameValues, kKeyboardBands, m_KeyboardBandMeans,
                    m_KeyboardBandSpreads);
        if (m_KeyboardFrameCounter > 2) {
            // The band means fill only the front of the array. The rest is zeroed because the
            // device is told to read all kFrameValues entries.
            std::memset(levels, 0, sizeof(levels));
            std::memcpy(levels, m_KeyboardBandMeans, sizeof(m_KeyboardBandMeans));
            if (COlvaneUSBDevice* device = DeviceAt(GetKeyboardDevices(), m_KeyboardIndex))
                device->OnAudioLevels(levels, int(AudioRecordProtocol::kFrameValues));
            // Reset even when the index selects no device, so the next attempt comes three frames
            // later.
            m_KeyboardFrameCounter = 0;
        }
    }
    if (mouse) {
        ReduceBands(diff, AudioRecordProtocol::kFrameValues, kMouseBands, m_MouseBandMeans,
                    m_MouseBandSpreads);
        if (m_MouseFrameCounter > 2) {
            std::memset(levels, 0, sizeof(levels));
            std::memcpy(levels, m_MouseBandMeans, sizeof(m_MouseBandMeans));
            if (COlvaneUSBDevice* device = DeviceAt(GetMouseDevices(), m_MouseIndex))
                device->OnAudioLevels(levels, int(AudioRecordProtocol::kFrameValues));
            m_MouseFrameCounter = 0;
        }
    }
}

void CMainWnd::OnAudioBandData() {
    COlvaneUSBDevice* device = DeviceAt(GetKeyboardDevices(), m_KeyboardIndex);
    if (!device)
        return;
    AudioRecordProtocol::BandLevels bands =
        AudioRecordProtocol::DecodeBandRecord(m_BandBuffer, sizeof(m_BandBuffer));
    device->OnAudioBands(bands.data(), int(bands.size()));
}

AudioLightInfo CMainWnd::GetAudioLightInfo() {
    // Returns a copy made under the lock, because the daemon loop asks for the style on connecting
    // while the window may be changing it.
    std::lock_guard<std::mutex> hold(m_AudioLightLock);
    return m_AudioLightInfo;
}

AudioLightInfo CMainWnd::ReadAudioLightInfo() {
    const AudioLightInfo info = AudioLightFile::ReadInfo(m_AudioFileDevice);
    std::lock_guard<std::mutex> hold(m_AudioLightLock);
    m_AudioLightInfo = info;
    return info;
}

// Updates the copy in memory and the JSON value, not the file. SaveAudioFile has to follow for the
// change to outlast the program.
void CMainWnd::WriteAudioLightInfo(AudioLightInfo info) {
    {
        std::lock_guard<std::mutex> hold(m_AudioLightLock);
        m_AudioLightInfo = info;
    }
    AudioLightFile::StoreInfo(m_AudioFileDevice, info);
}

void CMainWnd::SaveAudioFile() {
    WriteAudioFileDevice(m_AudioFilePath, m_AudioFileDevice);
}

void CMainWnd::WriteAudioFileDevice(const CDuiString& path, const Json::Value& value) {
    AudioLightFile::WriteDevice(path, value);
}

void CMainWnd::SetAudioFilePath(const CDuiString& path) {
    if (!path.IsEmpty())
        m_AudioFilePath = path;
}

void CMainWnd::ResetAudioFile() {
    if (m_AudioFilePath.IsEmpty())
        return;
    Json::Value device;
    // The JSON value is replaced only when the reset succeeded. The style is read again in both
    // cases, so memory matches the value that is kept.
    if (AudioLightFile::Reset(m_AudioFilePath, GetDefaultDataDir() + AudioLightFile::kFileName, device))
        m_AudioFileDevice = device;
    ReadAudioLightInfo();
}

void CMainWnd::ShowMusicSettings() {
    // A window handle here means that the dialog is already open, so a second request is ignored.
    // It is cleared once the modal loop ends, or the dialog could not be opened again.
    if (m_hMusicWnd)
        return;
    MusicWnd wnd;
    if (!wnd.Create(GetHWND(), L"  ", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 369, 276)) {
        DebugLog(L"ShowMusicSettings: the music-group window could not be created");
        return;
    }
    wnd.SetDPI(m_Dpi);
    const AudioLightInfo rec = ReadAudioLightInfo();
    m_hMusicWnd = wnd.GetHWND();
    wnd.SetAudioLightInfo(rec);
    wnd.CenterWindow();
    if (wnd.ShowModal() == 1)
        AcceptMusicSettings(wnd.GetAudioLightInfo());
    m_hMusicWnd = nullptr;
}

void CMainWnd::AcceptMusicSettings(AudioLightInfo info) {
    // The companion shows the new style first. The save comes last because it writes the JSON
    // value that the step before it updates.
    SendAudioStyle(info);
    WriteAudioLightInfo(info);
    SaveAudioFile();
}

void CMainWnd::LoadAudioFile() {
    const CDuiString dataDir = GetAppDataDir();
    if (dataDir.IsEmpty()) {
        DebugLog(L"AudioFile: no per-user data folder");
    } else {
        m_AudioFilePath = dataDir + AudioLightFile::kFileName;
        m_AudioFileDevice =
            AudioLightFile::Load(m_AudioFilePath, GetDefaultDataDir() + AudioLightFile::kFileName);
    }
    // Runs without a data folder too, using the JSON value as it stands. If no companion is
    // connected yet the send does nothing, and ConnectAudioRecord delivers the style later from
    // memory.
    SendAudioStyle(ReadAudioLightInfo());
}
