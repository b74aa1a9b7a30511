/*
 * Moves key records in and out of the assignment panel's controls. Showing a key stores its
 * assignments and passes the chosen one through DecodeKeyRecord to ApplyControls; reading it back
 * runs ReadControls and EncodeKeyRecord over the stored assignment, so anything the controls
 * cannot express survives. The macro list has to be filled before a key is shown, since its row
 * count decides which macro numbers are valid. Controls are looked up by name and a skin may lack
 * them, in which case the value is left out or the call does nothing. The held modifier byte lives
 * beside the controls, because the modifier checks can show just one modifier.
 */
#include "pages/panels/KeySetControlUI.h"

#include <string>

#include "link/files/DebugLog.h"
#include "pages/panels/KeySetTables.h"

using namespace DuiLib;

IMPLEMENT_DUICONTROL(CKeySetControlUI)

namespace {

const wchar_t kKeyboardKeyPrefix[] = L"keyboard_key_";
const wchar_t kComboKeyCheckPrefix[] = L"key_ComBox_check_";

// Names run from prefix0 to prefix(count - 1), the same numbering the loops below use with
// PageLookup::FindIndexed.
std::vector<std::wstring> IndexedNames(const wchar_t* prefix, int count) {
    std::vector<std::wstring> names;
    for (int i = 0; i < count; ++i)
        names.push_back(prefix + std::to_wstring(i));
    return names;
}

// A missing edit gives no value, which makes the encoder keep the record, while an edit that is
// merely empty gives an empty text, which parses as 0.
std::optional<std::wstring> OptionalText(CEditUI* edit) {
    return edit ? std::optional<std::wstring>(edit->GetText().GetData()) : std::nullopt;
}

// Keeps a missing combo (no value) apart from one with nothing selected (-1); ComboRow below gives
// -1 for both.
std::optional<int> OptionalRow(CComboUI* combo) {
    return combo ? std::optional<int>(combo->GetCurSel()) : std::nullopt;
}

} // namespace

CKeySetControlUI::CKeySetControlUI() = default;

CKeySetControlUI::~CKeySetControlUI() = default;

// Lists the controls by name and type: the single ones written out, then the numbered keyboard
// options and modifier checks added from their counts.
SkinControlList CKeySetControlUI::SkinControls() {
    SkinControlList list = {
        SkinControl<CContainerUI>(L"keyset_layout"),
        SkinControl<CComboUI>(L"keyset_function_combo"),
        SkinControl<CTabLayoutUI>(L"function_switch_tablayout"),
        SkinControl<CButtonUI>(L"key_butt_keydefalut"),
        SkinControl<CButtonUI>(L"key_butt_keysave"),
        SkinControl<CButtonUI>(L"key_butt_keycancel"),
        SkinControl<CButtonUI>(L"key_butt_prosave"),
        SkinControl<CComboUI>(L"keyset_mousekey_combo"),
        SkinControl<CComboUI>(L"keyset_mouseswing_combo"),
        SkinControl<CEditUI>(L"keyset_mouseswing_num_edit"),
        SkinControl<CEditUI>(L"keyset_mouseswing_delay_edit"),
        SkinControl<CEditUI>(L"keyset_mouseswing_speed_edit"),
        SkinControl<CComboUI>(L"keyset_mousewheel_combo"),
        SkinControl<CEditUI>(L"keyset_mousewheel_num_edit"),
        SkinControl<CEditUI>(L"keyset_mousewheel_delay_edit"),
        SkinControl<CEditUI>(L"keyset_mousewheel_speed_edit"),
        SkinControl<CComboUI>(L"keyset_mousedpi_combo"),
        SkinControl<CEditUI>(L"keyset_mousefire_interval_edit"),
        SkinControl<CEditUI>(L"keyset_mousefire_num_edit"),
        SkinControl<CEditUI>(L"keyset_keyboard_text_edit"),
        SkinControl<CComboUI>(L"keyset_media_combo"),
        SkinControl<CComboUI>(L"keyset_system_combo"),
        SkinControl<CComboUI>(L"keyset_macro_combo"),
        SkinControl<CComboUI>(L"keyset_macro_over_combo"),
        SkinControl<CContainerUI>(L"keyset_macro_cycle_layout"),
        SkinControl<CEditUI>(L"keyset_macro_cycle_edit"),
        SkinControl<CComboUI>(L"keyset_gunkey_combo"),
        SkinControl<CComboUI>(L"keyset_combokey_combo"),
        SkinControl<CLabelUI>(L"text_test"),
    };
    // Kept for the life of the program: the list holds pointers to the names.
    static const std::vector<std::wstring> keys = IndexedNames(kKeyboardKeyPrefix, kKeyboardKeyCount);
    static const std::vector<std::wstring> checks = IndexedNames(kComboKeyCheckPrefix, kComboKeyCheckCount);
    for (const std::wstring& name : keys)
        list.push_back(SkinControl<COptionUI>(name.c_str()));
    for (const std::wstring& name : checks)
        list.push_back(SkinControl<COptionUI>(name.c_str()));
    return list;
}

