#pragma once
#include <windows.h>

// The main window's worker threads, each started with its slot's ThreadParam and ended by that
// slot's stop event. Each returns 0.
unsigned __stdcall DevicePollThread(void* param);
unsigned __stdcall AudioDaemonThreadPrc(void* param);
unsigned __stdcall SyncLightThread(void* param);
