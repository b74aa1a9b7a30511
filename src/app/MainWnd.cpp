/*
 * Runs the main window from creation to destruction. The constructor registers the main page as a
 * virtual window, InitWindow looks up the title bar controls once the layout exists, publishes the
 * window handle and adds the tray icon, and OnDestroy removes the icon and ends the message loop.
 * The destructor then releases menus, pages and device lists in that order. Message handlers that
 * set bHandled to FALSE leave the message to the library's further handling.
 */
#include "app/MainWnd.h"

#include "app/ProgramMessages.h"
#include "devices/DeviceControls.h"
#include "link/DebugLog.h"
#include "pages/PageControls.h"

using namespace DuiLib;

// Atomic, so that threads other than the window's can read the handle; it starts null and
// InitWindow stores it.
std::atomic<HWND> g_hMainWnd{nullptr};
int g_ScreenWidth = 0;
int g_ScreenHeight = 0;

// Notifications of these three types that reach the page end in an empty handler.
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
    // The name must match the one the destructor passes to RemoveVirtualWnd.
    AddVirtualWnd(L"mainpage", &m_MainPage);
}

CMainWnd::~CMainWnd() {
    // Closes any open menu before the menu objects below are deleted.
    CMenuWnd::DestroyMenu();
    delete m_TrayMenu;
    m_TrayMenu = nullptr;
    delete m_MacroActionMenu;
    m_MacroActionMenu = nullptr;
    RemoveVirtualWnd(L"mainpage");
    DestroyDevicePages();
    // Taken only now because std::mutex is not recursive: DestroyDevicePages must be able to run
    // without this lock held. The device getters copy the lists under the same lock. The lists
    // hold raw pointers, so clearing them deletes no device.
    std::lock_guard<std::mutex> hold(m_DeviceListLock);
    m_MouseDevices.clear();
    m_MousePadDevices.clear();
    m_PowerRows.clear();
    m_KeyboardDevices.clear();
    m_HeadsetDevices.clear();
}

void CMainWnd::OnFinalMessage(HWND) {
    // wWinMain owns and deletes the object after the message loop.
}

CControlUI* CMainWnd::CreateControl(LPCTSTR pstrClass) {
    if (!pstrClass)
        return nullptr;
    // Device controls are tried first, so a class name known to both factories becomes a device
    // control.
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
    // FindControl gives null for a name the layout lacks, so these pointers need a check before
    // they are dereferenced.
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
    // Colour and image exclude each other: a remaining image would be painted over the new colour,
    // and colour 0 paints nothing beneath an image.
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
    // The icon goes while its window handle is still valid; otherwise it could linger in the tray
    // until the mouse passes over it.
    m_TrayIcon.DeleteTrayIcon();
    PostQuitMessage(0);
    bHandled = FALSE;
    return 0;
}

LRESULT CMainWnd::OnGetMinMaxInfo(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    // Ends the handling here with the structure as Windows filled it, so the base class sets no
    // size limits of its own.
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
    // The base class dispatches the notification first; OnWindowInit runs after that.
    WindowImplBase::Notify(msg);
    if (msg.sType == DUI_MSGTYPE_WINDOWINIT)
        OnWindowInit();
}

LRESULT CMainWnd::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

LRESULT CMainWnd::OnTimer(UINT, WPARAM, LPARAM, BOOL& bHandled) {
    bHandled = FALSE;
    return 0;
}

void CMainWnd::OnItemActivate(TNotifyUI&) {}
void CMainWnd::OnControlSetFocus(TNotifyUI&) {}

void CMainWnd::OnWindowInit() {}
void CMainWnd::AllowMessagesFromOtherProcesses() {}
void CMainWnd::StartWorkerThreads() {}
void CMainWnd::StopWorkerThreads() {}
void CMainWnd::BringToFront(bool) {}
void CMainWnd::SetLightControlToDevices(int) {}
void CMainWnd::SetWindowActiveToDevices(int) {}
