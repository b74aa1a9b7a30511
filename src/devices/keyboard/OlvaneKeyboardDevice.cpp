/*
 * Runs the settings page and the device side of a keyboard: it reads the key tables and the
 * lighting record, merges them with the stored profile, and sends key tables, macros and colours
 * back. A new connection goes through ReadDevice, LoadProfile, ReadLightRecord and RefreshPage in
 * that order, because later steps use what earlier ones left. Edits land in members and in
 * m_Profile, from which the write methods build their bytes. The light engine computes frames, and
 * PushLightFrame paints them and streams them to the keyboard. Key and audio reports reach the
 * engine through its event queue.
 */
#include "devices/keyboard/OlvaneKeyboardDevice.h"

#include <algorithm>
#include <functional>
#include <initializer_list>

#include "devices/keyboard/KeyCodeTable.h"
#include "devices/keyboard/KeyColorBlock.h"
#include "devices/keyboard/KeyNameTables.h"
#include "devices/keyboard/MacroImage.h"
#include "devices/lighting/LightTables.h"
#include "link/files/DebugLog.h"
#include "link/files/JsonAccess.h"
#include "link/files/JsonFileHelper.h"
#include "link/files/TextConvert.h"
#include "pages/widgets/DeviceKeyButtonUI.h"
#include "pages/common/ControlLookup.h"
#include "pages/common/DeviceMessages.h"
#include "pages/panels/DeviceProfileUI.h"
#include "pages/panels/KeySetControlUI.h"
#include "pages/panels/LightControlUI.h"
#include "pages/panels/MacroControlUI.h"
#include "pages/panels/MpDevicePowerUI.h"

using namespace DuiLib;

namespace {

// The keys that cannot be picked on the Fn layer, as UI key indexes of their g_KeyCodeTable rows.
const int kFnLayerKeys[] = {0,  1,  2,   3,   4,  5,   6,  7,  8,  9,  10, 11, 12,  64,  65, 75,
                            95, 56, 113, 115, 96, 114, 43, 44, 45, 46, 47, 34, 108, 106, 21, 69};
// UI key index of the button that UpdateKeyEnabling keeps disabled while function page 2 is up, on
// either layer.
constexpr int kFnKey = 110;
// ReadStatus indexes bytes 3 and 4 of the block, so this may not drop below 5.
constexpr int kStatusBytes = 6;

// For these two types Param1 is a macro number. In the records held here it is a position in the
// "MacroInfo" list of macro.config; WriteKeyTable replaces it in its own copy with a position in
// the uploaded macro image.
bool IsMacro(const KeyRecord& r) {
    return r.FunctionType == 0x70 || r.FunctionType == 0x71;
}

// A table has three bytes per key position, so position 5 fills bytes 15 to 17. There is no range
// check here: callers compare the position with the key count first.
void PutCode(uint8_t* table, int position, const KeyRecord& r) {
    table[3 * position] = r.FunctionType;
    table[3 * position + 1] = r.Param1;
    table[3 * position + 2] = r.Param2;
}

// Success stays silent, and the result is merely logged. Callers that depend on it have to test it
// themselves.
void TraceResult(const wchar_t* what, int result) {
    if (result != HID_RESULT_OK)
        DebugLogF(L"COlvaneKeyboardDevice: %ls answered %d\n", what, result);
}

// One transfer of a bracket. The transfer is a callable rather than a finished result, because it
// may run only after BEGIN and the steps before it were taken; what names it in the log.
struct BracketStep {
    const wchar_t* what;
    std::function<int()> send;
};

// BEGIN, then each transfer while the keyboard takes them, and END however they went: a keyboard
// left inside the bracket would take the next BEGIN as a fault. The result is the transport code
// of the first refused or unanswered step, or 1 when every step was taken.
int SendBracketed(CHidChannel& channel, std::initializer_list<BracketStep> steps) {
    int result = channel.SendBegin();
    TraceResult(L"BEGIN", result);
    for (const BracketStep& step : steps) {
        if (result != HID_RESULT_OK)
            break;
        result = step.send();
        TraceResult(step.what, result);
    }
    // The answer to END is traced but does not alter the result: the caller learns whether the
    // transfers were taken, not whether the bracket closed.
    TraceResult(L"END", channel.SendEnd());
    return result;
}

} // namespace

COlvaneKeyboardDevice::COlvaneKeyboardDevice() : m_Clock([] { return uint32_t(GetTickCount()); }) {
    m_DeviceType = 1;
    m_SequenceCount = 0;
    SetKeyCount(kKeyCount);
    SetLightCount(kKeyCount);
    m_Engine.SetLedCount(kKeyCount);
    m_Profile.SetDefaultProfilePath(DefaultDataDir() + L"Keyboard.json");
}

COlvaneKeyboardDevice::~COlvaneKeyboardDevice() {
    // The paint manager would otherwise go on notifying a destroyed page.
    if (m_NotifyManager)
        m_NotifyManager->RemoveNotifier(this);
    // Listener callbacks push into m_Engine, which is a member, so they are stopped while it still
    // exists and before the command channel closes.
    StopListeners();
    DetachCommandChannel();
}

LPCTSTR COlvaneKeyboardDevice::GetClass() const {
    return L"OlvaneKeyboardDevice";
}

// Pairs each control name with the type the page expects. The lookups by name further down use the
// same names and cast to the same types, so a renamed or retyped control has to be changed in both
// places. The polling rate and repeat delay options are looked up by prefix and number, 0 to 3, in
// SelectGroupOption.
SkinControlList COlvaneKeyboardDevice::SkinControls() {
    return {
        SkinControl<CContainerUI>(L"keyboard_device_key_light"),
        SkinControl<CDeviceProfileUI>(L"DeviceProfileItem"),
        SkinControl<CLightControlUI>(L"LightControlItem"),
        SkinControl<CMacroControlUI>(L"MacroControlItem"),
        SkinControl<CKeySetControlUI>(L"KeySetControlItem"),
        SkinControl<CLabelUI>(L"text_test"),
        SkinControl<CTabLayoutUI>(L"device_function_switch"),
        SkinControl<CTabLayoutUI>(L"device_key_function_switch"),
        SkinControl<CControlUI>(L"Keyset_Fn_Layout"),
        SkinControl<COptionUI>(L"keyset_fn"),
        SkinControl<COptionUI>(L"polling_rate_option_0"),
        SkinControl<COptionUI>(L"polling_rate_option_1"),
        SkinControl<COptionUI>(L"polling_rate_option_2"),
        SkinControl<COptionUI>(L"polling_rate_option_3"),
        SkinControl<COptionUI>(L"winlockflag_option"),
        SkinControl<COptionUI>(L"wflag_option"),
        SkinControl<COptionUI>(L"6flag_option"),
        SkinControl<CSliderUI>(L"repeat_rate_slider"),
        SkinControl<COptionUI>(L"repeat_delay_check_0"),
        SkinControl<COptionUI>(L"repeat_delay_check_1"),
        SkinControl<COptionUI>(L"repeat_delay_check_2"),
        SkinControl<COptionUI>(L"repeat_delay_check_3"),
        SkinControl<CLabelUI>(L"repeat_delay_time_label1"),
        SkinControl<CRichEditUI>(L"repeat_input_richedit"),
        SkinControl<CSliderUI>(L"voice_sensitivity"),
        SkinControl<CLabelUI>(L"voice_sensitivity_value"),
    };
}

// Opens the path as the receiver (mode 2) or as the cabled keyboard (mode 1). Whatever was open is
// detached first, so a failed attempt leaves the channel closed rather than on the former device.
// m_Open is set under m_IoLock and only after the device opened, because IsCommandChannelOpen
// guards the transfers of this class.
bool COlvaneKeyboardDevice::AttachCommandChannel(const CDuiString& path, bool receiver) {
    DetachCommandChannel();
    m_CommandChannel.SetConnectionMode(receiver ? 2 : 1);
    CHidDevice& device = receiver ? m_CommandChannel.m_ReceiverDevice : m_CommandChannel.m_WiredDevice;
    m_CommandChannel.m_IoLock.Lock();
    const bool opened = device.Open(path.GetData(), 1, 1, 1, 0);
    if (opened)
        m_CommandChannel.m_Open = 1;
    m_CommandChannel.m_IoLock.Unlock();
    if (!opened)
        DebugLogF(L"COlvaneKeyboardDevice: %ls could not be opened\n", path.GetData());
    return opened;
}

// Marks the channel closed before closing the devices. Taking m_IoLock for that waits until its
// current holder is done, and both devices are closed because the mode in use is not looked at.
void COlvaneKeyboardDevice::DetachCommandChannel() {
    m_CommandChannel.m_IoLock.Lock();
    m_CommandChannel.m_Open = 0;
    m_CommandChannel.m_IoLock.Unlock();
    m_CommandChannel.m_WiredDevice.Close();
    m_CommandChannel.m_ReceiverDevice.Close();
}

// An empty defaultDataDir removes the override, and DefaultDataDir falls back to the general
// folder. The path of Keyboard.json is derived from that folder, so it is set again here.
void COlvaneKeyboardDevice::SetDataFolders(const CDuiString& profileDir, const CDuiString& defaultDataDir) {
    SetProfileFolder(profileDir);
    m_DefaultDataDirOverride = defaultDataDir;
    m_Profile.SetDefaultProfilePath(DefaultDataDir() + L"Keyboard.json");
}

CDuiString COlvaneKeyboardDevice::DefaultDataDir() const {
    return m_DefaultDataDirOverride.IsEmpty() ? GetDefaultDataDir() : m_DefaultDataDirOverride;
}

