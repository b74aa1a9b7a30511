/*
 * Runs a lighting accessory: it binds the page's controls, applies profiles, exchanges the
 * configuration with the device and produces light frames. m_Config holds the configuration with
 * modes numbered as in the program's list, while m_DeviceModeCodes translates to and from the
 * device's codes. Profile loads, device reads and writes all end in FeedEngine, which passes
 * bounded settings to the light engine. PushLightFrame then advances that engine by the clock and
 * takes its frame. LoadNameLists must have run for the mode translation to have a table.
 */
#include "devices/accessory/OlvaneAccessoryDevice.h"

#include <algorithm>
#include <array>

#include "devices/lighting/LightTables.h"
#include "link/files/DebugLog.h"
#include "link/files/JsonAccess.h"
#include "link/files/JsonFileHelper.h"
#include "link/files/TextConvert.h"
#include "link/profiles/ProfileLimits.h"
#include "pages/widgets/DeviceKeyButtonUI.h"
#include "pages/common/DeviceMessages.h"
#include "pages/panels/DeviceProfileUI.h"
#include "pages/panels/LightControlUI.h"
#include "pages/panels/MpDevicePowerUI.h"

using namespace DuiLib;
using namespace JsonAccess;

namespace {

// Accepts a name whose head equals prefix, ignoring case, and whose number is from 0 to limit - 1.
// index is written only then, so it can serve directly as an array index.
bool SplitPrefix(const CDuiString& text, LPCTSTR prefix, size_t limit, int& index) {
    CDuiString head;
    int n = -1;
    if (!SplitIndexedName(text, head, n) || n < 0 || size_t(n) >= limit)
        return false;
    if (_wcsicmp(head.GetData(), prefix) != 0)
        return false;
    index = n;
    return true;
}

// The result refers into doc, so callers keep the document in a named local while they read the
// list. A negative index selects entry 0.
const Json::Value& ListAt(const Json::Value& doc, const char* key, int index) {
    return PeekAt(Peek(doc, key), index < 0 ? Json::ArrayIndex(0) : Json::ArrayIndex(index));
}

} // namespace

// profile must not be null, as the body uses it at once.
COlvaneAccessoryDevice::COlvaneAccessoryDevice(int deviceType, int ledCount, CAccessoryLightEngine::Kind kind,
                                               std::unique_ptr<CBasicProfiledata> profile)
    : m_Profile(std::move(profile)), m_Engine(kind, ledCount) {
    m_DeviceType = deviceType;
    m_Profile->SetDefaultProfilePath(GetDefaultProfilePath());
    SetListenerExitTrace(L"MS设备同步线程设定退出");
}

COlvaneAccessoryDevice::~COlvaneAccessoryDevice() {
    StopLightThread();
    // The listener overrides use members of this class, so listeners are stopped here, before
    // those members are destroyed.
    StopListeners();
}

