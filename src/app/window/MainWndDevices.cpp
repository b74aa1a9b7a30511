/*
 * Builds, connects, shows and destroys the pages of the supported devices. A device row leads
 * through the catalogue to a page, a tab and a power row; arrival and removal notices then open or
 * close that page's channels and show or hide its tab. Command rows (mode 0) and listener rows
 * (mode 255) take separate paths, and a keyboard or mouse reached by cable or receiver shares one
 * page, known by its wired row. Tabs, pages and power rows are tied together by position, so they
 * must be added and removed in step. Changes to the device lists are made under m_DeviceListLock,
 * and a channel's handles change under its own I/O lock.
 */
#include "app/window/MainWnd.h"

#include <algorithm>

#include "app/program/ProgramMessages.h"
#include "devices/accessory/OlvaneHS6533Device.h"
#include "devices/keyboard/OlvaneKeyboardDevice.h"
#include "devices/mouse/OlvaneMouseDevice.h"
#include "devices/accessory/OlvaneMousePadDevice.h"
#include "devices/base/OlvaneUSBDevice.h"
#include "link/files/DebugLog.h"
#include "link/catalog/DeviceCatalog.h"
#include "link/files/TextConvert.h"
#include "pages/widgets/DeviceKeyButtonUI.h"
#include "pages/panels/DeviceOptionUI.h"
#include "pages/panels/LightControlUI.h"
#include "pages/panels/MpDevicePowerUI.h"

using namespace DuiLib;

namespace {

// Control names in the main skin. CreateDevicePage builds nothing when the bar, the page switch or
// the power switch cannot be found under these names.
const wchar_t kDeviceBar[] = L"device_select_layout";
const wchar_t kPageSwitch[] = L"device_switch";
const wchar_t kPowerSwitch[] = L"device_power_switch";
const wchar_t kNoDeviceNotice[] = L"No_device_Link";
const wchar_t kPowerRowXml[] = L"XML\\CustomControlXML\\MpDevicePower.xml";

// Holds a channel's I/O lock for one scope, so an early exit releases it too. It keeps only a
// reference, so the channel must outlive it; a copy would unlock twice and is therefore forbidden.
class ChannelLock {
public:
    explicit ChannelLock(CHidChannel& channel) : m_Lock(channel.m_IoLock) { m_Lock.Lock(); }
    ~ChannelLock() { m_Lock.Unlock(); }
    ChannelLock(const ChannelLock&) = delete;
    ChannelLock& operator=(const ChannelLock&) = delete;

private:
    CCriticalSection& m_Lock;
};

// Type 6 is a mouse receiver and type 9 a keyboard receiver; both are handled with the family of
// the device behind them.
bool IsReceiverRow(const DeviceIdRow& row) {
    return row.deviceType == 6 || row.deviceType == 9;
}

// Mode and path are left out on purpose: a listener row (mode 255) has to match the page of the
// same device, which is known by its command row.
bool SameModel(const DeviceIdRow& a, const DeviceIdRow& b) {
    return a.vendorId == b.vendorId && a.productId == b.productId && a.deviceType == b.deviceType;
}

// Null both when no control has the name and when the control is of another class, so callers need
// a single test.
template <class T> T* Named(CPaintManagerUI& pm, LPCTSTR name) {
    return dynamic_cast<T*>(pm.FindControl(name));
}

// For controls that have not joined the window's tree yet and so have no other owner. Null entries
// are allowed, which lets a failed build be passed as it is.
void DeleteBuilt(std::initializer_list<CControlUI*> controls) {
    for (CControlUI* control : controls)
        delete control;
}

} // namespace

// Indexes found by FindDeviceIdRow in g_DeviceIdTable are used directly on m_DeviceTable, so both
// must keep the same row order.
void CMainWnd::FillDeviceTable() {
    m_DeviceTable.Fill(g_DeviceIdTable, g_DeviceIdTableCount);
}

bool CMainWnd::IsKnownFreeInterface(const DeviceIdRow& candidate) {
    return m_DeviceTable.IsKnownFreeInterface(candidate);
}

bool CMainWnd::AllDevicesConnected() {
    return m_DeviceTable.AllConnected();
}

bool CMainWnd::ClaimDeviceRow(DeviceIdRow& candidate, unsigned& index) {
    return m_DeviceTable.Claim(candidate, index);
}

// The first row that matches all four values wins. The result, or -1, is also the index into
// g_DevicePageTable.
int CMainWnd::FindCatalogRow(int vid, int pid, int type, int mode) {
    for (int i = 0; i < g_DeviceCatalogCount; ++i) {
        const DeviceCatalogRow& row = g_DeviceCatalog[i];
        if (row.vendorId == vid && row.productId == pid && row.deviceType == type && row.mode == mode)
            return i;
    }
    return -1;
}

// Finds the static row for a model and mode. OnDeviceAdd uses mode 0 here to get from a listener
// row to the command row that a page is built from.
int CMainWnd::FindDeviceIdRow(int vid, int pid, int type, int mode) {
    for (int i = 0; i < g_DeviceIdTableCount; ++i) {
        const DeviceIdRow& row = g_DeviceIdTable[i];
        if (row.vendorId == vid && row.productId == pid && row.deviceType == type && row.mode == mode)
            return i;
    }
    return -1;
}

bool CMainWnd::HasDevicePage(int index) {
    if (index < 0 || index >= m_DeviceTable.Size())
        return false;
    // Pages are compared by the table's page key rather than by the row itself, because a page
    // reached through a receiver carries its wired partner's identity.
    const DeviceIdRow key = m_DeviceTable.PageKey(index);
    for (int i = 0, n = TabCount(); i < n; ++i) {
        COlvaneUSBDevice* device = DeviceOfTab(TabAt(i));
        if (device && device->GetDeviceIdRow().Equals(key))
            return true;
    }
    return false;
}

DeviceIdRow CMainWnd::GetDeviceTableRow(int index) {
    return m_DeviceTable.Row(index);
}

int CMainWnd::GetDeviceTableSize() {
    return m_DeviceTable.Size();
}

// Returns the member list itself, not a copy, so a caller that adds or erases has to hold
// m_DeviceListLock. Headset is the default case.
std::vector<COlvaneUSBDevice*>& CMainWnd::DeviceList(DeviceFamily family) {
    switch (family) {
    case DeviceFamily::Keyboard:
        return m_KeyboardDevices;
    case DeviceFamily::Mouse:
        return m_MouseDevices;
    case DeviceFamily::MousePad:
        return m_MousePadDevices;
    default:
        return m_HeadsetDevices;
    }
}

CContainerUI* CMainWnd::DeviceBar() {
    return Named<CContainerUI>(m_pm, kDeviceBar);
}

// Null for a missing bar, a position out of range or an item that is not a device tab; loops over
// TabCount must therefore test each result.
CDeviceOptionUI* CMainWnd::TabAt(int position) {
    CContainerUI* bar = DeviceBar();
    if (!bar || position < 0 || position >= bar->GetCount())
        return nullptr;
    return dynamic_cast<CDeviceOptionUI*>(bar->GetItemAt(position));
}

