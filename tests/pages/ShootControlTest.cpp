#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "link/files/JsonAccess.h"
#include "link/files/JsonFileHelper.h"
#include "link/ProfileTestFolder.h"
#include "pages/PanelHost.h"
#include "pages/panels/ShootControlUI.h"

using namespace DuiLib;

namespace {

// The editor bound as a mouse page binds it: user folder, default folder, init, gun 0, bullet 0.
class ShootEditor {
public:
    explicit ShootEditor(ProfileTestFolder& folder, bool bind = true) : m_Folder(folder) {
        m_Shoot = dynamic_cast<CShootControlUI*>(m_Host.Build(L"XML\\CustomControlXML\\ShootControl.xml"));
        EXPECT_NE(nullptr, m_Shoot);
        if (bind)
            Bind();
    }
    void Bind() {
        std::wstring dir = m_Folder.PathOf(L"x").parent_path().wstring() + L"\\";
        m_Shoot->SetShootDataDir(dir.c_str());
        m_Shoot->SetDefaultShootDataDir(PanelHost::DefaultDataFolder().c_str());
        m_Shoot->InitShootControl();
        m_Shoot->SelectGun(0);
        m_Shoot->SelectBullet(0);
    }
    CShootControlUI* operator->() { return m_Shoot; }
    CEditUI* Edit(LPCTSTR name) { return m_Host.Find<CEditUI>(name); }
    COptionUI* Check(LPCTSTR name) { return m_Host.Find<COptionUI>(name); }
    void SetValues(LPCTSTR x, LPCTSTR y, LPCTSTR delay, bool left, bool up) {
        Edit(L"bullet_x_eidt")->SetText(x);
        Edit(L"bullet_y_eidt")->SetText(y);
        Edit(L"bullet_delay_eidt")->SetText(delay);
        Check(L"bullet_x_check")->Selected(left, false);
        Check(L"bullet_y_check")->Selected(up, false);
    }
    std::wstring Shown(LPCTSTR name) { return m_Host.Manager().FindControl(name)->GetText().GetData(); }

private:
    ProfileTestFolder& m_Folder;
    PanelHost m_Host;
    CShootControlUI* m_Shoot = nullptr;
};

std::string DefaultBytes(int gun) {
    return ProfileTestFolder::ReadPath(PanelHost::DefaultDataFolder() + L"ShootData_" + std::to_wstring(gun) +
                                       L".Shoot");
}

std::wstring GunFile(int gun) {
    return L"ShootData_" + std::to_wstring(gun) + L".Shoot";
}

Json::Value Parse(const std::string& text) {
    Json::Value v;
    Json::Reader().parse(text, v);
    return v;
}

} // namespace

TEST(ShootDefaults, EveryGunHas30BulletsInTheFormTheEditorWrites) {
    ProfileTestFolder folder;
    for (int gun = 0; gun < 4; ++gun) {
        SCOPED_TRACE(gun);
        std::string bytes = DefaultBytes(gun);
        Json::Value root = Parse(bytes);
        std::wstring why;
        EXPECT_TRUE(CShootControlUI::IsAcceptableShootImport(root, why))
            << std::string(why.begin(), why.end());
        ASSERT_EQ(180u, root["Events"].size());
        // Written back unchanged, a save alters only the values it sets.
        ASSERT_TRUE(JsonFileHelper::WriteJsonFile(folder.Path(L"copy.Shoot"), root));
        EXPECT_EQ(bytes, folder.Read(L"copy.Shoot"));
    }
}

TEST(ShootFile, SavingBulletZeroWritesItsSixEventsAndLeavesTheRestOfTheFile) {
    ProfileTestFolder folder;
    folder.Copy("shoot/two_bullets.Shoot", GunFile(0));
    ShootEditor editor(folder);
    editor.SetValues(L"3", L"7", L"90", true, false);
    ASSERT_TRUE(editor->SaveBullet());
    EXPECT_EQ(ProfileTestFolder::Fixture("shoot/two_bullets_after_save.Shoot"), folder.Read(GunFile(0)));
}

