#pragma once
#include <windows.h>

#include <memory>

#include "AudioWorker.h"
#include "SampleSource.h"
#include "core/TargetWatch.h"

// The companion's hidden window: the one the configuration program finds by class and title. It
// takes the control codes and the colour block, and owns the capture worker. Window thread only.
class CAudioRecordWnd {
public:
    CAudioRecordWnd();
    ~CAudioRecordWnd();
    CAudioRecordWnd(const CAudioRecordWnd&) = delete;
    CAudioRecordWnd& operator=(const CAudioRecordWnd&) = delete;

    // Registers the class, creates the window and starts the worker on source; false on any failure
    // (nothing left running). target, when not 0, is the frame target from the start.
    bool Create(HINSTANCE instance, std::unique_ptr<CSampleSource> source, HWND target);
    HWND GetHWND() const { return m_hWnd; }

    // The colour of the active group, each 0..9, as the last colour block gave it (0 before any).
    int GetRed() const { return m_Red; }
    int GetGreen() const { return m_Green; }
    int GetBlue() const { return m_Blue; }

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnControl(WPARAM code, LPARAM lParam);
    LRESULT OnCopyData(const COPYDATASTRUCT* data);

    // Checks once a second whether the target is still there.
    static constexpr UINT_PTR kTargetTimer = 1;
    void OnTargetTimer();

    HWND m_hWnd;
    HWND m_Target = nullptr;
    DWORD m_TargetThread = 0;
    CTargetWatch m_TargetWatch;
    UINT m_ControlMessage;
    std::unique_ptr<CAudioWorker> m_Worker;
    int m_Red;
    int m_Green;
    int m_Blue;
};