int CMainWnd::TabCount() {
    CContainerUI* bar = DeviceBar();
    return bar ? bar->GetCount() : 0;
}

bool CMainWnd::AnyTabLinked() {
    for (int i = 0, n = TabCount(); i < n; ++i)
        if (CDeviceOptionUI* tab = TabAt(i))
            if (tab->IsOptionVisible())
                return true;
    return false;
}

COlvaneUSBDevice* CMainWnd::DeviceOfTab(CDeviceOptionUI* tab) {
    return tab ? dynamic_cast<COlvaneUSBDevice*>(tab->GetDevice()) : nullptr;
}

// Needs full equality of the rows, unlike SameModel, so the caller must already have turned a
// receiver row into the row the page is known by.
COlvaneUSBDevice* CMainWnd::FindDeviceOfRow(const std::vector<COlvaneUSBDevice*>& list,
                                            const DeviceIdRow& row) {
    for (COlvaneUSBDevice* device : list)
        if (device && device->GetDeviceIdRow().Equals(row))
            return device;
    return nullptr;
}

// Shows the power row that belongs to the tab. A negative row number hides the container and still
// counts as success; false means that the tab names no container or that it was not found.
bool CMainWnd::SelectPowerRow(CDeviceOptionUI* tab) {
    LPCTSTR name = tab ? tab->GetPowerTabName() : nullptr;
    CTabLayoutUI* power = name && *name ? Named<CTabLayoutUI>(m_pm, name) : nullptr;
    if (!power)
        return false;
    const int row = tab->GetPowerTabIndex();
    if (row < 0) {
        power->SetVisible(false);
    } else {
        power->SetVisible(true);
        power->SelectItem(row);
    }
    return true;
}

void CMainWnd::CreateDevicePages() {
    // DestroyDevicePages starts at the same catalogue row, so the two passes cover the same
    // entries.
    for (int c = 4; c < g_DeviceCatalogCount; ++c) {
        const DeviceCatalogRow& row = g_DeviceCatalog[c];
        // A catalogue row without a counterpart in the id table gives -1 and is passed over.
        const int index = FindDeviceIdRow(row.vendorId, row.productId, row.deviceType, row.mode);
        // A page built already (start-up ran twice) is not built again.
        if (index < 0 || HasDevicePage(index))
            continue;
        switch (row.deviceType) {
        // A receiver type goes to the same builder as its wired type; CreateDevicePage sorts out
        // which model it stands for.
        case 1:
        case 9:
            CreateKeyboardPage(index, row.mode);
            break;
        case 2:
        case 6:
            CreateMousePage(index, row.mode);
            break;
        case 3:
            CreateMousePadPage(index, row.mode);
            break;
        case 7:
            CreateHeadsetPage(index, row.mode);
            break;
        default:
            break;
        }
    }
}

void CMainWnd::DestroyDevicePages() {
    for (int c = 4; c < g_DeviceCatalogCount; ++c) {
        const DeviceCatalogRow& row = g_DeviceCatalog[c];
        // This pass looks pages up by their exact row. Pages it does not find that way are left to
        // the loop over the families below.
        const int index = FindDeviceIdRow(row.vendorId, row.productId, row.deviceType, row.mode);
        if (index < 0)
            continue;
        switch (row.deviceType) {
        case 1:
        case 9:
            DestroyKeyboardPage(index);
            break;
        case 2:
        case 6:
            DestroyMousePage(index);
            break;
        case 3:
            DestroyMousePadPage(index);
            break;
        case 7:
            DestroyHeadsetPage(index);
            break;
        default:
            break;
        }
    }
    // Pages built on arrival go too, while the members their threads reach still exist.
    for (DeviceFamily family :
         {DeviceFamily::Keyboard, DeviceFamily::Mouse, DeviceFamily::MousePad, DeviceFamily::Headset}) {
        // The loop ends only because DestroyDevicePage erases the device from this very list,
        // which is why a reference is taken and front() is read anew each time.
        std::vector<COlvaneUSBDevice*>& list = DeviceList(family);
        while (!list.empty())
            DestroyDevicePage(family, list.front());
    }
}

void CMainWnd::OnDeviceAdd(WPARAM wParam, LPARAM) {
    // The row number arrives unsigned, so a negative one appears as a huge value and fails the
    // same test as one past the end.
    if (IsClosing() || wParam >= WPARAM(m_DeviceTable.Size()))
        return;
    const int index = int(wParam);
    // Only the discovery thread's own claim is acted on, once.
    if (!m_DeviceTable.TakeAddNotice(index)) {
        DebugLogF(L"OnDeviceAdd: row %d has no claim to act on\n", index);
        return;
    }
    const DeviceIdRow row = m_DeviceTable.Row(index);
    // The arriving row may be a listener row, but pages are built from the command row, so the
    // lookup asks for mode 0 of the same model.
    const int d = FindDeviceIdRow(row.vendorId, row.productId, row.deviceType, 0);
    const bool hasPage = HasDevicePage(index);
    switch (row.deviceType) {
    case 1:
    case 9:
        DebugLog(L"添加一个键盘设备");
        // The page has to exist before the attach call, which searches the device list and does
        // nothing when it finds no page.
        if (!hasPage && d != -1)
            CreateKeyboardPage(d, 0);
        AttachKeyboard(index);
        break;
    case 2:
    case 6:
        DebugLog(L"添加一个鼠标设备");
        if (!hasPage && d != -1)
            CreateMousePage(d, 0);
        AttachMouse(index);
        break;
    case 3:
        DebugLog(L"添加一个鼠标垫设备");
        if (!hasPage && d != -1)
            CreateMousePadPage(d, 0);
        AttachMousePad(index);
        break;
    case 7:
        DebugLog(L"添加一个鼠标垫设备");
        if (!hasPage && d != -1)
            CreateHeadsetPage(d, 0);
        AttachHeadset(index);
        break;
    default:
        break;
    }
    // An interface that would not open was released for the next pass: nothing came to show.
    if (m_DeviceTable.IsClaimed(index))
        BringToFront();
}

void CMainWnd::OnDeviceRemove(WPARAM wParam, LPARAM) {
    if (IsClosing() || wParam >= WPARAM(m_DeviceTable.Size()))
        return;
    const int index = int(wParam);
    // Acts only on a removal that discovery has recorded for this row. The page itself stays built
    // and can be attached again later; just its channel or listener is closed.
    if (!m_DeviceTable.TakeRemoveNotice(index)) {
        DebugLogF(L"OnDeviceRemove: row %d was not freed by discovery\n", index);
        return;
    }
    switch (m_DeviceTable.Row(index).deviceType) {
    case 1:
    case 9:
        DebugLog(L"删除一个键盘设备");
        DetachKeyboard(index);
        break;
    case 2:
    case 6:
        DebugLog(L"删除一个鼠标设备");
        DetachMouse(index);
        break;
    case 3:
        DebugLog(L"删除一个鼠标垫设备");
        DetachMousePad(index);
        break;
    case 7:
        DebugLog(L"删除一个鼠标垫设备");
        DetachHeadset(index);
        break;
    default:
        break;
    }
}

