/*
 * Switches the active device to the profile chosen in its strip, and carries out the user's
 * commands on profiles, macros, recoil tables and single keys. ArmProfileSwitch only remembers the
 * device and starts a timer; SwitchProfile takes the remembered device and SwitchProfileOf does
 * the work, sending the configuration, then the macros, then the key table. Most commands first
 * call RunPendingProfileSwitch, so that they act on the profile the user sees selected. After a
 * question or file dialog the device is checked again, because it can be unplugged or left while
 * the dialog is open.
 */
#include "app/window/MainWnd.h"

#include <string>

#include "app/program/FileDialogs.h"
#include "devices/base/OlvaneUSBDevice.h"
#include "devices/keyboard/OlvaneKeyboardDevice.h"
#include "devices/mouse/OlvaneMouseDevice.h"
#include "link/files/DebugLog.h"
#include "link/files/TextConvert.h"
#include "pages/common/ControlLookup.h"
#include "pages/panels/DeviceProfileUI.h"
#include "pages/panels/KeySetControlUI.h"
#include "pages/panels/MacroControlUI.h"
#include "pages/panels/ShootControlUI.h"
#include "pages/windows/MsgWnd.h"

using namespace DuiLib;

namespace {

constexpr UINT_PTR kProfileSwitchTimer = 1055;
// SetTimer with an id that is already running restarts it, so a burst of choices on one device
// ends in a single switch, 400 ms after the last one.
constexpr UINT kProfileSwitchDelayMs = 400;

// Passes a missing device on as a missing strip, so callers can hand over GetActiveDevice()
// unchecked and test only the result.
CDeviceProfileUI* ProfileStrip(COlvaneUSBDevice* device) {
    return device ? device->GetDeviceProfilePanel() : nullptr;
}

// The panels of a keyboard or mouse page, by their names in the page skins.
CKeySetControlUI* KeySetPanel(COlvaneUSBDevice* device) {
    return device ? PageLookup::Find<CKeySetControlUI>(device, L"KeySetControlItem") : nullptr;
}
CMacroControlUI* MacroPanel(COlvaneUSBDevice* device) {
    return device ? PageLookup::Find<CMacroControlUI>(device, L"MacroControlItem") : nullptr;
}
CShootControlUI* RecoilPanel(COlvaneUSBDevice* device) {
    return device ? PageLookup::Find<CShootControlUI>(device, L"ShootControlItem") : nullptr;
}

// Elsewhere in these handlers type 1 goes with the keyboard class and type 2 with the mouse class.
bool HasKeysAndMacros(COlvaneUSBDevice* device) {
    return device && (device->GetDeviceType() == 1 || device->GetDeviceType() == 2);
}

// The translated text with its first "%d" or "%s" replaced by value; the text is never a format.
std::wstring WithValue(const std::wstring& text, const std::wstring& value) {
    std::wstring out = text;
    // "%d" is looked for through the whole text before "%s" is tried, and one placeholder at most
    // is replaced: "%s: %d" with the value 3 gives "%s: 3". A text with neither comes back
    // unchanged.
    size_t at = out.find(L"%d");
    if (at == std::wstring::npos)
        at = out.find(L"%s");
    if (at != std::wstring::npos)
        out.replace(at, 2, value);
    return out;
}

} // namespace

// Returns the message box's result; callers that ask a question with buttons set to 1 take a
// result of 1 as consent and anything else as refusal.
UINT CMainWnd::ShowMainMessage(LPCTSTR textId, int buttons) {
    return ShowMessageBox(GetHWND(), nullptr, textId, m_Dpi, 1, buttons);
}

// The excess is the positive result of WriteKeyMacros, put into the message as decimal digits.
void CMainWnd::ShowMacroOverflow(int excess) {
    ShowMainMessageWith(L"message_text_16", std::to_wstring(excess));
}

// Translates the text here, because the value has to go into the finished sentence;
// ShowMainMessage hands over the bare text id instead, and the fifth argument differs accordingly.
void CMainWnd::ShowMainMessageWith(LPCTSTR textId, const std::wstring& value) {
    const std::wstring text = WithValue(CResourceManager::GetInstance()->GetText(textId).GetData(), value);
    ShowMessageBox(GetHWND(), nullptr, text.c_str(), m_Dpi, 0, 0);
}

// Meant for a pointer taken before a dialog or a message: it has to be both the current active
// device and still attached. Null gives false.
bool CMainWnd::IsStillActiveDevice(COlvaneUSBDevice* device) {
    return device && GetActiveDevice() == device && IsDeviceAttached(device);
}

