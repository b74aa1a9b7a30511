/*
 * Obtains system-wide numbers for the hook messages, translates between those numbers and their
 * fixed positions, and decides which action a message calls for. The array is the source of the
 * numbers; the named variables are copies filled from it. Registration runs from a static
 * initialiser in this module, and routing works on positions alone, so it does not depend on the
 * numbers.
 */
#include "app/input/HookMessages.h"

UINT g_HookMessages[HookProtocol::kHookMessageCount] = {};

UINT WM_HOOK_KEY_SINGLEKEY_MSG = 0;
UINT WM_HOOK_KEY_HITKEY_MSG = 0;
UINT WM_HOOK_KEY_KBMACRO_MSG = 0;
UINT WM_HOOK_KEY_MSMACRO_MSG = 0;
UINT WM_HOOK_KEY_KBMACROSINGLE_MSG = 0;
UINT WM_HOOK_KEY_KBMACROPREVIOUS_MSG = 0;
UINT WM_HOOK_KEY_KBMACROLATER_MSG = 0;
UINT WM_HOOK_KEY_MSMACROSINGLE_MSG = 0;
UINT WM_HOOK_KEY_MSMACROPREVIOUS_MSG = 0;
UINT WM_HOOK_KEY_MSMACROLATER_MSG = 0;

bool RegisterHookMessages() {
    using namespace HookProtocol;
    bool all = true;
    // The loop goes on after a refusal, so one failed name leaves only its own entry at 0 and the
    // others usable.
    for (int i = 0; i < kHookMessageCount; ++i) {
        g_HookMessages[i] = RegisterWindowMessageW(kHookMessageNames[i]);
        all = all && g_HookMessages[i] != 0;
    }
    WM_HOOK_KEY_SINGLEKEY_MSG = g_HookMessages[kKeySingleKey];
    WM_HOOK_KEY_HITKEY_MSG = g_HookMessages[kKeyHitKey];
    WM_HOOK_KEY_KBMACRO_MSG = g_HookMessages[kKeyKbMacro];
    WM_HOOK_KEY_MSMACRO_MSG = g_HookMessages[kKeyMsMacro];
    WM_HOOK_KEY_KBMACROSINGLE_MSG = g_HookMessages[kKeyKbMacroSingle];
    WM_HOOK_KEY_KBMACROPREVIOUS_MSG = g_HookMessages[kKeyKbMacroPrevious];
    WM_HOOK_KEY_KBMACROLATER_MSG = g_HookMessages[kKeyKbMacroLater];
    WM_HOOK_KEY_MSMACROSINGLE_MSG = g_HookMessages[kKeyMsMacroSingle];
    WM_HOOK_KEY_MSMACROPREVIOUS_MSG = g_HookMessages[kKeyMsMacroPrevious];
    WM_HOOK_KEY_MSMACROLATER_MSG = g_HookMessages[kKeyMsMacroLater];
    return all;
}

UINT HookMessage(int index) {
    return index >= 0 && index < HookProtocol::kHookMessageCount ? g_HookMessages[index] : 0;
}

int HookMessageIndexOf(UINT message) {
    // Unregistered positions hold 0, so without this check message 0 would be found at the first
    // of them.
    if (message == 0)
        return -1;
    for (int i = 0; i < HookProtocol::kHookMessageCount; ++i)
        if (g_HookMessages[i] == message)
            return i;
    // The lowest position wins when two entries hold the same number.
    return -1;
}

namespace {
// Every module that reads the messages during start-up finds them numbered.
[[maybe_unused]] const bool g_HookMessagesRegistered = RegisterHookMessages();
} // namespace

// Tests run from general to specific: positions from kGameStart up are game events in whatever
// mode, and the rest must fit captureMode. A key message arriving after its capture ended or
// changed mode thus falls through to None, unless it also fits the new mode.
HookRoute RouteHookMessage(int index, int captureMode) {
    using namespace HookProtocol;
    HookRoute route;
    if (index < 0 || index >= kHookMessageCount)
        return route;
    if (index >= kGameStart)
        route.action = HookAction::GameEvent;
    else if (index == kKeySingleKey && captureMode == kModeSingleKey)
        route.action = HookAction::KeySingle;
    else if (index == MouseMessageIndex(captureMode))
        route.action = HookAction::MsMacro;
    // The keyboard messages of the macro modes are the ones whose mode also captures the mouse.
    else if (MouseMessageIndex(captureMode) >= 0 && index == KeyboardMessageIndex(captureMode))
        route.action = HookAction::KbMacro;
    // The family stays 0 for game events and for messages that are not acted on.
    if (route.action == HookAction::KeySingle || route.action == HookAction::KbMacro ||
        route.action == HookAction::MsMacro)
        route.family = captureMode;
    return route;
}
