#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include <json/json.h>

#include "pages/common/AudioLightInfo.h"
#include "app/input/DeviceHook.h"
#include "app/discovery/DeviceTable.h"
#include "app/program/SkinObserver.h"
#include "dui/UIlib.h"
#include "link/catalog/DeviceIdRow.h"
#include "link/catalog/FirmwareCatalogRow.h"
#include "link/files/JsonFileHelper.h"
#include "link/profiles/AudioLightColors.h"
#include "link/profiles/LightInfoRecord.h"
#include "link/profiles/KeyRecord.h"
// ---- synchronous lighting, sound-reactive lighting, game events, tool window: includes ----
#include "app/audio/AudioRecordProtocol.h"
#include "app/audio/AudioRecordWatchdog.h"
#include "app/synclight/GameLightBurst.h"
#include "app/program/ProgramMessages.h"
#include "app/synclight/SyncLightGenerator.h"
#include "app/window/WorkToolBlock.h"

// Posted by the companion watchdog to the main window when "AudioRecord.exe" could not be started
// for the first time in the session; the handler calls CMainWnd::ShowAudioRecordFailure.
constexpr UINT WM_AUDIORECORD_FAILED = 0x0C20;

class COlvaneUSBDevice;
class COlvaneKeyboardDevice;
class COlvaneMouseDevice;
class CDeviceOptionUI;
class CDeviceProfileUI;
class CMpDevicePowerUI;
class CLightControlUI;
class CKeySetControlUI;
class CMacroControlUI;
class CBasicProfiledata;
class CMainWnd;

// What a worker thread gets: its owner and the manual-reset event that tells it to end. The
// thread only reads it; the main window frees it after the thread has ended.
struct ThreadParam {
    CMainWnd* owner = nullptr;
    HANDLE stopEvent = nullptr;
};

// The notification pump of the virtual window "mainpage": its notifications end here.
class CMainPage : public DuiLib::CNotifyPump {
public:
    void SetPaintManager(DuiLib::CPaintManagerUI* pm) { m_pm = pm; }
    DUI_DECLARE_MESSAGE_MAP()
    void OnIgnored(DuiLib::TNotifyUI& msg);

private:
    DuiLib::CPaintManagerUI* m_pm = nullptr;
};

// What the environment of the main window decides: folders and companions that a test replaces.
struct MainWndOptions {
    // The per-user data folder (ending in a backslash); empty: the local application-data folder
    // and the program title.
    DuiLib::CDuiString appDataDir;
    // The read-only default data (ending in a backslash); empty: "DefaultData" beside the program.
    DuiLib::CDuiString defaultDataDir;
    // The current user's registry key of the language choice; empty: "SOFTWARE\\" + the title.
    DuiLib::CDuiString settingsKey;
    // Start the discovery, watchdog and synchronous lighting threads at "windowinit".
    bool startWorkers = true;
    // Start and watch the audio companion program.
    bool launchCompanion = true;
};

// The program's one top-level window: owner of the device pages and lists, the runtime device
// table, the worker threads, the key capture, the tray icon and menus, the open child windows and
// the sound-reactive lighting state. Created, shown and destroyed on the UI thread; the worker
// threads read what is marked so below and reach the window only through messages.
class CMainWnd : public DuiLib::WindowImplBase, public SkinReceiver {
public:
    static constexpr int kThreadSlots = 20;
    static constexpr int kPollSlot = 0;
    static constexpr int kAudioDaemonSlot = 1;
    static constexpr int kSyncLightSlot = 8;

    explicit CMainWnd(MainWndOptions options = MainWndOptions());
    ~CMainWnd() override;

