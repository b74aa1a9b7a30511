#include "app/window/FontResource.h"

#include <cwchar>
#include <vector>

CFontResource::CFontResource() {
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) {
        path[0] = 0;
        return;
    }
    wchar_t* slash = wcsrchr(path, L'\\');
    if (slash)
        slash[1] = 0;
    else
        path[0] = 0;
}

CFontResource::~CFontResource() {
    if (font)
        RemoveFontMemResourceEx(font);
}

bool CFontResource::Load(const wchar_t* relativeName) {
    if (!relativeName || wcslen(path) + wcslen(relativeName) >= MAX_PATH)
        return false;
    wcscat(path, relativeName);
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < 0x10000000;
    std::vector<char> bytes;
    DWORD read = 0;
    if (ok) {
        bytes.resize(size_t(size.QuadPart) + 1, 0);
        ok = ReadFile(file, bytes.data(), DWORD(size.QuadPart), &read, nullptr) && read == DWORD(size.QuadPart);
    }
    CloseHandle(file);
    if (!ok)
        return false;
    DWORD installed = 0;
    font = AddFontMemResourceEx(bytes.data(), read, nullptr, &installed);
    return font != nullptr;
}
