#include "app/window/MainWnd.h"

#include "app/program/ProgramMessages.h"
#include "app/window/WorkerThreads.h"
#include "devices/base/DeviceControls.h"
#include "devices/keyboard/OlvaneKeyboardDevice.h"
#include "devices/mouse/OlvaneMouseDevice.h"
#include "devices/base/OlvaneUSBDevice.h"
#include "link/catalog/DeviceCatalog.h"
#include "link/files/DebugLog.h"
#include "pages/common/PageControls.h"

#include <dbt.h>
#include <process.h>

#include "link/hid/HidOs.h"

using namespace DuiLib;

std::atomic<HWND> g_hMainWnd{nullptr};
int g_ScreenWidth = 0;
int g_ScreenHeight = 0;

DUI_BEGIN_MESSAGE_MAP(CMainPage, CNotifyPump)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, OnIgnored)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, OnIgnored)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMCLICK, OnIgnored)
DUI_END_MESSAGE_MAP()

void CMainPage::OnIgnored(TNotifyUI&) {}

DUI_BEGIN_MESSAGE_MAP(CMainWnd, WindowImplBase)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMACTIVATE, OnItemActivate)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SETFOCUS, OnControlSetFocus)
DUI_END_MESSAGE_MAP()

CMainWnd::CMainWnd(MainWndOptions options) : m_Options(std::move(options)) {
    m_MainPage.SetPaintManager(&m_pm);
    AddVirtualWnd(L"mainpage", &m_MainPage);
}

CMainWnd::~CMainWnd() {
    CMenuWnd::DestroyMenu();
    delete m_TrayMenu;
    m_TrayMenu = nullptr;
    delete m_MacroActionMenu;
    m_MacroActionMenu = nullptr;
    RemoveVirtualWnd(L"mainpage");
    DestroyDevicePages();
    std::lock_guard<std::mutex> hold(m_DeviceListLock);
    m_MouseDevices.clear();
    m_MousePadDevices.clear();
    m_PowerRows.clear();
    m_KeyboardDevices.clear();
    m_HeadsetDevices.clear();
    if (m_DeviceChangeEvent)
        CloseHandle(m_DeviceChangeEvent);
}

void CMainWnd::OnFinalMessage(HWND) {
    // wWinMain owns and deletes the object after the message loop.
}

CControlUI* CMainWnd::CreateControl(LPCTSTR pstrClass) {
    if (!pstrClass)
        return nullptr;
    if (CControlUI* device = CreateDeviceControl(pstrClass))
        return device;
    return CreatePageControl(pstrClass, &m_pm);
}

LPCTSTR CMainWnd::QueryControlText(LPCTSTR, LPCTSTR) {
    return nullptr;
}

void CMainWnd::InitWindow() {
    DebugLog(L"InitWindow");
    CResourceManager::GetInstance()->SetTextQueryInterface(this);
    CResourceManager::GetInstance()->LoadLanguage(L"lan_cn.xml");
    AddSkinReceiver(this);
    m_CloseButton = m_pm.FindControl(L"closebtn");
    m_MaxButton = m_pm.FindControl(L"maxbtn");
    m_RestoreButton = m_pm.FindControl(L"restorebtn");
    m_MinButton = m_pm.FindControl(L"minbtn");
    m_SkinButton = m_pm.FindControl(L"skinbtn");
    m_GameModeButton = m_pm.FindControl(L"gamemodebtn");
    m_CloudButton = m_pm.FindControl(L"cloudbtn");
    m_SmartEyesButton = m_pm.FindControl(L"smarteyesbtn");
    m_SetButton = m_pm.FindControl(L"setbtn");
    m_KeyboardIndex = 0;
    m_MouseIndex = 0;
    g_hMainWnd = GetHWND();
    SetIcon(107);
    m_TrayIcon.CreateTrayIcon(GetHWND(), 107, kProgramTitle, WM_TRAY_NOTIFY);
}

int CMainWnd::Receive(SkinChangedParam param) {
    CControlUI* root = m_pm.FindControl(L"root");
    if (!root)
        return 1;
    if (param.isColor) {
        root->SetBkColor(param.backColor);
        root->SetBkImage(L"");
    } else {
        root->SetBkColor(0);
        root->SetBkImage(param.backImage);
    }
    return 1;
}