// An empty function is ignored, so m_Clock stays callable for OnConnected and PushLightFrame,
// which call it without a test.
void COlvaneKeyboardDevice::SetClock(std::function<uint32_t()> clock) {
    if (clock)
        m_Clock = std::move(clock);
}

CControlUI* COlvaneKeyboardDevice::FindPageControl(const CDuiString& name) {
    return m_pManager ? m_pManager->FindSubControlByName(this, name.GetData()) : nullptr;
}

// May be called again: m_NotifyManager remembers that the page is registered, so the notifier is
// added once, and the destructor removes it from that same manager.
void COlvaneKeyboardDevice::InitPage() {
    EnsureEventWindow();
    if (m_pManager && !m_NotifyManager) {
        m_NotifyManager = m_pManager;
        m_NotifyManager->AddNotifier(this);
    }
    BindPageControls();
}

// Connects the members to the controls of the loaded page. A control that is missing leaves its
// pointer null, which the other methods test before use. Without the keyboard picture the method
// returns before any panel is bound.
void COlvaneKeyboardDevice::BindPageControls() {
    if (m_PageXml.IsEmpty()) {
        SetKeyCount(0);
        SetLightCount(0);
        return;
    }
    CControlUI* picture = FindPageControl(L"keyboard_device_key_light");
    auto* container = picture ? static_cast<IContainerUI*>(picture->GetInterface(L"IContainer")) : nullptr;
    if (!container)
        return;
    for (int i = 0; i < container->GetCount(); ++i) {
        CControlUI* child = container->GetItemAt(i);
        if (!child || wcscmp(child->GetClass(), L"DeviceKeyButton") != 0)
            continue;
        auto* button = static_cast<CDeviceKeyButtonUI*>(child);
        CDuiString prefix;
        int n = -1;
        // A button counts as a key by a name such as key_12 and as a light by light_12. Numbers
        // beyond the button lists are ignored, so a page with more buttons than the device has
        // keys cannot write past them.
        if (SplitIndexedName(button->GetName(), prefix, n) && n >= 0) {
            if (_wcsicmp(prefix.GetData(), L"key_") == 0 && size_t(n) < m_KeyButtons.size()) {
                m_KeyButtons[size_t(n)] = button;
            } else if (_wcsicmp(prefix.GetData(), L"light_") == 0 && size_t(n) < m_LightButtons.size()) {
                m_LightButtons[size_t(n)] = button;
                button->SetLight(0xFFFFFF, 255, true);
            }
        }
        n = -1;
        // The user data can name a light as well, so a button named key_12 with the user data
        // light_12 serves as key 12 and as light 12.
        if (SplitIndexedName(button->GetUserData(), prefix, n) && n >= 0 &&
            _wcsicmp(prefix.GetData(), L"light_") == 0 && size_t(n) < m_LightButtons.size()) {
            m_LightButtons[size_t(n)] = button;
            button->SetLight(0xFFFFFF, 255, true);
        }
    }
    if (!m_SelectPanel)
        m_SelectPanel = picture;

    // The panels are bound in order of need. The profile panel comes first because it decides the
    // current profile UUID, and the macro panel comes before the key panel, which is handed the
    // macro names.
    m_DeviceProfile = dynamic_cast<CDeviceProfileUI*>(FindPageControl(L"DeviceProfileItem"));
    if (m_DeviceProfile) {
        m_DeviceProfile->SetDeviceType(m_DeviceType);
        m_DeviceProfile->SetPaths(GetProfileDir(), DefaultDataDir() + L"Keyboard.json");
        if (!m_DeviceProfile->LoadProfileList())
            DebugLog(L"COlvaneKeyboardDevice: the profile list could not be written\n");
        m_DeviceProfile->SelectTab(1);
        SetProfileUUID(m_DeviceProfile->GetCurrentProfileUUID());
    }
    m_LightControl = dynamic_cast<CLightControlUI*>(FindPageControl(L"LightControlItem"));
    if (m_LightControl) {
        m_LightControl->SetDeviceType(m_DeviceType);
        // Has to run before SetModeList, which is given the effect names and visibility flags
        // loaded here.
        LoadNameLists();
        m_LightControl->SetModeList(m_DefaultLightNames, m_DefaultLightVisible, ProfileLimits::kHighestLevel,
                                    ProfileLimits::kHighestLevel);
        FillCustomGroupList();
    }
    m_MacroControl = dynamic_cast<CMacroControlUI*>(FindPageControl(L"MacroControlItem"));
    if (m_MacroControl) {
        m_MacroControl->SetMacroDir(GetProfileDir());
        m_MacroControl->LoadMacroList();
    }
    m_KeySetControl = dynamic_cast<CKeySetControlUI*>(FindPageControl(L"KeySetControlItem"));
    if (m_KeySetControl) {
        m_KeySetControl->FindControls();
        m_KeySetControl->SetDeviceType(m_DeviceType);
        m_KeySetControl->ShowKeySetLayout(false);
        m_KeySetControl->SetOwnerWindow(m_MainWindow);
        if (m_MacroControl)
            m_KeySetControl->SetMacroList(m_MacroControl->GetMacroNames());
    }
}

// Reads the current profile into the members and the light engine. The paths are set first because
// they follow from the chosen profile. Key records are padded so that indexing by UI key works for
// a shorter stored list too. The page itself is not updated; callers follow with RefreshPage.
int COlvaneKeyboardDevice::LoadProfile() {
    SetProfilePaths();
    m_Profile.LoadProfile(m_Profile.GetProfilePath());
    m_KeyRecords = PadKeyRecords(m_Profile.GetKeyList());
    ApplyProfile();
    m_SystemOptions = m_Profile.GetSystemStages();
    m_FnKeysetFlag = m_Profile.GetFnKeysetFlag();
    return 1;
}

// Spreads the loaded profile over the members that hold its lighting and over the engine. The
// light settings exist twice, in m_LightInfo and in the m_LightState bytes, and both are set here;
// code that changes one has to keep the other in step, as ReadLightRecord does.
int COlvaneKeyboardDevice::ApplyProfile() {
    m_LightInfo = m_Profile.GetLightInfo();
    m_AudioColors = m_Profile.GetAudioLightInfo();
    m_LightState[kStateEffect] = m_LightInfo.SelectItem;
    m_LightState[kStateBrightness] = m_LightInfo.Light;
    m_LightState[kStateSpeed] = m_LightInfo.Speed;
    m_LightState[kStateMultiColor] = m_LightInfo.MultiColor;
    m_LightState[kStateRed] = m_LightInfo.Red;
    m_LightState[kStateGreen] = m_LightInfo.Green;
    m_LightState[kStateBlue] = m_LightInfo.Blue;
    m_LightState[kStateCustomGroup] = m_LightInfo.CustomGroup;
    // The custom colours go to the engine first, so that its effect-20 start shows them.
    if (m_LightInfo.SelectItem == 20)
        LoadCustomColors();
    m_Engine.SetAudioLightColors(m_AudioColors);
    m_Engine.ApplyProfileLight(m_LightInfo);

    // The list is copied under the lock and handed to the engine after the lock is released, so
    // the engine is not called with it held. The resize gives one entry per light: a short list
    // gains default entries and a long one is cut. The light sequence below follows the same
    // pattern.
    m_PerKeyLock.Lock();
    m_LightList = m_Profile.GetLightList();
    m_LightList.resize(size_t(m_LightCount));
    std::vector<LightListEntry> list = m_LightList;
    m_PerKeyLock.Unlock();
    m_Engine.ApplyLightList(std::move(list));

    m_Profile.LoadLightConfig(m_Profile.GetConfigPath());
    m_SequenceLock.Lock();
    m_LightSequence = m_Profile.GetCustomLightEffect();
    m_SequenceCount = int(m_LightSequence.size());
    m_SequenceStep = 0;
    std::vector<LightEffectStep> steps = m_LightSequence;
    m_SequenceLock.Unlock();
    m_Engine.ApplyLightSequence(std::move(steps));
    return 1;
}

// When the defaults cannot be loaded it returns before the key records or lighting members change
// and before anything is saved. Otherwise the defaults are saved at once, replacing the stored
// state of the current profile.
bool COlvaneKeyboardDevice::ResetToDefaultProfile() {
    if (!m_Profile.LoadDefaultProfile())
        return false;
    m_KeyRecords = PadKeyRecords(m_Profile.GetKeyList());
    ApplyProfile();
    m_SystemOptions = m_Profile.GetSystemStages();
    SaveProfile();
    RefreshPage();
    return true;
}

void COlvaneKeyboardDevice::SetLightListIndex(int index) {
    COlvaneUSBDevice::SetLightListIndex(index);
    m_Profile.SetProfileIndex(0);
}

// The profile is given m_LightInfo as the base class left it, not the argument, so both hold the
// same values. Nothing is written to disk here; that takes SaveProfile.
void COlvaneKeyboardDevice::SetLightInfo(LightInfoRecord record) {
    COlvaneUSBDevice::SetLightInfo(record);
    m_Profile.SetLightInfo(m_LightInfo);
}

void COlvaneKeyboardDevice::SetAudioLightInfo(AudioLightColors colors) {
    COlvaneUSBDevice::SetAudioLightInfo(colors);
    m_Profile.SetAudioLightInfo(m_AudioColors);
    m_Engine.SetAudioLightColors(m_AudioColors);
}