int CMainWnd::CreateKeyboardPage(int index, int mode) {
    return CreateDevicePage(index, mode, DeviceFamily::Keyboard);
}

int CMainWnd::CreateMousePage(int index, int mode) {
    return CreateDevicePage(index, mode, DeviceFamily::Mouse);
}

int CMainWnd::CreateMousePadPage(int index, int mode) {
    return CreateDevicePage(index, mode, DeviceFamily::MousePad);
}

int CMainWnd::CreateHeadsetPage(int index, int mode) {
    return CreateDevicePage(index, mode, DeviceFamily::Headset);
}

// Returns 1 once page, tab and power row are in place, otherwise 0. Nothing has been added to the
// window before the last check, so a failure leaves the tree, the tab bar and the lists as they
// were.
int CMainWnd::CreateDevicePage(int index, int mode, DeviceFamily family) {
    if (index < 0 || index >= m_DeviceTable.Size())
        return 0;
    const DeviceIdRow row = m_DeviceTable.Row(index);
    int type = row.deviceType;
    int vid = row.vendorId;
    int pid = row.productId;
    // For instance, a type 6 row whose partner is a type 2 mouse is looked up with type 2 and the
    // partner's vendor and product ids.
    if ((family == DeviceFamily::Mouse && type == 6) || (family == DeviceFamily::Keyboard && type == 9)) {
        // A keyboard or mouse seen through its receiver is catalogued as its wired model.
        type = family == DeviceFamily::Mouse ? 2 : 1;
        // Without a partner the receiver's own ids are kept and only the type changes.
        if (row.hasPartner) {
            const DeviceIdRow partner = m_DeviceTable.Row(row.partnerIndex);
            vid = partner.vendorId;
            pid = partner.productId;
        }
    }
    const int c = FindCatalogRow(vid, pid, type, mode);
    // One index serves both tables, so their rows must stay parallel. The second test guards a
    // page table that is shorter than the catalogue.
    if (c < 0 || c >= g_DevicePageTableCount)
        return 0;
    const DeviceCatalogRow& catalog = g_DeviceCatalog[c];
    const DevicePageRow& pageRow = g_DevicePageTable[c];
    CTabLayoutUI* powerSwitch = Named<CTabLayoutUI>(m_pm, kPowerSwitch);
    CTabLayoutUI* pageSwitch = Named<CTabLayoutUI>(m_pm, kPageSwitch);
    CContainerUI* bar = DeviceBar();
    if (!powerSwitch || !pageSwitch || !bar) {
        DebugLog(L"CreateDevicePage: the main skin lacks a device container\n");
        return 0;
    }

    CDialogBuilder powerBuilder;
    // Power row, tab and page are all built and checked before the first of them is added, so that
    // each failure can still delete what exists.
    CControlUI* powerControl = powerBuilder.Create(kPowerRowXml, nullptr, this, &m_pm, nullptr);
    auto* power = dynamic_cast<CMpDevicePowerUI*>(powerControl);
    if (!power) {
        // The builder may have made a control of another class. The cast is then null but the
        // object exists, so the uncast pointer is the one to delete.
        DeleteBuilt({powerControl});
        return 0;
    }
    CDialogBuilder tabBuilder;
    CControlUI* tabControl = tabBuilder.Create(catalog.optionXml.GetData(), nullptr, this, &m_pm, nullptr);
    auto* tab = dynamic_cast<CDeviceOptionUI*>(tabControl);
    if (!tab) {
        DeleteBuilt({powerControl, tabControl});
        return 0;
    }
    CDialogBuilder pageBuilder;
    CControlUI* pageControl =
        pageBuilder.Create(pageRow.devicePageXml.GetData(), nullptr, this, &m_pm, nullptr);
    auto* page = dynamic_cast<COlvaneUSBDevice*>(pageControl);
    // The class comes from the page's XML, so it is checked against the family before the page can
    // enter that family's list. A null page fails every one of these casts and is rejected here
    // too.
    bool ofFamily = false;
    switch (family) {
    case DeviceFamily::Keyboard:
        ofFamily = dynamic_cast<COlvaneKeyboardDevice*>(page) != nullptr;
        break;
    case DeviceFamily::Mouse:
        ofFamily = dynamic_cast<COlvaneMouseDevice*>(page) != nullptr;
        break;
    case DeviceFamily::MousePad:
        ofFamily = dynamic_cast<COlvaneMousePadDevice*>(page) != nullptr;
        break;
    case DeviceFamily::Headset:
        ofFamily = dynamic_cast<COlvaneHS6533Device*>(page) != nullptr;
        break;
    }
    if (!ofFamily) {
        DebugLogF(L"CreateDevicePage: \"%s\" does not build a page of its device\n",
                  pageRow.devicePageXml.GetData());
        DeleteBuilt({powerControl, tabControl, pageControl});
        return 0;
    }

    // Added at the end, so its position is the count minus 1, which is what the tab is given
    // further down.
    powerSwitch->Add(power);
    power->SetDeviceInfo(type, mode);
    {
        // The lock covers just the list change; the control's own setup does not need it.
        std::lock_guard<std::mutex> hold(m_DeviceListLock);
        m_PowerRows.push_back(power);
    }

    // InitPage takes no arguments, so the setters up to that call supply what it has to work with.
    // A new setting the page needs at start-up belongs before it.
    page->SetManager(&m_pm, nullptr, false);
    page->SetPageXml(pageRow.devicePageXml);
    page->SetMainWindow(GetHWND());
    page->SetKeyCount(pageRow.keyCount);
    page->SetLightCount(pageRow.ledCount);
    page->SetCatalogIndex(c);
    page->SetHasPowerStatus(pageRow.powerStatusFlag);
    // Only mouse pages have a logo light index; for other families the cast is null and the column
    // is not used.
    if (auto* mouse = dynamic_cast<COlvaneMouseDevice*>(page))
        mouse->SetLogoLightIndex(pageRow.logoLedIndex);
    page->SetProfileUUID(m_LightFileName);
    page->SetDeviceFolder(catalog.deviceName);
    // A data folder of its own (tests, the test build's option) holds the devices' profiles too.
    if (!m_Options.appDataDir.IsEmpty()) {
        // The call fails when the folder already exists, and the folder is then used as it is.
        const CDuiString folder = m_Options.appDataDir + catalog.deviceName + L"\\";
        ::CreateDirectoryW(folder, nullptr);
        page->SetProfileFolder(folder);
    }
    page->SetPowerControl(power);
    // A receiver row's page is known by its wired partner, as attach and detach look it up.
    page->SetDeviceIdRow(m_DeviceTable.Row(m_DeviceTable.LookupIndex(index)));
    page->SetLightListIndex(catalog.lightListIndex);
    page->SetLightConfigName(pageRow.lightConfigName);
    // A window given a data folder of its own keeps its devices' files there too.
    page->InitPage();

    // The page joins the switch before the tab is bound, because the binding below takes the
    // number of the last page.
    pageSwitch->Add(page);
    {
        // From here on the copies handed out by GetKeyboardDevices and its siblings contain the
        // page, so it is added only after it has been set up.
        std::lock_guard<std::mutex> hold(m_DeviceListLock);
        DeviceList(family).push_back(page);
    }

    bar->Add(tab);
    tab->ShowSynchroOption(false);
    tab->SetGroup(catalog.tabLayoutName.GetData());
    // With five pages in the switch the tab is bound to page 4. Detaching and destroying use this
    // number as the tab's position in the bar too, so a page and its tab must always be added and
    // removed as a pair.
    tab->BindTabLayout(kPageSwitch, pageSwitch->GetCount() - 1);
    tab->SetPowerTab(catalog.powerContainerName.GetData(), powerSwitch->GetCount() - 1);
    tab->SetDeviceType(catalog.deviceType, catalog.mode);
    // The tab stays hidden until an attach or a link notice shows it; a built page alone does not
    // count as a connected device.
    tab->SetVisible(false);
    tab->SetDeviceName(catalog.deviceName.GetData());
    tab->SetDevice(page);
    tab->SetPreviewControl(page->GetSelectPanel());
    return 1;
}

