/*
 * Feeds damaged or misleading files to the code that reads the language list and the
 * sound-reactive light settings. The first two tests put a mutated copy of a shipped file into a
 * test folder, run the readers and, for the light file, the writers, and then compare what is on
 * disk. The third uses well-formed lists whose entries point to the wrong place, and checks the
 * texts the program shows.
 */
#include <windows.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/audio/AudioLightFile.h"
#include "app/window/MainWnd.h"
#include "app/ShellHost.h"
#include "link/HostileJson.h"
#include "link/ProfileTestFolder.h"

// Mutated files through the shell's readers (the language list, the sound-reactive light file):
// nothing throws or crashes, and no user's file is replaced by less than it held without a copy.
// "main.ini" is only ever written by the program (through the profile-string functions), never
// read, so it has no reader here.

namespace {

using DuiLib::CDuiString;

// RESOURCES_DIR is joined to the literals beside it at compile time, so it has to be a string
// literal itself. Its own slashes are turned into backslashes too.
std::wstring DefaultDataFile(const wchar_t* name) {
    std::wstring s = RESOURCES_DIR L"/DefaultData/";
    s += name;
    for (wchar_t& c : s)
        if (c == L'/')
            c = L'\\';
    return s;
}

} // namespace

TEST(HostileFiles, LanguageListSurvivesMutation) {
    ProfileTestFolder folder;
    const std::string original = ProfileTestFolder::ReadPath(DefaultDataFile(L"Language.config"));
    MainWndOptions options;
    options.startWorkers = false;
    options.launchCompanion = false;
    options.appDataDir = folder.Path(L"");
    options.defaultDataDir = folder.Path(L"");
    // The process id keeps test runs going on at the same time from sharing a registry key. The
    // key is deleted at the end.
    options.settingsKey =
        (L"SOFTWARE\\ZeroveTests\\hostile_" + std::to_wstring(GetCurrentProcessId())).c_str();
    auto* window = new CMainWnd(options);
    window->WriteLanguageSetting(2052);
    HostileJson hostile(1321);
    for (int i = 0; i < 300; ++i) {
        std::string how;
        const std::string bytes = hostile.MutateSeveral(original, how);
        SCOPED_TRACE("case " + std::to_string(i) + ": " + how);
        folder.Write(L"Language.config", bytes);
        const int count = window->LanguageCount();
        const int index = window->ReadLanguageSetting();
        EXPECT_GE(count, 0);
        // Index 0 is allowed even when the damaged list has no entries. With a count of 3, 0 to 2
        // pass.
        EXPECT_TRUE(index == 0 || (index > 0 && index < count)) << index << " of " << count;
        ASSERT_EQ(bytes, folder.Read(L"Language.config")) << "the language list is read only";
    }
    delete window;
    RegDeleteTreeW(HKEY_CURRENT_USER, options.settingsKey);
}

TEST(HostileFiles, SoundLightFileSurvivesMutation) {
    ProfileTestFolder folder;
    const std::string original = ProfileTestFolder::ReadPath(DefaultDataFile(AudioLightFile::kFileName));
    const CDuiString user = folder.Path(L"AudioFile.json");
    const CDuiString defaults = folder.Path(L"default\\AudioFile.json");
    std::filesystem::create_directories(folder.PathOf(L"default"));
    HostileJson hostile(1322);
    for (int i = 0; i < 300; ++i) {
        std::string how;
        const std::string bytes = hostile.MutateSeveral(original, how);
        // One case in four damages the default copy instead, under a user file that is gone.
        const bool damagedDefault = i % 4 == 3;
        SCOPED_TRACE("case " + std::to_string(i) + (damagedDefault ? " default: " : ": ") + how);
        // A copy left by an earlier case could otherwise pass for the one this case has to make.
        RemoveBadCopies(folder.PathOf(L""));
        folder.Write(L"default\\AudioFile.json", damagedDefault ? bytes : original);
        if (damagedDefault)
            std::filesystem::remove(folder.PathOf(L"AudioFile.json"));
        else
            folder.Write(L"AudioFile.json", bytes);
        // A full round trip without a change by the user: whatever Load could recover is what gets
        // written back.
        Json::Value device = AudioLightFile::Load(user, defaults);
        AudioLightInfo info = AudioLightFile::ReadInfo(device);
        AudioLightFile::StoreInfo(device, info);
        AudioLightFile::WriteDevice(user, device);
        Json::Value reset;
        // Reset replaces the user's file on purpose, so these cases are left out of the check
        // below. They never fall together with a damaged default: i % 8 is 0 here, and 3 or 7
        // there.
        if (i % 8 == 0)
            AudioLightFile::Reset(user, defaults, reset);
        if (!damagedDefault && i % 8 != 0) {
            ASSERT_TRUE(KeptOrCopied(folder.PathOf(L"AudioFile.json"), bytes));
        }
        // The default copy must stay byte for byte the same, damaged or not, even after a Reset.
        ASSERT_EQ(damagedDefault ? bytes : original, folder.Read(L"default\\AudioFile.json"));
    }
}

// The language list names a file of the skin folder: an entry holding XML text or a path
// elsewhere loads nothing, and the texts in force stay.
TEST(HostileFiles, LanguageEntriesNamingNoSkinFileLoadNothing) {
    ProfileTestFolder folder;
    MainWndOptions options = ShellHost::Defaults();
    options.defaultDataDir = folder.Path(L"") + L"\\";
    ShellHost host(options);
    folder.Write(L"injected.xml",
                 "<Language><Text id=\"hostile_probe\" value=\"from elsewhere\"/></Language>");
    std::string elsewhere;
    // A backslash has to be doubled inside a JSON string, or the parser would take it for an
    // escape.
    for (wchar_t c : std::wstring(folder.Path(L"injected.xml").GetData()))
        elsewhere += c == L'\\' ? std::string("\\\\") : std::string(1, char(c));
    // In turn: XML text in place of a name, a full path, a relative path that climbs out with
    // "..", and a name that does not end in .xml.
    const std::string files[] = {
        "<Language><Text id=\\\"hostile_probe\\\" value=\\\"injected\\\"/></Language>", elsewhere,
        "..\\\\skin\\\\lan_en.xml", "lan_en.exe"};
    DuiLib::CResourceManager* texts = DuiLib::CResourceManager::GetInstance();
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        folder.Write(L"Language.config", "{\"Language\":[{\"Language_name\":\"x\",\"Language_file\":\"" +
                                             file +
                                             "\",\"Language_ID\":1033},{\"Language_name\":\"English\","
                                             "\"Language_file\":\"lan_en.xml\",\"Language_ID\":1033}]}");
        // Entry 1 is the valid English one. It puts known texts in force first, so that a change
        // made by entry 0 would show.
        host.Window().ApplyLanguage(1);
        ASSERT_EQ(L"Profile", std::wstring(texts->GetText(L"profile_caption").GetData()));
        host.Window().ApplyLanguage(0);
        EXPECT_EQ(L"Profile", std::wstring(texts->GetText(L"profile_caption").GetData()));
        // A text that is not loaded comes back as its own id. Had the entry been loaded, this
        // would be "injected" or "from elsewhere".
        EXPECT_EQ(L"hostile_probe", std::wstring(texts->GetText(L"hostile_probe").GetData()));
    }
}
