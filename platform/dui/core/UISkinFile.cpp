/*
 * Loads a whole file into memory and converts it to wide text, choosing the decoding by the
 * leading byte order mark and taking UTF-8 when there is none.
 */
#include "dui/core/UISkinFile.h"

#include "dui/core/UIManager.h"

#include <vector>

namespace DuiLib {

bool ReadSkinText(LPCTSTR pstrFile, std::wstring& text, std::wstring* pResolvedPath) {
    if (!pstrFile || !*pstrFile) return false;
    std::wstring path = pstrFile;
    bool absolute = (path.size() > 1 && path[1] == L':') || path[0] == L'\\' || path[0] == L'/';
    if (!absolute) path = std::wstring(CPaintManagerUI::GetResourcePath()) + path;
    // Set before the file is opened, so the caller has the full path even when reading fails.
    if (pResolvedPath) *pResolvedPath = path;
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    // The 64 MB cap also keeps the later casts to DWORD and int in range.
    if (!::GetFileSizeEx(h, &size) || size.QuadPart > 64 * 1024 * 1024) {
        ::CloseHandle(h);
        return false;
    }
    std::vector<char> bytes(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // An empty file skips ReadFile and leaves read at 0, which matches the size below.
    BOOL ok = bytes.empty() || ::ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    ::CloseHandle(h);
    if (!ok || read != bytes.size()) return false;
    text.clear();
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        // A trailing odd byte is dropped: 7 bytes give (7 - 2) / 2 = 2 characters.
        text.assign(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
        return true;
    }
    size_t start = 0;
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF) {
        start = 3;
    }
    int n = static_cast<int>(bytes.size() - start);
    // MultiByteToWideChar rejects a zero length, so an empty or BOM-only file succeeds here with
    // empty text.
    if (n == 0) return true;
    int len = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data() + start, n, nullptr, 0);
    if (len <= 0) return false;
    text.resize(static_cast<size_t>(len));
    ::MultiByteToWideChar(CP_UTF8, 0, bytes.data() + start, n, &text[0], len);
    return true;
}

} // namespace DuiLib