void COlvaneKeyboardDevice::SetSystemOptions(KeyboardSystemStages stages) {
    m_SystemOptions = stages;
    m_Profile.SetSystemStages(stages.Word[0], stages.Word[1], stages.Word[2], stages.Word[3]);
}

// The padded list goes to both the member and the profile, so record i stands for UI key i in
// either.
void COlvaneKeyboardDevice::SetKeyRecords(std::vector<KeyAssignmentRecord> records) {
    m_KeyRecords = PadKeyRecords(std::move(records));
    m_Profile.SetKeyList(m_KeyRecords);
}

void COlvaneKeyboardDevice::SetSecondaryKeyRecords(std::vector<KeyAssignmentRecord> records) {
    m_SecondaryKeyRecords = records;
    m_Profile.SetSecondaryKeyList(std::move(records));
}

// Changes the record of the key that SelectKey chose last. SelectKey stores its argument
// unchecked, so the range is tested here. The profile does not see the change until SetKeyRecords
// passes the list on.
void COlvaneKeyboardDevice::SetSelectedKeyRecord(KeyAssignmentRecord record) {
    if (m_SelectedKey < 0 || size_t(m_SelectedKey) >= m_KeyRecords.size())
        return;
    m_KeyRecords[size_t(m_SelectedKey)] = record;
}

// Reloads the names shown for macros, effects, light areas and user lights. Macro names are
// cleared first, so an unreadable file leaves none. The other lists are replaced only when their
// JSON array is found, and otherwise keep their former content. The light entries are chosen by
// m_LightListIndex, with a negative index taken as 0.
void COlvaneKeyboardDevice::LoadNameLists() {
    m_MacroNames.clear();
    Json::Value macros = JsonFileHelper::ReadJsonFile(GetProfileDir() + L"macro.config");
    const Json::Value& info = JsonAccess::Peek(macros, "MacroInfo");
    if (info.isArray())
        for (Json::ArrayIndex i = 0; i < info.size(); ++i)
            m_MacroNames.push_back(
                Utf8ToDuiString(JsonAccess::ToText(JsonAccess::Peek(info[i], "MacroName"))));

    const Json::ArrayIndex k = Json::ArrayIndex(std::max(0, m_LightListIndex));
    Json::Value defaults = JsonFileHelper::ReadJsonFile(DefaultDataDir() + L"default_light.json");
    const Json::Value& names = JsonAccess::PeekAt(JsonAccess::Peek(defaults, "DefaultLightName"), k);
    if (names.isArray()) {
        m_DefaultLightNames.clear();
        m_DefaultLightVisible.clear();
        m_DeviceModeCodes.clear();
        // Names, visibility flags and mode codes are filled in step: entry i of all three
        // describes effect i. ReadDeviceRecord and WriteConfig use the codes to translate between
        // the device's numbering and this one, so the order in the file matters.
        for (Json::ArrayIndex i = 0; i < names.size(); ++i) {
            m_DefaultLightNames.push_back(
                Utf8ToDuiString(JsonAccess::ToText(JsonAccess::Peek(names[i], "LightName"))));
            m_DefaultLightVisible.push_back(JsonAccess::ToBool(JsonAccess::Peek(names[i], "visible")) ? 1
                                                                                                      : 0);
            m_DeviceModeCodes.push_back(JsonAccess::ToInt(JsonAccess::Peek(names[i], "value")));
        }
    }
    const Json::Value& areas = JsonAccess::PeekAt(JsonAccess::Peek(defaults, "AreaLightName"), k);
    if (areas.isArray()) {
        m_AreaLightNames.clear();
        for (Json::ArrayIndex i = 0; i < areas.size(); ++i)
            m_AreaLightNames.push_back(
                Utf8ToDuiString(JsonAccess::ToText(JsonAccess::Peek(areas[i], "LightName"))));
    }
    Json::Value user = JsonFileHelper::ReadJsonFile(GetProfileDir() + L"zepra_light.config");
    const Json::Value& userNames = JsonAccess::PeekAt(JsonAccess::Peek(user, "LightInfo"), k);
    if (userNames.isArray()) {
        m_UserLightNames.clear();
        for (Json::ArrayIndex i = 0; i < userNames.size(); ++i)
            m_UserLightNames.push_back(
                Utf8ToDuiString(JsonAccess::ToText(JsonAccess::Peek(userNames[i], "LightName"))));
    }
}

// Copies the current state into the page controls. The name lists come first, since the key labels
// contain macro names. This does more than draw: SelectCustomColorGroup stores the group and saves
// the profile, so the members must hold the wanted values before the call.
void COlvaneKeyboardDevice::RefreshPage() {
    LoadNameLists();
    RefreshKeyLabels();
    if (m_LightControl) {
        m_LightControl->SetLightInfo(m_LightInfo);
        m_LightControl->SetAudioLightInfo(m_AudioColors);
    }
    // The group passed here is the one in m_LightInfo, so the choice in the list and the profile's
    // group index both follow the lighting settings last loaded or read.
    SelectCustomColorGroup(m_LightInfo.CustomGroup);
    SetWinLockOption(m_SystemOptions.WinFlag() != 0);
    SetWKeyOption(m_SystemOptions.WFlag() != 0);
    SetSixKeyOption(m_SystemOptions.Key6Flag() != 0);
    SetRepeatRate(m_SystemOptions.Repeat());
    SetRepeatDelayOption(m_SystemOptions.RepeatDelay());
    ClearRepeatInput();
    SetRepeatInputTip();
    SetPollingRateOption(m_SystemOptions.PollingRate());
    SetVoiceSensitivity(m_LightInfo.byVoiceSensitivity);
    ShowFnKeysetOption();
    UpdateKeyEnabling();
}

// Keys that point behind the end of the shortened list fall back to their default. With 3 macros
// left, a key on macro 3 is reset and a key on macro 2 stays. Labels and the stored key list are
// touched only when a key changed.
void COlvaneKeyboardDevice::OnMacroListChanged() {
    LoadNameLists();
    // A list that did not read tells nothing of which macros are gone: the keys keep theirs.
    if (MacroCountOnDisk() < 0)
        return;
    const size_t n = m_MacroNames.size();
    bool changed = false;
    for (KeyAssignmentRecord& r : m_KeyRecords) {
        if (IsMacro(r.Assignment) && r.Assignment.Param1 >= n) {
            r.Assignment = r.DefaultAssignment;
            changed = true;
        }
    }
    if (changed)
        SetKeyRecords(m_KeyRecords);
    LoadNameLists();
    if (changed)
        RefreshKeyLabels();
}

// ReadDevice goes first because loading a profile with effect 20 sends custom colours, which are
// placed through the key maps it builds. LoadProfile comes before ReadLightRecord, which falls
// back to the profile's effect when the device reports the host effect or an unknown one, and
// which keeps the profile's remaining system settings.
void COlvaneKeyboardDevice::OnConnected() {
    const bool read = ReadDevice(0);
    LoadProfile();
    int slot = 0;
    // A failed read-out leaves the profile as it was: the device's record is not taken.
    if (read)
        ReadLightRecord(slot, 10);
    RefreshPage();
    // The engine starts from now instead of catching up the time the page waited.
    m_Engine.SkipTo(m_Clock());
}

// The code 0x0402 resets the profile, loads it again and clears the key marks before the device's
// record is read. Any other code goes straight to the record. In both cases the record's values
// are laid over the profile before the page is refreshed.
void COlvaneKeyboardDevice::OnSyncRequest() {
    if (TakeLastSyncCode() == 0x0402) {
        if (m_DeviceProfile && !m_DeviceProfile->ResetProfile())
            DebugLog(L"COlvaneKeyboardDevice: the profile could not be reset\n");
        LoadProfile();
        ResetKeyMarks();
    }
    int slot = 0;
    ReadLightRecord(slot, 10);
    RefreshPage();
}

// Takes codes whose high byte is 0x10 or 0x11 and ignores others. The low four bits are the slot;
// for 0x11 the next four bits become SwitchValue of the record that WriteConfig builds on. Thus
// 0x1123 sets slot 3 and SwitchValue 2, while 0x1003 sets slot 3 alone.
void COlvaneKeyboardDevice::OnProfileSwitchReport(uint16_t code) {
    const uint8_t high = uint8_t(code >> 8);
    if (!IsCommandChannelOpen() || (high != 0x10 && high != 0x11))
        return;
    m_LightState[kStateSlot] = uint8_t(code & 0x0F);
    if (high == 0x11)
        m_LastRecord.SwitchValue = uint8_t((code >> 4) & 0x0F);
    RefreshPage();
}

void COlvaneKeyboardDevice::OnDeviceKeyEvent(int position, int state) {
    // On a listener thread: the engine takes the report at its next pass on the UI thread.
    m_Engine.Events().Push(LightEvent::KeyEvent(position, uint8_t(state)));
}

// The levels are copied into the event, so the caller's buffer need not outlive the call. A null
// pointer or a count of zero or less still queues an event, with an empty list. OnAudioBands does
// the same for bands.
void COlvaneKeyboardDevice::OnAudioLevels(const int32_t* levels, int count) {
    LightEvent event;
    event.kind = LightEvent::AudioLevels;
    if (levels && count > 0)
        event.values.assign(levels, levels + count);
    m_Engine.Events().Push(std::move(event));
}

void COlvaneKeyboardDevice::OnAudioBands(const int32_t* bands, int count) {
    LightEvent event;
    event.kind = LightEvent::AudioBands;
    if (bands && count > 0)
        event.values.assign(bands, bands + count);
    m_Engine.Events().Push(std::move(event));
}