// With no active device this leaves nothing pending and starts no timer.
void CMainWnd::ArmProfileSwitch() {
    COlvaneUSBDevice* device = GetActiveDevice();
    // There is room for one pending device. If A is armed and B is chosen 100 ms later, A's switch
    // runs at once and B then gets its own full 400 ms; overwriting the pointer would lose A's
    // switch.
    if (m_PendingSwitchDevice && m_PendingSwitchDevice != device)
        RunPendingProfileSwitch();
    m_PendingSwitchDevice = device;
    if (device)
        ::SetTimer(GetHWND(), kProfileSwitchTimer, kProfileSwitchDelayMs, nullptr);
}

// Does the waiting switch now instead of when the timer fires, and costs nothing when none is
// waiting. It can show messages and so let the active device change, which is why callers read
// GetActiveDevice() after it or check their pointer again.
void CMainWnd::RunPendingProfileSwitch() {
    if (!m_PendingSwitchDevice)
        return;
    ::KillTimer(GetHWND(), kProfileSwitchTimer);
    SwitchProfile();
}

void CMainWnd::SwitchProfile() {
    COlvaneUSBDevice* device = m_PendingSwitchDevice;
    // Cleared before the work starts: SwitchProfileOf can show messages, and a second call
    // arriving meanwhile must find nothing pending rather than begin the same switch again.
    m_PendingSwitchDevice = nullptr;
    // The device that armed the switch; one unplugged since then is not touched.
    if (!device || !IsDeviceAttached(device))
        return;
    SwitchProfileOf(device);
}

// Also called directly by FollowReloadedProfiles, without the timer. The caller must have made
// sure that the device is attached.
void CMainWnd::SwitchProfileOf(COlvaneUSBDevice* device) {
    CDeviceProfileUI* profiles = ProfileStrip(device);
    if (!profiles)
        return;
    // A list that changed behind the rows is read again: the device then takes the profile the
    // rows read again select, not the entry at the chosen row's number.
    const bool reloaded =
        !profiles->SelectProfile(profiles->GetSelectedIndex(), false) && profiles->WasListReloaded();
    if (reloaded)
        ShowMainMessage(L"profile_list_reloaded", 0);
    // The device may have been unplugged while the message was open, so it is checked again before
    // the strip is used.
    if (!IsDeviceAttached(device))
        return;
    const CDuiString uuid = profiles->GetCurrentProfileUUID();
    // The id is used to name the profile's file, so one that is not a plain file name is refused
    // before anything on the device object changes.
    if (!IsPlainFileName(uuid)) {
        DebugLogF(L"SwitchProfile: the profile id '%s' names no file; not switched", uuid.GetData());
        return;
    }
    // LoadProfile takes no argument, so the new id has to be set before it; the macro list and the
    // page are then refreshed from what was loaded.
    device->SetProfileUUID(uuid);
    // The same effect on all devices belonged to the profile it was chosen in: the new profile's
    // own lighting goes to the device, and the picture follows it again.
    device->SetSyncLightFlag(0);
    device->LoadProfile();
    device->OnMacroListChanged();
    device->RefreshPage();
    device->WriteConfig(0, 0, 1, g_ScreenWidth, g_ScreenHeight);
    // The macros go before the key table. If they fail the table is not sent, since its keys could
    // name macros the device does not hold.
    if (!WriteUsedMacros(device))
        return;
    WriteProfileKeyTableOf(device);
}

// WriteKeyMacros answers 0 for success, a negative number for failure and a positive one for an
// overflow: a result of 12 shows the overflow message with "12". The user has already been told
// when this returns false.
bool CMainWnd::WriteUsedMacros(COlvaneUSBDevice* device) {
    const int result = WriteKeyMacros(device);
    if (result == 0)
        return true;
    if (result < 0) {
        // Keys that name macros the device does not hold must not reach it.
        ShowMainMessage(L"message_text_7", 0);
        return false;
    }
    ShowMacroOverflow(result);
    return false;
}

// A device that is neither keyboard nor mouse has no key table to write here and counts as
// success.
bool CMainWnd::WriteProfileKeyTableOf(COlvaneUSBDevice* device) {
    if (!dynamic_cast<COlvaneKeyboardDevice*>(device) && !dynamic_cast<COlvaneMouseDevice*>(device))
        return true;
    const int result = device->WriteProfileKeyTable(0);
    // Success is 1 here, whereas WriteKeyMacros reports it as 0; the two tests must not be made
    // alike.
    if (result == 1)
        return true;
    DebugLogF(L"the key table was not taken (%d)", result);
    ShowMainMessage(L"message_text_7", 0);
    return false;
}

