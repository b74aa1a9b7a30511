/*
 * Fills the lighting panel's controls from light records, reads the user's choices back, and
 * enables, shows or hides parts of the panel to suit the device type and light mode. Tables hold
 * one layout step for each listed mode; UpdateModeLayout applies the type's preamble first and the
 * mode's own step over it. SetLightInfo writes a whole record and ends with that layout pass, so
 * SetDeviceType has to come before it. Slider movements come in through Notify and go straight to
 * the number labels. The sound-reactive colours also live in m_AudioColors, which
 * SetAudioLightInfo replaces and GetAudioLightInfo updates from the controls.
 */
#include "pages/panels/LightControlUI.h"

#include <cstdint>

#include "link/files/DebugLog.h"

using namespace DuiLib;

IMPLEMENT_DUICONTROL(CLightControlUI)

// What one mode of one device type does to the panel. The six group states are, in order,
// "deng_7color_check", "deng_color_layout", "colorpallet_layout", "deng_fx_layout",
// "deng_light_layout", "deng_speed_layout": 'E' enabled, '-' disabled, '=' left as it was.
struct CLightControlUI::LayoutStep {
    // A character's position is the index given to LayoutGroup, so the order must match its cases.
    // In "EEE-EE" the '-' at index 3 disables "deng_fx_layout" and enables the other five.
    const char* groups;
    // LayoutAction bits. A pair with neither bit set leaves its control as the preamble or the
    // previous mode left it.
    unsigned actions;
    LPCTSTR leftText = nullptr; // direction texts of "deng_FXL_check" and "deng_FXR_check"
    LPCTSTR rightText = nullptr;
};

