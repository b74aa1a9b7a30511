#pragma once
#include <windows.h>

#include <vector>

#include "app/ShellHost.h"
#include "app/discovery/DeviceScan.h"

// Sends each claim and free to the window as the discovery thread does, and keeps the indexes
// claimed. SendMessage: the window has built or dropped the page before the scan step returns.
struct WindowNoticeSink : IDeviceScanSink {
    bool OnClaimed(unsigned index) override {
        claimed.push_back(index);
        SendMessageW(window, WM_DEVICE_ADD, index, 0);
        return true;
    }
    bool OnFreed(unsigned index) override {
        SendMessageW(window, WM_DEVICE_REMOVE, index, 0);
        return true;
    }
    HWND window = nullptr;
    std::vector<unsigned> claimed;
};

// One discovery pass over the emulated devices plugged in so far; each one found has its page in
// the window when this returns.
inline void ScanIntoWindow(CMainWnd& window) {
    CDeviceScan scan(window.GetDeviceTable());
    WindowNoticeSink sink;
    sink.window = window.GetHWND();
    scan.Step(sink);
}