int COlvaneKeyboardDevice::KeyPositionCount() const {
    return int(KeyboardKeyMaps::BoundedKeyCount(m_DeviceInfo.GetKeyCount()));
}

// Reads the information block, the key table and the LED index table within one bracket.
// Everything goes into local buffers first and reaches the members only after all three reads
// succeeded. On failure m_KeyTableKeys stays at -1, which makes RereadKeyCount refuse later table
// writes.
bool COlvaneKeyboardDevice::ReadDevice(int /*unused*/) {
    // Whatever an earlier connection read belongs to it: a read-out that fails leaves nothing
    // whose bytes a later write could send back to this keyboard.
    m_KeyTableKeys = -1;
    m_RecordRead = false;
    if (!IsCommandChannelOpen())
        return false;
    int result = m_CommandChannel.SendBegin();
    TraceResult(L"BEGIN", result);
    DeviceInfoBlock info;
    result = m_CommandChannel.ReadDeviceInfo(info);
    // The read-out stops without a usable information block, but closes its bracket all the same
    // (as the mouse's does): a device left inside one would take the next BEGIN as a fault.
    if (result != HID_RESULT_OK) {
        TraceResult(L"READ_INFO", result);
        TraceResult(L"END", m_CommandChannel.SendEnd());
        return false;
    }
    // The block length, three bytes per position, has to be set before the tables are read. The
    // count is checked against the largest table first, since the reads go into buffers of fixed
    // size.
    if (info.GetKeyCount() > KeyboardKeyMaps::kMaxKeyPositions ||
        !m_CommandChannel.SetBlockLength(uint16_t(info.GetKeyCount() * 3))) {
        DebugLogF(L"COlvaneKeyboardDevice: %u key positions do not fit a key table\n", info.GetKeyCount());
        TraceResult(L"END", m_CommandChannel.SendEnd());
        return false;
    }
    std::array<uint8_t, kTableSize> keys{};
    std::array<uint8_t, kTableSize> leds{};
    result = m_CommandChannel.ReadKeyTable(keys.data());
    TraceResult(L"READ_KEYMAP", result);
    // After a failed key table the LED read is skipped and takes over the failure code, so both
    // results have to be good to go on.
    int ledResult = result == HID_RESULT_OK ? m_CommandChannel.ReadLedIndexTable(leds.data()) : result;
    TraceResult(L"READ_LED_MAP", ledResult);
    TraceResult(L"END", m_CommandChannel.SendEnd());
    if (result != HID_RESULT_OK || ledResult != HID_RESULT_OK)
        return false;
    // The info block, both tables and the key count change together, because BuildKeyMaps and the
    // write methods combine them. Mixing a new count with an old table would put codes at the
    // wrong positions.
    m_DeviceInfo = info;
    m_DeviceKeyTable = keys;
    m_LedIndexTable = leds;
    m_KeyTableKeys = int(info.GetKeyCount());
    BuildKeyMaps();
    return true;
}

// Rebuilds the assignment of UI keys to table positions and LEDs from the tables last read. The
// engine receives one position per UI key, in key order; a key the keyboard lacks is passed as
// kNone instead of being left out, so the indexes stay aligned.
void COlvaneKeyboardDevice::BuildKeyMaps() {
    m_KeyMaps =
        KeyboardKeyMaps::Build(m_DeviceKeyTable.data(), m_DeviceKeyTable.size(), m_LedIndexTable.data(),
                               m_LedIndexTable.size(), m_DeviceInfo.GetKeyCount());
    m_KeyPositionMap = m_KeyMaps.KeyPosition;
    m_LedIndexMap = m_KeyMaps.LedIndex;
    std::vector<int32_t> positions;
    for (int k = 0; k < kKeyCount; ++k)
        positions.push_back(m_KeyMaps.PositionOf(k));
    m_Engine.SetKeyPositions(positions);
}

// Takes the active slot's lighting from the device into m_LightState, m_LightInfo, the engine and
// the profile, and saves the profile. It returns 1 then. When the record cannot be read it returns
// 0 with slot and the lighting settings unchanged, though synchronous lighting has already been
// switched off.
int COlvaneKeyboardDevice::ReadLightRecord(int& slot, int /*unused*/) {
    // A re-read ends the synchronous lighting of this device: its own effect runs again.
    SetSyncLightFlag(0);
    uint8_t active = 0;
    KeyboardLightRecord record;
    if (!ReadDeviceRecord(active, record))
        return 0;
    m_LightState[kStateSlot] = active;
    slot = active;

    // The device's values are bounded before the profile and the page see them.
    const bool hostEffect = record.EffectCode == KeyboardLightRecord::kHostEffectCode;
    // The host effect code says that the program drives the lights, not which effect it shows, so
    // the current effect is kept. An effect outside the known range is treated alike and logged.
    m_LightState[kStateEffect] =
        hostEffect || !IsKnownEffect(record.EffectCode) ? m_LightInfo.SelectItem : record.EffectCode;
    if (!hostEffect && !IsKnownEffect(record.EffectCode))
        DebugLogF(L"COlvaneKeyboardDevice: effect %u from the keyboard is not known\n", record.EffectCode);
    m_LightState[kStateBrightness] = CLightTables::ClampBrightness(record.Brightness);
    m_LightState[kStateSpeed] = KeyboardLightRecord::SpeedFromDevice(ProfileLimits::Level(record.SpeedCode));
    m_LightState[kStateDirection] = record.Direction;
    m_LightState[kStateMultiColor] = record.MultiColor;
    m_LightState[kStateRed] = record.Red;
    m_LightState[kStateGreen] = record.Green;
    m_LightState[kStateBlue] = record.Blue;
    m_LightState[kStateWkpxMode] = record.WKPXLedMode;
    m_LightState[kStateCustomGroup] = uint8_t(BoundedCustomGroup(record.CustomGroup));
    m_LightInfo.SelectItem = m_LightState[kStateEffect];
    m_LightInfo.Light = m_LightState[kStateBrightness];
    m_LightInfo.Speed = m_LightState[kStateSpeed];
    m_LightInfo.MultiColor = m_LightState[kStateMultiColor];
    m_LightInfo.Red = m_LightState[kStateRed];
    m_LightInfo.Green = m_LightState[kStateGreen];
    m_LightInfo.Blue = m_LightState[kStateBlue];
    m_LightInfo.WKPXLedMode = m_LightState[kStateWkpxMode];
    m_LightInfo.Fx = m_LightState[kStateDirection];
    m_LightInfo.CustomGroup = m_LightState[kStateCustomGroup];
    // Effect 20 shows the device's own colour group, which then replaces the profile's.
    if (m_LightInfo.SelectItem == 20)
        ReadCustomColors();
    m_Engine.ApplyDeviceLight(m_LightInfo);

    KeyboardSystemStages stages = m_SystemOptions;
    // Only words 1 and 2 are rebuilt. The device's record supplies the six-key, Win and W flags,
    // whereas the polling rate is taken over from the current settings, as are words 0 and 3.
    stages.Word[1] = KeyboardSystemStages::Pack(stages.PollingRate(), record.Key6Flag);
    stages.Word[2] = KeyboardSystemStages::Pack(record.WinFlag, record.WFlag);
    SetSystemOptions(stages);
    m_Profile.SetLightInfo(m_LightInfo);
    SaveProfile();
    return 1;
}

// Two reads are needed: the byte at offset 0 tells the active slot, and the slot's offset then
// leads to its record. The result is also kept in m_LastRecord, the base of later writes, and
// m_RecordRead tells whether that base is usable. A failed read clears the flag.
bool COlvaneKeyboardDevice::ReadDeviceRecord(uint8_t& active, KeyboardLightRecord& record) {
    if (!IsCommandChannelOpen())
        return false;
    int result = m_CommandChannel.ReadConfig(&active, 1, 0);
    uint8_t bytes[KeyboardLightRecord::kSize] = {};
    if (result == HID_RESULT_OK)
        result = m_CommandChannel.ReadConfig(bytes, sizeof(bytes),
                                             unsigned(KeyboardLightRecord::SlotOffset(active)));
    if (result != HID_RESULT_OK) {
        TraceResult(L"READ_CONFIG", result);
        m_RecordRead = false;
        return false;
    }
    bytes[0] = active;
    record = KeyboardLightRecord::Decode(bytes);
    // Device codes are turned into effect numbers through m_DeviceModeCodes, so callers work with
    // numbers. The host effect code has no number and passes unchanged for the caller to
    // recognise.
    if (record.EffectCode != KeyboardLightRecord::kHostEffectCode)
        record.EffectCode =
            uint8_t(KeyboardLightRecord::EffectNumberOfCode(record.EffectCode, m_DeviceModeCodes));
    record.Cleared16 = 0;
    m_LastRecord = record;
    m_RecordRead = true;
    return true;
}

