#pragma once
#include <windows.h>

#include "app/window/MainWnd.h"

// Sets up the UI library's resources (files under "skin\\" beside the executable, "res.xml") and
// registers the program's control classes with the control factory.
void InitSkinResources();

// The whole program: fonts, COM, the single-instance guard, skin resources, the main window and
// its message loop, and the tear-down. Returns the exit code (always 0). UI thread.
// window, when given, points at the main window while the message loop runs (null before and
// after), for a test build that drives it.
int RunProgram(HINSTANCE instance, int showMode, MainWndOptions options = MainWndOptions(),
               CMainWnd** window = nullptr);