namespace {

using LayoutStep = CLightControlUI::LayoutStep;

// Bits come in pairs of opposites, and "neither" is a third state meaning untouched. If a step set
// both bits of a pair, the shown, enabled or page 1 bit would win, because ApplyLayoutStep tests
// that one.
enum LayoutAction : unsigned {
    kSameModeHidden = 1u << 0, // ShowSameMode(false)
    kSameModeShown = 1u << 1,  // ShowSameMode(true): shown only while same mode is allowed
    kSpeedShown = 1u << 2,
    kSpeedHidden = 1u << 3,
    kPresetShown = 1u << 4, // "light_combo_WKPXmodeSelectLayout"
    kPresetHidden = 1u << 5,
    kCustomShown = 1u << 6, // "lightcustom_layout"
    kCustomHidden = 1u << 7,
    kAudioModeShown = 1u << 8, // "light_combo_AudiomodeSelectLayout"
    kAudioModeHidden = 1u << 9,
    kColorCardEnabled = 1u << 10, // "light_color_layout"
    kColorCardDisabled = 1u << 11,
    kColorPage0 = 1u << 12, // "light_color_tablayout": ordinary colours
    kColorPage1 = 1u << 13, // sound-reactive colours
};

// One '-' for each of the six groups.
const char* const kAllOff = "------";

// Modes that share one step. A mode should stand in one row of a device's table, since the search
// stops at the first match.
struct ModeLayout {
    std::vector<int> modes;
    LayoutStep step;
};

// The preamble runs on each update before the mode's step and undoes what other modes' rows have
// changed, so the result doesn't depend on the mode shown before. The last step serves modes that
// no row lists, including -1 for no selection.
struct DeviceLayout {
    LayoutStep preamble;
    std::vector<ModeLayout> rows;
    LayoutStep otherwise;
};

// A row that shows or hides something relies on the preamble to reverse it for the next mode. Mode
// 17 hides the speed layout and shows the preset combo; going on to mode 1, whose row has no
// actions, the preamble brings speed back and hides the presets. A new action in a row therefore
// needs its opposite in the preamble.
const DeviceLayout& KeyboardLayout() {
    static const DeviceLayout layout = {
        {"===E==",
         kCustomHidden | kSameModeHidden | kSpeedShown | kPresetHidden | kColorCardEnabled |
             kAudioModeHidden | kColorPage0,
         L"light_set_right_to_left_text", L"light_set_left_to_right_text"},
        {
            {{1, 2}, {"EEE=EE", 0}},
            {{3, 19}, {"EEE=EE", 0, L"light_set_clockwise_text", L"light_set_anticlockwise_text"}},
            {{4}, {"----EE", kColorCardDisabled | kSameModeShown}},
            {{5, 34}, {"EEE-EE", kSameModeShown}},
            {{6, 23, 31}, {"EEE-E-", kSameModeShown}},
            {{7, 8, 9, 10, 13, 14, 15, 25, 33}, {"EEE-EE", 0}},
            {{11, 26}, {"----EE", kColorCardDisabled}},
            {{12}, {"---=EE", 0, L"light_set_down_to_up_text", L"light_set_up_to_down_text"}},
            {{16}, {"EEE-E-", 0}},
            {{17}, {"----EE", kSpeedHidden | kPresetShown | kColorCardDisabled}},
            {{18, 22},
             {"---EE-", kColorCardDisabled, L"light_set_outside_to_inside_text",
              L"light_set_inside_to_outside_text"}},
            {{20}, {"-EE-E-", kCustomShown | kSpeedHidden}},
            {{21}, {kAllOff, kSameModeShown}},
            {{27}, {"----EE", 0}},
            {{29}, {"EEE=E-", kSpeedHidden | kAudioModeShown | kColorPage1}},
            {{30}, {"----E-", kColorCardDisabled}},
            {{32}, {"EEE=EE", 0, L"light_set_up_to_down_text", L"light_set_down_to_up_text"}},
        },
        {kAllOff, 0},
    };
    return layout;
}

// Mode 11 is the one row with actions: it hides speed, shows the audio mode combo and turns to
// colour page 1. The preamble holds the opposite of all three. The preset, custom and colour card
// controls are not touched for this type.
const DeviceLayout& MouseLayout() {
    static const DeviceLayout layout = {
        {"===E==", kAudioModeHidden | kColorPage0 | kSpeedShown | kSameModeHidden,
         L"light_set_down_to_up_text", L"light_set_up_to_down_text"},
        {
            {{0, 5}, {"EEE=EE", 0}},
            {{1}, {"----EE", 0}},
            {{2, 4, 6}, {"EEE-EE", 0}},
            {{3}, {"-EE-E-", 0}},
            {{7, 8}, {"----EE", 0}},
            {{11}, {"EEE=E-", kSpeedHidden | kAudioModeShown | kColorPage1}},
        },
        {kAllOff, 0},
    };
    return layout;
}

// Mouse pad and headset.
const DeviceLayout& PadLayout() {
    // The preamble hides the same-mode button and the rows ask for it again, except mode 0. Mode 8
    // and an unlisted mode such as 5 both disable all six groups, but mode 8 still asks for the
    // button.
    static const DeviceLayout layout = {
        {"===E==", kSameModeHidden},
        {
            {{0}, {"EEE=EE", 0}},
            {{1}, {"----EE", kSameModeShown}},
            {{2, 4}, {"EEE-EE", kSameModeShown}},
            {{3}, {"-EE-E-", kSameModeShown}},
            {{8}, {kAllOff, kSameModeShown}},
        },
        {kAllOff, 0},
    };
    return layout;
}

// This device type has no direction and no same-mode button: neither is touched.
const DeviceLayout& Type5Layout() {
    // With a preamble that changes nothing, each step has to state the other five groups itself; a
    // '=' among them would keep the previous mode's state.
    static const DeviceLayout layout = {
        {"======", 0},
        {
            {{0, 2, 3}, {"EEE=EE", 0}},
            {{1}, {"-EE=E-", 0}},
            {{4}, {"---=EE", 0}},
        },
        {"---=--", 0},
    };
    return layout;
}

// A null result means the type has no layout, and UpdateModeLayout then leaves the panel as it is.
const DeviceLayout* LayoutForType(int type) {
    switch (type) {
    case 1:
        return &KeyboardLayout();
    case 2:
        return &MouseLayout();
    case 3:
    case 4:
    case 7:
        return &PadLayout();
    case 5:
        return &Type5Layout();
    default:
        return nullptr;
    }
}

// The returned reference points into a function-local static table, so it stays valid after the
// call.
const LayoutStep& StepForMode(const DeviceLayout& layout, int mode) {
    for (const ModeLayout& row : layout.rows) {
        for (int m : row.modes) {
            if (m == mode)
                return row.step;
        }
    }
    return layout.otherwise;
}

CDuiString Decimal(int value) {
    CDuiString s;
    s.Format(L"%d", value);
    return s;
}

DuiLib::CDuiString EditText(CEditUI* edit) {
    return edit ? edit->GetText() : CDuiString();
}

} // namespace

