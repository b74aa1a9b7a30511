/*
 * Drives a switch and its numbered options through controls looked up by skin name. Setting the
 * switch also sets the enabled state of the option layout, while the choice among the options is
 * set by a separate call.
 */
#include "pages/panels/MagicControlUI.h"

#include "pages/common/OptionGroup.h"

using namespace DuiLib;

IMPLEMENT_DUICONTROL(CMagicControlUI)

CMagicControlUI::CMagicControlUI() = default;

CMagicControlUI::~CMagicControlUI() = default;

SkinControlList CMagicControlUI::SkinControls() {
    return {
        SkinControl<COptionUI>(L"magic_enable_option"), SkinControl<CContainerUI>(L"magic_option_layout"),
        SkinControl<COptionUI>(L"magic_option_1"),      SkinControl<COptionUI>(L"magic_option_2"),
        SkinControl<COptionUI>(L"magic_option_3"),      SkinControl<COptionUI>(L"magic_option_4"),
    };
}

void CMagicControlUI::SetDeviceType(int type) {
    m_DeviceType = type;
}

void CMagicControlUI::SetMagicEnable(bool on) {
    COptionUI* option = m_EnableOption.Get(this);
    if (!option)
        return;
    option->Selected(on, false);
    EnableMagicOptions(on);
}

// A skin without the switch reads as off, so a caller can't tell a missing control from a cleared
// one.
bool CMagicControlUI::IsMagicEnable() {
    COptionUI* option = m_EnableOption.Get(this);
    return option && option->IsSelected();
}

void CMagicControlUI::EnableMagicOptions(bool on) {
    OptionGroup::EnableWithChildren(m_OptionLayout.Get(this), on);
}

void CMagicControlUI::SelectMagicOption(int n) {
    OptionGroup::SelectNumbered(this, L"magic_option_", kVoiceCount, n);
}
