/*
 * Runs the headset's audio settings and the sending of its light frames, with the shared lighting
 * work left to the base class. m_AudioStages and m_BandValues hold the current audio state:
 * LoadProfile fills them from the profile document, ReadAudioState then overlays the microphone,
 * monitor and voice-changer values the headset reports, and RefreshPage shows the result. A change
 * made on the page goes through a handler that writes the audio library property, updates this
 * state and, except for a single slider move, saves the profile. StartAudioSdk must have found the
 * endpoints before the properties can be reached.
 */
#include "devices/accessory/OlvaneHS6533Device.h"

#include <dbt.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "devices/accessory/ConfDeviceRecord.h"
#include "devices/accessory/ConfLibModule.h"
#include "devices/accessory/ConfProperty.h"
#include "devices/accessory/HeadsetLightFrame.h"
#include "devices/accessory/HeadsetLightReport.h"
#include "link/files/DebugLog.h"
#include "link/hid/HidOs.h"
#include "pages/panels/MagicControlUI.h"
#include "pages/panels/Voice6533ControlUI.h"
#include "pages/panels/DeviceProfileUI.h"
#include "pages/panels/LightControlUI.h"

using namespace DuiLib;

IMPLEMENT_DUICONTROL(COlvaneHS6533Device)

const std::array<std::array<int, COlvaneHS6533Device::kBandCount>, 12> COlvaneHS6533Device::kEqPresets = {{
    {7, 11, 2, -3, -1, 4, 9, 12, 9, 5},
    {7, 11, 6, -3, -11, -1, 6, 13, 6, 13},
    {10, 4, 0, -3, -4, -3, -2, -1, 0, 0},
    {2, 1, -2, -3, -5, -7, 0, 4, 9, 8},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {7, 14, -13, -6, -1, 8, 13, 7, 2, 6},
    {14, 10, 4, 0, -4, -3, -1, 1, 2, 3},
    {2, 1, -2, -3, -5, -1, 7, 11, 15, 13},
    {8, 2, -4, -8, 1, 3, 8, 11, 14, 16},
    {-3, 4, 10, 0, -11, 3, 9, 13, 6, 0},
    {18, 14, 8, 2, -3, -6, -1, 2, 5, 6},
    {2, 1, -2, -4, -8, 4, 12, 16, 18, 15},
}};

namespace {

// Indexed by slider number, the same index as in m_BandValues and the voice panel, so the order
// here decides which band a slider changes: band 0 writes EQ_Slider1.
const wchar_t* const kBandProperty[COlvaneHS6533Device::kBandCount] = {
    L"EQ_Slider1", L"EQ_Slider2", L"EQ_Slider3", L"EQ_Slider4", L"EQ_Slider5",
    L"EQ_Slider6", L"EQ_Slider7", L"EQ_Slider8", L"EQ_Slider9", L"EQ_Slider10",
};

// Asked for again at each use rather than kept, so calls made after FindAudioEndpoints work with
// the endpoint it found.
const ConfEndpointDescriptor& Play() {
    return PlaybackEndpoint().endpoint;
}
const ConfEndpointDescriptor& Rec() {
    return RecordingEndpoint().endpoint;
}

int ClampLevel(int value) {
    return std::clamp(value, 0, 100);
}

// A get that fails sets the default; what a get returns is not kept.
void DefaultInt(const ConfEndpointDescriptor& e, const wchar_t* property, const ConfExtra& getExtra,
                const ConfExtra& setExtra) {
    std::wstring text;
    if (!ConfGetText(e, property, getExtra, &text))
        ConfSetInt(e, property, 0, setExtra);
}
void DefaultFloat(const ConfEndpointDescriptor& e, const wchar_t* property, const ConfExtra& extra) {
    std::wstring text;
    if (!ConfGetText(e, property, extra, &text))
        ConfSetFloat(e, property, 0.0f, extra);
}

} // namespace