// Looks up the picture, its buttons, the profile panel and the light panel by name. Panels that
// are absent are skipped, but without the picture nothing after it is bound.
void COlvaneAccessoryDevice::BindPageControls() {
    m_PictureBound = false;
    if (m_PageXml.IsEmpty() || !m_pManager) {
        SetKeyCount(0);
        SetLightCount(0);
        return;
    }
    CControlUI* picture = m_pManager->FindSubControlByName(this, PictureName());
    auto* container = picture ? static_cast<IContainerUI*>(picture->GetInterface(L"IContainer")) : nullptr;
    if (!picture)
        return;
    m_PictureBound = true;
    // A bound light starts out white at level 255 until a frame sets it.
    auto bindLight = [this](CDeviceKeyButtonUI* button, int n) {
        m_LightButtons[size_t(n)] = button;
        button->SetLight(0xFFFFFF, 255, true);
    };
    for (int i = 0; container && i < container->GetCount(); ++i) {
        auto* button = dynamic_cast<CDeviceKeyButtonUI*>(container->GetItemAt(i));
        if (!button || _wcsicmp(button->GetClass(), L"DeviceKeyButton") != 0)
            continue;
        int n = -1;
        if (SplitPrefix(button->GetName(), L"key_", m_KeyButtons.size(), n))
            m_KeyButtons[size_t(n)] = button;
        else if (SplitPrefix(button->GetName(), L"light_", m_LightButtons.size(), n))
            bindLight(button, n);
        // User data is examined in addition to the name, so one button can be both: named "key_3"
        // with user data "light_5", it goes into both tables.
        if (SplitPrefix(button->GetUserData(), L"light_", m_LightButtons.size(), n))
            bindLight(button, n);
    }
    // The picture serves as the selection panel only when none has been set.
    if (!m_SelectPanel)
        m_SelectPanel = picture;

    m_DeviceProfile =
        dynamic_cast<CDeviceProfileUI*>(m_pManager->FindSubControlByName(this, L"DeviceProfileItem"));
    if (m_DeviceProfile) {
        m_DeviceProfile->SetDeviceType(m_DeviceType);
        m_DeviceProfile->SetPaths(GetProfileDir(), GetDefaultProfilePath());
        // The list is loaded after the device type and the paths are set, and the current
        // profile's UUID is read after that.
        m_DeviceProfile->LoadProfileList();
        m_DeviceProfile->SelectTab(1);
        SetProfileUUID(m_DeviceProfile->GetCurrentProfileUUID());
    }
    m_LightControl =
        dynamic_cast<CLightControlUI*>(m_pManager->FindSubControlByName(this, L"LightControlItem"));
    if (m_LightControl) {
        m_LightControl->SetDeviceType(m_DeviceType);
        // The mode names and their visibility flags must be read before SetModeList is given them.
        LoadNameLists();
        m_LightControl->SetModeList(m_DefaultLightNames, m_DefaultLightVisible, ProfileLimits::kHighestLevel,
                                    ProfileLimits::kHighestLevel);
    }
}

int COlvaneAccessoryDevice::LoadProfile() {
    // The paths are set first because the next line loads from the profile's current path.
    SetProfilePaths();
    m_Profile->LoadProfile(m_Profile->GetProfilePath());
    ApplyProfile();
    return 1;
}

// Copies the loaded profile into the device's working state and then into the engine. FeedEngine
// comes last because it reads m_LightInfo and m_Config, which are filled at the top.
int COlvaneAccessoryDevice::ApplyProfile() {
    m_LightInfo = m_Profile->GetLightInfo();
    m_Config.TakeLightInfo(m_LightInfo);
    m_PerKeyLock.Lock();
    m_LightList = m_Profile->GetLightList();
    m_PerKeyLock.Unlock();
    m_Profile->LoadLightConfig(m_Profile->GetConfigPath());
    // The sequence, its count and its step change together under the lock. The step returns to 0
    // because the old one could lie beyond the end of a shorter sequence.
    m_SequenceLock.Lock();
    m_LightSequence = m_Profile->GetCustomLightEffect();
    m_SequenceCount = int(m_LightSequence.size());
    m_SequenceStep = 0;
    m_SequenceLock.Unlock();
    m_Engine.ApplyLightList(m_LightList);
    m_Engine.ApplyLightSequence(m_LightSequence);
    FeedEngine();
    return 1;
}

void COlvaneAccessoryDevice::FeedEngine() {
    // The tables behind mode, speed and brightness have five levels; a record from a file or
    // the device may hold anything.
    LightInfoRecord record = m_LightInfo;
    // Mode and speed come from m_Config and the light level from m_LightInfo. Bounding is done on
    // the copy, so the stored values keep what was read.
    record.SelectItem = m_Config.ModeIndex;
    record.Speed = ProfileLimits::Level(m_Config.Speed);
    record.Light = ProfileLimits::Level(record.Light);
    m_Engine.SetLightInfo(record);
}

bool COlvaneAccessoryDevice::ResetToDefaultProfile() {
    // A failed load returns before anything is applied, saved or shown.
    if (!m_Profile->LoadDefaultProfile())
        return false;
    ApplyProfile();
    SaveProfile();
    RefreshPage();
    return true;
}

void COlvaneAccessoryDevice::RefreshPage() {
    LoadNameLists();
    if (m_LightControl)
        m_LightControl->SetLightInfo(m_LightInfo);
}

// The index selects the entry LoadNameLists reads from each light list; the names already loaded
// stay until that runs again.
void COlvaneAccessoryDevice::SetLightListIndex(int index) {
    m_LightListIndex = index;
    m_Profile->SetProfileIndex(0);
}

// Updates both the working copy and the profile's copy, so a later save and the page agree; the
// engine is not fed here.
void COlvaneAccessoryDevice::SetLightInfo(LightInfoRecord record) {
    m_LightInfo = record;
    m_Profile->SetLightInfo(record);
}

