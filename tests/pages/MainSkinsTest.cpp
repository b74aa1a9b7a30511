/*
 * Checks the skin files and the default data against what the program's code expects of them. The
 * skin tests build real control trees in a DevicePageHost, lay them out and paint them, then walk
 * the trees for names, classes and positions. Control lists come from the window classes or, for
 * the main window, skin frame and tray menu, from the functions here. The data test reads the JSON
 * defaults and loads the language files they name, which changes the shared resource manager.
 */
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/files/JsonAccess.h"
#include "link/files/JsonFileHelper.h"
#include "link/files/TextConvert.h"
#include "pages/windows/AboutWnd.h"
#include "pages/windows/ColorSelectWnd.h"
#include "pages/windows/MsgWnd.h"
#include "pages/windows/MusicWnd.h"
#include "pages/windows/SetWnd.h"
#include "pages/PanelHost.h"
#include "pages/common/SkinContract.h"
#include "pages/SkinPreview.h"

using namespace DuiLib;
using namespace JsonAccess;

namespace {

// Visits a control before its children, depth first. A null control is skipped, so a caller need
// not check the root or the items.
void Walk(CControlUI* c, const std::function<void(CControlUI*)>& visit) {
    if (!c)
        return;
    visit(c);
    // GetInterface returns an untyped pointer, so the cast must name the very interface asked for.
    // It is null for a control that holds no others, which ends the descent.
    auto* container = static_cast<IContainerUI*>(c->GetInterface(L"IContainer"));
    if (!container)
        return;
    for (int i = 0; i < container->GetCount(); ++i)
        Walk(container->GetItemAt(i), visit);
}

// Cuts each wide character down to one char, which keeps ASCII intact and garbles the rest. That
// is enough for the test messages it is used in.
std::string Narrow(const std::wstring& s) {
    return std::string(s.begin(), s.end());
}

// The controls the main window's code finds by name in its skin.
SkinControlList MainWindowControls() {
    return {
        SkinControl<CVerticalLayoutUI>(L"root"),
        SkinControl<CButtonUI>(L"closebtn"),
        SkinControl<CButtonUI>(L"minbtn"),
        SkinControl<CButtonUI>(L"maxbtn"),
        SkinControl<CButtonUI>(L"restorebtn"),
        SkinControl<CButtonUI>(L"skinbtn"),
        SkinControl<CButtonUI>(L"setbtn"),
        SkinControl<CButtonUI>(L"gamemodebtn"),
        SkinControl<CButtonUI>(L"cloudbtn"),
        SkinControl<CButtonUI>(L"smarteyesbtn"),
        SkinControl<CButtonUI>(L"music_setting_btn"),
        SkinControl<CButtonUI>(L"control_light_status"),
        SkinControl<CTabLayoutUI>(L"device_power_switch"),
        SkinControl<CHorizontalLayoutUI>(L"device_select_layout"),
        SkinControl<CButtonUI>(L"device_select_prev"),
        SkinControl<CButtonUI>(L"device_select_next"),
        SkinControl<CTabLayoutUI>(L"device_switch"),
        SkinControl<CControlUI>(L"No_device_Link"),
        SkinControl<CButtonUI>(L"nodevice_ok_btn"),
        SkinControl<CProgressUI>(L"setting_progress"),
        SkinControl<CLabelUI>(L"str_test"),
    };
}

// skin_image_btn and skin_color_btn occur several times in skin.xml. The lookup by name returns a
// single control, so the kind of one tile is checked for each name.
SkinControlList SkinFrameControls() {
    return {
        SkinControl<CTabLayoutUI>(L"skin_tab"),    SkinControl<COptionUI>(L"skin_image"),
        SkinControl<COptionUI>(L"skin_color"),     SkinControl<CButtonUI>(L"skin_reset"),
        SkinControl<CButtonUI>(L"skin_Custom"),    SkinControl<CButtonUI>(L"skin_image_btn"),
        SkinControl<CButtonUI>(L"skin_color_btn"),
    };
}

SkinControlList TrayMenuControls() {
    return {
        SkinControl<CMenuElementUI>(L"setwnd_menu"),
        SkinControl<CMenuElementUI>(L"about_menu"),
        SkinControl<CMenuElementUI>(L"exit"),
    };
}

struct TopSkin {
    const wchar_t* file;
    // A function rather than a finished list, so that the table can take the static SkinControls
    // of the window classes and the local functions alike.
    SkinControlList (*controls)();
    std::set<std::wstring> repeatedNames; // tiles that the code tells apart by their data
    int cx, cy;                           // the window's size
};

} // namespace