// Composes a record from the device's last one and the profile, and writes it to the given slot. A
// result of 0 means that no record could be read to build on. Otherwise it returns 1, also for a
// negative slot or a channel that is closed by then; the transfer results go to the log.
int COlvaneKeyboardDevice::WriteConfig(int slot, int value, int /*flag*/, int /*screenWidth*/,
                                       int /*screenHeight*/) {
    if (slot < 0) {
        DebugLogF(L"COlvaneKeyboardDevice: no configuration slot %d\n", slot);
        return 1;
    }
    // The bytes the program does not interpret go back as the device holds them, so they must
    // have been read; the settings read here are not taken, the user's are being written.
    if (!m_RecordRead) {
        uint8_t active = 0;
        KeyboardLightRecord unused;
        if (!ReadDeviceRecord(active, unused)) {
            DebugLog(L"COlvaneKeyboardDevice: the keyboard's record could not be read, none is written\n");
            return 0;
        }
    }
    // The light and system settings come from m_Profile, not from the members, so an edit has to
    // pass through SetLightInfo or SetSystemOptions before it can reach the keyboard.
    const KeyboardLightRecord record = KeyboardLightRecord::ComposeForWrite(
        m_LastRecord, m_Profile.GetLightInfo(), m_Profile.GetSystemStages(), m_DeviceModeCodes, value);
    if (!IsCommandChannelOpen())
        return 1;
    uint8_t bytes[KeyboardLightRecord::kSize];
    record.Encode(bytes);
    TraceResult(L"BEGIN", m_CommandChannel.SendBegin());
    TraceResult(L"WRITE_CONFIG",
                m_CommandChannel.WriteConfig(bytes, sizeof(bytes),
                                             unsigned(KeyboardLightRecord::SlotOffset(unsigned(slot)))));
    TraceResult(L"END", m_CommandChannel.SendEnd());
    return 1;
}

// Polls the status block while the channel is open, polling is not paused and the dongle link
// answers. A failed read leaves the shown status as it was.
void COlvaneKeyboardDevice::ReadStatus() {
    if (!IsCommandChannelOpen() || m_StatusPollPaused)
        return;
    if (!m_CommandChannel.CheckDongleLink())
        return;
    uint8_t status[kStatusBytes] = {};
    const int result = m_CommandChannel.ReadStatus(status, kStatusBytes, 0);
    if (result != HID_RESULT_OK) {
        TraceResult(L"READ_STATUS", result);
        return;
    }
    // Byte 3 is overwritten with the program's own knowledge of whether a receiver is attached
    // before the power panel sees the block. Byte 4 goes to the main window with SendMessageW,
    // which returns only after the window has handled it.
    status[3] = IsReceiverAttached() ? 1 : 0;
    if (m_PowerControl)
        m_PowerControl->UpdatePowerStatus(status, kStatusBytes);
    if (m_MainWindow)
        SendMessageW(m_MainWindow, WM_DEVICE_STATUS, WPARAM(status[4]), 0);
}

// Gives 1 only for a keyboard reached through a receiver whose link answers. A keyboard on the
// cable gives 0 although its channel is open.
int COlvaneKeyboardDevice::CheckLink() {
    return IsCommandChannelOpen() && IsReceiverAttached() && m_CommandChannel.CheckDongleLink() ? 1 : 0;
}

// Precondition of both key table writes: the device must still have as many positions as the table
// read from it. A table read for 100 positions is refused once the keyboard reports 104. If the
// information block cannot be read, the last known one is compared instead, so that failure alone
// does not stop a write.
bool COlvaneKeyboardDevice::RereadKeyCount() {
    // Positions no key reaches go back as the device reported them: without the device's whole
    // table every such key would become type 0.
    if (m_KeyTableKeys < 0) {
        DebugLog(L"COlvaneKeyboardDevice: no key table was read, none is written\n");
        return false;
    }
    DeviceInfoBlock info;
    const int result = m_CommandChannel.ReadDeviceInfo(info);
    TraceResult(L"READ_INFO", result);
    if (result == HID_RESULT_OK)
        m_DeviceInfo = info;
    if (int(m_DeviceInfo.GetKeyCount()) != m_KeyTableKeys) {
        DebugLogF(L"COlvaneKeyboardDevice: the keyboard now has %u key positions, its table was read for "
                  L"%d; none is written\n",
                  m_DeviceInfo.GetKeyCount(), m_KeyTableKeys);
        return false;
    }
    return true;
}

// Gives -1 for a list that did not read and 0 for a list that is empty or has no file. Callers
// must keep the two apart: 0 means that the macros are gone, -1 that nothing is known about them.
int COlvaneKeyboardDevice::MacroCountOnDisk() {
    Json::Value list;
    return MacroImage::ReadMacroList(GetProfileDir(), list) ? int(list.size()) : -1;
}

// Lists the macros the keys use, each once, in order of first use, the normal assignment of a key
// before its Fn one. A key with macro 5 and Fn macro 2, followed by a key with macro 5, gives {5,
// 2}. WriteKeyTable numbers macros by the same walk, so both must change together.
std::vector<int> COlvaneKeyboardDevice::GetUsedMacros() {
    std::vector<int> used;
    const int n = MacroCountOnDisk();
    if (n < 0)
        return used;
    const std::vector<KeyAssignmentRecord> records = PadKeyRecords(m_KeyRecords);
    auto note = [&](const KeyRecord& r) {
        if (IsMacro(r) && r.Param1 < n && std::find(used.begin(), used.end(), r.Param1) == used.end())
            used.push_back(r.Param1);
    };
    for (int i = 0; i < kRealKeyCount; ++i) {
        if (m_KeyMaps.PositionOf(i) == KeyboardKeyMaps::kNone)
            continue;
        note(records[size_t(i)].Assignment);
        note(records[size_t(i)].FnAssignment);
    }
    return used;
}

// Builds and sends the normal table and the Fn table from the given records, which are a copy, so
// the renumbering does not reach m_KeyRecords. It returns 0 when the channel is closed or the key
// count does not fit, HID_RESULT_WRITE_FAILED when macro keys cannot be judged, and otherwise the
// bracket's result.
int COlvaneKeyboardDevice::WriteKeyTable(int block, std::vector<KeyAssignmentRecord> records) {
    if (!IsCommandChannelOpen())
        return 0;
    if (!RereadKeyCount())
        return 0;
    const int k = KeyPositionCount();
    records = PadKeyRecords(std::move(records));
    const int n = MacroCountOnDisk();
    if (n < 0) {
        // Without the list no macro key can be told from one whose macro is gone.
        for (int i = 0; i < kRealKeyCount; ++i) {
            const int p = m_KeyMaps.PositionOf(i);
            const KeyAssignmentRecord& r = records[size_t(i)];
            if (p != KeyboardKeyMaps::kNone && p < k && (IsMacro(r.Assignment) || IsMacro(r.FnAssignment))) {
                DebugLog(L"COlvaneKeyboardDevice: macro.config did not read, no key table is written\n");
                return HID_RESULT_WRITE_FAILED;
            }
        }
    }

    std::array<uint8_t, kTableSize> tableA{};
    std::array<uint8_t, kTableSize> tableB{};
    // Both tables start from the bytes the device reported, so positions that no UI key maps to
    // are sent back as they were. The loop below then replaces the positions that do have a key.
    std::copy_n(m_DeviceKeyTable.begin(), size_t(k) * 3, tableA.begin());
    std::copy_n(m_DeviceKeyTable.begin(), size_t(k) * 3, tableB.begin());
    std::vector<int> used;
    // Turns a list position into a position in the uploaded image: the first macro met becomes 0,
    // the next new one 1. Keys with the macros 5, 2 and 5 are written with 0, 1 and 0, which
    // matches the image loaded from the list {5, 2}.
    auto renumber = [&](KeyRecord& r) {
        auto it = std::find(used.begin(), used.end(), r.Param1);
        if (it == used.end()) {
            used.push_back(r.Param1);
            it = used.end() - 1;
        }
        r.Param1 = uint8_t(it - used.begin());
    };
    for (int i = 0; i < kRealKeyCount; ++i) {
        const int p = m_KeyMaps.PositionOf(i);
        if (p == KeyboardKeyMaps::kNone || p >= k)
            continue;
        KeyAssignmentRecord& r = records[size_t(i)];
        // A macro number that is no longer in the list must not be sent, because it would name
        // another macro or none in the image. Such a key gets its default assignment instead.
        if (IsMacro(r.Assignment) && r.Assignment.Param1 < n) {
            renumber(r.Assignment);
        } else if (IsMacro(r.Assignment)) {
            r.Assignment = r.DefaultAssignment;
        }
        if (IsMacro(r.FnAssignment) && r.FnAssignment.Param1 < n) {
            renumber(r.FnAssignment);
        } else if (IsMacro(r.FnAssignment)) {
            r.FnAssignment.KeyIndex = r.DefaultAssignment.KeyIndex;
            r.FnAssignment.FunctionType = r.DefaultAssignment.FunctionType;
            r.FnAssignment.Param1 = 0;
            r.FnAssignment.Param2 = 0;
        }
        // An Fn assignment equal to the key's default is written as a default-constructed
        // KeyRecord, so the second table spells out a code only where the Fn layer differs.
        if (r.FnAssignment.IsSameAssignment(r.DefaultAssignment))
            PutCode(tableB.data(), p, KeyRecord());
        else
            PutCode(tableB.data(), p, r.FnAssignment);
        PutCode(tableA.data(), p, r.Assignment);
    }
    // The lambdas hold the tables and block by reference, which is sound because SendBracketed
    // runs them before it returns. The second table is sent only after the first was taken.
    return SendBracketed(
        m_CommandChannel,
        {{L"WRITE_KEYMAP", [&] { return m_CommandChannel.WriteKeyTable(tableA.data(), block); }},
         {L"WRITE_KEYMAP_B", [&] { return m_CommandChannel.WriteKeyTableB(tableB.data(), block); }}});
}

