/*
 * Keeps the main window's language and fonts and finds its data folders. The language list is read
 * afresh from "Language.config" whenever it is needed. The registry holds an entry's
 * "Language_ID", while callers work with the entry's position in the list: ReadLanguageSetting
 * turns the stored id into a position, and ApplyLanguage takes a position, loads that entry's
 * texts and stores its id. Folders given in m_Options take precedence over the computed ones.
 */
#include "app/window/MainWnd.h"

#include <shlobj.h>

#include "app/program/ProgramMessages.h"
#include "link/files/DebugLog.h"
#include "link/files/JsonAccess.h"
#include "link/files/JsonFileHelper.h"
#include "link/files/TextConvert.h"

using namespace DuiLib;
using namespace JsonAccess;

namespace {

// A key set in the options replaces the whole path, "SOFTWARE\" included. Reading and writing both
// come through here, so they meet at the same key.
CDuiString LanguageKeyPath(const MainWndOptions& options) {
    return options.settingsKey.IsEmpty() ? CDuiString(L"SOFTWARE\\") + kProgramTitle : options.settingsKey;
}

// "Language" of "Language.config", or a null value.
Json::Value ReadLanguageList(const CDuiString& defaultDataDir) {
    const Json::Value config = JsonFileHelper::ReadJsonFile(defaultDataDir + L"Language.config");
    // Peek refers into `config`, which ends with this function, so the list is returned as a copy.
    const Json::Value& list = Peek(config, "Language");
    return list.isArray() ? list : Json::Value();
}

} // namespace

