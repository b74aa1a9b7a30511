#pragma once
#include <windows.h>

// One private font from a file beside the executable, held for the program's lifetime. UI thread.
class CFontResource {
public:
    // path holds the executable's folder with its trailing backslash.
    CFontResource();
    // Removes the font.
    ~CFontResource();
    CFontResource(const CFontResource&) = delete;
    CFontResource& operator=(const CFontResource&) = delete;

    // Reads the file (the relative name after the executable's folder) and registers its bytes as
    // a font private to this process; false when the file cannot be read or gives no font.
    bool Load(const wchar_t* relativeName);

    wchar_t path[MAX_PATH] = {};
    HANDLE font = nullptr;
};
