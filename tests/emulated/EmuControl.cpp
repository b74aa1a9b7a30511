/*
 * Drives the running program from outside through text commands sent to a hidden window as
 * WM_COPYDATA. WindowProc checks and copies the text, Run splits it into a verb and its argument,
 * and the sender gets 1 or 0 as the answer. Helpers look up controls in the main window, its menus
 * or an open message box and act on them on the thread that owns this window. Clicks are queued
 * rather than carried out at once, so 1 means accepted, and the effect has to be checked with a
 * later command. A message hook on the same thread supplies the state behind the "scanned"
 * command.
 */
#include "emulated/EmuControl.h"

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <filesystem>
#include <vector>

#include "app/program/FileDialogs.h"
#include "app/window/MainWnd.h"
#include "devices/base/OlvaneUSBDevice.h"
#include "emu/CommandLog.h"
#include "link/files/TextConvert.h"
#include "pages/windows/SmallWindow.h"
#include "app/program/ProgramMessages.h"
#include "dui/UIlib.h"
#include "emulated/EmulatedDevices.h"
#include "pages/panels/DeviceOptionUI.h"

using namespace DuiLib;

namespace {

constexpr wchar_t kClass[] = L"ZeroveEmuControl";

// Set when the discovery thread's activation after its first pass (lParam 0) is taken from the
// UI thread's queue: a window visible before that was not shown by the first scan.
bool g_FirstScanActivation = false;

// A left click at the centre of the control, through the window's own mouse handling.
bool ClickControl(HWND hwnd, CControlUI* control) {
    // Accepts null, so callers can pass a lookup result directly; a hidden or disabled control is
    // refused because a user could not click it either.
    if (!hwnd || !control || !control->IsVisible() || !control->IsEnabled())
        return false;
    const RECT pos = control->GetPos();
    // A control at left 10, top 20, right 50, bottom 40 is clicked at (30, 30).
    const LPARAM point = MAKELPARAM((pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2);
    ::PostMessageW(hwnd, WM_MOUSEMOVE, 0, point);
    ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, point);
    ::PostMessageW(hwnd, WM_LBUTTONUP, 0, point);
    // The messages are only posted: the click is handled after the current command has returned.
    return true;
}

// The named control of the shown device page, else of the whole window: every device page has
// its own copy of the page controls.
CControlUI* FindControl(CMainWnd& window, const std::wstring& name) {
    CPaintManagerUI& pm = window.GetPaintManager();
    if (COlvaneUSBDevice* device = window.GetActiveDevice())
        if (CControlUI* control = pm.FindSubControlByName(device, name.c_str()))
            return control;
    return pm.FindControl(name.c_str());
}

// The combo's index of the n-th row its drop-down list shows, or -1: the list leaves out the rows a
// device hides (a mode it lacks), and a user can only click the rows it shows.
int ShownRowIndex(CComboUI* combo, int n) {
    // The counter advances on visible rows alone. With row 1 of three hidden, n = 1 gives index 2.
    // A null combo gives -1.
    for (int i = 0, shown = 0; combo && n >= 0 && i < combo->GetCount(); ++i) {
        CControlUI* row = combo->GetItemAt(i);
        if (row && row->IsVisible() && shown++ == n)
            return i;
    }
    return -1;
}

// The first word and the rest after one space.
void SplitFirst(const std::wstring& text, std::wstring& first, std::wstring& rest) {
    // "name a b" gives "name" and "a b", so later spaces stay in the rest. Without a space the
    // whole text is the first word and the rest is empty.
    const size_t space = text.find(L' ');
    first = text.substr(0, space);
    rest = space == std::wstring::npos ? std::wstring() : text.substr(space + 1);
}

// Carries the wanted class into MatchClass and the window it found back out, through the
// enumeration's LPARAM.
struct WindowSearch {
    const wchar_t* className;
    HWND found;
};

BOOL CALLBACK MatchClass(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<WindowSearch*>(lParam);
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    if (wcscmp(name, search->className) == 0 && IsWindowVisible(hwnd)) {
        search->found = hwnd;
        // FALSE ends the enumeration, so the first visible match is kept.
        return FALSE;
    }
    return TRUE;
}

// A click notification on a button of the open message box of this thread.
bool ClickMessageBox(const std::wstring& button) {
    WindowSearch search{L"MsgWnd", nullptr};
    EnumThreadWindows(GetCurrentThreadId(), &MatchClass, reinterpret_cast<LPARAM>(&search));
    if (!search.found)
        return false;
    // The window's user data holds a CWindowWnd pointer, so it has to be restored as that type
    // before dynamic_cast can tell whether it is a CSmallWindow.
    auto* box = dynamic_cast<CSmallWindow*>(
        reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(search.found, GWLP_USERDATA)));
    CPaintManagerUI* pm = box ? box->GetManager() : nullptr;
    CControlUI* control = pm ? pm->FindControl(button.c_str()) : nullptr;
    if (!control)
        return false;
    pm->SendNotify(control, DUI_MSGTYPE_CLICK);
    return true;
}