// Looks each control up once and drops the results. The other methods call Get again where they
// need a control, so they do not depend on a pointer obtained here.
void CKeySetControlUI::FindControls() {
    m_KeySetLayout.Get(this);
    m_FunctionCombo.Get(this);
    m_FunctionTab.Get(this);
    m_DefaultButton.Get(this);
    m_SaveButton.Get(this);
    m_CancelButton.Get(this);
    m_ProSaveButton.Get(this);
    m_MouseKeyCombo.Get(this);
    m_SwingCombo.Get(this);
    m_SwingNumEdit.Get(this);
    m_SwingDelayEdit.Get(this);
    m_SwingSpeedEdit.Get(this);
    m_WheelCombo.Get(this);
    m_WheelNumEdit.Get(this);
    m_WheelDelayEdit.Get(this);
    m_WheelSpeedEdit.Get(this);
    m_DpiCombo.Get(this);
    m_FireIntervalEdit.Get(this);
    m_FireNumEdit.Get(this);
    m_KeyboardTextEdit.Get(this);
    m_MediaCombo.Get(this);
    m_SystemCombo.Get(this);
    m_MacroCombo.Get(this);
    m_PlayModeCombo.Get(this);
    m_MacroCycleLayout.Get(this);
    m_MacroCycleEdit.Get(this);
    m_GunKeyCombo.Get(this);
    m_ComboKeyCombo.Get(this);
    m_TextTest.Get(this);
    OwnOptionGroups();
}

// Gives the keyboard options and the modifier checks two groups of their own, named after this
// object's address. Option groups belong to the paint manager, so with the skin's group names two
// panels in one window would clear each other's selection. The keys and the checks need separate
// groups so that a key and a modifier can be selected together.
void CKeySetControlUI::OwnOptionGroups() {
    // Without a manager the flag stays unset, so a later call tries again; this is why the two
    // methods that select options call this first.
    if (m_OwnGroups || !GetManager())
        return;
    m_OwnGroups = true;
    CDuiString keys;
    keys.Format(L"keyset_keys_%p", static_cast<void*>(this));
    CDuiString checks;
    checks.Format(L"keyset_modifiers_%p", static_cast<void*>(this));
    for (int i = 0; i < kKeyboardKeyCount; ++i) {
        if (COptionUI* o = PageLookup::FindIndexed<COptionUI>(this, kKeyboardKeyPrefix, i))
            o->SetGroup(keys);
    }
    for (int i = 0; i < kComboKeyCheckCount; ++i) {
        if (COptionUI* o = PageLookup::FindIndexed<COptionUI>(this, kComboKeyCheckPrefix, i))
            o->SetGroup(checks);
    }
}

// Rows are recognised by their item number and not by position, so a skin may order them freely.
// Calling again with another type brings hidden rows back.
void CKeySetControlUI::SetDeviceType(int type) {
    m_DeviceType = type;
    CComboUI* combo = m_FunctionCombo.Get(this);
    if (!combo)
        return;
    // A keyboard has no DPI stages and no gun keys; other devices show every function.
    for (int row = 0; row < combo->GetCount(); ++row) {
        int item = GetFunctionItem(row);
        if (item == KEYSET_ITEM_DPI || item == KEYSET_ITEM_GUN_KEY)
            combo->GetItemAt(row)->SetVisible(type != 1);
    }
}

