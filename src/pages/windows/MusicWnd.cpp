/*
 * Edits four groups of colour levels and names in m_Info, with one set of three sliders shared by
 * the four groups. OnWindowInit copies the record into the controls; after that each handler
 * writes its own change back at once. Selecting a tab stores the active group and loads its levels
 * into the sliders, moving a slider stores a level for the selected group, and leaving a name edit
 * stores the name. Since m_Info is filled into the controls during window initialisation,
 * SetAudioLightInfo has to be called before the window is created.
 */
#include "pages/windows/MusicWnd.h"

#include "link/files/DebugLog.h"
#include "pages/common/ControlLookup.h"

using namespace DuiLib;

DUI_BEGIN_MESSAGE_MAP(MusicWnd, WindowImplBase)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, OnClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, OnItemSelect)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, OnSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_WINDOWINIT, OnWindowInit)
DUI_ON_MSGTYPE(DUI_MSGTYPE_VALUECHANGED, OnValueChanged)
DUI_END_MESSAGE_MAP()

namespace {

// The position in this array is the group number, shared with kEditNames, m_pTabs and the level
// arrays of m_Info. Reordering one of them alone would mix up the groups.
const wchar_t* const kTabNames[4] = {L"audio_select_tab1", L"audio_select_tab2", L"audio_select_tab3",
                                     L"audio_select_tab4"};
// The order red, green, blue must match m_pSliders in SetGroupSliders and the levels array in
// OnValueChanged.
const wchar_t* const kSliderNames[3] = {L"audio_r_slider", L"audio_g_slider", L"audio_b_slider"};
const wchar_t* const kEditNames[4] = {L"audio_edit_name1", L"audio_edit_name2", L"audio_edit_name3",
                                      L"audio_edit_name4"};

// Compares without regard to case and gives the position of the first match, or -1 for a name
// outside the list. The handlers use -1 to ignore controls that are not theirs.
int IndexOf(const wchar_t* const* names, int count, const CDuiString& name) {
    for (int i = 0; i < count; ++i) {
        if (_wcsicmp(name.GetData(), names[i]) == 0)
            return i;
    }
    return -1;
}

// Returns a reference, so OnNameKillFocus can assign through it. Any group other than 0, 1 or 2
// ends at the fourth name, so callers pass 0 to 3.
CDuiString& GroupName(AudioLightInfo& info, int group) {
    switch (group) {
    case 0:
        return info.nStyleName1;
    case 1:
        return info.nStyleName2;
    case 2:
        return info.nStyleName3;
    default:
        return info.nStyleName4;
    }
}

} // namespace

CDuiString MusicWnd::DefaultGroupName(int group) {
    static const wchar_t* const names[4] = {L"第一组", L"第二组", L"第三组", L"第四组"};
    return group >= 0 && group < 4 ? CDuiString(names[group]) : CDuiString();
}

void MusicWnd::InitWindow() {
    m_pCloseBtn = m_pm.FindControl(L"closebtn");
}

void MusicWnd::OnClick(TNotifyUI& msg) {
    if (!msg.pSender)
        return;
    if (msg.pSender == m_pCloseBtn) {
        Close(0);
        return;
    }
    // This comparison is case-sensitive, unlike the tab, slider and edit names that go through
    // IndexOf.
    if (wcscmp(msg.pSender->GetName().GetData(), L"okbtn") == 0)
        Close(1);
}

LRESULT MusicWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    if (uMsg == WM_DPICHANGED)
        OnDpiChanged(wParam, lParam);
    else if (uMsg == WM_TIMER)
        ::KillTimer(m_hWnd, 1);
    bHandled = FALSE;
    return 0;
}

void MusicWnd::Notify(TNotifyUI& msg) {
    // "killfocus" has no entry in the message map above, so it is picked out here before the base
    // class dispatches the mapped notifications.
    if (msg.sType == DUI_MSGTYPE_KILLFOCUS)
        OnNameKillFocus(msg);
    WindowImplBase::Notify(msg);
}

void MusicWnd::SetDPI(int dpi) {
    if (RequestDpi(dpi, L"SET_WND DPI SET ERROR"))
        ApplyDpi(m_Dpi);
}

// Fills only the slots that are still null, so repeated calls cost little and a control that was
// not found is looked for again next time.
void MusicWnd::FindGroupControls() {
    CControlUI* root = m_pm.GetRoot();
    for (int i = 0; i < 4; ++i) {
        if (!m_pTabs[i])
            m_pTabs[i] = PageLookup::Find<COptionUI>(root, kTabNames[i]);
    }
    for (int i = 0; i < 3; ++i) {
        if (!m_pSliders[i])
            m_pSliders[i] = PageLookup::Find<CSliderUI>(root, kSliderNames[i]);
    }
}

