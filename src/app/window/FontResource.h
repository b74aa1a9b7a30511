#pragma once
#include <windows.h>

#include <string>

// One private font from a file beside the executable, held for the program's lifetime. UI thread.
class CFontResource {
public:
    // path holds the executable's folder with its trailing backslash (empty when it cannot be
    // read), of any length.
    CFontResource();
    // path holds folder, which ends in a backslash.
    explicit CFontResource(std::wstring folder);
    // Removes the font.
    ~CFontResource();
    CFontResource(const CFontResource&) = delete;
    CFontResource& operator=(const CFontResource&) = delete;

    // Reads the file (the relative name after the folder) and registers its bytes as a font
    // private to this process; false when the file cannot be read or gives no font.
    bool Load(const wchar_t* relativeName);

    std::wstring path;
    HANDLE font = nullptr;
};