TEST(ShootFile, SavingIntoAMissingFileGives180EventsWithNullsBefore) {
    ProfileTestFolder folder;
    ShootEditor editor(folder);
    std::filesystem::remove(folder.PathOf(GunFile(1)));
    editor->SelectGun(1);
    editor->SelectBullet(29);
    editor.SetValues(L"4", L"5", L"60", false, true);
    ASSERT_TRUE(editor->SaveBullet());
    Json::Value root = Parse(folder.Read(GunFile(1)));
    EXPECT_EQ(1u, root.getMemberNames().size());
    ASSERT_EQ(180u, root["Events"].size());
    for (int i = 0; i < 174; ++i)
        EXPECT_TRUE(root["Events"][i].isNull()) << i;
    EXPECT_EQ("up", root["Events"][176]["Action"].asString());
    EXPECT_EQ(4, root["Events"][176]["Button"].asInt());
    EXPECT_EQ("down", root["Events"][177]["Action"].asString());
    EXPECT_EQ(60, root["Events"][177]["Delay"].asInt());
}

TEST(ShootFile, LoadShowsTheStoredBulletAndReadsDirectionsInAnyCase) {
    ProfileTestFolder folder;
    folder.Write(GunFile(0), R"({"Events":[{},{},{"Action":"Down","Button":12,"Delay":5,"Type":4},
                                 {"Action":"UP","Button":250,"Delay":"140","Type":5}]})");
    ShootEditor editor(folder);
    EXPECT_TRUE(editor.Check(L"bullet_x_check")->IsSelected());
    EXPECT_EQ(L"Move left", editor.Shown(L"bullet_x_check"));
    EXPECT_FALSE(editor.Check(L"bullet_y_check")->IsSelected());
    EXPECT_EQ(L"Move down", editor.Shown(L"bullet_y_check"));
    EXPECT_EQ(L"12", editor.Shown(L"bullet_x_eidt"));
    EXPECT_EQ(L"250", editor.Shown(L"bullet_y_eidt"));
    EXPECT_EQ(L"140", editor.Shown(L"bullet_delay_eidt"));
    EXPECT_EQ(L"1", editor.Shown(L"bullet_select_index"));

    // Bullet 2 is not in the file: zeros, both checks cleared.
    editor->SelectNextBullet();
    EXPECT_EQ(L"2", editor.Shown(L"bullet_select_index"));
    EXPECT_EQ(L"0", editor.Shown(L"bullet_x_eidt"));
    EXPECT_FALSE(editor.Check(L"bullet_x_check")->IsSelected());
    EXPECT_EQ(L"Move right", editor.Shown(L"bullet_x_check"));
}

TEST(ShootFile, SelectionsClampAndAToggledCheckIsWrittenOnlyWithTheNextSave) {
    ProfileTestFolder folder;
    ShootEditor editor(folder);
    editor->SelectBullet(29);
    editor->SelectNextBullet();
    EXPECT_EQ(29, editor->GetCurrentBullet());
    editor->SelectBullet(-4);
    EXPECT_EQ(0, editor->GetCurrentBullet());
    editor->SelectGun(9);
    EXPECT_EQ(3, editor->GetCurrentGun());

    editor->SelectGun(0);
    editor.Check(L"bullet_y_check")->Selected(true, false);
    editor->UpdateYDirectionText();
    EXPECT_EQ(L"Move up", editor.Shown(L"bullet_y_check"));
    editor->SelectGun(1);
    editor->LoadBullet();
    EXPECT_EQ(DefaultBytes(0), folder.Read(GunFile(0)));
}

