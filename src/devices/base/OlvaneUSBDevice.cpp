/*
 * Joins a device's page, its colour frame and its listener threads. InitPage turns the names in
 * the skin into button tables indexed by key and by LED, and the paint methods carry a copy of the
 * locked frame into the LED table. Codes arrive in OnListenerCode on a listener thread; sync
 * requests and profile switches are posted to the window, where MessageHandler unpacks them for
 * OnListenerEvent. Key reports are handled on the listener thread itself. The key and light counts
 * must be set before InitPage, and the listeners must be stopped before the object goes.
 */
#include "devices/base/OlvaneUSBDevice.h"

#include <shlobj.h>

#include "devices/lighting/LightEngine.h"
#include "link/files/DebugLog.h"
#include "link/files/JsonFileHelper.h"
#include "link/files/TextConvert.h"
#include "pages/widgets/DeviceKeyButtonUI.h"
#include "pages/panels/DeviceOptionUI.h"
#include "pages/panels/LightControlUI.h"
#include "pages/panels/MpDevicePowerUI.h"

using namespace DuiLib;

IMPLEMENT_DUICONTROL(COlvaneUSBDevice)

namespace {

// Pages can share one window, so each takes its own number to recognise its posted events. A
// message left over from a destroyed page carries a number that a newer page does not have, short
// of a wrap of the counter.
std::atomic<uint32_t> g_NextEventId{1};

constexpr LPCTSTR kProgramFolder = L"TARVIK Zerove Keyboard Voraz";

// Splits a name into head and number and accepts it when the head matches, ignoring case, and the
// number is below limit. With prefix "key_" and limit 100, "key_12" gives 12 and "key_100" is
// refused. The index is written only on success and can then subscript a table of limit entries.
bool PrefixIs(const CDuiString& text, LPCTSTR prefix, size_t limit, int& index) {
    CDuiString head;
    int n = -1;
    if (!SplitIndexedName(text, head, n) || n < 0 || size_t(n) >= limit)
        return false;
    if (_wcsicmp(head.GetData(), prefix) != 0)
        return false;
    index = n;
    return true;
}

} // namespace

COlvaneUSBDevice::COlvaneUSBDevice() : m_EventId(g_NextEventId.fetch_add(1)) {
    // Each listener gets an interface together with the lock that guards it: the wired device with
    // the I/O lock, the receiver with the attach lock. Swapping one without the other would leave
    // opening and closing unguarded.
    m_Listeners[kOwnListener] =
        std::make_unique<CDeviceListener>(m_ListenerChannel.m_WiredDevice, m_ListenerChannel.m_IoLock);
    m_Listeners[kReceiverListener] = std::make_unique<CDeviceListener>(
        m_ListenerChannel.m_ReceiverDevice, m_ListenerChannel.m_ReceiverAttachLock);
    for (int slot = 0; slot < kListenerCount; ++slot)
        m_Listeners[slot]->SetHandler([this, slot](uint16_t code) { OnListenerCode(slot, code); });
}

COlvaneUSBDevice::~COlvaneUSBDevice() {
    // The tab would otherwise drive a destroyed device on its next timer.
    if (m_DeviceOption && m_DeviceOption->GetDevice() == this)
        m_DeviceOption->SetDevice(nullptr);
    // Virtual calls already resolve to this class here, so a family's overrides are out of reach
    // of a thread still running. Stopping again costs nothing when the family's destructor has
    // already joined the threads.
    StopListeners();
    if (m_EventManager)
        m_EventManager->RemoveMessageFilter(this);
    m_EventWindow = nullptr;
    m_LightControl = nullptr;
    m_DeviceProfile = nullptr;
    m_SelectPanel = nullptr;
    m_DeviceOption = nullptr;
    m_PowerControl = nullptr;
    m_FunctionSwitch = nullptr;
    m_KeyFunctionSwitch = nullptr;
}

LPCTSTR COlvaneUSBDevice::GetClass() const {
    return L"OlvaneUSBDevice";
}

LPVOID COlvaneUSBDevice::GetInterface(LPCTSTR pstrName) {
    return CHorizontalLayoutUI::GetInterface(pstrName);
}

