#include "app/window/FontResource.h"

#include <cwchar>
#include <utility>
#include <vector>

CFontResource::CFontResource() {
    // The folder may be longer than MAX_PATH: the buffer grows until the name fits.
    std::wstring module(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, &module[0], DWORD(module.size()));
        if (n == 0)
            return;
        if (n < module.size()) {
            module.resize(n);
            break;
        }
        if (module.size() >= 32768)
            return;
        module.resize(module.size() * 2);
    }
    const size_t slash = module.rfind(L'\\');
    if (slash != std::wstring::npos)
        path = module.substr(0, slash + 1);
}

CFontResource::CFontResource(std::wstring folder) : path(std::move(folder)) {}

CFontResource::~CFontResource() {
    if (font)
        RemoveFontMemResourceEx(font);
}

bool CFontResource::Load(const wchar_t* relativeName) {
    if (!relativeName || path.empty())
        return false;
    path += relativeName;
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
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