CLightControlUI::CLightControlUI() = default;

// The window's manager keeps a plain pointer to its notifiers, so the panel has to leave that list
// before it is destroyed.
CLightControlUI::~CLightControlUI() {
    if (m_NotifyManager)
        m_NotifyManager->RemoveNotifier(this);
}

// Names each control this panel looks up together with the class it expects. A control added to
// the lookups belongs here too, under the same name and type.
SkinControlList CLightControlUI::SkinControls() {
    SkinControlList list = {
        SkinControl<CComboUI>(L"light_combo_modeSelect"),
        SkinControl<CSliderUI>(L"deng_light_slider"),
        SkinControl<CSliderUI>(L"deng_speed_slider"),
        SkinControl<CLabelUI>(L"deng_light_value"),
        SkinControl<CLabelUI>(L"deng_speed_value"),
        SkinControl<COptionUI>(L"deng_FXL_check"),
        SkinControl<COptionUI>(L"deng_FXR_check"),
        SkinControl<COptionUI>(L"deng_7color_check"),
        SkinControl<CEditUI>(L"deng_edit_R"),
        SkinControl<CEditUI>(L"deng_edit_G"),
        SkinControl<CEditUI>(L"deng_edit_B"),
        SkinControl<CColorPaletteUI>(L"deng_Color_Pallet"),
        SkinControl<CButtonUI>(L"deng_colordp_btn"),
        SkinControl<CComboUI>(L"light_combo_WKPXmodeSelect"),
        SkinControl<CComboUI>(L"light_combo_custommodeSelect"),
        SkinControl<CButtonUI>(L"deng_same_mode"),
        SkinControl<CComboUI>(L"light_combo_audiomodeSelect"),
        SkinControl<COptionUI>(L"audio_BkColor_check"),
        SkinControl<COptionUI>(L"audio_FgColor_check"),
        SkinControl<COptionUI>(L"deng_7audiocolor_check"),
        SkinControl<CEditUI>(L"deng_audioedit_R"),
        SkinControl<CEditUI>(L"deng_audioedit_G"),
        SkinControl<CEditUI>(L"deng_audioedit_B"),
        SkinControl<CColorPaletteUI>(L"deng_audioColor_Pallet"),
        SkinControl<CButtonUI>(L"deng_audiocolordp_btn"),
        SkinControl<CContainerUI>(L"lighteffect_layout"),
        SkinControl<CContainerUI>(L"deng_color_layout"),
        SkinControl<CContainerUI>(L"colorpallet_layout"),
        SkinControl<CContainerUI>(L"deng_light_layout"),
        SkinControl<CContainerUI>(L"deng_speed_layout"),
        SkinControl<CContainerUI>(L"deng_fx_layout"),
        SkinControl<CContainerUI>(L"lightcustom_layout"),
        SkinControl<CContainerUI>(L"light_combo_WKPXmodeSelectLayout"),
        SkinControl<CContainerUI>(L"light_color_layout"),
        SkinControl<CContainerUI>(L"light_combo_AudiomodeSelectLayout"),
        SkinControl<CTabLayoutUI>(L"light_color_tablayout"),
        SkinControl<CContainerUI>(L"light_audiocolor_layout"),
        SkinControl<CContainerUI>(L"audiocolorpallet_layout"),
    };
    // The preset names are built at run time; the skin holds the first kPresetColorCount of each.
    static const std::vector<CDuiString> presets = [] {
        // The strings stay in a static vector because GetData() gives a pointer into them; it
        // remains valid however long the returned list is used.
        std::vector<CDuiString> names;
        for (int i = 1; i <= kPresetColorCount; ++i) {
            CDuiString a, b;
            a.Format(L"color_option_%d", i);
            b.Format(L"audiocolor_option_%d", i);
            names.push_back(a);
            names.push_back(b);
        }
        return names;
    }();
    for (const CDuiString& name : presets)
        list.push_back(SkinControl<CButtonUI>(name.GetData()));
    return list;
}

