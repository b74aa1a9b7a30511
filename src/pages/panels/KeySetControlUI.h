#pragma once
#include <optional>
#include <vector>

#include "dui/UIlib.h"
#include "link/profiles/KeyRecord.h"
#include "pages/common/ControlLookup.h"
#include "pages/panels/KeySetCodec.h"
#include "pages/common/SkinContract.h"

// The key-assignment panel: shows one key's record in its combos and edits and encodes them back.
// A view only: it never talks to a device and never saves; the program's own selections are made
// without notification so that only the user's changes run commands.
class CKeySetControlUI : public DuiLib::CHorizontalLayoutUI {
    DECLARE_DUICONTROL(CKeySetControlUI)
public:
    static constexpr int kKeyboardKeyCount = 126;
    static constexpr int kComboKeyCheckCount = 5;

    CKeySetControlUI();
    ~CKeySetControlUI() override;

    static SkinControlList SkinControls();

    void FindControls();
    void SetDeviceType(int type);
    void SetOwnerWindow(HWND window) { m_hOwner = window; }
    HWND GetOwnerWindow() const { return m_hOwner; }

    // The macro combo's rows become the names, in library order, with none selected.
    // The macro combo holds these names, in the macro editor's order, with nothing chosen.
    void SetMacroList(const std::vector<DuiLib::CDuiString>& names);
    void AddMacroItem(const std::wstring& name);
    void RemoveMacroItem(int index);
    void RenameMacroItem(int index, const std::wstring& name);
    int GetMacroCount();

    void ShowKeyboardKey(const KeyAssignmentRecord& record, bool fnLayer);
    void ShowMouseKey(const KeyAssignmentRecord& record);
    void ShowDefaultKey() { ShowKeyValue(m_DefaultAssignment); }
    void ShowCurrentKey() { ShowKeyValue(m_Assignment); }
    void SetCurrentKey(const KeyRecord& record) { m_Assignment = record; }
    void SetEditedKey(const KeyRecord& record, bool fnLayer) {
        (fnLayer ? m_FnAssignment : m_Assignment) = record;
    }
    KeyAssignmentRecord GetMouseKeyValue() { return GetKeyboardKeyValue(false); }
    // The shown key's records with the edited layer encoded from the controls; the panel keeps
    // what it shows (a cancel shows the key as it came).
    KeyAssignmentRecord GetKeyboardKeyValue(bool fnLayer);
    void ShowKeyValue(const KeyRecord& record);
    void ResetControls();

    void ShowKeySetLayout(bool show);
    void SetFunctionSel(int row) { SelectComboRow(m_FunctionCombo, row); }
    int GetFunctionSel() { return ComboRow(m_FunctionCombo); }
    int GetFunctionItem(int row);
    int FindFunctionItem(int item);
    void SelectFunctionPage(int item);

    void SetMouseKeySel(int row) { SelectComboRow(m_MouseKeyCombo, row); }
    int GetMouseKeySel() { return ComboRow(m_MouseKeyCombo); }
    void SetSwingDirectionSel(int row) { SelectComboRow(m_SwingCombo, row); }
    int GetSwingDirectionSel() { return ComboRow(m_SwingCombo); }
    void SetWheelDirectionSel(int row) { SelectComboRow(m_WheelCombo, row); }
    int GetWheelDirectionSel() { return ComboRow(m_WheelCombo); }
    void SetDpiSel(int row) { SelectComboRow(m_DpiCombo, row); }
    int GetDpiSel() { return ComboRow(m_DpiCombo); }
    void SetMediaSel(int row) { SelectComboRow(m_MediaCombo, row); }
    int GetMediaSel() { return ComboRow(m_MediaCombo); }
    void SetSystemSel(int row) { SelectComboRow(m_SystemCombo, row); }
    int GetSystemSel() { return ComboRow(m_SystemCombo); }
    void SetMacroSel(int row) { SelectComboRow(m_MacroCombo, row); }
    int GetMacroSel() { return ComboRow(m_MacroCombo); }
    void SetPlayModeSel(int row) { SelectComboRow(m_PlayModeCombo, row); }
    int GetPlayModeSel() { return ComboRow(m_PlayModeCombo); }
    void SetGunKeySel(int row) { SelectComboRow(m_GunKeyCombo, row); }
    int GetGunKeySel() { return ComboRow(m_GunKeyCombo); }
    void SetComboKeySel(int row) { SelectComboRow(m_ComboKeyCombo, row); }
    int GetComboKeySel() { return ComboRow(m_ComboKeyCombo); }