// Replaces the whole list. The names must come in macro order, because a row's position is the
// macro number stored in a record.
void CKeySetControlUI::SetMacroList(const std::vector<CDuiString>& names) {
    CComboUI* combo = m_MacroCombo.Get(this);
    if (!combo)
        return;
    combo->SelectItem(-1, false, false);
    combo->RemoveAll();
    for (const CDuiString& name : names)
        AddMacroItem(name.GetData());
    // Ends with no macro selected, which the encoder takes as "keep the record". A key that uses a
    // macro must be shown again for its row to be selected.
    combo->SelectItem(-1, false, false);
}

void CKeySetControlUI::AddMacroItem(const std::wstring& name) {
    CComboUI* combo = m_MacroCombo.Get(this);
    if (!combo)
        return;
    auto* item = new CListLabelElementUI;
    item->SetFixedHeight(30);
    item->SetText(name.c_str());
    // The combo takes ownership of the element when Add succeeds; otherwise it is still ours to
    // delete.
    if (!combo->Add(item))
        delete item;
}

// Rows after index move up by one and so stand for a macro number one lower. The assignments held
// by this panel are not renumbered here.
void CKeySetControlUI::RemoveMacroItem(int index) {
    CComboUI* combo = m_MacroCombo.Get(this);
    if (!combo || index < 0 || index >= combo->GetCount())
        return;
    // The combo would move its selection to a neighbour with a notification, which would assign
    // another macro to the key; the removed macro leaves no macro selected instead.
    if (combo->GetCurSel() == index)
        combo->SelectItem(-1, false, false);
    combo->RemoveAt(index);
}

void CKeySetControlUI::RenameMacroItem(int index, const std::wstring& name) {
    CComboUI* combo = m_MacroCombo.Get(this);
    // An empty name is ignored, so a row never turns blank through a rename. An index past the end
    // is caught by the null item below.
    if (!combo || index < 0 || name.empty())
        return;
    if (CControlUI* item = combo->GetItemAt(index))
        item->SetText(name.c_str());
}

// This count is the macro limit for both codec directions. Without the combo it is 0, so no macro
// can be encoded and none is shown as selected.
int CKeySetControlUI::GetMacroCount() {
    CComboUI* combo = m_MacroCombo.Get(this);
    return combo ? combo->GetCount() : 0;
}

// The assignments are stored before anything is shown, because ShowKeyValue compares the record
// with m_DefaultAssignment and GetKeyboardKeyValue later edits the stored copies.
void CKeySetControlUI::ShowKeyboardKey(const KeyAssignmentRecord& record, bool fnLayer) {
    m_FnAssignment = record.FnAssignment;
    m_Assignment = record.Assignment;
    m_DefaultAssignment = record.DefaultAssignment;
    ShowKeyValue(fnLayer ? m_FnAssignment : m_Assignment);
}

// A mouse key has no Fn layer here: m_FnAssignment keeps what an earlier ShowKeyboardKey put
// there.
void CKeySetControlUI::ShowMouseKey(const KeyAssignmentRecord& record) {
    m_Assignment = record.Assignment;
    m_DefaultAssignment = record.DefaultAssignment;
    ShowKeyValue(m_Assignment);
}

// Starts from the stored assignments and replaces only the requested layer, so the other layer and
// the default come back as they were shown. Pass the same fnLayer as to ShowKeyboardKey, or the
// controls of one layer are encoded into the other. The stored copies are not updated: a second
// call starts again from the record that was shown.
KeyAssignmentRecord CKeySetControlUI::GetKeyboardKeyValue(bool fnLayer) {
    KeyAssignmentRecord out{m_FnAssignment, m_Assignment, m_DefaultAssignment};
    KeyRecord& edited = fnLayer ? out.FnAssignment : out.Assignment;
    if (!m_FunctionCombo.Get(this)) {
        DebugLog(L"KeySetControl: no function combo, the key keeps its record\n");
    } else {
        edited = EncodeKeyRecord(ReadControls(), GetMacroCount(), edited, m_DefaultAssignment);
    }
    return out;
}

void CKeySetControlUI::ShowKeyValue(const KeyRecord& record) {
    ApplyControls(DecodeKeyRecord(record, GetMacroCount(), m_DefaultAssignment));
}