void CMainWnd::AttachKeyboard(int index) {
    AttachCommandInterface(index, DeviceFamily::Keyboard);
}

void CMainWnd::AttachMouse(int index) {
    AttachCommandInterface(index, DeviceFamily::Mouse);
}

void CMainWnd::AttachMousePad(int index) {
    AttachCommandInterface(index, DeviceFamily::MousePad);
}

void CMainWnd::AttachHeadset(int index) {
    AttachCommandInterface(index, DeviceFamily::Headset);
}

// Filters the notices for the command path. A listener row (mode 255) is handled completely in
// here and gives false, so the caller stops; mode 0 gives true with the row filled in, and other
// modes are ignored.
bool CMainWnd::TakeCommandRow(int index, bool attach, DeviceIdRow& row) {
    if (IsClosing() || index < 0 || index >= m_DeviceTable.Size())
        return false;
    row = m_DeviceTable.Row(index);
    if (row.mode == 255) {
        if (attach)
            AttachConsumerInterface(index, row.deviceType);
        else
            DetachConsumerInterface(index, row.deviceType);
        return false;
    }
    return row.mode == 0;
}

// For keyboards and mice LookupIndex leads from a receiver row to the row its page is known by;
// mouse pads and headsets are looked up by their own row. The row used comes back in lookup for
// the caller to store.
COlvaneUSBDevice* CMainWnd::FindCommandDevice(int index, DeviceFamily family, DeviceIdRow& lookup) {
    const bool linked = family == DeviceFamily::Keyboard || family == DeviceFamily::Mouse;
    lookup = m_DeviceTable.Row(linked ? m_DeviceTable.LookupIndex(index) : index);
    return FindDeviceOfRow(DeviceList(family), lookup);
}

// Opens the command channel of an arriving device and brings up its tab. It has three endings: a
// change of path when the partner row is connected, a released row when the interface will not
// open, and otherwise an open channel with the connect timer running.
void CMainWnd::AttachCommandInterface(int index, DeviceFamily family) {
    DeviceIdRow row;
    if (!TakeCommandRow(index, true, row))
        return;
    const bool linked = family == DeviceFamily::Keyboard || family == DeviceFamily::Mouse;
    if (linked && IsPartnerConnected(index)) {
        // The cable wins: its arrival moves the device off the receiver; a receiver arriving
        // beside the cable changes nothing.
        if (!IsReceiverRow(row))
            SwitchLinkPath(index, true);
        return;
    }
    DeviceIdRow lookup;
    COlvaneUSBDevice* device = FindCommandDevice(index, family, lookup);
    if (!device)
        return;
    CHidChannel& channel = device->GetCommandChannel();
    // A channel that is already working is left alone, so a second notice for the same device
    // cannot replace its handle.
    if (channel.m_Open)
        return;
    const bool receiver = linked && IsReceiverRow(row);
    bool opened = false;
    {
        // The handle, the open flag and the connection mode change under one lock, so code that
        // holds it does not see a half-switched channel.
        ChannelLock hold(channel);
        CHidDevice& hid = receiver ? channel.m_ReceiverDevice : channel.m_WiredDevice;
        opened = hid.Open(row.path.GetData(), 1, 1, 1, 0);
        if (opened) {
            channel.m_Open = 1;
            // Mode 2 stands for the receiver and 1 for the cable, as in SwitchLinkPath. Families
            // without a receiver are not given a mode.
            if (linked)
                channel.SetConnectionMode(receiver ? 2 : 1);
            // Stores the row the page was found by, not the receiver row that arrived; with the
            // latter the next lookup would miss the page.
            device->SetDeviceIdRow(lookup);
        }
    }
    if (!opened) {
        // No tab for a channel that does not work; the next pass claims the row again.
        DebugLogF(L"Attach: row %d would not open for commands; released\n", index);
        m_DeviceTable.Release(index);
        return;
    }
    CDeviceOptionUI* tab = device->GetDeviceOption();
    CContainerUI* bar = DeviceBar();
    const int position = tab && bar ? bar->GetItemIndex(tab) : -1;
    if (position < 0)
        return;
    // Asked before this tab is shown, otherwise the tab would count itself. The first device to
    // arrive is selected, while a later one appears without taking over the view.
    const bool anyLinked = AnyTabLinked();
    // Behind a receiver the tab waits for the link check of its connect timer.
    if (!receiver)
        ShowDeviceOption(position, true, !anyLinked);
    // Started for cable and receiver alike, and only after the channel is open.
    tab->StartConnectTimer();
}

void CMainWnd::DetachKeyboard(int index) {
    DetachCommandInterface(index, DeviceFamily::Keyboard);
}

void CMainWnd::DetachMouse(int index) {
    DetachCommandInterface(index, DeviceFamily::Mouse);
}

void CMainWnd::DetachMousePad(int index) {
    DetachCommandInterface(index, DeviceFamily::MousePad);
}

void CMainWnd::DetachHeadset(int index) {
    DetachCommandInterface(index, DeviceFamily::Headset);
}

