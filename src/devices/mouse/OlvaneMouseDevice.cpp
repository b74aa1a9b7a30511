/*
 * Joins the mouse's page, its profile and its command link. On connection it reads the key table
 * and DPI scale, loads the profile, lets the mouse's active configuration override the profile's
 * lighting and DPI stage, and fills the page. In the other direction a configuration, key table,
 * macro image or recoil image is built in memory and sent between BEGIN and END, with the link
 * tested between steps. m_KeyRecords, m_DpiStages, m_SystemOptions and m_LightInfo are working
 * copies that have to stay in step with m_Profile, which is what gets saved. The painter calls
 * PushLightFrame to show the lighting on the page.
 */
#include "devices/mouse/OlvaneMouseDevice.h"

#include <algorithm>
#include <cwchar>

#include "devices/keyboard/KeyNameTables.h"
#include "devices/keyboard/MacroImage.h"
#include "devices/lighting/LightTables.h"
#include "devices/mouse/RecoilImage.h"
#include "link/files/DebugLog.h"
#include "link/files/JsonAccess.h"
#include "link/files/JsonFileHelper.h"
#include "link/files/TextConvert.h"
#include "pages/widgets/DeviceKeyButtonUI.h"
#include "pages/common/DeviceMessages.h"
#include "pages/panels/DeviceProfileUI.h"
#include "pages/panels/KeySetControlUI.h"
#include "pages/panels/LightControlUI.h"
#include "pages/panels/MacroControlUI.h"
#include "pages/panels/MpDevicePowerUI.h"
#include "pages/panels/ShootControlUI.h"

using namespace DuiLib;

IMPLEMENT_DUICONTROL(COlvaneMouseDevice)

namespace {

// Text ids for the row titles, in the order of MouseKeyTable::kButtonFunctions: entry i titles key
// button i and key record i, so the two tables must be changed together.
const LPCTSTR kMouseButtonNames[MouseKeyTable::kFunctionCount] = {
    L"mouse_key_left",  L"mouse_key_right",   L"mouse_key_middle",  L"mouse_key_forward",
    L"mouse_key_back",  L"mouse_key_DPI_add", L"mouse_key_DPI_sub", L"mouse_key_DPI_loop",
    L"keyboard_key_GM", L"mouse_key_M8_key",  L"mouse_key_fire_key"};

// Splits a control name such as "light_0_4" into the head "light_0_" and the number 4. It succeeds
// only with a number of 0 or more, so callers can convert n to size_t without a sign check.
bool SplitPrefix(const CDuiString& text, CDuiString& head, int& n) {
    n = -1;
    return SplitIndexedName(text, head, n) && n >= 0;
}

// Tells the function types that count as a mouse button's own from those that do not.
// RepairButtonDefaults replaces a default whose type is not listed here.
bool IsMouseFunction(uint8_t type) {
    switch (type) {
    case KEY_FUNCTION_MOUSE_BUTTON:
    case KEY_FUNCTION_SWING:
    case KEY_FUNCTION_WHEEL:
    case KEY_FUNCTION_DPI:
    case KEY_FUNCTION_FIRE:
    case 0x16:
    case KEY_FUNCTION_GUN_KEY:
    case KEY_FUNCTION_FN:
        return true;
    default:
        return false;
    }
}

// Builds the default record of button i from its three-byte row. The index is not checked, so i
// must be below kFunctionCount.
KeyRecord ButtonFunction(size_t i) {
    KeyRecord r;
    r.KeyIndex = uint16_t(i);
    r.FunctionType = MouseKeyTable::kButtonFunctions[i][0];
    r.Param1 = MouseKeyTable::kButtonFunctions[i][1];
    r.Param2 = MouseKeyTable::kButtonFunctions[i][2];
    return r;
}

// Logs an answer other than 1, the code for success on this link. It does not stop the caller,
// which has to look at the code itself where a step depends on it.
void TraceWrite(const wchar_t* what, int code) {
    if (code != 1)
        DebugLogF(L"COlvaneMouseDevice: %ls answered %d\n", what, code);
}

} // namespace

COlvaneMouseDevice::COlvaneMouseDevice() : m_Engine(CMouseLightEngine::kLedCount) {
    m_DeviceType = 2;
    m_SequenceCount = 0;
    m_DefaultDataDir = GetDefaultDataDir();
    m_Profile.SetDefaultProfilePath(GetDefaultProfilePath());
    // The clock is a member function object, so the time source of PushLightFrame can be replaced.
    // GetTickCount wraps to 0 after about 49.7 days.
    m_Clock = [] { return uint32_t(GetTickCount()); };
}

// The control pointers are cleared, not deleted: they were looked up in the page tree and are not
// owned here.
COlvaneMouseDevice::~COlvaneMouseDevice() {
    m_SecondLights.clear();
    StopListeners();
    m_KeySetControl = nullptr;
    m_MacroControl = nullptr;
    m_ShootControl = nullptr;
    m_LogoButton = nullptr;
    m_SecondLightPanel = nullptr;
}

// Names and types of the controls the page looks up in the skin. The numbered ones are reached
// through FindIndexed with the part before the number as prefix, so a renamed control must be
// changed in both places.
SkinControlList COlvaneMouseDevice::SkinControls() {
    return {
        SkinControl<CTabLayoutUI>(L"mouse_device_seting_layout"),
        SkinControl<CContainerUI>(L"mouse_option_layout"),
        SkinControl<CDeviceProfileUI>(L"DeviceProfileItem"),
        SkinControl<CLightControlUI>(L"LightControlItem"),
        SkinControl<CMacroControlUI>(L"MacroControlItem"),
        SkinControl<CKeySetControlUI>(L"KeySetControlItem"),
        SkinControl<CShootControlUI>(L"ShootControlItem"),
        SkinControl<CLabelUI>(L"text_test"),
        SkinControl<CTabLayoutUI>(L"device_function_switch"),
        SkinControl<CTabLayoutUI>(L"device_key_function_switch"),
        SkinControl<CControlUI>(L"device_tishi_info"),
        SkinControl<CListUI>(L"device_setkeyinfo_list"),
        SkinControl<CSliderUI>(L"pointer_speed_slider"),
        SkinControl<COptionUI>(L"pointer_precision_check"),
        SkinControl<COptionUI>(L"scrolls_page_check"),
        SkinControl<CSliderUI>(L"scroll_speed_slider"),
        SkinControl<CSliderUI>(L"double_click_slider"),
        SkinControl<COptionUI>(L"polling_rate_option_0"),
        SkinControl<COptionUI>(L"polling_rate_option_1"),
        SkinControl<COptionUI>(L"polling_rate_option_2"),
        SkinControl<COptionUI>(L"polling_rate_option_3"),
        SkinControl<COptionUI>(L"polling_rate_option_4"),
        SkinControl<CSliderUI>(L"DPI_slider_0"),
        SkinControl<CSliderUI>(L"DPI_slider_1"),
        SkinControl<CSliderUI>(L"DPI_slider_2"),
        SkinControl<CSliderUI>(L"DPI_slider_3"),
        SkinControl<CSliderUI>(L"DPI_slider_4"),
        SkinControl<CEditUI>(L"DPI_edit_0"),
        SkinControl<CEditUI>(L"DPI_edit_1"),
        SkinControl<CEditUI>(L"DPI_edit_2"),
        SkinControl<CEditUI>(L"DPI_edit_3"),
        SkinControl<CEditUI>(L"DPI_edit_4"),
        SkinControl<CLabelUI>(L"DPI_scale_hint"),
        SkinControl<COptionUI>(L"DPI_select_check_0"),
        SkinControl<COptionUI>(L"DPI_select_check_1"),
        SkinControl<COptionUI>(L"DPI_select_check_2"),
        SkinControl<COptionUI>(L"DPI_select_check_3"),
        SkinControl<COptionUI>(L"DPI_select_check_4"),
        SkinControl<COptionUI>(L"DPI_enable_check_0"),
        SkinControl<COptionUI>(L"DPI_enable_check_1"),
        SkinControl<COptionUI>(L"DPI_enable_check_2"),
        SkinControl<COptionUI>(L"DPI_enable_check_3"),
        SkinControl<COptionUI>(L"DPI_enable_check_4"),
        SkinControl<CControlUI>(L"DPI_color_option_0"),
        SkinControl<CControlUI>(L"DPI_color_option_1"),
        SkinControl<CControlUI>(L"DPI_color_option_2"),
        SkinControl<CControlUI>(L"DPI_color_option_3"),
        SkinControl<CControlUI>(L"DPI_color_option_4"),
        SkinControl<CControlUI>(L"DPI_layout_0"),
        SkinControl<CControlUI>(L"DPI_layout_1"),
        SkinControl<CControlUI>(L"DPI_layout_2"),
        SkinControl<CControlUI>(L"DPI_layout_3"),
        SkinControl<CControlUI>(L"DPI_layout_4"),
    };
}

