#include "app/window/MainWnd.h"

#include "app/input/HookMessages.h"
#include "app/input/KeyCapture.h"
#include "devices/keyboard/OlvaneKeyboardDevice.h"
#include "devices/base/OlvaneUSBDevice.h"
#include "hookdll/HookProtocol.h"
#include "link/files/DebugLog.h"
#include "pages/common/ControlLookup.h"
#include "pages/panels/KeySetControlUI.h"
#include "pages/panels/MacroControlUI.h"

using namespace DuiLib;
using HookProtocol::HookKeyEvent;
using HookProtocol::HookMouseEvent;

namespace {

constexpr int kKeyboardPage = 1;
constexpr int kMousePage = 2;

bool IsMacroMode(int mode) {
    return mode == HookProtocol::kModeMacro || mode == HookProtocol::kModeMacroPrevious ||
           mode == HookProtocol::kModeMacroLater || mode == HookProtocol::kModeMacroSingle;
}

// The active keyboard or mouse page, the only pages with a key-set panel and a macro editor.
COlvaneUSBDevice* KeyPage(CMainWnd& window) {
    COlvaneUSBDevice* device = window.GetActiveDevice();
    if (!device || (device->GetDeviceType() != kKeyboardPage && device->GetDeviceType() != kMousePage))
        return nullptr;
    return device;
}

CMacroControlUI* ActiveMacroEditor(CMainWnd& window) {
    COlvaneUSBDevice* page = KeyPage(window);
    return page ? PageLookup::Find<CMacroControlUI>(page, L"MacroControlItem") : nullptr;
}

// A recorded key event for the active page's macro editor, by family (4 append, 8 before the
// selected row, 16 after it, 32 replace its key). The editor has no recorders yet: the event is
// traced and goes no further.
void RecordHookKeyEvent(CMainWnd& window, int family, const HookKeyEvent& event) {
    if (!ActiveMacroEditor(window))
        return;
    DebugLogF(L"macro key family %d: message 0x%X scan 0x%X extended %d", family, event.message,
              event.scanCode, event.IsExtended() ? 1 : 0);
}

// A recorded mouse button event for the active page's macro editor, by family as above.
void RecordHookMouseEvent(CMainWnd& window, int family, const HookMouseEvent& event) {
    if (!ActiveMacroEditor(window))
        return;
    DebugLogF(L"macro mouse family %d: message 0x%X button %d at %d,%d", family, event.message, event.xButton,
              event.x, event.y);
}

// Ends the active editor's recording (unlocks its controls and saves the macro). The editor has
// no recording state of its own yet, so there is nothing to end.
void EndMacroRecording(CMainWnd& window) {
    ActiveMacroEditor(window);
}

} // namespace

void CMainWnd::OnHookKeySingle(WPARAM wParam, LPARAM lParam) {
    HookKeyEvent event;
    if (!HookProtocol::DecodeKeyEvent(wParam, lParam, event)) {
        DebugLogF(L"key capture: message 0x%X is no key event", unsigned(wParam));
        return;
    }
    COlvaneUSBDevice* page = KeyPage(*this);
    CKeySetControlUI* panel = page ? PageLookup::Find<CKeySetControlUI>(page, L"KeySetControlItem") : nullptr;
    if (!panel)
        return;
    const bool keyboard = page->GetDeviceType() == kKeyboardPage;
    auto* keyboardPage = keyboard ? dynamic_cast<COlvaneKeyboardDevice*>(page) : nullptr;
    ShowCapturedKey(*panel, event, keyboard, keyboardPage && keyboardPage->GetFnKeysetFlag() != 0);
}

void CMainWnd::OnHookKbMacro(UINT family, WPARAM wParam, LPARAM lParam) {
    HookKeyEvent event;
    if (!HookProtocol::DecodeKeyEvent(wParam, lParam, event)) {
        DebugLogF(L"macro recording: message 0x%X is no key event", unsigned(wParam));
        return;
    }
    RecordHookKeyEvent(*this, int(family), event);
}

void CMainWnd::OnHookMsMacro(UINT family, WPARAM wParam, LPARAM lParam) {
    HookMouseEvent event;
    if (!HookProtocol::DecodeMouseEvent(wParam, lParam, event)) {
        DebugLogF(L"macro recording: 0x%X is no mouse button event", unsigned(wParam));
        return;
    }
    RecordHookMouseEvent(*this, int(family), event);
}

bool CMainWnd::DispatchHookMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    const int index = HookMessageIndexOf(uMsg);
    if (index < 0)
        return false;
    if (index == HookProtocol::kKeyMsMacro)
        DebugLog(L"WM_HOOK_KEY_MSMACRO");
    const HookRoute route = RouteHookMessage(index, m_DeviceHook.GetMode());
    switch (route.action) {
    case HookAction::KeySingle:
        OnHookKeySingle(wParam, lParam);
        break;
    case HookAction::KbMacro:
        OnHookKbMacro(UINT(route.family), wParam, lParam);
        break;
    case HookAction::MsMacro:
        OnHookMsMacro(UINT(route.family), wParam, lParam);
        break;
    case HookAction::GameEvent:
        OnGameEvent(wParam, lParam);
        break;
    case HookAction::None:
        if (index <= HookProtocol::kKeyMsMacroLater)
            DebugLogF(L"%ls outside its capture (mode %d): ignored", HookProtocol::kHookMessageNames[index],
                      m_DeviceHook.GetMode());
        break;
    }
    return true;
}

void CMainWnd::OnHookSwitch(WPARAM wParam) {
    if (wParam == 1) {
        // Only the key-assignment edit with the focus asks for the key of the next press.
        CControlUI* focus = m_pm.GetFocus();
        if (!focus || !dynamic_cast<CEditUI*>(focus) ||
            focus->GetName().CompareNoCase(L"keyset_keyboard_text_edit") != 0) {
            DebugLog(L"key capture asked for without the key edit in focus: ignored");
            return;
        }
        m_DeviceHook.StartCapture(0, HookProtocol::kModeSingleKey, GetHWND(), true, true);
    } else if (wParam == 0) {
        // A macro recording is not the key edit's to end.
        if (m_DeviceHook.GetMode() == HookProtocol::kModeSingleKey)
            m_DeviceHook.StopCapture();
    }
}

void CMainWnd::EnableInputCapture(int mode, bool on, bool lowLevel, bool library) {
    if (on)
        m_DeviceHook.StartCapture(0, mode, GetHWND(), lowLevel, library);
    else
        m_DeviceHook.StopCapture();
    m_KeyEditIdle = !m_DeviceHook.IsCapturing();
}

void CMainWnd::EndInputCapture() {
    if (!m_DeviceHook.IsCapturing())
        return;
    const bool recording = IsMacroMode(m_DeviceHook.GetMode());
    if (recording)
        EndMacroRecording(*this);
    m_DeviceHook.StopCapture();
    // A recording leaves its macro changed, an edit still to be saved to the device.
    if (recording)
        m_KeyEditIdle = false;
}
