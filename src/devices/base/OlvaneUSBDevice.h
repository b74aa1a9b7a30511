#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "devices/base/DeviceListener.h"
#include "devices/base/ListenerCode.h"
#include "devices/lighting/LedColor.h"
#include "dui/UIlib.h"
#include "link/profiles/AudioLightColors.h"
#include "link/profiles/BasicProfiledata.h"
#include "link/catalog/DeviceIdRow.h"
#include "link/hid/DeviceInfoBlock.h"
#include "link/hid/HidChannel.h"
#include "link/profiles/LightEffectStep.h"
#include "link/profiles/LightInfoRecord.h"
#include "link/profiles/LightListEntry.h"
#include "mfc/CriticalSection.h"
#include "pages/common/IDeviceOperations.h"

class CDeviceOptionUI;
class CDeviceProfileUI;
class CLightEngine;
class CLightControlUI;
class CMpDevicePowerUI;
namespace DuiLib {
class CDeviceKeyButtonUI;
class CTabLayoutUI;
} // namespace DuiLib

// Posted by a device's worker threads to its page's window; wParam is the device's event id,
// lParam the event (kind in the top byte, value in the low 24 bits).
constexpr UINT WM_DEVICE_LISTENER_EVENT = WM_APP + 0x0D10;

// The common base of the device pages: at once a page of the main window (a container built from
// the device page XML) and the model of one device, with its two command channels (A carries the
// commands, B the listener interfaces), identity, names, picture and colour frame. The device tab
// drives it through IDeviceOperations; the main window through the accessors and the virtual
// operations, whose base forms are mostly empty and which the families fill in.
//
// Thread rule: created, bound, attached, driven and destroyed on the UI thread. The colour frame
// is shared with the family's lighting thread under its own lock. The listener threads reach the
// page only through PostListenerEvent, handled on the UI thread by OnListenerEvent; an event
// that arrives after the device is gone is dropped. Families stop their lighting thread and call
// StopListeners in their destructors, before their own members go.
class COlvaneUSBDevice : public DuiLib::CHorizontalLayoutUI,
                         public DuiLib::CNotifyPump,
                         public DuiLib::INotifyUI,
                         public IDeviceOperations,
                         public DuiLib::IMessageFilterUI {
    DECLARE_DUICONTROL(COlvaneUSBDevice)
public:
    // The listener interfaces on channel B: the device's own and the one behind its receiver.
    enum ListenerSlot { kOwnListener = 0, kReceiverListener = 1, kListenerCount = 2 };
    enum class ListenerEvent : uint8_t { SyncRequest = 1, ProfileSwitch = 2, Family = 3 };

    COlvaneUSBDevice();
    ~COlvaneUSBDevice() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    // Pumps only notifications whose sender is this page's own control of that name.
    void Notify(DuiLib::TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    // Page set-up (main window, in its order; InitPage last).
    virtual void InitPage();
    virtual void BindPageControls() {}
    virtual int ApplyProfile() { return 0; }

    // Lighting frame: paints the frame into the picture's light buttons (each repaints only when
    // its light changed), and only while the picture is shown.
    void PushLightFrame() override;
    // Whether the picture is on screen: the page is shown (the page of the selected tab), the
    // window-active flag is set and the window is visible and not minimised.
    bool IsPictureShown() const;
    // Packed red | green << 8 | blue << 16 | level << 24; indexes outside the frame are ignored.
    virtual void SetLightColor(int index, uint32_t packed);
    virtual uint32_t GetLightColor(int index) const;

    // Driven by the device tab.
    void OnConnected() override {}
    void OnSyncRequest() override {}
    void OnOptionTimer1003() override {}
    void OnOptionTimer1004() override {}
    void ReadStatus() override {}
    int CheckLink() override { return 1; }

    // Profiles, keys and macros.
    virtual int LoadProfile() { return 0; }
    virtual void RefreshPage() {}
    virtual void OnMacroListChanged() {}
    // The profile takes the default profile's settings and is saved; the default file is only
    // read. False, with the profile unchanged, when the default holds no settings for the device.
    virtual bool ResetToDefaultProfile() { return true; }
    virtual std::vector<int> GetUsedMacros() { return {}; }
    virtual int WriteKeyTable(int /*block*/) { return 0; }
    virtual int WriteProfileKeyTable(int /*block*/) { return 0; }
    virtual int WriteProfileFnTable(int /*block*/) { return 0; }
    virtual int WriteFnTable(int /*block*/) { return 0; }
    virtual int WriteMacros(const std::vector<int>& /*used*/) { return 0; }
    virtual int WriteConfig(int /*slot*/, int /*value*/, int /*flag*/, int /*screenWidth*/,
                            int /*screenHeight*/) {
        return 0;
    }
    virtual void LoadNameLists() {}
    virtual void SetIntMap(std::map<int, int>& target, const std::map<int, int>& source) { target = source; }
    virtual void ShowFunctionPage(int type);
    virtual int GetFunctionPage() const { return m_FunctionPage; }
    // The profile file is the folder's "<profile id>.Json", the light configuration its
    // "<name>.config"; without a profile document these do nothing and the path is empty.
    virtual void SetProfilePaths();
    virtual DuiLib::CDuiString GetProfilePath() const;
    virtual void SaveProfile();
    virtual void SetLightListIndex(int index) { m_LightListIndex = index; }
    virtual int GetLightListIndex() const { return m_LightListIndex; }
    virtual void SetLightInfo(LightInfoRecord record);
    virtual LightInfoRecord GetLightInfo() const;
    virtual void SetAudioLightInfo(AudioLightColors colors);
    virtual AudioLightColors GetAudioLightInfo(bool readColour);
    virtual void SelectKey(int key) { m_SelectedKey = key; }
    int GetSelectedKey() const { return m_SelectedKey; }
    virtual void SelectFnKey(int key) { m_SelectedFnKey = key; }
    virtual void OnAudioLevels(const int32_t* /*levels*/, int /*count*/) {}
    virtual void OnAudioBands(const int32_t* /*bands*/, int /*count*/) {}

    // Accessors.
    void SetPageXml(const DuiLib::CDuiString& path) { m_PageXml = path; }
    const DuiLib::CDuiString& GetPageXml() const { return m_PageXml; }
    void SetMainWindow(HWND hwnd) { m_MainWindow = hwnd; }
    HWND GetMainWindow() const override { return m_MainWindow; }
    void SetProfileUUID(const DuiLib::CDuiString& uuid) { m_ProfileUUID = uuid; }
    const DuiLib::CDuiString& GetProfileUUID() const { return m_ProfileUUID; }
    void SetLightConfigName(const DuiLib::CDuiString& name) { m_LightConfigName = name; }
    void SetDeviceFolder(const DuiLib::CDuiString& name) { m_DeviceFolder = name; }
    void SetKeyCount(int n);
    int GetKeyCount() const { return m_KeyCount; }
    void SetLightCount(int n);
    int GetLightCount() const { return m_LightCount; }
    void SetCatalogIndex(int i) { m_CatalogIndex = i; }
    int GetCatalogIndex() const override { return m_CatalogIndex; }
    void SetDeviceType(int type, int mode);
    int GetDeviceType() const { return m_DeviceType; }
    void SetDeviceMode(int mode);
    int GetDeviceMode() const { return m_DeviceMode; }
    void SetDeviceIdRow(const DeviceIdRow& row);
    DeviceIdRow GetDeviceIdRow() const { return m_DeviceIdRow; }
    DuiLib::CControlUI* GetSelectPanel() const override { return m_SelectPanel; }
    void SetLightControl(int on);
    int IsLightControlled() const { return m_HostLighting.load(); }
    // Set while the main window's synchronous lighting writes this device's frame
    // (SetLightColor, from its own thread); the device's own effect then idles. Any thread.
    void SetSyncLightFlag(int on) { m_SyncLightFlag = on; }
    int GetSyncLightFlag() const { return m_SyncLightFlag.load(); }
    void SetWindowActive(int on) { m_WindowActive = on; }
    int IsWindowActive() const override { return m_WindowActive.load(); }
    void SetDeviceOption(CDeviceOptionUI* tab) override { m_DeviceOption = tab; }
    CDeviceOptionUI* GetDeviceOption() const override { return m_DeviceOption; }
    void SetPowerControl(CMpDevicePowerUI* row);
    CMpDevicePowerUI* GetPowerControl() const { return m_PowerControl; }
    void SetHasPowerStatus(int flag);
    int HasPowerStatus() const override { return m_HasPowerStatus; }
    void SetStatusPollPaused(int flag);
    int IsStatusPollPaused() const { return m_StatusPollPaused; }
    bool IsCommandChannelOpen() const override { return m_CommandChannel.m_Open.load() != 0; }
    bool IsReceiverAttached() const override { return m_CommandChannel.m_Receiver.load() != 0; }
    CHidChannel& GetCommandChannel() { return m_CommandChannel; }
    CHidChannel& GetListenerChannel() { return m_ListenerChannel; }
    CLightControlUI* GetLightControlPanel() const { return m_LightControl; }
    CDeviceProfileUI* GetDeviceProfilePanel() const { return m_DeviceProfile; }
    DuiLib::CDeviceKeyButtonUI* GetKeyButton(int i) const;
    DuiLib::CDeviceKeyButtonUI* GetLightButton(int i) const;
    // A copy of the colour frame as it stands.
    std::vector<LedColor> GetFrame() const;

    static DuiLib::CDuiString GetDefaultDataDir();
    static DuiLib::CDuiString GetDefaultProfilePath();
    // The device's data folder under the user's local application data; both levels are
    // created when missing (a failure shows later as a profile that cannot be written). Empty
    // when the user's folder is unknown: the device then reads and writes no file. A folder
    // given to SetProfileFolder (with its trailing separator) stands in for it, for every file
    // the device keeps; an empty one restores the default.
    DuiLib::CDuiString GetProfileDir() const;
    // The device's folder under the user's folder base ("<base>\<program>\<device>\"); empty
    // when base is unknown (null or empty) or the device has no folder name.
    static DuiLib::CDuiString ProfileDirUnder(const wchar_t* base, const DuiLib::CDuiString& deviceFolder);
    void SetProfileFolder(const DuiLib::CDuiString& folder) { m_ProfileFolder = folder; }

    // Listener interfaces (UI thread). Opening stops a running listener of the slot first.
    bool OpenListener(int slot, const DuiLib::CDuiString& path);
    void CloseListener(int slot);
    bool IsListenerOpen(int slot) const;
    bool IsListenerRunning(int slot) const;
    void StopListeners();

    // The listener interfaces as the main window names them, by device type: 1 (keyboard) and
    // 2 (mouse) are the device's own interface, 9 and 6 the one behind the receiver, 3 (pad) and
    // 7 (headset) their only one; other types give -1 and the operations below do nothing.
    static int SyncChannelSlot(int deviceType);
    // Opens the interface on the path and starts its listener (UI thread). A running listener
    // is stopped first; the pad's and headset's interface is opened only while it is closed.
    // True when the interface is open afterwards.
    bool OpenSyncChannel(const DuiLib::CDuiString& path, int deviceType);
    // Stops the listener (cancel and join) and closes the interface, when it is open.
    void CloseSyncChannel(int deviceType);
    // CloseSyncChannel, then opens the interface on the path again.
    bool ReopenSyncChannel(const DuiLib::CDuiString& path, int deviceType);

    // Any thread: hands an event to the UI thread. False when the page has no window yet.
    bool PostListenerEvent(ListenerEvent kind, uint32_t value);
    // The last resynchronisation code this device's listeners reported (0x0402 or 0), cleared.
    uint16_t TakeLastSyncCode() { return m_LastSyncCode.exchange(0); }

protected:
    // The family's profile document, or nullptr (the base has none).
    virtual CBasicProfiledata* ProfileDocument() { return nullptr; }
    // The folder the profile files live in: GetProfileDir unless a family moves it.
    virtual DuiLib::CDuiString ProfileFolder() const { return GetProfileDir(); }
    // On a listener thread, for every input code read: the reactions the keyboard and mouse
    // share (sync requests, key reports, profile switches). Families replace it as they need.
    virtual void OnListenerCode(int slot, uint16_t code);
    // The trace every listener of the device writes as it ends (set before the first open).
    void SetListenerExitTrace(const wchar_t* text);
    // On a listener thread: a key at a device key position was pressed (1) or released (2).
    virtual void OnDeviceKeyEvent(int /*position*/, int /*state*/) {}
    // On the UI thread: a profile switched on the device (0x10xx or 0x11xx).
    virtual void OnProfileSwitchReport(uint16_t /*code*/) {}
    // On the UI thread, for each posted event.
    virtual void OnListenerEvent(ListenerEvent kind, uint32_t value);
    // The sync timer delay the listeners ask for: 50 ms on keyboards and mice.
    virtual int GetSyncDelayMs() const { return 50; }
    // The colour frame is replaced whole by the lighting engine's owner.
    void SetFrame(const std::vector<LedColor>& frame);
    // The frame into the light buttons, when the picture is shown.
    void PaintFrame(const std::vector<LedColor>& frame);
    // Gives a button (may be null) the colour; a button whose look changed joins `dirty`, which
    // RepaintLights then repaints with one invalidation (one per light costs a window-system call
    // each).
    static void SetButtonLight(DuiLib::CDeviceKeyButtonUI* button, const LedColor& c, RECT& dirty);
    void RepaintLights(const RECT& dirty);
    // For the families' PushLightFrame: true while the synchronous lighting writes the frame (the
    // engine is left alone); on the first frame after it cleared the engine's clock is moved to
    // now without running passes, so the effect goes on from where it idled instead of jumping.
    bool SyncLightIdles(CLightEngine& engine, uint32_t nowMs);
    // Registers the page for its posted events once it sits in a window.
    void EnsureEventWindow();

    CHidChannel m_CommandChannel;
    CHidChannel m_ListenerChannel;
    DeviceInfoBlock m_DeviceInfo;
    DeviceIdRow m_DeviceIdRow;
    int m_DeviceType = 0;
    int m_DeviceMode = 0;
    int m_CatalogIndex = -1;

    DuiLib::CDuiString m_PageXml;
    HWND m_MainWindow = nullptr;
    CLightControlUI* m_LightControl = nullptr;
    CDeviceProfileUI* m_DeviceProfile = nullptr;
    DuiLib::CControlUI* m_SelectPanel = nullptr;
    CDeviceOptionUI* m_DeviceOption = nullptr;
    CMpDevicePowerUI* m_PowerControl = nullptr;
    DuiLib::CTabLayoutUI* m_FunctionSwitch = nullptr;
    DuiLib::CTabLayoutUI* m_KeyFunctionSwitch = nullptr;
    std::vector<DuiLib::CDeviceKeyButtonUI*> m_KeyButtons;
    std::vector<DuiLib::CDeviceKeyButtonUI*> m_LightButtons;
    int m_KeyCount = 0;
    int m_LightCount = 0;
    int m_SelectedKey = -1;
    int m_SelectedFnKey = -1;
    int m_FunctionPage = 1;
    int m_HasPowerStatus = 0;
    int m_StatusPollPaused = 0;
    std::atomic<int> m_WindowActive{1};

    DuiLib::CDuiString m_ProfileUUID;
    DuiLib::CDuiString m_LightConfigName;
    DuiLib::CDuiString m_DeviceFolder;
    DuiLib::CDuiString m_ProfileFolder;
    int m_LightListIndex = 0;
    std::vector<DuiLib::CDuiString> m_AreaLightNames;
    std::vector<DuiLib::CDuiString> m_DefaultLightNames;
    std::vector<int> m_DefaultLightVisible;
    std::vector<DuiLib::CDuiString> m_UserLightNames;
    std::vector<DuiLib::CDuiString> m_MacroNames;
    std::vector<int> m_DeviceModeCodes;

    std::map<int, int> m_KeyPositionMap;
    std::map<int, int> m_LedIndexMap;
    std::vector<int> m_FnWorkList;

    LightInfoRecord m_LightInfo;
    std::vector<LightListEntry> m_LightList;
    std::vector<LightEffectStep> m_LightSequence;
    int m_SequenceStep = 0;
    int m_SequenceCount = 0;
    CCriticalSection m_SequenceLock;
    CCriticalSection m_PerKeyLock;
    std::atomic<int> m_HostLighting{1};
    std::atomic<int> m_SyncLightFlag{0};
    AudioLightColors m_AudioColors;

private:
    DuiLib::CTabLayoutUI* FindTabLayout(LPCTSTR name);

    mutable std::mutex m_FrameLock;
    std::vector<LedColor> m_Frame;

    bool m_SyncLightIdled = false;
    const uint32_t m_EventId;
    DuiLib::CPaintManagerUI* m_EventManager = nullptr;
    std::atomic<HWND> m_EventWindow{nullptr};
    std::atomic<uint16_t> m_LastSyncCode{0};
    std::unique_ptr<CDeviceListener> m_Listeners[kListenerCount];
};
