/*
 * Handles the tray icon, the two popup menus and the placement of the main window. A left click on
 * the icon hides or shows the window, and a right click starts a short timer. A menu choice
 * arrives in OnMenuClick as a heap record, which is checked, copied and freed before the name is
 * acted on: exit is handled there, other names go to OnMenuCommand. FitWindowToMonitor serves both
 * showing from the tray and display changes.
 */
#include "app/window/MainWnd.h"

#include "app/program/ProgramMessages.h"
#include "link/files/DebugLog.h"

using namespace DuiLib;

namespace {

// These are bits to be joined with |, so left and top together give 6.
constexpr int kAlignLeft = 2;
constexpr int kAlignTop = 4;
constexpr int kAlignRight = 8;
constexpr int kAlignBottom = 16;

} // namespace

UINT CMainWnd::TaskbarCreatedMessage() {
    // Windows gives the same number to everyone who registers this text, and Explorer broadcasts
    // it when it creates the taskbar. The number is known only at run time, so it cannot be a case
    // label.
    static const UINT s_Message = ::RegisterWindowMessageW(L"TaskbarCreated");
    return s_Message;
}

// A new taskbar starts without the icons of the old one, so the icon has to be added again.
void CMainWnd::OnTaskbarCreated() {
    m_TrayIcon.CreateTrayIcon(GetHWND(), 107, kProgramTitle, WM_TRAY_NOTIFY);
    DebugLogF(L"tray icon added again: %d", int(m_TrayIcon.IsEnabled()));
}

bool CMainWnd::IsWindowShown() {
    // Windows still calls a minimised window visible, hence the second test: a minimised window
    // counts as not shown.
    return ::IsWindowVisible(GetHWND()) && !::IsIconic(GetHWND());
}

void CMainWnd::OnTrayNotify(LPARAM lParam) {
    // Setting a timer with the same id restarts it, so a quick second click does not add another.
    if (lParam == WM_RBUTTONUP) {
        ::SetTimer(GetHWND(), 1032, 10, nullptr);
        return;
    }
    if (lParam != WM_LBUTTONUP)
        return;
    // This runs on each left click, before it is decided whether the window hides or shows.
    ShowNoDeviceNotice();
    if (IsWindowShown()) {
        HideToTray();
        return;
    }
    CloseChildWindows();
    ::ShowWindow(GetHWND(), SW_SHOW);
    // This follows ShowWindow because FitWindowToMonitor puts back the visibility it found at its
    // start; called earlier, it would find the window hidden.
    FitWindowToMonitor();
    RestoreInFront();
    ::InvalidateRect(GetHWND(), nullptr, TRUE);
    SetStatusPollPausedOnPages(0);
    if (CControlUI* root = m_pm.GetRoot())
        root->NeedUpdate();
    m_pm.NeedUpdate();
}

void CMainWnd::ShowTrayMenu() {
    // One tray menu object is kept at a time, and the earlier one is freed here. Deleting a null
    // pointer does nothing.
    delete m_TrayMenu;
    m_TrayMenu = new CMenuWnd();
    POINT point = {};
    ::GetCursorPos(&point);
    int alignment = kAlignLeft | kAlignTop;
    // If the taskbar is not found, the rectangle stays zero and matches no case below, so the menu
    // opens at the cursor with left and top alignment.
    RECT taskbar = {};
    if (HWND tray = ::FindWindowW(L"Shell_TrayWnd", nullptr))
        ::GetWindowRect(tray, &taskbar);
    AdjustTrayMenuPosition(point, alignment, taskbar);
    m_TrayMenu->Init(nullptr, L"menu.xml", point, &m_pm, nullptr, DWORD(alignment));
}

void CMainWnd::AdjustTrayMenuPosition(POINT& point, int& alignment, const RECT& taskbar) {
    const int width = taskbar.right - taskbar.left;
    const int height = taskbar.bottom - taskbar.top;
    // A taskbar at the top and one at the left both begin at 0,0, so the shape tells them apart.
    // One of 1920 x 40 is at the top and puts the menu at y = 41; one of 60 x 1080 is at the left
    // and puts it at x = 61.
    if (taskbar.left == 0 && taskbar.top == 0 && height < width) {
        point.y = height + 1;
        alignment = kAlignTop | kAlignRight;
    } else if (taskbar.left == 0 && taskbar.top == 0 && width < height) {
        point.x = width + 1;
        alignment = kAlignLeft | kAlignBottom;
    } else if (taskbar.left == 0 && taskbar.top > 0) {
        // Taskbar at the bottom: with its top at 1040 the menu goes to y = 1020, and x stays at
        // the cursor.
        point.y = taskbar.top - 20;
        alignment = kAlignRight | kAlignBottom;
    } else if (taskbar.left >= 1 && taskbar.top == 0) {
        // Taskbar at the right: with its left edge at 1860 the menu goes to x = 1859, and y stays
        // at the cursor.
        point.x = taskbar.left - 1;
        alignment = kAlignRight | kAlignBottom;
    }
}

void CMainWnd::ShowMacroActionMenu(TNotifyUI& msg) {
    // Notifications from other controls, or without a sender, are ignored.
    if (!msg.pSender || NameCompare(msg.pSender->GetName(), L"macro_action") != 0)
        return;
    delete m_MacroActionMenu;
    m_MacroActionMenu = new CMenuWnd();
    POINT point = {};
    ::GetCursorPos(&point);
    m_MacroActionMenu->Init(nullptr, L"XML\\Menus\\macro_action_menu.xml", point, &m_pm, nullptr,
                            DWORD(kAlignLeft | kAlignTop));
}

