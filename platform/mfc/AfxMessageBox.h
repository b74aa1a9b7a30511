#pragma once
#include <windows.h>

// MFC's message box: owned by the active window, titled with the program's executable name.
int AfxMessageBox(LPCWSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