void COlvaneUSBDevice::Notify(TNotifyUI& msg) {
    if (!msg.pSender || !m_pManager)
        return;
    // The search starts at this page and compares pointers, so a control of the same name on
    // another page is not taken for this one's. Of two controls with one name in this page, only
    // the one the search finds gets through.
    if (m_pManager->FindSubControlByName(this, msg.pSender->GetName()) != msg.pSender)
        return;
    DebugLog(L"测试成功   、n");
    NotifyPump(msg);
}

LRESULT COlvaneUSBDevice::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    // Messages of other kinds and events of other pages stay unhandled, so the remaining filters
    // can still see them.
    if (uMsg != WM_DEVICE_LISTENER_EVENT || uint32_t(wParam) != m_EventId)
        return 0;
    bHandled = true;
    // A sync request with a delay of 50 arrives as 0x01000032: the top byte 1 is the kind and the
    // low 24 bits, 0x32, are the value.
    const uint32_t packed = uint32_t(lParam);
    OnListenerEvent(ListenerEvent(packed >> 24), packed & 0xFFFFFF);
    return 0;
}

void COlvaneUSBDevice::InitPage() {
    EnsureEventWindow();
    if (m_PageXml.IsEmpty()) {
        SetKeyCount(0);
        SetLightCount(0);
        return;
    }
    // Only direct children are searched, and the first SelectPanel wins. Without one there are no
    // buttons to bind, but BindPageControls still runs.
    m_SelectPanel = nullptr;
    for (int i = 0; i < GetCount() && !m_SelectPanel; ++i) {
        CControlUI* child = GetItemAt(i);
        if (child && _wcsicmp(child->GetClass(), L"SelectPanel") == 0)
            m_SelectPanel = child;
    }
    auto* picture =
        m_SelectPanel ? static_cast<IContainerUI*>(m_SelectPanel->GetInterface(L"IContainer")) : nullptr;
    if (picture) {
        for (int i = 0; i < picture->GetCount(); ++i) {
            auto* button = dynamic_cast<CDeviceKeyButtonUI*>(picture->GetItemAt(i));
            if (!button || _wcsicmp(button->GetClass(), L"DeviceKeyButton") != 0)
                continue;
            int n = -1;
            // The table sizes serve as limits, so with a count still 0 no button would be bound.
            // The name gives the key and the user data the LED, so one button can stand for both,
            // such as "key_5" with "light_7".
            if (PrefixIs(button->GetName(), L"key_", m_KeyButtons.size(), n))
                m_KeyButtons[size_t(n)] = button;
            if (PrefixIs(button->GetUserData(), L"light_", m_LightButtons.size(), n)) {
                m_LightButtons[size_t(n)] = button;
                button->SetLight(0xFFFFFF, 255, true);
            }
        }
    }
    BindPageControls();
}

void COlvaneUSBDevice::PushLightFrame() {
    if (!m_HostLighting)
        return;
    // GetFrame returns a copy, so the frame lock is already released while the buttons are painted
    // and a thread writing colours is not held up by drawing.
    PaintFrame(GetFrame());
}

bool COlvaneUSBDevice::IsPictureShown() const {
    if (!m_WindowActive || !m_SelectPanel || !m_SelectPanel->IsVisible() || !m_pManager)
        return false;
    HWND window = m_pManager->GetPaintWindow();
    return window && ::IsWindowVisible(window) && !::IsIconic(window);
}

bool COlvaneUSBDevice::SyncLightIdles(CLightEngine& engine, uint32_t nowMs) {
    if (m_SyncLightFlag) {
        m_SyncLightIdled = true;
        return true;
    }
    // The latch makes the clock move once for each idle spell. After a spell from 1000 to 5000 ms,
    // the first call passes 5000 to SkipTo and later calls leave the engine alone.
    if (m_SyncLightIdled) {
        engine.SkipTo(nowMs);
        m_SyncLightIdled = false;
    }
    return false;
}