// Registers the panel with the window's manager once. A repeated call with the same manager
// changes nothing, and a move to another manager drops the old registration first, so no slider
// message is handled twice.
void CLightControlUI::DoInit() {
    CHorizontalLayoutUI::DoInit();
    if (m_NotifyManager == m_pManager)
        return;
    if (m_NotifyManager)
        m_NotifyManager->RemoveNotifier(this);
    m_NotifyManager = m_pManager;
    if (m_NotifyManager)
        m_NotifyManager->AddNotifier(this);
}

// A notifier hears the whole window, so messages are narrowed by kind, by manager and then by
// control name. The MOVE variant keeps the label in step while the thumb is being dragged.
void CLightControlUI::Notify(TNotifyUI& msg) {
    if (msg.sType != DUI_MSGTYPE_VALUECHANGED && msg.sType != DUI_MSGTYPE_VALUECHANGED_MOVE)
        return;
    if (!msg.pSender || msg.pSender->GetManager() != m_pManager)
        return;
    // Filtered by name first, so that other sliders of the window cause no lookup here.
    if (NameCompare(msg.pSender->GetName().GetData(), m_LightSlider.Name()) == 0) {
        // A matching name is not enough: the sender must be the very slider found under this
        // panel. A slider of the same name in another panel of the window leaves this label alone.
        if (CSliderUI* s = m_LightSlider.Get(this); s == msg.pSender)
            ShowValue(m_LightValue.Get(this), s->GetValue());
    } else if (NameCompare(msg.pSender->GetName().GetData(), m_SpeedSlider.Name()) == 0) {
        if (CSliderUI* s = m_SpeedSlider.Get(this); s == msg.pSender)
            ShowValue(m_SpeedValue.Get(this), s->GetValue());
    }
}

void CLightControlUI::ShowValue(CLabelUI* label, int value) {
    if (label)
        label->SetText(Decimal(value));
}

void CLightControlUI::SetVisible(CControlUI* c, bool visible) {
    if (c)
        c->SetVisible(visible);
}

void CLightControlUI::SetEnabled(CControlUI* c, bool enabled) {
    if (c)
        c->SetEnabled(enabled);
}

// The second argument turns off the selection notification, so setting an option from code doesn't
// look like a user's click.
void CLightControlUI::SelectOption(COptionUI* c, bool selected) {
    if (c)
        c->Selected(selected, false);
}

// Stores the type and changes nothing on screen; the next UpdateModeLayout uses it.
void CLightControlUI::SetDeviceType(int type) {
    m_DeviceType = type;
}

// Rebuilds the mode rows and sets the slider limits. A row's index is the mode number used by
// SetLightMode and the layout tables, so a mode that is not offered is added hidden rather than
// left out. With three names and flags {1, 0}, row 1 is hidden, row 2 is shown for lack of a flag,
// and mode 2 is still row 2.
void CLightControlUI::SetModeList(const std::vector<CDuiString>& names, const std::vector<int>& visible,
                                  int maxBrightness, int maxSpeed) {
    CComboUI* combo = m_ModeCombo.Get(this);
    if (!combo)
        return;
    combo->RemoveAll();
    for (size_t i = 0; i < names.size(); ++i) {
        auto* item = new CListLabelElementUI;
        item->SetFixedHeight(30);
        // The names are text ids that the resource manager turns into words; the user data keeps
        // the id itself.
        item->SetResourceText(true);
        item->SetText(names[i]);
        item->SetUserData(names[i]);
        // A name without a flag is shown.
        item->SetVisible(i >= visible.size() || visible[i] != 0);
        combo->Add(item);
    }
    if (CSliderUI* s = m_LightSlider.Get(this))
        s->SetMaxValue(maxBrightness);
    if (CSliderUI* s = m_SpeedSlider.Get(this))
        s->SetMaxValue(maxSpeed);
}

