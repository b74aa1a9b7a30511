#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "devices/mouse/MouseConfigRecord.h"
#include "devices/mouse/MouseDpiScale.h"
#include "devices/mouse/MouseKeyTable.h"
#include "devices/mouse/MouseLightEngine.h"
#include "devices/base/OlvaneUSBDevice.h"
#include "pages/common/SkinContract.h"
#include "link/profiles/MouseProfiledata.h"
#include "link/profiles/ProfileLimits.h"

class CKeySetControlUI;
class CMacroControlUI;
class CShootControlUI;

// The mouse's page and model: device type 2 on its own USB interface, 6 through its receiver.
// It reads the mouse at connect (information, key table, configuration record) into its profile
// document and page, writes the configuration, key table, macro and recoil images, reads the
// power status and paints the lighting frame from its software lighting engine.
//
// Thread rule: UI thread only. The listener threads reach it through the base's posted events;
// the lighting engine has no thread of its own and is advanced by the painter. Transfers on a
// receiver are each preceded by a link query; a failed query ends the operation. A failed read is
// never decoded nor saved.
class COlvaneMouseDevice : public COlvaneUSBDevice {
    DECLARE_DUICONTROL(COlvaneMouseDevice)
public:
    static constexpr int kDpiStageCount = ProfileLimits::kDpiStages;
    static constexpr int kPollingRateCount = 5;

    COlvaneMouseDevice();
    ~COlvaneMouseDevice() override;
    // The controls the page's code looks up by name, with the classes it drives them as.
    static SkinControlList SkinControls();

    void InitPage() override;
    void BindPageControls() override;
    int ApplyProfile() override;

    void PushLightFrame() override;

    void OnConnected() override;
    void OnSyncRequest() override;
    // 6 status bytes into the power row, byte 3 the receiver flag; nothing on a failed read.
    void ReadStatus() override;
    // 1 only through the receiver while it reaches the mouse.
    int CheckLink() override;

    int LoadProfile() override;
    void RefreshPage() override;
    void OnMacroListChanged() override;
    bool ResetToDefaultProfile() override;
    std::vector<int> GetUsedMacros() override;
    // 1 when the mouse took BEGIN and the table; 0 nothing sent (no link, no whole key table read
    // by the last connect read-out, or another K now) or a transfer unanswered; -1 nothing sent
    // because "macro.config" did not read while buttons play macros, or a report could not be
    // written; otherwise the mouse's refusal (HID_RESULT_*).
    int WriteKeyTable(int block) override { return WriteKeyTable(block, m_KeyRecords); }
    int WriteKeyTable(int block, std::vector<KeyAssignmentRecord> records);
    int WriteProfileKeyTable(int block) override { return WriteKeyTable(block, m_KeyRecords); }
    // 0 written or nothing to write, n > 0 the image exceeds the macro memory, -1 not written (no
    // link, a used macro whose files did not read whole, or the image not taken).
    int WriteMacros(const std::vector<int>& used) override;
    // 1 when the record was offered to the mouse, 0 when the receiver has no link.
    int WriteConfig(int slot, int value, int flag, int screenWidth, int screenHeight) override;
    void LoadNameLists() override;
    void ShowFunctionPage(int type) override;
    void SetLightListIndex(int index) override;
    void SetLightInfo(LightInfoRecord record) override;
    void SelectKey(int key) override;

    // Connect read-out and configuration read.
    void ReadDevice();
    void DecodeKeyTable();
    // 1 read (active profile into activeProfile), 0 not read: nothing changed then.
    int ReadConfig(int* activeProfile = nullptr);
    // 1 when the mouse took BEGIN and the image of the four recoil files; -1 nothing sent because
    // a recoil file did not read whole or the image is too large; 0 no link or no answer;
    // otherwise the mouse's refusal (HID_RESULT_*).
    int WriteRecoilTables();

    // Page controls the main window reads and sets.
    void SelectDpiStage(int stage);
    std::vector<DpiStage> GetDpiStages() const { return m_DpiStages; }
    void SetDpiStages(const std::vector<DpiStage>& stages);
    DWORD GetDpiColor(int stage);
    void SetDpiColor(int stage, DWORD colour);
    void SetSystemOptions(uint32_t word0, uint32_t word1, uint32_t word2);
    MouseSystemStages GetSystemOptions() const { return m_SystemOptions; }
    void SetDpiStageEnabled(int stage, int on);
    int IsDpiStageEnabled(int stage);
    void SetDpiSlider(int stage, int position);
    int GetDpiSlider(int stage);
    // The position that shows the DPI typed into the stage's edit; without a DPI scale the
    // stage's stored position.
    int DpiEditToSlider(int stage);
    // Whether the mouse reported a DPI scale in its information block. Without one the page's
    // DPI sliders and edits are disabled with a hint and the stages keep their stored positions.
    bool HasDpiScale() const { return Scale().IsKnown(); }
    void SetPollingRateOption(int option);
    int GetPointerSpeed();
    int GetPointerPrecision();
    void SetScrollOptions(int byPage, int lines);
    int GetScrollPage();
    int GetScrollSpeed();
    int GetDoubleClickSpeed();
    int GetDoubleClickMax();
    void ShowSettingsTab(int tab);
    // The page's recoil editor, or nullptr when the page has none.
    CShootControlUI* GetShootControl() const { return m_ShootControl; }
    void OnProfileSwitchReport(uint16_t code) override;
    void SetLogoLightIndex(int index) { m_LogoLightIndex = index; }

