/*
 * Turns a device's status bytes into the visible state of one row: bar, percentage, logo, charging
 * image and phone image. The device type has to be set before a status arrives, because it decides
 * whether the logo and the phone image are touched at all. A status changes the row only when all
 * five controls are found, and its wireless flag is then kept for later queries.
 */
#include "pages/panels/MpDevicePowerUI.h"

#include <algorithm>
#include <cstring>

#include "link/files/DebugLog.h"

using namespace DuiLib;

IMPLEMENT_DUICONTROL(CMpDevicePowerUI)

CMpDevicePowerUI::CMpDevicePowerUI() = default;

CMpDevicePowerUI::~CMpDevicePowerUI() = default;

LPCTSTR CMpDevicePowerUI::GetClass() const {
    return L"MpDevicePower";
}

LPVOID CMpDevicePowerUI::GetInterface(LPCTSTR pstrName) {
    return CHorizontalLayoutUI::GetInterface(pstrName);
}

bool CMpDevicePowerUI::Activate() {
    if (!CHorizontalLayoutUI::Activate())
        return false;
    if (m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
    return true;
}

void CMpDevicePowerUI::DoEvent(TEventUI& event) {
    CHorizontalLayoutUI::DoEvent(event);
}

SkinControlList CMpDevicePowerUI::SkinControls() {
    return {
        SkinControl<CControlUI>(L"device_power_Layout"),    SkinControl<CLabelUI>(L"device_power_value"),
        SkinControl<CControlUI>(L"device_wuxian_logo"),     SkinControl<CControlUI>(L"device_power_status"),
        SkinControl<CProgressUI>(L"device_Power_progress"), SkinControl<CControlUI>(L"device_phone_type"),
    };
}

void CMpDevicePowerUI::SetDeviceInfo(int deviceType, int /*number*/) {
    m_DeviceType = deviceType;
}

void CMpDevicePowerUI::ShowPowerLayout(bool show) {
    if (CControlUI* layout = m_Layout.Get(this))
        layout->SetVisible(show);
}

bool CMpDevicePowerUI::IsWireless() const {
    return m_Wireless;
}

void CMpDevicePowerUI::UpdatePowerStatus(const uint8_t* status, unsigned length) {
    uint8_t report[kStatusSize] = {};
    // A null pointer with length 0 is let through and shown as a report of zeros; a null with a
    // length promises bytes that aren't there.
    if (!status && length > 0) {
        DebugLog(L"UpdatePowerStatus: no status bytes\n");
        return;
    }
    // The copy into a fixed buffer lets the indexes below be read without further length checks.
    if (status)
        std::memcpy(report, status, std::min(length, kStatusSize));

    CLabelUI* value = m_Value.Get(this);
    CControlUI* logo = m_Logo.Get(this);
    CProgressUI* progress = m_Progress.Get(this);
    CControlUI* charging = m_Status.Get(this);
    CControlUI* phone = m_PhoneType.Get(this);
    // This return comes before m_Wireless is updated, so with a control missing IsWireless keeps
    // its previous answer.
    if (!value || !logo || !progress || !charging || !phone)
        return;

    // A level above 100 is the device's error; the row never shows more than a full battery.
    const int level = std::min<int>(report[0], 100);
    // The bar is given the used part, not the charge: a level of 80 sets 20, and a reported 130 is
    // cut to 100 and sets 0.
    progress->SetValue(100 - level);
    CDuiString text;
    text.Format(L"%d%s", level, L"%");
    value->SetText(text);

    const bool wireless = report[3] != 0;
    m_Wireless = wireless;
    if (m_DeviceType == 1 || m_DeviceType == 2)
        logo->SetVisible(wireless);

    // On its cable a device that reads no level and no charge state has no battery to show: the
    // row is the status of the wireless link, not an empty battery.
    const bool battery = wireless || report[0] != 0 || report[1] != 0;
    charging->SetVisible(battery);
    value->SetVisible(battery);

    // A state other than 0, 1 or 2 leaves the image and the bar's visibility as the previous
    // report set them.
    switch (report[1]) {
    case 0:
        progress->SetVisible(true);
        charging->SetBkImage(L"file='power/powered.png'");
        break;
    case 1:
        progress->SetVisible(!wireless);
        charging->SetBkImage(L"file='power/powering.png'");
        break;
    case 2:
        progress->SetVisible(true);
        charging->SetBkImage(L"file='power/power.png'");
        break;
    default:
        break;
    }
    // This must follow the switch: without a battery the state is 0, and that case has just shown
    // the bar.
    if (!battery)
        progress->SetVisible(false);

    if (m_DeviceType == 3) {
        static const wchar_t* const kPhoneNames[] = {L"Phone_type_no_device", L"Phone_type_iphone",
                                                     L"Phone_type_samsung", L"Phone_type_other"};
        // The name is both the tooltip and the image's file name; a value such as 7 falls back to
        // entry 0.
        const wchar_t* name = report[5] >= 1 && report[5] <= 3 ? kPhoneNames[report[5]] : kPhoneNames[0];
        phone->SetToolTip(name);
        CDuiString image;
        image.Format(L"file='power/%s.png'", name);
        phone->SetBkImage(image);
    }
}