LRESULT CMainWnd::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    m_TrayIcon.DeleteTrayIcon();
    PostQuitMessage(0);
    bHandled = FALSE;
    return 0;
}

LRESULT CMainWnd::OnGetMinMaxInfo(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = TRUE;
    return 0;
}

LRESULT CMainWnd::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT CMainWnd::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT CMainWnd::OnMouseMove(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

void CMainWnd::Notify(TNotifyUI& msg) {
    const CDuiString type = msg.sType;
    CControlUI* sender = msg.pSender;
    const CDuiString name = sender ? sender->GetName() : CDuiString();
    if (NameCompare(type, DUI_MSGTYPE_TIMER) != 0)
        DebugLogF(L"%s %s", type.GetData(), name.GetData());
    if (type == DUI_MSGTYPE_WINDOWINIT)
        OnWindowInit();
    else if (type == DUI_MSGTYPE_WINDOWSIZE)
        OnWindowSize(sender);
    else if (type == DUI_MSGTYPE_COLORCHANGED)
        OnColorChanged(sender);
    else if (type == DUI_MSGTYPE_CLICK)
        OnButtonClick(msg);
    else if (type == L"msleave")
        OnMouseLeaveControl(sender);
    else if (type == L"msenter")
        OnMouseEnterControl(sender);
    else if (type == DUI_MSGTYPE_ITEMCLICK || type == DUI_MSGTYPE_TEXTCHANGED)
        OnItemClick(sender);
    else if (type == DUI_MSGTYPE_SELECTCHANGED)
        OnSelectChanged(sender);
    else if (type == DUI_MSGTYPE_VALUECHANGED)
        OnValueChanged(sender);
    else if (type == DUI_MSGTYPE_VALUECHANGED_MOVE)
        OnMoveValueChanged(sender);
    else if (type == DUI_MSGTYPE_ITEMSELECT)
        OnItemSelect(sender);
    else if (type == L"click_wpremove" || type == L"click_wpedit")
        return;
    else if (type == DUI_MSGTYPE_KILLFOCUS)
        OnControlKillFocus(sender);
    else if (type == L"click_select_end")
        OnSelectEnd(msg);
    WindowImplBase::Notify(msg);
}

LRESULT CMainWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    bHandled = FALSE;
    if (uMsg == WM_ACTIVATE) {
        const int active = LOWORD(wParam) != WA_INACTIVE ? 1 : 0;
        m_WindowActivated = active;
        m_WindowActive = active;
        SetWindowActiveToDevices(m_WindowActive);
        // A key capture must not outlive the focus of the window it types into; a macro
        // recording goes on (it ends on hide, destroy or device removal).
        if (!active)
            OnHookSwitch(0);
    }
    if (uMsg == WM_MOUSELEAVE) {
        DebugLog(L"鼠标移出");
        if (!m_WindowActivated) {
            m_WindowActive = 0;
            SetWindowActiveToDevices(0);
        }
    }
    if (uMsg == WM_MOUSEHOVER) {
        DebugLog(L"鼠标移入");
        if (!m_WindowActivated) {
            m_WindowActive = 1;
            SetWindowActiveToDevices(1);
        }
    }
    if (WM_ACTIVATE_INSTANCE && uMsg == WM_ACTIVATE_INSTANCE) {
        DebugLogF(L"软件标示 %d，%xd%xd", int(uMsg), unsigned(wParam), unsigned(lParam));
        BringToFront(false);
    }
    if (WM_UPDATE_PROGRESS && uMsg == WM_UPDATE_PROGRESS && m_hSetWnd)
        ::PostMessageW(m_hSetWnd, uMsg, wParam, lParam);
    if (WM_LIGHT_CONTROL_REQUEST && uMsg == WM_LIGHT_CONTROL_REQUEST && wParam == 1)
        OnLightControlRequest(lParam);
    if (WM_WORKTOOL_QUERY && uMsg == WM_WORKTOOL_QUERY)
        SendDeviceListToWorkTool();
    // A restarted shell has lost every notification icon and asks for them again.
    if (uMsg == TaskbarCreatedMessage() && uMsg != 0)
        OnTaskbarCreated();
    if (uMsg == WM_DEVICECHANGE && m_DeviceChangeEvent)
        SetEvent(m_DeviceChangeEvent);
    if (uMsg == WM_DESTROY) {
        DebugLog(L"退出测试");
        if (m_DeviceNotify)
            UnregisterDeviceNotification(m_DeviceNotify);
        m_DeviceNotify = nullptr;
        m_Closing = true;
        EndInputCapture();
        StopWorkerThreads();
        g_hMainWnd = nullptr;
        PostQuitMessage(0);
        bHandled = TRUE;
        return 0;
    }
    if (uMsg == WM_POWERBROADCAST) {
        if (wParam == PBT_APMRESUMEAUTOMATIC) {
            m_Awake = true;
            SetLightControlToDevices(m_LightControlEnabled);
        } else if (wParam == PBT_APMSUSPEND) {
            m_Awake = false;
            SetLightControlToDevices(0);
        }
    }
    // Devices come and go while the system sleeps too; the discovery thread waits for these.
    switch (uMsg) {
    case WM_DEVICE_ADD:
        OnDeviceAdd(wParam, lParam);
        return 0;
    case WM_DEVICE_REMOVE:
        OnDeviceRemove(wParam, lParam);
        return 0;
    case WM_WIRELESS_LINK:
        OnWirelessLink(wParam, lParam);
        return 0;
    default:
        break;
    }
    if (!m_Awake)
        return 0;
    if (DispatchHookMessage(uMsg, wParam, lParam))
        return 0;
    switch (uMsg) {
    case WM_COPYDATA:
        OnCopyData(wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        break;
    case WM_AUDIORECORD_FAILED:
        OnAudioRecordFailed();
        break;
    case WM_DISPLAYCHANGE:
        DebugLog(L"显示器分辨率发生变化");
        m_DisplayChanged = 1;
        OnDisplayChange(wParam, lParam);
        break;
    case WM_TIMER:
        OnTimer(uMsg, wParam, lParam, bHandled);
        break;
    case WM_DPICHANGED:
        OnDpiChanged(wParam, lParam);
        break;
    case WM_TRAY_NOTIFY:
        OnTrayNotify(lParam);
        break;
    case WM_HOOK_SWITCH:
        OnHookSwitch(wParam);
        break;
    case WM_MENU_CLICK:
        OnMenuClick(wParam);
        bHandled = TRUE;
        return 0;
    case WM_UI_DPI_NOTIFY:
        DebugLog(L"界面 DPI 1发生变化");
        break;
    case WM_SHOW_PROGRESS:
        if (CControlUI* progress = m_pm.FindControl(L"setting_progress"))
            progress->SetVisible(true);
        break;
    case WM_LANGUAGE_CHANGED:
        OnLanguageChanged(wParam);
        break;
    case WM_OPEN_SETTINGS:
        ShowSettingsWindow(1);
        break;
    case WM_UPDATE_IS_LATEST:
        if (auto* button = dynamic_cast<CButtonUI*>(m_SetButton))
            button->SetForeImage(L"");
        break;
    default:
        break;
    }
    return 0;
}

void CMainWnd::OnLightControlRequest(LPARAM lParam) {
    CControlUI* status = m_pm.FindControl(L"control_light_status");
    if (lParam == 0) {
        m_LightControlEnabled = 0;
        if (status)
            status->SetText(L"control_light_off");
    } else if (lParam == 1) {
        m_LightControlEnabled = 1;
        if (status)
            status->SetText(L"control_light_on");
    }
    SetLightControlToDevices(m_LightControlEnabled);
}

void CMainWnd::OnDpiChanged(WPARAM wParam, LPARAM) {
    // The message can be posted by anyone: the DPI is clamped, and the suggested rectangle's
    // address is never read; the UI library scales the window's own size to the new DPI.
    int dpi = LOWORD(wParam);
    dpi = dpi < kMinDpi ? kMinDpi : (dpi > kMaxDpi ? kMaxDpi : dpi);
    m_pm.SetDPI(dpi);
    m_pm.ResetDPIAssets();
    m_Dpi = dpi;
    CenterWindow();
    if (CControlUI* root = m_pm.GetRoot())
        root->NeedUpdate();
    DebugLog(L"界面 DPI 发生变化");
}

void CMainWnd::OnLanguageChanged(WPARAM index) {
    // Another process can send this message too: only an index of "Language.config" counts.
    if (int(index) < 0 || int(index) >= LanguageCount()) {
        DebugLogF(L"language index %d ignored", int(index));
        return;
    }
    ApplyLanguage(int(index));
    for (COlvaneUSBDevice* mouse : GetMouseDevices())
        if (auto* device = dynamic_cast<COlvaneMouseDevice*>(mouse))
            device->RefreshKeyList();
    for (COlvaneUSBDevice* keyboard : GetKeyboardDevices())
        if (auto* device = dynamic_cast<COlvaneKeyboardDevice*>(keyboard))
            device->RefreshKeyLabels();
}

LRESULT CMainWnd::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    const UINT id = UINT(wParam);
    switch (id) {
    case 1002:
        ::KillTimer(GetHWND(), id);
        if (CControlUI* test = m_pm.FindControl(L"zeprams_dkey_test_0")) {
            test->SetFloat(true);
            RECT pos = test->GetPos();
            const int width = pos.right - pos.left;
            const int height = pos.bottom - pos.top;
            RECT moved = {m_TestMoveX, 0, m_TestMoveX + width, height};
            test->SetPos(moved);
            m_TestMoveX += 10;
        }
        break;
    case 1011:
        ::KillTimer(GetHWND(), id);
        FitWindowToMonitor();
        ::InvalidateRect(GetHWND(), nullptr, TRUE);
        ConnectAudioRecord();
        break;
    case 1031:
        ::KillTimer(GetHWND(), id);
        ::SetTimer(GetHWND(), 1031, 5000, nullptr);
        break;
    case 1032:
        ::KillTimer(GetHWND(), id);
        ShowTrayMenu();
        break;
    case 1055:
        ::KillTimer(GetHWND(), id);
        SwitchProfile();
        break;
    case 1066:
        ::KillTimer(GetHWND(), id);
        RestoreGameLight();
        break;
    default:
        break;
    }
    return 0;
}