// Call SetModeList first, because the mode rows and the slider limits must exist before a record
// can be shown in them.
void CLightControlUI::SetLightInfo(LightInfoRecord info) {
    SetLightMode(info.SelectItem);
    SetBrightness(info.Light);
    SetSpeed(info.Speed);
    SetRedText(Decimal(info.Red));
    SetGreenText(Decimal(info.Green));
    SetBlueText(Decimal(info.Blue));
    const DWORD argb = ToArgb(info.Red, info.Green, info.Blue);
    SetPaletteColor(argb);
    // SetPaletteColor already colours the button, but it returns early when the palette is absent;
    // this call covers that case.
    SetColorButtonColor(argb);
    SetSevenColor(info.MultiColor != 0);
    SetWKPXMode(info.WKPXLedMode);
    SetDirection(info.Fx);
    // SetLightMode has applied the layout if its combo exists. Without the combo it returns early,
    // so the layout is applied here from the record's mode; a second pass gives the same result.
    UpdateModeLayout(m_DeviceType, info.SelectItem);
}

// Selects the row without notification and therefore applies the layout itself.
void CLightControlUI::SetLightMode(int mode) {
    CComboUI* combo = m_ModeCombo.Get(this);
    if (!combo)
        return;
    combo->SelectItem1(mode, false, false);
    UpdateModeLayout(m_DeviceType, mode);
}

// Gives -1 when no row is selected or the combo is absent; StepForMode answers that with the
// table's last step.
int CLightControlUI::GetLightMode() {
    CComboUI* combo = m_ModeCombo.Get(this);
    return combo ? combo->GetCurSel() : -1;
}

void CLightControlUI::SetCustomMode(int group) {
    if (CComboUI* combo = m_CustomCombo.Get(this))
        combo->SelectItem1(group, false, false);
}

int CLightControlUI::GetCustomMode() {
    CComboUI* combo = m_CustomCombo.Get(this);
    return combo ? combo->GetCurSel() : -1;
}

void CLightControlUI::SetBrightness(int level) {
    CSliderUI* s = m_LightSlider.Get(this);
    if (!s)
        return;
    s->SetValue(level);
    // The label takes the value read back from the slider, which keeps it within its range: with a
    // maximum of 4, a level of 9 shows as 4.
    ShowValue(m_LightValue.Get(this), s->GetValue());
}

int CLightControlUI::GetBrightness() {
    CSliderUI* s = m_LightSlider.Get(this);
    return s ? s->GetValue() : 0;
}

void CLightControlUI::SetSpeed(int speed) {
    CSliderUI* s = m_SpeedSlider.Get(this);
    if (!s)
        return;
    s->SetValue(speed);
    ShowValue(m_SpeedValue.Get(this), s->GetValue());
}

int CLightControlUI::GetSpeed() {
    CSliderUI* s = m_SpeedSlider.Get(this);
    return s ? s->GetValue() : 0;
}

void CLightControlUI::SetRedText(LPCTSTR text) {
    if (CEditUI* e = m_EditR.Get(this))
        e->SetText(text);
}

void CLightControlUI::SetGreenText(LPCTSTR text) {
    if (CEditUI* e = m_EditG.Get(this))
        e->SetText(text);
}

void CLightControlUI::SetBlueText(LPCTSTR text) {
    if (CEditUI* e = m_EditB.Get(this))
        e->SetText(text);
}

CDuiString CLightControlUI::GetRedText() {
    return EditText(m_EditR.Get(this));
}
CDuiString CLightControlUI::GetGreenText() {
    return EditText(m_EditG.Get(this));
}
CDuiString CLightControlUI::GetBlueText() {
    return EditText(m_EditB.Get(this));
}

void CLightControlUI::SetWKPXMode(int mode) {
    if (CComboUI* combo = m_WKPXCombo.Get(this))
        combo->SelectItem1(mode, false, false);
}

int CLightControlUI::GetWKPXMode() {
    CComboUI* combo = m_WKPXCombo.Get(this);
    return combo ? combo->GetCurSel() : -1;
}

