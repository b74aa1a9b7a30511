/*
 * Runs the loop that shows one shared light colour on several devices. Each turn of
 * RunSyncLightLoop looks for a flagged device with an open command channel, asks m_SyncLight
 * whether a step is due, and lets the function for the current mode compute a colour.
 * PushSyncLightColor then writes that colour to the lights of the flagged devices. The generator's
 * progress lives in m_SyncLight, which is started once, before the first step.
 */
#include "app/window/MainWnd.h"

#include "devices/base/OlvaneUSBDevice.h"
#include "link/files/DebugLog.h"

namespace {

bool SyncedAndOpen(COlvaneUSBDevice* device) {
    return device && device->IsCommandChannelOpen() && device->GetSyncLightFlag();
}

} // namespace

COlvaneUSBDevice* CMainWnd::FindSyncLightDevice() {
    // The getters are called in this order and the search stops at the first match; the loop only
    // needs to know that one exists.
    for (auto list : {&CMainWnd::GetMouseDevices, &CMainWnd::GetKeyboardDevices,
                      &CMainWnd::GetMousePadDevices, &CMainWnd::GetHeadsetDevices}) {
        for (COlvaneUSBDevice* device : (this->*list)())
            if (SyncedAndOpen(device))
                return device;
    }
    return nullptr;
}

void CMainWnd::RunSyncLightLoop(HANDLE stop) {
    m_SyncLight.Start(GetTickCount());
    // The first wait is zero, so the first pass runs at once.
    DWORD wait = 0;
    for (;;) {
        // This wait is also the loop's sleep, so a stop request cuts a delay short. Any result but
        // a timeout ends the loop, a failed wait included; otherwise a bad handle would make it
        // spin.
        if (WaitForSingleObject(stop, wait) != WAIT_TIMEOUT) {
            DebugLog(L"同步灯光线程设定退出");
            return;
        }
        if (!FindSyncLightDevice()) {
            // With no device to light, the search is repeated once a second.
            wait = 1000;
            continue;
        }
        const SyncLightSettings settings = GetSyncLightSettings();
        if (m_SyncLight.StepDue(settings, GetTickCount())) {
            switch (settings.mode) {
            case 0:
                SyncLightBreath();
                break;
            case 1:
                SyncLightStatic();
                break;
            case 2:
                SyncLightBlink();
                break;
            case 3:
                SyncLightCycle();
                break;
            case 4:
                SyncLightOff();
                break;
            // An unknown mode pushes nothing, but the loop keeps its pace.
            default:
                break;
            }
        }
        // The clock is read again because pushing the colours took time since StepDue.
        wait = m_SyncLight.MsUntilNextStep(settings, GetTickCount());
        // A step that is due again at once still yields the processor for one clock step.
        if (wait == 0)
            wait = 1;
    }
}

void CMainWnd::SyncLightBreath() {
    const SyncLightColor c = m_SyncLight.Breath(GetSyncLightSettings());
    PushSyncLightColor(c.red, c.green, c.blue, c.brightness);
}

void CMainWnd::SyncLightStatic() {
    const SyncLightColor c = m_SyncLight.Static(GetSyncLightSettings());
    PushSyncLightColor(c.red, c.green, c.blue, c.brightness);
}

void CMainWnd::SyncLightBlink() {
    const SyncLightColor c = m_SyncLight.Blink(GetSyncLightSettings(), GetTickCount());
    PushSyncLightColor(c.red, c.green, c.blue, c.brightness);
}

void CMainWnd::SyncLightCycle() {
    const SyncLightColor c = m_SyncLight.Cycle(GetSyncLightSettings());
    PushSyncLightColor(c.red, c.green, c.blue, c.brightness);
}

void CMainWnd::SyncLightOff() {
    const SyncLightColor c = SyncLightGenerator::Off();
    PushSyncLightColor(c.red, c.green, c.blue, c.brightness);
}

void CMainWnd::PushSyncLightColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t brightness) {
    const uint32_t packed = SyncLightColor{red, green, blue, brightness}.Pack();
    for (auto list : {&CMainWnd::GetMouseDevices, &CMainWnd::GetMousePadDevices, &CMainWnd::GetHeadsetDevices,
                      &CMainWnd::GetKeyboardDevices}) {
        for (COlvaneUSBDevice* device : (this->*list)()) {
            // The flag is tested for each device, since FindSyncLightDevice stops at its first
            // match and says nothing about the rest.
            if (!device || !device->GetSyncLightFlag())
                continue;
            const int count = device->GetLightCount();
            for (int i = 0; i < count; ++i)
                device->SetLightColor(i, packed);
        }
    }
}