TEST(ShootFile, EditsClampToWhatTheDeviceHoldsAndShowTheValueKept) {
    struct Case {
        const wchar_t* x;
        const wchar_t* delay;
        int savedX;
        int savedDelay;
    } cases[] = {
        {L"300", L"70000", 255, 65535},
        {L"-5", L"-1", 0, 0},
        {L"abc", L"", 0, 0},
        {L"  12px", L"+250", 12, 250},
        {L"99999999999999", L"65535", 255, 65535},
    };
    ProfileTestFolder folder;
    ShootEditor editor(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x, c.x + wcslen(c.x)));
        editor.SetValues(c.x, L"1", c.delay, false, false);
        ASSERT_TRUE(editor->SaveBullet());
        EXPECT_EQ(std::to_wstring(c.savedX), editor.Shown(L"bullet_x_eidt"));
        EXPECT_EQ(std::to_wstring(c.savedDelay), editor.Shown(L"bullet_delay_eidt"));
        Json::Value root = Parse(folder.Read(GunFile(0)));
        EXPECT_EQ(c.savedX, root["Events"][2]["Button"].asInt());
        EXPECT_EQ(c.savedDelay, root["Events"][3]["Delay"].asInt());
    }
    // Out-of-range values in a file are shown as the device would take them.
    folder.Write(GunFile(2), R"({"Events":[{},{},{"Button":999},{"Button":-3,"Delay":123456}]})");
    editor->SelectGun(2);
    editor->LoadBullet();
    EXPECT_EQ(L"255", editor.Shown(L"bullet_x_eidt"));
    EXPECT_EQ(L"0", editor.Shown(L"bullet_y_eidt"));
    EXPECT_EQ(L"65535", editor.Shown(L"bullet_delay_eidt"));
}

TEST(ShootFile, InitCreatesOnlyMissingGunFilesAndKeepsABrokenOneAsBad) {
    ProfileTestFolder folder;
    folder.Copy("shoot/two_bullets.Shoot", GunFile(0));
    folder.Write(GunFile(2), "{ \"Events\": [ broken");
    folder.Write(GunFile(3), "");
    ShootEditor editor(folder);
    EXPECT_EQ(ProfileTestFolder::Fixture("shoot/two_bullets.Shoot"), folder.Read(GunFile(0)));
    EXPECT_EQ(DefaultBytes(1), folder.Read(GunFile(1)));
    EXPECT_EQ(DefaultBytes(2), folder.Read(GunFile(2)));
    EXPECT_EQ("{ \"Events\": [ broken", folder.Read(GunFile(2) + L".bad"));
    EXPECT_EQ(DefaultBytes(3), folder.Read(GunFile(3)));
    EXPECT_FALSE(folder.Exists(GunFile(3) + L".bad")); // an empty file held nothing to keep
    EXPECT_EQ(L"9", editor.Shown(L"bullet_x_eidt"));   // gun 0, bullet 1 as the user had it
}

TEST(ShootFile, ASaveOverABrokenFileKeepsItAsBadFirst) {
    ProfileTestFolder folder;
    ShootEditor editor(folder);
    folder.Write(GunFile(0), "[1, 2, 3]");
    editor.SetValues(L"1", L"2", L"3", false, false);
    ASSERT_TRUE(editor->SaveBullet());
    EXPECT_EQ("[1, 2, 3]", folder.Read(GunFile(0) + L".bad"));
    EXPECT_EQ(6u, Parse(folder.Read(GunFile(0)))["Events"].size());
}

