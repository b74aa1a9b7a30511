#pragma once
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "dui/UIlib.h"

// A fresh folder under %TEMP% for one test; fixtures are copied into it before a test
// writes, and everything is removed afterwards.
class ProfileTestFolder {
public:
    ProfileTestFolder() {
        static int s_Count = 0;
        // Process ids come again in later processes: the start time keeps the name its own.
        m_Root = std::filesystem::temp_directory_path() /
                 (L"h3_profiles_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                  std::to_wstring(GetTickCount64()) + L"_" + std::to_wstring(++s_Count));
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
        std::filesystem::create_directories(m_Root);
    }
    ~ProfileTestFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
        // A tree deeper than MAX_PATH goes only by its extended-length name.
        if (std::filesystem::exists(m_Root, ec))
            RemoveTree(L"\\\\?\\" + m_Root.wstring());
    }
    static void RemoveTree(const std::wstring& folder) {
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(folder + L"\\" + name);
                else
                    DeleteFileW((folder + L"\\" + name).c_str());
            } while (FindNextFileW(find, &found));
            FindClose(find);
        }
        RemoveDirectoryW(folder.c_str());
    }

    std::filesystem::path PathOf(const std::wstring& name) const { return m_Root / name; }
    DuiLib::CDuiString Path(const std::wstring& name) const {
        return DuiLib::CDuiString(PathOf(name).wstring());
    }

    // Copies tests/fixtures/<fixture> to <folder>/<name>; returns the new path.
    DuiLib::CDuiString Copy(const std::string& fixture, const std::wstring& name) const {
        std::filesystem::path target = PathOf(name);
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(std::filesystem::path(TEST_FIXTURES) / fixture, target,
                                   std::filesystem::copy_options::overwrite_existing);
        return Path(name);
    }

    void Write(const std::wstring& name, const std::string& bytes) const {
        std::ofstream out(PathOf(name), std::ios::binary);
        out << bytes;
    }

    std::string Read(const std::wstring& name) const { return ReadPath(PathOf(name)); }
    static std::string ReadPath(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static std::string Fixture(const std::string& fixture) {
        return ReadPath(std::filesystem::path(TEST_FIXTURES) / fixture);
    }
    bool Exists(const std::wstring& name) const { return std::filesystem::exists(PathOf(name)); }
    size_t FileCount() const {
        size_t n = 0;
        for (auto it = std::filesystem::recursive_directory_iterator(m_Root);
             it != std::filesystem::recursive_directory_iterator(); ++it) {
            n += it->is_regular_file() ? 1 : 0;
        }
        return n;
    }

private:
    std::filesystem::path m_Root;
};

// Holds a file open the way another program might (reading, without delete sharing), so
// that it cannot be replaced.
class FileHeldOpen {
public:
    // Shared for reading and writing by default, so that others read it but cannot replace it;
    // with share 0 nobody else reads it either.
    explicit FileHeldOpen(const std::wstring& path, DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE)
        : m_Handle(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~FileHeldOpen() {
        if (m_Handle != INVALID_HANDLE_VALUE) {
            CloseHandle(m_Handle);
        }
    }
    bool IsOpen() const { return m_Handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_Handle;
};