// Searches below this control only. It gives null before a paint manager is attached, which is why
// the callers test every result.
CControlUI* COlvaneMouseDevice::FindControl(LPCTSTR name) const {
    return m_pManager ? m_pManager->FindSubControlByName(const_cast<COlvaneMouseDevice*>(this), name)
                      : nullptr;
}

// A control that is missing and one of another type both give null, as dynamic_cast passes a null
// pointer through.
template <class T> T* COlvaneMouseDevice::Find(LPCTSTR name) const {
    return dynamic_cast<T*>(FindControl(name));
}

// Joins prefix and number, so "DPI_slider_" and 2 look up "DPI_slider_2". An index without a
// control gives null.
template <class T> T* COlvaneMouseDevice::FindIndexed(LPCTSTR prefix, int index) const {
    CDuiString name;
    name.Format(L"%s%d", prefix, index);
    return Find<T>(name.GetData());
}

// Tells whether a command can be sent now. A directly connected mouse needs only the open channel;
// through a receiver the radio link is tested too. The answer holds only for the moment, so the
// write methods ask again before each step.
bool COlvaneMouseDevice::Gate() {
    if (!m_CommandChannel.m_Receiver.load())
        return m_CommandChannel.m_Open.load() != 0;
    return m_CommandChannel.m_Open.load() != 0 && m_CommandChannel.CheckDongleLink();
}

// ---- page set-up ----

void COlvaneMouseDevice::InitPage() {
    EnsureEventWindow();
    BindPageControls();
}

void COlvaneMouseDevice::BindPageControls() {
    // Without a page description there are no controls to bind; the counts and button lists are
    // emptied so that no pointer of an earlier page stays in use.
    if (m_PageXml.IsEmpty()) {
        SetKeyCount(0);
        SetLightCount(0);
        m_KeyButtons.clear();
        m_LightButtons.clear();
        return;
    }
    // The pointers of an earlier binding are dropped before the search, since the lookup below may
    // return early or find fewer buttons.
    m_SecondLights.clear();
    m_SecondLightPanel = nullptr;
    m_LogoButton = nullptr;
    auto* layout = Find<CContainerUI>(L"mouse_device_seting_layout");
    if (!layout)
        return;
    m_SelectPanel = nullptr;
    for (int i = 0; i < layout->GetCount(); ++i) {
        CControlUI* item = layout->GetItemAt(i);
        // Only the panels of class SelectPanel hold device buttons; other children of the layout
        // are passed over.
        if (!item || wcscmp(item->GetClass(), L"SelectPanel") != 0)
            continue;
        // The container interface is asked for by name and may be null, which the loop condition
        // below takes as an empty panel.
        auto* panel = static_cast<IContainerUI*>(item->GetInterface(L"IContainer"));
        for (int j = 0; panel && j < panel->GetCount(); ++j) {
            auto* button = dynamic_cast<CDeviceKeyButtonUI*>(panel->GetItemAt(j));
            if (!button || wcscmp(button->GetClass(), L"DeviceKeyButton") != 0)
                continue;
            bool lit = false;
            CDuiString head;
            int n = -1;
            if (SplitPrefix(button->GetName(), head, n)) {
                // The button lists must already have their size here: a key or light number at or
                // beyond it is ignored, not added.
                if (_wcsicmp(head.GetData(), L"key_") == 0 && size_t(n) < m_KeyButtons.size())
                    m_KeyButtons[size_t(n)] = button;
                if (_wcsicmp(head.GetData(), L"light_") == 0 && size_t(n) < m_LightButtons.size()) {
                    m_LightButtons[size_t(n)] = button;
                    lit = true;
                }
                if (_wcsicmp(head.GetData(), L"light_0_") == 0 && n >= 0 &&
                    n < CMouseLightEngine::kLedCount) {
                    // The button at position n of the group shows LED n, in whatever order they come.
                    if (size_t(n) >= m_SecondLights.size())
                        m_SecondLights.resize(size_t(n) + 1, nullptr);
                    m_SecondLights[size_t(n)] = button;
                    if (!m_SecondLightPanel)
                        m_SecondLightPanel = item;
                    lit = true;
                }
            }
            // A button can also name its LED in its user data, so that a key button can serve as a
            // light. This runs after the name check and wins when both give the same number.
            if (SplitPrefix(button->GetUserData(), head, n) && _wcsicmp(head.GetData(), L"light_") == 0 &&
                size_t(n) < m_LightButtons.size()) {
                m_LightButtons[size_t(n)] = button;
                lit = true;
            }
            if (_wcsicmp(button->GetToolTip().GetData(), L"logo") == 0)
                m_LogoButton = button;
            if (lit)
                button->SetLight(0xFFFFFF, 255, true);
        }
        // The first panel becomes the selected one. Later panels are still searched for buttons.
        if (!m_SelectPanel)
            m_SelectPanel = item;
    }
    // Without a panel the skin is not a mouse page, and the other page controls stay unbound.
    if (!m_SelectPanel)
        return;
    if ((m_DeviceProfile = Find<CDeviceProfileUI>(L"DeviceProfileItem")) != nullptr) {
        m_DeviceProfile->SetDeviceType(m_DeviceType);
        m_DeviceProfile->SetPaths(GetProfileDir(), GetDefaultProfilePath());
        m_DeviceProfile->LoadProfileList();
        m_DeviceProfile->SelectTab(1);
        // The UUID is read after the list is loaded and the tab chosen, as it belongs to the
        // profile that is current then.
        SetProfileUUID(m_DeviceProfile->GetCurrentProfileUUID());
    }
    if ((m_LightControl = Find<CLightControlUI>(L"LightControlItem")) != nullptr) {
        m_LightControl->SetDeviceType(m_DeviceType);
        // Fills the two mode lists that the next call hands to the light control.
        LoadNameLists();
        m_LightControl->SetModeList(m_DefaultLightNames, m_DefaultLightVisible, ProfileLimits::kHighestLevel,
                                    ProfileLimits::kHighestLevel);
    }
    if ((m_MacroControl = Find<CMacroControlUI>(L"MacroControlItem")) != nullptr) {
        m_MacroControl->SetMacroDir(GetProfileDir());
        m_MacroControl->LoadMacroList();
    }
    if ((m_KeySetControl = Find<CKeySetControlUI>(L"KeySetControlItem")) != nullptr) {
        m_KeySetControl->FindControls();
        m_KeySetControl->SetDeviceType(m_DeviceType);
        m_KeySetControl->ShowKeySetLayout(false);
        m_KeySetControl->SetOwnerWindow(m_MainWindow);
        // The key settings offer the macros by name, so the macro control has to be bound and its
        // list loaded before this.
        if (m_MacroControl)
            m_KeySetControl->SetMacroList(m_MacroControl->GetMacroNames());
    }
    if ((m_ShootControl = Find<CShootControlUI>(L"ShootControlItem")) != nullptr) {
        m_ShootControl->SetShootDataDir(GetProfileDir());
        m_ShootControl->SetDefaultShootDataDir(m_DefaultDataDir);
        m_ShootControl->InitShootControl();
        m_ShootControl->SelectGun(0);
        m_ShootControl->SelectBullet(0);
    }
    ShowSettingsTab(0);
}

// ---- profile ----

void COlvaneMouseDevice::SetLightListIndex(int index) {
    COlvaneUSBDevice::SetLightListIndex(index);
    m_Profile.SetProfileIndex(0);
}