// The shown device tabs in bar order.
std::vector<CDeviceOptionUI*> ShownTabs(CPaintManagerUI& pm) {
    std::vector<CDeviceOptionUI*> tabs;
    auto* bar = dynamic_cast<CContainerUI*>(pm.FindControl(L"device_select_layout"));
    for (int i = 0; bar && i < bar->GetCount(); ++i)
        if (auto* tab = dynamic_cast<CDeviceOptionUI*>(bar->GetItemAt(i)))
            if (tab->IsVisible())
                tabs.push_back(tab);
    return tabs;
}

// Writes the device bar's rectangle and, for each shown tab, the rectangles of its icon and name
// and the name's text, one line each, in client coordinates.
bool WriteTabRects(CPaintManagerUI& pm, const std::wstring& path) {
    CControlUI* bar = pm.FindControl(L"device_select_layout");
    // The file is opened only once the bar is found, so a missing bar leaves an existing file as
    // it was.
    FILE* out = bar ? _wfopen(path.c_str(), L"w") : nullptr;
    if (!out)
        return false;
    const RECT b = bar->GetPos();
    auto* container = dynamic_cast<CContainerUI*>(bar);
    const SIZE scroll = container ? container->GetScrollPos() : SIZE{0, 0};
    const SIZE range = container ? container->GetScrollRange() : SIZE{0, 0};
    // After the rectangle come the horizontal scroll position and scroll range.
    std::fprintf(out, "bar %ld %ld %ld %ld %ld %ld\n", b.left, b.top, b.right, b.bottom, scroll.cx, range.cx);
    for (CDeviceOptionUI* tab : ShownTabs(pm)) {
        CControlUI* icon = tab->FindSubControl(L"device_select");
        CControlUI* name = tab->FindSubControl(L"device_select_name");
        // Such a tab gets no line, yet it still counts in the index used by the "tab" command.
        if (!icon || !name)
            continue;
        const RECT i = icon->GetPos();
        const RECT n = name->GetPos();
        // The last two numbers are the length of the name's text in characters, not the text
        // itself, and 1 for the selected tab or 0 for the others.
        std::fprintf(out, "tab %ld %ld %ld %ld %ld %ld %ld %ld %d %d\n", i.left, i.top, i.right, i.bottom, n.left,
                     n.top, n.right, n.bottom, name->GetText().GetLength(), tab->IsOptionSelected() ? 1 : 0);
    }
    std::fclose(out);
    return true;
}

} // namespace

