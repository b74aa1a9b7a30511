#include "link/files/JsonFileHelper.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <mutex>
#include <new>
#include <vector>

#include "link/files/DebugLog.h"

using DuiLib::CDuiString;

namespace {

std::mutex g_TimeStampLock;
ULONGLONG g_LastTimeStamp = 0;

ULONGLONG ToTicks(const FILETIME& ft) {
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME FromTicks(ULONGLONG ticks) {
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return ft;
}

std::string CrLfText(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 4);
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

// Another program holds the file open without sharing it, or has locked a range of it.
bool IsHeldOpenError(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// True when [p, end) holds nothing but white space and comments, as the reader skips them.
bool OnlyBlankOrComments(const char* p, const char* end) {
    while (p < end) {
        const char c = *p;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++p;
        } else if (c == '/' && end - p >= 2 && p[1] == '/') {
            while (p < end && *p != '\n' && *p != '\r') {
                ++p;
            }
        } else if (c == '/' && end - p >= 2 && p[1] == '*') {
            const char* close = std::search(p + 2, end, "*/", "*/" + 2);
            if (close == end) {
                return false;
            }
            p = close + 2;
        } else {
            return false;
        }
    }
    return true;
}

// Every file of the program lies in a known folder; a name without a drive or a leading separator
// would resolve against the process's current folder (a data folder that was unknown), so such a
// path is never read or written.
bool NamesNoFolder(const CDuiString& path) {
    const wchar_t* p = path.GetData();
    const bool rooted = p[0] == L'\\' || p[0] == L'/' || (p[0] && p[1] == L':');
    if (!rooted) {
        DebugLogF(L"'%s' names no folder; no file of the current folder is used\n", p);
    }
    return !rooted;
}

// The whole file, zero bytes included; empty when it cannot be opened or fully read, or when it
// is larger than any file of the program (a tampered file must not exhaust the process).
std::string ReadAllText(const CDuiString& path, bool* heldOpen) {
    if (heldOpen) {
        *heldOpen = false;
    }
    if (NamesNoFolder(path)) {
        return std::string();
    }
    FILE* file = _wfopen(path.GetData(), L"rb");
    DWORD error = GetLastError();
    DebugLogF(L"readjsonFile 错误吗：：%d\n", static_cast<int>(error));
    if (!file) {
        if (heldOpen) {
            *heldOpen = IsHeldOpenError(error);
        }
        return std::string();
    }
    std::string text;
    long size = -1;
    if (fseek(file, 0, SEEK_END) == 0) {
        size = ftell(file);
    }
    if (size > JsonFileHelper::kMaxJsonFileBytes) {
        DebugLogF(L"readjsonFile: %s holds %ld bytes, more than any file of the program; not read\n",
                  path.GetData(), size);
    } else if (size > 0 && fseek(file, 0, SEEK_SET) == 0) {
        try {
            text.resize(static_cast<size_t>(size));
            size_t got = fread(&text[0], 1, static_cast<size_t>(size), file);
            if (got != static_cast<size_t>(size)) {
                text.clear();
                if (heldOpen) {
                    *heldOpen = IsHeldOpenError(GetLastError());
                }
            }
        } catch (const std::bad_alloc&) {
            text.clear();
            DebugLogF(L"readjsonFile: no memory for %ld bytes\n", size);
        }
    }
    fclose(file);
    return text;
}

} // namespace

std::string JsonFileHelper::MakeTimeStampId() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    {
        // Ids count in whole milliseconds (FILETIME ticks are 100 ns).
        const ULONGLONG kMillisecond = 10000;
        FILETIME ft;
        SystemTimeToFileTime(&st, &ft);
        ULONGLONG ticks = ToTicks(ft) / kMillisecond * kMillisecond;
        std::lock_guard<std::mutex> lock(g_TimeStampLock);
        if (ticks <= g_LastTimeStamp) {
            ticks = g_LastTimeStamp + kMillisecond;
        }
        g_LastTimeStamp = ticks;
        FILETIME next = FromTicks(ticks);
        FileTimeToSystemTime(&next, &st);
    }
    char buffer[200];
    snprintf(buffer, sizeof(buffer), "%d_%02d_%02d_%02d_%02d_%02d_%03d", st.wYear, st.wMonth, st.wDay,
             st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
    return buffer;
}

std::string JsonFileHelper::readjsonFile(const CDuiString& path) {
    return readjsonFile(path, nullptr);
}

std::string JsonFileHelper::readjsonFile(const CDuiString& path, bool* heldOpen) {
    std::string text = ReadAllText(path, heldOpen);
    const size_t zero = text.find('\0');
    if (zero != std::string::npos) {
        text.resize(zero);
    }
    return text;
}

Json::Value JsonFileHelper::ReadJsonFile(const CDuiString& path) {
    return ReadJsonFile(path, nullptr);
}

Json::Value JsonFileHelper::ReadJsonFile(const CDuiString& path, bool* heldOpen) {
    // Zero bytes are kept: a document followed by a zero and more text is not read whole.
    std::string text = ReadAllText(path, heldOpen);
    if (text.empty()) {
        DebugLog(path.GetData());
        return Json::Value();
    }
    Json::Value root;
    if (!ParseJsonText(text, root)) {
        DebugLogF(L"ReadJsonFile: %s is not a whole JSON document\n", path.GetData());
        return Json::Value();
    }
    return root;
}

bool JsonFileHelper::ParseJsonText(const std::string& text, Json::Value& root) {
    root = Json::Value();
    // Editors such as Notepad start UTF-8 files with a byte-order mark, which the reader
    // would take for a syntax error and so lose the user's file to the defaults.
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (text.size() <= start) {
        return false;
    }
    if (text.size() > static_cast<size_t>(kMaxJsonFileBytes)) {
        DebugLogF(L"ParseJsonText: %u bytes, more than any file of the program; refused\n",
                  static_cast<unsigned>(text.size()));
        return false;
    }
    Json::Value parsed;
    try {
        Json::Reader reader;
        const char* begin = text.data() + start;
        const char* end = text.data() + text.size();
        if (!reader.parse(begin, end, parsed, true)) {
            return false;
        }
        // The reader stops after the first value; anything behind it (a second document pasted
        // after the first, say) would be lost by the next rewrite, so the text counts as broken.
        const ptrdiff_t limit = parsed.getOffsetLimit();
        if (limit < 0 || limit > end - begin || !OnlyBlankOrComments(begin + limit, end)) {
            DebugLog(L"ParseJsonText: text after the document\n");
            return false;
        }
    } catch (const std::exception&) {
        // The reader throws on nesting deeper than its stack limit.
        DebugLog(L"ParseJsonText: document refused\n");
        return false;
    }
    root.swap(parsed);
    return true;
}

std::string JsonFileHelper::StyledText(const Json::Value& value) {
    // The styled writer's layout (three-space indent, members by name) is the files' documented form;
    // the stream writer that replaced it indents with tabs.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::StyledWriter writer;
#pragma GCC diagnostic pop
    return writer.write(value);
}

bool JsonFileHelper::WriteJsonFile(const CDuiString& path, const Json::Value& value) {
    if (path.IsEmpty()) {
        return false;
    }
    std::string text;
    try {
        text = CrLfText(StyledText(value));
    } catch (const std::exception&) {
        DebugLogF(L"WriteJsonFile: cannot format %s\n", path.GetData());
        return false;
    }

    return WriteFileReplacing(path, text);
}

bool JsonFileHelper::WriteFileReplacing(const CDuiString& path, const std::string& text) {
    if (path.IsEmpty() || NamesNoFolder(path)) {
        return false;
    }
    // Windows refuses to replace a read-only file; Wine's rename would not, so the rule is kept here.
    const DWORD existing = GetFileAttributesW(path.GetData());
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY)) {
        DebugLogF(L"WriteFileReplacing: %s is read-only; not written\n", path.GetData());
        return false;
    }
    static LONG s_Counter = 0;
    CDuiString temp;
    temp.Format(L"%s.%lu_%ld.tmp", path.GetData(), GetCurrentProcessId(), InterlockedIncrement(&s_Counter));
    HANDLE file = CreateFileW(temp.GetData(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DebugLogF(L"WriteFileReplacing: cannot create %s (%lu)\n", temp.GetData(), GetLastError());
        return false;
    }
    bool ok = true;
    size_t done = 0;
    while (ok && done < text.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 20));
        DWORD written = 0;
        ok = WriteFile(file, text.data() + done, chunk, &written, nullptr) && written == chunk;
        done += written;
    }
    ok = ok && FlushFileBuffers(file);
    DWORD error = ok ? 0 : GetLastError();
    CloseHandle(file);
    if (ok && !MoveFileExW(temp.GetData(), path.GetData(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = false;
        error = GetLastError();
    }
    if (!ok) {
        DeleteFileW(temp.GetData());
        DebugLogF(L"WriteFileReplacing: %s not written (%lu)\n", path.GetData(), error);
    }
    return ok;
}

CDuiString JsonFileHelper::FileTitle(const CDuiString& path) {
    const std::wstring& s = path.Str();
    size_t start = s.find_last_of(L"\\/:");
    start = (start == std::wstring::npos) ? 0 : start + 1;
    std::wstring name = s.substr(start);
    size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos) {
        name.erase(dot);
    }
    if (name.size() > 255) {
        name.resize(255);
    }
    return CDuiString(name);
}