// The profile is given m_LightInfo after the base call, not the argument, so that both hold the
// same record.
void COlvaneMouseDevice::SetLightInfo(LightInfoRecord record) {
    COlvaneUSBDevice::SetLightInfo(record);
    m_Profile.SetLightInfo(m_LightInfo);
}

// Makes the first 11 records fit a mouse. A record whose default is not a mouse function, such as
// a keyboard key, gets the button's own function as default. An assignment the user chose is kept;
// one that merely followed the old default moves to the new one. Records from index 11 on are left
// alone.
void COlvaneMouseDevice::RepairButtonDefaults(std::vector<KeyAssignmentRecord>& records) {
    if (records.size() < MouseKeyTable::kFunctionCount)
        records.resize(MouseKeyTable::kFunctionCount);
    for (size_t i = 0; i < MouseKeyTable::kFunctionCount; ++i) {
        KeyAssignmentRecord& r = records[i];
        if (IsMouseFunction(r.DefaultAssignment.FunctionType))
            continue;
        const KeyRecord own = ButtonFunction(i);
        // This comparison must come before the default is replaced: afterwards an untouched button
        // would look like one the user had changed.
        const bool followsDefault = r.Assignment.IsSameAssignment(r.DefaultAssignment);
        r.DefaultAssignment = own;
        if (followsDefault)
            r.Assignment = own;
        // The Fn assignment is judged on its own type and only for records whose default was
        // replaced.
        if (!IsMouseFunction(r.FnAssignment.FunctionType))
            r.FnAssignment = own;
    }
}

// Loads the profile at the current path into the working copies and marks the buttons. The repair
// comes before the marks, since they compare each assignment with its default. The result is 1 in
// every case.
int COlvaneMouseDevice::LoadProfile() {
    SetProfilePaths();
    m_Profile.LoadProfile(m_Profile.GetProfilePath());
    m_KeyRecords = m_Profile.GetKeyList();
    RepairButtonDefaults(m_KeyRecords);
    for (size_t i = 0; i < m_KeyButtons.size() && i < m_KeyRecords.size(); ++i) {
        if (CDeviceKeyButtonUI* b = m_KeyButtons[i]) {
            // A key set flag of 1 marks a button that has its default assignment, 0 one that was
            // changed.
            b->SetKeySetFlag(
                m_KeyRecords[i].Assignment.IsSameAssignment(m_KeyRecords[i].DefaultAssignment) ? 1 : 0);
            b->SetEditingFlag(0);
        }
    }
    ApplyProfile();
    m_DpiStages = m_Profile.GetDPIStages();
    m_SystemOptions = m_Profile.GetSystemStages();
    return 1;
}

// Spreads the loaded profile over the light state, the page's light list and sequence, and the
// engine. It reads m_Profile only, so the profile must be loaded before the call.
int COlvaneMouseDevice::ApplyProfile() {
    m_LightInfo = m_Profile.GetLightInfo();
    const LightInfoRecord& r = m_LightInfo;
    const uint8_t previousMode = m_LightState[1];
    // The state bytes are 1 mode, 2 brightness, 3 speed, 5 multicolour and 6 to 8 red, green,
    // blue. Byte 0 is the active profile slot, which the mouse reports and a loaded profile does
    // not change.
    m_LightState[1] = r.SelectItem;
    m_LightState[2] = r.Light;
    m_LightState[3] = r.Speed;
    m_LightState[5] = r.MultiColor;
    m_LightState[6] = r.Red;
    m_LightState[7] = r.Green;
    m_LightState[8] = r.Blue;
    // A new mode makes the next frame restart the engine's clock; the same mode runs on without a
    // jump.
    if (previousMode != m_LightState[1])
        m_EngineStarted = false;
    // The list is copied under its lock and the copy goes to the engine after the lock is
    // released, so the lock is not held during the engine's call.
    m_PerKeyLock.Lock();
    m_LightList = m_Profile.GetLightList();
    std::vector<LightListEntry> list = m_LightList;
    m_PerKeyLock.Unlock();
    m_Profile.LoadLightConfig(m_Profile.GetConfigPath());
    // Sequence, count and step change under one lock, so that a reader holding it cannot pair an
    // old step with a new, shorter sequence.
    m_SequenceLock.Lock();
    m_LightSequence = m_Profile.GetCustomLightEffect();
    m_SequenceCount = int(m_LightSequence.size());
    m_SequenceStep = 0;
    std::vector<LightEffectStep> sequence = m_LightSequence;
    m_SequenceLock.Unlock();
    m_Engine.SetLightInfo(m_LightInfo);
    m_Engine.ApplyLightList(std::move(list));
    m_Engine.ApplyLightSequence(std::move(sequence));
    return 1;
}

// Puts the default profile in place of the current one, saves it and refreshes the page. When the
// default does not load it returns false before the working copies are touched or anything is
// saved.
bool COlvaneMouseDevice::ResetToDefaultProfile() {
    if (!m_Profile.LoadDefaultProfile())
        return false;
    m_KeyRecords = m_Profile.GetKeyList();
    // The shared default profile names keyboard keys for the first positions.
    RepairButtonDefaults(m_KeyRecords);
    // The repaired records go back to the profile before SaveProfile, or the file would keep the
    // unrepaired ones.
    m_Profile.SetKeyList(m_KeyRecords);
    ApplyProfile();
    m_DpiStages = m_Profile.GetDPIStages();
    m_SystemOptions = m_Profile.GetSystemStages();
    SaveProfile();
    RefreshPage();
    return true;
}

// Rereads the macro names and the light names from their files. The macro names are cleared first
// and end up empty when the file gives none; the light lists are replaced only when their array is
// found, so a failed read keeps the old names.
void COlvaneMouseDevice::LoadNameLists() {
    const Json::Value macros = JsonFileHelper::ReadJsonFile(GetProfileDir() + L"macro.config");
    m_MacroNames.clear();
    const Json::Value& info = JsonAccess::Peek(macros, "MacroInfo");
    if (info.isArray())
        for (const Json::Value& e : info)
            m_MacroNames.push_back(Utf8ToDuiString(JsonAccess::ToText(JsonAccess::Peek(e, "MacroName"))));

    // The index selects one name list per device. A negative one turns into a very large array
    // index in the casts below, so idx is tested before any result is used.
    const int idx = m_LightListIndex;
    const Json::Value lights = JsonFileHelper::ReadJsonFile(m_DefaultDataDir + L"default_light.json");
    const Json::Value& names =
        JsonAccess::PeekAt(JsonAccess::Peek(lights, "DefaultLightName"), Json::ArrayIndex(idx));
    if (idx >= 0 && names.isArray()) {
        // The three lists are filled together and share one index: entry m has the name, the
        // visibility and the device's code of mode m.
        m_DefaultLightNames.clear();
        m_DefaultLightVisible.clear();
        m_DeviceModeCodes.clear();
        for (const Json::Value& e : names) {
            m_DefaultLightNames.push_back(
                Utf8ToDuiString(JsonAccess::ToText(JsonAccess::Peek(e, "LightName"))));
            m_DefaultLightVisible.push_back(JsonAccess::ToBool(JsonAccess::Peek(e, "visible")) ? 1 : 0);
            m_DeviceModeCodes.push_back(JsonAccess::ToInt(JsonAccess::Peek(e, "value")));
        }
    }
    const Json::Value& areas =
        JsonAccess::PeekAt(JsonAccess::Peek(lights, "AreaLightName"), Json::ArrayIndex(idx));
    if (idx >= 0 && areas.isArray()) {
        m_AreaLightNames.clear();
        for (const Json::Value& e : areas)
            m_AreaLightNames.push_back(Utf8ToDuiString(JsonAccess::ToText(JsonAccess::Peek(e, "LightName"))));
    }
    const Json::Value user = JsonFileHelper::ReadJsonFile(GetProfileDir() + L"zepra_light.config");
    const Json::Value& userNames =
        JsonAccess::PeekAt(JsonAccess::Peek(user, "LightInfo"), Json::ArrayIndex(idx));
    if (idx >= 0 && userNames.isArray()) {
        m_UserLightNames.clear();
        for (const Json::Value& e : userNames)
            m_UserLightNames.push_back(Utf8ToDuiString(JsonAccess::ToText(JsonAccess::Peek(e, "LightName"))));
    }
}