void COlvaneAccessoryDevice::LoadNameLists() {
    const Json::Value macros = JsonFileHelper::ReadJsonFile(GetProfileDir() + L"zepra_macro.config");
    m_MacroNames.clear();
    for (const Json::Value& e : Peek(macros, "MacroInfo"))
        m_MacroNames.push_back(Utf8ToDuiString(ToText(Peek(e, "MacroName"))));

    const Json::Value defaults = JsonFileHelper::ReadJsonFile(GetDefaultDataDir() + L"default_light.json");
    const Json::Value& names = ListAt(defaults, "DefaultLightName", m_LightListIndex);
    // Each light list is replaced only when the file holds an array for it, so a missing file or
    // entry keeps the earlier names. The macro names above are cleared in either case.
    if (names.isArray()) {
        m_DefaultLightNames.clear();
        m_DefaultLightVisible.clear();
        m_DeviceModeCodes.clear();
        for (const Json::Value& e : names) {
            m_DefaultLightNames.push_back(Utf8ToDuiString(ToText(Peek(e, "LightName"))));
            m_DefaultLightVisible.push_back(ToBool(Peek(e, "visible")) ? 1 : 0);
            // The three vectors grow together, so one index gives a mode's name, visibility and
            // device code.
            m_DeviceModeCodes.push_back(ToInt(Peek(e, "value")));
        }
    }
    const Json::Value& areas = ListAt(defaults, "AreaLightName", m_LightListIndex);
    if (areas.isArray()) {
        m_AreaLightNames.clear();
        for (const Json::Value& e : areas)
            m_AreaLightNames.push_back(Utf8ToDuiString(ToText(Peek(e, "LightName"))));
    }
    const Json::Value user = JsonFileHelper::ReadJsonFile(GetProfileDir() + L"zepra_light.config");
    const Json::Value& users = ListAt(user, "LightInfo", m_LightListIndex);
    if (users.isArray()) {
        m_UserLightNames.clear();
        for (const Json::Value& e : users)
            m_UserLightNames.push_back(Utf8ToDuiString(ToText(Peek(e, "LightName"))));
    }
}

// Reads the active slot, then that slot's record, and makes it the current configuration. On
// failure m_Config and *slotOut stay as they were, though the synchronous lighting flag is already
// cleared.
int COlvaneAccessoryDevice::ReadConfig(uint8_t* slotOut) {
    // A re-read ends the synchronous lighting of this device: its own effect runs again.
    SetSyncLightFlag(0);
    if (!IsCommandChannelOpen())
        return 0;
    uint8_t slot = 0;
    int code = m_CommandChannel.ReadConfig(&slot, 1, 0);
    std::array<uint8_t, AccessoryConfigRecord::kReadSize> record{};
    // The record's offset depends on the slot, so it is read only after the slot arrived; code
    // then holds the answer of the last read made.
    if (code == 1)
        code = m_CommandChannel.ReadConfig(record.data(), unsigned(record.size()),
                                           unsigned(AccessoryConfigRecord::ReadOffset(slot)));
    if (code != 1) {
        DebugLogF(L"ReadConfig: the device answered %d; the configuration stays\n", code);
        return 0;
    }
    AccessoryConfigRecord read = DecodeConfig(record.data());
    read.ActiveSlot = slot;
    // Translates the device's code to its position in the list: with codes {0, 3, 7}, code 7
    // becomes mode 2. With an empty list the code is kept as the mode.
    const auto found = std::find(m_DeviceModeCodes.begin(), m_DeviceModeCodes.end(), int(read.ModeIndex));
    if (found != m_DeviceModeCodes.end())
        read.ModeIndex = uint8_t(found - m_DeviceModeCodes.begin());
    // The device's values are bounded before the engine and the page take them.
    if (!m_DeviceModeCodes.empty() && read.ModeIndex >= m_DeviceModeCodes.size()) {
        DebugLogF(L"ReadConfig: mode %u from the device is not known, mode %u stays\n", read.ModeIndex,
                  m_Config.ModeIndex);
        // With the same three codes, code 9 is unknown and the present mode is kept, or 0 if that
        // too lies outside the list.
        read.ModeIndex = m_Config.ModeIndex < m_DeviceModeCodes.size() ? m_Config.ModeIndex : 0;
    }
    read.Brightness = CLightTables::ClampBrightness(read.Brightness);
    // The raw byte 3 is bounded before the conversion, so SpeedFromDevice gets a level within
    // range.
    read.Speed = AccessoryConfigRecord::SpeedFromDevice(ProfileLimits::Level(record[3]));
    // The new configuration is stored only after its mode, brightness and speed have been settled,
    // and the engine is fed from it.
    m_Config = read;
    FeedEngine();
    if (slotOut)
        *slotOut = slot;
    return 1;
}

