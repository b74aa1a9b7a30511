/*
 * Derives the title from the running module's path, so C:\Tools\App.exe shows as App, then
 * displays a modal message box.
 */
#include "mfc/AfxMessageBox.h"

#include <cwchar>

int AfxMessageBox(LPCWSTR lpszText, UINT nType, UINT /*nIDHelp*/) {
    wchar_t title[MAX_PATH] = L"";
    DWORD n = GetModuleFileNameW(nullptr, title, MAX_PATH);
    // A return of MAX_PATH means a truncated path, which leaves the full path as title.
    if (n > 0 && n < MAX_PATH) {
        wchar_t* name = wcsrchr(title, L'\\');
        if (name)
            memmove(title, name + 1, (wcslen(name + 1) + 1) * sizeof(wchar_t));
        wchar_t* dot = wcsrchr(title, L'.');
        if (dot)
            *dot = L'\0';
    }
    return MessageBoxW(GetActiveWindow(), lpszText ? lpszText : L"", title, nType);
}
