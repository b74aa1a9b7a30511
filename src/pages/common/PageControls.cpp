#include "pages/common/PageControls.h"

#include <vector>

#include "pages/common/OptionGroup.h"
#include "pages/panels/LightControlUI.h"
#include "pages/widgets/DeviceKeyButtonUI.h"
#include "pages/panels/KeySetControlUI.h"
#include "pages/widgets/SelectPanelUI.h"
#include "pages/panels/DeviceProfileUI.h"
#include "pages/panels/DeviceOptionUI.h"
#include "pages/panels/MagicControlUI.h"
#include "pages/panels/MpDevicePowerUI.h"
#include "pages/panels/Voice6533ControlUI.h"
#include "pages/panels/MacroControlUI.h"
#include "pages/widgets/AudioRecordUI.h"
#include "pages/widgets/ChartViewUI.h"
#include "pages/widgets/CircleProgressUI.h"
#include "pages/widgets/CloudShareListItemUI.h"
#include "pages/widgets/ComboEditContainerElementUI.h"
#include "pages/widgets/HandImgButtonUI.h"
#include "pages/widgets/HandImgSelectButtonUI.h"
#include "pages/widgets/RedioMacroButtonUI.h"
#include "pages/panels/ShootControlUI.h"
#include "pages/widgets/WndUI.h"
#include "pages/widgets/UpdateInfoListItemUI.h"

// One include and one line per table for each class.

namespace {

using namespace DuiLib;

struct ClassEntry {
    LPCTSTR tag;        // the skin tag the main window resolves ("LightControl"), or nullptr
    LPCTSTR registered; // the class name in the control factory ("CLightControlUI")
    CreateClass create;
};

struct CompositeEntry {
    LPCTSTR tag; // "LightSetControlUI"
    LPCTSTR file;
};

const std::vector<ClassEntry>& Classes() {
    static const std::vector<ClassEntry> classes = {
        // Profile strip, power row, headset panels.
        {L"DeviceProfile", L"CDeviceProfileUI", &CDeviceProfileUI::CreateControl},
        {nullptr, L"CMpDevicePowerUI", &CMpDevicePowerUI::CreateControl},
        // Device tab.
        {nullptr, L"CDeviceOptionUI", &CDeviceOptionUI::CreateControl},
        {L"MagicControl", L"CMagicControlUI", &CMagicControlUI::CreateControl},
        {L"Voice6533Control", L"CVoice6533ControlUI", &CVoice6533ControlUI::CreateControl},
        // Lighting panel.
        {L"LightControl", L"CLightControlUI", &CLightControlUI::CreateControl},
        // Key assignment panel, device picture.
        {L"KeySetControl", L"CKeySetControlUI", &CKeySetControlUI::CreateControl},
        {L"DeviceKeyButton", L"CDeviceKeyButtonUI", &CDeviceKeyButtonUI::CreateControl},
        {L"SelectPanel", L"CSelectPanelUI", &CSelectPanelUI::CreateControl},
        // Macro editor.
        {nullptr, L"CMacroControlUI", &CMacroControlUI::CreateControl},
        // Recoil editor, widgets, list rows.
        {L"ShootControl", L"CShootControlUI", &CShootControlUI::CreateControl},
        {L"CircleProgress", L"CCircleProgressUI", &CCircleProgressUI::CreateControl},
        {L"HandImgButton", L"CHandImgButtonUI", &CHandImgButtonUI::CreateControl},
        {L"HandImgSelectButton", L"CHandImgSelectButtonUI", &CHandImgSelectButtonUI::CreateControl},
        {L"RedioMacroButton", L"CRedioMacroButtonUI", &CRedioMacroButtonUI::CreateControl},
        {nullptr, L"CWndUI", &CWndUI::CreateControl},
        {L"AudioRecord", L"CAudioRecordUI", &CAudioRecordUI::CreateControl},
        {nullptr, L"CChartViewUI", &CChartViewUI::CreateControl},
        {L"ComboEditContainerElement", L"CComboEditContainerElementUI",
         &CComboEditContainerElementUI::CreateControl},
        {nullptr, L"CCloudShareListItemUI", &CCloudShareListItemUI::CreateControl},
        // Settings window's update rows.
        {nullptr, L"CUpdateInfoListItemUI", &CUpdateInfoListItemUI::CreateControl},
    };
    return classes;
}

const std::vector<CompositeEntry>& Composites() {
    static const std::vector<CompositeEntry> composites = {
        // Profile strip, power row, headset panels.
        {L"DeviceProfileUI", L"XML\\CustomControlXML\\DeviceProfile.xml"},
        {L"MagicSetControlUI", L"XML\\CustomControlXML\\MagicControl.xml"},
        {L"Voice6533SetControlUI", L"XML\\CustomControlXML\\Voice6533Control.xml"},
        // Lighting panel.
        {L"LightSetControlUI", L"XML\\CustomControlXML\\LightControl.xml"},
        // Key assignment panel.
        {L"KeySetControlUI", L"XML\\CustomControlXML\\KeySetControl.xml"},
        // Macro editor.
        {L"MacroSetControlUI", L"XML\\CustomControlXML\\MacroControl.xml"},
        // Recoil editor.
        {L"ShootKeySetControlUI", L"XML\\CustomControlXML\\ShootControl.xml"},
        // The skins hold no such file: the tag then builds no control, as any missing panel file.
        {L"VirtualSetControlUI", L"XML\\CustomControlXML\\VirtualSet.xml"},
    };
    return composites;
}

} // namespace

void RegisterPageControls() {
    for (const ClassEntry& e : Classes()) {
        CControlFactory::GetInstance()->RegistControl(e.registered, e.create);
    }
}

LPCTSTR PageControlSkinFile(LPCTSTR tag) {
    if (!tag)
        return nullptr;
    for (const CompositeEntry& e : Composites()) {
        if (NameCompare(tag, e.tag) == 0)
            return e.file;
    }
    return nullptr;
}

CControlUI* CreatePageControl(LPCTSTR tag, CPaintManagerUI* pm) {
    if (!tag)
        return nullptr;
    for (const ClassEntry& e : Classes()) {
        if (e.tag && NameCompare(tag, e.tag) == 0)
            return e.create();
    }
    if (LPCTSTR file = PageControlSkinFile(tag)) {
        // The panel's own file holds only registered classes, so it is built without a callback.
        CDialogBuilder builder;
        CControlUI* panel = builder.Create(file, nullptr, nullptr, pm, nullptr);
        OptionGroup::OwnGroups(panel);
        return panel;
    }
    return nullptr;
}