// Fills the page from the working copies. The names are loaded first because the key labels and
// the logo's tooltip use them.
void COlvaneMouseDevice::RefreshPage() {
    LoadNameLists();
    RefreshKeyList();
    if (m_LightControl)
        m_LightControl->SetLightInfo(m_LightInfo);
    // The slider ranges must be set before the positions below, or a position would be held to the
    // range of an earlier scale.
    ApplyDpiScale();
    for (int i = 0; i < kDpiStageCount && size_t(i) < m_DpiStages.size(); ++i) {
        const DpiStage& s = m_DpiStages[size_t(i)];
        SetDpiStageEnabled(i, s.StageActive);
        SetDpiSlider(i, s.StageDPIX);
        // The colour is opaque ARGB: red 0x12, green 0x34 and blue 0x56 give 0xFF123456.
        SetDpiColor(i, 0xFF000000 | DWORD(s.StageColorR) << 16 | DWORD(s.StageColorG) << 8 | s.StageColorB);
    }
    SetPollingRateOption(m_SystemOptions.ReportRate());
}

// Puts buttons whose macro no longer exists back to their default. Macros are known by index only:
// with 3 macros left, a button using index 3 is reset and one using index 2 stays.
void COlvaneMouseDevice::OnMacroListChanged() {
    LoadNameLists();
    // A list that did not read tells nothing of which macros are gone: the buttons keep theirs.
    if (CountMacros() < 0)
        return;
    const size_t n = m_MacroNames.size();
    bool changed = false;
    for (KeyAssignmentRecord& r : m_KeyRecords) {
        if (MouseKeyTable::IsMacro(r.Assignment) && r.Assignment.Param1 >= n) {
            r.Assignment = r.DefaultAssignment;
            changed = true;
        }
    }
    if (changed) {
        // The parameter is taken by value, so passing the member to its own setter is sound. The
        // call brings the profile in line with the changed records.
        SetKeyRecords(m_KeyRecords);
        RefreshKeyList();
    }
}

void COlvaneMouseDevice::ShowFunctionPage(int type) {
    COlvaneUSBDevice::ShowFunctionPage(type);
    if (CControlUI* hint = FindControl(L"device_tishi_info"))
        hint->SetVisible(false);
}

// ---- device tab ----

void COlvaneMouseDevice::OnConnected() {
    // The order matters. The profile comes before the configuration, because ReadConfig falls back
    // on the profile's stage and overwrites its lighting; the other way round LoadProfile would
    // undo what the mouse reported. The page is filled last.
    ReadDevice();
    LoadProfile();
    ReadConfig();
    RefreshPage();
    m_EngineStarted = false;
}

// Takes over what the mouse has now without reading its key table again or reloading the profile.
void COlvaneMouseDevice::OnSyncRequest() {
    ReadConfig();
    RefreshPage();
}

// Gives 1 only for a mouse that is reached through a receiver and answers there; a directly
// connected one gives 0, unlike in Gate.
int COlvaneMouseDevice::CheckLink() {
    return m_CommandChannel.m_Open.load() && m_CommandChannel.m_Receiver.load() &&
                   m_CommandChannel.CheckDongleLink()
               ? 1
               : 0;
}

void COlvaneMouseDevice::ReadStatus() {
    if (!m_CommandChannel.m_Open.load() || m_StatusPollPaused)
        return;
    if (!m_CommandChannel.CheckDongleLink())
        return;
    uint8_t status[6] = {};
    const int got = m_CommandChannel.ReadStatus(status, sizeof status, 0);
    if (got != 1) {
        DebugLogF(L"COlvaneMouseDevice: status read answered %d\n", got);
        return;
    }
    // Byte 3 is overwritten with the way of connection, 1 for the receiver, before the power
    // display gets the block.
    status[3] = m_CommandChannel.m_Receiver.load() ? 1 : 0;
    if (m_PowerControl)
        m_PowerControl->UpdatePowerStatus(status, sizeof status);
    // SendMessageW returns only after the main window has handled the status, so this call waits
    // for it.
    if (m_MainWindow)
        SendMessageW(m_MainWindow, WM_DEVICE_STATUS, WPARAM(status[4]), 0);
}

// ---- protocol ----

void COlvaneMouseDevice::ReadDevice() {
    // The table of an earlier connection is not this mouse's: a read-out that fails leaves none
    // whose bytes a later key-table write could send back.
    m_KeyTableKeys = -1;
    if (!m_CommandChannel.m_Open.load() || !Gate())
        return;
    m_CommandChannel.SendBegin();
    // However the read-out ends, its bracket is closed (as the keyboard's is): a mouse left inside
    // one would take the next BEGIN as a fault.
    DeviceInfoBlock info;
    int got = m_CommandChannel.ReadDeviceInfo(info);
    if (got != 1) {
        DebugLogF(L"COlvaneMouseDevice: information read answered %d\n", got);
        m_CommandChannel.SendEnd();
        return;
    }
    m_DeviceInfo = info;
    if (!Scale().IsKnown())
        DebugLogF(L"COlvaneMouseDevice: the mouse reports no DPI scale (step %u, highest position %u)\n",
                  unsigned(Scale().Step), unsigned(Scale().MaxPosition));
    // The key table is read as one block of 3 bytes per position: 20 positions make 60 bytes, and
    // the highest count, 170, makes 510 of the 512.
    if (!m_CommandChannel.SetBlockLength(uint16_t(info.GetKeyCount() * 3u))) {
        DebugLogF(L"COlvaneMouseDevice: %u key positions are more than a key table holds\n",
                  info.GetKeyCount());
        m_CommandChannel.SendEnd();
        return;
    }
    std::array<uint8_t, MouseKeyTable::kTableSize> table{};
    got = m_CommandChannel.ReadKeyTable(table.data());
    m_CommandChannel.SendEnd();
    if (got != 1) {
        DebugLogF(L"COlvaneMouseDevice: key table read answered %d\n", got);
        return;
    }
    // The table and its key count are stored only after a complete read. m_KeyTableKeys leaves -1
    // here and nowhere earlier, so 0 or more means that m_DeviceKeyTable belongs to this mouse.
    m_DeviceKeyTable = table;
    m_KeyTableKeys = int(info.GetKeyCount());
    // Rebuilds the map from functions to positions, which WriteKeyTable and GetUsedMacros rely on.
    DecodeKeyTable();
    ApplyDpiScale();
}

// Gives the sliders and edits the range of the mouse's DPI scale. With no known scale the old
// ranges stay, the controls are disabled and the hint is shown. The slider counts positions, the
// edit counts DPI, hence the two different maxima.
void COlvaneMouseDevice::ApplyDpiScale() {
    const MouseDpiScale scale = Scale();
    const bool known = scale.IsKnown();
    for (int i = 0; i < kDpiStageCount; ++i) {
        // Without a scale a range of 0 would clamp every stage to position 0.
        if (auto* slider = FindIndexed<CSliderUI>(L"DPI_slider_", i)) {
            if (known) {
                slider->SetMinValue(0);
                slider->SetMaxValue(scale.MaxPosition);
            }
            slider->SetEnabled(known);
        }
        if (auto* edit = FindIndexed<CEditUI>(L"DPI_edit_", i)) {
            if (known) {
                edit->SetMinValue(0);
                edit->SetMaxValue(scale.MaxEditValue());
            }
            edit->SetEnabled(known);
        }
    }
    if (CControlUI* hint = FindControl(L"DPI_scale_hint"))
        hint->SetVisible(!known);
}

void COlvaneMouseDevice::DecodeKeyTable() {
    m_KeyMap =
        MouseKeyTable::Decode(m_DeviceKeyTable.data(), m_DeviceKeyTable.size(), m_DeviceInfo.GetKeyCount());
}