// Keeps the colour button in step with the palette, as both stand for the same chosen colour.
void CLightControlUI::SetPaletteColor(DWORD argb) {
    CColorPaletteUI* palette = m_Palette.Get(this);
    if (!palette)
        return;
    palette->SetSelectColor(argb);
    SetColorButtonColor(argb);
}

// Opaque black stands in for a missing palette.
DWORD CLightControlUI::GetPaletteColor() {
    CColorPaletteUI* palette = m_Palette.Get(this);
    return palette ? palette->GetSelectColor() : 0xFF000000;
}

void CLightControlUI::SetColorButtonColor(DWORD argb) {
    if (CButtonUI* b = m_ColorButton.Get(this))
        b->SetBkColor(argb);
}

// Gives 0 when there is no such preset. Alpha is 0 there, so it differs from opaque black,
// 0xFF000000.
DWORD CLightControlUI::GetColorOptionColor(int n) {
    CButtonUI* b = PageLookup::FindIndexed<CButtonUI>(this, L"color_option_", n);
    return b ? b->GetBkColor() : 0;
}

void CLightControlUI::SetSevenColor(bool on) {
    SelectOption(m_SevenColor.Get(this), on);
}

bool CLightControlUI::IsSevenColor() {
    COptionUI* o = m_SevenColor.Get(this);
    return o && o->IsSelected();
}

// Any nonzero value selects left and 0 selects right. Both options must be present, otherwise
// neither is changed, so that the pair can't end up half set.
void CLightControlUI::SetDirection(int fx) {
    COptionUI* left = m_FxLeft.Get(this);
    COptionUI* right = m_FxRight.Get(this);
    if (!left || !right)
        return;
    left->Selected(fx != 0, false);
    right->Selected(fx == 0, false);
}

// The layout steps ask for the button through here, and m_SameModeAllowed can veto them. Showing
// the control directly would bypass that rule.
void CLightControlUI::ShowSameMode(bool show) {
    SetVisible(m_SameMode.Get(this), m_SameModeAllowed && show);
}

// The current mode decides whether the button is wanted, so the whole layout is applied again. For
// type 3 in mode 2 the button appears once allowed; in mode 0 it stays hidden either way.
void CLightControlUI::SetSameModeAllowed(bool allowed) {
    m_SameModeAllowed = allowed;
    UpdateModeLayout(m_DeviceType, GetLightMode());
}

void CLightControlUI::UpdateModeLayout(int type, int mode) {
    const DeviceLayout* layout = LayoutForType(type);
    if (!layout)
        return;
    // The order matters: the mode's step overrides the preamble. For type 1 in mode 20 the
    // preamble shows speed and hides the custom layout, then the row does the reverse; swapped,
    // the preamble would win.
    ApplyLayoutStep(layout->preamble, false);
    ApplyLayoutStep(StepForMode(*layout, mode), true);
}

// Maps a position in LayoutStep::groups to its control. An index past 5 gives null, which
// SetEnabled ignores.
CControlUI* CLightControlUI::LayoutGroup(size_t i) {
    switch (i) {
    case 0:
        return m_SevenColor.Get(this);
    case 1:
        return m_ColorLayout.Get(this);
    case 2:
        return m_PaletteLayout.Get(this);
    case 3:
        return m_FxLayout.Get(this);
    case 4:
        return m_LightLayout.Get(this);
    case 5:
        return m_SpeedLayout.Get(this);
    default:
        return nullptr;
    }
}

