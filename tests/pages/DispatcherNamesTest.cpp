#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "pages/PanelHost.h"

using namespace DuiLib;

namespace {

void Collect(CControlUI* c, std::set<std::wstring>& names) {
    if (!c)
        return;
    if (!c->GetName().IsEmpty())
        names.insert(c->GetName().GetData());
    auto* container = static_cast<IContainerUI*>(c->GetInterface(L"IContainer"));
    for (int i = 0; container && i < container->GetCount(); ++i)
        Collect(container->GetItemAt(i), names);
}

// Every control name of the main window, its device tab and its device pages.
std::set<std::wstring> SkinNames() {
    std::set<std::wstring> names;
    for (const wchar_t* file :
         {L"MainWnd.xml", L"XML\\CustomControlXML\\DeviceOption.xml", L"XML\\DeviceXml\\keyboarddevice.xml",
          L"XML\\DeviceXml\\keyboarddevice_LQ314.xml", L"XML\\DeviceXml\\keyboarddevice_LQ316.xml",
          L"XML\\DeviceXml\\mousedevice.xml", L"XML\\DeviceXml\\mousepaddevice.xml",
          L"XML\\DeviceXml\\hs6533device.xml"}) {
        DevicePageHost host;
        Collect(host.Build(file), names);
    }
    return names;
}

std::string Narrow(const std::wstring& s) {
    return std::string(s.begin(), s.end());
}

// The wide literals of the dispatcher's source that name controls: no spaces, dots of a file
// name, format signs or path separators.
std::vector<std::string> DispatcherNames() {
    std::string path = Narrow(RESOURCES_DIR L"/../src/app/window/MainWndCommands.cpp");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    std::vector<std::string> names;
    const std::regex literal("L\"([A-Za-z0-9_.]+)\"");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), literal); it != std::sregex_iterator();
         ++it) {
        const std::string name = (*it)[1];
        if (name.find(".dll") != std::string::npos || name.find(".exe") != std::string::npos ||
            name == "open")
            continue;
        names.push_back(name);
    }
    return names;
}

} // namespace

// A name the dispatcher acts on that no skin holds is a command no click can reach: each exact
// name is a control of the main window or of a device page, each indexed prefix ("key_") starts
// the name of at least one such control followed by its number.
TEST(SkinContract, EveryNameTheDispatcherActsOnIsInTheSkins) {
    const std::vector<std::string> names = DispatcherNames();
    ASSERT_GT(names.size(), 100u) << "the dispatcher's source was not read";
    const std::set<std::wstring> skin = SkinNames();
    // The dispatcher's own windows and states, not controls of these skins.
    const std::set<std::string> elsewhere = {
        "control_light_on",
        "control_light_off", // texts of "control_light_status"
        "R_light_label",
        "G_light_label",
        "B_light_label", // the companion's test sliders,
        "R_light_slider",
        "G_light_slider",
        "B_light_slider", // in no shipped skin
        "zepra_DPI_edit_",
        "zepra_DPI_slider_", // a page no device has
        "macro_action",
        "macro_delay", // rows the macro editor builds
        "device_key_light", // the keyboard pages' picture is "keyboard_device_key_light"
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        if (elsewhere.count(name))
            continue;
        const std::wstring wide(name.begin(), name.end());
        if (name.back() == '_') {
            bool found = false;
            for (const std::wstring& control : skin)
                if (control.size() > wide.size() && control.compare(0, wide.size(), wide) == 0 &&
                    iswdigit(control[wide.size()]))
                    found = true;
            EXPECT_TRUE(found) << "no control named " << name << "<n>";
        } else {
            EXPECT_TRUE(skin.count(wide)) << "no control named " << name;
        }
    }
}
