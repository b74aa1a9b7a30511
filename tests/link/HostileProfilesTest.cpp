/*
 * Damages three profile fixtures with seeded mutations and takes each result through a document
 * class's load, its getters, one light setter and a save. RunCases does this for one class: it
 * calls the getters that the classes share itself, leaves the others to the ReadEverything
 * specialization, and lets KeptOrCopied compare the file on disk with the bytes written before the
 * load. One random generator runs through all cases of a call, so a case comes back only when the
 * ones before it run too.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "link/HostileJson.h"
#include "link/ProfileTestFolder.h"
#include "link/profiles/Hs6533Profiledata.h"
#include "link/profiles/KeyboardProfiledata.h"
#include "link/profiles/MouseProfiledata.h"

// Mutated profile files through the documents' reads and a save: nothing throws or crashes, and
// the file is never replaced by less than it held without a "<name>.bad" copy.

namespace {

using DuiLib::CDuiString;

const CDuiString kDefaultProfile(TEST_FIXTURES L"/profiles/Keyboard.json");

template <typename Doc> void ReadEverything(Doc& doc);

template <> void ReadEverything(CKeyboardProfiledata& doc) {
    doc.GetSystemStages();
    doc.GetFnKeysetFlag();
    // The index starts at -1, so a negative group reaches the getter as well as those from 0 to 2.
    for (int group = -1; group < 3; ++group)
        doc.GetLightColorInfo(group, 130);
    doc.GetCustomLightModeGroupIndex();
}

template <> void ReadEverything(CMouseProfiledata& doc) {
    doc.GetDPIStages();
    doc.GetSystemStages();
    doc.GetCorrectInfo();
}

template <> void ReadEverything(CHs6533Profiledata& doc) {
    doc.GetSystemSetStages();
    for (int type = -1; type < 12; ++type)
        doc.GetEQHzValueInfo(type);
    doc.GetCustomEQNameInfo();
    for (int position = -1; position < 6; ++position)
        doc.GetCustomEQHzValueInfo(position);
}

template <typename Doc> void RunCases(const char* fixture, uint32_t seed, int cases) {
    ProfileTestFolder folder;
    const std::string original = ProfileTestFolder::Fixture(std::string("profiles/") + fixture);
    folder.Copy("profiles/light/zepra_light.config", L"zepra_light.config");
    HostileJson hostile(seed);
    const CDuiString path = folder.Path(L"p.Json");
    for (int i = 0; i < cases; ++i) {
        std::string how;
        // Mutation starts from the original text in each case, so damage does not pile up over the
        // cases. The description is appended to, which is why it is declared inside the loop.
        const std::string bytes = hostile.MutateSeveral(original, how);
        SCOPED_TRACE(std::string(fixture) + " case " + std::to_string(i) + ": " + how);
        RemoveBadCopies(folder.PathOf(L""));
        folder.Write(L"p.Json", bytes);
        Doc doc;
        doc.SetRetryWait([](DWORD) {});
        doc.SetDefaultProfilePath(kDefaultProfile);
        doc.SetProfilePath(path);
        doc.SetConfigPath(folder.Path(L"zepra_light.config"));
        // Gives -1, 0 or 1. The draw comes from the generator that also mutates, so adding or
        // removing one changes the later cases.
        doc.SetProfileIndex(hostile.Below(3) - 1);
        doc.LoadProfile(path);
        doc.GetLightInfo();
        doc.GetAudioLightInfo();
        doc.GetLightList();
        doc.GetKeyList();
        doc.GetSecondaryKeyList();
        doc.LoadLightConfig(folder.Path(L"zepra_light.config"));
        doc.GetCustomLightEffect();
        ReadEverything(doc);
        // Sets the value just read, so the save follows a setter call without the test bringing in
        // values of its own.
        doc.SetLightInfo(doc.GetLightInfo());
        doc.SaveProfile();
        // A failure leaves this RunCases call only; the test then goes on with the next fixture.
        ASSERT_TRUE(KeptOrCopied(folder.PathOf(L"p.Json"), bytes));
    }
}

} // namespace

TEST(HostileFiles, ProfileDocumentsSurviveMutatedProfiles) {
    RunCases<CKeyboardProfiledata>("keyboard_profile.json", 1301, 150);
    RunCases<CMouseProfiledata>("mouse_profile.json", 1302, 150);
    RunCases<CHs6533Profiledata>("headset_profile.json", 1303, 150);
}