    // Key settings.
    void RefreshKeyList();
    void SetKeyRow(int index, DuiLib::CDuiString label);
    void SetLogoTooltip();
    void ResetKeyMarks();
    void MarkChangedKeys();
    std::vector<KeyAssignmentRecord> GetKeyRecords() const { return m_KeyRecords; }
    // The records in memory and in the profile document (the next profile save writes them).
    void SetKeyRecords(std::vector<KeyAssignmentRecord> records);
    // The selected key's record in memory only: a pending edit, which reaches the profile document
    // through SetKeyRecords when it is saved.
    void SetSelectedKeyRecord(KeyAssignmentRecord record);
    void SetSecondaryKeyRecords(std::vector<KeyAssignmentRecord> records);

    // Read-outs of the model.
    CMouseProfiledata& GetProfileDocument() { return m_Profile; }
    const MouseConfigRecord& GetDeviceRecord() const { return m_DeviceRecord; }
    const MouseKeyTable& GetKeyPositionMap() const { return m_KeyMap; }
    const DeviceInfoBlock& GetDeviceInfo() const { return m_DeviceInfo; }
    const CMouseLightEngine& GetLightEngine() const { return m_Engine; }
    uint8_t GetLightState(int i) const { return i >= 0 && i < 9 ? m_LightState[size_t(i)] : 0; }
    int GetActiveProfile() const { return m_LightState[0]; }
    // The folder of "default_light.json" (the program's default data by default).
    void SetDefaultDataDir(const DuiLib::CDuiString& dir) { m_DefaultDataDir = dir; }
    // The painter's millisecond clock (the system tick count by default).
    void SetClock(std::function<uint32_t()> clock) { m_Clock = std::move(clock); }

    // The default button functions where a shared default profile names keyboard keys: a button
    // whose default is not a mouse function takes row i of the mouse's own table; its current
    // assignment follows when it still was that default. Missing records are added.
    static void RepairButtonDefaults(std::vector<KeyAssignmentRecord>& records);

protected:
    CBasicProfiledata* ProfileDocument() override { return &m_Profile; }
    // On a listener thread: the mouse's own interface flashes the sparkle effect on 0x0403; the
    // receiver's interface has no such report.
    void OnListenerCode(int slot, uint16_t code) override;

private:
    // The receiver gate: on the cable it passes without a command.
    bool Gate();
    template <class T> T* Find(LPCTSTR name) const;
    template <class T> T* FindIndexed(LPCTSTR prefix, int index) const;
    DuiLib::CControlUI* FindControl(LPCTSTR name) const;
    MouseDpiScale Scale() const { return MouseDpiScale::FromInfo(m_DeviceInfo); }
    // The DPI sliders' and edits' ranges from the scale, or, without one, the editors disabled
    // and the hint shown.
    void ApplyDpiScale();
    // The entries of "macro.config" (0 without the file); -1 when it does not read whole.
    int CountMacros() const;
    DuiLib::CDuiString KeyLabel(const KeyRecord& record) const;
    DuiLib::CDuiString Translate(LPCTSTR id) const;

    std::array<uint8_t, MouseKeyTable::kTableSize> m_DeviceKeyTable{};
    std::array<uint8_t, 9> m_LightState{};
    MouseConfigRecord m_DeviceRecord;
    std::vector<KeyAssignmentRecord> m_KeyRecords;
    std::vector<DpiStage> m_DpiStages;
    MouseSystemStages m_SystemOptions;
    std::vector<KeyAssignmentRecord> m_SecondaryKeyRecords;
    CMouseProfiledata m_Profile;
    CKeySetControlUI* m_KeySetControl = nullptr;
    CMacroControlUI* m_MacroControl = nullptr;
    CShootControlUI* m_ShootControl = nullptr;
    int m_LogoLightIndex = -1;
    std::vector<DuiLib::CDeviceKeyButtonUI*> m_SecondLights;
    DuiLib::CDeviceKeyButtonUI* m_LogoButton = nullptr;
    DuiLib::CControlUI* m_SecondLightPanel = nullptr;
    MouseKeyTable m_KeyMap;
    // The K the device key table was read whole for; -1 until a connect read-out completes, and
    // again from the start of each later one.
    int m_KeyTableKeys = -1;
    DuiLib::CDuiString m_DefaultDataDir;
    CMouseLightEngine m_Engine;
    std::function<uint32_t()> m_Clock;
    bool m_EngineStarted = false;
};