// The base owns the profile document. m_HeadsetProfile is a second, typed pointer to that same
// object, and the static_cast holds because the object is created here as a CHs6533Profiledata.
// Putting another document in m_Profile would leave the typed pointer dangling.
COlvaneHS6533Device::COlvaneHS6533Device()
    : COlvaneAccessoryDevice(7, kLedCount, CAccessoryLightEngine::Headset,
                             std::make_unique<CHs6533Profiledata>()),
      m_BandValues(size_t(kBandCount), 0) {
    m_HeadsetProfile = static_cast<CHs6533Profiledata*>(m_Profile.get());
    m_LightListIndex = kLightListIndex;
}

// The engine and the listeners stop here, while this class's members and overrides still exist;
// once the base destructor runs, virtual calls no longer reach them. The panels were looked up,
// not created, by this class, so their pointers are dropped without a delete.
COlvaneHS6533Device::~COlvaneHS6533Device() {
    StopLightThread();
    StopListeners();
    if (m_DeviceNotify)
        UnregisterDeviceNotification(m_DeviceNotify);
    m_Voice = nullptr;
    m_Magic = nullptr;
}

LPCTSTR COlvaneHS6533Device::GetClass() const {
    return L"OlvaneHS6533Device";
}

SkinControlList COlvaneHS6533Device::SkinControls() {
    return {
        SkinControl<CContainerUI>(L"hs6533_device_key_light"),
        SkinControl<CDeviceProfileUI>(L"DeviceProfileItem"),
        SkinControl<CLightControlUI>(L"LightControlItem"),
        SkinControl<CMagicControlUI>(L"MagicControlItem"),
        SkinControl<CVoice6533ControlUI>(L"Voice6533ControlItem"),
        SkinControl<CTabLayoutUI>(L"device_function_switch"),
        SkinControl<CTabLayoutUI>(L"device_key_function_switch"),
    };
}

// Audio starts with the page and does not wait for the headset's command channel; OnConnected
// reads the audio state again later.
void COlvaneHS6533Device::InitPage() {
    COlvaneUSBDevice::InitPage();
    StartAudioSdk();
}

void COlvaneHS6533Device::BindPageControls() {
    COlvaneAccessoryDevice::BindPageControls();
    // Cleared before the early return, so binding again without a picture leaves null rather than
    // pointers to old panels. The audio handlers test for null before they use a panel.
    m_Magic = nullptr;
    m_Voice = nullptr;
    if (!IsPictureBound())
        return;
    // The dynamic_cast yields null when the skin has no such control or gives the name to another
    // class; the page then works without that panel. The names and classes must agree with
    // SkinControls.
    m_Magic = dynamic_cast<CMagicControlUI*>(m_pManager->FindSubControlByName(this, L"MagicControlItem"));
    if (m_Magic)
        m_Magic->SetDeviceType(m_DeviceType);
    m_Voice =
        dynamic_cast<CVoice6533ControlUI*>(m_pManager->FindSubControlByName(this, L"Voice6533ControlItem"));
    if (m_Voice)
        m_Voice->SetDeviceType(m_DeviceType);
}

// The order matters: LoadProfile replaces the whole of m_AudioStages, so what the headset reports
// has to be read after it, and RefreshPage comes third to show the merged values.
void COlvaneHS6533Device::OnConnected() {
    LoadProfile();
    ReadAudioState();
    RefreshPage();
    StartLightThread();
}

int COlvaneHS6533Device::LoadProfile() {
    COlvaneAccessoryDevice::LoadProfile();
    m_AudioStages = m_HeadsetProfile->GetSystemSetStages();
    // Band values live in two places in the profile: custom presets by their list index, the
    // built-in types by type number. EqType decides which one is read.
    if (m_AudioStages.EqType == CHs6533Profiledata::kCustomEqType)
        SetBandValues(m_HeadsetProfile->GetCustomEQHzValueInfo(m_AudioStages.CustomEqSeletIndex));
    else
        SetBandValues(m_HeadsetProfile->GetEQHzValueInfo(m_AudioStages.EqType));
    // Names beyond the limit are cut off, which keeps the list within the same bound that
    // SaveCustomEq checks before it adds one.
    m_CustomNames = m_HeadsetProfile->GetCustomEQNameInfo();
    if (m_CustomNames.size() > size_t(CHs6533Profiledata::kMaxCustomEqCount))
        m_CustomNames.resize(size_t(CHs6533Profiledata::kMaxCustomEqCount));
    return 1;
}

