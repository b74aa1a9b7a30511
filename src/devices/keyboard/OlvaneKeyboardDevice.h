#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "devices/keyboard/KeyColorBlock.h"
#include "devices/keyboard/KeyboardKeyMaps.h"
#include "devices/keyboard/KeyboardLightEngine.h"
#include "devices/keyboard/KeyboardLightRecord.h"
#include "devices/base/OlvaneUSBDevice.h"
#include "pages/common/SkinContract.h"
#include "link/profiles/KeyRecord.h"
#include "link/profiles/KeyboardProfiledata.h"
#include "link/profiles/KeyboardSystemStages.h"
#include "link/profiles/ProfileLimits.h"

class CKeySetControlUI;
class CMacroControlUI;

// The keyboard's page and model (device type 1 by cable, 9 through the receiver): the connect
// read-out of its key tables and lighting record, the profile document and its application, the
// writes of the record, key tables and macro image, the frame painter with the live key-colour
// stream, and the controls of the options page.
//
// Thread rule: everything runs on the UI thread, the lighting engine included (the frame painter
// advances it to the current time before it reads the frame). The listener threads reach the
// object only through the base's posted events and the engine's event queue. Reads that fail leave
// the tables, the records and the profile as they were, but a failed connect read-out forgets the
// tables and the record of earlier connections; write operations return what the keyboard answered
// as documented and trace the transport's code.
class COlvaneKeyboardDevice : public COlvaneUSBDevice {
public:
    static constexpr int kKeyCount = 170;
    static constexpr int kEffectCount = 35;
    static constexpr int kCustomGroupCount = ProfileLimits::kCustomGroups;
    static constexpr size_t kTableSize = KeyboardKeyMaps::kTableSize;
    // KeyboardLightState: the working copy of the lighting and option settings.
    enum LightStateByte {
        kStateSlot = 0,
        kStateEffect = 1,
        kStateBrightness = 2,
        kStateSpeed = 3,
        kStateDirection = 4,
        kStateMultiColor = 5,
        kStateRed = 6,
        kStateGreen = 7,
        kStateBlue = 8,
        kStateWkpxMode = 21,
        kStateCustomGroup = 22,
        kStateSize = 26,
    };
    // The sound-reactive effects, whose colours the program streams to the device.
    static bool IsStreamedEffect(int effect) { return effect == 29 || effect == 30; }

    COlvaneKeyboardDevice();
    ~COlvaneKeyboardDevice() override;
    // The controls the page's code looks up by name, with the classes it drives them as.
    static SkinControlList SkinControls();

    LPCTSTR GetClass() const override;

    // Channel A through the cable (receiver false) or the receiver; false when the interface
    // cannot be opened. Detach closes it; both run on the UI thread.
    bool AttachCommandChannel(const DuiLib::CDuiString& path, bool receiver);
    void DetachCommandChannel();

    // The data folders: by default the base's (local application data, "DefaultData" beside the
    // executable); a test or a portable set-up names others (the profile folder through the base's
    // SetProfileFolder). Both end with a separator.
    void SetDataFolders(const DuiLib::CDuiString& profileDir, const DuiLib::CDuiString& defaultDataDir);
    DuiLib::CDuiString DefaultDataDir() const;
    // The millisecond clock the lighting engine follows; GetTickCount unless one is given.
    void SetClock(std::function<uint32_t()> clock);

    // Page set-up.
    void InitPage() override;
    void BindPageControls() override;
    int ApplyProfile() override;

    // Device tab.
    void PushLightFrame() override;
    void OnConnected() override;
    void OnSyncRequest() override;
    void ReadStatus() override;
    int CheckLink() override;