// Applies one step: enabled states, then visibility, colour page, same-mode button and direction
// texts. Controls the skin lacks are skipped.
void CLightControlUI::ApplyLayoutStep(const LayoutStep& step, bool modeRow) {
    // The surrounding effect layout is enabled with the mode's step and not with the preamble, and
    // this includes the step for unlisted modes.
    if (modeRow)
        SetEnabled(m_EffectLayout.Get(this), true);
    for (size_t i = 0; step.groups[i] != '\0'; ++i) {
        if (step.groups[i] != '=')
            SetEnabled(LayoutGroup(i), step.groups[i] == 'E');
    }
    const unsigned a = step.actions;
    // Ties a pair of opposite bits to the control they show or hide, so one loop handles all four
    // pairs.
    struct Switch {
        unsigned on, off;
        CachedControl<CControlUI>* control;
    };
    const Switch shows[] = {{kSpeedShown, kSpeedHidden, &m_SpeedLayout},
                            {kPresetShown, kPresetHidden, &m_WKPXLayout},
                            {kCustomShown, kCustomHidden, &m_CustomLayout},
                            {kAudioModeShown, kAudioModeHidden, &m_AudioModeLayout}};
    // Visibility is separate from the enabled state set above. Mode 29 of the keyboard both
    // disables the speed group and hides it, while mode 16 disables it but leaves it in view.
    for (const Switch& s : shows) {
        if (a & (s.on | s.off))
            SetVisible(s.control->Get(this), (a & s.on) != 0);
    }
    if (a & (kColorCardEnabled | kColorCardDisabled))
        SetEnabled(m_ColorCard.Get(this), (a & kColorCardEnabled) != 0);
    if (a & (kColorPage0 | kColorPage1)) {
        if (CTabLayoutUI* tabs = m_ColorTabs.Get(this))
            tabs->SelectItem((a & kColorPage1) ? 1 : 0, false);
    }
    if (a & (kSameModeShown | kSameModeHidden))
        ShowSameMode((a & kSameModeShown) != 0);
    // Texts change as a pair. A step without them keeps those already set, which for types 1 and 2
    // are the preamble's: after keyboard mode 3 has put in the clockwise texts, mode 1 gets
    // right-to-left and left-to-right again.
    if (step.leftText && step.rightText) {
        COptionUI* left = m_FxLeft.Get(this);
        COptionUI* right = m_FxRight.Get(this);
        for (auto [option, text] : {std::pair{left, step.leftText}, std::pair{right, step.rightText}}) {
            if (!option)
                continue;
            option->SetResourceText(true);
            option->SetText(text);
        }
    }
}

// Shows the sound-reactive settings. One set of colour controls serves both foreground and
// background, and ColorTypeFlags picks which of the two is shown.
void CLightControlUI::SetAudioLightInfo(AudioLightColors colors) {
    // Stored before any lookup, so GetAudioLightInfo can still return these settings when controls
    // are missing.
    m_AudioColors = colors;
    CComboUI* modeCombo = m_AudioModeCombo.Get(this);
    if (!modeCombo) {
        DebugLog(L" SetAudioLightInfo control is NULL\n");
        return;
    }
    modeCombo->SelectItem1(colors.AudioMode, false, false);
    CButtonUI* colorButton = m_AudioColorButton.Get(this);
    if (!colorButton) {
        DebugLog(L"GetAudioLightInfo control is NULL\n");
        return;
    }
    COptionUI* seven = m_AudioSevenColor.Get(this);
    int r, g, b;
    if (colors.ColorTypeFlags) {
        r = colors.FgColorR, g = colors.FgColorG, b = colors.FgColorB;
        SelectOption(m_AudioBk.Get(this), false);
        SelectOption(m_AudioFg.Get(this), true);
        SetEnabled(seven, true);
        SelectOption(seven, colors.SevenColorFlags != 0);
    } else {
        r = colors.BkColorR, g = colors.BkColorG, b = colors.BkColorB;
        SelectOption(m_AudioBk.Get(this), true);
        SelectOption(m_AudioFg.Get(this), false);
        // The background is one plain colour: the seven-colour choice keeps its state for later.
        SetEnabled(seven, false);
    }
    if (CEditUI* e = m_AudioEditR.Get(this))
        e->SetText(Decimal(r));
    if (CEditUI* e = m_AudioEditG.Get(this))
        e->SetText(Decimal(g));
    if (CEditUI* e = m_AudioEditB.Get(this))
        e->SetText(Decimal(b));
    const DWORD argb = ToArgb(r, g, b);
    if (CColorPaletteUI* p = m_AudioPalette.Get(this))
        p->SetSelectColor(argb);
    // GetAudioLightInfo reads the colour from this button's background, not from the edits or the
    // palette, so it must hold the colour being shown.
    colorButton->SetBkColor(argb);
    // Audio mode 3 disables both colour layouts; their colours are still filled in above and
    // remain stored.
    const bool layoutsOn = colors.AudioMode != 3;
    SetEnabled(m_AudioColorLayout.Get(this), layoutsOn);
    SetEnabled(m_AudioPaletteLayout.Get(this), layoutsOn);
}

