#pragma once
#include <windows.h>

#include "pages/common/DeviceMessages.h"

// The program's title: window title, single-instance mutex, activation message, tray tooltip,
// registry key and per-user data folder name.
extern const wchar_t* const kProgramTitle;

// Registered messages, numbered by the system once at start-up (RegisterProgramMessages) and
// read-only afterwards: the activation message named by the title and the five GUID-named ones.
extern UINT WM_ACTIVATE_INSTANCE;
extern UINT WM_UPDATE_PROGRESS;
extern UINT WM_LIGHT_CONTROL_STATE;
extern UINT WM_LIGHT_CONTROL_REQUEST;
extern UINT WM_WORKTOOL_QUERY;
extern UINT WM_AUDIORECORD_CONTROL;

// Registers the title message; false when the system gives no identifier in 0xC000..0xFFFF.
bool RegisterActivationMessage();
// Registers the five GUID-named messages, in their fixed order.
void RegisterGuidMessages();

// Private messages of the main window.
constexpr UINT WM_TRAY_NOTIFY = 0x0401;
constexpr UINT WM_HOOK_SWITCH = 0x041E;
constexpr UINT WM_MENU_CLICK = 0x0479;
constexpr UINT WM_UI_DPI_NOTIFY = 0x04C8;
constexpr UINT WM_SHOW_PROGRESS = 0x0C00;
constexpr UINT WM_LANGUAGE_CHANGED = 0x0C11;
constexpr UINT WM_DEVICE_ADD = 0x0C12;
constexpr UINT WM_DEVICE_REMOVE = 0x0C13;
constexpr UINT WM_OPEN_SETTINGS = 0x0C15;
constexpr UINT WM_UPDATE_IS_LATEST = 0x0C16;