TEST(SkinContract, WindowSkinsBuildPaintAndHoldTheControlsTheirCodeFinds) {
    const TopSkin skins[] = {
        {L"MainWnd.xml", &MainWindowControls, {}, 1000, 640},
        {L"MsgWnd.xml", &CMsgWnd::SkinControls, {}, 380, 190},
        {L"music.xml", &MusicWnd::SkinControls, {}, 369, 276},
        {L"AboutWnd.xml", &CAboutWnd::SkinControls, {}, 800, 572},
        {L"PalletDialog.xml", &CColorSelectWnd::SkinControls, {}, 800, 572},
        {L"setwnd.xml", &CSetWnd::SkinControls, {}, 630, 500},
        {L"skin.xml", &SkinFrameControls, {L"skin_image_btn", L"skin_color_btn"}, 300, 182},
        {L"menu.xml", &TrayMenuControls, {}, 180, 108},
    };
    for (const TopSkin& skin : skins) {
        SCOPED_TRACE(Narrow(skin.file));
        // A host for each skin keeps the errors and control names of one file out of the next
        // one's checks.
        DevicePageHost host(skin.cx, skin.cy);
        CControlUI* root = host.Build(skin.file);
        ASSERT_NE(nullptr, root);
        // Painting comes before the error check, so that errors the host notes while drawing are
        // counted along with those from the build.
        host.PaintOnce();
        SaveSkinPreview(host, skin.file, skin.cx, skin.cy);
        EXPECT_TRUE(host.Errors().empty()) << Narrow(host.ErrorText());
        for (const SkinControlEntry& expected : skin.controls()) {
            CControlUI* c = host.Manager().FindSubControlByName(root, expected.name);
            if (!c) {
                // A missing control is reported without ending the test, so one run lists all that
                // are missing. The continue keeps the null pointer from reaching isKind.
                ADD_FAILURE() << "missing control " << Narrow(expected.name);
                continue;
            }
            EXPECT_TRUE(expected.isKind(c)) << Narrow(expected.name) << " is a " << Narrow(c->GetClass());
        }
        // A lookup by name yields one control, so a second one with the same name could not be
        // reached that way. Names are counted over the whole tree, including those that no control
        // list mentions; unnamed controls are left out.
        std::map<std::wstring, int> names;
        Walk(root, [&](CControlUI* c) {
            if (!c->GetName().IsEmpty())
                ++names[c->GetName().GetData()];
        });
        for (const auto& [name, count] : names) {
            if (!skin.repeatedNames.count(name)) {
                EXPECT_EQ(1, count) << "control name used twice: " << Narrow(name);
            }
        }
    }
}

// Every device page in "device_switch" of the 1000 x 640 main window: nothing visible may reach
// outside the window or outside the control that holds it (it would be cut off).
TEST(SkinContract, EveryDevicePageFitsTheMainWindowUncut) {
    const wchar_t* pages[] = {
        L"XML\\DeviceXml\\keyboarddevice.xml",       L"XML\\DeviceXml\\keyboarddevice_LQ314.xml",
        L"XML\\DeviceXml\\keyboarddevice_LQ316.xml", L"XML\\DeviceXml\\mousedevice.xml",
        L"XML\\DeviceXml\\mousepaddevice.xml",       L"XML\\DeviceXml\\hs6533device.xml",
    };
    for (const wchar_t* page : pages) {
        SCOPED_TRACE(Narrow(page));
        DevicePageHost host;
        ASSERT_NE(nullptr, host.Build(L"MainWnd.xml"));
        auto* deviceSwitch = host.Find<CTabLayoutUI>(L"device_switch");
        ASSERT_NE(nullptr, deviceSwitch);
        CDialogBuilder builder;
        // Passing deviceSwitch as the parent makes the builder add the page to that tab layout, so
        // it is laid out in the space the main window really gives it.
        CControlUI* built = builder.Create(page, nullptr, &host, &host.Manager(), deviceSwitch);
        ASSERT_NE(nullptr, built);
        EXPECT_TRUE(builder.GetErrors().empty());
        // Three devices in the device bar.
        auto* bar = host.Find<CHorizontalLayoutUI>(L"device_select_layout");
        ASSERT_NE(nullptr, bar);
        for (int i = 0; i < 3; ++i) {
            CDialogBuilder tab;
            EXPECT_NE(nullptr, tab.Create(L"XML\\CustomControlXML\\DeviceOption.xml", nullptr, &host,
                                          &host.Manager(), bar));
        }
        // The selection and the added page and tabs must be in place before Layout, because the
        // positions checked below come from that pass.
        deviceSwitch->SelectItem(0);
        host.Layout(1000, 640);
        host.PaintOnce();
        SaveSkinPreview(host, std::wstring(L"MainWnd_with_") + page);

        // The lambda calls itself, so it needs a named std::function captured by reference; an
        // auto variable could not be used inside its own initializer.
        std::function<void(CControlUI*, const RECT&)> check = [&](CControlUI* c, const RECT& outer) {
            // A hidden control ends the descent, so its children are not measured either, whatever
            // their own visibility.
            if (!c->IsVisible())
                return;
            const RECT& rc = c->GetPos();
            // A control without area shows nothing and is not measured. Its children are compared
            // with the next rectangle outward instead, since nothing could fit inside an empty
            // one.
            const bool empty = rc.right <= rc.left || rc.bottom <= rc.top;
            if (!empty) {
                // Touching the edge is allowed: in a holder that ends at 1000, a right edge of
                // 1000 passes and 1001 fails.
                EXPECT_TRUE(rc.left >= outer.left && rc.top >= outer.top && rc.right <= outer.right &&
                            rc.bottom <= outer.bottom)
                    << Narrow(c->GetClass()) << " '" << Narrow(c->GetName().GetData()) << "' at " << rc.left
                    << "," << rc.top << "," << rc.right << "," << rc.bottom << " outside " << outer.left
                    << "," << outer.top << "," << outer.right << "," << outer.bottom;
            }
            auto* container = static_cast<IContainerUI*>(c->GetInterface(L"IContainer"));
            if (!container)
                return;
            for (int i = 0; i < container->GetCount(); ++i)
                check(container->GetItemAt(i), empty ? outer : rc);
        };
        // This rectangle must match the size given to Layout above.
        check(host.Root(), RECT{0, 0, 1000, 640});
    }
}