void COlvaneUSBDevice::PaintFrame(const std::vector<LedColor>& frame) {
    if (!IsPictureShown())
        return;
    RECT dirty = {};
    // The shorter of frame and table sets the range. An LED without a button in the picture has a
    // null entry and is passed over.
    for (size_t i = 0; i < frame.size() && i < m_LightButtons.size(); ++i) {
        CDeviceKeyButtonUI* button = m_LightButtons[i];
        if (button && button->IsShown())
            SetButtonLight(button, frame[i], dirty);
    }
    RepaintLights(dirty);
}

void COlvaneUSBDevice::SetButtonLight(CDeviceKeyButtonUI* button, const LedColor& c, RECT& dirty) {
    // The button takes its colour as red | green << 8 | blue << 16.
    if (!button || !button->SetLight(DWORD(c.red) | DWORD(c.green) << 8 | DWORD(c.blue) << 16, c.level, true))
        return;
    const RECT pos = button->GetPos();
    // An empty rectangle means no button has changed yet. After that the area grows to the
    // bounding box: (0,0,10,10) and (30,0,40,10) give (0,0,40,10), the gap between them included.
    if (::IsRectEmpty(&dirty))
        dirty = pos;
    else
        ::UnionRect(&dirty, &dirty, &pos);
}

void COlvaneUSBDevice::RepaintLights(const RECT& dirty) {
    if (!m_pManager || ::IsRectEmpty(&dirty))
        return;
    // DuiLib's Invalidate takes a non-const RECT reference, so the constant argument is copied
    // first.
    RECT rc = dirty;
    m_pManager->Invalidate(rc);
}

void COlvaneUSBDevice::SetLightColor(int index, uint32_t packed) {
    std::lock_guard<std::mutex> hold(m_FrameLock);
    // The sign is tested before the cast, since a negative index would become a huge size_t.
    if (index >= 0 && size_t(index) < m_Frame.size())
        m_Frame[size_t(index)] = LedColor::Unpack(packed);
}

uint32_t COlvaneUSBDevice::GetLightColor(int index) const {
    std::lock_guard<std::mutex> hold(m_FrameLock);
    // An index outside the frame gives 0, the same value as a black LED at level 0.
    return index >= 0 && size_t(index) < m_Frame.size() ? m_Frame[size_t(index)].Pack() : 0;
}

std::vector<LedColor> COlvaneUSBDevice::GetFrame() const {
    std::lock_guard<std::mutex> hold(m_FrameLock);
    return m_Frame;
}

void COlvaneUSBDevice::SetFrame(const std::vector<LedColor>& frame) {
    std::lock_guard<std::mutex> hold(m_FrameLock);
    // Only the common length is copied, so the size set by SetLightCount stands. A shorter source
    // leaves the LEDs after its end with their old colours.
    for (size_t i = 0; i < m_Frame.size() && i < frame.size(); ++i)
        m_Frame[i] = frame[i];
}

CTabLayoutUI* COlvaneUSBDevice::FindTabLayout(LPCTSTR name) {
    return m_pManager ? dynamic_cast<CTabLayoutUI*>(m_pManager->FindSubControlByName(this, name)) : nullptr;
}

void COlvaneUSBDevice::ShowFunctionPage(int type) {
    // The page number is kept even when the tabs are not found, so GetFunctionPage still reports
    // the request.
    m_FunctionPage = type;
    if (!m_FunctionSwitch)
        m_FunctionSwitch = FindTabLayout(L"device_function_switch");
    if (!m_KeyFunctionSwitch)
        m_KeyFunctionSwitch = FindTabLayout(L"device_key_function_switch");
    if (!m_FunctionSwitch || !m_KeyFunctionSwitch)
        return;
    // The outer tab is selected on each call, with 0 unless a case says otherwise. Type 4 on a
    // mouse (device type 2) selects outer tab 3 and leaves the key tabs alone; on device type 3 it
    // selects outer tab 0 and key tab 2.
    int f = 0;
    int k = -1; // -1 leaves the key tabs as they are
    switch (type) {
    case 1:
        k = 0;
        break;
    case 2:
    case 6:
        k = 1;
        break;
    case 3:
    case 8:
        f = 1;
        break;
    case 4:
        if (m_DeviceType == 1 || m_DeviceType == 2)
            f = 3;
        else
            k = 2;
        break;
    case 7:
        k = 2;
        break;
    case 5:
        f = 2;
        break;
    default:
        k = 0;
        break;
    }
    m_FunctionSwitch->SelectItem(f);
    if (k >= 0)
        m_KeyFunctionSwitch->SelectItem(k);
}

