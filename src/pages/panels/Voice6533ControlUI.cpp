/*
 * Shows and reads back a page of numbered options, band sliders, two options with a slider each,
 * and a combo of custom names next to a name edit. Without the control in the skin a setter does
 * nothing and a getter returns -1, 0 or an empty string. The list of names is held only in the
 * combo's rows, and callers address them by index. Selecting a row through this class clears the
 * edit, so the two are kept in step by the caller.
 */
#include "pages/panels/Voice6533ControlUI.h"

#include "pages/common/OptionGroup.h"

using namespace DuiLib;

IMPLEMENT_DUICONTROL(CVoice6533ControlUI)

CVoice6533ControlUI::CVoice6533ControlUI() = default;

CVoice6533ControlUI::~CVoice6533ControlUI() = default;

SkinControlList CVoice6533ControlUI::SkinControls() {
    static const wchar_t* const kEqOptions[kEqOptionCount] = {
        L"6533_eq_option_1", L"6533_eq_option_2",  L"6533_eq_option_3",  L"6533_eq_option_4",
        L"6533_eq_option_5", L"6533_eq_option_6",  L"6533_eq_option_7",  L"6533_eq_option_8",
        L"6533_eq_option_9", L"6533_eq_option_10", L"6533_eq_option_11", L"6533_eq_option_12",
        L"6533_eq_option_13"};
    static const wchar_t* const kBands[kBandCount] = {
        L"6533_eq_hz_slider_0", L"6533_eq_hz_slider_1", L"6533_eq_hz_slider_2", L"6533_eq_hz_slider_3",
        L"6533_eq_hz_slider_4", L"6533_eq_hz_slider_5", L"6533_eq_hz_slider_6", L"6533_eq_hz_slider_7",
        L"6533_eq_hz_slider_8", L"6533_eq_hz_slider_9"};
    SkinControlList list = {
        SkinControl<CContainerUI>(L"custom_eq_option_layout"),
        SkinControl<CEditUI>(L"custom_eq_name_edit"),
        SkinControl<CComboUI>(L"custom_eq_name_combo"),
        SkinControl<COptionUI>(L"6533_MicIn_option"),
        SkinControl<CSliderUI>(L"6533_MicIn_slider"),
        SkinControl<COptionUI>(L"6533_MicMoniter_option"),
        SkinControl<CSliderUI>(L"6533_MicMoniter_slider"),
    };
    for (const wchar_t* name : kEqOptions)
        list.push_back(SkinControl<COptionUI>(name));
    for (const wchar_t* name : kBands)
        list.push_back(SkinControl<CSliderUI>(name));
    return list;
}

void CVoice6533ControlUI::SetDeviceType(int type) {
    m_DeviceType = type;
}

// Options are numbered from 1 but bands from 0: the first option is 6533_eq_option_1, the first
// band 6533_eq_hz_slider_0.
void CVoice6533ControlUI::SelectEqOption(int n) {
    OptionGroup::SelectNumbered(this, L"6533_eq_option_", kEqOptionCount, n);
}

void CVoice6533ControlUI::EnableCustomEqOptions(bool on) {
    OptionGroup::EnableWithChildren(m_CustomEqLayout.Get(this), on);
}

void CVoice6533ControlUI::SetEqHzValue(int band, int value) {
    if (CSliderUI* slider = PageLookup::FindIndexed<CSliderUI>(this, L"6533_eq_hz_slider_", band))
        slider->SetValue(value);
}

int CVoice6533ControlUI::GetEqHzValue(int band) {
    CSliderUI* slider = PageLookup::FindIndexed<CSliderUI>(this, L"6533_eq_hz_slider_", band);
    // A caller that passes the value on has to test for -1 first, as it means that no slider was
    // found for this band.
    return slider ? slider->GetValue() : -1;
}

void CVoice6533ControlUI::SetMicInSelect(bool on) {
    // The second argument suppresses the notification, so a state set from code isn't handled like
    // a user's click.
    if (COptionUI* option = m_MicInOption.Get(this))
        option->Selected(on, false);
}