    // Profiles, keys and macros.
    int LoadProfile() override;
    void RefreshPage() override;
    void OnMacroListChanged() override;
    bool ResetToDefaultProfile() override;
    std::vector<int> GetUsedMacros() override;
    // The key-table writes: 1 when the keyboard took every table of the bracket; 0 nothing sent
    // (channel closed, no whole table read by the last connect read-out, or the keyboard's K
    // changed since) or a transfer unanswered; -1 nothing sent because "macro.config" did not
    // read while keys play macros, or a report could not be written; otherwise the keyboard's
    // refusal (HID_RESULT_*). The bracket stops at the first step not taken.
    int WriteKeyTable(int block) override { return WriteKeyTable(block, m_KeyRecords); }
    int WriteKeyTable(int block, std::vector<KeyAssignmentRecord> records);
    int WriteProfileKeyTable(int block) override { return WriteKeyTable(block, m_KeyRecords); }
    int WriteProfileFnTable(int block) override { return WriteFnTable(block, m_FnKeyRecords); }
    int WriteFnTable(int block) override { return WriteFnTable(block, m_FnKeyRecords); }
    int WriteFnTable(int block, std::vector<KeyAssignmentRecord> records);
    // 0 written or nothing to write, n > 0 the image exceeds the macro memory, -1 not written
    // (closed channel, lost link, a used macro whose files did not read whole, or BEGIN or
    // WRITE_MACROS not taken by the device).
    int WriteMacros(const std::vector<int>& used) override;
    // 1 sent (or the channel is closed), 0 nothing sent: no record of the device could be read
    // for the bytes it keeps.
    int WriteConfig(int slot, int value, int flag, int screenWidth, int screenHeight) override;
    void LoadNameLists() override;
    void ShowFunctionPage(int type) override;
    void SetLightListIndex(int index) override;
    void SetLightInfo(LightInfoRecord record) override;
    void SetAudioLightInfo(AudioLightColors colors) override;
    void SelectKey(int key) override;
    void SelectFnKey(int key) override;
    // Sound-reactive input from any thread; the engine takes it at its next pass.
    void OnAudioLevels(const int32_t* levels, int count) override;
    void OnAudioBands(const int32_t* bands, int count) override;

    // Protocol.
    // The connect read-out; false (tables and maps unchanged) when a read failed or K is above 170.
    // Its BEGIN is always closed with END.
    bool ReadDevice(int unused = 0);
    void BuildKeyMaps();
    // 1 when the record was read and taken, 0 when a read failed (settings and profile unchanged).
    int ReadLightRecord(int& slot, int unused = 10);

    // Profile values.
    void SetSystemOptions(KeyboardSystemStages stages);
    KeyboardSystemStages GetSystemOptions() const { return m_SystemOptions; }
    std::vector<KeyAssignmentRecord> GetKeyRecords() const { return m_KeyRecords; }
    // The records in memory and in the profile document (the next profile save writes them).
    void SetKeyRecords(std::vector<KeyAssignmentRecord> records);
    void SetSecondaryKeyRecords(std::vector<KeyAssignmentRecord> records);
    // The selected key's record in memory only: a pending edit, which reaches the profile document
    // through SetKeyRecords when it is saved.
    void SetSelectedKeyRecord(KeyAssignmentRecord record);
    int GetFnKeysetFlag() const { return m_FnKeysetFlag; }
    // The layer the key-set panel edits, kept in the profile document (saved with the profile).
    void SetFnKeysetFlag(int flag) {
        m_FnKeysetFlag = flag ? 1 : 0;
        m_Profile.SetFnKeysetFlag(uint8_t(m_FnKeysetFlag));
    }

    // Custom colours (effect 20).
    void SelectCustomColorGroup(int group);
    void LoadCustomColors();
    void ReloadCustomColors();
    // The current group's colours from the device into the profile and the frame, then sent
    // back; a failed read changes nothing.
    void ReadCustomColors();
    // UI keys 0 to 125 take the panel's colour (on) or black; sent while effect 20 runs, stored
    // into the panel's custom-mode group unless it has none.
    void FillCustomColors(bool on);
    // While effect 20 runs: key i takes the panel's colour; with a custom-mode group selected
    // it is stored, saved and the table sent.
    void SetCustomKeyColor(int key);
    // The "CustomGroup" colours of the profile to the device at their levels, whatever the
    // effect. Returns 0.
    int SendCustomColorsScaled();

    // Page controls.
    // Labels every key button from its record on the shown layer, through the page's translator.
    void RefreshKeyLabels();
    // Key button i's tool-tip title (its own name), tool-tip text and key-set mark for a label.
    void SetKeyLabel(int key, DuiLib::CDuiString label);
    void ResetKeyMarks();
    void MarkChangedKeys();
    void UpdateKeyEnabling();
    void ShowFnLayout(bool shown);
    void ShowFnKeysetOption();
    void SetPollingRateOption(int n);
    void SetWinLockOption(bool on);
    bool GetWinLockOption();
    void SetWKeyOption(bool on);
    bool GetWKeyOption();
    void SetSixKeyOption(bool on);
    bool GetSixKeyOption();
    void SetRepeatRate(int value);
    int GetRepeatRate();
    void SetRepeatDelayOption(int n);
    void ShowRepeatDelayTime(int n);
    CKeySetControlUI* GetKeySetControl() const { return m_KeySetControl; }
    void ClearRepeatInput();
    void SetRepeatInputTip();
    void SetVoiceSensitivity(int value);
    int GetVoiceSensitivity();