void COlvaneHS6533Device::SetBandValues(std::vector<int> values) {
    // A profile may hold fewer or more than ten bands, or values no slider can show.
    values.resize(size_t(kBandCount), 0);
    // Length is settled first, then range: {25, -30} becomes {20, -20} followed by eight zeros.
    for (int& v : values)
        v = std::clamp(v, kBandMin, kBandMax);
    m_BandValues = std::move(values);
}

void COlvaneHS6533Device::ShowBands() {
    if (!m_Voice)
        return;
    for (int i = 0; i < kBandCount; ++i)
        m_Voice->SetEqHzValue(i, m_BandValues[size_t(i)]);
}

// Sends the values alone. SelectEqPreset and ApplyEq set Enable_EQ_GFX to 1 before they call this.
void COlvaneHS6533Device::SendBands() {
    for (int i = 0; i < kBandCount; ++i)
        ConfSetInt(Play(), kBandProperty[i], m_BandValues[size_t(i)], ConfExtra::None());
}

// Stores the whole structure, so fields changed earlier without a save, such as those set by
// ReadAudioState, are written along with the caller's change.
void COlvaneHS6533Device::StoreAndSave() {
    m_HeadsetProfile->SetSystemSetStages(m_AudioStages);
    SaveProfile();
}

void COlvaneHS6533Device::RefreshPage() {
    COlvaneAccessoryDevice::RefreshPage();
    const Hs6533SystemSetStages& s = m_AudioStages;
    if (m_Magic) {
        m_Magic->SetMagicEnable(s.MagicEnable != 0);
        m_Magic->SelectMagicOption(s.MagicType);
    }
    if (!m_Voice)
        return;
    m_Voice->SetMicInSelect(s.MicInSelect != 0);
    m_Voice->SetMicInValue(s.MicInValue);
    m_Voice->SetMicMoniterSelect(s.MicMoniterSelect != 0);
    m_Voice->SetMicMoniterValue(s.MicMoniterValue);
    m_Voice->SelectEqOption(s.EqType);
    // The list is emptied first because a refresh can happen repeatedly and would otherwise add
    // the names again. The selection follows the filling, since the index refers to the entries
    // just added.
    m_Voice->RemoveAllCustomEq();
    for (const CDuiString& name : m_CustomNames)
        m_Voice->AddCustomEqName(name);
    m_Voice->SelectCustomEq(s.CustomEqSeletIndex);
    m_Voice->EnableCustomEqOptions(s.EqType == CHs6533Profiledata::kCustomEqType);
    ShowBands();
}

void COlvaneHS6533Device::PushLightFrame() {
    if (!IsLightControlled())
        return;
    // The base step goes first, as SendLightFrame takes its colours from GetFrame afterwards.
    // Without light control neither of the two runs.
    COlvaneAccessoryDevice::PushLightFrame();
    SendLightFrame();
}

void COlvaneHS6533Device::SendLightFrame() {
    HANDLE handle = m_CommandChannel.m_WiredDevice.m_Handle;
    if (!handle || !IsCommandChannelOpen())
        return;
    const std::vector<LedColor> colors = GetFrame();
    const HeadsetLightReport::FrameReports reports =
        HeadsetLightReport::EncodeFrame(HeadsetLightFrame::FromColors(colors.data(), colors.size()));
    // The report is const in this loop while the call takes a writable buffer, hence the copy.
    for (const HeadsetLightReport::Bytes& report : reports) {
        // A lost report is made good by the next frame, 50 ms later.
        HeadsetLightReport::Bytes copy = report;
        HidOs().SetOutputReport(handle, copy.data(), ULONG(copy.size()));
    }
}

AccessoryConfigRecord::Bytes COlvaneHS6533Device::EncodeConfig(const AccessoryConfigRecord& record) const {
    // Copies the shared fields into the base part of a headset record, so that the headset's own
    // Encode does the work instead of the base record's.
    HeadsetConfigRecord headset;
    static_cast<AccessoryConfigRecord&>(headset) = record;
    return headset.Encode();
}