// Takes the address of the main window's pointer, so this object can exist before that window
// does; Run reads the pointer afresh for each command. It has to be constructed on the UI thread,
// since both the message hook and the hidden window belong to the constructing thread.
EmuControl::EmuControl(EmulatedDevices& devices, CMainWnd** window) : m_Devices(devices), m_Window(window) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &EmuControl::WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    RegisterClassW(&wc);
    m_Hwnd =
        CreateWindowExW(0, kClass, kClass, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
    // Messages sent during CreateWindowExW arrive before this pointer is stored, which is why
    // WindowProc checks it for null.
    SetWindowLongPtrW(m_Hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_MessageHook =
        SetWindowsHookExW(WH_GETMESSAGE, &EmuControl::GetMessageHook, nullptr, GetCurrentThreadId());
}

LRESULT CALLBACK EmuControl::GetMessageHook(int code, WPARAM wParam, LPARAM lParam) {
    // A message can be peeked at several times before it is removed; only the removal counts as
    // taken.
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        // The test for a non-zero id matters: with an id of 0, a plain WM_NULL with lParam 0 would
        // set the flag.
        if (msg && WM_ACTIVATE_INSTANCE && msg->message == WM_ACTIVATE_INSTANCE && msg->lParam == 0)
            g_FirstScanActivation = true;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

EmuControl::~EmuControl() {
    if (m_MessageHook)
        UnhookWindowsHookEx(m_MessageHook);
    if (m_Hwnd)
        DestroyWindow(m_Hwnd);
}

// Returns whether the command could be carried out or, for queries such as "visible" and "linked",
// whether the condition holds. An unknown verb, a command without a space and a verb that needs
// the main window while there is none all give false.
bool EmuControl::Run(const std::wstring& command) {
    const size_t space = command.find(L' ');
    if (space == std::wstring::npos)
        return false;
    const std::wstring verb = command.substr(0, space);
    const std::wstring what = command.substr(space + 1);
    CMainWnd* window = m_Window ? *m_Window : nullptr;
    if (verb == L"plug" || verb == L"unplug") {
        // Plugging works without a main window too; there is then just nobody to notify.
        const bool done = verb == L"plug" ? m_Devices.Plug(what) : m_Devices.Unplug(what);
        // What the system tells every top-level window when its devices change.
        if (done && window)
            ::PostMessageW(window->GetHWND(), WM_DEVICECHANGE, 0x0007 /* DBT_DEVNODES_CHANGED */, 0);
        return done;
    }
    if (verb == L"click" && window)
        return ClickControl(window->GetHWND(), FindControl(*window, what));
    if (verb == L"visible" && window) {
        CControlUI* control = FindControl(*window, what);
        return control && control->IsVisible();
    }
    if (verb == L"linked" && window) {
        int first = -1;
        int count = 0;
        window->CountLinkedDevices(first, count);
        // _wtoi turns text that is not a number into 0, so such an argument matches when no device
        // is linked.
        return count == _wtoi(what.c_str());
    }
    if (verb == L"settext" && window) {
        std::wstring name, text;
        SplitFirst(what, name, text);
        CPaintManagerUI& pm = window->GetPaintManager();
        CControlUI* edit = FindControl(*window, name);
        if (!edit || !edit->IsEnabled())
            return false;
        // Focus is given before the text changes and taken away after it, so the edit goes through
        // losing focus as when a user leaves the field, and handlers waiting for that run.
        pm.SetFocus(edit);
        edit->SetText(text.c_str());
        pm.SetFocus(nullptr);
        return true;
    }
    if (verb == L"select" && window) {
        std::wstring name, row;
        SplitFirst(what, name, row);
        auto* combo = dynamic_cast<CComboUI*>(FindControl(*window, name));
        const int index = ShownRowIndex(combo, _wtoi(row.c_str()));
        // A valid index also proves that combo is not null, as ShownRowIndex returns -1 for a null
        // combo.
        return index >= 0 && combo->SelectItem(index, false, true);
    }
    if (verb == L"slider" && window) {
        std::wstring name, value;
        SplitFirst(what, name, value);
        auto* slider = dynamic_cast<CSliderUI*>(FindControl(*window, name));
        if (!slider)
            return false;
        slider->SetValue(_wtoi(value.c_str()));
        // The notification is sent explicitly so that the page's handlers learn of the value set
        // here.
        window->GetPaintManager().SendNotify(slider, DUI_MSGTYPE_VALUECHANGED);
        return true;
    }
    if (verb == L"log" || verb == L"clearlog") {
        std::wstring device, file;
        SplitFirst(what, device, file);
        const std::shared_ptr<CommandFirmware> firmware = m_Devices.Firmware(device);
        if (!firmware)
            return false;
        // Needs just the device name; a file name after it is ignored.
        if (verb == L"clearlog") {
            firmware->ClearReceived();
            return true;
        }
        // Binary mode keeps the line ends as written instead of expanding them to CR LF.
        std::ofstream out(std::filesystem::path(file), std::ios::binary);
        out << CommandLog(firmware->GetReceived()).Text() << "\n";
        return bool(out);
    }
    if (verb == L"msgbox")
        return ClickMessageBox(what);
    if (verb == L"filedialog") {
        // The word "cancel" makes the next dialog refuse; other text is taken as the chosen path.
        // The command has to come before the dialog opens, because it only stores the answer.
        const bool cancel = what == L"cancel";
        const std::wstring path = what;
        // One answer: the dialog after it is the platform's again. Clearing the answer destroys
        // this closure, so what it holds is taken out first.
        SetFileDialogAnswer([cancel, path](const FileDialogRequest&, std::wstring& chosen) {
            const bool refuse = cancel;
            const std::wstring answer = path;
            SetFileDialogAnswer(nullptr);
            if (refuse)
                return false;
            chosen = answer;
            return true;
        });
        return true;
    }
    if (verb == L"scanned" && what == L"shown" && window)
        return g_FirstScanActivation && ::IsWindowVisible(window->GetHWND());
    if (verb == L"tab" && window) {
        const std::vector<CDeviceOptionUI*> tabs = ShownTabs(window->GetPaintManager());
        const int n = _wtoi(what.c_str());
        // The index counts from 0 over the shown tabs, so it shifts when a tab appears or
        // disappears.
        return n >= 0 && n < int(tabs.size()) &&
               ClickControl(window->GetHWND(), tabs[n]->FindSubControl(L"device_select"));
    }
    if (verb == L"tabrects" && window)
        return WriteTabRects(window->GetPaintManager(), what);
    if ((verb == L"point" || verb == L"press" || verb == L"wheel") && window) {
        // The real pointer, so that the window's hover tracking sees it come and go.
        POINT pt = {};
        // Expects two client coordinates such as "120 45", which are converted to screen
        // coordinates for SetCursorPos.
        if (swscanf(what.c_str(), L"%ld %ld", &pt.x, &pt.y) != 2)
            return false;
        ::ClientToScreen(window->GetHWND(), &pt);
        if (!::SetCursorPos(pt.x, pt.y))
            return false;
        if (verb == L"point")
            return true;
        if (verb == L"wheel") {
            INPUT notch = {};
            notch.type = INPUT_MOUSE;
            notch.mi.dwFlags = MOUSEEVENTF_WHEEL;
            // One notch towards the user, which scrolls down. The negative delta is passed in an
            // unsigned field and read back as signed.
            notch.mi.mouseData = DWORD(-WHEEL_DELTA);
            return ::SendInput(1, &notch, sizeof(INPUT)) == 1;
        }
        INPUT clicks[2] = {};
        clicks[0].type = clicks[1].type = INPUT_MOUSE;
        clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        // Press and release go in with one call, so no other input can fall between them; the
        // result must be 2 for both to have been inserted.
        return ::SendInput(2, clicks, sizeof(INPUT)) == 2;
    }
    if (verb == L"menu") {
        CMenuWnd* menu = CMenuWnd::GetTopMenu();
        // The item is looked up in the menu's own manager, since a menu is a separate window whose
        // controls the main window does not hold.
        return menu && ClickControl(menu->GetHWND(), menu->GetManager()->FindControl(what.c_str()));
    }
    return false;
}

LRESULT CALLBACK EmuControl::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COPYDATA) {
        auto* self = reinterpret_cast<EmuControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // Takes 2 to 1024 bytes, so at most 512 characters, and only data tagged with kEmuCommand.
        if (!self || !data || data->dwData != kEmuCommand || !data->lpData ||
            data->cbData < sizeof(wchar_t) || data->cbData > 1024)
            return 0;
        // The sender's buffer is valid only during this message, so the text is copied. The length
        // comes from cbData, so no terminator is needed and an odd last byte is dropped.
        std::wstring command(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t));
        // Terminators that were sent along would otherwise become part of the argument and make
        // comparisons such as the one with "cancel" fail.
        while (!command.empty() && command.back() == 0)
            command.pop_back();
        return self->Run(command) ? 1 : 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}
