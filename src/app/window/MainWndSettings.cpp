/*
 * Runs the settings window with a list of firmware versions, restores a device's default profile,
 * and passes tab and menu choices on to the active device's page. ShowSettingsWindow has
 * BuildUpdateList bring m_UpdateList up to date from the catalog and the device tabs, then gives
 * the window the rows whose version is known. The list outlives the window, so a version read
 * earlier can still be shown when its device is out of reach.
 */
#include "app/window/MainWnd.h"

#include "app/program/ProgramMessages.h"
#include "devices/base/OlvaneUSBDevice.h"
#include "devices/mouse/OlvaneMouseDevice.h"
#include "link/catalog/DeviceCatalog.h"
#include "link/files/DebugLog.h"
#include "pages/panels/DeviceOptionUI.h"
#include "pages/panels/DeviceProfileUI.h"
#include "pages/windows/MsgWnd.h"
#include "pages/windows/SetWnd.h"

using namespace DuiLib;

// The settings window and the page switches.
void CMainWnd::ShowSettingsWindow(int centre) {
    // The handle is set for as long as the window is open and so blocks a second one. A failed
    // creation returns before it is set, so the next attempt is free to try again.
    if (m_hSetWnd)
        return;
    CSetWnd wnd(GetAppDataDir(), GetDefaultDataDir());
    if (!wnd.Create(GetHWND(), L"SetWnd", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 630, 500)) {
        DebugLog(L"ShowSettingsWindow: the settings window could not be created");
        return;
    }
    wnd.SetDPI(m_Dpi);
    const SIZE size = wnd.GetWindowSize();
    RECT owner = {};
    ::GetWindowRect(GetHWND(), &owner);
    m_hSetWnd = wnd.GetHWND();
    CDPI* dpi = m_pm.GetDPIObj();
    // Places the window inside the owner's top right corner. With a width of 630, no scaling and
    // an owner whose right edge is 1500 and top 100, x is 1500 - 630 - 30 = 840 and y is 160.
    const int x = owner.right - size.cx - (dpi ? dpi->Scale(30) : 30);
    const int y = owner.top + (dpi ? dpi->Scale(60) : 60);
    wnd.SetOwner(GetHWND(), m_LanguageIndex);
    wnd.SetProgressMessage(WM_UPDATE_PROGRESS);
    BuildUpdateList();
    std::vector<FirmwareCatalogRow> rows;
    // Version 0 stands for unknown, and such rows are left out of the window's copy while
    // m_UpdateList keeps them.
    for (const FirmwareCatalogRow& row : m_UpdateList)
        if (row.versionNumber != 0)
            rows.push_back(row);
    wnd.SetUpdateList(rows);
    if (centre)
        wnd.CenterWindow();
    else
        ::SetWindowPos(wnd.GetHWND(), HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_HIDEWINDOW);
    // Returns only when the window is closed. wnd is a local object, so the handle is cleared
    // right after, before wnd goes out of scope.
    wnd.ShowModal();
    m_hSetWnd = nullptr;
}

// Row i of m_UpdateList always matches row i of the catalog, which is what allows FindCatalogRow's
// result to index it.
void CMainWnd::BuildUpdateList() {
    if (m_UpdateList.size() != size_t(g_FirmwareCatalogCount)) {
        m_UpdateList.assign(g_FirmwareCatalog, g_FirmwareCatalog + g_FirmwareCatalogCount);
        for (FirmwareCatalogRow& row : m_UpdateList)
            row.versionNumber = 0;
    } else {
        // Everything but the version is taken afresh from the catalog. The version is carried over
        // because a receiver without its device does not supply a new one below.
        for (int i = 0; i < g_FirmwareCatalogCount; ++i) {
            const int version = m_UpdateList[size_t(i)].versionNumber;
            m_UpdateList[size_t(i)] = g_FirmwareCatalog[i];
            m_UpdateList[size_t(i)].versionNumber = version;
        }
    }
    for (int k = 0, n = TabCount(); k < n; ++k) {
        CDeviceOptionUI* tab = TabAt(k);
        COlvaneUSBDevice* device = DeviceOfTab(tab);
        if (!device) {
            if (k < int(m_UpdateList.size()))
                m_UpdateList[size_t(k)].versionNumber = 0;
            continue;
        }
        const DeviceIdRow id = device->GetDeviceIdRow();
        const int r = FindCatalogRow(id.vendorId, id.productId, id.deviceType, id.mode);
        if (r < 0 || r >= int(m_UpdateList.size()))
            continue;
        FirmwareCatalogRow& row = m_UpdateList[size_t(r)];
        CHidChannel& channel = device->GetCommandChannel();
        // A closed channel has no version to offer; the 0 also takes the row out of the settings
        // window.
        if (!device->IsCommandChannelOpen()) {
            row.versionNumber = 0;
        } else if (device->IsReceiverAttached()) {
            // A receiver without its device keeps the row as it was.
            if (tab && tab->IsOptionVisible()) {
                row.versionNumber = channel.m_ReceiverDevice.m_Attributes.VersionNumber;
                row.secondNumber = -1;
            }
        } else {
            row.versionNumber = channel.m_WiredDevice.m_Attributes.VersionNumber;
        }
    }
    // Set after the loop, so the last row ends up with the installed program's version whatever
    // the tabs wrote.
    if (!m_UpdateList.empty())
        m_UpdateList.back().versionNumber = GetInstalledVersion();
}

void CMainWnd::RestoreDefaultSettings() {
    RunPendingProfileSwitch();
    COlvaneUSBDevice* device = GetActiveDevice();
    if (ShowMessageBox(GetHWND(), nullptr, L"message_text_22", m_Dpi, 1, 1) != 1 ||
        !IsStillActiveDevice(device))
        return;
    if (!device->ResetToDefaultProfile()) {
        // The default settings did not read: the profile and the device stay as they were.
        ShowMainMessage(L"default_profile_unreadable", 0);
        return;
    }
    // The edit in progress belongs to the settings just replaced, so it is dropped before the key
    // table is written.
    ForgetKeyEdit();
    SetKeyEditState(false, true);
    // Here the key table goes first, and the configuration is sent only if the device took it.
    if (!WriteProfileKeyTableOf(device))
        return;
    device->WriteConfig(0, 0, 1, g_ScreenWidth, g_ScreenHeight);
}

void CMainWnd::SelectOptionTab(int tab) {
    COlvaneUSBDevice* device = GetActiveDevice();
    if (!device)
        return;
    // The device's page is changed even when it has no profile strip; the strip, if there is one,
    // is then set to the same tab.
    device->ShowFunctionPage(tab);
    if (CDeviceProfileUI* profiles = device->GetDeviceProfilePanel())
        profiles->SelectTab(tab);
}

void CMainWnd::ShowMouseSettingsTab(int tab) {
    COlvaneUSBDevice* device = GetActiveDevice();
    if (!device || device->GetDeviceType() != 2)
        return;
    if (auto* mouse = dynamic_cast<COlvaneMouseDevice*>(device))
        mouse->ShowSettingsTab(tab);
}

void CMainWnd::ToggleProfileMenu() {
    COlvaneUSBDevice* device = GetActiveDevice();
    CDeviceProfileUI* profiles = device ? device->GetDeviceProfilePanel() : nullptr;
    // The strip itself holds the menu's state, so the toggle reverses what is visible now and
    // keeps no flag of its own.
    if (profiles)
        profiles->ShowProfileMenu(!profiles->IsProfileMenuVisible());
}