void CMainWnd::OnMenuClick(WPARAM wParam) {
    auto* record = reinterpret_cast<MenuCommandRecord*>(wParam);
    // Only a record the menu layer posted is read and freed; anything else is not ours to touch.
    if (!record || !CMenuWnd::TakeCommandRecord(record)) {
        if (record)
            DebugLog(L"WM_MENU_CLICK without a menu record ignored");
        return;
    }
    // The name is copied first because the record is freed on the next line.
    const CDuiString name = record->szName;
    CPaintManagerUI::DeletePtr(record);
    if (name == L"exit") {
        ExitProgram();
        return;
    }
    OnMenuCommand(name);
}

void CMainWnd::OnMenuCommand(const CDuiString& name) {
    // The macro menu's commands act on the profile the combo shows.
    RunPendingProfileSwitch();
    struct Recording {
        LPCTSTR item;
        int delayMode; // 0: as the macro editor's fixed-delay option says
        int captureMode;
    };
    static const Recording kRecordings[] = {
        {L"redio_previous_record_time", 0, 8}, {L"redio_previous_constant_time", 2, 8},
        {L"redio_previous_ignore_time", 3, 8}, {L"redio_later_record_time", 0, 16},
        {L"redio_later_constant_time", 2, 16}, {L"redio_later_ignore_time", 3, 16},
        {L"macro_action_edit", 3, 32},
    };
    for (const Recording& r : kRecordings) {
        if (NameCompare(name, r.item) == 0) {
            // The last argument is true for one row only, redio_previous_record_time, with delay
            // mode 0 and capture mode 8.
            BeginMacroRecordFromMenu(r.delayMode, r.captureMode, r.captureMode == 8 && r.delayMode == 0);
            return;
        }
    }
    static const LPCTSTR kButtons[] = {L"left", L"middle", L"right", L"forward", L"back"};
    for (LPCTSTR button : kButtons) {
        const CDuiString down = CDuiString(button) + L"_down";
        const CDuiString up = CDuiString(button) + L"_up";
        const CDuiString click = CDuiString(button) + L"_click";
        if (NameCompare(name, down) == 0 || NameCompare(name, up) == 0 || NameCompare(name, click) == 0) {
            const bool isClick = NameCompare(name, click) == 0;
            // A click is stored as two events, press before release: "left_click" inserts left
            // down, then left up, while "left_down" inserts only the first. The list is refreshed
            // once, after both.
            if (isClick || NameCompare(name, down) == 0)
                InsertMacroMouseEvent(button, true);
            if (isClick || NameCompare(name, up) == 0)
                InsertMacroMouseEvent(button, false);
            RefreshMacroList();
            return;
        }
    }
    if (NameCompare(name, L"about_menu") == 0)
        ShowAboutWindow();
    else if (NameCompare(name, L"setwnd_menu") == 0)
        ShowSettingsWindow(1);
}

int CMainWnd::DpiForMonitor(int width, int height) {
    // Both limits must be exceeded: 1920 x 1080 gives 144, but 1920 x 960 and 1366 x 768 give 96.
    const int dpi = width > 1500 && height > 960 ? 144 : 96;
    switch (dpi) {
    case 48:
    case 72:
    case 96:
    case 120:
    case 144:
    case 168:
    case 192:
        return dpi;
    default:
        DebugLog(L"MAIN_WND DPI SET ERROR");
        return 96;
    }
}

void CMainWnd::FitWindowToMonitor() {
    // The state is taken before the restore below, which would change the answer.
    const bool shown = IsWindowShown();
    // Only a minimised window is restored to be measured: restoring a hidden one would show it.
    if (::IsIconic(GetHWND()))
        ::SendMessageW(GetHWND(), WM_SYSCOMMAND, SC_RESTORE, 0);
    MONITORINFO info = {};
    // GetMonitorInfoW fails unless the structure's size is filled in.
    info.cbSize = sizeof(info);
    HMONITOR monitor = ::MonitorFromWindow(GetHWND(), MONITOR_DEFAULTTONEAREST);
    if (monitor && ::GetMonitorInfoW(monitor, &info))
        m_Dpi = DpiForMonitor(info.rcMonitor.right - info.rcMonitor.left, info.rcMonitor.bottom - info.rcMonitor.top);
    else
        m_Dpi = 96;
    // The fixed size of 1000 x 640 is meant for 96 DPI, so that value is set first and the
    // monitor's own DPI only after the resize.
    CPaintManagerUI::SetAllDPI(96);
    // Sized in place and then centred, so that a shown window does not jump to the corner first.
    ::SetWindowPos(GetHWND(), nullptr, 0, 0, 1000, 640,
                   SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE);
    CPaintManagerUI::SetAllDPI(m_Dpi);
    // Centring depends on the size, so it follows the resize and the DPI change.
    CenterWindow();
    if (shown != (::IsWindowVisible(GetHWND()) != FALSE))
        ::ShowWindow(GetHWND(), shown ? SW_SHOW : SW_HIDE);
}

// The message's own values are not used; the monitor is measured afresh.
void CMainWnd::OnDisplayChange(WPARAM, LPARAM) {
    FitWindowToMonitor();
}

void CMainWnd::ExitProgram() {
    ::ShowWindow(GetHWND(), SW_HIDE);
    CMenuWnd::DestroyMenu();
    // The child windows are closed while the main window still exists, so Close comes last.
    CloseChildWindows();
    Close(0);
}

void CMainWnd::CloseChildWindows() {
    // The list copies the handles before the first close, so a member that changes during a close
    // does not disturb the walk. SendMessageW returns only once the window has handled the
    // message.
    for (HWND child : {m_hSetWnd, m_hAboutWnd, m_hPaletteWnd, m_hMusicWnd})
        if (child)
            ::SendMessageW(child, WM_CLOSE, 0, 0);
}
