#pragma once
#include <windows.h>

#include <string>

#include "devices/accessory/HeadsetAudioLib.h"

// The audio configuration library loaded from disk: "SDK/x86/vista/osConfLib.dll"
// beside the executable from Windows Vista on, "SDK/x86/xp/osConfLib.dll" before.
// The process-wide instance (Win32HeadsetAudioLib) stays loaded until the program
// ends; other instances unload in Unload or their destructor. UI thread only.
class CConfLibModule : public IHeadsetAudioLib {
public:
    CConfLibModule() = default;
    ~CConfLibModule() override;
    CConfLibModule(const CConfLibModule&) = delete;
    CConfLibModule& operator=(const CConfLibModule&) = delete;

    bool Load() override;
    bool IsLoaded() const override { return m_Module != nullptr; }
    void Unload();

    int32_t ConfLibInit() override;
    int32_t CreateDeviceList() override;
    int32_t GetDeviceCount(int32_t dataFlow, int32_t* count) override;
    int32_t GetDeviceById(int32_t dataFlow, int32_t index, ConfEndpointDescriptor* endpoint) override;
    int32_t PropertyControl(ConfEndpointDescriptor endpoint, const wchar_t* property, void** value,
                            void** extra, int32_t operation) override;

    // The full path Load uses: the executable's folder and the library's folder for
    // the running Windows version.
    static std::wstring LibraryPath();
    // The library's path under exeFolder (ending in a backslash), backslashes only.
    static std::wstring LibraryPath(const std::wstring& exeFolder, bool vistaOrLater);

private:
    using InitFn = int32_t(WINAPI*)();
    using CountFn = int32_t(WINAPI*)(int32_t, int32_t*);
    using ByIdFn = int32_t(WINAPI*)(int32_t, int32_t, ConfEndpointDescriptor*);
    using PropertyFn = int32_t(WINAPI*)(ConfEndpointDescriptor, const wchar_t*, void**, void**, int32_t);

    HMODULE m_Module = nullptr;
    InitFn m_ConfLibInit = nullptr;
    InitFn m_CreateDeviceList = nullptr;
    CountFn m_GetDeviceCount = nullptr;
    ByIdFn m_GetDeviceById = nullptr;
    PropertyFn m_PropertyControl = nullptr;
};

// The process-wide library on disk.
IHeadsetAudioLib& Win32HeadsetAudioLib();

// The system always uses the 32-bit library folders.
inline int Is64BitSystem() {
    return 0;
}
// Windows Vista and later (GetVersionExW): major version above 5, or 5 with a minor above 2.
bool IsVistaOrLater();
bool IsVistaOrLaterVersion(DWORD major, DWORD minor);
// The folder of the program's executable, ending in a backslash.
std::wstring ExecutableFolder();