int MusicWnd::GetSelectedGroup() {
    FindGroupControls();
    for (int i = 0; i < 4; ++i) {
        // The four tabs are checked before one is read, because the next loop dereferences them
        // without a test.
        if (!m_pTabs[i]) {
            DebugLog(L"GetAudioLightInfo control is NULL");
            return 0;
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (m_pTabs[i]->IsSelected())
            return i;
    }
    return 0;
}

void MusicWnd::SetGroupSliders(int red, int green, int blue) {
    FindGroupControls();
    // Either the three sliders are set or none is, so the display never mixes the levels of two
    // groups.
    if (!m_pSliders[0] || !m_pSliders[1] || !m_pSliders[2]) {
        DebugLog(L"GetAudioLightInfo control is NULL");
        return;
    }
    m_pSliders[0]->SetValue(red);
    m_pSliders[1]->SetValue(green);
    m_pSliders[2]->SetValue(blue);
}

void MusicWnd::ShowGroup(int group) {
    // The index is not checked here. OnWindowInit and OnSelectChanged pass only values below 4
    // that are not negative.
    SetGroupSliders(m_Info.red[group], m_Info.green[group], m_Info.blue[group]);
}

void MusicWnd::OnWindowInit(TNotifyUI&) {
    FindGroupControls();
    for (CSliderUI* slider : m_pSliders) {
        if (slider) {
            // The range goes in before ShowGroup sets the values, so that levels are placed on the
            // 0 to 9 scale.
            slider->SetMinValue(0);
            slider->SetMaxValue(9);
        }
    }
    const int style = m_Info.nAudioStyle;
    // Guards the array accesses below. A style of 7, for example, leaves tabs and sliders as the
    // skin has them, while the group names are still filled in.
    if (style < 4) {
        if (m_pTabs[style])
            m_pTabs[style]->Selected(true, true);
        ShowGroup(style);
    }
    for (int i = 0; i < 4; ++i) {
        if (CControlUI* edit = m_pm.FindControl(kEditNames[i]))
            edit->SetText(GroupName(m_Info, i));
    }
}

void MusicWnd::OnSelectChanged(TNotifyUI& msg) {
    if (!msg.pSender)
        return;
    const int group = IndexOf(kTabNames, 4, msg.pSender->GetName());
    if (group < 0)
        return;
    // A tab that was just cleared reports too; only the one now selected is the active group.
    auto* tab = dynamic_cast<COptionUI*>(msg.pSender);
    if (tab && !tab->IsSelected())
        return;
    m_Info.nAudioStyle = static_cast<uint8_t>(group);
    ShowGroup(group);
}

void MusicWnd::OnItemSelect(TNotifyUI& msg) {
    IgnoreNotification(msg);
}

void MusicWnd::OnValueChanged(TNotifyUI& msg) {
    if (!msg.pSender)
        return;
    const int channel = IndexOf(kSliderNames, 3, msg.pSender->GetName());
    auto* slider = dynamic_cast<CSliderUI*>(msg.pSender);
    if (channel < 0 || !slider)
        return;
    const int value = slider->GetValue();
    // Limits the value to 0 to 9 before narrowing it to a byte: 12 becomes 9, and -3 becomes 0
    // instead of wrapping to 253.
    const uint8_t level = static_cast<uint8_t>(value < 0 ? 0 : value > 9 ? 9 : value);
    const int group = GetSelectedGroup();
    uint8_t* levels[3] = {m_Info.red, m_Info.green, m_Info.blue};
    // The channel picks the colour array and the group the element: moving "audio_g_slider" while
    // the third tab is selected writes m_Info.green[2].
    levels[channel][group] = level;
}

void MusicWnd::OnNameKillFocus(TNotifyUI& msg) {
    if (!msg.pSender)
        return;
    const int group = IndexOf(kEditNames, 4, msg.pSender->GetName());
    if (group < 0)
        return;
    CDuiString text = msg.pSender->GetText();
    // An emptied name falls back to the default, which is also put into the edit so that display
    // and record agree. Clearing the second edit gives "第二组".
    if (text.IsEmpty()) {
        text = DefaultGroupName(group);
        msg.pSender->SetText(text);
    }
    GroupName(m_Info, group) = text;
}

// Names and types here match those used by the lookups in this class. A control renamed or retyped
// there has to be changed here as well.
SkinControlList MusicWnd::SkinControls() {
    return {
        SkinControl<CButtonUI>(L"closebtn"),          SkinControl<CButtonUI>(L"okbtn"),
        SkinControl<COptionUI>(L"audio_select_tab1"), SkinControl<COptionUI>(L"audio_select_tab2"),
        SkinControl<COptionUI>(L"audio_select_tab3"), SkinControl<COptionUI>(L"audio_select_tab4"),
        SkinControl<CSliderUI>(L"audio_r_slider"),    SkinControl<CSliderUI>(L"audio_g_slider"),
        SkinControl<CSliderUI>(L"audio_b_slider"),    SkinControl<CEditUI>(L"audio_edit_name1"),
        SkinControl<CEditUI>(L"audio_edit_name2"),    SkinControl<CEditUI>(L"audio_edit_name3"),
        SkinControl<CEditUI>(L"audio_edit_name4"),
    };
}