    // ---- window base (MainWnd.cpp) ----
    LPCTSTR GetWindowClassName() const override { return L"MainWnd"; }
    UINT GetClassStyle() const override { return CS_DBLCLKS; }
    void InitWindow() override;
    DuiLib::CDuiString GetSkinFile() override { return L"XML_MAIN"; }
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnLButtonUp(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT OnMouseMove(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) override;
    DUI_DECLARE_MESSAGE_MAP()
    virtual LRESULT OnTimer(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    virtual void OnItemActivate(DuiLib::TNotifyUI& msg);
    virtual void OnControlSetFocus(DuiLib::TNotifyUI& msg);
    int Receive(SkinChangedParam param) override;

    DuiLib::CPaintManagerUI& GetPaintManager() { return m_pm; }
    const MainWndOptions& GetOptions() const { return m_Options; }

    // ---- start-up and shutdown (MainWnd.cpp) ----
    void OnWindowInit();
    void CreateDevicePages();
    void DestroyDevicePages();
    void BringToFront(bool ignored = false);
    void StopWorkerThreads();
    // Set at WM_DESTROY: attach and detach return at once from then on.
    bool IsClosing() const { return m_Closing.load(); }
    // Hides the window to the tray: child windows closed, capture ended, status polls paused.
    void HideToTray();
    // "No_device_Link" shown exactly while no device tab is linked.
    void ShowNoDeviceNotice();
    // Restores the window and brings it in front of the others.
    void RestoreInFront();
    void SetStatusPollPausedOnPages(int paused);
    // How long the shutdown waits for all worker threads together.
    static constexpr DWORD kJoinBudgetMs = 3000;
    // A worker thread missed the shutdown's join and may still use this object: it must not be
    // deleted (the process ends around it).
    bool HasStragglers() const { return m_Stragglers; }

    // ---- game events (MainWndGame.cpp) ----
    void OnGameEvent(WPARAM kind, LPARAM mode);
    void RestoreGameLight();

    // ---- messages, timers, power (MainWnd.cpp) ----
    void OnLightControlRequest(LPARAM lParam);
    // WM_DPICHANGED: the DPI (low word of wParam) clamped to kMinDpi..kMaxDpi; lParam unused.
    void OnDpiChanged(WPARAM wParam, LPARAM lParam);
    static constexpr int kMinDpi = 96;
    static constexpr int kMaxDpi = 192;
    void OnLanguageChanged(WPARAM index);
    // Child windows and profile commands (MainWndCommands.cpp).
    void ShowSettingsWindow(int centre);
    void SwitchProfile();
    void ShowSkinPicker();
    void ShowAboutWindow();
    // The macro commands of the menus: a recording (delay mode 0 takes the macro editor's
    // fixed-delay option; unlock first when asked), a mouse-button event, the list refresh.
    void BeginMacroRecordFromMenu(int delayMode, int captureMode, bool unlockFirst);
    void InsertMacroMouseEvent(LPCTSTR button, bool down);
    void RefreshMacroList();
    void SetLightControlToDevices(int flag);
    void SetWindowActiveToDevices(int flag);
    // Where the notification handlers of the device pages' controls go (the command handlers).
    void OnButtonClick(DuiLib::TNotifyUI& msg);
    void OnSelectChanged(DuiLib::CControlUI* sender);
    void OnValueChanged(DuiLib::CControlUI* sender);
    void OnMoveValueChanged(DuiLib::CControlUI* sender);
    void OnItemSelect(DuiLib::CControlUI* sender);
    void OnColorChanged(DuiLib::CControlUI* sender);
    void OnWindowSize(DuiLib::CControlUI* sender);
    void OnMouseEnterControl(DuiLib::CControlUI* sender);
    void OnMouseLeaveControl(DuiLib::CControlUI* sender);
    void OnItemClick(DuiLib::CControlUI* sender);
    void OnControlKillFocus(DuiLib::CControlUI* sender);
    void OnSelectEnd(DuiLib::TNotifyUI& msg);
    // The system's keyboard (page 0) or mouse (page 1) properties; any other page runs nothing.
    static unsigned __stdcall ControlPanelThread(void* page);

    // ---- lighting commands to the active device (MainWndLighting.cpp) ----
    void OnLightModeSelect();
    void OnCustomColorGroupSelect();
    void OnWKPXModeSelect();
    void OnLightBrightness();
    void OnLightSpeed();
    void OnVoiceSensitivity();
    void OnLightDirection(int direction);
    void OnSevenColorCheck();
    void OnLightPaletteColor();
    void OnColorOptionClick(int n);
    // channel: 0 red, 1 green, 2 blue.
    void OnLightColorEdit(int channel);
    void OnFillCustomColors(bool on);
    void OnSyncLightMode();
    void OnAudioLightMode();
    void OnAudioColorTarget();
    void OnAudioPaletteColor();
    void OnAudioColorOptionClick(int n);
    void OnAudioColorEdit(int channel);
    void ClearAudioBackColor();
    // A colour level typed into an edit: its decimal value clamped to 0..255; anything that is not
    // a number (empty text included) is 0.
    static int ColorLevelFromText(LPCTSTR text);

    // ---- key assignment and macro commands (MainWndKeys.cpp) ----
    void SetKeyEditState(bool lockLists, bool idle);
    void ApplyKeySetting();
    void RestoreDefaultKey();
    void CancelKeyEdit();
    void SaveKeySettings();
    void OnKeyFunctionSelect();
    void OnMacroPlayModeSelect();
    void SelectComboKey(int n);
    void ToggleFnLayer();
    void StartMacroRecord();
    void BeginMacroRecord(int delayMode, int hookType);
    void StopMacroRecord();
    void AddMacro();
    void DeleteMacro();
    void RenameMacro();
    void SaveMacro();
    void CancelMacroEdit();
    void OnMacroSelect();
    void MoveMacroActionUp();
    void MoveMacroActionDown();
    void MoveMacroActionTop();
    void MoveMacroActionBottom();
    void DeleteMacroAction();
    void DeleteAllMacroActions();
    void InsertMacroMoveHorizontal(bool left);
    void InsertMacroMoveVertical(bool up);

    // ---- child windows and page switches (MainWndSettings.cpp) ----
    void BuildUpdateList();
    void RestoreDefaultSettings();
    void SelectOptionTab(int tab);
    void ShowMouseSettingsTab(int tab);
    void ToggleProfileMenu();
    // One row per firmware catalogue row, versions as BuildUpdateList found them.
    const std::vector<FirmwareCatalogRow>& GetUpdateList() const { return m_UpdateList; }

    // ---- DPI, system settings, recoil and headset commands (MainWndDeviceSettings.cpp) ----
    void OnDpiEnableCheck(int stage);
    void OnDpiSelectCheck(int stage);
    void OnDpiSlider(int stage);
    void OnDpiSliderMove(int stage);
    void OnDpiEditDone(int stage);
    void OnPollingRateOption(int n);
    void OnRepeatDelayOption(int n);
    void OnRepeatRate();
    // flag: 0 Win-lock, 1 W key, 2 six-key.
    void OnKeyboardFlagOption(int flag);
    void OnPointerSpeed();
    void OnPointerPrecision();
    void OnScrollSpeed();
    void OnScrollPage();
    void OnDoubleClickSpeed();
    void SelectGun(int n);
    void SelectBullet(int n);
    void StepBullet(bool next);
    void SaveBullet();
    void WriteRecoilTables();
    void ResetRecoilData();
    void OnBulletXDirection();
    void OnBulletYDirection();
    void ToggleMagicVoice();
    void SelectMagicVoice(int n);
    void ToggleMicInMute();
    void SetMicInVolume();
    void ToggleMicMonitorMute();
    void SetMicMonitorVolume();
    void SetHeadsetEqBand(int band);
    void SelectHeadsetEqPreset(int n);
    void ApplyCustomEq();
    void SaveHeadsetEq();
    void DeleteHeadsetEq();

    // ---- profile and file commands (MainWndProfiles.cpp) ----
    void AddProfile();
    void DeleteProfile();
    void CopyProfile();
    void ImportProfile();
    void ExportProfile();
    void RenameProfile();
    void ResetDevice();
    void ImportMacro();
    void ExportMacro();
    void ImportShootData();
    void ExportShootData();
    void OnDeviceKeyClick(int n);
    // ---- profile and file commands: helpers (MainWndProfiles.cpp) ----
    // The combo's choice on the active device, switched 400 ms later by timer 1055; a switch
    // still pending for another device runs first.
    void ArmProfileSwitch();
    // A pending switch runs now (its timer killed); nothing when none is pending.
    void RunPendingProfileSwitch();
    // The device is the active one, still listed with its command channel open.
    bool IsStillActiveDevice(COlvaneUSBDevice* device);
    // Deletes the colour palette file of the data folder.
    void DeletePaletteFile();
    // Deletes "color_option_info.config" of the data folder; an empty folder (the user's folder is
    // unknown) deletes nothing. False when a file that was there could not be deleted.
    static bool DeletePaletteFileIn(const DuiLib::CDuiString& dataFolder);

    // Hook messages of key capture and macro recording, each with the message's packed event
    // (MainWndHook.cpp). They run inside the low-level hook's call: they show or record and
    // return, and never ask, write a file or talk to a device.
    void OnHookKeySingle(WPARAM wParam, LPARAM lParam);
    void OnHookKbMacro(WPARAM wParam, LPARAM lParam);
    void OnHookKbMacroPrevious(WPARAM wParam, LPARAM lParam);
    void OnHookKbMacroLater(WPARAM wParam, LPARAM lParam);
    void OnHookKbMacroSingle(WPARAM wParam, LPARAM lParam);
    void OnHookMsMacro(WPARAM wParam, LPARAM lParam);
    void OnHookMsMacroPrevious(WPARAM wParam, LPARAM lParam);
    void OnHookMsMacroLater(WPARAM wParam, LPARAM lParam);
    void OnHookMsMacroSingle(WPARAM wParam, LPARAM lParam);
    // A hook message or game event of the dispatch: true when uMsg is one of the registered hook
    // or game messages (acted on or refused), false for any other message.
    bool DispatchHookMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // WM_HOOK_SWITCH from the key-assignment edit (1 focus, 0 focus lost).
    void OnHookSwitch(WPARAM wParam);
    // Starts (on) or ends key capture in mode, with the low-level hook and the hook library.
    void EnableInputCapture(int mode, bool on, bool lowLevel, bool library);
    // Ends any key capture or macro recording (window hidden, deactivated or destroyed).
    void EndInputCapture();

    // ---- language, fonts, folders (MainWndLanguage.cpp) ----
    int ReadLanguageSetting();
    void WriteLanguageSetting(int identifier);
    void ApplyLanguage(int index);
    void SetupFonts(LPCTSTR face);
    DuiLib::CDuiString GetDefaultDataDir();
    // The per-user data folder, ending in a backslash; empty when there is none (callers then
    // neither read nor write the user's files).
    DuiLib::CDuiString GetAppDataDir();
    // The program's folder under base (ending in a backslash); empty for a null or empty base.
    static DuiLib::CDuiString AppDataFolderUnder(const wchar_t* base);
    int GetLanguageIndex() const { return m_LanguageIndex; }
    // The number of entries of "Language.config" (0 when it is missing or unreadable).
    int LanguageCount();

    // ---- key capture (MainWndHook.cpp) ----
    CDeviceHook& GetDeviceHook() { return m_DeviceHook; }
    // False while a key edit is pending or a capture runs.
    bool IsKeyEditIdle() const { return m_KeyEditIdle && !m_DeviceHook.IsCapturing(); }

    // ---- tray, menus, window fitting (MainWndTray.cpp) ----
    void OnTrayNotify(LPARAM lParam);
    // "TaskbarCreated", broadcast by a shell that has (re)started; 0 when it cannot be registered.
    static UINT TaskbarCreatedMessage();
    // Adds the tray icon again (the restarted shell has none of the old ones).
    void OnTaskbarCreated();
    void ShowTrayMenu();
    static void AdjustTrayMenuPosition(POINT& point, int& alignment, const RECT& taskbar);
    void ShowMacroActionMenu(DuiLib::TNotifyUI& msg);
    void OnMenuClick(WPARAM wParam);
    void OnMenuCommand(const DuiLib::CDuiString& name);
    void FitWindowToMonitor();
    static int DpiForMonitor(int width, int height);
    void OnDisplayChange(WPARAM wParam, LPARAM lParam);
    void CloseChildWindows();
    // The tray's "exit": every window of the program leaves the screen before the threads and
    // devices are stopped, which takes a while.
    void ExitProgram();
    bool IsWindowShown();

    // ---- device table and discovery (MainWndDevices.cpp, DevicePollThread.cpp) ----
    bool IsKnownFreeInterface(const DeviceIdRow& candidate);
    bool AllDevicesConnected();
    bool ClaimDeviceRow(DeviceIdRow& candidate, unsigned& index);
    static int FindCatalogRow(int vid, int pid, int type, int mode);
    static int FindDeviceIdRow(int vid, int pid, int type, int mode);
    bool HasDevicePage(int index);
    // Signalled (auto-reset) when the system reports a change of its devices; the discovery
    // thread enumerates on it. Null before "windowinit".
    HANDLE GetDeviceChangeEvent() const { return m_DeviceChangeEvent; }
    // A copy of row index of the runtime device table (a default row when out of range).
    DeviceIdRow GetDeviceTableRow(int index);
    int GetDeviceTableSize();

    // ---- device pages, attach and detach (MainWndDevices.cpp) ----
    void OnDeviceAdd(WPARAM wParam, LPARAM lParam);
    void OnDeviceRemove(WPARAM wParam, LPARAM lParam);
    int CreateKeyboardPage(int index, int mode);
    int CreateMousePage(int index, int mode);
    int CreateMousePadPage(int index, int mode);
    int CreateHeadsetPage(int index, int mode);
    void AttachKeyboard(int index);
    void AttachMouse(int index);
    void AttachMousePad(int index);
    void AttachHeadset(int index);
    void DetachKeyboard(int index);
    void DetachMouse(int index);
    void DetachMousePad(int index);
    void DetachHeadset(int index);
    void DestroyKeyboardPage(int index);
    void DestroyMousePage(int index);
    void DestroyMousePadPage(int index);
    void DestroyHeadsetPage(int index);
    void RemoveDevicePageItems(int powerIndex, int pageIndex);
    void ShowDeviceOption(int index, bool visible, bool select);
    void RemoveDeviceOption(int index);
    bool CountLinkedDevices(int& first, int& count);
    void OnDeviceSelect();
    void SelectPrevDevice();
    void SelectNextDevice();
    void SetSyncOptionVisible(bool show);
    COlvaneUSBDevice* GetActiveDevice();
    void OnWirelessLink(WPARAM wParam, LPARAM lParam);
    // Receiver link switching and the consumer interfaces.
    bool IsPartnerConnected(int index);
    void AttachConsumerInterface(int index, int type);
    void DetachConsumerInterface(int index, int type);
    // Selection end on the device picture.
    void OnKeyboardLightSelectEnd(DuiLib::CControlUI* panel);
    void OnMouseLightSelectEnd(DuiLib::CControlUI* panel);
    // Copies of the device lists, taken under the lock that page creation holds while it appends
    // (the synchronous lighting thread walks these).
    std::vector<COlvaneUSBDevice*> GetKeyboardDevices();
    std::vector<COlvaneUSBDevice*> GetMouseDevices();
    std::vector<COlvaneUSBDevice*> GetMousePadDevices();
    std::vector<COlvaneUSBDevice*> GetHeadsetDevices();
    int GetKeyboardIndex() const { return m_KeyboardIndex; }
    int GetMouseIndex() const { return m_MouseIndex; }
    // ---- device table and pages: operations (MainWndDevices.cpp) ----
    // Fills the runtime device table with copies of the static table's rows (start-up, before the
    // discovery thread starts).
    void FillDeviceTable();
    // The runtime device table; the discovery thread claims and frees its rows (any thread).
    CDeviceTable& GetDeviceTable() { return m_DeviceTable; }
    // Moves the device of wired row index to its cable (toCable) or to its receiver.
    void SwitchLinkPath(int index, bool toCable);

    // ---- synchronous lighting (MainWndSyncLight.cpp) ----
    void SyncLightBreath();
    void SyncLightStatic();
    void SyncLightBlink();
    void SyncLightCycle();
    void SyncLightOff();
    void PushSyncLightColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t brightness);

    // ---- sound-reactive lighting and the companion program (MainWndAudio.cpp) ----
    void LaunchAudioRecord();
    void RestartAudioRecord();
    void ConnectAudioRecord();
    void StopAudioRecord();
    void SendAudioStyle(AudioLightInfo info);
    void OnAudioFrame();
    void OnAudioBandData();
    AudioLightInfo ReadAudioLightInfo();
    void WriteAudioLightInfo(AudioLightInfo info);
    void SaveAudioFile();
    void WriteAudioFileDevice(const DuiLib::CDuiString& path, const Json::Value& value);
    void SetAudioFilePath(const DuiLib::CDuiString& path);
    void ResetAudioFile();
    void ShowMusicSettings();
    void LoadAudioFile();

    // ---- device list to the tool window (MainWndWorkTool.cpp) ----
    void SendDeviceListToWorkTool();

protected:
    void OnFinalMessage(HWND hWnd) override;

private:
    // Start-up pieces (MainWnd.cpp).
    void AllowMessagesFromOtherProcesses();
    void StartWorkerThreads();
    void RegisterForHidChanges();

    MainWndOptions m_Options;

    int m_LanguageIndex = -1;
    HANDLE m_StopEvents[kThreadSlots] = {};
    HANDLE m_Threads[kThreadSlots] = {};
    ThreadParam* m_ThreadParams[kThreadSlots] = {};
    JsonFileHelper m_JsonFile;
    std::atomic<int> m_LightControlEnabled{1};

    // Title-bar buttons, found by InitWindow.
    DuiLib::CControlUI* m_CloseButton = nullptr;
    DuiLib::CControlUI* m_MaxButton = nullptr;
    DuiLib::CControlUI* m_RestoreButton = nullptr;
    DuiLib::CControlUI* m_MinButton = nullptr;
    DuiLib::CControlUI* m_SkinButton = nullptr;
    DuiLib::CControlUI* m_GameModeButton = nullptr;
    DuiLib::CControlUI* m_CloudButton = nullptr;
    DuiLib::CControlUI* m_SmartEyesButton = nullptr;
    DuiLib::CControlUI* m_SetButton = nullptr;

    DuiLib::CMenuWnd* m_TrayMenu = nullptr;
    DuiLib::CMenuWnd* m_MacroActionMenu = nullptr;
    DuiLib::CTrayIcon m_TrayIcon;
    bool m_KeyEditIdle = true;
    CMainPage m_MainPage;

    // Device pages by kind; appended on the UI thread under m_DeviceListLock.
    std::mutex m_DeviceListLock;
    std::vector<COlvaneUSBDevice*> m_MousePadDevices;
    std::vector<COlvaneUSBDevice*> m_MouseDevices;
    std::vector<COlvaneUSBDevice*> m_KeyboardDevices;
    std::vector<COlvaneUSBDevice*> m_HeadsetDevices;
    std::vector<CMpDevicePowerUI*> m_PowerRows;
    int m_SelectedOption = -1;
    int m_KeyboardIndex = 0;
    int m_MouseIndex = 0;

    CDeviceHook m_DeviceHook;

    // ---- device table and pages: members (MainWndDevices.cpp) ----
    // The runtime device table, under its own lock: the discovery thread claims and frees rows,
    // the UI thread reads copies.
    CDeviceTable m_DeviceTable;
    enum class DeviceFamily { Keyboard, Mouse, MousePad, Headset };
    std::vector<COlvaneUSBDevice*>& DeviceList(DeviceFamily family);
    DuiLib::CContainerUI* DeviceBar();
    // The device tab at a position of the device bar; nullptr when there is none.
    CDeviceOptionUI* TabAt(int position);
    int TabCount();
    bool AnyTabLinked();
    static COlvaneUSBDevice* DeviceOfTab(CDeviceOptionUI* tab);
    static COlvaneUSBDevice* FindDeviceOfRow(const std::vector<COlvaneUSBDevice*>& list,
                                             const DeviceIdRow& row);
    int CreateDevicePage(int index, int mode, DeviceFamily family);
    // The row of a command attach or detach (a consumer row is handed on to its listener here);
    // false when there is nothing more to do.
    bool TakeCommandRow(int index, bool attach, DeviceIdRow& row);
    // The device whose identity is the lookup row of index (the wired row behind a receiver row).
    COlvaneUSBDevice* FindCommandDevice(int index, DeviceFamily family, DeviceIdRow& lookup);
    void AttachCommandInterface(int index, DeviceFamily family);
    void DetachCommandInterface(int index, DeviceFamily family);
    void DestroyDevicePage(DeviceFamily family, COlvaneUSBDevice* device);
    // Shows the tab's power row in its container (hides the container for a device without
    // one); false when the tab names no such container.
    bool SelectPowerRow(CDeviceOptionUI* tab);

    DuiLib::CDuiString m_LightFileName;
    HWND m_hSetWnd = nullptr;
    HWND m_hAboutWnd = nullptr;
    HWND m_hPaletteWnd = nullptr;
    HWND m_hMusicWnd = nullptr;
    AudioLightInfo m_AudioLightInfo;
    Json::Value m_AudioFileDevice;
    int m_Dpi = 96;
    int m_DisplayChanged = 0;
    int m_WindowActivated = 0;
    int m_WindowActive = 0;
    std::atomic<HWND> m_hAudioRecordWnd{nullptr};
    int32_t m_AudioFrame[500] = {};
    int32_t m_PreviousAudioFrame[500] = {};
    int32_t m_KeyboardBandMeans[25] = {};
    int32_t m_KeyboardBandSpreads[25] = {};
    int32_t m_MouseBandMeans[10] = {};
    int32_t m_MouseBandSpreads[10] = {};
    uint8_t m_BandBuffer[24] = {};
    int m_KeyboardFrameCounter = 0;
    int m_MouseFrameCounter = 0;
    DuiLib::CDuiString m_AudioFilePath;

    std::atomic<bool> m_Closing{false};
    bool m_Stragglers = false;
    bool m_WindowInitDone = false;
    HANDLE m_DeviceChangeEvent = nullptr;
    HDEVNOTIFY m_DeviceNotify = nullptr;
    bool m_Awake = true;
    int m_TestMoveX = 0;

    // ---- synchronous lighting, sound-reactive lighting, game events, tool window: members ----
public:
    // The stepping loop of SyncLightThread: returns when stop is signalled.
    void RunSyncLightLoop(HANDLE stop);
    // The first device, of the mouse, keyboard, pad and headset lists in that order, whose command
    // channel is open and whose synchronous-lighting flag is set; nullptr when none. Any thread.
    COlvaneUSBDevice* FindSyncLightDevice();

    // The watch loop of AudioDaemonThreadPrc: returns when stop is signalled.
    void RunAudioDaemonLoop(HANDLE stop);
    // Launch, a 500 ms wait on stop (a plain wait when stop is null), connect.
    void RestartAudioRecord(HANDLE stop);
    // Starts "AudioRecord.exe" hidden from the program's folder; false when it cannot be started.
    bool StartAudioRecordProcess();
    // UI thread: the message box of a companion that could not be started.
    void ShowAudioRecordFailure();
    // UI thread, WM_AUDIORECORD_FAILED: the box, when the watchdog posted the notice.
    void OnAudioRecordFailed();
    // A WM_COPYDATA from another window (wParam = the sender's handle as the companion sends it):
    // spectrum frames and band records are taken only from the companion's window found by
    // connect, cut to their buffers; true when the data was taken.
    bool OnCopyData(WPARAM sender, const COPYDATASTRUCT* data);
    // The music-group window's OK: send the style, keep the record and save the file.
    void AcceptMusicSettings(AudioLightInfo info);
    // The companion's names (default: from the program title); set before the threads start.
    void SetAudioRecordNames(const AudioRecordProtocol::Names& names) { m_AudioRecordNames = names; }
    HWND GetAudioRecordWindow() const { return m_hAudioRecordWnd.load(); }
    const int32_t* GetAudioFrame() const { return m_AudioFrame; }
    AudioLightInfo GetAudioLightInfo();
    Json::Value GetAudioFileDevice() const { return m_AudioFileDevice; }
    const DuiLib::CDuiString& GetAudioFilePath() const { return m_AudioFilePath; }

    // OnGameEvent for the given device (the active one, or nullptr).
    void OnGameEventFor(COlvaneUSBDevice* device, WPARAM kind, LPARAM mode);

    // The catalogue rows as the tool window gets them.
    static std::vector<WorkToolBlock::Row> CatalogWorkToolRows();
    // Sends the device list from `from` to the top-level window titled toolTitle; false when
    // there is no such window or it did not take the message.
    static bool SendDeviceListToWindow(HWND from, const wchar_t* toolTitle);

private:
    void ReportAudioRecordFailure();
    void SendAudioRecordControl(HWND companion, WPARAM code, LPARAM lParam);
    // The device is still in one of the device lists and its command channel is open.
    bool IsDeviceAttached(COlvaneUSBDevice* device);
    // True when mode is a shown row of the device's lighting-mode list.
    static bool IsModeInLightList(COlvaneUSBDevice* device, int mode);
    // Shows the record's mode on the panel and sends the record to the device; saved with save.
    void SendGameLight(COlvaneUSBDevice* device, const LightInfoRecord& record, bool save);

    SyncLightGenerator m_SyncLight;
    AudioRecordProtocol::Names m_AudioRecordNames;
    std::mutex m_AudioLightLock; // m_AudioLightInfo, read by the watchdog's connect
    std::mutex m_AudioWatchLock; // m_AudioWatchdog, used by the watchdog and the UI thread
    CAudioRecordWatchdog m_AudioWatchdog;
    std::atomic<bool> m_AudioFailurePosted{false};
    CGameLightBurst m_GameLight;

    // ---- lighting and device-setting commands: helpers ----
private:
    // The lighting write on the active device: the flag of the synchronous mode cleared (leaveSync),
    // the value read (and shown) by read on the panel, the record changed by change, then stored,
    // saved, applied, the panel updated by afterApply and the record sent. Nothing without an
    // active device with a lighting panel, on a non-keyboard page when keyboardOnly, or when the
    // value is negative (a control the skin lacks).
    void ChangeLight(bool keyboardOnly, bool leaveSync, const std::function<int(CLightControlUI&)>& read,
                     const std::function<void(LightInfoRecord&, int)>& change,
                     const std::function<void(CLightControlUI&)>& afterApply = nullptr);
    void FinishLightWrite(COlvaneUSBDevice* device, const LightInfoRecord& record, bool apply,
                          const std::function<void(CLightControlUI&)>& afterApply);
    // The sound-reactive colours of the active device read from its panel, changed, stored, saved
    // and applied; nothing is sent to the device.
    void ChangeAudioLight(bool readColour,
                          const std::function<void(AudioLightColors&, CLightControlUI&)>& change);
    // The active page when it is a mouse page (type 2), else nullptr.
    COlvaneMouseDevice* ActiveMouse();
    // The active page when it is a keyboard page (type 1), else nullptr.
    COlvaneKeyboardDevice* ActiveKeyboard();

    // ---- profile and file commands: members (MainWndProfiles.cpp) ----
private:
    std::vector<FirmwareCatalogRow> m_UpdateList;
    // The device whose profile switch timer 1055 will run; compared, never used when unlisted.
    COlvaneUSBDevice* m_PendingSwitchDevice = nullptr;
    void SwitchProfileOf(COlvaneUSBDevice* device);
    // The used macros to the device: true to go on with the key table; false (after its
    // message) when the macros do not fit or could not be written.
    bool WriteUsedMacros(COlvaneUSBDevice* device);
    // The profile's key table to a keyboard or mouse: true when the device took it (other devices
    // have none: true); false, after "message_text_7", when it was refused, unanswered or not sent.
    bool WriteProfileKeyTableOf(COlvaneUSBDevice* device);
    // After the pending switch: the active device's profile strip once the user has confirmed
    // textId and the device is still active; nullptr otherwise.
    CDeviceProfileUI* ConfirmedProfileStrip(LPCTSTR textId);
    // After the pending switch: the active device's profile strip (a profile selected) once the
    // user has picked a profile file to open or save into path; nullptr otherwise.
    CDeviceProfileUI* ProfileStripWithFile(bool save, std::wstring& path);
    UINT ShowMainMessage(LPCTSTR textId, int buttons);
    // After an operation the strip or the editor refused because its list file no longer listed
    // the rows it showed (the rows were read again): the device takes the profile the strip now
    // selects, the key panel the macros the editor now lists, and the user is told. False when
    // the last operation was not such a refusal.
    bool FollowReloadedProfiles(COlvaneUSBDevice* device, CDeviceProfileUI* profiles);
    bool FollowReloadedMacros(COlvaneUSBDevice* page, CMacroControlUI* editor);
    // "message_text_16" with the number of macro events beyond the memory.
    void ShowMacroOverflow(int excess);
    // The language text of textId with value in place of its first "%d" or "%s", confirm only.
    void ShowMainMessageWith(LPCTSTR textId, const std::wstring& value);

    // ---- key assignment and macro commands: helpers (MainWndKeys.cpp) ----
public:
    // The active device when it is a keyboard or mouse page, and that page's two panels.
    COlvaneUSBDevice* ActiveKeyPage();
    CKeySetControlUI* ActiveKeySetPanel();
    CMacroControlUI* ActiveMacroPanel();

private:
    static std::vector<KeyAssignmentRecord> KeyRecordsOf(COlvaneUSBDevice* device);
    static void SetKeyRecordsOf(COlvaneUSBDevice* device, const std::vector<KeyAssignmentRecord>& records);
    static void SetSecondaryKeyRecordsOf(COlvaneUSBDevice* device,
                                         const std::vector<KeyAssignmentRecord>& records);
    // The profile document of a keyboard or mouse page; nullptr for any other page.
    static CBasicProfiledata* ProfileDocumentOf(COlvaneUSBDevice* device);
    static void RefreshKeyLabelsOf(COlvaneUSBDevice* device);
    // 0 written, n > 0 the excess in macro events, -1 not written.
    static int WriteKeyMacros(COlvaneUSBDevice* device);
    void RunMacroEdit(void (CMacroControlUI::*edit)());
    // The device bar and the active page's profile strip enabled exactly while no capture runs
    // and no key edit is pending.
    void HoldListsForEdit();
    // Ends the pending key edit (its records are not restored) and frees the lists it held.
    void ForgetKeyEdit();
    // A device that goes away ends its pending key edit as a cancel would.
    void DropKeyEditOf(COlvaneUSBDevice* device);
    // The macro editor a running recording feeds, found once for its page.
    CMacroControlUI* RecordingEditor();
    COlvaneUSBDevice* m_RecordingPage = nullptr;
    CMacroControlUI* m_RecordingEditor = nullptr;
    // The key records of the device as the pending key edit found them (restored by a cancel).
    COlvaneUSBDevice* m_KeyEditDevice = nullptr;
    DuiLib::CDuiString m_KeyEditProfile;
    std::vector<KeyAssignmentRecord> m_KeyEditSnapshot;

    // ---- palette window ----
public:
    // Opens the colour palette for the active mouse page's DPI stage (index from 0) and, when the
    // user accepts, gives the stage the chosen colour, saves the profile and writes it to the
    // device. Nothing happens while the palette is open or without an active mouse page.
    void ShowPalette(int stage);
};

// The main window's handle for the worker threads (set by InitWindow, cleared at WM_DESTROY).
extern std::atomic<HWND> g_hMainWnd;
// The screen size taken at "windowinit".
extern int g_ScreenWidth;
extern int g_ScreenHeight;
