/*
 * Shows one row of an update list by turning a state number into the look of its child controls.
 * SetUpdateState picks an entry from a fixed table and passes its fields to the small setters,
 * each of which finds its child by name through a CachedControl member and skips the work when
 * there is none. State and progress are also held in the object, so both can be read back from a
 * row whose skin lacks the controls. A new state resets the progress, so a caller sets the state
 * first and the percentage after it.
 */
#include "pages/widgets/UpdateInfoListItemUI.h"

namespace DuiLib {

IMPLEMENT_DUICONTROL(CUpdateInfoListItemUI)

namespace {

// What one state gives the row. The text is a language text id, not words to display.
struct RowStateLook {
    LPCTSTR text;
    bool progress;
    bool ok;
    bool checkEnabled;
    DWORD textColour; // also the selected text colour
    DWORD disabledColour;
};

constexpr DWORD kPlain = 0xFFFFFFFF, kPlainDisabled = 0xFF666666;
constexpr DWORD kAccent = 0xFF0099FF, kAccentDisabled = 0xFF0078C8;

// Indexed directly by the state number, so the order of the entries is their meaning and the size
// must agree with the upper limit in SetUpdateState. State 4, for example, shows "DownloadIngText"
// with the progress parts and a disabled check box; only states 1, 2 and 8 let the user tick the
// row.
const RowStateLook kStates[9] = {
    {L"LessUpdateText", false, false, false, kPlain, kPlainDisabled},
    {L"NeedUpdateText", false, false, true, kAccent, kAccentDisabled},
    {L"NeedUpdateText", false, false, true, kAccent, kAccentDisabled},
    {L"DownloadWaitText", false, false, false, kAccent, kAccentDisabled},
    {L"DownloadIngText", true, false, false, kAccent, kAccentDisabled},
    {L"DownloadOkText", false, true, false, kAccent, kAccentDisabled},
    {L"UpdateIngText", true, false, false, kAccent, kAccentDisabled},
    {L"UpdateOkText", false, false, false, kPlain, kPlainDisabled},
    {L"UpdateFailText", false, false, true, kAccent, kAccentDisabled},
};

} // namespace

CUpdateInfoListItemUI::CUpdateInfoListItemUI() = default;
CUpdateInfoListItemUI::~CUpdateInfoListItemUI() = default;

LPCTSTR CUpdateInfoListItemUI::GetClass() const {
    return _T("UpdateInfoListItemUI");
}

LPVOID CUpdateInfoListItemUI::GetInterface(LPCTSTR pstrName) {
    return CListContainerElementUI::GetInterface(pstrName);
}

void CUpdateInfoListItemUI::SetNewRevision(const CDuiString& text) {
    if (CLabelUI* label = m_NewRevision.Get(this)) {
        label->SetText(text);
        label->SetVisible(!text.IsEmpty());
    }
}

CDuiString CUpdateInfoListItemUI::GetNewRevision() {
    CLabelUI* label = m_NewRevision.Get(this);
    return label ? label->GetText() : CDuiString();
}

void CUpdateInfoListItemUI::SetOldRevision(const CDuiString& text) {
    if (CLabelUI* label = m_OldRevision.Get(this))
        label->SetText(text);
}

void CUpdateInfoListItemUI::SetStatusText(LPCTSTR textId) {
    if (CLabelUI* label = m_StatusText.Get(this)) {
        // Set before the text, so that the label takes the string as an id to look up.
        label->SetResourceText(true);
        label->SetText(textId);
    }
}

void CUpdateInfoListItemUI::ShowProgress(bool show) {
    if (CControlUI* running = m_StatusRunning.Get(this))
        running->SetVisible(show);
    if (CLabelUI* value = m_ProgressValue.Get(this))
        value->SetVisible(show);
    // Runs on hiding as well as showing: a row going from state 4 to state 6 starts again at 0%
    // instead of keeping the percentage of the earlier step.
    SetProgress(0);
}

void CUpdateInfoListItemUI::ShowStatusOk(bool show) {
    if (CControlUI* ok = m_StatusOk.Get(this))
        ok->SetVisible(show);
}

void CUpdateInfoListItemUI::SetUpdateState(int state) {
    // Without this return a repeated state would reset the progress: a row at 60% in state 4 stays
    // at 60% when 4 is set again.
    if (state == m_State)
        return;
    m_State = state;
    // Guards the table index. The number is already stored by now, so GetUpdateState returns it
    // while the row keeps its previous look.
    if (state < 0 || state > 8)
        return;
    const RowStateLook& look = kStates[state];
    SetStatusText(look.text);
    ShowProgress(look.progress);
    ShowStatusOk(look.ok);
    EnableCheck(look.checkEnabled);
    SetCheckTextColor(look.textColour);
    // The same colour as unselected, so ticking the box does not change its text colour.
    SetCheckSelectedTextColor(look.textColour);
    SetCheckDisabledTextColor(look.disabledColour);
}

void CUpdateInfoListItemUI::SetProgress(int percent) {
    m_Progress = percent;
    if (CLabelUI* value = m_ProgressValue.Get(this)) {
        CDuiString text;
        // The percent sign goes in as an argument, so the format does not parse it; 45 gives
        // "45%". The number is not clamped.
        text.Format(L"%d%s", percent, L"%");
        value->SetText(text);
    }
}

// A row without the check box counts as unchecked, which also lets the hot frame be drawn, since
// FrameHeldBack asks here.
bool CUpdateInfoListItemUI::IsChecked() {
    COptionUI* check = m_Check.Get(this);
    return check && check->IsSelected();
}

void CUpdateInfoListItemUI::SetChecked(bool checked) {
    if (COptionUI* check = m_Check.Get(this))
        check->Selected(checked, true);
}

void CUpdateInfoListItemUI::EnableCheck(bool enable) {
    if (COptionUI* check = m_Check.Get(this))
        check->SetEnabled(enable);
}

void CUpdateInfoListItemUI::SetCheckTextColor(DWORD colour) {
    if (COptionUI* check = m_Check.Get(this))
        check->SetTextColor(colour);
}

void CUpdateInfoListItemUI::SetCheckDisabledTextColor(DWORD colour) {
    if (COptionUI* check = m_Check.Get(this))
        check->SetDisabledTextColor(colour);
}

void CUpdateInfoListItemUI::SetCheckSelectedTextColor(DWORD colour) {
    if (COptionUI* check = m_Check.Get(this))
        check->SetSelectedTextColor(colour);
}

} // namespace DuiLib