void CMainWnd::AllowMessagesFromOtherProcesses() {
    // Only the messages that other programs send on purpose; the hook messages are not let in,
    // so that a program of lower integrity cannot type into a capture.
    const UINT allowed[] = {WM_ACTIVATE_INSTANCE, WM_UPDATE_PROGRESS, WM_LIGHT_CONTROL_STATE, WM_WORKTOOL_QUERY};
    for (UINT message : allowed)
        if (message)
            ChangeWindowMessageFilter(message, MSGFLT_ADD);
    if (TaskbarCreatedMessage())
        ChangeWindowMessageFilter(TaskbarCreatedMessage(), MSGFLT_ADD);
}

void CMainWnd::OnWindowInit() {
    if (m_WindowInitDone)
        return;
    m_WindowInitDone = true;
    AllowMessagesFromOtherProcesses();
    DWORD recipients = BSM_APPLICATIONS;
    if (WM_LIGHT_CONTROL_STATE)
        BroadcastSystemMessageW(BSF_POSTMESSAGE, &recipients, WM_LIGHT_CONTROL_STATE, 1, 1);
    ApplyLanguage(ReadLanguageSetting());
    FillDeviceTable();
    CreateDevicePages();
    g_ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    g_ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    ShowWindow(false, true);
    m_DeviceChangeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    RegisterForHidChanges();
    for (int slot = 0; slot < kThreadSlots; ++slot) {
        m_StopEvents[slot] = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_ThreadParams[slot] = new ThreadParam{this, m_StopEvents[slot]};
    }
    StartWorkerThreads();
    if (m_Options.launchCompanion)
        LaunchAudioRecord();
    ::SetTimer(GetHWND(), 1011, 100, nullptr);
    LoadAudioFile();
}