// The read-only defaults beside the program: each language names a language file of the skin
// that loads, with an identifier of its own; the sound-reactive groups are named, with levels 0..9.
TEST(DefaultData, LanguagesAndSoundColourGroupsAreComplete) {
    PanelHost host;
    const std::wstring folder = PanelHost::DefaultDataFolder();
    Json::Value languages = JsonFileHelper::ReadJsonFile((folder + L"Language.config").c_str());
    const Json::Value& list = Peek(languages, "Language");
    // The two asserts stop the test here, since an empty or missing list would let the loop below
    // pass without checking anything.
    ASSERT_TRUE(list.isArray());
    ASSERT_GE(list.size(), 2u);
    std::set<int> ids;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        const Json::Value& item = PeekAt(list, i);
        // insert reports false in second when the number is already in the set, so a repeated
        // identifier fails here.
        EXPECT_TRUE(ids.insert(ToInt(Peek(item, "Language_ID"))).second);
        EXPECT_NE(520, ToInt(Peek(item, "Language_ID"))); // what a key without a value reads as
        EXPECT_FALSE(ToText(Peek(item, "Language_name")).empty());
        EXPECT_FALSE(ToText(Peek(item, "Language_text")).empty());
        const CDuiString file = Utf8ToDuiString(ToText(Peek(item, "Language_file")));
        EXPECT_TRUE(CResourceManager::GetInstance()->LoadLanguage(file.GetData())) << Narrow(file.GetData());
    }
    // The manager is one shared instance and the loop leaves the last listed language loaded, so
    // lan_en.xml is put back for whatever runs next.
    CResourceManager::GetInstance()->LoadLanguage(L"lan_en.xml");

    Json::Value audio = JsonFileHelper::ReadJsonFile((folder + L"AudioFile.json").c_str());
    const Json::Value& info = Peek(Peek(audio, "Device"), "AudioLightInfo");
    ASSERT_TRUE(info.isObject());
    const int style = ToInt(Peek(info, "nAudioStyle"));
    // The range matches the four groups that the loop below checks.
    EXPECT_TRUE(style >= 0 && style <= 3);
    for (int g = 0; g < 4; ++g) {
        SCOPED_TRACE(g);
        // Names count from 1 but levels from 0: group 0 is nStyleName1 with nStyleR0, nStyleG0 and
        // nStyleB0.
        EXPECT_FALSE(ToText(Peek(info, ("nStyleName" + std::to_string(g + 1)).c_str())).empty());
        for (const char* c : {"R", "G", "B"}) {
            const Json::Value& level = Peek(info, (std::string("nStyle") + c + std::to_string(g)).c_str());
            // isInt comes first so that a missing level or one stored as text fails the check
            // instead of reaching asInt.
            EXPECT_TRUE(level.isInt() && level.asInt() >= 0 && level.asInt() <= 9) << c;
        }
    }
}
