#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pages/panels/LightControlUI.h"
#include "pages/panels/KeySetControlUI.h"
#include "pages/panels/MacroControlUI.h"
#include "pages/PanelHost.h"
#include "pages/panels/DeviceProfileUI.h"
#include "pages/panels/DeviceOptionUI.h"
#include "pages/panels/MagicControlUI.h"
#include "pages/panels/MpDevicePowerUI.h"
#include "pages/widgets/ComboEditContainerElementUI.h"
#include "pages/PanelHost.h"
#include "pages/panels/ShootControlUI.h"
#include "pages/common/SkinContract.h"
#include "pages/SkinPreview.h"
#include "pages/panels/Voice6533ControlUI.h"

// One include and one table line per panel.

namespace {

using namespace DuiLib;

struct PanelSkin {
    const wchar_t* file; // relative to the skin folder
    SkinControlList (*controls)();
};

const std::vector<PanelSkin>& PanelSkins() {
    static const std::vector<PanelSkin> skins = {
        // Profile strip, power row, headset panels.
        {L"XML\\CustomControlXML\\DeviceProfile.xml", &CDeviceProfileUI::SkinControls},
        {L"XML\\CustomControlXML\\MpDevicePower.xml", &CMpDevicePowerUI::SkinControls},
        // Device tab.
        {L"XML\\CustomControlXML\\DeviceOption.xml", &CDeviceOptionUI::SkinControls},
        {L"XML\\CustomControlXML\\MagicControl.xml", &CMagicControlUI::SkinControls},
        {L"XML\\CustomControlXML\\Voice6533Control.xml", &CVoice6533ControlUI::SkinControls},
        // Lighting panel.
        {L"XML\\CustomControlXML\\LightControl.xml", &CLightControlUI::SkinControls},
        // Key assignment panel, device picture.
        {L"XML\\CustomControlXML\\KeySetControl.xml", &CKeySetControlUI::SkinControls},
        // Macro editor.
        {L"XML\\CustomControlXML\\MacroControl.xml", &CMacroControlUI::SkinControls},
        // Recoil editor, list rows.
        {L"XML\\CustomControlXML\\ShootControl.xml", &CShootControlUI::SkinControls},
        {L"XML\\CustomControlXML\\ComboEditElementItem.xml", &DuiLib::CComboEditContainerElementUI::SkinControls},
    };
    return skins;
}

void Walk(CControlUI* c, const std::function<void(CControlUI*)>& visit) {
    if (!c) return;
    visit(c);
    auto* container = static_cast<IContainerUI*>(c->GetInterface(L"IContainer"));
    if (!container) return;
    for (int i = 0; i < container->GetCount(); ++i)
        Walk(container->GetItemAt(i), visit);
}

// The option groups a skin file names itself; a page that holds a panel does not own its groups.
std::set<std::wstring> GroupsWrittenIn(const std::wstring& file) {
    std::ifstream in(std::filesystem::path(PanelHost::SkinFolder()) / file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::wstring> groups;
    for (size_t at = bytes.find(" group=\""); at != std::string::npos; at = bytes.find(" group=\"", at + 8)) {
        size_t end = bytes.find('"', at + 8);
        if (end == std::string::npos) break;
        std::string g = bytes.substr(at + 8, end - at - 8);
        if (!g.empty()) groups.insert(std::wstring(g.begin(), g.end()));
    }
    return groups;
}

std::vector<std::wstring> SkinFiles() {
    std::vector<std::wstring> files;
    std::filesystem::path root = PanelHost::SkinFolder();
    for (const auto& e : std::filesystem::recursive_directory_iterator(root / L"XML")) {
        if (e.is_regular_file() && e.path().extension() == L".xml")
            files.push_back(std::filesystem::relative(e.path(), root).wstring());
    }
    return files;
}

} // namespace

TEST(SkinContract, EverySkinFileBuildsAndPaintsWithoutAReportedError) {
    std::map<std::wstring, std::set<std::wstring>> groupsByFile;
    for (const std::wstring& file : SkinFiles()) {
        SCOPED_TRACE(std::string(file.begin(), file.end()));
        DevicePageHost host;
        CControlUI* root = host.Build(file.c_str());
        if (file != L"XML\\Theme.xml") {
            EXPECT_NE(nullptr, root);
        }
        host.PaintOnce();
        SaveSkinPreview(host, file);
        const std::wstring errors = host.ErrorText();
        EXPECT_TRUE(host.Errors().empty()) << std::string(errors.begin(), errors.end());

        std::map<std::wstring, int> names;
        Walk(root, [&](CControlUI* c) {
            if (!c->GetName().IsEmpty()) ++names[c->GetName().GetData()];
        });
        groupsByFile[file] = GroupsWrittenIn(file);
        for (const auto& [name, count] : names)
            EXPECT_EQ(1, count) << "control name used twice: " << std::string(name.begin(), name.end());
    }
    // A group name shared by two skins would join options of two panels on one page.
    std::map<std::wstring, std::wstring> owner;
    for (const auto& [file, groups] : groupsByFile) {
        for (const std::wstring& g : groups) {
            auto [it, fresh] = owner.emplace(g, file);
            EXPECT_TRUE(fresh) << "option group " << std::string(g.begin(), g.end()) << " in two skins";
        }
    }
}

TEST(SkinContract, EveryPanelSkinHoldsTheControlsItsCodeLooksUp) {
    for (const PanelSkin& skin : PanelSkins()) {
        SCOPED_TRACE(std::string(skin.file, skin.file + wcslen(skin.file)));
        PanelHost host;
        CControlUI* root = host.Build(skin.file);
        ASSERT_NE(nullptr, root);
        for (const SkinControlEntry& expected : skin.controls()) {
            CControlUI* c = host.Manager().FindSubControlByName(root, expected.name);
            std::string name(expected.name, expected.name + wcslen(expected.name));
            if (!c) {
                ADD_FAILURE() << "missing control " << name;
                continue;
            }
            EXPECT_TRUE(expected.isKind(c)) << name << " is a " << std::string(c->GetClass(), c->GetClass() + wcslen(c->GetClass()))
                                        << ", code expects " << expected.kind;
        }
    }
}

namespace {

std::map<std::wstring, std::wstring> LanguageTexts(const wchar_t* file) {
    std::map<std::wstring, std::wstring> texts;
    CResourceManager* rm = CResourceManager::GetInstance();
    EXPECT_TRUE(rm->LoadLanguage(file));
    std::wstring text;
    std::ifstream in(std::filesystem::path(PanelHost::SkinFolder()) / file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Every id="..." of the file, read back through the resource manager.
    for (size_t at = bytes.find("id=\""); at != std::string::npos; at = bytes.find("id=\"", at + 4)) {
        size_t end = bytes.find('"', at + 4);
        std::string id = bytes.substr(at + 4, end - at - 4);
        std::wstring wid(id.begin(), id.end());
        texts[wid] = rm->GetText(wid.c_str()).GetData();
    }
    return texts;
}

} // namespace

TEST(SkinContract, EveryLanguageHoldsEveryTextOfTheOthers) {
    PanelHost host;
    std::map<std::wstring, std::wstring> en = LanguageTexts(L"lan_en.xml");
    std::map<std::wstring, std::wstring> cn = LanguageTexts(L"lan_cn.xml");
    for (const auto& [id, text] : en) {
        EXPECT_TRUE(cn.count(id)) << "lan_cn.xml lacks " << std::string(id.begin(), id.end());
        EXPECT_FALSE(text.empty()) << "empty English text " << std::string(id.begin(), id.end());
    }
    for (const auto& [id, text] : cn)
        EXPECT_TRUE(en.count(id)) << "lan_en.xml lacks " << std::string(id.begin(), id.end());
    CResourceManager::GetInstance()->LoadLanguage(L"lan_en.xml");
}