void COlvaneUSBDevice::SetLightInfo(LightInfoRecord record) {
    m_LightInfo = record;
}

LightInfoRecord COlvaneUSBDevice::GetLightInfo() const {
    return m_LightInfo;
}

// Keeps three holders of the colours in step: this object, the profile document and the lighting
// panel. The document is only changed in memory here; writing the file takes SaveProfile.
void COlvaneUSBDevice::SetAudioLightInfo(AudioLightColors colors) {
    m_AudioColors = colors;
    if (CBasicProfiledata* profile = ProfileDocument())
        profile->SetAudioLightInfo(colors);
    if (m_LightControl)
        m_LightControl->SetAudioLightInfo(colors);
}

AudioLightColors COlvaneUSBDevice::GetAudioLightInfo(bool readColour) {
    // Without a lighting panel the stored colours stand.
    if (m_LightControl)
        m_AudioColors = m_LightControl->GetAudioLightInfo(readColour);
    return m_AudioColors;
}

void COlvaneUSBDevice::SetKeyCount(int n) {
    if (n < 0)
        n = 0;
    // An unchanged count keeps the bound buttons. A new count clears all entries, so InitPage has
    // to run again to fill them.
    if (n == m_KeyCount && m_KeyButtons.size() == size_t(n))
        return;
    m_KeyCount = n;
    m_KeyButtons.assign(size_t(n), nullptr);
}

void COlvaneUSBDevice::SetLightCount(int n) {
    if (n < 0)
        n = 0;
    if (n != m_LightCount || m_LightButtons.size() != size_t(n)) {
        m_LightCount = n;
        m_LightButtons.assign(size_t(n), nullptr);
    }
    // The same count zeroes the frame and the per-LED list as well.
    {
        // This block ends the frame lock before the per-key lock is taken, so the two are not held
        // together and no lock order arises between them.
        std::lock_guard<std::mutex> hold(m_FrameLock);
        m_Frame.assign(size_t(n), LedColor());
    }
    m_PerKeyLock.Lock();
    m_LightList.assign(size_t(n), LightListEntry());
    m_PerKeyLock.Unlock();
}

void COlvaneUSBDevice::SetDeviceType(int type, int mode) {
    m_DeviceType = type;
    SetDeviceMode(mode);
}

void COlvaneUSBDevice::SetDeviceMode(int mode) {
    if (mode != m_DeviceMode)
        m_DeviceMode = mode;
}

void COlvaneUSBDevice::SetDeviceIdRow(const DeviceIdRow& row) {
    m_DeviceIdRow = row;
    SetDeviceType(row.deviceType, row.mode);
}

void COlvaneUSBDevice::SetLightControl(int on) {
    m_HostLighting = on;
    // The command goes out only when control is switched on for device type 1. Switching off sends
    // nothing and merely makes PushLightFrame return early.
    if (on && m_DeviceType == 1)
        m_CommandChannel.SendLightControl();
}

void COlvaneUSBDevice::SetPowerControl(CMpDevicePowerUI* row) {
    m_PowerControl = row;
    // The row may arrive before or after the power flag is known. Applying the stored flag here
    // and the new flag in SetHasPowerStatus gives the same layout in either order.
    if (m_PowerControl)
        m_PowerControl->ShowPowerLayout(m_HasPowerStatus != 0);
}

void COlvaneUSBDevice::SetHasPowerStatus(int flag) {
    m_HasPowerStatus = flag;
    if (m_PowerControl)
        m_PowerControl->ShowPowerLayout(flag != 0);
}

void COlvaneUSBDevice::SetStatusPollPaused(int flag) {
    // Without power status the call is ignored, so SetHasPowerStatus has to come first for a pause
    // to take hold.
    if (m_HasPowerStatus)
        m_StatusPollPaused = flag;
}