// Sync requests go on to the base class; other listener codes are dropped for this device.
void COlvaneAccessoryDevice::OnListenerCode(int slot, uint16_t code) {
    if (ListenerCode::Classify(code).kind == ListenerCode::SyncRequest)
        COlvaneUSBDevice::OnListenerCode(slot, code);
}

void COlvaneAccessoryDevice::OnSyncRequest() {
    uint8_t slot = 0;
    // The window hears of the slot only after a successful read, and SendMessageW returns once it
    // has handled the message.
    if (ReadConfig(&slot) && m_MainWindow)
        SendMessageW(m_MainWindow, WM_DEVICE_PROFILE_SLOT, WPARAM(slot), 0);
}

int COlvaneAccessoryDevice::WriteConfig(int slot, int, int, int, int) {
    // The mode is translated in a copy, so m_Config keeps the program's numbering. With codes {0,
    // 3, 7}, mode 1 is sent as 3; a mode outside the list is sent unchanged.
    AccessoryConfigRecord wire = m_Config;
    if (m_Config.ModeIndex < m_DeviceModeCodes.size())
        wire.ModeIndex = uint8_t(m_DeviceModeCodes[m_Config.ModeIndex]);
    const AccessoryConfigRecord::Bytes bytes = EncodeConfig(wire);
    if (IsCommandChannelOpen())
        m_CommandChannel.SendBegin();
    const int code = m_CommandChannel.WriteConfig(
        bytes.data(), unsigned(bytes.size()), unsigned(AccessoryConfigRecord::WriteOffset(unsigned(slot))));
    m_CommandChannel.SendEnd();
    if (code != 1)
        DebugLogF(L"WriteConfig: the device answered %d\n", code);
    // The engine takes the configuration even when the device did not accept it; the failure is
    // logged only.
    FeedEngine();
    return 1;
}

void COlvaneAccessoryDevice::ReadStatus() {
    if (!IsCommandChannelOpen())
        return;
    uint8_t status[6] = {};
    const int code = m_CommandChannel.ReadStatus(status, sizeof(status), 0);
    if (code != 1) {
        DebugLogF(L"ReadStatus: the device answered %d\n", code);
        return;
    }
    // Byte 3 is replaced by the receiver's state, after the read that would overwrite it and
    // before the power panel gets all six bytes.
    status[3] = IsReceiverAttached() ? 1 : 0;
    if (m_PowerControl)
        m_PowerControl->UpdatePowerStatus(status, sizeof(status));
    // The window message carries byte 4 alone.
    if (m_MainWindow)
        SendMessageW(m_MainWindow, WM_DEVICE_STATUS, WPARAM(status[4]), 0);
}

void COlvaneAccessoryDevice::StartLightThread() {
    // The engine is brought to the current clock value before the flag lets PushLightFrame advance
    // it.
    m_Engine.SkipTo(m_Clock());
    m_LightRunning = true;
}

void COlvaneAccessoryDevice::StopLightThread() {
    // Only the flag changes: PushLightFrame no longer advances the engine but still calls the base
    // class.
    m_LightRunning = false;
}

void COlvaneAccessoryDevice::PushLightFrame() {
    if (m_LightRunning && IsLightControlled()) {
        // One clock reading serves both the idle test and the advance, so the two judge the same
        // moment.
        const uint32_t now = m_Clock();
        // Unseen and unsent, the engine waits for the next frame that is needed.
        if (!SyncLightIdles(m_Engine, now) && (IsPictureShown() || SendsFrames())) {
            // The engine advances before its frame is taken, so the frame belongs to now.
            m_Engine.AdvanceTo(now);
            SetFrame(m_Engine.GetFrame());
        }
    }
    // The base class runs on every call, also when no new frame was made.
    COlvaneUSBDevice::PushLightFrame();
}