void CMainWnd::DetachCommandInterface(int index, DeviceFamily family) {
    DeviceIdRow row;
    if (!TakeCommandRow(index, false, row))
        return;
    const bool linked = family == DeviceFamily::Keyboard || family == DeviceFamily::Mouse;
    if (linked) {
        DebugLog(family == DeviceFamily::Mouse ? L"鼠标设备丢失" : L"键盘设备丢失");
        if (IsPartnerConnected(index)) {
            // The cable went while the receiver stays: back to the receiver. A receiver that goes
            // beside the cable leaves the channel on the cable.
            if (!IsReceiverRow(row))
                SwitchLinkPath(index, false);
            return;
        }
    }
    // Neither the cable nor the receiver is left at this point, so the device is really gone and
    // its whole channel is shut.
    DeviceIdRow lookup;
    COlvaneUSBDevice* device = FindCommandDevice(index, family, lookup);
    if (!device)
        return;
    CHidChannel& channel = device->GetCommandChannel();
    {
        // Both handles are closed whichever one was in use, because a switch to the cable leaves
        // the receiver's handle open.
        ChannelLock hold(channel);
        channel.m_Open = 0;
        channel.m_WiredDevice.Close();
        channel.m_ReceiverDevice.Close();
    }
    // The bound page number serves as the tab's position in the bar. The tab is only hidden and
    // keeps its place for the next arrival.
    if (CDeviceOptionUI* tab = device->GetDeviceOption())
        RemoveDeviceOption(tab->GetBindTabLayoutIndex());
}

void CMainWnd::DestroyKeyboardPage(int index) {
    if (COlvaneUSBDevice* device = FindDeviceOfRow(m_KeyboardDevices, m_DeviceTable.Row(index)))
        DestroyDevicePage(DeviceFamily::Keyboard, device);
}

void CMainWnd::DestroyMousePage(int index) {
    if (COlvaneUSBDevice* device = FindDeviceOfRow(m_MouseDevices, m_DeviceTable.Row(index)))
        DestroyDevicePage(DeviceFamily::Mouse, device);
}

void CMainWnd::DestroyMousePadPage(int index) {
    if (COlvaneUSBDevice* device = FindDeviceOfRow(m_MousePadDevices, m_DeviceTable.Row(index)))
        DestroyDevicePage(DeviceFamily::MousePad, device);
}

void CMainWnd::DestroyHeadsetPage(int index) {
    if (COlvaneUSBDevice* device = FindDeviceOfRow(m_HeadsetDevices, m_DeviceTable.Row(index)))
        DestroyDevicePage(DeviceFamily::Headset, device);
}

// Takes a page apart in a fixed order: pointers and positions first, then the channel, the list
// and the notifier, and the controls last. The device pointer is invalid once this returns, so
// callers must not use it again.
void CMainWnd::DestroyDevicePage(DeviceFamily family, COlvaneUSBDevice* device) {
    std::vector<COlvaneUSBDevice*>& list = DeviceList(family);
    if (!device)
        return;
    // The pending switch must not go on pointing to a page that is about to be deleted.
    if (m_PendingSwitchDevice == device)
        m_PendingSwitchDevice = nullptr;
    // Both positions are kept now because RemoveDevicePageItems needs them. A device without a tab
    // gives -1 for each, and that function then removes nothing.
    CDeviceOptionUI* tab = device->GetDeviceOption();
    const int power = tab ? tab->GetPowerTabIndex() : -1;
    const int page = tab ? tab->GetBindTabLayoutIndex() : -1;
    {
        CHidChannel& channel = device->GetCommandChannel();
        // The scope ends before the page is deleted: the lock lives in the page's channel, and
        // unlocking it afterwards would touch freed memory.
        ChannelLock hold(channel);
        channel.m_Open = 0;
        channel.m_WiredDevice.Close();
        channel.m_ReceiverDevice.Close();
    }
    {
        // Erased before deletion, so a list copy taken from now on no longer contains the page.
        std::lock_guard<std::mutex> hold(m_DeviceListLock);
        list.erase(std::remove(list.begin(), list.end(), device), list.end());
    }
    // A keyboard page registers itself for the window's notifications and does not unregister
    // when it is deleted; a notification after its deletion would reach freed memory.
    m_pm.RemoveNotifier(static_cast<INotifyUI*>(device));
    // The page (and with it the device's threads) is deleted here, not left to the tree.
    RemoveDevicePageItems(power, page);
}

void CMainWnd::RemoveDevicePageItems(int powerIndex, int pageIndex) {
    CTabLayoutUI* powerSwitch = Named<CTabLayoutUI>(m_pm, kPowerSwitch);
    CTabLayoutUI* pageSwitch = Named<CTabLayoutUI>(m_pm, kPageSwitch);
    CContainerUI* bar = DeviceBar();
    const int tabs = TabCount();
    const int powerRows = powerSwitch ? powerSwitch->GetCount() : 0;
    // Both ranges are checked against the counts before anything is removed. A number outside its
    // range turns off just its own part of the work.
    const bool pageValid = pageIndex >= 0 && pageIndex < tabs;
    const bool powerValid = powerIndex >= 0 && powerIndex < powerRows;
    if (pageValid) {
        // Closing: no selection moves and no child window is closed any more.
        if (!IsClosing())
            RemoveDeviceOption(pageIndex);
        // Positions behind the removed ones move down by one, and the tabs must follow or they
        // would open their neighbour's page. With page 2 removed from five, the tabs bound to 3
        // and 4 are rebound to 2 and 3.
        for (int i = 0; i < tabs; ++i) {
            CDeviceOptionUI* tab = TabAt(i);
            if (!tab)
                continue;
            const int p = tab->GetPowerTabIndex();
            // Power rows have their own numbering and are shifted by their own index. A tab with
            // -1 has no power row and keeps that mark.
            if (powerValid && p != -1 && p > powerIndex && p < powerRows)
                tab->SetPowerTab(tab->GetPowerTabName(), p - 1);
            const int t = tab->GetBindTabLayoutIndex();
            if (t != -1 && t > pageIndex && t < tabs) {
                // The name is copied because it comes from the tab that is being rebound; a null
                // name becomes an empty one.
                const CDuiString layout = tab->GetBindTabLayoutName() ? tab->GetBindTabLayoutName() : L"";
                tab->BindTabLayout(layout.GetData(), t - 1);
            }
        }
    }
    if (powerValid) {
        // The pointer is fetched before the removal, since afterwards the same index names the
        // next row. It is also what identifies the entry in m_PowerRows.
        CControlUI* row = powerSwitch->GetItemAt(powerIndex);
        {
            std::lock_guard<std::mutex> hold(m_DeviceListLock);
            m_PowerRows.erase(std::remove(m_PowerRows.begin(), m_PowerRows.end(), row), m_PowerRows.end());
        }
        powerSwitch->RemoveAt(powerIndex, true);
        delete row;
    }
    if (pageValid) {
        // The page goes first and its tab second, both at the same position. The page switch is
        // checked separately because pageIndex was only measured against the number of tabs.
        if (pageSwitch && pageIndex < pageSwitch->GetCount()) {
            CControlUI* page = pageSwitch->GetItemAt(pageIndex);
            pageSwitch->RemoveAt(pageIndex, true);
            delete page;
        }
        // The bar needs no test here: a valid page index requires at least one tab, and TabCount
        // is 0 without a bar.
        CControlUI* tab = bar->GetItemAt(pageIndex);
        bar->RemoveAt(pageIndex, true);
        delete tab;
    }
}