// Reads the active profile number, then that profile's configuration, and takes its values into
// the light state, the engine and the profile. It returns 0 when the link or a read fails, with
// the light state and the profile as they were. activeProfile may be null and is written only
// after both reads succeeded.
int COlvaneMouseDevice::ReadConfig(int* activeProfile) {
    // A re-read ends the synchronous lighting of this device: its own effect runs again.
    SetSyncLightFlag(0);
    // The mode codes are needed below to turn the mouse's effect code into a list place.
    if (m_DeviceModeCodes.empty())
        LoadNameLists();
    if (!m_CommandChannel.m_Open.load() || !Gate())
        return 0;
    uint8_t active = 0;
    // The single byte at offset 0 is the number of the active profile; it selects the slot that
    // the second read fetches.
    int got = m_CommandChannel.ReadConfig(&active, 1, 0);
    if (got != 1) {
        DebugLogF(L"COlvaneMouseDevice: active profile read answered %d\n", got);
        return 0;
    }
    if (!Gate())
        return 0;
    MouseConfigRecord::Bytes raw{};
    got = m_CommandChannel.ReadConfig(raw.data(), unsigned(raw.size()),
                                      unsigned(MouseConfigRecord::SlotOffset(active)));
    if (got != 1) {
        DebugLogF(L"COlvaneMouseDevice: configuration read answered %d\n", got);
        return 0;
    }
    m_LightState[0] = active;
    if (activeProfile)
        *activeProfile = active;
    MouseConfigRecord record = MouseConfigRecord::Decode(raw).KeptCopy(active);
    // The kept copy names the effect by its place in the mode-code list.
    for (size_t m = 0; m < m_DeviceModeCodes.size(); ++m) {
        // With mode codes 0, 2, 5 the effect code 5 from the mouse becomes mode 2. The raw bytes
        // are decoded again because the search compares with the mouse's own code; the first match
        // wins.
        if (m_DeviceModeCodes[m] == MouseConfigRecord::Decode(raw).EffectCode) {
            record.EffectCode = uint8_t(m);
            break;
        }
    }
    // The mouse's values are bounded before the profile and the page take them.
    if (record.EffectCode >= MouseConfigRecord::kModeLimit) {
        DebugLogF(L"COlvaneMouseDevice: mode %u from the mouse is not known\n", record.EffectCode);
        // An unknown mode keeps the one in use now, or mode 0 if that is out of range as well.
        record.EffectCode =
            m_LightInfo.SelectItem < MouseConfigRecord::kModeLimit ? m_LightInfo.SelectItem : 0;
    }
    record.Brightness = CLightTables::ClampBrightness(record.Brightness);
    record.SpeedCode = ProfileLimits::Level(record.SpeedCode);
    if (record.ActiveStage >= kDpiStageCount) {
        DebugLogF(L"COlvaneMouseDevice: DPI stage %u from the mouse is not one of its stages\n",
                  record.ActiveStage);
        // For a stage out of range the profile's own stage is kept, or stage 0 if the profile has
        // none in range.
        const int kept = m_Profile.GetStageActive();
        record.ActiveStage = uint8_t(kept >= 0 && kept < kDpiStageCount ? kept : 0);
    }
    m_DeviceRecord = record;
    m_LightState[1] = record.EffectCode;
    m_LightState[2] = record.Brightness;
    // The light state holds the page's speed. The record keeps the mouse's speed code, so the two
    // must not be exchanged.
    m_LightState[3] = MouseConfigRecord::SpeedFromDevice(record.SpeedCode);
    m_LightState[5] = record.MultiColor;
    m_LightState[6] = record.Red;
    m_LightState[7] = record.Green;
    m_LightState[8] = record.Blue;
    m_LightInfo.SelectItem = m_LightState[1];
    m_LightInfo.Light = m_LightState[2];
    m_LightInfo.Speed = m_LightState[3];
    m_LightInfo.MultiColor = m_LightState[5];
    m_LightInfo.Red = m_LightState[6];
    m_LightInfo.Green = m_LightState[7];
    m_LightInfo.Blue = m_LightState[8];
    // Engine, profile and file all get the same record, so the next start shows what the mouse
    // had.
    m_Engine.SetLightInfo(m_LightInfo);
    m_Profile.SetStageActive(record.ActiveStage);
    m_Profile.SetLightInfo(m_LightInfo);
    SaveProfile();
    return 1;
}

// Sends the profile's lighting, DPI stages and options as one configuration record to a slot. The
// values come from m_Profile, so page changes have to be stored there first. It returns 0 when the
// link is gone before a step, else 1; the mouse's answers go to the log and not into the result.
int COlvaneMouseDevice::WriteConfig(int slot, int value, int flag, int screenWidth, int screenHeight) {
    LightInfoRecord light = m_Profile.GetLightInfo();
    // The record carries the device's effect code; the page's mode index names its list entry.
    const int mode = light.SelectItem < MouseConfigRecord::kModeLimit ? light.SelectItem : 0;
    const std::vector<DpiStage> stages = m_Profile.GetDPIStages();
    MouseConfigRecord record = MouseConfigRecord::ComposeForWrite(
        light, stages, m_Profile.GetStageActive(), m_Profile.GetSystemStages(), m_Profile.GetCorrectInfo(),
        value, flag, screenWidth, screenHeight);
    // This is the reverse of the lookup in ReadConfig: with codes 0, 2, 5 mode 2 is sent as 5. A
    // mode beyond the list keeps the code that ComposeForWrite gave it.
    if (size_t(mode) < m_DeviceModeCodes.size())
        record.EffectCode = uint8_t(m_DeviceModeCodes[size_t(mode)]);
    // A negative slot means the first one.
    if (slot < 0)
        slot = 0;
    const MouseConfigRecord::Bytes bytes = record.Encode();
    if (m_CommandChannel.m_Open.load()) {
        if (!Gate())
            return 0;
        TraceWrite(L"BEGIN", m_CommandChannel.SendBegin());
    }
    if (!Gate())
        return 0;
    TraceWrite(L"WRITE_CONFIG",
               m_CommandChannel.WriteConfig(bytes.data(), unsigned(bytes.size()),
                                            unsigned(MouseConfigRecord::SlotOffset(unsigned(slot)))));
    if (!Gate())
        return 0;
    TraceWrite(L"END", m_CommandChannel.SendEnd());
    return 1;
}

// Separates a macro list that did not read, -1, from an empty one, 0. Callers need the difference:
// an empty list means the macros are gone, an unread one says nothing about them.
int COlvaneMouseDevice::CountMacros() const {
    Json::Value list;
    return MacroImage::ReadMacroList(GetProfileDir(), list) ? int(list.size()) : -1;
}

// The place of a macro in this list is its number in the mouse. If the buttons use macros 4, 1 and
// 4 the list is 4, 1, so macro 4 becomes number 0 and macro 1 number 1. WriteMacros must get the
// list made from the same records as the key table, or buttons would play other macros.
std::vector<int> COlvaneMouseDevice::GetUsedMacros() {
    const int n = CountMacros();
    if (n < 0)
        return {};
    return m_KeyMap.UsedMacros(m_KeyRecords, size_t(n));
}

// Writes the assignments into the mouse's own table and sends it. It returns 0 when the link is
// gone or no matching table was read, -1 when the macro list is needed and did not read, and
// otherwise the mouse's answer, where 1 is success.
int COlvaneMouseDevice::WriteKeyTable(int block, std::vector<KeyAssignmentRecord> records) {
    if (!m_CommandChannel.m_Open.load() || !Gate())
        return 0;
    DeviceInfoBlock info;
    const int got = m_CommandChannel.ReadDeviceInfo(info);
    if (got != 1) {
        DebugLogF(L"COlvaneMouseDevice: information read answered %d\n", got);
        return 0;
    }
    // The information is read anew so that the key count compared below is that of the mouse
    // connected now.
    m_DeviceInfo = info;
    // Positions no button reaches go back as read: without the mouse's whole table (or with one
    // read for another key count) they would all become type 0, the left click among them.
    if (m_KeyTableKeys < 0 || int(info.GetKeyCount()) != m_KeyTableKeys) {
        DebugLogF(L"COlvaneMouseDevice: no key table read for %u key positions, none is written\n",
                  info.GetKeyCount());
        return 0;
    }
    const int macros = CountMacros();
    // Without the list no macro button can be told from one whose macro is gone.
    if (macros < 0 && !m_KeyMap.UsedMacros(records, 256).empty()) {
        DebugLog(L"COlvaneMouseDevice: macro.config did not read, no key table is written\n");
        return -1;
    }
    const std::vector<uint8_t> table =
        m_KeyMap.Encode(m_DeviceKeyTable.data(), m_DeviceKeyTable.size(), info.GetKeyCount(), records,
                        size_t(std::max(0, macros)));
    // The block sent is a full 512 bytes. Encode gives 3 bytes per position; the rest stays 0, and
    // the copy is held to the block's size.
    std::array<uint8_t, MouseKeyTable::kTableSize> out{};
    std::copy(table.begin(), table.begin() + std::min(table.size(), out.size()), out.begin());
    if (!Gate())
        return 0;
    const int begun = m_CommandChannel.SendBegin();
    TraceWrite(L"BEGIN", begun);
    if (!Gate())
        return 0;
    // The table is sent only inside an open bracket. When BEGIN was refused its code takes the
    // place of the write's answer, so the caller sees the failure.
    const int written = begun == 1 ? m_CommandChannel.WriteKeyTable(out.data(), block) : begun;
    TraceWrite(L"WRITE_KEYMAP", written);
    if (!Gate())
        return 0;
    // The bracket is closed however the table went.
    TraceWrite(L"END", m_CommandChannel.SendEnd());
    return written;
}