    void SetSwingCount(LPCTSTR text) { SetEditText(m_SwingNumEdit, text); }
    DuiLib::CDuiString GetSwingCount() { return EditText(m_SwingNumEdit); }
    void SetSwingDelay(LPCTSTR text) { SetEditText(m_SwingDelayEdit, text); }
    DuiLib::CDuiString GetSwingDelay() { return EditText(m_SwingDelayEdit); }
    void SetSwingSpeed(LPCTSTR text) { SetEditText(m_SwingSpeedEdit, text); }
    DuiLib::CDuiString GetSwingSpeed() { return EditText(m_SwingSpeedEdit); }
    void SetWheelCount(LPCTSTR text) { SetEditText(m_WheelNumEdit, text); }
    DuiLib::CDuiString GetWheelCount() { return EditText(m_WheelNumEdit); }
    void SetWheelDelay(LPCTSTR text) { SetEditText(m_WheelDelayEdit, text); }
    DuiLib::CDuiString GetWheelDelay() { return EditText(m_WheelDelayEdit); }
    void SetWheelSpeed(LPCTSTR text) { SetEditText(m_WheelSpeedEdit, text); }
    DuiLib::CDuiString GetWheelSpeed() { return EditText(m_WheelSpeedEdit); }
    void SetFireInterval(LPCTSTR text) { SetEditText(m_FireIntervalEdit, text); }
    DuiLib::CDuiString GetFireInterval() { return EditText(m_FireIntervalEdit); }
    void SetFireCount(LPCTSTR text) { SetEditText(m_FireNumEdit, text); }
    DuiLib::CDuiString GetFireCount() { return EditText(m_FireNumEdit); }
    void SetRepeatCount(LPCTSTR text) { SetEditText(m_MacroCycleEdit, text); }
    DuiLib::CDuiString GetRepeatCount() { return EditText(m_MacroCycleEdit); }

    void ShowMacroCycle(bool show);
    void SetKeyboardText(LPCTSTR textId);
    void SelectKeyboardKey(int n);
    int GetSelectedKeyboardKey();
    // The user's choice of a modifier check: n selected and the modifier byte set to its bit
    // (none, or a number outside 1 to 4: 0).
    void SelectComboKeyCheck(int n);
    int GetComboKeyCheck();
    // A key taken by the capture: a modifier (usage 0) adds its bit to the modifier byte and
    // selects its check and its own option; any other key selects its option and, with no check
    // selected, the "none" check. False, nothing changed, when no option shows the key.
    bool CaptureKeyboardKey(uint8_t modifierBit, uint8_t usage);
    uint8_t GetKeyboardModifiers() const { return m_KeyboardModifiers; }
    void EnableSaveButtons(bool enable);

    int GetDeviceType() const { return m_DeviceType; }

private:
    int ComboRow(CachedControl<DuiLib::CComboUI>& combo);
    void SelectComboRow(CachedControl<DuiLib::CComboUI>& combo, int row);
    void SetEditText(CachedControl<DuiLib::CEditUI>& edit, LPCTSTR text);
    DuiLib::CDuiString EditText(CachedControl<DuiLib::CEditUI>& edit);
    // The selected keyboard option, 0 when none is; empty when the skin has none of them.
    std::optional<int> SelectedKeyboardKey();
    // Gives the panel's option groups names of their own, so that the panels of several device
    // pages in one window do not clear each other's keys.
    void OwnOptionGroups();
    // Selects check n of the five without touching the modifier byte.
    void ShowComboKeyCheck(int n);
    KeySetControlValues ReadControls();
    void ApplyControls(const KeySetControlValues& values);