// Collects every page's controls and not just the visible page's; the encoder uses only those of
// the chosen function.
KeySetControlValues CKeySetControlUI::ReadControls() {
    KeySetControlValues c;
    int row = GetFunctionSel();
    // Without a chosen function there is nothing to encode; the record stays as it is.
    if (row >= 0)
        c.functionItem = GetFunctionItem(row);
    c.mouseButtonRow = OptionalRow(m_MouseKeyCombo.Get(this));
    c.swingDirectionRow = OptionalRow(m_SwingCombo.Get(this));
    c.swingCount = OptionalText(m_SwingNumEdit.Get(this));
    c.swingDelay = OptionalText(m_SwingDelayEdit.Get(this));
    c.swingSpeed = OptionalText(m_SwingSpeedEdit.Get(this));
    c.wheelDirectionRow = OptionalRow(m_WheelCombo.Get(this));
    c.wheelCount = OptionalText(m_WheelNumEdit.Get(this));
    c.wheelDelay = OptionalText(m_WheelDelayEdit.Get(this));
    c.wheelSpeed = OptionalText(m_WheelSpeedEdit.Get(this));
    c.dpiRow = OptionalRow(m_DpiCombo.Get(this));
    c.fireInterval = OptionalText(m_FireIntervalEdit.Get(this));
    c.fireCount = OptionalText(m_FireNumEdit.Get(this));
    // The options are searched only when the keyboard function is chosen, since this walks all of
    // them. The comparison is false when no function is chosen.
    if (c.functionItem == KEYSET_ITEM_KEYBOARD)
        c.keyboardKey = SelectedKeyboardKey();
    // Taken from the member and not from the checks, which could not report Ctrl and Shift
    // together or tell a right key from a left one.
    c.keyboardModifiers = m_KeyboardModifiers;
    c.mediaRow = OptionalRow(m_MediaCombo.Get(this));
    c.systemRow = OptionalRow(m_SystemCombo.Get(this));
    c.macroRow = OptionalRow(m_MacroCombo.Get(this));
    c.playModeRow = OptionalRow(m_PlayModeCombo.Get(this));
    c.repeatCount = OptionalText(m_MacroCycleEdit.Get(this));
    c.gunKeyRow = OptionalRow(m_GunKeyCombo.Get(this));
    c.comboKeyRow = OptionalRow(m_ComboKeyCombo.Get(this));
    return c;
}

// Sets only the controls that have a value; the others keep what they showed before. After a swing
// record, for example, the four swing controls change and the wheel page still holds its earlier
// numbers.
void CKeySetControlUI::ApplyControls(const KeySetControlValues& c) {
    auto row = [this](CachedControl<CComboUI>& combo, const std::optional<int>& value) {
        if (value)
            SelectComboRow(combo, *value);
    };
    auto text = [this](CachedControl<CEditUI>& edit, const std::optional<std::wstring>& value) {
        if (value)
            SetEditText(edit, value->c_str());
    };
    row(m_MouseKeyCombo, c.mouseButtonRow);
    row(m_SwingCombo, c.swingDirectionRow);
    text(m_SwingNumEdit, c.swingCount);
    text(m_SwingDelayEdit, c.swingDelay);
    text(m_SwingSpeedEdit, c.swingSpeed);
    row(m_WheelCombo, c.wheelDirectionRow);
    text(m_WheelNumEdit, c.wheelCount);
    text(m_WheelDelayEdit, c.wheelDelay);
    text(m_WheelSpeedEdit, c.wheelSpeed);
    row(m_DpiCombo, c.dpiRow);
    text(m_FireIntervalEdit, c.fireInterval);
    text(m_FireNumEdit, c.fireCount);
    if (c.keyboardKey)
        SelectKeyboardKey(*c.keyboardKey);
    if (c.keyboardModifiers)
        m_KeyboardModifiers = *c.keyboardModifiers;
    // This only displays the check. SelectComboKeyCheck would also overwrite the modifier byte set
    // just above, turning a record's 0x03 into 0x01 on the next read.
    if (c.modifierCheck)
        ShowComboKeyCheck(*c.modifierCheck);
    row(m_MediaCombo, c.mediaRow);
    row(m_SystemCombo, c.systemRow);
    row(m_MacroCombo, c.macroRow);
    row(m_PlayModeCombo, c.playModeRow);
    text(m_MacroCycleEdit, c.repeatCount);
    if (c.repeatCountShown)
        ShowMacroCycle(*c.repeatCountShown);
    row(m_GunKeyCombo, c.gunKeyRow);
    row(m_ComboKeyCombo, c.comboKeyRow);

    // An item of -1 finds no row, and neither does a function this skin's combo does not offer;
    // both end with the editing area hidden.
    const int item = c.functionItem.value_or(-1);
    const int functionRow = FindFunctionItem(item);
    if (functionRow < 0) {
        // No page edits this function: hide the editing area rather than show a wrong page.
        ShowKeySetLayout(false);
        return;
    }
    ShowKeySetLayout(true);
    SetFunctionSel(functionRow);
    SelectFunctionPage(item);
}