// Sends the macros in the order of the list. Here 0 is success, unlike the other writes, where 1
// is. A failure gives -1, or the code of MacroImage::Encode when the image could not be built.
int COlvaneMouseDevice::WriteMacros(const std::vector<int>& used) {
    // A closed or lost link writes nothing, which the caller must not take for success.
    if (!m_CommandChannel.m_Open.load() || !Gate())
        return -1;
    DeviceInfoBlock info;
    const int got = m_CommandChannel.ReadDeviceInfo(info);
    // When this read fails, the macro memory size of the last good read is used below.
    if (got == 1)
        m_DeviceInfo = info;
    else
        DebugLogF(L"COlvaneMouseDevice: information read answered %d\n", got);
    // With no macro in use there is nothing to send, and that counts as success.
    if (used.empty())
        return 0;
    MacroImage image;
    if (!MacroImage::Load(GetProfileDir(), used, image)) {
        DebugLog(L"COlvaneMouseDevice: a used macro did not read whole, no macros are written\n");
        return -1;
    }
    std::vector<uint8_t> bytes;
    // The image is built against the memory size the mouse reports and before BEGIN, so a failure
    // here leaves no bracket open.
    const int built = image.Encode(m_DeviceInfo.GetMacroMemoryBytes(), bytes);
    if (built != MacroImage::kBuilt)
        return built;
    if (!Gate())
        return -1;
    const int begun = m_CommandChannel.SendBegin();
    TraceWrite(L"BEGIN", begun);
    // The image goes only inside a bracket the mouse opened.
    if (begun != 1 || !Gate())
        return -1;
    const int written = m_CommandChannel.WriteMacroImage(bytes.data(), unsigned(bytes.size()));
    TraceWrite(L"WRITE_MACROS", written);
    if (!Gate())
        return -1;
    TraceWrite(L"END", m_CommandChannel.SendEnd());
    return written == 1 ? 0 : -1;
}

// Loads the recoil files, builds the image and sends it in a bracket. It returns 0 for a lost
// link, -1 when the files do not read or the image is too large, and otherwise the mouse's answer,
// with 1 for success.
int COlvaneMouseDevice::WriteRecoilTables() {
    if (!m_CommandChannel.m_Open.load() || !Gate())
        return 0;
    DeviceInfoBlock info;
    if (m_CommandChannel.ReadDeviceInfo(info) == 1)
        m_DeviceInfo = info;
    RecoilImage image;
    if (!RecoilImage::Load(GetProfileDir(), image)) {
        DebugLog(L"COlvaneMouseDevice: a recoil file did not read whole, no recoil image is written\n");
        return -1;
    }
    std::vector<uint8_t> bytes;
    if (!image.Encode(bytes)) {
        DebugLog(L"COlvaneMouseDevice: the recoil image is larger than the mouse can take\n");
        return -1;
    }
    if (!Gate())
        return 0;
    const int begun = m_CommandChannel.SendBegin();
    TraceWrite(L"BEGIN", begun);
    if (!Gate())
        return 0;
    // As in WriteKeyTable, a refused BEGIN skips the write and its code becomes the result.
    const int written =
        begun == 1 ? m_CommandChannel.WriteRecoilData(bytes.data(), unsigned(bytes.size())) : begun;
    TraceWrite(L"WRITE_RECOIL", written);
    if (!Gate())
        return 0;
    TraceWrite(L"END", m_CommandChannel.SendEnd());
    return written;
}

// Sparkle codes end here: the mouse's own listener queues an event for the engine, the same code
// from another listener is dropped. The queue is used because this runs outside the engine's pass.
// Other codes go on to the base class.
void COlvaneMouseDevice::OnListenerCode(int slot, uint16_t code) {
    if (ListenerCode::Classify(code).kind == ListenerCode::Sparkle) {
        if (slot == kOwnListener)
            m_Engine.Events().Push(LightEvent::Sparkle());
        return;
    }
    COlvaneUSBDevice::OnListenerCode(slot, code);
}

// ---- lighting frame ----

// StartLightThread, StopLightThread and LightThreadProc: replaced by the painter, which calls this.
void COlvaneMouseDevice::PushLightFrame() {
    const uint32_t now = m_Clock();
    if (!m_EngineStarted) {
        // A restart sets the engine's clock to now; otherwise it would run all passes since its
        // last time at once.
        m_Engine.SkipTo(now);
        m_EngineStarted = true;
    }
    // The "light_0_" group and the logo show the effect whether or not the host drives the
    // lighting; only the picture's own light buttons follow the host-lighting flag.
    const bool shown = IsPictureShown();
    // While the synchronous lighting has hold of the frame the engine is not advanced here, and
    // the frame already stored is painted.
    if (!SyncLightIdles(m_Engine, now)) {
        // The mouse takes nothing from the frame: unseen, the engine waits for the next frame
        // that is shown and then runs the passes that fell due (queued events are taken at once).
        if (!shown && m_Engine.Events().Size() == 0)
            return;
        m_Engine.AdvanceTo(now);
        SetFrame(m_Engine.GetFrame());
    }
    if (!shown)
        return;
    const std::vector<LedColor> frame = GetFrame();
    if (m_HostLighting)
        PaintFrame(frame);
    RECT logo = {};
    // A logo index that is negative or beyond the frame leaves the logo's light as it is.
    if (m_LogoLightIndex >= 0 && size_t(m_LogoLightIndex) < frame.size())
        SetButtonLight(m_LogoButton, frame[size_t(m_LogoLightIndex)], logo);
    RepaintLights(logo);
    RECT second = {};
    // Button i shows LED i. Gaps in the list are null, and the frame may be shorter than the list,
    // so both are checked.
    for (size_t i = 0; i < m_SecondLights.size() && i < frame.size(); ++i) {
        CDeviceKeyButtonUI* b = m_SecondLights[i];
        if (b && b->IsShown())
            SetButtonLight(b, frame[i], second);
    }
    RepaintLights(second);
}

// ---- page controls ----

void COlvaneMouseDevice::SelectDpiStage(int stage) {
    m_Profile.SetStageActive(stage);
    for (int i = 0; i < kDpiStageCount; ++i)
        if (auto* option = FindIndexed<COptionUI>(L"DPI_select_check_", i))
            option->Selected(i == stage, false);
}

void COlvaneMouseDevice::SetDpiStages(const std::vector<DpiStage>& stages) {
    m_DpiStages = stages;
    m_Profile.SetDPIStages(stages);
}

// A stage without a colour control gives 0, which has no alpha and so differs from every colour
// RefreshPage sets.
DWORD COlvaneMouseDevice::GetDpiColor(int stage) {
    CControlUI* c = FindIndexed<CControlUI>(L"DPI_color_option_", stage);
    return c ? c->GetBkColor() : 0;
}

void COlvaneMouseDevice::SetDpiColor(int stage, DWORD colour) {
    if (CControlUI* c = FindIndexed<CControlUI>(L"DPI_color_option_", stage))
        c->SetBkColor(colour);
}

