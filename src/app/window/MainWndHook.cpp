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

// Ends the active editor's recording (unlocks its controls).
void EndMacroRecording(CMainWnd& window) {
    if (CMacroControlUI* editor = ActiveMacroEditor(window))
        editor->EndRecord();
}

} // namespace

void CMainWnd::OnHookKeySingle(WPARAM wParam, LPARAM lParam) {
    HookKeyEvent event;
    if (!HookProtocol::DecodeKeyEvent(wParam, lParam, event)) {
        DebugLogF(L"key capture: message 0x%X is no key event", unsigned(wParam));
        return;
    }
    if (!event.IsPress() || FindCapturedKeyRow(event) < 0)
        return;
    COlvaneUSBDevice* page = KeyPage(*this);
    CKeySetControlUI* panel = page ? PageLookup::Find<CKeySetControlUI>(page, L"KeySetControlItem") : nullptr;
    if (panel && !ShowCapturedKey(*panel, event))
        return;
    // Memory only: the key's record and its label; the device and the file wait for the save.
    ApplyKeySetting();
}

void CMainWnd::OnHookKbMacro(WPARAM wParam, LPARAM lParam) {
    if (CMacroControlUI* editor = RecordingEditor())
        editor->RecordKeyEvent(wParam, lParam);
}
void CMainWnd::OnHookKbMacroPrevious(WPARAM wParam, LPARAM lParam) {
    if (CMacroControlUI* editor = RecordingEditor())
        editor->RecordKeyEventPrevious(wParam, lParam);
}
void CMainWnd::OnHookKbMacroLater(WPARAM wParam, LPARAM lParam) {
    if (CMacroControlUI* editor = RecordingEditor())
        editor->RecordKeyEventLater(wParam, lParam);
}
void CMainWnd::OnHookKbMacroSingle(WPARAM wParam, LPARAM lParam) {
    if (CMacroControlUI* editor = RecordingEditor())
        editor->RecordKeyEventSingle(wParam, lParam);
}
void CMainWnd::OnHookMsMacro(WPARAM wParam, LPARAM lParam) {
    if (CMacroControlUI* editor = RecordingEditor())
        editor->RecordMouseEvent(wParam, lParam);
}
void CMainWnd::OnHookMsMacroPrevious(WPARAM wParam, LPARAM lParam) {
    if (CMacroControlUI* editor = RecordingEditor())
        editor->RecordMouseEventPrevious(wParam, lParam);
}
void CMainWnd::OnHookMsMacroLater(WPARAM wParam, LPARAM lParam) {
    if (CMacroControlUI* editor = RecordingEditor())
        editor->RecordMouseEventLater(wParam, lParam);
}
void CMainWnd::OnHookMsMacroSingle(WPARAM wParam, LPARAM lParam) {
    if (CMacroControlUI* editor = RecordingEditor())
        editor->RecordMouseEventSingle(wParam, lParam);
}

CMacroControlUI* CMainWnd::RecordingEditor() {
    // The editor is looked up once per recording: a name search of the page per event would cost
    // more than the event. The page must still be the active one.
    COlvaneUSBDevice* page = ActiveKeyPage();
    if (!page || page != m_RecordingPage) {
        m_RecordingPage = page;
        m_RecordingEditor = page ? ActiveMacroPanel() : nullptr;
    }
    return m_RecordingEditor;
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
    case HookAction::MsMacro: {
        using Forwarder = void (CMainWnd::*)(WPARAM, LPARAM);
        static const struct {
            int family;
            Forwarder key;
            Forwarder mouse;
        } kFamilies[] = {
            {HookProtocol::kModeMacro, &CMainWnd::OnHookKbMacro, &CMainWnd::OnHookMsMacro},
            {HookProtocol::kModeMacroPrevious, &CMainWnd::OnHookKbMacroPrevious,
             &CMainWnd::OnHookMsMacroPrevious},
            {HookProtocol::kModeMacroLater, &CMainWnd::OnHookKbMacroLater, &CMainWnd::OnHookMsMacroLater},
            {HookProtocol::kModeMacroSingle, &CMainWnd::OnHookKbMacroSingle, &CMainWnd::OnHookMsMacroSingle},
        };
        for (const auto& f : kFamilies)
            if (f.family == route.family)
                (this->*(route.action == HookAction::KbMacro ? f.key : f.mouse))(wParam, lParam);
        break;
    }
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
    // While capture runs the device selector and the profile strip stay locked.
    SetKeyEditState(true, !m_DeviceHook.IsCapturing());
}

void CMainWnd::EndInputCapture() {
    if (!m_DeviceHook.IsCapturing())
        return;
    const bool recording = IsMacroMode(m_DeviceHook.GetMode());
    if (recording)
        EndMacroRecording(*this);
    m_DeviceHook.StopCapture();
    m_RecordingPage = nullptr;
    m_RecordingEditor = nullptr;
    // A recording leaves its macro changed, an edit still to be saved to the device; the lists it
    // locked are free again.
    if (recording) {
        SetKeyEditState(true, true);
        SetKeyEditState(false, false);
    }
}