// Builds the table from m_FnTableImage, so positions without a key keep the image's bytes. Records
// are not padded here; the loop ends with the shorter of the key map and the list. A closed
// channel or a changed key count gives 0.
int COlvaneKeyboardDevice::WriteFnTable(int block, std::vector<KeyAssignmentRecord> records) {
    if (!IsCommandChannelOpen())
        return 0;
    if (!RereadKeyCount())
        return 0;
    const int k = KeyPositionCount();
    std::array<uint8_t, kTableSize> table{};
    std::copy_n(m_FnTableImage.begin(), size_t(k) * 3, table.begin());
    size_t j = 0;
    for (int i = 0; i < int(m_KeyPositionMap.size()) && size_t(i) < records.size(); ++i) {
        const int p = m_KeyMaps.PositionOf(i);
        if (p == KeyboardKeyMaps::kNone || p >= k)
            continue;
        KeyRecord& normal = records[size_t(i)].Assignment;
        // The work list is walked in step with i and j moves on only at a match, so its keys have
        // to be in rising order. Keys on the list keep the image's bytes, except the selected Fn
        // key, which is written from its record like the keys that are not listed.
        if (j < m_FnWorkList.size() && i == m_FnWorkList[j] && i != m_SelectedFnKey) {
            ++j;
            if (normal.IsSameAssignment(records[size_t(i)].DefaultAssignment)) {
                normal.FunctionType = table[size_t(3 * p)];
                normal.Param1 = table[size_t(3 * p + 1)];
                normal.Param2 = table[size_t(3 * p + 2)];
            }
        } else {
            PutCode(table.data(), p, normal);
        }
    }
    return SendBracketed(m_CommandChannel, {{L"WRITE_KEYMAP_FN", [&] {
                                                 return m_CommandChannel.WriteFnKeyTable(table.data(), block);
                                             }}});
}

// Uploads the macros that GetUsedMacros listed. kBuilt means that the keys may refer to them,
// including the case of an empty list, where nothing is sent. A positive result is the number of
// events by which the image is too large, as counted by MacroImage::Encode. The remaining failures
// share kOutOfMemory.
int COlvaneKeyboardDevice::WriteMacros(const std::vector<int>& used) {
    // Nothing can reach a device that is gone, and the caller must not take that for success.
    if (!IsCommandChannelOpen()) {
        DebugLog(L"COlvaneKeyboardDevice: macros not written, the keyboard is not attached\n");
        return MacroImage::kOutOfMemory;
    }
    DeviceInfoBlock info;
    const int infoResult = m_CommandChannel.ReadDeviceInfo(info);
    // A lost link ends the attempt. After any other failed read the last known information block
    // stays in use, and its macro memory size limits the image below.
    if (infoResult == HID_RESULT_LINK_LOST || !IsCommandChannelOpen()) {
        TraceResult(L"READ_INFO", infoResult);
        return MacroImage::kOutOfMemory;
    }
    if (infoResult == HID_RESULT_OK && info.GetKeyCount() <= KeyboardKeyMaps::kMaxKeyPositions)
        m_DeviceInfo = info;
    if (used.empty())
        return MacroImage::kBuilt;
    MacroImage image;
    if (!MacroImage::Load(GetProfileDir(), used, image)) {
        DebugLog(L"COlvaneKeyboardDevice: a used macro did not read whole, no macros are written\n");
        return MacroImage::kOutOfMemory;
    }
    std::vector<uint8_t> bytes;
    const int built = image.Encode(m_DeviceInfo.GetMacroMemoryBytes(), bytes);
    if (built != MacroImage::kBuilt)
        return built;
    const int result = SendBracketed(m_CommandChannel, {{L"WRITE_MACROS", [&] {
                                                             return m_CommandChannel.WriteMacroImage(
                                                                 bytes.data(), unsigned(bytes.size()));
                                                         }}});
    // Only an image the device took is "written": the keys that name its macros depend on it.
    return result == HID_RESULT_OK ? MacroImage::kBuilt : MacroImage::kOutOfMemory;
}

// StartLightThread, StopLightThread and LightThreadProc: replaced by the painter, which calls this.
void COlvaneKeyboardDevice::PushLightFrame() {
    // Without host lighting neither the page nor the keyboard gets frames from here. Otherwise
    // each call decides separately whether the picture is visible and whether the effect has to be
    // streamed, and does the work that either of them needs.
    if (!m_HostLighting)
        return;
    const uint32_t now = m_Clock();
    const bool streams = IsStreamedEffect(m_LightInfo.SelectItem) && IsCommandChannelOpen();
    const bool shown = IsPictureShown();
    std::vector<LedColor> frame;
    // While synchronous lighting supplies the colours, the frame already stored in this object is
    // used and the engine is not asked for one.
    if (SyncLightIdles(m_Engine, now)) {
        frame = GetFrame();
    } else {
        // Unseen and unsent, the engine waits: the next frame that is needed runs the passes that
        // fell due meanwhile. Queued key reports are taken at once, as they come.
        if (!shown && !streams && m_Engine.Events().Size() == 0)
            return;
        // With the channel closed the engine jumps to the present instead of computing the passes
        // it missed.
        if (IsCommandChannelOpen())
            m_Engine.AdvanceTo(now);
        else
            m_Engine.SkipTo(now);
        frame = m_Engine.GetFrame();
        SetFrame(frame);
    }
    if (shown) {
        const bool lightingPage = GetFunctionPage() == 1;
        RECT dirty = {};
        for (size_t i = 0; i < frame.size(); ++i) {
            CDeviceKeyButtonUI* button = GetLightButton(int(i));
            // A hidden button, or a page other than the lighting page, gets a default LedColor
            // instead of the frame's colour. The changed areas are collected in dirty and
            // repainted together after the loop.
            if (button)
                SetButtonLight(button, button->IsShown() && lightingPage ? frame[i] : LedColor(), dirty);
        }
        RepaintLights(dirty);
    }
    if (!streams)
        return;
    // The signed difference stays right across the wrap of the tick count. A failure at 0xFFFFFFF0
    // sets the resume time to 0xB8; at 0x10 the difference is negative, so the stream still waits.
    // The check comes after the painting, so the picture keeps moving during the pause.
    if (m_StreamHeld && int32_t(now - m_StreamResumeMs) < 0)
        return;
    m_StreamHeld = false;
    uint8_t table[kTableSize] = {};
    for (size_t i = 0; i < frame.size(); ++i) {
        const LedColor& c = frame[i];
        const int led = m_KeyMaps.LedOf(int(i));
        if (led != KeyboardKeyMaps::kNone && led < int(KeyColorBlock::kMaxLeds)) {
            // Level scales each channel: 200 at level 128 gives 25600 >> 8 = 100. The shift
            // divides by 256, so full colour at level 255 comes out as 254. LEDs without a UI key
            // stay 0.
            table[3 * led] = uint8_t((c.red * c.level) >> 8);
            table[3 * led + 1] = uint8_t((c.green * c.level) >> 8);
            table[3 * led + 2] = uint8_t((c.blue * c.level) >> 8);
        }
    }
    const int result = m_CommandChannel.StreamKeyColors(
        table, unsigned(KeyColorBlock::SendLength(m_DeviceInfo.GetKeyCount())));
    if (result != HID_RESULT_OK) {
        // A refused frame stops the streaming for 200 ms, so a keyboard that does not answer is
        // not addressed again on each call.
        m_StreamHeld = true;
        m_StreamResumeMs = now + 200;
    }
}

// Sets the group in the list, the profile and m_LightState, and saves at once.
// m_LightInfo.CustomGroup is left alone, yet WriteCustomColorBlock addresses the device by that
// field, so the caller has to keep it in step.
void COlvaneKeyboardDevice::SelectCustomColorGroup(int group) {
    if (m_LightControl)
        m_LightControl->SetCustomMode(group);
    m_Profile.SetCustomLightModeGroupIndex(group);
    m_LightState[kStateCustomGroup] = uint8_t(group);
    SaveProfile();
}

void COlvaneKeyboardDevice::ShowCustomColors(const std::vector<LightColorInfoEntry>& entries) {
    std::vector<LedColor> colors;
    for (const LightColorInfoEntry& e : entries)
        colors.push_back({e.Red, e.Green, e.Blue, e.Alpha});
    // The frame painter copies the engine's frame, so the engine holds the colours as well.
    m_Engine.SetCustomColors(colors);
    SetFrame(colors);
}

// The frame serves as the working copy of the custom colours: edits start from what is shown, not
// from the profile. Level travels as Alpha, so showing the entries again keeps it.
std::vector<LightColorInfoEntry> COlvaneKeyboardDevice::CustomColorsInFrame() const {
    std::vector<LightColorInfoEntry> entries;
    for (const LedColor& c : GetFrame())
        entries.push_back({c.red, c.green, c.blue, c.level});
    return entries;
}

// Stores and saves under the group selected in the light panel. Without a panel or a selection,
// reported as -1, nothing is stored.
void COlvaneKeyboardDevice::StoreCustomColors(const std::vector<LightColorInfoEntry>& entries) {
    const int group = m_LightControl ? m_LightControl->GetCustomMode() : -1;
    if (group == -1)
        return;
    m_Profile.SetLightColorInfo(entries, group);
    SaveProfile();
}

// The order counts: SendCustomColors takes its colours from the frame, so they have to be shown
// before they are sent.
void COlvaneKeyboardDevice::ReloadCustomColors() {
    ShowCustomColors(m_Profile.GetLightColorInfo(m_Profile.GetCustomLightModeGroupIndex(), m_LightCount));
    SendCustomColors();
}

void COlvaneKeyboardDevice::LoadCustomColors() {
    ReloadCustomColors();
    if (m_LightControl)
        m_LightControl->SetCustomMode(m_Profile.GetCustomLightModeGroupIndex());
}

