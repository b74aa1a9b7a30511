/*
 * Checks how the main window turns a skin tag into a control, driven by one table with a row per
 * tag. For each row the test asks PageControlSkinFile for the panel file and CreateControl for the
 * control, then holds the file, the class and the number of children against the row. The window
 * has to be started first, and the controls that come back belong to the test, which deletes them.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/ShellHost.h"
#include "devices/accessory/OlvaneHS6533Device.h"
#include "devices/accessory/OlvaneMousePadDevice.h"
#include "devices/keyboard/OlvaneKeyboardDevice.h"
#include "devices/mouse/OlvaneMouseDevice.h"
#include "dui/UIlib.h"
#include "pages/panels/DeviceProfileUI.h"
#include "pages/panels/KeySetControlUI.h"
#include "pages/panels/LightControlUI.h"
#include "pages/panels/MacroControlUI.h"
#include "pages/panels/MagicControlUI.h"
#include "pages/panels/ShootControlUI.h"
#include "pages/panels/Voice6533ControlUI.h"
#include "pages/widgets/AudioRecordUI.h"
#include "pages/widgets/CircleProgressUI.h"
#include "pages/widgets/ComboEditContainerElementUI.h"
#include "pages/widgets/DeviceKeyButtonUI.h"
#include "pages/widgets/HandImgButtonUI.h"
#include "pages/widgets/HandImgSelectButtonUI.h"
#include "pages/widgets/RedioMacroButtonUI.h"
#include "pages/widgets/SelectPanelUI.h"

using namespace DuiLib;

namespace {

// Each instantiation has the same plain function type, so the table can store it as a pointer. The
// cast also accepts classes derived from T and gives false for null.
template <class T> bool Is(CControlUI* control) {
    return dynamic_cast<T*>(control) != nullptr;
}

// A control that is no container counts as 0, just like an empty container, so 0 alone does not
// tell them apart.
int ChildCount(CControlUI* control) {
    CContainerUI* container = static_cast<CContainerUI*>(control->GetInterface(L"Container"));
    return container ? container->GetCount() : 0;
}

} // namespace

// Every tag the skins may name: a bare control of its class, or the root built from the panel's
// own file (a container with the file's children); a missing file or any other tag gives none.
// Tags compare without regard to case, and the bare and the built key panel stay apart.
TEST(MainWndControls, CreateControlAnswersEveryTagOfItsTable) {
    struct Case {
        const wchar_t* tag;
        bool (*isClass)(CControlUI*); // nullptr: no control
        const wchar_t* file;          // the panel file the control is built from, or nullptr
    };
    // LightControl expects a CLightControlUI with no file and 0 children; LightSetControlUI
    // expects the same class from LightControl.xml with at least one child. VirtualSetControlUI
    // has a file but no control, so the file and the class are checked independently.
    const Case cases[] = {
        {L"CircleProgress", &Is<CCircleProgressUI>, nullptr},
        {L"selectpanel", &Is<CSelectPanelUI>, nullptr},
        {L"DeviceKeyButton", &Is<CDeviceKeyButtonUI>, nullptr},
        {L"HandImgButton", &Is<CHandImgButtonUI>, nullptr},
        {L"AudioRecord", &Is<CAudioRecordUI>, nullptr},
        {L"HandImgSelectButton", &Is<CHandImgSelectButtonUI>, nullptr},
        {L"RedioMacroButton", &Is<CRedioMacroButtonUI>, nullptr},
        {L"ComboEditContainerElement", &Is<CComboEditContainerElementUI>, nullptr},
        {L"OlvaneMousePadDevice", &Is<COlvaneMousePadDevice>, nullptr},
        {L"OLVANEHS6533DEVICE", &Is<COlvaneHS6533Device>, nullptr},
        {L"OlvaneMouseDevice", &Is<COlvaneMouseDevice>, nullptr},
        {L"OlvaneKeyboardDevice", &Is<COlvaneKeyboardDevice>, nullptr},
        {L"DeviceProfile", &Is<CDeviceProfileUI>, nullptr},
        {L"LightControl", &Is<CLightControlUI>, nullptr},
        {L"MagicControl", &Is<CMagicControlUI>, nullptr},
        {L"Voice6533Control", &Is<CVoice6533ControlUI>, nullptr},
        {L"KeySetControl", &Is<CKeySetControlUI>, nullptr},
        {L"ShootControl", &Is<CShootControlUI>, nullptr},
        {L"DeviceProfileUI", &Is<CDeviceProfileUI>, L"XML\\CustomControlXML\\DeviceProfile.xml"},
        {L"LightSetControlUI", &Is<CLightControlUI>, L"XML\\CustomControlXML\\LightControl.xml"},
        {L"Voice6533SetControlUI", &Is<CVoice6533ControlUI>, L"XML\\CustomControlXML\\Voice6533Control.xml"},
        {L"MagicSetControlUI", &Is<CMagicControlUI>, L"XML\\CustomControlXML\\MagicControl.xml"},
        {L"keysetcontrolui", &Is<CKeySetControlUI>, L"XML\\CustomControlXML\\KeySetControl.xml"},
        {L"MacroSetControlUI", &Is<CMacroControlUI>, L"XML\\CustomControlXML\\MacroControl.xml"},
        {L"ShootKeySetControlUI", &Is<CShootControlUI>, L"XML\\CustomControlXML\\ShootControl.xml"},
        {L"VirtualSetControlUI", nullptr, L"XML\\CustomControlXML\\VirtualSet.xml"},
        {L"KeySetControlX", nullptr, nullptr},
        {L"CLightControlUI", nullptr, nullptr},
        {L"", nullptr, nullptr},
    };
    ShellHost host;
    ASSERT_TRUE(host.Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.tag)));
        const wchar_t* file = PageControlSkinFile(c.tag);
        // A std::wstring cannot be built from a null pointer, so null becomes an empty string on
        // both sides; a null and an empty file name therefore count as equal.
        EXPECT_EQ(std::wstring(c.file ? c.file : L""), std::wstring(file ? file : L""));
        CControlUI* control = host.Window().CreateControl(c.tag);
        if (!c.isClass) {
            EXPECT_EQ(nullptr, control);
            continue;
        }
        // Fatal, because the checks below dereference the control; the remaining rows are then not
        // tried.
        ASSERT_NE(nullptr, control);
        EXPECT_TRUE(c.isClass(control));
        if (c.file)
            EXPECT_GT(ChildCount(control), 0);
        else
            EXPECT_EQ(0, ChildCount(control));
        delete control;
    }
    // Null stands outside the table because the loop builds a std::wstring from each tag.
    EXPECT_EQ(nullptr, host.Window().CreateControl(nullptr));
}
