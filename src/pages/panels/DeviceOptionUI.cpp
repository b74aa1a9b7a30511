/*
 * Drives one device's tab: its icons and option state, and the timers that connect the device,
 * paint light frames and watch power and link. DoEvent passes timer events to OnDeviceTimer, which
 * disarms the timer and calls its handler; a handler that wants to repeat arms it again.
 * StartConnectTimer begins the chain, a successful connect arms the frame timer and, where they
 * apply, the status and link timers, and these stop once the command channel is closed. Without a
 * device bound by SetDevice a timer has no effect. Child controls are looked up on use, and a
 * missing one is skipped.
 */
#include "pages/panels/DeviceOptionUI.h"

#include "link/files/DebugLog.h"
#include "pages/common/DeviceMessages.h"

using namespace DuiLib;

IMPLEMENT_DUICONTROL(CDeviceOptionUI)

namespace {

struct TabIcons {
    LPCTSTR normal;
    LPCTSTR selected;
    LPCTSTR synchroNormal;
    LPCTSTR synchroSelected;
    LPCTSTR tooltip;
};

// The stem must be a wide string literal, because the pieces are joined at compile time: L"kb"
// gives "common/device_ico/kb_device_normal.png". The values must stay in the order of the
// TabIcons fields.
#define DEVICE_ICONS(stem)                                                                                   \
    {                                                                                                        \
        L"common/device_ico/" stem L"_device_normal.png",                                                    \
            L"common/device_ico/" stem L"_device_selected.png",                                              \
            L"common/device_ico/" stem L"_device_synchro_normal.png",                                        \
            L"common/device_ico/" stem L"_device_synchro_selected.png", stem L"_device_name_text"            \
    }

const TabIcons kKeyboardIcons = DEVICE_ICONS(L"kb");
const TabIcons kMouseIcons = DEVICE_ICONS(L"ms");
const TabIcons kHardPadIcons = DEVICE_ICONS(L"hard_mp");
const TabIcons kSoftPadIcons = DEVICE_ICONS(L"soft_mp");
const TabIcons kHeadsetIcons = DEVICE_ICONS(L"hd");
const TabIcons kHubIcons = DEVICE_ICONS(L"hub");
const TabIcons kUnknownIcons = DEVICE_ICONS(L"unknow");

#undef DEVICE_ICONS

// nullptr: a mouse pad of another sub-type keeps what it shows.
const TabIcons* IconsOf(int type, int subType) {
    // An unlisted type still gets the unknown icons, so only type 3 can give nullptr. Types 4 and
    // 7 share one set.
    switch (type) {
    case 1:
        return &kKeyboardIcons;
    case 2:
        return &kMouseIcons;
    case 3:
        return subType == 0 ? &kHardPadIcons : subType == 1 ? &kSoftPadIcons : nullptr;
    case 4:
    case 7:
        return &kHeadsetIcons;
    case 5:
        return &kHubIcons;
    default:
        return &kUnknownIcons;
    }
}

// Milliseconds. The kFirst values are used once after a connect, while kFrameMs, kStatusMs and
// kLinkWatchMs are the repeat intervals. A repeat is armed after the work is done, so a slow
// device read lengthens the period.
constexpr UINT kConnectDelayMs = 500;
constexpr UINT kLinkRetryMs = 3000;
constexpr UINT kFirstFrameMs = 5;
constexpr UINT kFrameMs = 50;
constexpr UINT kFirstStatusMs = 50;
constexpr UINT kStatusMs = 5000;
constexpr int kFirstLinkWatchMs = 2000;
constexpr int kLinkWatchMs = 3000;

} // namespace

// Starts with the unknown icons, so ApplyImagePair has images to show before SetDeviceType is
// called.
CDeviceOptionUI::CDeviceOptionUI()
    : m_SynchroSelectedImage(kUnknownIcons.synchroSelected),
      m_SynchroNormalImage(kUnknownIcons.synchroNormal), m_SelectedImage(kUnknownIcons.selected),
      m_NormalImage(kUnknownIcons.normal) {}

// Stops this control's timers and then clears the device's back-reference, which would otherwise
// point at a destroyed tab.
CDeviceOptionUI::~CDeviceOptionUI() {
    if (m_pManager)
        m_pManager->KillTimer(this);
    SetDevice(nullptr);
}