bool JsonFileHelper::FileExists(const CDuiString& path) {
    DWORD attributes = GetFileAttributesW(path.GetData());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool JsonFileHelper::CanReplace(const CDuiString& path) {
    const DWORD attributes = GetFileAttributesW(path.GetData());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
        return false;
    }
    // A replace needs the right to delete the old file as well as to write it.
    HANDLE file = CreateFileW(path.GetData(), GENERIC_WRITE | DELETE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
}

CDuiString JsonFileHelper::FolderOf(const CDuiString& path) {
    const std::wstring& s = path.Str();
    size_t end = s.find_last_of(L"\\/:");
    return end == std::wstring::npos ? CDuiString() : CDuiString(s.substr(0, end + 1));
}

CDuiString JsonFileHelper::FolderUnder(const wchar_t* base, const CDuiString& name) {
    if (!base || !*base || name.IsEmpty()) {
        return CDuiString();
    }
    CDuiString folder = base;
    if (folder[folder.GetLength() - 1] != L'\\') {
        folder += L"\\";
    }
    return folder + name + L"\\";
}

bool JsonFileHelper::KeepBadCopy(const CDuiString& path) {
    if (NamesNoFolder(path)) {
        return false;
    }
    if (!FileExists(path)) {
        return true;
    }
    for (int n = 1; n <= 100; ++n) {
        CDuiString copy = path + L".bad";
        if (n > 1) {
            CDuiString suffix;
            suffix.Format(L".%d", n);
            copy += suffix;
        }
        if (CopyFileW(path.GetData(), copy.GetData(), TRUE)) {
            DebugLogF(L"kept the unreadable file as %s\n", copy.GetData());
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
    DebugLogF(L"cannot keep a copy of %s (%lu); it is left as it is\n", path.GetData(), GetLastError());
    return false;
}

bool JsonFileHelper::ReadWholeFile(const CDuiString& path, std::string& bytes) {
    HANDLE file = CreateFileW(path.GetData(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    LARGE_INTEGER size = {};
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart < (1LL << 30);
    std::string data;
    if (ok) {
        try {
            data.resize(static_cast<size_t>(size.QuadPart));
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    size_t done = 0;
    while (ok && done < data.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 20));
        DWORD got = 0;
        ok = ReadFile(file, &data[done], chunk, &got, nullptr) && got == chunk;
        done += got;
    }
    CloseHandle(file);
    if (ok) {
        bytes.swap(data);
    }
    return ok;
}

bool JsonFileHelper::IsSameFile(const CDuiString& a, const CDuiString& b) {
    wchar_t fullA[MAX_PATH * 2] = {}, fullB[MAX_PATH * 2] = {};
    DWORD na = GetFullPathNameW(a.GetData(), MAX_PATH * 2, fullA, nullptr);
    DWORD nb = GetFullPathNameW(b.GetData(), MAX_PATH * 2, fullB, nullptr);
    if (na && nb && na < MAX_PATH * 2 && nb < MAX_PATH * 2 && lstrcmpiW(fullA, fullB) == 0) {
        return true;
    }
    // Two names of one file (a short name, a link) are caught by the volume and file index.
    auto identity = [](const CDuiString& p, BY_HANDLE_FILE_INFORMATION& info) {
        HANDLE h = CreateFileW(p.GetData(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        bool ok = GetFileInformationByHandle(h, &info) != 0;
        CloseHandle(h);
        return ok;
    };
    BY_HANDLE_FILE_INFORMATION ia = {}, ib = {};
    if (!identity(a, ia) || !identity(b, ib)) {
        return false;
    }
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
           ia.nFileIndexLow == ib.nFileIndexLow;
}

bool JsonFileHelper::CopyFileReplacing(const CDuiString& source, const CDuiString& destination) {
    if (source.IsEmpty() || destination.IsEmpty()) {
        return false;
    }
    if (IsSameFile(source, destination)) {
        DebugLogF(L"CopyFileReplacing: %s is its own destination\n", source.GetData());
        return false;
    }
    std::string bytes;
    if (!ReadWholeFile(source, bytes)) {
        DebugLogF(L"CopyFileReplacing: cannot read %s (%lu)\n", source.GetData(), GetLastError());
        return false;
    }
    return WriteFileReplacing(destination, bytes);
}