// Starting values for a newly chosen function. The combos go to row 0 and not to -1, because the
// encoder refuses an unselected macro or gun key and the key would keep its old function.
void CKeySetControlUI::ResetControls() {
    SetMouseKeySel(0);
    SetDpiSel(0);
    SetMediaSel(0);
    SetSystemSel(0);
    SetMacroSel(0);
    SetPlayModeSel(0);
    SetGunKeySel(0);
    SetComboKeySel(0);
    SetFireInterval(L"50");
    SetFireCount(L"2");
    SetRepeatCount(L"1");
}

void CKeySetControlUI::ShowKeySetLayout(bool show) {
    if (CContainerUI* layout = m_KeySetLayout.Get(this))
        layout->SetVisible(show);
}

// The item number is the text in the row's user data, so "7" gives 7 wherever the row stands. A
// row without user data gives -1, which the encoder turns into the default record.
int CKeySetControlUI::GetFunctionItem(int row) {
    CComboUI* combo = m_FunctionCombo.Get(this);
    CControlUI* item = combo ? combo->GetItemAt(row) : nullptr;
    if (!item) {
        if (combo)
            DebugLogF(L"KeySetControl: no function row %d\n", row);
        return -1;
    }
    const CDuiString& data = item->GetUserData();
    return data.IsEmpty() ? -1 : ParseKeySetNumber(data.GetData());
}

int CKeySetControlUI::FindFunctionItem(int item) {
    CComboUI* combo = m_FunctionCombo.Get(this);
    if (!combo)
        return -1;
    for (int row = 0; row < combo->GetCount(); ++row) {
        const CDuiString& data = combo->GetItemAt(row)->GetUserData();
        // Rows without user data are skipped and not read as a number: an empty text would parse
        // as 0 and be taken for the default item.
        if (!data.IsEmpty() && ParseKeySetNumber(data.GetData()) == item)
            return row;
    }
    return -1;
}

// The item number is used directly as the page index, so the skin's tab pages must stand in item
// order, whatever the order of the combo rows.
void CKeySetControlUI::SelectFunctionPage(int item) {
    CTabLayoutUI* tab = m_FunctionTab.Get(this);
    if (!tab)
        return;
    if (!tab->SelectItem(item, false))
        DebugLogF(L"KeySetControl: no function page %d\n", item);
}

void CKeySetControlUI::ShowMacroCycle(bool show) {
    if (CContainerUI* layout = m_MacroCycleLayout.Get(this))
        layout->SetVisible(show);
}

// The label serves as translator: marked as resource text, it takes the text id and gives back the
// text to show, which is then copied into the edit. A null id clears the edit.
void CKeySetControlUI::SetKeyboardText(LPCTSTR textId) {
    CLabelUI* translator = m_TextTest.Get(this);
    CEditUI* edit = m_KeyboardTextEdit.Get(this);
    if (!translator || !edit)
        return;
    translator->SetResourceText(true);
    translator->SetText(textId ? textId : L"");
    edit->SetText(translator->GetText());
}

// Any n outside the options, such as -1, clears them all. The groups must be set first, since
// selecting an option also clears the others of its group.
void CKeySetControlUI::SelectKeyboardKey(int n) {
    OwnOptionGroups();
    for (int i = 0; i < kKeyboardKeyCount; ++i) {
        if (COptionUI* o = PageLookup::FindIndexed<COptionUI>(this, kKeyboardKeyPrefix, i))
            o->Selected(i == n, false);
    }
}