// The range covers the longer of the built-in effects and the loaded mode codes, so a short or
// missing code list does not make built-in effects unknown.
bool COlvaneKeyboardDevice::IsKnownEffect(int effect) const {
    const int count = m_DeviceModeCodes.empty() ? kEffectCount : int(m_DeviceModeCodes.size());
    return effect >= 0 && effect < std::max(count, kEffectCount);
}

// Does nothing when the list already has rows, so the page may be bound repeatedly. The text ids
// count from 1 while groups count from 0: row 0 shows light_custom_group_1.
void COlvaneKeyboardDevice::FillCustomGroupList() {
    // Without a row no group is selected, and fills and key edits would not be stored.
    auto* groups = PageLookup::Find<CComboUI>(m_LightControl, L"light_combo_custommodeSelect");
    if (!groups || groups->GetCount() > 0)
        return;
    for (int i = 0; i < kCustomGroupCount; ++i) {
        auto* row = new CListLabelElementUI;
        row->SetFixedHeight(30);
        row->SetResourceText(true);
        CDuiString id;
        id.Format(L"light_custom_group_%d", i + 1);
        row->SetText(id);
        groups->Add(row);
    }
}

// Returns the group if it can be addressed and is offered in the list, and 0 otherwise. With
// blocks of 512 bytes the 16-bit offset allows 0x10000 / 512 = 128 groups, so 127 is the last one
// at 0xFE00. A filled list with fewer rows lowers the limit further.
int COlvaneKeyboardDevice::BoundedCustomGroup(int group) {
    // A group's block lies at group x 512 on the device, addressed with a 16-bit offset.
    int limit = int(0x10000 / KeyColorBlock::kSize);
    if (m_LightControl) {
        auto* groups = PageLookup::Find<CComboUI>(m_LightControl, L"light_combo_custommodeSelect");
        if (groups && groups->GetCount() > 0)
            limit = std::min(limit, groups->GetCount());
    }
    if (group >= 0 && group < limit)
        return group;
    DebugLogF(L"COlvaneKeyboardDevice: colour group %d is not one of the %d groups, group 0 is used\n", group,
              limit);
    return 0;
}

// Replaces the profile's colours of the current group with the device's. A failed read leaves both
// the profile and the frame untouched.
void COlvaneKeyboardDevice::ReadCustomColors() {
    const unsigned group = unsigned(BoundedCustomGroup(m_LightInfo.CustomGroup));
    uint8_t block[kTableSize] = {};
    const int result = m_CommandChannel.ReadKeyColorTable(
        block, unsigned(KeyColorBlock::SendLength(m_DeviceInfo.GetKeyCount())), group,
        unsigned(KeyColorBlock::kSize));
    if (result != HID_RESULT_OK) {
        TraceResult(L"READ_KEY_COLORS", result);
        return;
    }
    // Decoding starts from the profile's entries, so those that ToFrame does not set keep their
    // stored values. The result is read back from the profile before it is shown, which makes the
    // frame match what was stored.
    std::vector<LightColorInfoEntry> entries = m_Profile.GetLightColorInfo(int(group), m_LightCount);
    KeyColorBlock::Decode(block, sizeof(block)).ToFrame(entries.data(), entries.size(), m_KeyMaps);
    m_Profile.SetLightColorInfo(entries, int(group));
    ShowCustomColors(m_Profile.GetLightColorInfo(int(group), m_LightCount));
    SendCustomColors();
}

// Arranges the entries by LED through the key maps and writes them to the block of the current
// group. Level decides how Alpha is treated: SendCustomColors passes Ignore,
// SendCustomColorsScaled passes Scale. A closed channel is reported as a lost link without a
// transfer.
int COlvaneKeyboardDevice::WriteCustomColorBlock(const std::vector<LightColorInfoEntry>& entries,
                                                 KeyColorBlock::Level level) {
    if (!IsCommandChannelOpen())
        return HID_RESULT_LINK_LOST;
    uint8_t table[KeyColorBlock::kSize] = {};
    KeyColorBlock::FromFrame(entries.data(), entries.size(), m_KeyMaps, level).Encode(table);
    const int result = m_CommandChannel.WriteKeyColorTable(
        table, unsigned(KeyColorBlock::SendLength(m_DeviceInfo.GetKeyCount())),
        unsigned(BoundedCustomGroup(m_LightInfo.CustomGroup)), unsigned(KeyColorBlock::kSize));
    TraceResult(L"WRITE_KEY_COLORS", result);
    return result;
}

// The device's colour block matters for effect 20 alone, so under other effects the call does
// nothing and callers need not test for it.
void COlvaneKeyboardDevice::SendCustomColors() {
    if (m_LightInfo.SelectItem == 20)
        WriteCustomColorBlock(CustomColorsInFrame(), KeyColorBlock::Level::Ignore);
}

// Unlike SendCustomColors this starts from the stored group instead of the frame, and does not
// look at the effect. The result is 0 even when the transfer failed, which is logged.
int COlvaneKeyboardDevice::SendCustomColorsScaled() {
    const std::vector<LightColorInfoEntry> entries =
        m_Profile.GetLightColorInfo(m_LightInfo.CustomGroup, m_LightCount);
    ShowCustomColors(entries);
    WriteCustomColorBlock(entries, KeyColorBlock::Level::Scale);
    return 0;
}

// Paints the real keys in the current colour, or black when off. Entries from kRealKeyCount on and
// the Alpha of all entries stay as they were. The frame is set first because SendCustomColors
// reads it.
void COlvaneKeyboardDevice::FillCustomColors(bool on) {
    std::vector<LightColorInfoEntry> entries = CustomColorsInFrame();
    for (size_t i = 0; i < entries.size() && i < size_t(kRealKeyCount); ++i) {
        entries[i].Red = on ? m_LightInfo.Red : 0;
        entries[i].Green = on ? m_LightInfo.Green : 0;
        entries[i].Blue = on ? m_LightInfo.Blue : 0;
    }
    ShowCustomColors(entries);
    SendCustomColors();
    StoreCustomColors(entries);
}

// Colours one key while effect 20 is active. Without a selected group the colour is shown but
// neither stored nor sent, since it would belong to no group.
void COlvaneKeyboardDevice::SetCustomKeyColor(int key) {
    std::vector<LightColorInfoEntry> entries = CustomColorsInFrame();
    if (m_LightInfo.SelectItem != 20 || key < 0 || size_t(key) >= entries.size())
        return;
    entries[size_t(key)].Red = m_LightInfo.Red;
    entries[size_t(key)].Green = m_LightInfo.Green;
    entries[size_t(key)].Blue = m_LightInfo.Blue;
    ShowCustomColors(entries);
    if (!m_LightControl || m_LightControl->GetCustomMode() == -1)
        return;
    StoreCustomColors(entries);
    SendCustomColors();
}

// Uses the text_test label as a translator: the id is set as a resource text and the label is
// asked for the resulting string. Each call overwrites the label's text. A page without the label
// yields the id itself.
CDuiString COlvaneKeyboardDevice::Translate(LPCTSTR textId) {
    auto* translator = dynamic_cast<CLabelUI*>(FindPageControl(L"text_test"));
    if (!translator)
        return textId;
    translator->SetResourceText(true);
    translator->SetText(textId);
    return translator->GetText();
}

// The second argument of Selected suppresses the change notification, so setting an option from
// stored values is not taken for a click by the user.
void COlvaneKeyboardDevice::SelectQuietly(COptionUI* option, bool on) {
    if (option)
        option->Selected(on, false);
}

// Selects one of four numbered options and clears the other three. A number outside 0 to 3, as a
// damaged profile might hold, selects option 0, so the group does not end up without a choice.
void COlvaneKeyboardDevice::SelectGroupOption(LPCTSTR prefix, int n) {
    if (n < 0 || n > 3)
        n = 0;
    for (int i = 0; i < 4; ++i) {
        CDuiString name;
        name.Format(L"%s%d", prefix, i);
        SelectQuietly(dynamic_cast<COptionUI*>(FindPageControl(name)), i == n);
    }
}

// Names the keys of the layer being edited, Fn or normal. A record for which the namer returns
// false leaves its button's label as it is. The macro names have to be loaded beforehand, as
// RefreshPage does.
void COlvaneKeyboardDevice::RefreshKeyLabels() {
    const std::vector<KeyAssignmentRecord> records = m_KeyRecords;
    const CKeyLabelNamer namer([this](LPCTSTR id) { return Translate(id); }, m_MacroNames);
    const bool fnLayer = m_FnKeysetFlag != 0;
    bool retranslate = false;
    for (size_t i = 0; i < records.size(); ++i) {
        const KeyRecord& r = fnLayer ? records[i].FnAssignment : records[i].Assignment;
        CDuiString label;
        if (namer.Name(r, fnLayer, label))
            SetKeyLabel(int(i), label);
        if (!IsMacro(r) || !m_MacroNames.empty())
            retranslate = true;
    }
    // The option texts follow the language with the labels.
    if (retranslate) {
        ShowRepeatDelayTime(m_SystemOptions.RepeatDelay());
        SetRepeatInputTip();
    }
}

// The tooltip joins the key's own name, the translated Key_Set text and the new label. The KeySet
// flag is 1 when the label equals the own name, ignoring case, and 0 when the key does something
// else.
void COlvaneKeyboardDevice::SetKeyLabel(int key, CDuiString label) {
    CDeviceKeyButtonUI* button = GetKeyButton(key);
    if (!button)
        return;
    const LPCTSTR ownId = CKeyLabelNamer::OwnNameId(key);
    const CDuiString own = *ownId ? Translate(ownId) : CDuiString();
    button->SetUserToolTitle(own.GetData());
    button->SetKeySetFlag(_wcsicmp(own.GetData(), label.GetData()) == 0 ? 1 : 0);
    button->SetUserToolText((own + Translate(L"Key_Set") + label).GetData());
}

