#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "devices/accessory/HeadsetConfigRecord.h"
#include "devices/accessory/OlvaneAccessoryDevice.h"
#include "pages/common/SkinContract.h"
#include "link/profiles/Hs6533Profiledata.h"

class CMagicControlUI;
class CVoice6533ControlUI;

// The headset's page and model (device type 7, 13 LEDs). Its lighting works as the mouse pad's,
// and every painted frame also goes to the headset as twelve light reports. Its audio settings go
// through the audio configuration library (HeadsetAudioLib), shown in the voice and voice-changer
// panels, stored in the profile and saved. Thread rule as COlvaneAccessoryDevice; the library is
// called on the UI thread only.
class COlvaneHS6533Device : public COlvaneAccessoryDevice {
    DECLARE_DUICONTROL(COlvaneHS6533Device)
public:
    static constexpr int kLedCount = 13;
    static constexpr int kLightListIndex = 3;
    static constexpr int kBandCount = CHs6533Profiledata::kBandCount;
    static constexpr int kBandMin = -20;
    static constexpr int kBandMax = 20;
    static const std::array<std::array<int, kBandCount>, 12> kEqPresets;

    COlvaneHS6533Device();
    ~COlvaneHS6533Device() override;
    // The controls the page's code looks up by name, with the classes it drives them as.
    static SkinControlList SkinControls();

    LPCTSTR GetClass() const override;
    void InitPage() override;
    void BindPageControls() override;
    void OnConnected() override;
    int LoadProfile() override;
    void RefreshPage() override;
    // Paints the frame and sends it to the headset on channel A's wired handle.
    void PushLightFrame() override;
    void SendLightFrame();

    // Audio (Part of the page's handlers; UI thread).
    void StartAudioSdk();
    void InitAudioDefaults();
    void ReadAudioState();
    void SelectEqPreset(int type);
    void SetEqBand(int band);
    void ApplyEq();
    // 1 saved, 0 the name is already listed, -1 nothing done.
    int SaveCustomEq();
    void DeleteCustomEq();
    void SetMicInVolume();
    void ToggleMicInMute();
    void SetMicMonitorVolume();
    void ToggleMicMonitorMute();
    void ToggleMagicVoice();
    void SelectMagicVoice(int preset);

    const Hs6533SystemSetStages& GetAudioStages() const { return m_AudioStages; }
    const std::vector<int>& GetBandValues() const { return m_BandValues; }
    CHs6533Profiledata& GetHeadsetProfile() { return *m_HeadsetProfile; }
    CVoice6533ControlUI* GetVoicePanel() const { return m_Voice; }
    CMagicControlUI* GetMagicPanel() const { return m_Magic; }

protected:
    LPCTSTR PictureName() const override { return L"hs6533_device_key_light"; }
    bool SendsFrames() const override { return IsCommandChannelOpen(); }
    AccessoryConfigRecord DecodeConfig(const uint8_t* wire) const override {
        return HeadsetConfigRecord::Decode(wire);
    }
    AccessoryConfigRecord::Bytes EncodeConfig(const AccessoryConfigRecord& record) const override;

private:
    void SetBandValues(std::vector<int> values);
    void ShowBands();
    void SendBands();
    void StoreAndSave();
    void SetVolume(bool monitor);
    void ToggleMute(bool monitor);
    void ShowAudioMessage(LPCTSTR text);

    CHs6533Profiledata* m_HeadsetProfile;
    CVoice6533ControlUI* m_Voice = nullptr;
    CMagicControlUI* m_Magic = nullptr;
    Hs6533SystemSetStages m_AudioStages;
    std::vector<int> m_BandValues;
    std::vector<DuiLib::CDuiString> m_CustomNames;
    int m_MicMute = 0;
    int m_MonitorMute = 0;
    HDEVNOTIFY m_DeviceNotify = nullptr;
    UINT m_WinmmMessage = 0;
};
