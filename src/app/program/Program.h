#pragma once
#include <windows.h>

#include "app/window/MainWnd.h"

// Sets up the UI library's resources (files under "skin\\" beside the executable, "res.xml") and
// registers the program's control classes with the control factory.
void InitSkinResources();

// WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX.
constexpr DWORD kMainWindowStyle = 0x96CA0000;

// Creates the main window hidden, fitted to its monitor (size for the DPI, centred); its
// "windowinit" runs from the message loop. False when the window could not be created. UI thread.
bool CreateMainWindow(CMainWnd& window);

// The whole program: fonts, COM, the single-instance guard, skin resources, the main window and
// its message loop, and the tear-down. Returns the exit code (always 0). UI thread.
// window, when given, points at the main window while the message loop runs (null before and
// after), for a test build that drives it.
int RunProgram(HINSTANCE instance, int showMode, MainWndOptions options = MainWndOptions(),
               CMainWnd** window = nullptr);
