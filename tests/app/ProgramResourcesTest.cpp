/*
 * Checks the built program from outside: it opens the executables as plain data to look for their
 * icons, manifest and version, then loads real font files through CFontResource and LoadFonts.
 * ProgramPath locates the build output for every test here, so the executables and the Font folder
 * beside them must exist before these tests run. The font tests copy what they need into a
 * temporary folder, which lets them control path length, duplicates and missing names.
 */
#include <windows.h>

#include <filesystem>
#include <string>

#include "app/program/FontResource.h"
#include "link/ProfileTestFolder.h"

#include <gtest/gtest.h>

namespace {

// The executables are built into bin/ beside the test programs' folder.
std::wstring ProgramPath(const wchar_t* name) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self);
    path = path.substr(0, path.find_last_of(L'\\'));
    path = path.substr(0, path.find_last_of(L'\\'));
    return path + L"\\bin\\" + name;
}

} // namespace

TEST(ProgramResources, BothExecutablesCarryTheIconsTheManifestAndTheVersion) {
    for (const wchar_t* exe : {L"ZeroveVoraz.exe", L"ZeroveVoraz_emulated.exe"}) {
        SCOPED_TRACE(std::string(exe, exe + wcslen(exe)));
        // Mapping as a data file runs no code from the executable and resolves no imports, yet
        // resource lookups still work on the handle.
        HMODULE module = LoadLibraryExW(ProgramPath(exe).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, module);
        for (int id : {107, 128}) {
            for (int size : {16, 32, 48}) {
                SCOPED_TRACE(testing::Message() << "icon " << id << " at " << size);
                HICON icon =
                    static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
                ASSERT_NE(nullptr, icon);
                ICONINFO info = {};
                ASSERT_TRUE(GetIconInfo(icon, &info));
                BITMAP bm = {};
                GetObjectW(info.hbmColor, sizeof(bm), &bm);
                EXPECT_EQ(size, bm.bmWidth); // drawn at that size, not scaled from another
                // GetIconInfo hands out new bitmaps that the caller owns, so both are deleted
                // separately from the icon.
                DeleteObject(info.hbmColor);
                DeleteObject(info.hbmMask);
                DestroyIcon(icon);
            }
        }
        // Resource type 24 is RT_MANIFEST and 16 is RT_VERSION.
        EXPECT_NE(nullptr, FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)));
        EXPECT_NE(nullptr, FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16)));
        FreeLibrary(module);
    }
}

// A program folder longer than MAX_PATH still gives its fonts.
TEST(ProgramResources, FontsLoadFromAFolderOfAnyLength) {
    ProfileTestFolder temp;
    std::wstring folder = temp.PathOf(L"").wstring();
    // Each pass adds 26 characters, so a 60-character start ends at 320, beyond MAX_PATH (260),
    // while each added folder name stays short enough for the file system.
    while (folder.size() < 300)
        folder += L"\\a_rather_long_folder_name";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(ProgramPath(L"Font\\Galvorin-Regular.otf"),
                               folder + L"\\Galvorin-Regular.otf");
    CFontResource font(folder + L"\\");
    EXPECT_TRUE(font.Load(L"Galvorin-Regular.otf"));
    CFontResource missing(folder + L"\\");
    EXPECT_FALSE(missing.Load(L"none.otf"));
}

// Two names with the same bytes take one registration (the platform keeps a copy of each); a
// different face and a missing file beside them are unaffected.
TEST(ProgramResources, FontsWithTheSameBytesAreRegisteredOnce) {
    ProfileTestFolder temp;
    const std::wstring folder = temp.PathOf(L"").wstring() + L"\\";
    std::filesystem::copy_file(ProgramPath(L"Font\\Galvorin-Regular.otf"), folder + L"first.otf");
    std::filesystem::copy_file(ProgramPath(L"Font\\NotoSansThai-Regular.ttf"), folder + L"other.ttf");
    std::filesystem::copy_file(ProgramPath(L"Font\\Galvorin-Regular.otf"), folder + L"again.otf");
    struct Case {
        const wchar_t* name;
        // False for both a missing file and a duplicate; sameAs tells the two apart.
        bool registered;
        int sameAs; // index of the entry whose registration serves this one, or -1
    };
    // The duplicate comes last, with a missing file and a different face between, so matching has
    // to reach past the neighbouring entry.
    const Case cases[4] = {{L"first.otf", true, -1},
                           {L"none.otf", false, -1},
                           {L"other.ttf", true, -1},
                           {L"again.otf", false, 0}};
    CFontResource fonts[4] = {CFontResource(folder), CFontResource(folder), CFontResource(folder),
                              CFontResource(folder)};
    const wchar_t* const names[4] = {cases[0].name, cases[1].name, cases[2].name, cases[3].name};
    // Only first.otf and other.ttf count: none.otf fails and again.otf reuses entry 0.
    EXPECT_EQ(2u, LoadFonts(fonts, names, 4));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(cases[i].name)));
        EXPECT_EQ(cases[i].registered, fonts[i].font != nullptr);
        EXPECT_EQ(cases[i].sameAs < 0 ? nullptr : &fonts[cases[i].sameAs], fonts[i].sameAs);
        // The full path is expected in every entry, even the missing and the duplicate one.
        EXPECT_EQ(folder + cases[i].name, fonts[i].path);
    }
}