    CachedControl<DuiLib::CContainerUI> m_KeySetLayout{L"keyset_layout"};
    CachedControl<DuiLib::CComboUI> m_FunctionCombo{L"keyset_function_combo"};
    CachedControl<DuiLib::CTabLayoutUI> m_FunctionTab{L"function_switch_tablayout"};
    CachedControl<DuiLib::CButtonUI> m_DefaultButton{L"key_butt_keydefalut"};
    CachedControl<DuiLib::CButtonUI> m_SaveButton{L"key_butt_keysave"};
    CachedControl<DuiLib::CButtonUI> m_CancelButton{L"key_butt_keycancel"};
    CachedControl<DuiLib::CButtonUI> m_ProSaveButton{L"key_butt_prosave"};
    CachedControl<DuiLib::CComboUI> m_MouseKeyCombo{L"keyset_mousekey_combo"};
    CachedControl<DuiLib::CComboUI> m_SwingCombo{L"keyset_mouseswing_combo"};
    CachedControl<DuiLib::CEditUI> m_SwingNumEdit{L"keyset_mouseswing_num_edit"};
    CachedControl<DuiLib::CEditUI> m_SwingDelayEdit{L"keyset_mouseswing_delay_edit"};
    CachedControl<DuiLib::CEditUI> m_SwingSpeedEdit{L"keyset_mouseswing_speed_edit"};
    CachedControl<DuiLib::CComboUI> m_WheelCombo{L"keyset_mousewheel_combo"};
    CachedControl<DuiLib::CEditUI> m_WheelNumEdit{L"keyset_mousewheel_num_edit"};
    CachedControl<DuiLib::CEditUI> m_WheelDelayEdit{L"keyset_mousewheel_delay_edit"};
    CachedControl<DuiLib::CEditUI> m_WheelSpeedEdit{L"keyset_mousewheel_speed_edit"};
    CachedControl<DuiLib::CComboUI> m_DpiCombo{L"keyset_mousedpi_combo"};
    CachedControl<DuiLib::CEditUI> m_FireIntervalEdit{L"keyset_mousefire_interval_edit"};
    CachedControl<DuiLib::CEditUI> m_FireNumEdit{L"keyset_mousefire_num_edit"};
    CachedControl<DuiLib::CEditUI> m_KeyboardTextEdit{L"keyset_keyboard_text_edit"};
    CachedControl<DuiLib::CComboUI> m_MediaCombo{L"keyset_media_combo"};
    CachedControl<DuiLib::CComboUI> m_SystemCombo{L"keyset_system_combo"};
    CachedControl<DuiLib::CComboUI> m_MacroCombo{L"keyset_macro_combo"};
    CachedControl<DuiLib::CComboUI> m_PlayModeCombo{L"keyset_macro_over_combo"};
    CachedControl<DuiLib::CContainerUI> m_MacroCycleLayout{L"keyset_macro_cycle_layout"};
    CachedControl<DuiLib::CEditUI> m_MacroCycleEdit{L"keyset_macro_cycle_edit"};
    CachedControl<DuiLib::CComboUI> m_GunKeyCombo{L"keyset_gunkey_combo"};
    CachedControl<DuiLib::CComboUI> m_ComboKeyCombo{L"keyset_combokey_combo"};
    CachedControl<DuiLib::CLabelUI> m_TextTest{L"text_test"};

    KeyRecord m_FnAssignment;
    KeyRecord m_Assignment;
    KeyRecord m_DefaultAssignment;
    // The modifiers that join the keyboard key (HID bits), beside the selected option.
    uint8_t m_KeyboardModifiers = 0;
    HWND m_hOwner = nullptr;
    int m_DeviceType = 0;
    bool m_OwnGroups = false;
};