// Called after a strip operation has failed. True means that a reloaded list was the cause and the
// user has been told, so the caller leaves out its own failure message.
bool CMainWnd::FollowReloadedProfiles(COlvaneUSBDevice* device, CDeviceProfileUI* profiles) {
    if (!profiles || !profiles->WasListReloaded())
        return false;
    // The device is brought in line with the reloaded rows only while it is still the active one;
    // otherwise only the message is shown.
    if (IsStillActiveDevice(device))
        SwitchProfileOf(device);
    ShowMainMessage(L"profile_list_reloaded", 0);
    return true;
}

// The macro counterpart of FollowReloadedProfiles, with the same meaning of the result. The names
// are copied to the key panel and the page's labels are renewed, so that neither keeps showing the
// old list.
bool CMainWnd::FollowReloadedMacros(COlvaneUSBDevice* page, CMacroControlUI* editor) {
    if (!editor || !editor->WasListReloaded())
        return false;
    if (CKeySetControlUI* keySet = KeySetPanel(page))
        keySet->SetMacroList(editor->GetMacroNames());
    if (page) {
        page->LoadNameLists();
        RefreshKeyLabelsOf(page);
    }
    ShowMainMessage(L"macro_list_reloaded", 0);
    return true;
}

// The device is noted before the question and compared after it, so consent given for one device
// is never applied to another. A non-null strip therefore belongs to the active device, which lets
// callers fetch GetActiveDevice() again afterwards.
CDeviceProfileUI* CMainWnd::ConfirmedProfileStrip(LPCTSTR textId) {
    RunPendingProfileSwitch();
    COlvaneUSBDevice* device = GetActiveDevice();
    if (ShowMainMessage(textId, 1) != 1 || !IsStillActiveDevice(device))
        return nullptr;
    return ProfileStrip(device);
}

// Returns null when no row is selected, the dialog is cancelled or the device has changed; path is
// to be used only with a non-null result. The selection is needed for an import as well as for a
// save.
CDeviceProfileUI* CMainWnd::ProfileStripWithFile(bool save, std::wstring& path) {
    RunPendingProfileSwitch();
    COlvaneUSBDevice* device = GetActiveDevice();
    CDeviceProfileUI* profiles = ProfileStrip(device);
    if (!profiles || profiles->GetSelectedIndex() == -1)
        return nullptr;
    const bool picked = save ? SaveFileDialog(FileDialogFilter::Profiles, GetHWND(), path)
                             : OpenFileDialog(FileDialogFilter::Profiles, GetHWND(), path);
    if (!picked || path.empty() || !IsStillActiveDevice(device))
        return nullptr;
    return profiles;
}

// A failure is reported only if it came from a reloaded list; DeleteProfile and CopyProfile follow
// the same pattern.
void CMainWnd::AddProfile() {
    if (CDeviceProfileUI* profiles = ConfirmedProfileStrip(L"message_text_27"))
        if (!profiles->AddProfile())
            FollowReloadedProfiles(GetActiveDevice(), profiles);
}

void CMainWnd::DeleteProfile() {
    if (CDeviceProfileUI* profiles = ConfirmedProfileStrip(L"message_text_29"))
        if (!profiles->DeleteProfile())
            FollowReloadedProfiles(GetActiveDevice(), profiles);
}

void CMainWnd::CopyProfile() {
    if (CDeviceProfileUI* profiles = ConfirmedProfileStrip(L"message_text_26"))
        if (!profiles->CopyProfile())
            FollowReloadedProfiles(GetActiveDevice(), profiles);
}

void CMainWnd::ImportProfile() {
    std::wstring path;
    CDeviceProfileUI* profiles = ProfileStripWithFile(false, path);
    if (!profiles)
        return;
    const Json::Value document = JsonFileHelper::ReadJsonFile(path.c_str());
    // The object test comes before the lookups because JsonCpp accepts a name index only on an
    // object. A missing member reads as null, so {"profilename": "A"} is rejected for its absent
    // profileUUID just as an explicit null would be.
    if (document.isNull() || !document.isObject() || document["profilename"].isNull() ||
        document["profileUUID"].isNull()) {
        DebugLogF(L"ImportProfile: '%s' is not a profile", path.c_str());
        ShowMainMessage(L"import_failed_text", 0);
        return;
    }
    if (!profiles->ImportProfileAsNew(path.c_str()))
        if (!FollowReloadedProfiles(GetActiveDevice(), profiles))
            ShowMainMessage(L"import_failed_text", 0);
}

void CMainWnd::ExportProfile() {
    std::wstring path;
    if (CDeviceProfileUI* profiles = ProfileStripWithFile(true, path))
        if (!profiles->ExportProfile(path.c_str()))
            if (!FollowReloadedProfiles(GetActiveDevice(), profiles))
                ShowMainMessage(L"export_failed_text", 0);
}

