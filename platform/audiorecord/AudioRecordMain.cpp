#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "AudioRecordWnd.h"
#include "LoopbackSource.h"
#include "WavSource.h"
#include "audiorecord/AudioRecordProtocol.h"
#include "core/WavFile.h"

// The sound-capture companion of the configuration program. Command line (all optional):
//   --wav <path>     play this WAV file in a loop instead of capturing the playback device
//   --target <hwnd>  send frames to this window (decimal or 0x hexadecimal) without waiting for code 0
// Exit codes: 0 after code 5 or WM_CLOSE, 1 when another copy runs, 2 when the WAV file is unusable,
// 3 when the window could not be created.

namespace {

constexpr DWORD kMaxWavBytes = 256u << 20;

bool ReadWholeFile(const wchar_t* path, std::vector<uint8_t>* bytes) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart <= kMaxWavBytes;
    if (ok) {
        bytes->resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        ok = bytes->empty() ||
             (ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &read, nullptr) &&
              read == bytes->size());
    }
    CloseHandle(file);
    return ok;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, AudioRecordProtocol::kMutexName);
    if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) {
        if (mutex)
            CloseHandle(mutex);
        return 1;
    }

    std::wstring wavPath;
    HWND target = nullptr;
    int argc = 0;
    if (wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc)) {
        for (int i = 1; i + 1 < argc; ++i) {
            if (std::wcscmp(argv[i], L"--wav") == 0)
                wavPath = argv[++i];
            else if (std::wcscmp(argv[i], L"--target") == 0)
                target = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::wcstoull(argv[++i], nullptr, 0)));
        }
        LocalFree(argv);
    }

    std::unique_ptr<CSampleSource> source;
    if (!wavPath.empty()) {
        std::vector<uint8_t> bytes;
        WavSound sound;
        std::string error;
        if (!ReadWholeFile(wavPath.c_str(), &bytes)) {
            OutputDebugStringW(L"AudioRecord: cannot read the WAV file");
            CloseHandle(mutex);
            return 2;
        }
        if (!ParseWav(bytes.data(), bytes.size(), &sound, &error)) {
            OutputDebugStringA(("AudioRecord: unusable WAV file: " + error).c_str());
            CloseHandle(mutex);
            return 2;
        }
        source = std::make_unique<CWavSource>(std::move(sound));
    } else {
        source = std::make_unique<CLoopbackSource>();
    }

    int result = 3;
    {
        CAudioRecordWnd window;
        if (window.Create(instance, std::move(source), target)) {
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            result = 0;
        }
    }
    CloseHandle(mutex);
    return result;
}