// Updates the stored settings from the controls and returns a copy. While both the background and
// foreground options are selected, each call flips ColorTypeFlags: starting from 1, the first call
// gives 0 and a second gives 1. Passing the result to SetAudioLightInfo leaves one option selected
// and ends this.
AudioLightColors CLightControlUI::GetAudioLightInfo(bool readColour) {
    CComboUI* modeCombo = m_AudioModeCombo.Get(this);
    // Each lookup depends on the one before, so a non-null fg proves that all five controls exist.
    // If one is missing, the stored settings are returned unchanged.
    CButtonUI* colorButton = modeCombo ? m_AudioColorButton.Get(this) : nullptr;
    COptionUI* seven = colorButton ? m_AudioSevenColor.Get(this) : nullptr;
    COptionUI* bk = seven ? m_AudioBk.Get(this) : nullptr;
    COptionUI* fg = bk ? m_AudioFg.Get(this) : nullptr;
    if (!fg) {
        DebugLog(L"GetAudioLightInfo control is NULL\n");
        return m_AudioColors;
    }
    AudioLightColors& c = m_AudioColors;
    // A combo without a selected row leaves the stored style rather than storing 255.
    if (modeCombo->GetCurSel() >= 0)
        c.AudioMode = static_cast<uint8_t>(modeCombo->GetCurSel());
    c.SevenColorFlags = seven->IsSelected() ? 1 : 0;
    // With exactly one option selected the flag follows it; both selected means the user has just
    // selected the other one (flip); neither keeps the flag.
    c.ColorTypeFlags = c.ColorTypeFlags ? (!bk->IsSelected() ? 1 : 0) : (fg->IsSelected() ? 1 : 0);
    // The colour goes to the side named by the flag just updated. Right after the user switches
    // sides the button still shows the other side's colour, so readColour must be false then, or
    // that colour would overwrite the newly chosen one.
    if (readColour) {
        const DWORD argb = colorButton->GetBkColor();
        // Alpha is dropped: 0xFF102030 gives red 16, green 32 and blue 48.
        const uint8_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
        if (c.ColorTypeFlags) {
            c.FgColorR = r, c.FgColorG = g, c.FgColorB = b;
        } else {
            c.BkColorR = r, c.BkColorG = g, c.BkColorB = b;
        }
    }
    return c;
}

// The presets are numbered from 1, as in SkinControls. A number without a button gives 0.
DWORD CLightControlUI::GetLightAudioColor(int n) {
    CDuiString name;
    name.Format(L"audiocolor_option_%d", n);
    DebugLogF(L"%s GetLightAudioColor\n", name.GetData());
    CButtonUI* b = PageLookup::Find<CButtonUI>(this, name.GetData());
    return b ? b->GetBkColor() : 0;
}

DWORD CLightControlUI::GetAudioPaletteColor() {
    CColorPaletteUI* p = m_AudioPalette.Get(this);
    return p ? p->GetSelectColor() : 0xFF000000;
}

// Index 0 is red, 1 green and 2 blue. All three edits must exist even though one is read;
// otherwise, or for another index, the text is empty.
CDuiString CLightControlUI::GetAudioRgbText(int i) {
    CEditUI* edits[] = {m_AudioEditR.Get(this), m_AudioEditG.Get(this), m_AudioEditB.Get(this)};
    if (!edits[0] || !edits[1] || !edits[2]) {
        DebugLog(L"GetLightAudioColor control is NULL\n");
        return CDuiString();
    }
    return i >= 0 && i <= 2 ? edits[i]->GetText() : CDuiString();
}

// Unlike the getter, this needs just the edit it writes to; an index outside 0 to 2 is ignored.
void CLightControlUI::SetAudioRgbText(int i, LPCTSTR text) {
    CEditUI* edits[] = {m_AudioEditR.Get(this), m_AudioEditG.Get(this), m_AudioEditB.Get(this)};
    if (i >= 0 && i <= 2 && edits[i])
        edits[i]->SetText(text);
}
