#pragma once
#include <windows.h>

#include "hookdll/HookProtocol.h"

// The 24 registered hook messages (names and order in HookProtocol.h), numbered by the system.
// They are registered during static initialisation and again by RegisterHookMessages, which the
// program calls before its main window exists; the same name always yields the same number, so
// both give one set of values. Read-only afterwards; 0 marks a name the system did not register.
extern UINT g_HookMessages[HookProtocol::kHookMessageCount];

extern UINT WM_HOOK_KEY_SINGLEKEY_MSG;
extern UINT WM_HOOK_KEY_HITKEY_MSG;
extern UINT WM_HOOK_KEY_KBMACRO_MSG;
extern UINT WM_HOOK_KEY_MSMACRO_MSG;
extern UINT WM_HOOK_KEY_KBMACROSINGLE_MSG;
extern UINT WM_HOOK_KEY_KBMACROPREVIOUS_MSG;
extern UINT WM_HOOK_KEY_KBMACROLATER_MSG;
extern UINT WM_HOOK_KEY_MSMACROSINGLE_MSG;
extern UINT WM_HOOK_KEY_MSMACROPREVIOUS_MSG;
extern UINT WM_HOOK_KEY_MSMACROLATER_MSG;

// Registers all 24 names; false when the system refused one of them.
bool RegisterHookMessages();

// The message at a position of the registration order; 0 outside 0..23 or when unregistered.
UINT HookMessage(int index);

// The position of a registered hook message, -1 for any other message. The repeated name (rows
// 15 and 19) answers its first position.
int HookMessageIndexOf(UINT message);

// What the main window does with a hook message of a position while a capture of captureMode
// runs: a key or mouse message is acted on only while the capture whose mode sends it runs (its
// family is that mode: 1 key assignment, 4 append, 8 before, 16 after, 32 replace); the game
// events always are; every other message never is.
enum class HookAction { None, KeySingle, KbMacro, MsMacro, GameEvent };
struct HookRoute {
    HookAction action = HookAction::None;
    int family = 0;
};
HookRoute RouteHookMessage(int index, int captureMode);
