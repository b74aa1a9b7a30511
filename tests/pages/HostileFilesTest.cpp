/*
 * Runs damaged JSON through four readers many times over and then checks what is left on disk.
 * Three of the tests build one panel and reuse it for all their cases, so whatever a case leaves
 * in the panel's memory is part of what the next one runs against; the palette test makes a new
 * file object per case. A case mutates the intact text, clears the folder, writes the damaged
 * file, and then loads, edits and saves through the class under test. Clearing has to come before
 * the write and loading after it, or the closing check would judge files of another case.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "link/HostileJson.h"
#include "link/ProfileTestFolder.h"
#include "link/files/JsonFileHelper.h"
#include "pages/PanelHost.h"
#include "pages/panels/DeviceProfileUI.h"
#include "pages/panels/MacroControlUI.h"
#include "pages/panels/ShootControlUI.h"
#include "pages/windows/ColorOptionFile.h"

// Mutated files through the readers of the pages (the profile strip, the macro library, the recoil
// editor, the palette file), each followed by an operation that writes: nothing throws or crashes,
// and no user's file is replaced by less than it held without a "<name>.bad" copy.

namespace {

using namespace DuiLib;

// Everything but the named files goes, so that each case starts from the same folder.
void KeepOnly(const std::filesystem::path& folder, const std::vector<std::wstring>& names) {
    // Paths are gathered first and deleted afterwards, because the standard leaves open whether a
    // directory iterator notices files removed while it is running.
    std::vector<std::filesystem::path> extra;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::wstring name = e.path().filename().wstring();
        // Subfolders stay, as only regular files are picked. Names must match exactly, so keeping
        // "ProfileList.ini" does not keep "ProfileList.ini.bad": a copy made in an earlier case
        // cannot satisfy the check of a later one.
        if (e.is_regular_file() && std::find(names.begin(), names.end(), name) == names.end())
            extra.push_back(e.path());
    }
    for (const auto& p : extra)
        std::filesystem::remove(p);
}

} // namespace

TEST(HostileFiles, ProfileStripSurvivesMutatedProfileLists) {
    ProfileTestFolder folder;
    std::filesystem::create_directories(folder.PathOf(L"dev"));
    // The default profile lies beside dev, not inside it, so clearing dev between cases leaves it
    // in place.
    const CDuiString defaultProfile = folder.Copy("profiles/Keyboard.json", L"Keyboard.json");
    Json::Value list(Json::objectValue);
    std::vector<std::wstring> keep = {L"ProfileList.ini"};
    for (int i = 0; i < 3; ++i) {
        // For i = 0 the id is "p0", used both as the entry's profileUUID and as the stem of
        // dev\p0.Json, so list and files agree until the list is mutated.
        const std::string id = "p" + std::to_string(i);
        Json::Value entry;
        entry["profilename"] = "Game " + std::to_string(i);
        entry["profileUUID"] = id;
        entry["profileislink"] = 0;
        entry["profilelinkmame"] = "";
        // The first lookup creates a null member, which append turns into an array.
        list["profilelist"].append(entry);
        folder.Copy("profiles/keyboard_profile.json",
                    L"dev\\" + std::wstring(id.begin(), id.end()) + L".Json");
        keep.push_back(std::wstring(id.begin(), id.end()) + L".Json");
    }
    list["profileselect"] = 1;
    const std::string original = JsonFileHelper::StyledText(list);
    const std::string profile = ProfileTestFolder::Fixture("profiles/keyboard_profile.json");

    PanelHost host;
    auto* strip = dynamic_cast<CDeviceProfileUI*>(host.Build(L"XML\\CustomControlXML\\DeviceProfile.xml"));
    ASSERT_NE(nullptr, strip);
    strip->SetDeviceType(1);
    strip->SetPaths(folder.Path(L"dev\\"), defaultProfile);
    HostileJson hostile(1311);
    for (int i = 0; i < 150; ++i) {
        std::string how;
        // Mutation starts from the intact text in each case, so damage does not pile up. The call
        // also fills how, which is why the trace comes after it.
        const std::string bytes = hostile.MutateSeveral(original, how);
        SCOPED_TRACE("case " + std::to_string(i) + ": " + how);
        KeepOnly(folder.PathOf(L"dev"), keep);
        folder.Write(L"dev\\ProfileList.ini", bytes);
        strip->LoadProfileList();
        strip->AddProfile();
        strip->CopyProfile();
        // A damaged profile offered for import is refused or taken as a new profile.
        std::string importHow;
        folder.Write(L"Imported.json", hostile.Mutate(profile, importHow));
        strip->ImportProfileAsNew(folder.Path(L"Imported.json"));
        // Counting down to -1 also asks for an index below the first; when no profile was loaded,
        // -1 is the one index tried. The paths are dropped because the calls only have to survive.
        for (int p = strip->GetProfileCount() - 1; p >= -1; --p)
            strip->GetProfilePath(p);
        ASSERT_TRUE(KeptOrCopied(folder.PathOf(L"dev\\ProfileList.ini"), bytes));
        // These three files were written once, before the loop, and are kept by KeepOnly, so a
        // change made to them in any case so far shows up here.
        for (int p = 0; p < 3; ++p)
            ASSERT_EQ(profile, folder.Read(L"dev\\p" + std::to_wstring(p) + L".Json")) << p;
    }
}

TEST(HostileFiles, MacroLibrarySurvivesMutatedListsAndActionFiles) {
    ProfileTestFolder folder;
    const std::wstring fire = L"2024_01_02_03_04_05_006.mac", jump = L"2024_01_02_03_04_05_007.mac";
    const std::string config = ProfileTestFolder::Fixture("macro/macro.config");
    const std::string fireBytes = ProfileTestFolder::Fixture("macro/2024_01_02_03_04_05_006.mac");
    const std::string saved = ProfileTestFolder::Fixture("macro/saved.mac");
    PanelHost host;
    auto* editor = dynamic_cast<CMacroControlUI*>(host.Build(L"XML\\CustomControlXML\\MacroControl.xml"));
    ASSERT_NE(nullptr, editor);
    auto* names = host.Find<CListExUI>(L"macro_name_list");
    ASSERT_NE(nullptr, names);
    editor->SetMacroDir(folder.Path(L""));
    HostileJson hostile(1312);
    for (int i = 0; i < 300; ++i) {
        std::string how;
        // Half the cases damage the list, half the selected macro's action file.
        const bool list = i % 2 == 0;
        // For i = 0 to 3 the damaged text is the list, the fire macro's file, the list again and
        // saved.mac, which is then written under the fire macro's name.
        const std::string bytes =
            hostile.MutateSeveral(list ? config : (i % 4 == 1 ? fireBytes : saved), how);
        SCOPED_TRACE("case " + std::to_string(i) + (list ? " list: " : " action file: ") + how);
        KeepOnly(folder.PathOf(L""), {});
        folder.Write(L"macro.config", list ? bytes : config);
        folder.Write(fire, list ? fireBytes : bytes);
        folder.Write(jump, ProfileTestFolder::Fixture("macro/2024_01_02_03_04_05_007.mac"));
        // The list control outlives the case, so it is emptied to make sure the rows counted and
        // selected below come from this case's file.
        names->RemoveAll();
        editor->LoadMacroList();
        // A damaged list may yield no rows, and then there is nothing to select, save or export;
        // AddMacro still runs and writes on top of whatever was loaded.
        if (names->GetCount() > 0) {
            names->SelectItem(hostile.Below(names->GetCount()), false, false);
            editor->OnMacroSelected();
            editor->SaveMacro();
            editor->ExportMacro(folder.Path(L"out.mac"));
        }
        editor->AddMacro();
        // Both files are checked whichever one was damaged, since saving one macro must not cost
        // the intact file its content either.
        if (list) {
            ASSERT_TRUE(KeptOrCopied(folder.PathOf(L"macro.config"), bytes));
            ASSERT_TRUE(KeptOrCopied(folder.PathOf(fire), fireBytes, {"Events"}));
        } else {
            ASSERT_TRUE(KeptOrCopied(folder.PathOf(L"macro.config"), config));
            ASSERT_TRUE(KeptOrCopied(folder.PathOf(fire), bytes, {"Events"}));
        }
        // A hostile file imported is refused or taken as it stands; the library stays readable.
        folder.Write(L"import.mac", bytes);
        editor->ImportMacro(folder.Path(L"import.mac"));
        ASSERT_FALSE(JsonFileHelper::ReadJsonFile(folder.Path(L"macro.config")).isNull());
    }
}

TEST(HostileFiles, RecoilEditorSurvivesMutatedGunFiles) {
    ProfileTestFolder folder;
    const std::string full =
        ProfileTestFolder::ReadPath(PanelHost::DefaultDataFolder() + L"ShootData_0.Shoot");
    const std::string small = ProfileTestFolder::Fixture("recoil/ShootData_2.Shoot");
    PanelHost host;
    auto* editor = dynamic_cast<CShootControlUI*>(host.Build(L"XML\\CustomControlXML\\ShootControl.xml"));
    ASSERT_NE(nullptr, editor);
    editor->SetShootDataDir(folder.Path(L""));
    editor->SetDefaultShootDataDir(PanelHost::DefaultDataFolder().c_str());
    HostileJson hostile(1313);
    for (int i = 0; i < 150; ++i) {
        std::string how;
        // Odd cases damage the full default gun file, even ones the small fixture.
        const std::string bytes = hostile.MutateSeveral(i % 2 ? full : small, how);
        SCOPED_TRACE("case " + std::to_string(i) + ": " + how);
        KeepOnly(folder.PathOf(L""), {});
        folder.Write(L"ShootData_0.Shoot", bytes);
        // Gun 1 gets intact data in every case, so that a refused import has a known content to be
        // compared with.
        folder.Write(L"ShootData_1.Shoot", full);
        editor->InitShootControl();
        editor->SelectGun(0);
        // Taking one off shifts the drawn range down, so a draw of 0 becomes index -1 and the save
        // below also meets an index before the first bullet.
        editor->SelectBullet(hostile.Below(32) - 1);
        editor->SaveBullet();
        editor->SelectNextBullet();
        ASSERT_TRUE(KeptOrCopied(folder.PathOf(L"ShootData_0.Shoot"), bytes));
        // A hostile import is refused or taken whole; gun 1's file is never left half written.
        folder.Write(L"import.Shoot", bytes);
        editor->SelectGun(1);
        const bool imported = editor->ImportShootData(folder.Path(L"import.Shoot"));
        // An accepted import must match byte for byte, so a file parsed and written out again in
        // another layout would fail here.
        ASSERT_EQ(imported ? bytes : full, folder.Read(L"ShootData_1.Shoot"));
    }
}

TEST(HostileFiles, PaletteFileSurvivesMutation) {
    ProfileTestFolder folder;
    const std::string original =
        ProfileTestFolder::ReadPath(PanelHost::DefaultDataFolder() + L"color_option_info.config");
    HostileJson hostile(1314);
    for (int i = 0; i < 300; ++i) {
        std::string how;
        const std::string bytes = hostile.MutateSeveral(original, how);
        SCOPED_TRACE("case " + std::to_string(i) + ": " + how);
        KeepOnly(folder.PathOf(L""), {});
        folder.Write(CColorOptionFile::FileName().GetData(), bytes);
        CColorOptionFile file(folder.Path(L""), PanelHost::DefaultDataFolder().c_str());
        Json::Value doc;
        file.Open(doc);
        int preset = 0;
        CColorOptionFile::PresetSelection(doc, preset);
        // Both ends are included, so the reader is also asked for slot -1 and for slot kSlots.
        for (int slot = -1; slot <= CColorOptionFile::kSlots; ++slot) {
            uint32_t colour = 0;
            std::string userData;
            CColorOptionFile::ReadSlot(doc, slot, colour, userData);
        }
        // The window's writers: read the whole file, change their keys, write it back.
        Json::Value stored = file.Read();
        // The setters work on stored, the value that Write receives; doc served the readers above
        // and is not written. The shifted draws can again give index -1.
        CColorOptionFile::SetSlot(stored, hostile.Below(22) - 1, 0xFF123456, "1");
        CColorOptionFile::SetSlotSelection(stored, hostile.Below(20));
        CColorOptionFile::SetPreset(stored, hostile.Below(22) - 1, 0xFF654321);
        CColorOptionFile::SetPresetSelection(stored, hostile.Below(20));
        file.Write(stored);
        ASSERT_TRUE(KeptOrCopied(folder.PathOf(CColorOptionFile::FileName().GetData()), bytes));
    }
}