LPCTSTR CDeviceOptionUI::GetClass() const {
    return L"DeviceOption";
}

LPVOID CDeviceOptionUI::GetInterface(LPCTSTR pstrName) {
    return CHorizontalLayoutUI::GetInterface(pstrName);
}

bool CDeviceOptionUI::Activate() {
    if (!CHorizontalLayoutUI::Activate())
        return false;
    if (m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
    return true;
}

void CDeviceOptionUI::SetVisible(bool bVisible) {
    m_OptionVisible = bVisible;
    CHorizontalLayoutUI::SetVisible(bVisible);
}

void CDeviceOptionUI::DoEvent(TEventUI& event) {
    // The base layout gets the event afterwards as well, so a timer handler must not destroy this
    // tab.
    if (event.Type == UIEVENT_TIMER)
        OnDeviceTimer(static_cast<UINT>(event.wParam));
    CHorizontalLayoutUI::DoEvent(event);
}

SkinControlList CDeviceOptionUI::SkinControls() {
    return {
        SkinControl<COptionUI>(L"device_select"),
        SkinControl<COptionUI>(L"synchro_device_select"),
        SkinControl<CLabelUI>(L"device_select_name"),
    };
}

// Picks the image pair from the synchro option's current state, so it has to run again after that
// state changes, as in SetSynchroSelected. A missing synchro option counts as not selected.
void CDeviceOptionUI::ApplyImagePair() {
    COptionUI* option = m_Option.Get(this);
    if (!option)
        return;
    const bool synchro = IsSynchroSelected();
    option->SetNormalImage(synchro ? m_SynchroNormalImage : m_NormalImage);
    option->SetSelectedImage(synchro ? m_SynchroSelectedImage : m_SelectedImage);
}

void CDeviceOptionUI::ShowSynchroOption(bool show) {
    if (COptionUI* synchro = m_SynchroOption.Get(this))
        synchro->SetVisible(show);
    ApplyImagePair();
}

void CDeviceOptionUI::SetSynchroSelected(bool on) {
    // The second argument asks for the notification, unlike the silent selection in
    // OptionGroup::SelectNumbered. The images are applied after it, from the state that results.
    if (COptionUI* synchro = m_SynchroOption.Get(this))
        synchro->Selected(on, true);
    ApplyImagePair();
}

bool CDeviceOptionUI::IsSynchroSelected() {
    COptionUI* synchro = m_SynchroOption.Get(this);
    return synchro && synchro->IsSelected();
}

void CDeviceOptionUI::SetOptionSelected(bool on) {
    if (COptionUI* option = m_Option.Get(this))
        option->Selected(on, true);
}

bool CDeviceOptionUI::IsOptionSelected() {
    COptionUI* option = m_Option.Get(this);
    return option && option->IsSelected();
}

void CDeviceOptionUI::SetDeviceType(int type, int subType) {
    m_DeviceType = type;
    m_DeviceSubType = subType;
    COptionUI* option = m_Option.Get(this);
    const TabIcons* icons = IconsOf(type, subType);
    // The type and sub-type are already stored at this point, but without an option or an icon set
    // the images stay as they were, both on the control and in the members ApplyImagePair uses.
    if (!option || !icons)
        return;
    option->SetNormalImage(icons->normal);
    option->SetSelectedImage(icons->selected);
    option->SetDisabledImage(icons->normal);
    option->SetToolTip(icons->tooltip);
    m_NormalImage = icons->normal;
    m_SelectedImage = icons->selected;
    m_SynchroNormalImage = icons->synchroNormal;
    m_SynchroSelectedImage = icons->synchroSelected;
}

void CDeviceOptionUI::BindTabLayout(LPCTSTR name, int index) {
    if (COptionUI* option = m_Option.Get(this)) {
        option->BindTabLayoutName(name);
        option->BindTabIndex(index);
    }
}

int CDeviceOptionUI::GetBindTabLayoutIndex() {
    COptionUI* option = m_Option.Get(this);
    return option ? option->GetBindTabLayoutIndex() : -1;
}

LPCTSTR CDeviceOptionUI::GetBindTabLayoutName() {
    COptionUI* option = m_Option.Get(this);
    return option ? option->GetBindTabLayoutName() : nullptr;
}

// A null name changes nothing, not even the index; a negative index changes only the name.
void CDeviceOptionUI::SetPowerTab(LPCTSTR name, int index) {
    if (!name)
        return;
    m_PowerTabName = name;
    if (index >= 0)
        m_PowerTabIndex = index;
}

void CDeviceOptionUI::SetGroup(LPCTSTR name) {
    if (COptionUI* option = m_Option.Get(this))
        option->SetGroup(name);
}

void CDeviceOptionUI::SetDeviceName(LPCTSTR name) {
    if (CLabelUI* label = m_NameLabel.Get(this))
        label->SetText(name);
}

void CDeviceOptionUI::SetDevice(IDeviceOperations* device) {
    // The tab and its device point at each other: the one left must not keep pointing here.
    IDeviceOperations* previous = m_Device;
    // Replaced before the old device is told, so a call back into this tab during SetDeviceOption
    // already sees the new device.
    m_Device = device;
    // The old device may by now belong to another tab, and that link must not be cleared. Binding
    // the same device again skips this step and only repeats the back-reference.
    if (previous && previous != device && previous->GetDeviceOption() == this)
        previous->SetDeviceOption(nullptr);
    if (device)
        device->SetDeviceOption(this);
}

void CDeviceOptionUI::StartConnectTimer() {
    ArmTimer(TIMER_DEVICE_CONNECT, kConnectDelayMs);
}

void CDeviceOptionUI::StartLinkTimer(int ms) {
    // With no device or a closed channel nothing is armed, which is also how the link watch ends
    // after a detach.
    if (m_Device && m_Device->IsCommandChannelOpen() && ms > 0)
        ArmTimer(TIMER_DEVICE_LINK, UINT(ms));
}

void CDeviceOptionUI::StartSyncTimer(int ms) {
    // Zero or a negative delay becomes 1 ms, so the sync still runs from a timer event and not
    // inside the caller.
    ArmTimer(TIMER_DEVICE_SYNC, ms > 0 ? UINT(ms) : 1);
}

UINT CDeviceOptionUI::GetArmedInterval(UINT id) const {
    auto it = m_Armed.find(id);
    return it == m_Armed.end() ? 0 : it->second;
}

void CDeviceOptionUI::ArmTimer(UINT id, UINT ms) {
    // Holds the interval asked for, recorded before the attempt; GetArmedInterval therefore
    // reports it even when SetTimer fails or the tab has no manager yet.
    m_Armed[id] = ms;
    if (!m_pManager || !m_pManager->SetTimer(this, id, ms))
        DebugLogF(L"CDeviceOptionUI: timer %u could not be armed\n", id);
}

void CDeviceOptionUI::DisarmTimer(UINT id) {
    m_Armed.erase(id);
    if (m_pManager)
        m_pManager->KillTimer(this, id);
}

void CDeviceOptionUI::SendWirelessLink(bool linked) {
    HWND main = m_Device ? m_Device->GetMainWindow() : nullptr;
    // SendMessageW returns only after the main window has handled the notice, so the device's
    // state may have changed by then and callers test it again.
    if (main)
        ::SendMessageW(main, WM_WIRELESS_LINK, WPARAM(m_Device->GetCatalogIndex()), linked ? 1 : 0);
}

void CDeviceOptionUI::OnDeviceTimer(UINT id) {
    // Lets through only this tab's own ids. A foreign timer must not be disarmed here, since it is
    // left to the base layout.
    switch (id) {
    case TIMER_DEVICE_FRAME:
    case TIMER_DEVICE_CONNECT:
    case TIMER_DEVICE_SYNC:
    case TIMER_DEVICE_HOOK3:
    case TIMER_DEVICE_HOOK4:
    case TIMER_DEVICE_STATUS:
    case TIMER_DEVICE_LINK:
        break;
    default:
        return;
    }
    // Comes before the handler: done afterwards, it would cancel the timer the handler has just
    // armed again, and frames, status reads and link checks would stop after one round.
    DisarmTimer(id);
    if (!m_Device)
        return;
    switch (id) {
    case TIMER_DEVICE_FRAME:
        OnFrameTimer();
        break;
    case TIMER_DEVICE_CONNECT:
        OnConnectTimer();
        break;
    case TIMER_DEVICE_SYNC:
        m_Device->OnSyncRequest();
        break;
    case TIMER_DEVICE_HOOK3:
        m_Device->OnOptionTimer1003();
        break;
    case TIMER_DEVICE_HOOK4:
        m_Device->OnOptionTimer1004();
        break;
    case TIMER_DEVICE_STATUS:
        OnStatusTimer();
        break;
    case TIMER_DEVICE_LINK:
        OnLinkTimer();
        break;
    default:
        break;
    }
}

void CDeviceOptionUI::OnConnectTimer() {
    // A device detached before its connect (or while its receiver waited for a link) has
    // nothing to read: the chain ends here and the next attach starts it again.
    if (!m_Device->IsCommandChannelOpen())
        return;
    const bool receiver = m_Device->IsReceiverAttached();
    if (receiver) {
        if (!m_Device->CheckLink()) {
            // Only the first failed check hides the tab and sends the notice; retries every 3
            // seconds find it hidden and stay silent.
            if (IsOptionVisible()) {
                SetVisible(false);
                SendWirelessLink(false);
            }
            // Only the connect timer is armed again, so no frame, status read or link watch starts
            // from here until the receiver's device answers.
            ArmTimer(TIMER_DEVICE_CONNECT, kLinkRetryMs);
            return;
        }
        SendWirelessLink(true);
    }
    m_Device->OnConnected();
    // The main window's handler of the link notice or the connect itself may have detached it.
    if (!m_Device->IsCommandChannelOpen())
        return;
    ArmTimer(TIMER_DEVICE_FRAME, kFirstFrameMs);
    if (m_Device->HasPowerStatus())
        ArmTimer(TIMER_DEVICE_STATUS, kFirstStatusMs);
    // Uses the answer taken before OnConnected; a device without a receiver has no link to watch.
    if (receiver)
        StartLinkTimer(kFirstLinkWatchMs);
}

void CDeviceOptionUI::OnFrameTimer() {
    // The device repaints only the lights that changed, and only while its picture is shown
    // (this tab selected, the window active and on screen): a still or unseen picture costs no paint.
    m_Device->PushLightFrame();
    // Fetched again after each frame, so m_Preview follows the page's current picture and is
    // nullptr when there is none.
    m_Preview = m_Device->GetSelectPanel();
    if (m_Device->IsCommandChannelOpen())
        ArmTimer(TIMER_DEVICE_FRAME, kFrameMs);
}

void CDeviceOptionUI::OnStatusTimer() {
    if (!m_Device->IsCommandChannelOpen())
        return;
    m_Device->ReadStatus();
    // The channel is tested again because it may have closed during the read, and then no further
    // read is planned.
    if (m_Device->HasPowerStatus() && m_Device->IsCommandChannelOpen())
        ArmTimer(TIMER_DEVICE_STATUS, kStatusMs);
}

void CDeviceOptionUI::OnLinkTimer() {
    if (!m_Device->IsCommandChannelOpen())
        return;
    if (m_Device->IsReceiverAttached()) {
        const bool linked = m_Device->CheckLink() != 0;
        // Acts only when the link and the tab's visibility disagree; when they match, nothing is
        // sent. Unlike OnConnectTimer this sends the notice without changing the visibility, so
        // the notice is repeated every 3 seconds while the two still differ.
        if (linked && !IsOptionVisible()) {
            DebugLog(L"2.4gcesvdfherhue  12312423 123342341");
            SendWirelessLink(true);
            if (m_Device->HasPowerStatus())
                m_Device->ReadStatus();
        } else if (!linked && IsOptionVisible()) {
            DebugLog(L"2.4gcesvdfherhue");
            SendWirelessLink(false);
        }
    } else {
        DebugLog(L"2.4gcesvdfherhue  12312423");
    }
    // The receiver is asked about again because handling the notice may have changed it. Without
    // one the watch ends here, and the next connect through a receiver starts it anew.
    if (m_Device->IsReceiverAttached())
        StartLinkTimer(kLinkWatchMs);
}
