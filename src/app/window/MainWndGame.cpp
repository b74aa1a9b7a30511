/*
 * Shows a light mode on a device when a game message arrives and puts a mode back when the burst
 * ends. OnGameEventFor checks the requested mode against the device's light list, and m_GameLight
 * tracks the burst and says which device and mode to restore. Both the game's mode and the
 * restored one go out through SendGameLight, but only the restored one is saved. A remembered
 * device is looked up among the attached ones before it is used.
 */
#include "app/window/MainWnd.h"

#include <algorithm>

#include "devices/base/OlvaneUSBDevice.h"
#include "link/files/DebugLog.h"
#include "pages/common/ControlLookup.h"
#include "pages/panels/LightControlUI.h"

using namespace DuiLib;

namespace {

const UINT_PTR kGameLightTimer = 1066;
const UINT kGameLightMs = 5000;

} // namespace

bool CMainWnd::IsModeInLightList(COlvaneUSBDevice* device, int mode) {
    CLightControlUI* panel = device ? device->GetLightControlPanel() : nullptr;
    CComboUI* modes = panel ? PageLookup::Find<CComboUI>(panel, L"light_combo_modeSelect") : nullptr;
    // The mode doubles as a row index: with 10 rows, 0 to 9 pass and 10 is refused.
    if (!modes || mode < 0 || mode >= modes->GetCount())
        return false;
    // Hidden rows keep their index but are modes this model does not have.
    CControlUI* row = modes->GetItemAt(mode);
    return row && row->IsVisible();
}

// The pointer may be stale, so it is only compared with the listed ones; the device is first
// dereferenced after a match.
bool CMainWnd::IsDeviceAttached(COlvaneUSBDevice* device) {
    if (!device)
        return false;
    for (auto list : {&CMainWnd::GetMouseDevices, &CMainWnd::GetKeyboardDevices,
                      &CMainWnd::GetMousePadDevices, &CMainWnd::GetHeadsetDevices}) {
        const std::vector<COlvaneUSBDevice*> devices = (this->*list)();
        if (std::find(devices.begin(), devices.end(), device) != devices.end())
            return device->IsCommandChannelOpen();
    }
    return false;
}

// The device must not be null; callers check it first.
void CMainWnd::SendGameLight(COlvaneUSBDevice* device, const LightInfoRecord& record, bool save) {
    device->SetSyncLightFlag(0);
    if (CLightControlUI* panel = device->GetLightControlPanel())
        panel->SetLightMode(record.SelectItem);
    // SetLightInfo puts the record into the profile document, from which WriteConfig builds the
    // device's record; only a restored mode reaches the profile file.
    device->SetLightInfo(record);
    if (save)
        device->SaveProfile();
    device->ApplyProfile();
    device->WriteConfig(0, 0, 1, g_ScreenWidth, g_ScreenHeight);
}

void CMainWnd::OnGameEvent(WPARAM kind, LPARAM mode) {
    OnGameEventFor(GetActiveDevice(), kind, mode);
}

void CMainWnd::OnGameEventFor(COlvaneUSBDevice* device, WPARAM kind, LPARAM mode) {
    // The list check below uses the full value, so 0x103 is tested as row 259, not as its low byte
    // 3.
    const int shown = int(mode & 0xFF);
    if (device && CGameLightBurst::IsGameKind(kind)) {
        if (!IsModeInLightList(device, int(mode))) {
            DebugLogF(L"Game event %u: mode %ld is not a mode of the device; ignored", unsigned(kind),
                      long(mode));
        } else {
            CGameLightBurst::Restore ended;
            const LightInfoRecord record =
                m_GameLight.OnEvent(device, int(kind), uint8_t(shown), device->GetLightInfo(), &ended);
            if (ended.device) {
                // The earlier device gets its mode back before the new record is sent.
                COlvaneUSBDevice* previous = static_cast<COlvaneUSBDevice*>(const_cast<void*>(ended.device));
                if (IsDeviceAttached(previous))
                    SendGameLight(previous,
                                  CGameLightBurst::RestoredRecord(previous->GetLightInfo(), ended.mode),
                                  true);
            }
            SendGameLight(device, record, false);
        }
    }
    // Every game message restarts the wait; the restore comes 5 s after the last one.
    if (HWND hwnd = GetHWND())
        SetTimer(hwnd, kGameLightTimer, kGameLightMs, nullptr);
}

void CMainWnd::RestoreGameLight() {
    if (HWND hwnd = GetHWND())
        KillTimer(hwnd, kGameLightTimer);
    // End hands over the pending restore; a null device means there is nothing to put back.
    const CGameLightBurst::Restore restore = m_GameLight.End();
    COlvaneUSBDevice* device = static_cast<COlvaneUSBDevice*>(const_cast<void*>(restore.device));
    if (!device)
        return;
    if (!IsDeviceAttached(device)) {
        DebugLog(L"Game light: the device has gone; nothing restored");
        return;
    }
    // The record is built from the device's current light info, with the remembered mode passed
    // in.
    SendGameLight(device, CGameLightBurst::RestoredRecord(device->GetLightInfo(), restore.mode), true);
}
