/*
 * Turns the messages that reach the companion's hidden window into calls on the capture worker.
 * WindowProc finds the object bound to the window and HandleMessage sorts the traffic: control
 * codes go to OnControl, colour blocks to OnCopyData and timer ticks to OnTargetTimer. Create
 * builds the window before the worker, because the worker is given the window's handle. The quit
 * code and a lost target both stop the sending and post WM_CLOSE; destroying the window then stops
 * the worker and ends the message loop.
 */
#include "AudioRecordWnd.h"

#include <cstring>
#include <cwchar>
#include <utility>

#include "audiorecord/AudioRecordProtocol.h"

using namespace AudioRecordProtocol;

namespace {

// Brings a level from another process into 0..9: -3 becomes 0 and 12 becomes 9.
int ClampLevel(int32_t value) {
    return value < 0 ? 0 : value > 9 ? 9 : value;
}

} // namespace

CAudioRecordWnd::CAudioRecordWnd() : m_hWnd(nullptr), m_ControlMessage(0), m_Red(0), m_Green(0), m_Blue(0) {}

// The worker holds this window's handle, so it is stopped before the window goes. DestroyWindow
// raises WM_DESTROY, which calls Stop again, so Stop has to tolerate a second call. A null m_hWnd
// means the window has already been closed.
CAudioRecordWnd::~CAudioRecordWnd() {
    if (m_Worker)
        m_Worker->Stop();
    if (m_hWnd)
        DestroyWindow(m_hWnd);
}

bool CAudioRecordWnd::Create(HINSTANCE instance, std::unique_ptr<CSampleSource> source, HWND target) {
    // Windows gives every process that registers this string the same message number; 0 means the
    // registration failed.
    m_ControlMessage = RegisterWindowMessageW(kControlMessageName);
    if (m_ControlMessage == 0)
        return false;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &CAudioRecordWnd::WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kWindowClass;
    // The class is not unregistered when a window closes, so a later Create in the same process
    // finds it present and may go on.
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    // WindowProc already runs during this call and gets the object through the last argument. The
    // window is top-level, though never shown, so that other programs can find it by class and
    // title.
    m_hWnd = CreateWindowExW(0, kWindowClass, kWindowTitle, WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                             instance, this);
    if (!m_hWnd)
        return false;
    m_Worker = std::make_unique<CAudioWorker>(std::move(source), m_hWnd);
    if (target && IsWindow(target)) {
        m_Worker->SetTarget(target);
        m_Target = target;
    }
    // The worker is released before the window is destroyed, so WM_DESTROY finds none to stop.
    if (!m_Worker->Start()) {
        m_Worker.reset();
        DestroyWindow(m_hWnd);
        return false;
    }
    // No KillTimer is needed, as the timer goes with its window.
    SetTimer(m_hWnd, kTargetTimer, 1000, nullptr);
    return true;
}

LRESULT CALLBACK CAudioRecordWnd::WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // This is where the window is tied to its object. Messages that arrive earlier, such as
    // WM_GETMINMAXINFO, find no pointer and get the default handling.
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<CAudioRecordWnd*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_hWnd = hWnd;
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<CAudioRecordWnd*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(hWnd, msg, wParam, lParam);
    return self->HandleMessage(msg, wParam, lParam);
}

LRESULT CAudioRecordWnd::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The number is known only at run time, so it cannot be a case label. The test against 0 keeps
    // an unregistered number from matching WM_NULL.
    if (msg == m_ControlMessage && m_ControlMessage != 0)
        return OnControl(wParam, lParam);
    switch (msg) {
    case WM_COPYDATA:
        return OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_TIMER:
        if (wParam == kTargetTimer)
            OnTargetTimer();
        return 0;
    case WM_CLOSE:
        DestroyWindow(m_hWnd);
        return 0;
    case WM_DESTROY:
        // The worker sends to other windows with a time-out, so this join is bounded.
        if (m_Worker)
            m_Worker->Stop();
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        m_hWnd = nullptr;
        break;
    }
    return DefWindowProcW(m_hWnd, msg, wParam, lParam);
}

// The return value goes back to the sender as the result of its SendMessage. While the window is
// still being created there is no worker, and codes are answered with 0.
LRESULT CAudioRecordWnd::OnControl(WPARAM code, LPARAM lParam) {
    if (!m_Worker)
        return 0;
    switch (code) {
    case kSetTarget: {
        // The handle comes from another process: only a live window that is not this one is taken.
        HWND target = reinterpret_cast<HWND>(lParam);
        // A refused handle leaves the previous target in force. Null passes this test on purpose,
        // since it clears the target.
        if (target && (!IsWindow(target) || target == m_hWnd)) {
            OutputDebugStringW(L"AudioRecord: refused target window");
            return 0;
        }
        m_Worker->SetTarget(target);
        m_Target = target;
        m_TargetThread = target ? GetWindowThreadProcessId(target, nullptr) : 0;
        return 1;
    }
    case kStartSending:
        m_Worker->SetSending(true);
        return 1;
    case kStopSending:
        m_Worker->SetSending(false);
        return 1;
    case kResetCapture:
        m_Worker->ResetCapture();
        return 1;
    case kReleaseCapture:
        m_Worker->ReleaseCapture();
        return 1;
    case kQuit:
        // Closing later lets the sender's SendMessage return before the worker is joined.
        m_Worker->SetSending(false);
        PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        return 1;
    default:
        return 0;
    }
}

void CAudioRecordWnd::OnTargetTimer() {
    // A handle of a window that has gone can name a new window of another program; the thread
    // that owns it tells the two apart.
    const bool alive =
        m_Target && IsWindow(m_Target) && GetWindowThreadProcessId(m_Target, nullptr) == m_TargetThread;
    // The watch decides when an absent target counts as lost; until then the tick changes nothing.
    if (!m_TargetWatch.Check(m_Target != nullptr, alive, GetTickCount()))
        return;
    OutputDebugStringW(L"AudioRecord: the target window is gone; ending");
    // With the target forgotten, a tick that comes before WM_CLOSE is handled reports no target to
    // the watch.
    m_Target = nullptr;
    if (m_Worker)
        m_Worker->SetSending(false);
    PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

LRESULT CAudioRecordWnd::OnCopyData(const COPYDATASTRUCT* data) {
    // Only the first 12 bytes are read, so the full 40-byte block passes and one of 11 bytes is
    // refused.
    if (!data || data->dwData != kCopyColour || !data->lpData || data->cbData < 3 * sizeof(int32_t))
        return FALSE;
    int32_t rgb[3];
    // The values are copied out because the sender's data is valid only while this message is
    // being handled.
    std::memcpy(rgb, data->lpData, sizeof rgb);
    m_Red = ClampLevel(rgb[0]);
    m_Green = ClampLevel(rgb[1]);
    m_Blue = ClampLevel(rgb[2]);
    // After clamping each level is a single digit, so the text is 25 characters long and fits the
    // buffer.
    wchar_t trace[64];
    std::swprintf(trace, 64, L"AudioRecord: colour %d %d %d", m_Red, m_Green, m_Blue);
    OutputDebugStringW(trace);
    return TRUE;
}