// Moves the editing mark to the picked key. The key is stored and the layout shown before the
// range check, so an invalid index still becomes m_SelectedKey; SetSelectedKeyRecord guards
// against that.
void COlvaneKeyboardDevice::SelectKey(int key) {
    m_SelectedKey = key;
    if (m_KeySetControl)
        m_KeySetControl->ShowKeySetLayout(true);
    if (key < 0 || size_t(key) >= m_KeyRecords.size())
        return;
    for (size_t i = 0; i < m_KeyButtons.size(); ++i) {
        CDeviceKeyButtonUI* button = m_KeyButtons[i];
        if (!button)
            continue;
        const bool selected = int(i) == key;
        // A button not being edited changes only if it was just picked. One being edited loses its
        // mark once another key is picked, unless its assignment differs from the default. After
        // keys 5 and 7 are picked in turn, an unchanged 5 is released, while a reassigned 5 keeps
        // its mark beside 7.
        if (button->GetEditingFlag() == 0) {
            if (selected) {
                button->SetKeyUnsetFlag(0);
                button->SetEditingFlag(1);
            }
            continue;
        }
        const KeyAssignmentRecord* r = i < m_KeyRecords.size() ? &m_KeyRecords[i] : nullptr;
        const bool same = r && r->Assignment.IsSameAssignment(r->DefaultAssignment);
        if (same) {
            button->SetKeyUnsetFlag(1);
            button->SetEditingFlag(0);
        }
        if (selected) {
            // Picking a marked key again drops the mark if Spare is the default too, otherwise the
            // mark stays. same is false for a null r, so the test of same protects the access.
            const bool unchanged = same && r->Assignment.Spare == r->DefaultAssignment.Spare;
            button->SetKeyUnsetFlag(unchanged ? 1 : 0);
            button->SetEditingFlag(unchanged ? 0 : 1);
        }
    }
    if (m_KeySetControl)
        m_KeySetControl->ShowKeyboardKey(m_KeyRecords[size_t(key)], m_FnKeysetFlag != 0);
}

// WriteFnTable reads this choice: the selected Fn key is written from its record even when it
// stands on the work list.
void COlvaneKeyboardDevice::SelectFnKey(int key) {
    m_SelectedFnKey = key;
    if (m_KeySetControl)
        m_KeySetControl->ShowKeySetLayout(true);
}

// Puts each button into the state of an unchanged key without looking at the records, so it fits
// only after the profile itself was reset. MarkChangedKeys derives the first flag from the records
// instead.
void COlvaneKeyboardDevice::ResetKeyMarks() {
    for (CDeviceKeyButtonUI* button : m_KeyButtons) {
        if (!button)
            continue;
        button->SetKeySetFlag(1);
        button->SetKeyUnsetFlag(1);
        button->SetEditingFlag(0);
    }
}

void COlvaneKeyboardDevice::MarkChangedKeys() {
    for (size_t i = 0; i < m_KeyButtons.size() && i < m_KeyRecords.size(); ++i) {
        CDeviceKeyButtonUI* button = m_KeyButtons[i];
        if (!button)
            continue;
        const KeyAssignmentRecord& r = m_KeyRecords[i];
        button->SetKeySetFlag(r.Assignment.IsSameAssignment(r.DefaultAssignment) ? 1 : 0);
        button->SetKeyUnsetFlag(1);
        button->SetEditingFlag(0);
    }
}

// The base class runs first because UpdateKeyEnabling asks GetFunctionPage for the new page. Only
// pages 1 and 2 get that far; the others return from the switch.
void COlvaneKeyboardDevice::ShowFunctionPage(int type) {
    COlvaneUSBDevice::ShowFunctionPage(type);
    if (m_PowerControl)
        m_PowerControl->ShowPowerLayout(false);
    switch (type) {
    case 1:
        ShowFnLayout(false);
        break;
    case 2:
        ShowFnLayout(true);
        break;
    case 3:
    case 4:
        ShowFnLayout(false);
        if (m_PowerControl)
            m_PowerControl->ShowPowerLayout(false);
        return;
    default:
        return;
    }
    UpdateKeyEnabling();
}

// Outside the Fn layer of page 2 each key is enabled, apart from the Fn key on page 2. On the Fn
// layer the listed keys and the Fn key are disabled and the rest are left as they are, so
// returning to the normal layer takes another call to enable them again.
void COlvaneKeyboardDevice::UpdateKeyEnabling() {
    const bool keyPage = GetFunctionPage() == 2;
    if (!keyPage || !m_FnKeysetFlag) {
        for (size_t i = 0; i < m_KeyButtons.size(); ++i)
            if (m_KeyButtons[i])
                m_KeyButtons[i]->SetEnabled(!(keyPage && int(i) == kFnKey));
        return;
    }
    for (int key : kFnLayerKeys)
        if (CDeviceKeyButtonUI* button = GetKeyButton(key))
            button->SetEnabled(false);
    if (CDeviceKeyButtonUI* fn = GetKeyButton(kFnKey))
        fn->SetEnabled(false);
}

void COlvaneKeyboardDevice::ShowFnLayout(bool shown) {
    if (CControlUI* layout = Cached(m_FnLayout, L"Keyset_Fn_Layout")) {
        layout->SetVisible(shown);
        layout->SetVisible(false);
    }
}

void COlvaneKeyboardDevice::ShowFnKeysetOption() {
    SelectQuietly(Cached(m_FnKeysetOption, L"keyset_fn"), m_FnKeysetFlag != 0);
}

void COlvaneKeyboardDevice::SetPollingRateOption(int n) {
    SelectGroupOption(L"polling_rate_option_", n);
}

void COlvaneKeyboardDevice::SetWinLockOption(bool on) {
    SelectQuietly(Cached(m_WinLockOption, L"winlockflag_option"), on);
}

// A page without the control reads as switched off. The W key and six-key getters below follow the
// same rule.
bool COlvaneKeyboardDevice::GetWinLockOption() {
    COptionUI* option = Cached(m_WinLockOption, L"winlockflag_option");
    return option && option->IsSelected();
}

void COlvaneKeyboardDevice::SetWKeyOption(bool on) {
    SelectQuietly(Cached(m_WKeyOption, L"wflag_option"), on);
}

bool COlvaneKeyboardDevice::GetWKeyOption() {
    COptionUI* option = Cached(m_WKeyOption, L"wflag_option");
    return option && option->IsSelected();
}

void COlvaneKeyboardDevice::SetSixKeyOption(bool on) {
    SelectQuietly(Cached(m_SixKeyOption, L"6flag_option"), on);
}

bool COlvaneKeyboardDevice::GetSixKeyOption() {
    COptionUI* option = Cached(m_SixKeyOption, L"6flag_option");
    return option && option->IsSelected();
}

void COlvaneKeyboardDevice::SetRepeatRate(int value) {
    if (CSliderUI* slider = Cached(m_RepeatRateSlider, L"repeat_rate_slider"))
        slider->SetValue(value);
}

int COlvaneKeyboardDevice::GetRepeatRate() {
    CSliderUI* slider = Cached(m_RepeatRateSlider, L"repeat_rate_slider");
    return slider ? slider->GetValue() : 0;
}

// The number is bounded here as well, so the selected option and the time shown beside it agree.
void COlvaneKeyboardDevice::SetRepeatDelayOption(int n) {
    if (n < 0 || n > 3)
        n = 0;
    SelectGroupOption(L"repeat_delay_check_", n);
    ShowRepeatDelayTime(n);
}

void COlvaneKeyboardDevice::ShowRepeatDelayTime(int n) {
    if (n < 0 || n > 3)
        n = 0;
    CLabelUI* label = Cached(m_RepeatDelayLabel, L"repeat_delay_time_label1");
    if (!label)
        return;
    CDuiString text = Translate(L"Repeat_Delay_Time");
    CDuiString number;
    // Steps of 250 ms starting at 250: option 0 shows 250ms and option 3 shows 1000ms.
    number.Format(L"%dms", n * 250 + 250);
    label->SetText(text + number);
}

void COlvaneKeyboardDevice::ClearRepeatInput() {
    if (CRichEditUI* edit = Cached(m_RepeatInput, L"repeat_input_richedit"))
        edit->SetText(L"");
}

void COlvaneKeyboardDevice::SetRepeatInputTip() {
    if (CRichEditUI* edit = Cached(m_RepeatInput, L"repeat_input_richedit"))
        edit->SetTipValue(Translate(L"Repeat_input_text").GetData());
}

// The slider moves only when its label exists too, so the two cannot show different values.
void COlvaneKeyboardDevice::SetVoiceSensitivity(int value) {
    CSliderUI* slider = Cached(m_VoiceSlider, L"voice_sensitivity");
    CLabelUI* label = Cached(m_VoiceLabel, L"voice_sensitivity_value");
    if (!slider || !label)
        return;
    CDuiString text;
    text.Format(L"%d", value);
    label->SetText(text);
    slider->SetValue(value);
}

// Without a slider the answer is 20.
int COlvaneKeyboardDevice::GetVoiceSensitivity() {
    CSliderUI* slider = Cached(m_VoiceSlider, L"voice_sensitivity");
    return slider ? slider->GetValue() : 20;
}
