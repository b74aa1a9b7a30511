#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "devices/accessory/AccessoryConfigRecord.h"
#include "devices/accessory/AccessoryLightEngine.h"
#include "devices/base/OlvaneUSBDevice.h"
#include "link/profiles/BasicProfiledata.h"

// What the mouse pad and the headset pages share: one profile document, the 21-byte lighting
// configuration read from and written to the device, the name lists of the preset files, the
// status read and the lighting engine that animates the picture. The engine has no thread: the
// painter advances it to the current time just before it reads the frame.
//
// Thread rule: UI thread only (the listener threads reach it through posted events). A read that
// fails leaves the configuration as it was; writes return 1 and trace what the transport said.
class COlvaneAccessoryDevice : public COlvaneUSBDevice {
public:
    COlvaneAccessoryDevice(int deviceType, int ledCount, CAccessoryLightEngine::Kind kind,
                           std::unique_ptr<CBasicProfiledata> profile);
    ~COlvaneAccessoryDevice() override;

    void BindPageControls() override;
    int ApplyProfile() override;
    void PushLightFrame() override;
    void OnSyncRequest() override;
    void ReadStatus() override;
    int LoadProfile() override;
    void RefreshPage() override;
    bool ResetToDefaultProfile() override;
    int WriteConfig(int slot, int value, int flag, int screenWidth, int screenHeight) override;
    void LoadNameLists() override;
    void SetLightListIndex(int index) override;
    void SetLightInfo(LightInfoRecord record) override;

    // Reads the active slot and its record; 1 with the slot in *slot, 0 when a read failed
    // (the configuration is then left as it was).
    int ReadConfig(uint8_t* slot);
    void StartLightThread();
    void StopLightThread();

    const AccessoryConfigRecord& GetConfig() const { return m_Config; }
    const std::vector<int>& GetModeCodes() const { return m_DeviceModeCodes; }
    CBasicProfiledata& GetProfileDocument() { return *m_Profile; }
    // The clock the painter advances the engine with; GetTickCount unless a test sets another.
    void SetClock(std::function<DWORD()> clock) { m_Clock = std::move(clock); }

protected:
    CBasicProfiledata* ProfileDocument() override { return m_Profile.get(); }
    // The name of the page's picture control.
    virtual LPCTSTR PictureName() const = 0;
    // The family's record codecs (the mode byte as the device holds it).
    virtual AccessoryConfigRecord DecodeConfig(const uint8_t* wire) const = 0;
    virtual AccessoryConfigRecord::Bytes EncodeConfig(const AccessoryConfigRecord& record) const = 0;
    int GetSyncDelayMs() const override { return 500; }
    // The pad and the headset send only the re-read request (0x0401) that matters to them; their
    // other codes (0x0402 included, profile and key codes) change nothing.
    void OnListenerCode(int slot, uint16_t code) override;
    // Whether the family sends each frame to its device (the engine then runs while unseen too).
    virtual bool SendsFrames() const { return false; }
    // True when the page has its picture (the later panels are bound only then).
    bool IsPictureBound() const { return m_PictureBound; }
    // The engine's settings: the lighting record with the mode and speed of the configuration.
    void FeedEngine();

    std::unique_ptr<CBasicProfiledata> m_Profile;
    AccessoryConfigRecord m_Config;
    CAccessoryLightEngine m_Engine;
    bool m_LightRunning = false;
    bool m_PictureBound = false;
    std::function<DWORD()> m_Clock = [] { return GetTickCount(); };
};