CDeviceKeyButtonUI* COlvaneUSBDevice::GetKeyButton(int i) const {
    return i >= 0 && size_t(i) < m_KeyButtons.size() ? m_KeyButtons[size_t(i)] : nullptr;
}

CDeviceKeyButtonUI* COlvaneUSBDevice::GetLightButton(int i) const {
    return i >= 0 && size_t(i) < m_LightButtons.size() ? m_LightButtons[size_t(i)] : nullptr;
}

CDuiString COlvaneUSBDevice::GetDefaultDataDir() {
    return CPaintManagerUI::GetInstancePath() + L"DefaultData\\";
}

CDuiString COlvaneUSBDevice::GetDefaultProfilePath() {
    return GetDefaultDataDir() + L"Keyboard.json";
}

void COlvaneUSBDevice::SetProfilePaths() {
    CBasicProfiledata* profile = ProfileDocument();
    if (!profile)
        return;
    const CDuiString dir = ProfileFolder();
    // A name without the folder would be a file of the process's current folder.
    if (dir.IsEmpty()) {
        DebugLog(L"SetProfilePaths: the device has no data folder; no profile file is used\n");
        return;
    }
    // Both paths are put together from the names as they stand now. A later change of profile id,
    // configuration name or folder takes effect only when this runs again.
    profile->SetProfilePath(dir + m_ProfileUUID + L".Json");
    profile->SetConfigPath(dir + m_LightConfigName + L".config");
}

CDuiString COlvaneUSBDevice::GetProfilePath() const {
    // Reading the path changes nothing; the document accessor is non-const only for the writers.
    CBasicProfiledata* profile = const_cast<COlvaneUSBDevice*>(this)->ProfileDocument();
    return profile ? profile->GetProfilePath() : CDuiString();
}

void COlvaneUSBDevice::SaveProfile() {
    CBasicProfiledata* profile = ProfileDocument();
    if (profile && !profile->SaveProfile())
        DebugLogF(L"SaveProfile: %ls was not written\n", profile->GetProfilePath().GetData());
}

CDuiString COlvaneUSBDevice::ProfileDirUnder(const wchar_t* base, const CDuiString& deviceFolder) {
    return JsonFileHelper::FolderUnder(JsonFileHelper::FolderUnder(base, kProgramFolder).GetData(),
                                       deviceFolder);
}

CDuiString COlvaneUSBDevice::GetProfileDir() const {
    if (!m_ProfileFolder.IsEmpty())
        return m_ProfileFolder;
    wchar_t base[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, base)))
        base[0] = 0;
    const CDuiString dir = ProfileDirUnder(base, m_DeviceFolder);
    if (dir.IsEmpty()) {
        DebugLog(L"GetProfileDir: no local application data folder; the device keeps no files\n");
        return dir;
    }
    // The program's folder first, then the device's inside it.
    CreateDirectoryW(dir.Left(dir.GetLength() - m_DeviceFolder.GetLength() - 1).GetData(), nullptr);
    CreateDirectoryW(dir.GetData(), nullptr);
    return dir;
}

void COlvaneUSBDevice::EnsureEventWindow() {
    if (m_EventManager || !m_pManager)
        return;
    // Keeping the manager separately lets the destructor remove the filter from the one it was
    // added to. It also makes repeated calls return early, so the filter is added once.
    m_EventManager = m_pManager;
    m_EventManager->AddMessageFilter(this);
    m_EventWindow = m_EventManager->GetPaintWindow();
}

bool COlvaneUSBDevice::OpenListener(int slot, const CDuiString& path) {
    if (slot < 0 || slot >= kListenerCount)
        return false;
    // The window has to be known before the listener starts, or PostListenerEvent would drop the
    // first codes.
    EnsureEventWindow();
    return m_Listeners[slot]->Open(path.GetData());
}

void COlvaneUSBDevice::CloseListener(int slot) {
    if (slot >= 0 && slot < kListenerCount)
        m_Listeners[slot]->Close();
}

bool COlvaneUSBDevice::IsListenerOpen(int slot) const {
    return slot >= 0 && slot < kListenerCount && m_Listeners[slot]->IsOpen();
}

