/*
 * Finds the program's folder, reads font files below it and registers their bytes as fonts private
 * to the process. LoadFonts drives ReadFile and Register itself so it can compare contents between
 * the two steps, while Load runs them back to back for a single font. The destructor removes a
 * registration only where the object holds one.
 */
#include "app/program/FontResource.h"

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
        // A result equal to the buffer size means the name was cut. The buffer doubles from 260
        // characters, and a name that still does not fit at 33280 leaves path empty, which makes
        // ReadFile fail.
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
    std::vector<char> bytes;
    return ReadFile(relativeName, bytes) && Register(bytes);
}

bool CFontResource::ReadFile(const wchar_t* relativeName, std::vector<char>& bytes) {
    if (!relativeName || path.empty())
        return false;
    // path turns from the folder into the full file name, so an object serves one read.
    path += relativeName;
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    // Rejects empty files and those of 256 MiB or more, which also keeps the DWORD casts below
    // lossless.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < 0x10000000;
    DWORD read = 0;
    if (ok) {
        bytes.resize(size_t(size.QuadPart), 0);
        ok = ::ReadFile(file, bytes.data(), DWORD(size.QuadPart), &read, nullptr) &&
             read == DWORD(size.QuadPart);
    }
    CloseHandle(file);
    return ok;
}

bool CFontResource::Register(const std::vector<char>& bytes) {
    DWORD installed = 0;
    font = AddFontMemResourceEx(const_cast<char*>(bytes.data()), DWORD(bytes.size()), nullptr, &installed);
    return font != nullptr;
}

size_t LoadFonts(CFontResource* fonts, const wchar_t* const* names, size_t count) {
    // The bytes of each registered face, kept only while the list loads.
    struct Registered {
        const CFontResource* font;
        std::vector<char> bytes;
    };
    std::vector<Registered> registered;
    for (size_t i = 0; i < count; ++i) {
        std::vector<char> bytes;
        if (!fonts[i].ReadFile(names[i], bytes))
            continue;
        for (const Registered& r : registered) {
            if (r.bytes == bytes) {
                fonts[i].sameAs = r.font;
                break;
            }
        }
        // Only registered faces enter the list, so sameAs points at an object that owns a font.
        // Two names with equal bytes return 1.
        if (!fonts[i].sameAs && fonts[i].Register(bytes))
            registered.push_back({&fonts[i], std::move(bytes)});
    }
    return registered.size();
}