// Returns a position in the list, not an id: with the ids 520 and 521 listed, a stored 521 gives
// 1. A key that cannot be opened or an id the list lacks gives 0.
int CMainWnd::ReadLanguageSetting() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, LanguageKeyPath(m_Options), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD identifier = 520;
    DWORD size = sizeof(identifier);
    DWORD type = 0;
    // A short value of another type also fits the four bytes and would overwrite `identifier`, so
    // the default is set again after a wrong type as well as after a failed query.
    if (RegQueryValueExW(key, L"LANGUAGE", nullptr, &type, reinterpret_cast<BYTE*>(&identifier), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        identifier = 520;
    RegCloseKey(key);
    const Json::Value list = ReadLanguageList(GetDefaultDataDir());
    for (Json::ArrayIndex i = 0; list.isArray() && i < list.size(); ++i)
        if (ToInt(Peek(list[i], "Language_ID")) == int(identifier))
            return int(i);
    return 0;
}

// Takes the "Language_ID" of an entry, not its position, because ReadLanguageSetting compares the
// stored number with the ids.
void CMainWnd::WriteLanguageSetting(int identifier) {
    // The key is created here, so that the choice is kept on a machine where no installer made it.
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, LanguageKeyPath(m_Options), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return;
    const DWORD value = DWORD(identifier);
    if (RegSetValueExW(key, L"LANGUAGE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof(value)) == ERROR_SUCCESS)
        DebugLog(L"写成功！");
    RegCloseKey(key);
}

int CMainWnd::LanguageCount() {
    const Json::Value list = ReadLanguageList(GetDefaultDataDir());
    return list.isArray() ? int(list.size()) : 0;
}

// Takes a position in the list. Choosing the current position again does nothing, not even a
// registry write.
void CMainWnd::ApplyLanguage(int index) {
    if (index == m_LanguageIndex)
        return;
    const auto rebuilds = [](int i) { return i == 0 || i == 2 || i == 15; };
    // Both the old and the new position count, so this must run before m_LanguageIndex changes:
    // going from 3 to 4 keeps the fonts, going from 2 to 4 or from 4 to 2 rebuilds them.
    if (rebuilds(index) || rebuilds(m_LanguageIndex) || m_LanguageIndex == -1)
        SetupFonts(L"Arial");
    m_LanguageIndex = index;
    const Json::Value list = ReadLanguageList(GetDefaultDataDir());
    const Json::Value& entry = PeekAt(list, Json::ArrayIndex(index < 0 ? 0 : index));
    const CDuiString name = Utf8ToDuiString(ToText(Peek(entry, "Language_name")));
    const CDuiString file = Utf8ToDuiString(ToText(Peek(entry, "Language_file")));
    const int identifier = ToInt(Peek(entry, "Language_ID"));
    CResourceManager::GetInstance()->SetLanguage(name);
    // The list names a file of the skin folder; the loader would also take a path anywhere or
    // the XML text itself, so anything but a plain ".xml" name keeps the texts as they are.
    const std::wstring fileName = file.GetData();
    // More than four characters are required, so a bare ".xml" is refused and the subtraction
    // cannot run below zero.
    const bool xmlName =
        fileName.size() > 4 && NameCompare(fileName.c_str() + fileName.size() - 4, L".xml") == 0;
    // The name is checked without its extension: for "abc.xml" the check sees "abc".
    if (xmlName && IsPlainFileName(CDuiString(fileName.substr(0, fileName.size() - 4).c_str())))
        CResourceManager::GetInstance()->LoadLanguage(file);
    else
        DebugLogF(L"ApplyLanguage: entry %d names no language file of the skin folder", index);
    CResourceManager::GetInstance()->ReloadText();
    WriteLanguageSetting(identifier);
    ::InvalidateRect(GetHWND(), nullptr, TRUE);
    // SendMessageW returns only when the child has handled the message, so the children are done
    // before the main window is laid out again. A null handle is skipped.
    for (HWND child : {m_hSetWnd, m_hAboutWnd, m_hMusicWnd})
        if (child)
            ::SendMessageW(child, WM_LANGUAGE_CHANGED, 0, 0);
    if (CControlUI* root = m_pm.GetRoot())
        root->NeedUpdate();
    m_pm.NeedUpdate();
}

void CMainWnd::SetupFonts(LPCTSTR face) {
    struct FontRow {
        int id;
        int size;
        bool bold;
        bool underline;
    };
    // Id -1 is the default font.
    static const FontRow kFonts[] = {{0, 15, false, false},  {-1, 14, false, false}, {1, 14, false, true},
                                     {2, 12, false, false},  {3, 30, false, false},  {4, 16, false, false},
                                     {5, 20, false, false},  {6, 22, false, false},  {7, 14, false, false},
                                     {8, 12, false, false},  {9, 11, false, false},  {10, 10, false, false},
                                     {11, 28, false, false}, {50, 18, true, false}};
    // Shared fonts and the manager's own are both removed first, so that no font of the former
    // face stays behind under an id of the table.
    m_pm.RemoveAllFonts(true);
    m_pm.RemoveAllFonts(false);
    for (const FontRow& row : kFonts) {
        if (row.id < 0)
            m_pm.SetDefaultFont(face, row.size, row.bold, row.underline, false, true);
        else
            m_pm.AddFont(row.id, face, row.size, row.bold, row.underline, false, true);
    }
}

// A folder from the options is returned as given and needs its closing backslash, since
// ReadLanguageList appends the file name directly.
CDuiString CMainWnd::GetDefaultDataDir() {
    if (!m_Options.defaultDataDir.IsEmpty())
        return m_Options.defaultDataDir;
    return CPaintManagerUI::GetInstancePath() + L"DefaultData\\";
}

CDuiString CMainWnd::AppDataFolderUnder(const wchar_t* base) {
    return JsonFileHelper::FolderUnder(base, kProgramTitle);
}

// Returns an empty string when the folder is unknown or cannot be created, so callers must test
// for it. A folder from the options is returned without being created.
CDuiString CMainWnd::GetAppDataDir() {
    if (!m_Options.appDataDir.IsEmpty())
        return m_Options.appDataDir;
    PWSTR base = nullptr;
    CDuiString folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &base)))
        folder = AppDataFolderUnder(base);
    // Freed only after AppDataFolderUnder has read it; a null pointer is allowed here, so the
    // failed call needs no branch of its own.
    CoTaskMemFree(base);
    if (folder.IsEmpty()) {
        DebugLog(L"GetAppDataDir: the local application-data folder is unknown");
        return folder;
    }
    // A folder that exists already is the normal case from the second run on and counts as
    // success.
    if (!CreateDirectoryW(folder, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        DebugLogF(L"GetAppDataDir: %s cannot be created (%lu)", folder.GetData(), GetLastError());
        return CDuiString();
    }
    return folder;
}