void CVoice6533ControlUI::SetMicMoniterSelect(bool on) {
    if (COptionUI* option = m_MicMoniterOption.Get(this))
        option->Selected(on, false);
}

void CVoice6533ControlUI::SetMicInValue(int value) {
    if (CSliderUI* slider = m_MicInSlider.Get(this))
        slider->SetValue(value);
}

int CVoice6533ControlUI::GetMicInValue() {
    CSliderUI* slider = m_MicInSlider.Get(this);
    return slider ? slider->GetValue() : -1;
}

void CVoice6533ControlUI::SetMicMoniterValue(int value) {
    if (CSliderUI* slider = m_MicMoniterSlider.Get(this))
        slider->SetValue(value);
}

int CVoice6533ControlUI::GetMicMoniterValue() {
    CSliderUI* slider = m_MicMoniterSlider.Get(this);
    return slider ? slider->GetValue() : -1;
}

void CVoice6533ControlUI::SetCustomEqName(const CDuiString& name) {
    if (CEditUI* edit = m_CustomEqNameEdit.Get(this))
        edit->SetText(name);
}

CDuiString CVoice6533ControlUI::GetCustomEqName() {
    CEditUI* edit = m_CustomEqNameEdit.Get(this);
    return edit ? edit->GetText() : CDuiString();
}

// The name isn't compared with the rows already there, so adding it twice gives two rows.
void CVoice6533ControlUI::AddCustomEqName(const CDuiString& name) {
    CComboUI* combo = m_CustomEqNameCombo.Get(this);
    if (!combo)
        return;
    CListLabelElementUI* item = new CListLabelElementUI;
    item->SetFixedHeight(30);
    // The name is shown as it stands; with resource text on, one that matched a text id could be
    // replaced by that id's text.
    item->SetResourceText(false);
    item->SetText(name);
    item->SetUserData(name);
    item->SetToolTip(name);
    // The combo owns the item from here on and destroys it with the row, so it must not be deleted
    // by the caller.
    combo->Add(item);
}

int CVoice6533ControlUI::GetCustomEqCurSel() {
    CComboUI* combo = m_CustomEqNameCombo.Get(this);
    // -1 stands for both no selected row and no combo.
    return combo ? combo->GetCurSel() : -1;
}

int CVoice6533ControlUI::GetCustomEqCount() {
    CComboUI* combo = m_CustomEqNameCombo.Get(this);
    return combo ? combo->GetCount() : 0;
}

CDuiString CVoice6533ControlUI::GetCustomEqNameAt(int i) {
    CComboUI* combo = m_CustomEqNameCombo.Get(this);
    // The range is tested before GetItemAt, so the -1 from GetCustomEqCurSel can be passed
    // straight in and gives an empty name.
    CControlUI* item = combo && i >= 0 && i < combo->GetCount() ? combo->GetItemAt(i) : nullptr;
    return item ? item->GetText() : CDuiString();
}

void CVoice6533ControlUI::SelectCustomEq(int i) {
    CComboUI* combo = m_CustomEqNameCombo.Get(this);
    if (!combo)
        return;
    combo->SelectItem(i, false, false);
    // The edit is cleared whichever row is chosen, so a name that should be shown has to be set
    // after this call.
    SetCustomEqName(CDuiString());
}

void CVoice6533ControlUI::RemoveCustomEqAt(int i) {
    CComboUI* combo = m_CustomEqNameCombo.Get(this);
    if (!combo || i < 0 || i >= combo->GetCount())
        return;
    // Removing the selected row would make the combo select and report a neighbour as if the
    // user had chosen it; the device chooses what is shown next.
    if (combo->GetCurSel() == i)
        combo->SelectItem(-1, false, false);
    // The rows below move up: once row 2 is gone, the former row 3 is row 2. Indexes held by a
    // caller have to follow, and removing several rows should go from the last to the first.
    combo->RemoveAt(i);
}

// Only the rows go; the name edit keeps its text.
void CVoice6533ControlUI::RemoveAllCustomEq() {
    if (CComboUI* combo = m_CustomEqNameCombo.Get(this))
        combo->RemoveAll();
}