// The three words go to the working copy and the profile together, because RefreshPage reads the
// first and SaveProfile the second.
void COlvaneMouseDevice::SetSystemOptions(uint32_t word0, uint32_t word1, uint32_t word2) {
    m_SystemOptions.Word[0] = word0;
    m_SystemOptions.Word[1] = word1;
    m_SystemOptions.Word[2] = word2;
    m_Profile.SetSystemStages(word0, word1, word2);
}

// Enables or disables a stage's layout and sets its check box. After a stage is switched off the
// remaining checked ones are counted; when just one is left its box is disabled, so that the user
// cannot switch off the last stage.
void COlvaneMouseDevice::SetDpiStageEnabled(int stage, int on) {
    CControlUI* layout = FindIndexed<CControlUI>(L"DPI_layout_", stage);
    if (!layout)
        return;
    layout->SetEnabled(on != 0);
    auto* check = FindIndexed<COptionUI>(L"DPI_enable_check_", stage);
    if (!check)
        return;
    check->Selected(on != 0, false);
    if (on)
        return;
    COptionUI* last = nullptr;
    int selected = 0;
    for (int i = 0; i < kDpiStageCount; ++i) {
        auto* c = FindIndexed<COptionUI>(L"DPI_enable_check_", i);
        if (c && c->IsSelected()) {
            ++selected;
            last = c;
        }
    }
    if (selected == 1)
        last->SetEnabled(false);
}

int COlvaneMouseDevice::IsDpiStageEnabled(int stage) {
    auto* check = FindIndexed<COptionUI>(L"DPI_enable_check_", stage);
    return check && check->IsSelected() ? 1 : 0;
}

// Shows a stage's position in its slider, edit and options. The range must have been set by
// ApplyDpiScale, and the active stage is taken from the profile. If the slider or the edit is
// missing, the rest of the stage is not updated.
void COlvaneMouseDevice::SetDpiSlider(int stage, int position) {
    auto* slider = FindIndexed<CSliderUI>(L"DPI_slider_", stage);
    if (!slider)
        return;
    slider->SetValue(position);
    auto* edit = FindIndexed<CEditUI>(L"DPI_edit_", stage);
    if (!edit)
        return;
    const bool active = stage == m_Profile.GetStageActive();
    const bool scaled = HasDpiScale();
    // The active stage's knob is the lit one of the theme. Without a scale a position means no
    // DPI: the disabled slider shows its bare track.
    const LPCTSTR thumb = !scaled  ? L""
                          : active ? L"file='common/slider_thumb_hot.png'"
                                   : L"file='common/slider_thumb.png'";
    slider->SetForeImage(scaled ? L"file='common/slider_fill.png' corner='4,0,4,0'" : L"");
    slider->SetThumbImage(thumb);
    slider->SetThumbHotImage(thumb);
    slider->SetThumbPushedImage(thumb);
    // The active stage cannot be switched off: its enable box is locked until another stage
    // becomes active and this method runs again.
    if (auto* check = FindIndexed<COptionUI>(L"DPI_enable_check_", stage))
        check->SetEnabled(!active);
    if (auto* select = FindIndexed<COptionUI>(L"DPI_select_check_", stage))
        select->Selected(active, false);
    // Without a scale no DPI can be shown; an empty edit is not mistaken for 0 DPI.
    CDuiString text;
    // The edit shows DPI while the slider holds a position, so the value is converted here and
    // back again in DpiEditToSlider.
    if (scaled)
        text.Format(L"%d", Scale().PositionToDpi(position));
    edit->SetText(text.GetData());
}

int COlvaneMouseDevice::GetDpiSlider(int stage) {
    auto* slider = FindIndexed<CSliderUI>(L"DPI_slider_", stage);
    return slider ? slider->GetValue() : 0;
}

int COlvaneMouseDevice::DpiEditToSlider(int stage) {
    auto* edit = FindIndexed<CEditUI>(L"DPI_edit_", stage);
    if (!edit)
        return 0;
    // Without a scale the edit is empty and its text cannot be converted. The stored position is
    // returned, so that saving the page does not change the stage.
    if (!HasDpiScale())
        return stage >= 0 && size_t(stage) < m_DpiStages.size() ? m_DpiStages[size_t(stage)].StageDPIX : 0;
    const CDuiString text = edit->GetText();
    // An empty edit counts as 0 DPI, as does text without a leading number, for which _wtoi gives
    // 0.
    return Scale().DpiToPosition(text.IsEmpty() ? 0 : _wtoi(text.GetData()));
}

void COlvaneMouseDevice::SetPollingRateOption(int option) {
    // An option outside the list selects the first one, so that one rate is always shown as
    // chosen.
    if (option < 0 || option >= kPollingRateCount)
        option = 0;
    for (int k = 0; k < kPollingRateCount; ++k)
        if (auto* o = FindIndexed<COptionUI>(L"polling_rate_option_", k))
            o->Selected(k == option, false);
}

// This getter and the others below for the system options read the page's controls directly and
// give 0 when the control is missing. A result of 0 is therefore not proof of a slider at its
// lowest value.
int COlvaneMouseDevice::GetPointerSpeed() {
    auto* s = Find<CSliderUI>(L"pointer_speed_slider");
    return s ? s->GetValue() : 0;
}

int COlvaneMouseDevice::GetPointerPrecision() {
    auto* o = Find<COptionUI>(L"pointer_precision_check");
    return o && o->IsSelected() ? 1 : 0;
}

// Both controls are needed; with one missing neither is changed, so the page does not show half of
// the setting.
void COlvaneMouseDevice::SetScrollOptions(int byPage, int lines) {
    auto* check = Find<COptionUI>(L"scrolls_page_check");
    auto* slider = Find<CSliderUI>(L"scroll_speed_slider");
    if (!check || !slider)
        return;
    check->Selected(byPage != 0, false);
    slider->SetValue(lines);
}

int COlvaneMouseDevice::GetScrollPage() {
    auto* o = Find<COptionUI>(L"scrolls_page_check");
    return o && o->IsSelected() ? 1 : 0;
}

int COlvaneMouseDevice::GetScrollSpeed() {
    auto* s = Find<CSliderUI>(L"scroll_speed_slider");
    return s ? s->GetValue() : 0;
}

int COlvaneMouseDevice::GetDoubleClickSpeed() {
    auto* s = Find<CSliderUI>(L"double_click_slider");
    return s ? s->GetValue() : 0;
}

int COlvaneMouseDevice::GetDoubleClickMax() {
    auto* s = Find<CSliderUI>(L"double_click_slider");
    return s ? s->GetMaxValue() : 0;
}

// Shows a settings tab and selects the option button that belongs to it. A number outside the tabs
// shows tab 0.
void COlvaneMouseDevice::ShowSettingsTab(int tab) {
    auto* layout = Find<CTabLayoutUI>(L"mouse_device_seting_layout");
    if (!layout)
        return;
    const int k = tab >= 0 && tab < layout->GetCount() ? tab : 0;
    layout->SelectItem(k);
    auto* options = Find<CContainerUI>(L"mouse_option_layout");
    if (!options)
        return;
    CDuiString want;
    // The buttons are matched by name, not by place: for tab 2 only "mouse_device_seting_option_2"
    // is selected. Other controls may therefore stand between them.
    want.Format(L"mouse_device_seting_option_%d", k);
    for (int i = 0; i < options->GetCount(); ++i) {
        CControlUI* item = options->GetItemAt(i);
        if (!item || wcscmp(item->GetClass(), L"OptionUI") != 0)
            continue;
        static_cast<COptionUI*>(item)->Selected(_wcsicmp(item->GetName().GetData(), want.GetData()) == 0,
                                                false);
    }
}

// Takes a report that the profile or DPI stage was changed on the mouse itself. The high byte is
// the kind, the low byte carries two values: 0x1123 means profile slot 3 and DPI stage 2. With
// 0x10 only the slot is used.
void COlvaneMouseDevice::OnProfileSwitchReport(uint16_t code) {
    if (!m_CommandChannel.m_Open.load())
        return;
    const uint8_t hi = uint8_t(code >> 8);
    const uint8_t lo = uint8_t(code);
    if (hi != 0x10 && hi != 0x11)
        return;
    m_LightState[0] = lo & 0x0F;
    // The second value names the active DPI stage; one the mouse does not have is not taken.
    if (hi == 0x11 && (lo >> 4) < kDpiStageCount)
        m_DeviceRecord.ActiveStage = (lo >> 4) & 0x0F;
    else if (hi == 0x11)
        DebugLogF(L"COlvaneMouseDevice: DPI stage %u from the mouse is not one of its stages\n",
                  unsigned(lo >> 4));
    RefreshPage();
}