    // State, for the main window and tests.
    uint8_t GetLightStateByte(int i) const { return i >= 0 && i < kStateSize ? m_LightState[size_t(i)] : 0; }
    KeyboardLightRecord GetLastDeviceRecord() const { return m_LastRecord; }
    const KeyboardKeyMaps& GetKeyMaps() const { return m_KeyMaps; }
    const CKeyboardLightEngine& GetLightEngine() const { return m_Engine; }
    CKeyboardProfiledata& GetProfile() { return m_Profile; }
    const std::vector<int>& GetModeCodes() const { return m_DeviceModeCodes; }
    const std::vector<DuiLib::CDuiString>& GetMacroNames() const { return m_MacroNames; }

protected:
    CBasicProfiledata* ProfileDocument() override { return &m_Profile; }
    void OnDeviceKeyEvent(int position, int state) override;
    void OnProfileSwitchReport(uint16_t code) override;

private:
    int KeyPositionCount() const;
    // Before a key-table write: K read again. False (nothing may be written) when no complete
    // read-out gave a table, or the keyboard now reports another K than the table was read for.
    bool RereadKeyCount();
    // The active slot and its record, which becomes the last device record (effect code as
    // effect number, byte 16 cleared). False when the channel is closed or a read failed.
    bool ReadDeviceRecord(uint8_t& active, KeyboardLightRecord& record);
    // Effect numbers the page and the engine know: the mode list's, at least 0 to 34.
    bool IsKnownEffect(int effect) const;
    // The group when the lighting panel lists it (and its block is addressable), else 0.
    int BoundedCustomGroup(int group);
    // Gives the panel's empty custom-mode list one row per colour group of the default profile.
    void FillCustomGroupList();
    int MacroCountOnDisk();
    void SendCustomColors();
    void ShowCustomColors(const std::vector<LightColorInfoEntry>& entries);
    std::vector<LightColorInfoEntry> CustomColorsInFrame() const;
    void StoreCustomColors(const std::vector<LightColorInfoEntry>& entries);
    int WriteCustomColorBlock(const std::vector<LightColorInfoEntry>& entries, KeyColorBlock::Level level);
    DuiLib::CControlUI* FindPageControl(const DuiLib::CDuiString& name);
    template <class T> T* Cached(T*& slot, LPCTSTR name) {
        if (!slot)
            slot = dynamic_cast<T*>(FindPageControl(name));
        return slot;
    }
    DuiLib::CDuiString Translate(LPCTSTR textId);
    void SelectGroupOption(LPCTSTR prefix, int n);
    static void SelectQuietly(DuiLib::COptionUI* option, bool on);

    CKeyboardProfiledata m_Profile;
    std::vector<KeyAssignmentRecord> m_KeyRecords;
    std::vector<KeyAssignmentRecord> m_SecondaryKeyRecords;
    std::vector<KeyAssignmentRecord> m_FnKeyRecords;
    KeyboardSystemStages m_SystemOptions;
    int m_FnKeysetFlag = 0;

    std::array<uint8_t, kTableSize> m_DeviceKeyTable{};
    std::array<uint8_t, kTableSize> m_LedIndexTable{};
    std::array<uint8_t, kTableSize> m_FnTableImage{};
    // The K the device key table was read whole for; -1 until a connect read-out completes, and
    // again from the start of each later one.
    int m_KeyTableKeys = -1;
    KeyboardKeyMaps m_KeyMaps;
    std::array<uint8_t, kStateSize> m_LightState{};
    KeyboardLightRecord m_LastRecord;
    // Set once m_LastRecord holds a record read from the device; cleared by a failed read of it
    // and at the start of each connect read-out.
    bool m_RecordRead = false;

    CKeyboardLightEngine m_Engine;
    std::function<uint32_t()> m_Clock;
    // A failed stream holds the next ones back for a while instead of stalling the UI thread.
    uint32_t m_StreamResumeMs = 0;
    bool m_StreamHeld = false;

    DuiLib::CDuiString m_DefaultDataDirOverride;

    CKeySetControlUI* m_KeySetControl = nullptr;
    CMacroControlUI* m_MacroControl = nullptr;
    DuiLib::COptionUI* m_WinLockOption = nullptr;
    DuiLib::COptionUI* m_WKeyOption = nullptr;
    DuiLib::COptionUI* m_SixKeyOption = nullptr;
    DuiLib::CSliderUI* m_RepeatRateSlider = nullptr;
    DuiLib::CLabelUI* m_RepeatDelayLabel = nullptr;
    DuiLib::CRichEditUI* m_RepeatInput = nullptr;
    DuiLib::CControlUI* m_FnLayout = nullptr;
    DuiLib::COptionUI* m_FnKeysetOption = nullptr;
    DuiLib::CSliderUI* m_VoiceSlider = nullptr;
    DuiLib::CLabelUI* m_VoiceLabel = nullptr;
    // The paint manager this page takes notifications from (InitPage), left in the destructor.
    DuiLib::CPaintManagerUI* m_NotifyManager = nullptr;
};