// Shows or hides one tab, optionally brings it to the front, and then brings everything that
// depends on the number of visible devices up to date. An index without a tab still causes the
// recount.
void CMainWnd::ShowDeviceOption(int index, bool visible, bool select) {
    if (CDeviceOptionUI* tab = TabAt(index)) {
        tab->SetVisible(visible);
        if (select) {
            LPCTSTR layout = tab->GetBindTabLayoutName();
            const int page = tab->GetBindTabLayoutIndex();
            CTabLayoutUI* pages = layout && *layout ? Named<CTabLayoutUI>(m_pm, layout) : nullptr;
            // A tab that cannot show its page is not marked as selected. This exit, like the one
            // after SelectPowerRow, also skips the recount below.
            if (!pages || page < 0)
                return;
            pages->SelectItem(page);
            if (!SelectPowerRow(tab))
                return;
        }
        // With select false this also clears the selection, so a tab being hidden does not remain
        // the active one.
        tab->SetOptionSelected(select);
    }
    // Counted again over all tabs rather than kept as a running number, so a repeated call for the
    // same tab cannot make it drift.
    int linked = 0;
    int synchro = 0;
    for (int i = 0, n = TabCount(); i < n; ++i) {
        CDeviceOptionUI* tab = TabAt(i);
        if (!tab || !tab->IsOptionVisible())
            continue;
        ++linked;
        if (tab->IsSynchroSelected())
            ++synchro;
    }
    CControlUI* notice = m_pm.FindControl(kNoDeviceNotice);
    if (linked == 0) {
        if (notice)
            notice->SetVisible(true);
        // With no visible device both switches go back to item 0, so the last device's page does
        // not stay on screen beside the notice.
        if (CTabLayoutUI* power = Named<CTabLayoutUI>(m_pm, kPowerSwitch))
            power->SelectItem(0);
        if (CTabLayoutUI* pages = Named<CTabLayoutUI>(m_pm, kPageSwitch))
            pages->SelectItem(0);
    } else if (notice) {
        notice->SetVisible(false);
    }
    // Light synchronisation needs a partner, so it is offered from two visible devices on and
    // withdrawn when the number falls to one.
    SetSyncOptionVisible(linked >= 2);
    // A single ticked device has nothing to synchronise with, so fewer than two ticks clears all
    // of them, including those on hidden tabs.
    if (synchro < 2)
        for (int i = 0, n = TabCount(); i < n; ++i)
            if (CDeviceOptionUI* tab = TabAt(i))
                tab->SetSynchroSelected(false);
}

// Hides the tab of a device that has gone and moves the view to another one. Despite the name
// nothing is deleted here; RemoveDevicePageItems does that.
void CMainWnd::RemoveDeviceOption(int index) {
    CDeviceOptionUI* tab = TabAt(index);
    if (!tab)
        return;
    // An unfinished key edit for this device is dropped first, whether or not its tab is the one
    // in front.
    DropKeyEditOf(DeviceOfTab(tab));
    int chosen = -1;
    // Child windows and input capture are ended only when the device in front goes; losing one in
    // the background does not disturb the user.
    if (tab->IsOptionVisible() && tab->IsOptionSelected()) {
        CloseChildWindows();
        // Any capture ends with its device: the hook's state decides, not the pending edit.
        EndInputCapture();
        // The leftmost other visible tab takes over: if 0, 1 and 2 are visible and the selected 1
        // goes, 0 is chosen.
        for (int i = 0, n = TabCount(); i < n; ++i) {
            CDeviceOptionUI* other = TabAt(i);
            if (i != index && other && other->IsOptionVisible()) {
                chosen = i;
                break;
            }
        }
    }
    // The old tab is hidden before the new one is selected, so there are not two selected tabs in
    // between. When no other tab is visible, this call brings up the notice and chosen stays -1.
    ShowDeviceOption(index, false, false);
    if (chosen >= 0)
        ShowDeviceOption(chosen, true, true);
}

// Fills in the position of the first visible tab and the number of visible tabs. With none, first
// is -1, count is 0 and the result is false.
bool CMainWnd::CountLinkedDevices(int& first, int& count) {
    first = -1;
    count = 0;
    for (int i = 0, n = TabCount(); i < n; ++i) {
        CDeviceOptionUI* tab = TabAt(i);
        if (!tab || !tab->IsOptionVisible())
            continue;
        if (first < 0)
            first = i;
        ++count;
    }
    return count > 0;
}

// Brings the stored indexes in line with the selected tab. With no selected tab they keep their
// previous values.
void CMainWnd::OnDeviceSelect() {
    for (int i = 0, n = TabCount(); i < n; ++i) {
        CDeviceOptionUI* tab = TabAt(i);
        if (!tab || !tab->IsOptionSelected())
            continue;
        m_SelectedOption = i;
        COlvaneUSBDevice* device = DeviceOfTab(tab);
        // Gives the device's place within its family's list, or -1. Selecting the second mouse
        // sets the mouse index to 1 and the keyboard index to -1.
        auto positionIn = [device](const std::vector<COlvaneUSBDevice*>& list) {
            auto it = std::find(list.begin(), list.end(), device);
            return device && it != list.end() ? int(it - list.begin()) : -1;
        };
        m_KeyboardIndex = positionIn(m_KeyboardDevices);
        m_MouseIndex = positionIn(m_MouseDevices);
        SelectPowerRow(tab);
        return;
    }
}

// Remembers the nearest visible tab on the way to the selected one, which skips hidden devices.
// There is no wrap-around: with the first visible tab selected nothing happens.
void CMainWnd::SelectPrevDevice() {
    int lastVisible = -1;
    for (int i = 0, n = TabCount(); i < n; ++i) {
        CDeviceOptionUI* tab = TabAt(i);
        if (!tab)
            continue;
        if (tab->IsOptionSelected()) {
            if (lastVisible >= 0)
                ShowDeviceOption(lastVisible, true, true);
            return;
        }
        if (tab->IsOptionVisible())
            lastVisible = i;
    }
}

// Takes the first visible tab after the selected one. The visibility test stands before the
// selection test so that the selected tab cannot choose itself; at the end of the row nothing
// changes.
void CMainWnd::SelectNextDevice() {
    bool afterSelected = false;
    for (int i = 0, n = TabCount(); i < n; ++i) {
        CDeviceOptionUI* tab = TabAt(i);
        if (!tab)
            continue;
        if (afterSelected && tab->IsOptionVisible()) {
            ShowDeviceOption(i, true, true);
            return;
        }
        if (tab->IsOptionSelected())
            afterSelected = true;
    }
}

// Runs over all pages, connected or not, so a device that is attached later already has the right
// setting. Hiding the option also clears each device's sync flag.
void CMainWnd::SetSyncOptionVisible(bool show) {
    for (DeviceFamily family :
         {DeviceFamily::Keyboard, DeviceFamily::Mouse, DeviceFamily::MousePad, DeviceFamily::Headset}) {
        for (COlvaneUSBDevice* device : DeviceList(family)) {
            if (CLightControlUI* light = device->GetLightControlPanel())
                light->SetSameModeAllowed(show);
            if (!show)
                device->SetSyncLightFlag(0);
        }
    }
}