// ---- key settings ----

CDuiString COlvaneMouseDevice::Translate(LPCTSTR id) const {
    auto* translator = Find<CLabelUI>(L"text_test");
    if (!translator)
        return id;
    translator->SetResourceText(true);
    translator->SetText(id);
    return translator->GetText();
}

// Names an assignment for the page. The namer refers to this object and the macro names, and lives
// only during the call. An assignment it cannot name gives an empty label, which RefreshKeyList
// skips.
CDuiString COlvaneMouseDevice::KeyLabel(const KeyRecord& r) const {
    const CKeyLabelNamer namer([this](LPCTSTR id) { return Translate(id); }, m_MacroNames);
    CDuiString label;
    return namer.NameMouseKey(r, label) ? label : CDuiString();
}

// Sets the tooltip of a button and its row in the assignment list. The row number equals the key
// number, so rows may not be left out or sorted. An index without a button changes nothing.
void COlvaneMouseDevice::SetKeyRow(int index, CDuiString label) {
    if (index < 0 || size_t(index) >= m_KeyButtons.size() || !m_KeyButtons[size_t(index)])
        return;
    CDeviceKeyButtonUI* button = m_KeyButtons[size_t(index)];
    const CDuiString title =
        size_t(index) < MouseKeyTable::kFunctionCount ? Translate(kMouseButtonNames[index]) : CDuiString();
    button->SetUserToolTitle(title.GetData());
    button->SetUserToolText(label.GetData());
    auto* list = Find<CListUI>(L"device_setkeyinfo_list");
    if (!list)
        return;
    // Missing rows up to the index are made first. For index 3 in an empty list four rows are
    // added; rows 0 to 2 stay hidden until their own key is set.
    while (list->GetCount() <= index) {
        auto* row = new CListContainerElementUI;
        row->SetFixedHeight(25);
        auto* own = new CLabelUI;
        own->SetFixedWidth(200);
        // The rows stay disabled (the list only displays), so their labels keep their colours when disabled.
        own->SetTextColor(0xFFFFFFFF);
        own->SetDisabledTextColor(0xFFFFFFFF);
        auto* assigned = new CLabelUI;
        assigned->SetFixedWidth(180);
        assigned->SetTextColor(0xFF0099FF);
        assigned->SetDisabledTextColor(0xFF0099FF);
        assigned->SetTextStyle(assigned->GetTextStyle() | DT_END_ELLIPSIS);
        row->Add(own);
        row->Add(assigned);
        row->SetVisible(false);
        row->SetEnabled(false);
        // The list takes over the row, and the row its two labels, so none of them is deleted
        // here.
        list->Add(row);
    }
    auto* row = dynamic_cast<CContainerUI*>(list->GetItemAt(index));
    if (!row || row->GetCount() < 2)
        return;
    row->GetItemAt(0)->SetText(title.GetData());
    row->GetItemAt(1)->SetText(label.GetData());
    // A key whose button is hidden, as on a mouse without that button, gets no visible row either.
    row->SetVisible(button->IsShown());
}

// Rebuilds the list from the assignments. The list is emptied first, so a key that no longer has a
// label leaves no old row. Without the list control the tooltips are still updated.
void COlvaneMouseDevice::RefreshKeyList() {
    auto* list = Find<CListUI>(L"device_setkeyinfo_list");
    if (list)
        list->RemoveAll();
    const std::vector<KeyAssignmentRecord> records = m_KeyRecords;
    for (size_t i = 0; i < records.size() && i < m_KeyButtons.size(); ++i) {
        const CDuiString label = KeyLabel(records[i].Assignment);
        if (!label.IsEmpty())
            SetKeyRow(int(i), label);
    }
    SetLogoTooltip();
    if (list) {
        list->SetVisible(true);
        list->Invalidate();
    }
}

void COlvaneMouseDevice::SetLogoTooltip() {
    if (!m_LogoButton)
        return;
    CDuiString text = Translate(L"Light_Set") + L"\n" + Translate(L"Overall_Light_Set");
    const int m = m_LightState[1];
    // Modes 0 to 11 are built-in and have names to translate. From 12 on they are the user's own,
    // counted from 0 again: mode 13 is user name 1 and is shown as written.
    if (m < 12 && size_t(m) < m_DefaultLightNames.size())
        text += Translate(m_DefaultLightNames[size_t(m)].GetData());
    else if (m >= 12 && size_t(m - 12) < m_UserLightNames.size())
        text += m_UserLightNames[size_t(m - 12)];
    m_LogoButton->SetUserToolTitle(L"Logo");
    m_LogoButton->SetUserToolText(text.GetData());
}

// Opens the key settings for a key and moves the editing mark to it. The number is stored even
// when it has no record, so SetSelectedKeyRecord checks it again.
void COlvaneMouseDevice::SelectKey(int key) {
    m_SelectedKey = key;
    if (m_KeySetControl)
        m_KeySetControl->ShowKeySetLayout(true);
    if (key < 0 || size_t(key) >= m_KeyRecords.size())
        return;
    for (size_t i = 0; i < m_KeyButtons.size(); ++i) {
        CDeviceKeyButtonUI* b = m_KeyButtons[i];
        if (!b)
            continue;
        if (b->GetEditingFlag() == 0) {
            if (int(i) == key) {
                b->SetKeySetFlag(0);
                b->SetEditingFlag(1);
            }
        } else if (i < m_KeyRecords.size() &&
                   m_KeyRecords[i].Assignment.IsSameAssignment(m_KeyRecords[i].DefaultAssignment)) {
            b->SetKeySetFlag(1);
            b->SetEditingFlag(0);
        }
    }
    if (m_KeySetControl)
        m_KeySetControl->ShowMouseKey(m_KeyRecords[size_t(key)]);
}

// Marks all buttons as default without looking at the records. Use MarkChangedKeys when the marks
// have to follow the assignments.
void COlvaneMouseDevice::ResetKeyMarks() {
    for (CDeviceKeyButtonUI* b : m_KeyButtons)
        if (b)
            b->SetKeySetFlag(1);
}

// Sets each button's mark from its record and ends any editing state. Buttons without a record
// keep their marks.
void COlvaneMouseDevice::MarkChangedKeys() {
    for (size_t i = 0; i < m_KeyButtons.size() && i < m_KeyRecords.size(); ++i) {
        CDeviceKeyButtonUI* b = m_KeyButtons[i];
        if (!b)
            continue;
        b->SetKeySetFlag(m_KeyRecords[i].Assignment.IsSameAssignment(m_KeyRecords[i].DefaultAssignment) ? 1
                                                                                                        : 0);
        b->SetKeyUnsetFlag(1);
        b->SetEditingFlag(0);
    }
}

// The working copy and the profile are set together; the table sent to the mouse and the saved
// file then agree.
void COlvaneMouseDevice::SetKeyRecords(std::vector<KeyAssignmentRecord> records) {
    m_KeyRecords = std::move(records);
    m_Profile.SetKeyList(m_KeyRecords);
}

// Changes the working copy only. The profile gets the record when the whole list is passed to
// SetKeyRecords, so a caller that wants it saved has to do that too.
void COlvaneMouseDevice::SetSelectedKeyRecord(KeyAssignmentRecord record) {
    if (m_SelectedKey < 0 || size_t(m_SelectedKey) >= m_KeyRecords.size())
        return;
    m_KeyRecords[size_t(m_SelectedKey)] = record;
}

// Keeps the second set of assignments in the working copy and in the profile, as SetKeyRecords
// does for the first.
void COlvaneMouseDevice::SetSecondaryKeyRecords(std::vector<KeyAssignmentRecord> records) {
    m_SecondaryKeyRecords = std::move(records);
    m_Profile.SetSecondaryKeyList(m_SecondaryKeyRecords);
}
