/*
 * Loads the audio configuration library from a folder beside the executable and forwards calls to
 * its entry points. Load builds the path from the executable's folder and the Windows version,
 * loads the module and looks up five functions by name. Each forwarding method tests its own
 * pointer, so before Load, after Unload or with an entry point missing it returns
 * kConfLibUnavailable instead of calling through null.
 */
#include "devices/accessory/ConfLibModule.h"

#include "link/files/DebugLog.h"

namespace {

constexpr DWORD kModulePathChars = 260;

// A missing entry point is logged and stored as null, which is the value the forwarding methods
// test for.
template <typename Fn> void LookUp(HMODULE module, const char* name, Fn* fn) {
    FARPROC proc = GetProcAddress(module, name);
    // Going through a function type without arguments keeps GCC's cast check quiet.
    *fn = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
    if (proc == nullptr) {
        DebugLogF(L"osConfLib.dll has no entry point %hs", name);
    }
}

} // namespace

CConfLibModule::~CConfLibModule() {
    Unload();
}

std::wstring ExecutableFolder() {
    wchar_t path[kModulePathChars] = {};
    const DWORD length = GetModuleFileNameW(GetModuleHandleW(nullptr), path, kModulePathChars);
    // GetModuleFileNameW returns the buffer size when the path was cut off and 0 when it failed;
    // both give an empty folder here.
    std::wstring folder(path, length < kModulePathChars ? length : 0);
    const size_t slash = folder.find_last_of(L'\\');
    // The cut keeps the backslash, since LibraryPath appends directly: "C:\App\tool.exe" gives
    // "C:\App\".
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
}

// For example, 5.2 gives false, while 5.3 and 6.0 give true.
bool IsVistaOrLaterVersion(DWORD major, DWORD minor) {
    return major > 5 || (major == 5 && minor > 2);
}

bool IsVistaOrLater() {
    OSVERSIONINFOW version = {};
    // GetVersionExW reads this size to learn which structure it was given and fails without it.
    version.dwOSVersionInfoSize = sizeof(version);
    // When the version cannot be read, the answer false leads LibraryPath to the xp folder.
    if (!GetVersionExW(&version)) {
        return false;
    }
    return IsVistaOrLaterVersion(version.dwMajorVersion, version.dwMinorVersion);
}

std::wstring CConfLibModule::LibraryPath(const std::wstring& exeFolder, bool vistaOrLater) {
    // Only the 32-bit folders are used (Is64BitSystem is 0), never "SDK/x64/".
    std::wstring path =
        exeFolder + (vistaOrLater ? L"SDK/x86/vista/osConfLib.dll" : L"SDK/x86/xp/osConfLib.dll");
    // LoadLibraryExW applies LOAD_WITH_ALTERED_SEARCH_PATH only to a path written with backslashes.
    for (wchar_t& c : path) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    return path;
}

std::wstring CConfLibModule::LibraryPath() {
    return LibraryPath(ExecutableFolder(), IsVistaOrLater());
}

bool CConfLibModule::Load() {
    // Every successful LoadLibraryExW adds a reference to the module and Unload releases one, so a
    // second Load must not load again.
    if (m_Module != nullptr) {
        return true;
    }
    const std::wstring path = LibraryPath();
    // The altered search path lets the library find the libraries it needs in its own folder.
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) {
        DebugLogF(L"osConfLib.dll not loaded from %ls (error %lu)", path.c_str(), GetLastError());
        return false;
    }
    // From here on the library counts as loaded, whatever the five lookups find.
    m_Module = module;
    LookUp(module, "ConfLibInit", &m_ConfLibInit);
    LookUp(module, "GetDeviceById", &m_GetDeviceById);
    LookUp(module, "PropertyControl", &m_PropertyControl);
    LookUp(module, "GetDeviceCount", &m_GetDeviceCount);
    LookUp(module, "CreateDeviceList", &m_CreateDeviceList);
    return true;
}

void CConfLibModule::Unload() {
    // The pointers are cleared before the module is freed, because they point into its code.
    m_ConfLibInit = nullptr;
    m_CreateDeviceList = nullptr;
    m_GetDeviceCount = nullptr;
    m_GetDeviceById = nullptr;
    m_PropertyControl = nullptr;
    if (m_Module != nullptr) {
        FreeLibrary(m_Module);
        m_Module = nullptr;
    }
}

int32_t CConfLibModule::ConfLibInit() {
    return m_ConfLibInit ? m_ConfLibInit() : kConfLibUnavailable;
}

int32_t CConfLibModule::CreateDeviceList() {
    return m_CreateDeviceList ? m_CreateDeviceList() : kConfLibUnavailable;
}

int32_t CConfLibModule::GetDeviceCount(int32_t dataFlow, int32_t* count) {
    // Without the entry point *count is not written, so callers set it beforehand; the same holds
    // for *endpoint in GetDeviceById.
    return m_GetDeviceCount ? m_GetDeviceCount(dataFlow, count) : kConfLibUnavailable;
}

int32_t CConfLibModule::GetDeviceById(int32_t dataFlow, int32_t index, ConfEndpointDescriptor* endpoint) {
    return m_GetDeviceById ? m_GetDeviceById(dataFlow, index, endpoint) : kConfLibUnavailable;
}

int32_t CConfLibModule::PropertyControl(ConfEndpointDescriptor endpoint, const wchar_t* property,
                                        void** value, void** extra, int32_t operation) {
    return m_PropertyControl ? m_PropertyControl(endpoint, property, value, extra, operation)
                             : kConfLibUnavailable;
}

// The first call creates the object but loads nothing; that takes a call of Load.
IHeadsetAudioLib& Win32HeadsetAudioLib() {
    // Never destroyed: the library stays loaded until the process ends.
    static CConfLibModule* module = new CConfLibModule();
    return *module;
}