// The first selected option wins. With options present but none selected the result is 0, so the
// encoder uses table row 0; with no options in the skin there is no value and the record is kept.
std::optional<int> CKeySetControlUI::SelectedKeyboardKey() {
    bool any = false;
    for (int i = 0; i < kKeyboardKeyCount; ++i) {
        COptionUI* o = PageLookup::FindIndexed<COptionUI>(this, kKeyboardKeyPrefix, i);
        if (o && o->IsSelected())
            return i;
        any = any || o;
    }
    return any ? std::optional<int>(0) : std::nullopt;
}

int CKeySetControlUI::GetSelectedKeyboardKey() {
    return SelectedKeyboardKey().value_or(0);
}

// Replaces the modifier byte with the single left-hand bit of the check: 2 gives 0x02 whatever was
// held before, and 0 removes all modifiers.
void CKeySetControlUI::SelectComboKeyCheck(int n) {
    m_KeyboardModifiers = ModifierBitOfCheck(n);
    ShowComboKeyCheck(n);
}

bool CKeySetControlUI::CaptureKeyboardKey(uint8_t modifierBit, uint8_t usage) {
    // For an ordinary key the modifier argument is dropped, as the modifiers already captured are
    // in m_KeyboardModifiers. The search comes before any change, so a key without an option
    // leaves the panel as it was.
    const int option = FindKeyboardOption(usage ? 0 : modifierBit, usage);
    if (option < 0)
        return false;
    if (!usage) {
        // Modifiers add up over successive calls: Ctrl and then Shift give 0x01 | 0x02 = 0x03, and
        // a letter captured next is encoded with both.
        m_KeyboardModifiers = static_cast<uint8_t>(m_KeyboardModifiers | modifierBit);
        // The check follows the modifier just captured, not the sum: after Ctrl and Shift it shows
        // Shift, where the sum 0x03 would give Ctrl.
        ShowComboKeyCheck(ModifierCheckOfBits(modifierBit));
    } else if (GetComboKeyCheck() == -1) {
        // The "none" check is selected only if no check is; one already shown stays, so an
        // ordinary key does not hide the modifier captured before it.
        ShowComboKeyCheck(0);
    }
    SelectKeyboardKey(option);
    return true;
}

// Changes the display only and leaves m_KeyboardModifiers alone, which is what lets one check
// stand for several held modifiers.
void CKeySetControlUI::ShowComboKeyCheck(int n) {
    OwnOptionGroups();
    for (int i = 0; i < kComboKeyCheckCount; ++i) {
        if (COptionUI* o = PageLookup::FindIndexed<COptionUI>(this, kComboKeyCheckPrefix, i))
            o->Selected(i == n, false);
    }
}

// -1 means that no check is selected at all, which differs from 0, the selected "none" check.
int CKeySetControlUI::GetComboKeyCheck() {
    for (int i = 0; i < kComboKeyCheckCount; ++i) {
        COptionUI* o = PageLookup::FindIndexed<COptionUI>(this, kComboKeyCheckPrefix, i);
        if (o && o->IsSelected())
            return i;
    }
    return -1;
}

void CKeySetControlUI::EnableSaveButtons(bool enable) {
    // Pointers are listed so that Get works on the members themselves and not on copies of them.
    for (CachedControl<CButtonUI>* button : {&m_SaveButton, &m_CancelButton, &m_ProSaveButton}) {
        if (CButtonUI* b = button->Get(this))
            b->SetEnabled(enable);
    }
}

int CKeySetControlUI::ComboRow(CachedControl<CComboUI>& combo) {
    CComboUI* c = combo.Get(this);
    return c ? c->GetCurSel() : -1;
}

// Selects without taking focus or sending a notification, so showing a record is not mistaken for
// a choice by the user. Row -1 clears the selection.
void CKeySetControlUI::SelectComboRow(CachedControl<CComboUI>& combo, int row) {
    if (CComboUI* c = combo.Get(this))
        c->SelectItem(row, false, false);
}

void CKeySetControlUI::SetEditText(CachedControl<CEditUI>& edit, LPCTSTR text) {
    if (CEditUI* e = edit.Get(this))
        e->SetText(text);
}

// A missing edit reads as empty text here; ReadControls uses OptionalText instead, where the
// difference matters.
CDuiString CKeySetControlUI::EditText(CachedControl<CEditUI>& edit) {
    CEditUI* e = edit.Get(this);
    return e ? e->GetText() : CDuiString();
}
