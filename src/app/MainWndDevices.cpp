/*
 * Gives access to the device lists and answers the device queries. The four list getters copy a
 * vector while holding m_DeviceListLock, the lock the destructor takes to clear the same lists.
 * The queries return fixed "nothing there" values: false, 0, index -1, an empty row or a null
 * device. The attach, detach and selection methods have empty bodies.
 */
#include "app/MainWnd.h"

#include "devices/OlvaneUSBDevice.h"

using namespace DuiLib;

void CMainWnd::CreateDevicePages() {}
void CMainWnd::DestroyDevicePages() {}

bool CMainWnd::IsKnownFreeInterface(const DeviceIdRow&) { return false; }
bool CMainWnd::AllDevicesConnected() { return false; }
bool CMainWnd::ClaimDeviceRow(DeviceIdRow&, unsigned&) { return false; }
// -1 stands for no row, since 0 would be a valid index; callers must test for it before indexing.
int CMainWnd::FindCatalogRow(int, int, int, int) { return -1; }
int CMainWnd::FindDeviceIdRow(int, int, int, int) { return -1; }
bool CMainWnd::HasDevicePage(int) { return false; }
// Returns a default row for every index, in step with the table size of 0.
DeviceIdRow CMainWnd::GetDeviceTableRow(int) { return DeviceIdRow(); }
int CMainWnd::GetDeviceTableSize() { return 0; }
void CMainWnd::OnDeviceAdd(WPARAM, LPARAM) {}
void CMainWnd::OnDeviceRemove(WPARAM, LPARAM) {}
int CMainWnd::CreateKeyboardPage(int, int) { return 0; }
int CMainWnd::CreateMousePage(int, int) { return 0; }
int CMainWnd::CreateMousePadPage(int, int) { return 0; }
int CMainWnd::CreateHeadsetPage(int, int) { return 0; }
void CMainWnd::AttachKeyboard(int) {}
void CMainWnd::AttachMouse(int) {}
void CMainWnd::AttachMousePad(int) {}
void CMainWnd::AttachHeadset(int) {}
void CMainWnd::DetachKeyboard(int) {}
void CMainWnd::DetachMouse(int) {}
void CMainWnd::DetachMousePad(int) {}
void CMainWnd::DetachHeadset(int) {}
void CMainWnd::DestroyKeyboardPage(int) {}
void CMainWnd::DestroyMousePage(int) {}
void CMainWnd::DestroyMousePadPage(int) {}
void CMainWnd::DestroyHeadsetPage(int) {}
void CMainWnd::RemoveDevicePageItems(int, int) {}
void CMainWnd::ShowDeviceOption(int, bool, bool) {}
void CMainWnd::RemoveDeviceOption(int) {}
// Both outputs are set even though the result is false, so a caller never reads its own old
// values: first is -1 and count is 0.
bool CMainWnd::CountLinkedDevices(int& first, int& count) {
    first = -1;
    count = 0;
    return false;
}
void CMainWnd::OnDeviceSelect() {}
void CMainWnd::SelectPrevDevice() {}
void CMainWnd::SelectNextDevice() {}
void CMainWnd::SetSyncOptionVisible(bool) {}
// Callers must be ready for null.
COlvaneUSBDevice* CMainWnd::GetActiveDevice() { return nullptr; }
void CMainWnd::OnWirelessLink(WPARAM, LPARAM) {}
bool CMainWnd::IsPartnerConnected(int) { return false; }
void CMainWnd::SwitchLinkPath(int) {}
void CMainWnd::AttachConsumerInterface(int, int) {}
void CMainWnd::DetachConsumerInterface(int, int) {}
void CMainWnd::OnKeyboardLightSelectEnd(CControlUI*) {}
void CMainWnd::OnMouseLightSelectEnd(CControlUI*) {}
// The returned vector is built before the lock is released, so callers can walk it without the
// lock while the list changes. Only the pointers are copied: the lock does not keep a device alive
// after the return.
std::vector<COlvaneUSBDevice*> CMainWnd::GetKeyboardDevices() {
    std::lock_guard<std::mutex> hold(m_DeviceListLock);
    return m_KeyboardDevices;
}
// A snapshot under the lock, with the same limit on device lifetime as GetKeyboardDevices.
std::vector<COlvaneUSBDevice*> CMainWnd::GetMouseDevices() {
    std::lock_guard<std::mutex> hold(m_DeviceListLock);
    return m_MouseDevices;
}
std::vector<COlvaneUSBDevice*> CMainWnd::GetMousePadDevices() {
    std::lock_guard<std::mutex> hold(m_DeviceListLock);
    return m_MousePadDevices;
}
// Also a snapshot; devices added later do not appear in it.
std::vector<COlvaneUSBDevice*> CMainWnd::GetHeadsetDevices() {
    std::lock_guard<std::mutex> hold(m_DeviceListLock);
    return m_HeadsetDevices;
}