TEST(ShootCopy, ImportExportAndResetLeaveTheDestinationWholeOnAnyFailure) {
    ProfileTestFolder folder;
    ShootEditor editor(folder);
    std::string manyEvents = "{\"Events\":[";
    for (int i = 0; i < 181; ++i)
        manyEvents += std::string(i ? "," : "") + "{\"Action\":\"up\",\"Button\":1,\"Delay\":0,\"Type\":1}";
    manyEvents += "]}";
    folder.Write(L"many.shoot", manyEvents);
    folder.Write(L"text_button.shoot", R"({"Events":[{"Action":"up","Button":"1","Delay":0,"Type":1}]})");
    folder.Write(L"not_json.shoot", "this is not JSON");
    folder.Write(L"no_events.shoot", R"({"Version":1})");
    // A whole recoil file with more behind it, which every reader refuses afterwards.
    folder.Write(L"trailing.shoot", ProfileTestFolder::Fixture("shoot/two_bullets.Shoot") + "{}");
    const std::string original = folder.Read(GunFile(0));

    struct Case {
        const char* what;
        std::function<bool()> run;
    } cases[] = {
        {"import of a missing file", [&] { return editor->ImportShootData(folder.Path(L"missing.shoot")); }},
        {"import of 181 events", [&] { return editor->ImportShootData(folder.Path(L"many.shoot")); }},
        {"import of a text Button",
         [&] { return editor->ImportShootData(folder.Path(L"text_button.shoot")); }},
        {"import of no JSON", [&] { return editor->ImportShootData(folder.Path(L"not_json.shoot")); }},
        {"import without Events", [&] { return editor->ImportShootData(folder.Path(L"no_events.shoot")); }},
        {"import with text after the document",
         [&] { return editor->ImportShootData(folder.Path(L"trailing.shoot")); }},
        {"import of the gun's own file", [&] { return editor->ImportShootData(folder.Path(GunFile(0))); }},
        {"import of an empty path", [&] { return editor->ImportShootData(L""); }},
        {"import onto a locked file",
         [&] {
             FileHeldOpen held(folder.PathOf(GunFile(0)).wstring());
             return editor->ImportShootData(folder.Path(GunFile(1)));
         }},
        {"reset of a locked file",
         [&] {
             FileHeldOpen held(folder.PathOf(GunFile(0)).wstring());
             return editor->ResetShootData();
         }},
        {"export onto itself", [&] { return editor->ExportShootData(folder.Path(GunFile(0))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.run());
        EXPECT_EQ(original, folder.Read(GunFile(0)));
    }

    folder.Write(L"export.shoot", "old");
    {
        FileHeldOpen held(folder.PathOf(L"export.shoot").wstring());
        EXPECT_FALSE(editor->ExportShootData(folder.Path(L"export.shoot")));
    }
    EXPECT_EQ("old", folder.Read(L"export.shoot"));
    std::filesystem::remove(folder.PathOf(GunFile(3)));
    editor->SelectGun(3);
    EXPECT_FALSE(editor->ExportShootData(folder.Path(L"export.shoot")));
    EXPECT_EQ("old", folder.Read(L"export.shoot"));
}

TEST(ShootCopy, AnAcceptedImportReplacesTheCurrentGunAndIsShownAndExportCopiesIt) {
    ProfileTestFolder folder;
    ShootEditor editor(folder);
    folder.Copy("shoot/two_bullets.Shoot", L"chosen.shoot");
    editor->SelectGun(2);
    editor->SelectBullet(1);
    ASSERT_TRUE(editor->ImportShootData(folder.Path(L"chosen.shoot")));
    EXPECT_EQ(ProfileTestFolder::Fixture("shoot/two_bullets.Shoot"), folder.Read(GunFile(2)));
    EXPECT_EQ(DefaultBytes(0), folder.Read(GunFile(0)));
    EXPECT_EQ(L"2", editor.Shown(L"bullet_x_eidt"));
    EXPECT_EQ(L"80", editor.Shown(L"bullet_delay_eidt"));

    ASSERT_TRUE(editor->ExportShootData(folder.Path(L"out.shoot")));
    EXPECT_EQ(folder.Read(GunFile(2)), folder.Read(L"out.shoot"));
    ASSERT_TRUE(editor->ResetShootData());
    EXPECT_EQ(DefaultBytes(2), folder.Read(GunFile(2)));
}

TEST(ShootControl, ASkinWithoutItsControlsMakesEveryOperationDoNothing) {
    ProfileTestFolder folder;
    PanelHost host;
    auto* shoot = dynamic_cast<CShootControlUI*>(host.Build(
        L"<CShootControlUI name=\"ShootControlItem\"><Option name=\"bullet_op_0\"/></CShootControlUI>"));
    ASSERT_NE(nullptr, shoot);
    std::wstring dir = folder.PathOf(L"x").parent_path().wstring() + L"\\";
    shoot->SetShootDataDir(dir.c_str());
    shoot->SetDefaultShootDataDir(PanelHost::DefaultDataFolder().c_str());
    shoot->InitShootControl();
    shoot->SelectGun(1);
    shoot->SelectBullet(3);
    shoot->SelectNextBullet();
    shoot->UpdateXDirectionText();
    shoot->UpdateYDirectionText();
    EXPECT_FALSE(shoot->SaveBullet());
    EXPECT_EQ(DefaultBytes(1), folder.Read(GunFile(1)));
    EXPECT_EQ(4, shoot->GetCurrentBullet());
}