bool COlvaneUSBDevice::IsListenerRunning(int slot) const {
    return slot >= 0 && slot < kListenerCount && m_Listeners[slot]->IsRunning();
}

void COlvaneUSBDevice::StopListeners() {
    for (auto& listener : m_Listeners)
        if (listener)
            listener->Stop();
}

int COlvaneUSBDevice::SyncChannelSlot(int deviceType) {
    switch (deviceType) {
    case 1:
    case 2:
    case 3:
    case 7:
        return kOwnListener;
    case 6:
    case 9:
        return kReceiverListener;
    default:
        return -1;
    }
}

// For types 3 and 7 an interface that is already open stays on its old path and the given one is
// ignored. ReopenSyncChannel is the call that moves it to a new path.
bool COlvaneUSBDevice::OpenSyncChannel(const CDuiString& path, int deviceType) {
    const int slot = SyncChannelSlot(deviceType);
    if (slot < 0)
        return false;
    // The pad and the headset have one interface, opened once until it is closed.
    if ((deviceType == 3 || deviceType == 7) && IsListenerOpen(slot))
        return true;
    return OpenListener(slot, path);
}

void COlvaneUSBDevice::CloseSyncChannel(int deviceType) {
    const int slot = SyncChannelSlot(deviceType);
    if (slot >= 0)
        CloseListener(slot);
}

bool COlvaneUSBDevice::ReopenSyncChannel(const CDuiString& path, int deviceType) {
    const int slot = SyncChannelSlot(deviceType);
    if (slot < 0)
        return false;
    CloseListener(slot);
    return OpenListener(slot, path);
}

bool COlvaneUSBDevice::PostListenerEvent(ListenerEvent kind, uint32_t value) {
    HWND window = m_EventWindow.load();
    if (!window)
        return false;
    // The mask keeps a large value from spilling into the kind byte. A 16-bit input code fits
    // whole, and a value above 0xFFFFFF loses its upper bits.
    const LPARAM packed = LPARAM(uint32_t(kind) << 24 | (value & 0xFFFFFF));
    return PostMessageW(window, WM_DEVICE_LISTENER_EVENT, WPARAM(m_EventId), packed) != FALSE;
}

void COlvaneUSBDevice::OnListenerCode(int /*slot*/, uint16_t code) {
    const ListenerCode c = ListenerCode::Classify(code);
    switch (c.kind) {
    case ListenerCode::SyncReset:
        // The code is stored before the event is posted, so the UI thread finds it when it handles
        // the request. The fall-through then asks for the same resynchronisation as a plain
        // request.
        m_LastSyncCode = 0x0402;
        [[fallthrough]];
    case ListenerCode::SyncRequest:
        DebugLog(L"接收到自动添加设备的同步信息要求");
        PostListenerEvent(ListenerEvent::SyncRequest, uint32_t(GetSyncDelayMs()));
        break;
    case ListenerCode::KeyDown:
        // Key events are not posted: overrides of OnDeviceKeyEvent run on the listener thread and
        // must not touch controls.
        OnDeviceKeyEvent(c.keyPosition, 1);
        break;
    case ListenerCode::KeyUp:
        OnDeviceKeyEvent(c.keyPosition, 2);
        break;
    case ListenerCode::ProfileSwitch:
        PostListenerEvent(ListenerEvent::ProfileSwitch, code);
        break;
    default:
        break;
    }
}

void COlvaneUSBDevice::SetListenerExitTrace(const wchar_t* text) {
    for (auto& listener : m_Listeners)
        listener->SetExitTrace(text);
}

void COlvaneUSBDevice::OnListenerEvent(ListenerEvent kind, uint32_t value) {
    switch (kind) {
    case ListenerEvent::SyncRequest:
        // The value is the timer delay in milliseconds. With no device tab attached there is no
        // timer to start, and the request is dropped.
        if (m_DeviceOption)
            m_DeviceOption->StartSyncTimer(int(value));
        break;
    case ListenerEvent::ProfileSwitch:
        OnProfileSwitchReport(uint16_t(value));
        break;
    default:
        break;
    }
}