// Both tests are needed: a selected tab that is hidden is not an active device. Callers must
// expect null.
COlvaneUSBDevice* CMainWnd::GetActiveDevice() {
    for (int i = 0, n = TabCount(); i < n; ++i) {
        CDeviceOptionUI* tab = TabAt(i);
        if (tab && tab->IsOptionVisible() && tab->IsOptionSelected())
            return DeviceOfTab(tab);
    }
    return nullptr;
}

// The first parameter is the catalogue index a page was given when it was built, not a table row.
// The second is 0 for a lost link and 1 for an established one; other values do nothing.
void CMainWnd::OnWirelessLink(WPARAM wParam, LPARAM lParam) {
    int position = -1;
    COlvaneUSBDevice* device = nullptr;
    for (int i = 0, n = TabCount(); i < n && !device; ++i) {
        COlvaneUSBDevice* candidate = DeviceOfTab(TabAt(i));
        if (candidate && WPARAM(candidate->GetCatalogIndex()) == wParam) {
            device = candidate;
            position = i;
        }
    }
    if (!device)
        return;
    if (lParam == 0) {
        // Only a device on its receiver can lose its wireless link; the same notice for a device
        // on its cable (from anyone, the number is fixed) hides nothing.
        if (!device->GetCommandChannel().m_Receiver.load()) {
            DebugLogF(L"wireless link lost for catalogue row %u ignored: not on a receiver",
                      unsigned(wParam));
            return;
        }
        RemoveDeviceOption(position);
        DebugLog(L"2.4gcesvdfherhue 1");
    } else if (lParam == 1) {
        // A link notice for a device whose channel is closed has nothing to show.
        if (!TabAt(position)->IsOptionVisible() && device->IsCommandChannelOpen())
            ShowDeviceOption(position, true, !AnyTabLinked());
    }
}

bool CMainWnd::IsPartnerConnected(int index) {
    return m_DeviceTable.IsPartnerConnected(index);
}

// Moves a device between cable and receiver without giving up its page. The index is that of the
// cable's row in both directions, because the attach and detach code does not call this for
// receiver rows.
void CMainWnd::SwitchLinkPath(int index, bool toCable) {
    if (IsClosing() || index < 0 || index >= m_DeviceTable.Size())
        return;
    const DeviceIdRow row = m_DeviceTable.Row(index);
    // The partner row supplies the other path, so without a valid one there is nothing to switch
    // to.
    if (!row.hasPartner || row.partnerIndex >= m_DeviceTable.Size())
        return;
    const int partnerIndex = row.partnerIndex;
    const DeviceIdRow partner = m_DeviceTable.Row(partnerIndex);
    COlvaneUSBDevice* device = nullptr;
    CDeviceOptionUI* tab = nullptr;
    int position = -1;
    for (int i = 0, n = TabCount(); i < n && !device; ++i) {
        COlvaneUSBDevice* candidate = DeviceOfTab(TabAt(i));
        // The page may be known by either row, so both are accepted; the loop ends at the first
        // hit.
        if (candidate &&
            (candidate->GetDeviceIdRow().Equals(row) || candidate->GetDeviceIdRow().Equals(partner))) {
            device = candidate;
            tab = TabAt(i);
            position = i;
        }
    }
    if (!device)
        return;
    CHidChannel& channel = device->GetCommandChannel();
    // Towards the cable the row's own path is opened, and back to the receiver the partner's.
    const CDuiString path = toCable ? row.path : partner.path;
    bool opened = false;
    {
        ChannelLock hold(channel);
        // The flag is lowered while handles are exchanged and raised again only when one of them
        // works.
        channel.m_Open = 0;
        CHidDevice& hid = toCable ? channel.m_WiredDevice : channel.m_ReceiverDevice;
        // A handle left from an earlier connection is closed before the same object is opened
        // again. The handle of the other path is not touched, which is what makes the fallback
        // below possible.
        hid.Close();
        opened = hid.Open(path.GetData(), 1, 1, 1, 0);
        if (opened) {
            channel.m_Open = 1;
            channel.SetConnectionMode(toCable ? 1 : 2);
        } else if (toCable && channel.m_Receiver.load() && channel.m_ReceiverDevice.IsOpen()) {
            // The cable would not open: the device goes on through its receiver.
            channel.m_Open = 1;
        }
    }
    if (!opened) {
        DebugLogF(L"SwitchLinkPath: row %d would not open; released\n", toCable ? index : partnerIndex);
        // The row that failed to open is released, which is the partner's row when going back to
        // the receiver.
        m_DeviceTable.Release(toCable ? index : partnerIndex);
        // After a successful fallback to the receiver the channel is still open, and the tab must
        // stay.
        if (!channel.m_Open)
            RemoveDeviceOption(position);
        return;
    }
    // SendMessage returns only after the window has handled the close, so that is done before the
    // tab and status are updated.
    if (m_hSetWnd && IsWindow(m_hSetWnd))
        ::SendMessageW(m_hSetWnd, WM_CLOSE, 0, 0);
    if (!toCable) {
        // The connect timer asks the receiver for its link, reads the status and connects once the
        // device answers, without holding the UI thread while it waits.
        if (tab)
            tab->StartConnectTimer();
        return;
    }
    if (tab) {
        tab->StartConnectTimer();
        // The tab may be hidden because the device did not answer through its receiver. On the
        // cable it is reachable, so the link notice is given here directly.
        OnWirelessLink(WPARAM(device->GetCatalogIndex()), 1);
    }
    if (device->HasPowerStatus())
        device->ReadStatus();
}

// Opens the listener channel of an arriving mode 255 row on every page that fits its model. Which
// slot is used, and whether a receiver is matched through its partner, depends on the type.
void CMainWnd::AttachConsumerInterface(int index, int type) {
    if (IsClosing() || index < 0 || index >= m_DeviceTable.Size())
        return;
    const DeviceIdRow row = m_DeviceTable.Row(index);
    const DeviceIdRow partner = row.hasPartner ? m_DeviceTable.Row(row.partnerIndex) : DeviceIdRow();
    // A listener that will not open releases its row, so that the next pass claims it again, as
    // a command row that will not open is.
    bool tried = false;
    bool opened = false;
    // One success among several pages is enough to keep the row. tried separates a failed open
    // from the case that no page wanted the row, in which it stays claimed.
    const auto open = [&](COlvaneUSBDevice* device, bool reopen) {
        tried = true;
        if (reopen ? device->ReopenSyncChannel(row.path, type) : device->OpenSyncChannel(row.path, type))
            opened = true;
    };
    switch (type) {
    case 1:
    case 2:
        for (COlvaneUSBDevice* device : type == 2 ? m_MouseDevices : m_KeyboardDevices) {
            const DeviceIdRow identity = device->GetDeviceIdRow();
            // A free listener takes a row of the page's own model. One that is already open is
            // reopened only when the arriving row matches the model of the page's partner.
            if (!device->IsListenerOpen(COlvaneUSBDevice::kOwnListener)) {
                if (SameModel(identity, row))
                    open(device, false);
            } else if (identity.hasPartner && SameModel(m_DeviceTable.Row(identity.partnerIndex), row)) {
                open(device, true);
            }
        }
        break;
    case 6:
    case 9:
        for (COlvaneUSBDevice* device : type == 6 ? m_MouseDevices : m_KeyboardDevices) {
            const DeviceIdRow identity = device->GetDeviceIdRow();
            // The receiver has a listener slot of its own, so it can be open beside the device's
            // own listener.
            if (device->IsListenerOpen(COlvaneUSBDevice::kReceiverListener))
                continue;
            // Pages carry the wired identity, so a receiver row is compared through its partner;
            // one without a partner is compared directly.
            if (row.hasPartner ? SameModel(partner, identity) : SameModel(row, identity))
                open(device, false);
        }
        break;
    case 3:
    case 7:
        for (COlvaneUSBDevice* device : type == 3 ? m_MousePadDevices : m_HeadsetDevices)
            if (!device->IsListenerOpen(COlvaneUSBDevice::kOwnListener) &&
                SameModel(device->GetDeviceIdRow(), row))
                open(device, false);
        break;
    default:
        break;
    }
    if (tried && !opened) {
        DebugLogF(L"Attach: consumer row %d would not open; released\n", index);
        m_DeviceTable.Release(index);
    }
}