void CMainWnd::RenameProfile() {
    RunPendingProfileSwitch();
    CDeviceProfileUI* profiles = ProfileStrip(GetActiveDevice());
    if (!profiles)
        return;
    // An empty name ends the rename without a message and without calling the strip.
    const CDuiString name = profiles->GetNameEditText();
    if (name.IsEmpty())
        return;
    // Results 0 and 2 have messages of their own and 1 is success. Any other result is first
    // checked for a reloaded list, and gets the general failure message only if that was not the
    // cause.
    const int result = profiles->RenameProfile(name);
    if (result == 0)
        ShowMainMessage(L"message_text_5", 0);
    else if (result == 2)
        ShowMainMessage(L"message_text_25", 0);
    else if (result != 1 && !FollowReloadedProfiles(GetActiveDevice(), profiles))
        ShowMainMessage(L"rename_failed_text", 0);
}

void CMainWnd::DeletePaletteFile() {
    DeletePaletteFileIn(GetAppDataDir());
}

// True means there was nothing to delete or the file is gone; a file that never existed counts as
// success.
bool CMainWnd::DeletePaletteFileIn(const CDuiString& dataFolder) {
    // Without the folder the name would be a file of the process's current folder.
    if (dataFolder.IsEmpty()) {
        DebugLog(L"ResetDevice: no per-user data folder; no palette file is deleted");
        return true;
    }
    // The name is appended as it is, so dataFolder has to end with a path separator.
    const CDuiString path = dataFolder + L"color_option_info.config";
    if (!::DeleteFileW(path) && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
        DebugLogF(L"ResetDevice: '%s' could not be deleted", path.GetData());
        return false;
    }
    return true;
}

void CMainWnd::ResetDevice() {
    RunPendingProfileSwitch();
    // May be null. With no device the reset still goes on after consent, but only deletes the
    // palette file and clears the key edit state.
    COlvaneUSBDevice* device = GetActiveDevice();
    if (ShowMainMessage(L"message_text_22", 1) != 1)
        return;
    // The device the user confirmed the reset for, or none; another device is never reset.
    if (device != GetActiveDevice() || (device && !IsStillActiveDevice(device)))
        return;
    // A reset the strip refuses changes nothing, the palette file included.
    CDeviceProfileUI* profiles = ProfileStrip(device);
    if (profiles && !profiles->ResetProfile() && FollowReloadedProfiles(device, profiles))
        return;
    DeletePaletteFile();
    if (device) {
        device->SetSyncLightFlag(0);
        // The reset profile is loaded before anything is sent, so the configuration, macros and
        // key table below are built from it.
        device->LoadProfile();
        // The reset profile is what a cancel now goes back to.
        ForgetKeyEdit();
        device->RefreshPage();
        device->WriteConfig(0, 0, 1, g_ScreenWidth, g_ScreenHeight);
        ResetAudioFile();
        if (device->GetDeviceType() == 1) {
            auto* keyboard = dynamic_cast<COlvaneKeyboardDevice*>(device);
            CKeySetControlUI* keySet = KeySetPanel(device);
            if (keySet)
                keySet->ShowKeySetLayout(false);
            // The order matters as in SwitchProfileOf: the second call is not reached when the
            // macros fail. Colours and key marks follow only after both have succeeded.
            if (!WriteUsedMacros(device) || !WriteProfileKeyTableOf(device))
                return;
            if (keyboard) {
                keyboard->SendCustomColorsScaled();
                keyboard->ResetKeyMarks();
            }
        } else if (device->GetDeviceType() == 2) {
            auto* mouse = dynamic_cast<COlvaneMouseDevice*>(device);
            if (!WriteUsedMacros(device) || !WriteProfileKeyTableOf(device))
                return;
            if (CKeySetControlUI* keySet = KeySetPanel(device)) {
                keySet->ShowKeySetLayout(false);
                keySet->ResetControls();
            }
            if (mouse)
                mouse->ResetKeyMarks();
        }
    }
    SetKeyEditState(false, true);
}

