#pragma once
#include <windows.h>

#include <vector>

#include "app/ShellHost.h"
#include "app/discovery/DeviceScan.h"
#include "devices/base/OlvaneUSBDevice.h"
#include "pages/panels/DeviceOptionUI.h"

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

// The first of the pages whose command channel is open; nullptr when none is.
inline COlvaneUSBDevice* FirstOpenPage(const std::vector<COlvaneUSBDevice*>& pages) {
    for (COlvaneUSBDevice* page : pages)
        if (page->IsCommandChannelOpen())
            return page;
    return nullptr;
}

// The page's connect read-outs as its tab's connect timer runs them, then time for what they
// post, then its tab selected as the user does (the page is then the active one).
inline void ConnectAndSelect(COlvaneUSBDevice* page) {
    page->GetDeviceOption()->OnDeviceTimer(CDeviceOptionUI::TIMER_DEVICE_CONNECT);
    ShellHost::Pump(50);
    page->GetDeviceOption()->SetOptionSelected(true);
}
