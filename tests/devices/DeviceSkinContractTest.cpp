/*
 * Checks the skin's device pages against the code that uses them. Each XML page is built with a
 * host that turns device tags into device objects; the root's class then supplies the list of
 * controls it looks up, and each must exist under that root with the expected kind. A second test
 * checks the tag factory alone.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devices/base/DeviceControls.h"
#include "devices/accessory/OlvaneHS6533Device.h"
#include "devices/keyboard/OlvaneKeyboardDevice.h"
#include "devices/mouse/OlvaneMouseDevice.h"
#include "devices/accessory/OlvaneMousePadDevice.h"
#include "pages/PanelHost.h"
#include "pages/common/SkinContract.h"

namespace {

using namespace DuiLib;

// Builds skins the way the main window does: device root tags become device objects.
class DeviceSkinHost : public PanelHost {
public:
    CControlUI* CreateControl(LPCTSTR pstrClass) override {
        // The device factory is asked first and returns null for tags that are not its own, which
        // then go to the ordinary page host.
        if (CControlUI* device = CreateDeviceControl(pstrClass))
            return device;
        return PanelHost::CreateControl(pstrClass);
    }
};

std::string Narrow(const std::wstring& s) {
    // Cuts each wide character to one char, which is right for ASCII only; the result serves
    // messages and traces.
    return std::string(s.begin(), s.end());
}

// The device class of a built page root and what its code looks up; empty name when the root
// is none of them.
struct DeviceKind {
    const char* name;
    SkinControlList controls;
};

DeviceKind KindOf(CControlUI* root) {
    // The casts are tried in turn and the first match wins, so a class derived from another listed
    // one would have to come before it.
    if (dynamic_cast<COlvaneKeyboardDevice*>(root))
        return {"keyboard", COlvaneKeyboardDevice::SkinControls()};
    if (dynamic_cast<COlvaneMouseDevice*>(root))
        return {"mouse", COlvaneMouseDevice::SkinControls()};
    if (dynamic_cast<COlvaneMousePadDevice*>(root))
        return {"mouse pad", COlvaneMousePadDevice::SkinControls()};
    if (dynamic_cast<COlvaneHS6533Device*>(root))
        return {"headset", COlvaneHS6533Device::SkinControls()};
    return {"", {}};
}

std::vector<std::wstring> DevicePageFiles() {
    std::vector<std::wstring> files;
    const std::filesystem::path root = PanelHost::SkinFolder();
    for (const auto& e : std::filesystem::directory_iterator(root / L"XML" / L"DeviceXml"))
        if (e.is_regular_file() && e.path().extension() == L".xml")
            files.push_back(std::filesystem::relative(e.path(), root).wstring());
    return files;
}

} // namespace

TEST(DeviceSkinContract, EveryDevicePageHoldsTheControlsItsDeviceClassLooksUp) {
    const std::vector<std::wstring> files = DevicePageFiles();
    // Without this an empty folder would pass, as the loop would check nothing.
    ASSERT_FALSE(files.empty());
    for (const std::wstring& file : files) {
        SCOPED_TRACE(Narrow(file));
        DeviceSkinHost host;
        CControlUI* root = host.Build(file.c_str());
        ASSERT_NE(nullptr, root);
        // Painting comes before the error check, so that errors met while drawing count too.
        host.PaintOnce();
        EXPECT_TRUE(host.Errors().empty()) << Narrow(host.ErrorText());
        const DeviceKind kind = KindOf(root);
        ASSERT_STRNE("", kind.name) << "root is a " << Narrow(root->GetClass());
        SCOPED_TRACE(kind.name);
        for (const SkinControlEntry& expected : kind.controls) {
            const std::string name = Narrow(expected.name);
            CControlUI* c = host.Manager().FindSubControlByName(root, expected.name);
            if (!c) {
                // Records the failure and goes on, so one run lists all missing controls of a
                // page; the ASSERT lines end the whole test.
                ADD_FAILURE() << "missing control " << name;
                continue;
            }
            EXPECT_TRUE(expected.isKind(c)) << name << " is a " << Narrow(c->GetClass()) << ", code expects "
                                        << expected.kind;
        }
    }
}

TEST(DeviceSkinContract, DeviceTagsCreateTheirDeviceClasses) {
    struct Case {
        const wchar_t* tag;
        bool (*isKind)(CControlUI*);
    };
    // The second tag is in lower case on purpose: tags match without regard to case.
    const Case cases[] = {
        {L"OlvaneKeyboardDevice", &IsControlKind<COlvaneKeyboardDevice>},
        {L"olvanemousedevice", &IsControlKind<COlvaneMouseDevice>},
        {L"OlvaneMousePadDevice", &IsControlKind<COlvaneMousePadDevice>},
        {L"OlvaneHS6533Device", &IsControlKind<COlvaneHS6533Device>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.tag));
        CControlUI* control = CreateDeviceControl(c.tag);
        EXPECT_TRUE(control && c.isKind(control));
        // The factory's caller owns the control. Deleting null is harmless if creation failed.
        delete control;
    }
    // The base class and page tags are not device pages.
    for (const wchar_t* tag : {L"OlvaneUSBDevice", L"LightSetControlUI", L"", L"OlvaneKeyboard"}) {
        SCOPED_TRACE(Narrow(tag));
        EXPECT_EQ(nullptr, CreateDeviceControl(tag));
    }
    EXPECT_EQ(nullptr, CreateDeviceControl(nullptr));
}
