#pragma once
#include <windows.h>

// The hook library "HookDLL.dll": mouse button capture for the key-capture hook. After
// InstallHook (target, mode) and until UnInstallHook (target), every mouse button press and
// release anywhere reaches target as the mode's registered message (HookProtocol.h), sent on the
// installing thread, which must pump messages. The events are never held back from the system.
// Call both from one thread (the UI thread).
extern "C" {
// 1 when the capture is in place (a mode without a mouse message installs nothing), 0 when
// target is not a window or the hook could not be installed (no capture then).
__declspec(dllimport) int WINAPI InstallHook(HWND target, int mode);
// Ends the capture of target: 1 when none delivers to target afterwards (also when none was
// installed), 0 when a capture for another window stays in place.
__declspec(dllimport) int WINAPI UnInstallHook(HWND target);
}