void COlvaneHS6533Device::ShowAudioMessage(LPCTSTR text) {
    DebugLogF(L"%ls\n", text);
    // Without a main window (a page under test) the trace stands alone.
    if (m_MainWindow)
        MessageBoxW(m_MainWindow, text, L"", MB_OK);
}

void COlvaneHS6533Device::StartAudioSdk() {
    // RegisterAudioNotification: the audio-device notices, wanted only before Vista.
    if (!IsVistaOrLater() && m_MainWindow) {
        // An earlier registration is released first, so starting the audio twice does not leak its
        // handle.
        if (m_DeviceNotify)
            UnregisterDeviceNotification(m_DeviceNotify);
        DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
        filter.dbcc_size = 32;
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        filter.dbcc_classguid = {
            0x6994AD04, 0x93EF, 0x11D0, {0xA3, 0xCC, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};
        m_DeviceNotify = RegisterDeviceNotificationW(m_MainWindow, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
        m_WinmmMessage = RegisterWindowMessageW(L"winmm_devicechange");
    }
    // Without the library the page keeps the values of the profile, and no endpoint is looked for.
    if (!LoadConfLib())
        return;
    if (HeadsetAudioLib().ConfLibInit() != 0)
        ShowAudioMessage(L"ConfLibInit called failed!");
    HeadsetAudioLib().CreateDeviceList();
    int32_t count = 0;
    HeadsetAudioLib().GetDeviceCount(kConfPlayback, &count);
    if (count == 0)
        return;
    // Endpoints come first because Play() and Rec() are used by both calls below. Defaults come
    // before the reading, so a property that had no value can already answer with its default.
    FindAudioEndpoints();
    InitAudioDefaults();
    ReadAudioState();
}

void COlvaneHS6533Device::InitAudioDefaults() {
    const ConfExtra none = ConfExtra::None();
    DefaultInt(Play(), L"VirtualSurroundEffectControl", ConfExtra::Surround(), ConfExtra::Surround());
    // Read with one extra and written with another, which is why DefaultInt takes two.
    DefaultInt(Rec(), L"Enable_ENC_LFX", ConfExtra::Word(0), none);
    DefaultFloat(Rec(), L"VolumeControl", ConfExtra::Microphone());
    DefaultInt(Play(), L"Enable_EQ_GFX", none, none);
    for (const wchar_t* band : kBandProperty)
        DefaultInt(Play(), band, none, none);
    for (const wchar_t* p : {L"Enable_RFX_GFX", L"RFX_ENVIRONMENT", L"RFX_ROOMSIZE"})
        DefaultInt(Play(), p, none, none);
    DefaultInt(Rec(), L"MuteControl", none, none);
    DefaultFloat(Rec(), L"VolumeScalarControl", ConfExtra::Microphone());
    DefaultFloat(Rec(), L"AAVolumeControl", ConfExtra::Monitor());
    DefaultInt(Rec(), L"AAMuteControl", none, none);
    DefaultFloat(Rec(), L"AAVolumeScalarControl", ConfExtra::Monitor());
    DefaultInt(Rec(), L"Enable_MAGICVOICE", none, none);
    DefaultInt(Rec(), L"MagicVoice_Selection", none, none);
}

// A value that can't be read leaves its field as it was, so the profile's setting stays in force.
// Nothing is shown or saved here; callers refresh the page themselves.
void COlvaneHS6533Device::ReadAudioState() {
    const ConfExtra none = ConfExtra::None();
    Hs6533SystemSetStages& s = m_AudioStages;
    int32_t word = 0;
    double real = 0;
    if (ConfGetInt(Rec(), L"MuteControl", none, &word)) {
        m_MicMute = word != 0;
        // The library reports mute while the profile holds "switched on", so the sense is
        // inverted: a word of 0 gives MicInSelect 1.
        s.MicInSelect = word == 0 ? 1 : 0;
    }
    // Rounded, not truncated: 0.29 has no exact binary form, and times 100 it comes out just below
    // 29, which a plain cast would turn into 28. The clamp keeps the level within 0 to 100.
    if (ConfGetReal(Rec(), L"VolumeScalarControl", ConfExtra::Microphone(), &real))
        s.MicInValue = ClampLevel(int(std::lround(real * 100.0)));
    std::wstring text;
    // The text itself is not used. That the property can be read is the condition for reading the
    // monitor's mute and level.
    if (ConfGetText(Rec(), L"GetAAMaxVol", none, &text)) {
        if (ConfGetInt(Rec(), L"AAMuteControl", none, &word)) {
            m_MonitorMute = word != 0;
            s.MicMoniterSelect = word == 0 ? 1 : 0;
        }
        if (ConfGetReal(Rec(), L"AAVolumeScalarControl", ConfExtra::Monitor(), &real))
            s.MicMoniterValue = ClampLevel(int(std::lround(real * 100.0)));
        for (const wchar_t* band : kBandProperty)
            ConfGetInt(Play(), band, none, &word);
    }
    // The enable word counts only when the recording endpoint has the voice feature bit; otherwise
    // the profile's MagicEnable is kept.
    const bool magicReadable = (RecordingEndpoint().features[0] & ConfDeviceRecord::kMagicVoiceFeature) != 0;
    if (ConfGetInt(Rec(), L"Enable_MAGICVOICE", none, &word) && magicReadable)
        s.MagicEnable = word;
    // The library counts voices from 0 and the profile from 1, so a word of 2 becomes MagicType 3.
    // SelectMagicVoice makes the opposite step.
    if (ConfGetInt(Rec(), L"MagicVoice_Selection", none, &word) && word >= 0 && word <= 3)
        s.MagicType = word + 1;
}

void COlvaneHS6533Device::SelectEqPreset(int type) {
    if (type <= 0 || type > CHs6533Profiledata::kCustomEqType)
        return;
    // Custom has no row in kEqPresets; its bands come from the selected custom preset through
    // ApplyEq. That call returns without storing anything when none is selected, so the save here
    // is what keeps the new type.
    if (type == CHs6533Profiledata::kCustomEqType) {
        m_AudioStages.EqType = type;
        if (m_Voice) {
            m_Voice->SelectEqOption(type);
            m_Voice->EnableCustomEqOptions(true);
        }
        ApplyEq();
        StoreAndSave();
        return;
    }
    // Types start at 1 and rows at 0: type 3 takes row 2, which begins 10, 4, 0.
    const std::array<int, kBandCount>& preset = kEqPresets[size_t(type - 1)];
    ConfSetInt(Play(), L"Enable_EQ_GFX", 1, ConfExtra::None());
    SetBandValues(std::vector<int>(preset.begin(), preset.end()));
    ShowBands();
    SendBands();
    m_AudioStages.EqType = type;
    if (m_Voice) {
        m_Voice->SelectEqOption(type);
        m_Voice->EnableCustomEqOptions(false);
    }
    m_HeadsetProfile->SetSystemSetStages(m_AudioStages);
    // The bands are stored under the type as well, because LoadProfile reads them from the profile
    // and not from kEqPresets.
    m_HeadsetProfile->SetEQHzValueInfo(type, m_BandValues);
    SaveProfile();
}

// Handles one slider move. The value reaches the headset and m_BandValues at once, but the
// profile's bands stay unchanged until SaveCustomEq.
void COlvaneHS6533Device::SetEqBand(int band) {
    if (band < 0 || band >= kBandCount || !m_Voice)
        return;
    // Moving a slider under a built-in type turns the setting into a custom one. The list
    // selection is cleared, since SaveCustomEq without a name overwrites the selected preset.
    if (m_AudioStages.EqType != CHs6533Profiledata::kCustomEqType) {
        m_AudioStages.EqType = CHs6533Profiledata::kCustomEqType;
        m_Voice->SelectEqOption(CHs6533Profiledata::kCustomEqType);
        m_Voice->SelectCustomEq(-1);
        m_Voice->EnableCustomEqOptions(true);
    }
    const int value = std::clamp(m_Voice->GetEqHzValue(band), kBandMin, kBandMax);
    m_BandValues[size_t(band)] = value;
    ConfSetInt(Play(), kBandProperty[band], value, ConfExtra::None());
}

// Makes the custom preset selected in the panel current; without a panel or a selection nothing
// changes. EqType is left alone, so SelectEqPreset sets it before calling.
void COlvaneHS6533Device::ApplyEq() {
    const int p = m_Voice ? m_Voice->GetCustomEqCurSel() : -1;
    if (p < 0)
        return;
    SetBandValues(m_HeadsetProfile->GetCustomEQHzValueInfo(p));
    ConfSetInt(Play(), L"Enable_EQ_GFX", 1, ConfExtra::None());
    ShowBands();
    SendBands();
    m_AudioStages.CustomEqSeletIndex = p;
    StoreAndSave();
}

int COlvaneHS6533Device::SaveCustomEq() {
    if (!m_Voice)
        return -1;
    const CDuiString name = m_Voice->GetCustomEqName();
    std::vector<int> bands(size_t(kBandCount), 0);
    // Takes all ten sliders into the local copy and the current state together. It is called after
    // the checks, so a refused save leaves m_BandValues untouched.
    auto readSliders = [&] {
        for (int i = 0; i < kBandCount; ++i)
            bands[size_t(i)] = std::clamp(m_Voice->GetEqHzValue(i), kBandMin, kBandMax);
        m_BandValues = bands;
    };
    // No name means overwriting the selected preset; a name means adding a new one.
    if (name.IsEmpty()) {
        const int p = m_Voice->GetCustomEqCurSel();
        if (p < 0)
            return -1;
        readSliders();
        m_AudioStages.CustomEqSeletIndex = p;
        m_HeadsetProfile->SetSystemSetStages(m_AudioStages);
        m_HeadsetProfile->SetCustomEQHzValueInfo(p, bands);
        SaveProfile();
        return 1;
    }
    const int count = m_Voice->GetCustomEqCount();
    if (count >= CHs6533Profiledata::kMaxCustomEqCount)
        return -1;
    // Case is ignored, so "Rock" is refused when "rock" is listed. This runs before the panel or
    // the profile is touched.
    for (int i = 0; i < count; ++i)
        if (_wcsicmp(m_Voice->GetCustomEqNameAt(i).GetData(), name.GetData()) == 0)
            return 0;
    m_Voice->AddCustomEqName(name);
    m_CustomNames.push_back(name);
    readSliders();
    // The new entry is last in the panel list, and that index is also its band slot in the
    // profile: with two presets listed, the third gets index 2.
    const int position = m_Voice->GetCustomEqCount() - 1;
    m_AudioStages.CustomEqSeletIndex = position;
    m_Voice->SelectCustomEq(position);
    m_HeadsetProfile->SetSystemSetStages(m_AudioStages);
    m_HeadsetProfile->SetCustomEQHzValueInfo(position, bands);
    m_HeadsetProfile->SetCustomEQNameInfo(m_CustomNames);
    SaveProfile();
    return 1;
}

void COlvaneHS6533Device::DeleteCustomEq() {
    const int p = m_Voice ? m_Voice->GetCustomEqCurSel() : -1;
    if (p < 0)
        return;
    m_Voice->RemoveCustomEqAt(p);
    const int c = m_Voice->GetCustomEqCount();
    // Closes the gap so that slots and names keep the same index. Deleting 1 of 4 leaves c = 3:
    // slot 2 moves to 1, then 3 to 2. Going upwards reads each slot before it is overwritten.
    for (int q = p; q < c; ++q)
        m_HeadsetProfile->SetCustomEQHzValueInfo(q, m_HeadsetProfile->GetCustomEQHzValueInfo(q + 1));
    if (c > 0) {
        m_CustomNames.clear();
        for (int i = 0; i < c; ++i)
            m_CustomNames.push_back(m_Voice->GetCustomEqNameAt(i));
        m_AudioStages.CustomEqSeletIndex = 0;
        m_Voice->SelectCustomEq(0);
        m_HeadsetProfile->SetSystemSetStages(m_AudioStages);
        SetBandValues(m_HeadsetProfile->GetCustomEQHzValueInfo(0));
        ShowBands();
        m_HeadsetProfile->SetCustomEQNameInfo(m_CustomNames);
    } else {
        // With the last custom preset gone there is nothing left to select, so the page falls back
        // to built-in type 1 and its stored bands.
        m_CustomNames.clear();
        m_HeadsetProfile->SetCustomEQNameInfo(m_CustomNames);
        m_Voice->SelectEqOption(1);
        m_AudioStages.EqType = 1;
        m_HeadsetProfile->SetSystemSetStages(m_AudioStages);
        SetBandValues(m_HeadsetProfile->GetEQHzValueInfo(1));
        ShowBands();
        m_Voice->EnableCustomEqOptions(false);
    }
    SaveProfile();
}

void COlvaneHS6533Device::SetVolume(bool monitor) {
    if (!m_Voice)
        return;
    const int v = ClampLevel(monitor ? m_Voice->GetMicMoniterValue() : m_Voice->GetMicInValue());
    // The page works in percent and the library in fractions, so 57 is sent as 0.57.
    // ReadAudioState converts back.
    const float scalar = float(double(v) / 100.0);
    // When the headset refuses the level, the profile keeps the old one.
    if (!ConfSetFloat(Rec(), monitor ? L"AAVolumeScalarControl" : L"VolumeScalarControl", scalar,
                      monitor ? ConfExtra::Monitor() : ConfExtra::Microphone()))
        return;
    (monitor ? m_AudioStages.MicMoniterValue : m_AudioStages.MicInValue) = v;
    StoreAndSave();
}

void COlvaneHS6533Device::SetMicInVolume() {
    SetVolume(false);
}

void COlvaneHS6533Device::SetMicMonitorVolume() {
    SetVolume(true);
}

void COlvaneHS6533Device::ToggleMute(bool monitor) {
    // A reference to the chosen flag, so the assignment after a successful write updates the right
    // member. Until then it holds the old state, which the failure path needs.
    int& mute = monitor ? m_MonitorMute : m_MicMute;
    const int muted = mute ? 0 : 1;
    auto show = [&](int m) {
        if (!m_Voice)
            return;
        if (monitor)
            m_Voice->SetMicMoniterSelect(m == 0);
        else
            m_Voice->SetMicInSelect(m == 0);
    };
    show(muted);
    if (!ConfSetInt(Rec(), monitor ? L"AAMuteControl" : L"MuteControl", muted, ConfExtra::None())) {
        // The headset kept its state, so the option shows it again.
        show(mute);
        return;
    }
    mute = muted;
    (monitor ? m_AudioStages.MicMoniterSelect : m_AudioStages.MicInSelect) = muted ? 0 : 1;
    StoreAndSave();
}

void COlvaneHS6533Device::ToggleMicInMute() {
    ToggleMute(false);
}

void COlvaneHS6533Device::ToggleMicMonitorMute() {
    ToggleMute(true);
}

void COlvaneHS6533Device::ToggleMagicVoice() {
    if (!m_Magic)
        return;
    // The panel's switch is the source here: its present state is read and carried over, not
    // inverted as in ToggleMute.
    const bool on = m_Magic->IsMagicEnable();
    m_Magic->EnableMagicOptions(on);
    ConfSetInt(Rec(), L"Enable_MAGICVOICE", on ? 1 : 0, ConfExtra::None());
    // Switching the voice changer on also turns the microphone echo off; switching it off leaves
    // the echo setting alone.
    if (on)
        ConfSetInt(Rec(), L"Enable_MICECHO", 0, ConfExtra::None());
    m_AudioStages.MagicEnable = on ? 1 : 0;
    StoreAndSave();
}

void COlvaneHS6533Device::SelectMagicVoice(int preset) {
    if (preset < 1 || preset > CMagicControlUI::kVoiceCount)
        return;
    // Presets start at 1 on the page and in the profile, but at 0 in the library: preset 1 is sent
    // as 0, while MagicType stores 1.
    ConfSetInt(Rec(), L"MagicVoice_Selection", preset - 1, ConfExtra::None());
    m_AudioStages.MagicType = preset;
    if (m_Magic)
        m_Magic->SelectMagicOption(preset);
    StoreAndSave();
}