void CMainWnd::RegisterForHidChanges() {
    // Besides the broadcast every top-level window gets, ask for the HID interfaces' own arrivals.
    DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    HidD_GetHidGuid(&filter.dbcc_classguid);
    m_DeviceNotify = RegisterDeviceNotificationW(GetHWND(), &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void CMainWnd::StartWorkerThreads() {
    if (!m_Options.startWorkers)
        return;
    struct Start {
        int slot;
        unsigned(__stdcall* proc)(void*);
    };
    const Start starts[] = {{kPollSlot, &DevicePollThread},
                            {kAudioDaemonSlot, m_Options.launchCompanion ? &AudioDaemonThreadPrc : nullptr},
                            {kSyncLightSlot, &SyncLightThread}};
    for (const Start& start : starts) {
        if (!start.proc || !m_ThreadParams[start.slot])
            continue;
        m_Threads[start.slot] = reinterpret_cast<HANDLE>(
            _beginthreadex(nullptr, 0, start.proc, m_ThreadParams[start.slot], 0, nullptr));
    }
}

void CMainWnd::StopWorkerThreads() {
    if (GetHWND())
        ::ShowWindow(GetHWND(), SW_HIDE);
    for (HANDLE stop : m_StopEvents)
        if (stop)
            SetEvent(stop);
    // One join pass with one deadline for all threads; a thread that misses it keeps its
    // parameter record and event (it may still read them) and is only traced.
    const DWORD deadline = GetTickCount() + kJoinBudgetMs;
    bool missed[kThreadSlots] = {};
    for (int slot = 0; slot < kThreadSlots; ++slot) {
        if (!m_Threads[slot])
            continue;
        const DWORD now = GetTickCount();
        const DWORD left = int(deadline - now) > 0 ? deadline - now : 0;
        switch (WaitForSingleObject(m_Threads[slot], left)) {
        case WAIT_OBJECT_0:
            DebugLog(L"所有对象处于激发状态\n");
            break;
        case WAIT_ABANDONED:
            DebugLog(L"所有对象处于激发状态，但其中有未释放的Mutex 对象\n");
            break;
        case WAIT_TIMEOUT:
            DebugLog(L"所有对象处于非激发状态，超时\n");
            missed[slot] = true;
            break;
        default:
            DebugLog(L"错误\n");
            DebugLogF(L"%d", slot);
            missed[slot] = true;
            break;
        }
    }
    for (int slot = 0; slot < kThreadSlots; ++slot) {
        if (m_Threads[slot])
            CloseHandle(m_Threads[slot]);
        m_Threads[slot] = nullptr;
        if (missed[slot]) {
            m_Stragglers = true;
            m_StopEvents[slot] = nullptr;
            m_ThreadParams[slot] = nullptr;
            continue;
        }
        if (m_StopEvents[slot])
            CloseHandle(m_StopEvents[slot]);
        m_StopEvents[slot] = nullptr;
        delete m_ThreadParams[slot];
        m_ThreadParams[slot] = nullptr;
    }
    // A window that did not start the companion (a test's) leaves alone the one that runs.
    if (m_Options.launchCompanion)
        StopAudioRecord();
}

void CMainWnd::ShowNoDeviceNotice() {
    int first = -1;
    int count = 0;
    const bool linked = CountLinkedDevices(first, count);
    if (CControlUI* notice = m_pm.FindControl(L"No_device_Link"))
        notice->SetVisible(!linked);
}

void CMainWnd::BringToFront(bool) {
    ShowNoDeviceNotice();
    SetStatusPollPausedOnPages(0);
    RestoreInFront();
}

void CMainWnd::RestoreInFront() {
    ::SendMessageW(GetHWND(), WM_SYSCOMMAND, SC_RESTORE, 0);
    // Topmost for a moment: in front of the others without staying on top.
    ::SetWindowPos(GetHWND(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Sleep(10);
    ::SetWindowPos(GetHWND(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CMainWnd::SetStatusPollPausedOnPages(int paused) {
    for (COlvaneUSBDevice* device : GetMouseDevices())
        device->SetStatusPollPaused(paused);
    for (COlvaneUSBDevice* device : GetKeyboardDevices())
        device->SetStatusPollPaused(paused);
}

void CMainWnd::HideToTray() {
    CloseChildWindows();
    EndInputCapture();
    ::ShowWindow(GetHWND(), SW_HIDE);
    SetStatusPollPausedOnPages(1);
}

void CMainWnd::SetLightControlToDevices(int flag) {
    for (COlvaneUSBDevice* device : GetMouseDevices())
        device->SetLightControl(flag);
    for (COlvaneUSBDevice* device : GetMousePadDevices())
        device->SetLightControl(flag);
    for (COlvaneUSBDevice* device : GetKeyboardDevices())
        device->SetLightControl(flag);
}

void CMainWnd::SetWindowActiveToDevices(int flag) {
    for (COlvaneUSBDevice* device : GetMouseDevices())
        device->SetWindowActive(flag);
    for (COlvaneUSBDevice* device : GetMousePadDevices())
        device->SetWindowActive(flag);
    for (COlvaneUSBDevice* device : GetKeyboardDevices())
        device->SetWindowActive(flag);
}