void CMainWnd::ImportMacro() {
    RunPendingProfileSwitch();
    COlvaneUSBDevice* device = GetActiveDevice();
    if (!device)
        return;
    std::wstring path;
    if (!OpenFileDialog(FileDialogFilter::Macros, GetHWND(), path) || path.empty())
        return;
    // The device type is tested only after the dialog, together with the check that the device is
    // still the active one.
    if (!HasKeysAndMacros(device) || !IsStillActiveDevice(device))
        return;
    CMacroControlUI* macros = MacroPanel(device);
    if (!macros)
        return;
    // The result is the name of the new macro, and an empty name means failure.
    const CDuiString name = macros->ImportMacro(path.c_str());
    if (name.IsEmpty()) {
        if (!FollowReloadedMacros(device, macros))
            ShowMainMessage(L"import_failed_text", 0);
        return;
    }
    // One added name is enough here; the whole list is replaced only after a reload, in
    // FollowReloadedMacros.
    if (CKeySetControlUI* keySet = KeySetPanel(device))
        keySet->AddMacroItem(name.GetData());
    device->LoadNameLists();
}

void CMainWnd::ExportMacro() {
    RunPendingProfileSwitch();
    COlvaneUSBDevice* device = GetActiveDevice();
    if (!HasKeysAndMacros(device))
        return;
    CMacroControlUI* macros = MacroPanel(device);
    // Checked before the dialog opens, so the user is not asked for a file when no macro is
    // selected.
    if (!macros || macros->GetSelectedMacroIndex() == -1)
        return;
    std::wstring path;
    if (!SaveFileDialog(FileDialogFilter::Macros, GetHWND(), path) || path.empty() ||
        !IsStillActiveDevice(device))
        return;
    if (!macros->ExportMacro(path.c_str()))
        ShowMainMessage(L"export_failed_text", 0);
}

// Applies to type 2 devices only. The file is handed to the recoil panel as chosen, and a page
// without that panel ends the import quietly.
void CMainWnd::ImportShootData() {
    COlvaneUSBDevice* device = GetActiveDevice();
    if (!device || device->GetDeviceType() != 2)
        return;
    std::wstring path;
    if (!OpenFileDialog(FileDialogFilter::RecoilTables, GetHWND(), path) || path.empty() ||
        !IsStillActiveDevice(device))
        return;
    if (CShootControlUI* recoil = RecoilPanel(device))
        recoil->ImportShootData(path.c_str());
}

void CMainWnd::ExportShootData() {
    COlvaneUSBDevice* device = GetActiveDevice();
    if (!device || device->GetDeviceType() != 2)
        return;
    std::wstring path;
    if (!SaveFileDialog(FileDialogFilter::RecoilTables, GetHWND(), path) || path.empty() ||
        !IsStillActiveDevice(device))
        return;
    if (CShootControlUI* recoil = RecoilPanel(device))
        recoil->ExportShootData(path.c_str());
}

// What a click does depends on the open function page: page 2 selects key n for editing, page 1
// colours it on a keyboard. n counts from 0.
void CMainWnd::OnDeviceKeyClick(int n) {
    COlvaneUSBDevice* device = GetActiveDevice();
    if (!device || n < 0)
        return;
    const int page = device->GetFunctionPage();
    if (page == 2) {
        // The switch comes first so that the records read below belong to the chosen profile. It
        // can show messages, hence the new check of the device.
        RunPendingProfileSwitch();
        if (!IsStillActiveDevice(device))
            return;
        // No key is selected for editing while the profile's file cannot be read.
        if (JsonFileHelper::ReadJsonFile(device->GetProfilePath()).isNull())
            return;
        if (auto* mouse = dynamic_cast<COlvaneMouseDevice*>(device); mouse && device->GetDeviceType() == 2) {
            const std::vector<KeyAssignmentRecord> keys = mouse->GetKeyRecords();
            if (size_t(n) >= keys.size())
                return;
            // A record counts as left only when all three values match: type 0x10 with parameters
            // 1 and 0.
            auto isLeft = [](const KeyRecord& r) {
                return r.FunctionType == 0x10 && r.Param1 == 1 && r.Param2 == 0;
            };
            if (isLeft(keys[size_t(n)].Assignment)) {
                bool another = false;
                // The last left record cannot be selected for editing. If only key 0 matches, a
                // click on it shows the message and stops; if key 3 matches too, the loop ends
                // there with another set and key 0 is selected.
                for (size_t i = 0; i < keys.size() && !another; ++i)
                    another = i != size_t(n) && isLeft(keys[i].Assignment);
                if (!another) {
                    ShowMainMessage(L"message_text_6", 0);
                    return;
                }
            }
        } else if (auto* keyboard = dynamic_cast<COlvaneKeyboardDevice*>(device)) {
            if (size_t(n) >= keyboard->GetKeyRecords().size())
                return;
        }
        device->SelectKey(n);
    } else if (page == 1 && device->GetDeviceType() == 1) {
        if (auto* keyboard = dynamic_cast<COlvaneKeyboardDevice*>(device))
            keyboard->SetCustomKeyColor(n);
    }
}