void CMainWnd::DetachConsumerInterface(int index, int type) {
    if (IsClosing() || index < 0 || index >= m_DeviceTable.Size())
        return;
    const DeviceIdRow row = m_DeviceTable.Row(index);
    const DeviceIdRow partner = row.hasPartner ? m_DeviceTable.Row(row.partnerIndex) : DeviceIdRow();
    // The switch only picks the list and the slot; the matching below is then the same for all
    // families.
    const std::vector<COlvaneUSBDevice*>* list = nullptr;
    bool receiver = false;
    switch (type) {
    case 1:
        list = &m_KeyboardDevices;
        break;
    case 2:
        list = &m_MouseDevices;
        break;
    case 9:
        list = &m_KeyboardDevices;
        receiver = true;
        break;
    case 6:
        list = &m_MouseDevices;
        receiver = true;
        break;
    case 3:
        list = &m_MousePadDevices;
        break;
    case 7:
        list = &m_HeadsetDevices;
        break;
    default:
        return;
    }
    for (COlvaneUSBDevice* device : *list) {
        const DeviceIdRow identity = device->GetDeviceIdRow();
        const int slot = receiver ? COlvaneUSBDevice::kReceiverListener : COlvaneUSBDevice::kOwnListener;
        // A listener that is not open has nothing to close, and this page is skipped before the
        // models are compared.
        if (!device->IsListenerOpen(slot))
            continue;
        // The same pairing as in AttachConsumerInterface; if the two differed, a listener could be
        // opened by one row and not be closed by its removal.
        const bool pairs = receiver
                               ? (row.hasPartner ? SameModel(partner, identity) : SameModel(row, identity))
                               : SameModel(identity, row);
        if (pairs)
            device->CloseSyncChannel(type);
    }
}

void CMainWnd::OnKeyboardLightSelectEnd(CControlUI* panel) {
    auto* container = dynamic_cast<CContainerUI*>(panel);
    if (!container)
        return;
    bool anySelected = false;
    for (int i = 0; i < container->GetCount() && !anySelected; ++i)
        if (auto* button = dynamic_cast<CDeviceKeyButtonUI*>(container->GetItemAt(i)))
            anySelected = button->IsKeySelected() != 0;
    const CDuiString folder = GetAppDataDir();
    if (anySelected && !folder.IsEmpty())
        JsonFileHelper::ReadJsonFile(folder + m_LightFileName + L".Json");
}

void CMainWnd::OnMouseLightSelectEnd(CControlUI* panel) {
    COlvaneUSBDevice* device = GetActiveDevice();
    auto* container = dynamic_cast<CContainerUI*>(panel);
    if (!device || !container)
        return;
    const int count = device->GetLightCount();
    if (count <= 0)
        return;
    // All lights start as not selected, so a light without a button keeps the set incomplete. With
    // three lights and buttons for 0 and 2 only, entry 1 stays 0 and nothing is applied.
    std::vector<int> leds(size_t(count), 0);
    bool anySelected = false;
    for (int i = 0; i < container->GetCount(); ++i) {
        auto* button = dynamic_cast<CDeviceKeyButtonUI*>(container->GetItemAt(i));
        if (!button)
            continue;
        // A button can name a light in its name, in its user data or in both, so one button may
        // stand for two lights.
        for (const CDuiString& text : {button->GetName(), button->GetUserData()}) {
            CDuiString prefix;
            int led = 0;
            if (!SplitIndexedName(text, prefix, led) || prefix.CompareNoCase(L"light_") != 0)
                continue;
            int value = button->IsKeySelected() ? 1 : 0;
            if (value)
                anySelected = true;
            // The user cannot select a hidden button, so its light counts as selected. It does not
            // set anySelected.
            if (!button->IsVisible())
                value = 1;
            // A number outside the device's light count is dropped instead of being written past
            // the end of the list.
            if (led >= 0 && led < count)
                leds[size_t(led)] = value;
        }
    }
    // Both conditions are needed: if all the buttons were hidden every entry would be 1 although
    // nothing had been selected.
    const bool complete = anySelected && std::all_of(leds.begin(), leds.end(), [](int v) { return v == 1; });
    if (!complete)
        return;
    const CDuiString folder = GetAppDataDir();
    // The profile is applied only when its file can be read as JSON; otherwise the device keeps
    // its present lighting.
    if (folder.IsEmpty() || JsonFileHelper::ReadJsonFile(folder + m_LightFileName + L".json").isNull())
        return;
    // The profile is loaded first, since the page refresh, the configuration record and the final
    // apply are meant to work with its new values.
    device->LoadProfile();
    device->RefreshPage();
    device->WriteConfig(0, 0, 1, g_ScreenWidth, g_ScreenHeight);
    device->ApplyProfile();
}

// Returns a copy made under the lock, so the caller can walk it while pages are added or erased.
// The pointers are not owned by the copy and become invalid when DestroyDevicePage deletes the
// page.
std::vector<COlvaneUSBDevice*> CMainWnd::GetKeyboardDevices() {
    std::lock_guard<std::mutex> hold(m_DeviceListLock);
    return m_KeyboardDevices;
}
std::vector<COlvaneUSBDevice*> CMainWnd::GetMouseDevices() {
    std::lock_guard<std::mutex> hold(m_DeviceListLock);
    return m_MouseDevices;
}
std::vector<COlvaneUSBDevice*> CMainWnd::GetMousePadDevices() {
    std::lock_guard<std::mutex> hold(m_DeviceListLock);
    return m_MousePadDevices;
}
std::vector<COlvaneUSBDevice*> CMainWnd::GetHeadsetDevices() {
    std::lock_guard<std::mutex> hold(m_DeviceListLock);
    return m_HeadsetDevices;
}
