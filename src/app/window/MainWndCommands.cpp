/*
 * Routes the notices of the window's controls to the methods that carry them out, choosing by
 * control name. A name ending in a number is split into prefix and index and looked up in a table
 * of methods taking an int, while other names go through tables of methods without arguments. A
 * profile picked in the combo is only armed, and clicks, other selections and lost focus run that
 * pending switch first, so they act on the profile now chosen. Several handlers go on after a
 * match, so the order of their tables and returns matters.
 */
#include "app/window/MainWnd.h"

#include <process.h>
#include <shellapi.h>

#include <string>

#include "app/program/SkinFrame.h"
#include "devices/base/OlvaneUSBDevice.h"
#include "devices/keyboard/OlvaneKeyboardDevice.h"
#include "link/catalog/DeviceCatalog.h"
#include "link/files/DebugLog.h"
#include "link/files/TextConvert.h"
#include "pages/panels/KeySetControlUI.h"
#include "pages/windows/AboutWnd.h"

using namespace DuiLib;

namespace {

// Control names are compared without regard to case.
bool SameName(const CDuiString& a, const wchar_t* b) {
    return NameCompare(a, b) == 0;
}

// Pairs a name prefix, with its closing underscore, with a method that takes the number behind it:
// "DPI_slider_2" runs the "DPI_slider_" entry with 2. The whole prefix has to match, so "key_"
// does not catch "keyboard_key_5".
struct IndexedCommand {
    const wchar_t* prefix;
    void (CMainWnd::*run)(int);
};

// The first entry whose prefix is the name's prefix runs with the name's index; false when none.
template <size_t N>
bool RunIndexed(CMainWnd& wnd, const IndexedCommand (&table)[N], const CDuiString& prefix, int index) {
    for (const IndexedCommand& entry : table)
        if (SameName(prefix, entry.prefix)) {
            (wnd.*entry.run)(index);
            // True means that an entry was found and run, not that the command succeeded, since
            // the methods return nothing.
            return true;
        }
    return false;
}

// The counterpart for names without a number. The method is not told which control called it, so
// two names that need different behaviour cannot share an entry unless the method finds that out
// itself.
struct NamedCommand {
    const wchar_t* name;
    void (CMainWnd::*run)();
};

// Stops at the first match, so a name listed twice in one table would run only its first entry.
// The return value lets callers end their own search.
template <size_t N> bool RunNamed(CMainWnd& wnd, const NamedCommand (&table)[N], const CDuiString& name) {
    for (const NamedCommand& entry : table)
        if (SameName(name, entry.name)) {
            (wnd.*entry.run)();
            return true;
        }
    return false;
}

} // namespace

// Opens a page of the Windows mouse and keyboard control panel from a thread of its own, so the
// window need not wait for the shell. The page number travels inside the pointer itself, so there
// is no memory to free. Page 0 opens applet @1, the keyboard, and page 1 opens applet @0, the
// mouse. Other numbers end the thread at once.
unsigned __stdcall CMainWnd::ControlPanelThread(void* page) {
    const intptr_t which = reinterpret_cast<intptr_t>(page);
    if (which != 0 && which != 1)
        return 0;
    // By its full path, so that no rundll32.exe in the current folder or on the path runs.
    wchar_t system[MAX_PATH] = {};
    // The call returns 0 on failure and the needed size when the buffer is too small. Both are
    // refused, since the path would then be empty or unusable.
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return 0;
    const std::wstring program = std::wstring(system) + L"\\rundll32.exe";
    const wchar_t* parameters =
        which == 0 ? L"shell32.dll,Control_RunDLL main.cpl @1" : L"shell32.dll,Control_RunDLL main.cpl @0";
    ShellExecuteW(nullptr, L"open", program.c_str(), parameters, nullptr, SW_SHOW);
    return 0;
}

// The commands of the main window's and the device pages' controls come through here, by sender.
void CMainWnd::OnButtonClick(TNotifyUI& msg) {
    CControlUI* sender = msg.pSender;
    if (!sender)
        return;
    // A profile switch still waiting on its timer runs before any command or box of its own.
    RunPendingProfileSwitch();
    // Kept as a copy, so the comparisons further down do not depend on what a command does to the
    // control.
    const CDuiString name = sender->GetName();
    if (SameName(name, L"closebtn")) {
        HideToTray();
        return;
    }
    if (SameName(name, L"nodevice_ok_btn")) {
        ::ShowWindow(GetHWND(), SW_HIDE);
    } else if (SameName(name, L"control_light_status")) {
        // Flipped first, because the broadcast, the button text and the devices below all take the
        // new value. It is kept as 0 or 1, since the number itself is sent as the message's
        // lParam.
        m_LightControlEnabled = m_LightControlEnabled ? 0 : 1;
        // A message number of zero means there is no message to announce the state with, so the
        // broadcast is left out. Posting it keeps this window from waiting on other programs.
        if (WM_LIGHT_CONTROL_STATE) {
            DWORD recipients = BSM_APPLICATIONS;
            BroadcastSystemMessageW(BSF_POSTMESSAGE, &recipients, WM_LIGHT_CONTROL_STATE, 1,
                                    m_LightControlEnabled.load());
        }
        // A text id, so that a language change shows the state in the new language.
        sender->SetResourceText(true);
        sender->SetText(m_LightControlEnabled ? L"control_light_on" : L"control_light_off");
        SetLightControlToDevices(m_LightControlEnabled);
    } else if (sender == m_MinButton) {
        ::SendMessageW(GetHWND(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return;
    } else if (sender == m_MaxButton) {
        ::SendMessageW(GetHWND(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        return;
    } else if (sender == m_RestoreButton) {
        ::SendMessageW(GetHWND(), WM_SYSCOMMAND, SC_RESTORE, 0);
        return;
    } else if (sender == m_SkinButton) {
        ShowSkinPicker();
    } else if (sender == m_SetButton) {
        ShowSettingsWindow(false);
    }

    // Branches above without a return, such as the light switch and the skin button, also come
    // down here, and their names are tried against the tables like any other.
    CDuiString prefix;
    int index = 0;
    if (SplitIndexedName(name, prefix, index)) {
        static const IndexedCommand kIndexed[] = {
            {L"key_", &CMainWnd::OnDeviceKeyClick},
            {L"color_option_", &CMainWnd::OnColorOptionClick},
            {L"audiocolor_option_", &CMainWnd::OnAudioColorOptionClick},
            {L"DPI_color_option_", &CMainWnd::ShowPalette},
        };
        if (RunIndexed(*this, kIndexed, prefix, index))
            return;
        if (SameName(prefix, L"windowdeviceset_")) {
            // Closing the handle only gives up this side's reference, and the thread runs on to
            // its end. If the thread could not be started the click has no effect, but it still
            // counts as handled.
            HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CMainWnd::ControlPanelThread,
                                                                    reinterpret_cast<void*>(intptr_t(index)),
                                                                    0, nullptr));
            if (thread)
                ::CloseHandle(thread);
            return;
        }
    }

    // The four arrow inserts of the macro editor are compared with their case.
    static const struct {
        const wchar_t* name;
        // This flag picks the method and the next one its direction: the "up" button has false and
        // true, so it runs InsertMacroMoveVertical(true).
        bool horizontal;
        bool leftOrUp;
    } kInsertMoves[] = {
        {L"macro_inset_moveleftkey_btn", true, true},
        {L"macro_inset_moverightkey_btn", true, false},
        {L"macro_inset_moveupkey_btn", false, true},
        {L"macro_inset_movedownkey_btn", false, false},
    };
    for (const auto& move : kInsertMoves)
        if (name == move.name) {
            if (move.horizontal)
                InsertMacroMoveHorizontal(move.leftOrUp);
            else
                InsertMacroMoveVertical(move.leftOrUp);
            // An inserted move is saved at once, unlike the action-list edits further down, which
            // only change the edit state.
            SaveMacro();
            return;
        }
    // This name, too, has to match in case.
    if (name == L"profile_fun_spread_btn") {
        ToggleProfileMenu();
        return;
    }
    if (SameName(name, L"reset_repeat_btn")) {
        COlvaneUSBDevice* device = GetActiveDevice();
        // Only type 1 may be cast to the keyboard class, because static_cast does not check the
        // object. With another device, or none, the click is used up without effect.
        if (device && device->GetDeviceType() == 1)
            static_cast<COlvaneKeyboardDevice*>(device)->ClearRepeatInput();
        return;
    }
    if (SameName(name, L"macro_btn_stopredio")) {
        StopMacroRecord();
        SetKeyEditState(false, false);
        return;
    }
    // The action-list edits leave the macro edit pending.
    static const NamedCommand kMacroListEdits[] = {
        {L"macro_btn_up", &CMainWnd::MoveMacroActionUp},
        {L"macro_btn_down", &CMainWnd::MoveMacroActionDown},
        {L"macro_btn_uptop", &CMainWnd::MoveMacroActionTop},
        {L"macro_btn_downbottom", &CMainWnd::MoveMacroActionBottom},
        {L"macro_btn_delete", &CMainWnd::DeleteMacroAction},
        {L"macro_btn_deleteall", &CMainWnd::DeleteAllMacroActions},
    };
    // The edit state is reset here once for all six edits, after the edit itself has run.
    if (RunNamed(*this, kMacroListEdits, name)) {
        SetKeyEditState(false, false);
        return;
    }
    if (SameName(name, L"bullet_selected_prev") || SameName(name, L"bullet_selected_next")) {
        // One call serves both buttons: true steps to the next bullet and false to the previous
        // one.
        StepBullet(SameName(name, L"bullet_selected_next"));
        return;
    }
    if (SameName(name, L"custom_bright_color_btn") || SameName(name, L"custom_off_color_btn")) {
        OnFillCustomColors(SameName(name, L"custom_bright_color_btn"));
        return;
    }
    // The names have to be spelled exactly as the controls are, odd spellings such as
    // "macro_btn_starredio" and "key_butt_keydefalut" included. Changing a spelling only here
    // would leave that button without effect, and no error would show it. A new button without an
    // index needs only a row here, as long as no test above already takes its name.
    static const NamedCommand kNamed[] = {
        {L"default_btn", &CMainWnd::RestoreDefaultSettings},
        {L"device_add_btn", &CMainWnd::AddProfile},
        {L"device_sub_btn", &CMainWnd::DeleteProfile},
        {L"device_export_btn", &CMainWnd::ExportProfile},
        {L"device_import_btn", &CMainWnd::ImportProfile},
        {L"device_copy_btn", &CMainWnd::CopyProfile},
        {L"device_reset_btn", &CMainWnd::ResetDevice},
        {L"device_profile_edit_save_btn", &CMainWnd::RenameProfile},
        {L"key_butt_keysave", &CMainWnd::ApplyKeySetting},
        {L"key_butt_keydefalut", &CMainWnd::RestoreDefaultKey},
        {L"key_butt_keycancel", &CMainWnd::CancelKeyEdit},
        {L"key_butt_prosave", &CMainWnd::SaveKeySettings},
        {L"macro_btn_starredio", &CMainWnd::StartMacroRecord},
        {L"macro_btn_name_add", &CMainWnd::AddMacro},
        {L"macro_btn_name_sub", &CMainWnd::DeleteMacro},
        {L"macro_btn_name_edit", &CMainWnd::RenameMacro},
        {L"macro_btn_save", &CMainWnd::SaveMacro},
        {L"macro_btn_cancel", &CMainWnd::CancelMacroEdit},
        {L"macro_btn_export", &CMainWnd::ExportMacro},
        {L"macro_btn_import", &CMainWnd::ImportMacro},
        {L"shootdate_save_btn", &CMainWnd::WriteRecoilTables},
        {L"shootdate_reset_btn", &CMainWnd::ResetRecoilData},
        {L"shootdate_import_btn", &CMainWnd::ImportShootData},
        {L"shootdate_export_btn", &CMainWnd::ExportShootData},
        {L"deng_same_mode", &CMainWnd::OnSyncLightMode},
        {L"hs_EQ_btn_save", &CMainWnd::SaveHeadsetEq},
        {L"hs_EQ_btn_delete", &CMainWnd::DeleteHeadsetEq},
        {L"device_select_prev", &CMainWnd::SelectPrevDevice},
        {L"device_select_next", &CMainWnd::SelectNextDevice},
        {L"Close_bkColor_btn", &CMainWnd::ClearAudioBackColor},
        {L"music_setting_btn", &CMainWnd::ShowMusicSettings},
    };
    // The result is not needed, as this is the last table. A name found nowhere is ignored.
    RunNamed(*this, kNamed, name);
}

// Handles options and check boxes. Unlike the click handler it does not return after a match: the
// indexed table, the plain names and the key picture are tried in turn, and "matched" only keeps
// the plain tables from running more than one entry.
void CMainWnd::OnSelectChanged(CControlUI* sender) {
    if (!sender)
        return;
    RunPendingProfileSwitch();
    const CDuiString name = sender->GetName();

    CDuiString prefix;
    int index = 0;
    const bool indexed = SplitIndexedName(name, prefix, index);
    if (indexed) {
        static const IndexedCommand kIndexed[] = {
            {L"DPI_enable_check_", &CMainWnd::OnDpiEnableCheck},
            {L"DPI_select_check_", &CMainWnd::OnDpiSelectCheck},
            {L"polling_rate_option_", &CMainWnd::OnPollingRateOption},
            {L"repeat_delay_check_", &CMainWnd::OnRepeatDelayOption},
            {L"mouse_device_seting_option_", &CMainWnd::ShowMouseSettingsTab},
            {L"shoot_gun_op_", &CMainWnd::SelectGun},
            {L"bullet_op_", &CMainWnd::SelectBullet},
            {L"magic_option_", &CMainWnd::SelectMagicVoice},
            {L"6533_eq_option_", &CMainWnd::SelectHeadsetEqPreset},
            {L"key_ComBox_check_", &CMainWnd::SelectComboKey},
        };
        // The result is dropped on purpose of the flow below: a name handled here still passes
        // through the later tests, where its full name is compared.
        RunIndexed(*this, kIndexed, prefix, index);
    }

    static const struct {
        const wchar_t* name;
        // The number handed to SelectOptionTab. It belongs to the name and not to the row's
        // position, so rows can be moved freely.
        int tab;
    } kOptionTabs[] = {
        {L"deng_Op_tab", 1},   {L"key_Op_tab", 2},        {L"macro_Op_tab", 3}, {L"system_Op_tab", 4},
        {L"cursor_Op_tab", 5}, {L"6533_voice_Op_tab", 6}, {L"magic_Op_tab", 7}, {L"Virtual7.1_Op_tab", 8},
    };
    static const struct {
        const wchar_t* name;
        int flag;
    } kKeyboardFlags[] = {{L"winlockflag_option", 0}, {L"wflag_option", 1}, {L"6flag_option", 2}};
    static const NamedCommand kNamed[] = {
        {L"pointer_precision_check", &CMainWnd::OnPointerPrecision},
        {L"scrolls_page_check", &CMainWnd::OnScrollPage},
        {L"device_select", &CMainWnd::OnDeviceSelect},
        {L"deng_7color_check", &CMainWnd::OnSevenColorCheck},
        {L"bullet_x_check", &CMainWnd::OnBulletXDirection},
        {L"bullet_y_check", &CMainWnd::OnBulletYDirection},
        {L"magic_enable_option", &CMainWnd::ToggleMagicVoice},
        {L"6533_MicIn_option", &CMainWnd::ToggleMicInMute},
        {L"6533_MicMoniter_option", &CMainWnd::ToggleMicMonitorMute},
        {L"deng_7audiocolor_check", &CMainWnd::OnAudioLightMode},
        {L"audio_BkColor_check", &CMainWnd::OnAudioColorTarget},
        {L"audio_FgColor_check", &CMainWnd::OnAudioColorTarget},
        {L"keyset_fn", &CMainWnd::ToggleFnLayer},
    };
    // Set by the first plain name that matches. Keyboard flags come before tabs, then the two
    // light directions, then the general table, so an earlier group wins if a name were ever
    // listed in two of them.
    bool matched = false;
    for (const auto& flag : kKeyboardFlags)
        if (!matched && SameName(name, flag.name)) {
            OnKeyboardFlagOption(flag.flag);
            matched = true;
        }
    for (const auto& tab : kOptionTabs)
        if (!matched && SameName(name, tab.name)) {
            SelectOptionTab(tab.tab);
            matched = true;
        }
    if (!matched && (SameName(name, L"deng_FXL_check") || SameName(name, L"deng_FXR_check"))) {
        // The left option gives 1 and the right one 0. Both names share this call because the
        // method needs only the direction.
        OnLightDirection(SameName(name, L"deng_FXL_check") ? 1 : 0);
        matched = true;
    }
    if (!matched)
        RunNamed(*this, kNamed, name);

    // The key buttons of the key-assignment picture, "keyboard_key_0" to "keyboard_key_125".
    if (indexed && SameName(prefix, L"keyboard_key_") && index >= 0 && index <= 125 &&
        SameName(name, (L"keyboard_key_" + std::to_wstring(index)).c_str())) {
        // The name rebuilt from the index had to match as well, which keeps out other spellings of
        // the same number: "keyboard_key_07" would not equal "keyboard_key_7". The type test is
        // again what makes the cast below valid.
        COlvaneUSBDevice* device = GetActiveDevice();
        if (device && device->GetDeviceType() == 1)
            if (CKeySetControlUI* keySet = static_cast<COlvaneKeyboardDevice*>(device)->GetKeySetControl())
                keySet->SelectKeyboardKey(index);
        // Comes after the key has been selected in the picture, so that the setting is applied
        // with the new choice. It runs even when no keyboard is active or the keyboard has no
        // picture.
        ApplyKeySetting();
    }
}

// Takes the values of sliders. An indexed slider that finds its entry ends the handler, while an
// indexed name without one goes on to the plain names.
void CMainWnd::OnValueChanged(CControlUI* sender) {
    if (!sender)
        return;
    const CDuiString name = sender->GetName();
    CDuiString prefix;
    int index = 0;
    if (SplitIndexedName(name, prefix, index)) {
        static const IndexedCommand kIndexed[] = {
            {L"DPI_slider_", &CMainWnd::OnDpiSlider},
            {L"6533_eq_hz_slider_", &CMainWnd::SetHeadsetEqBand},
        };
        if (RunIndexed(*this, kIndexed, prefix, index))
            return;
    }
    static const NamedCommand kNamed[] = {
        {L"pointer_speed_slider", &CMainWnd::OnPointerSpeed},
        {L"scroll_speed_slider", &CMainWnd::OnScrollSpeed},
        {L"double_click_slider", &CMainWnd::OnDoubleClickSpeed},
        {L"repeat_rate_slider", &CMainWnd::OnRepeatRate},
        {L"voice_sensitivity", &CMainWnd::OnVoiceSensitivity},
        {L"deng_light_slider", &CMainWnd::OnLightBrightness},
        {L"deng_speed_slider", &CMainWnd::OnLightSpeed},
        {L"6533_MicIn_slider", &CMainWnd::SetMicInVolume},
        {L"6533_MicMoniter_slider", &CMainWnd::SetMicMonitorVolume},
    };
    if (RunNamed(*this, kNamed, name))
        return;
    // The companion's three test sliders.
    static const struct {
        const wchar_t* slider;
        const wchar_t* label;
        const wchar_t* format;
        // The control code sent to the companion, with the slider's value as lParam. Moving the R
        // slider to 128 sends code 6 with 128 and sets the label to "R 128".
        WPARAM channel;
    } kTestSliders[] = {
        {L"R_light_slider", L"R_light_label", L"R %d", 6},
        {L"G_light_slider", L"G_light_label", L"G %d", 7},
        {L"B_light_slider", L"B_light_label", L"B %d", 8},
    };
    for (const auto& test : kTestSliders)
        if (SameName(name, test.slider)) {
            // The name alone does not prove the control's type, so the cast is checked. A control
            // of this name that is no slider ends the handler without a message or a label change.
            CSliderUI* slider = dynamic_cast<CSliderUI*>(sender);
            if (!slider)
                return;
            const int value = slider->GetValue();
            if (HWND companion = m_hAudioRecordWnd.load())
                ::SendMessageW(companion, WM_AUDIORECORD_CONTROL, test.channel, value);
            // The label follows the slider even when no companion is connected. A layout without
            // the label is accepted.
            if (CControlUI* label = m_pm.FindControl(test.label)) {
                CDuiString text;
                text.Format(test.format, value);
                label->SetText(text);
            }
            return;
        }
}

// Follows a slider while it is being moved. Moving "zepra_DPI_slider_3" to 1600 writes 1600 into
// "zepra_DPI_edit_3" and does nothing else, while the "DPI_slider_" group is passed to its own
// move handler. Names without an index are ignored.
void CMainWnd::OnMoveValueChanged(CControlUI* sender) {
    if (!sender)
        return;
    CDuiString prefix;
    int index = 0;
    if (!SplitIndexedName(sender->GetName(), prefix, index))
        return;
    if (SameName(prefix, L"zepra_DPI_slider_")) {
        CSliderUI* slider = dynamic_cast<CSliderUI*>(sender);
        CControlUI* edit = m_pm.FindControl((L"zepra_DPI_edit_" + std::to_wstring(index)).c_str());
        if (slider && edit)
            edit->SetText(std::to_wstring(slider->GetValue()).c_str());
    } else if (SameName(prefix, L"DPI_slider_")) {
        OnDpiSliderMove(index);
    }
}

// Handles selections in combos and lists in two passes: the first runs the method that belongs to
// the control, the second applies the key setting when the control is part of the key assignment.
void CMainWnd::OnItemSelect(CControlUI* sender) {
    if (!sender)
        return;
    const CDuiString name = sender->GetName();
    if (SameName(name, L"device_profile_combo")) {
        // Only arms the switch. Running a pending one here would load a profile that the user has
        // just moved away from, so this branch alone leaves out RunPendingProfileSwitch.
        ArmProfileSwitch();
    } else {
        RunPendingProfileSwitch();
        static const NamedCommand kNamed[] = {
            {L"light_combo_modeSelect", &CMainWnd::OnLightModeSelect},
            {L"light_combo_custommodeSelect", &CMainWnd::OnCustomColorGroupSelect},
            {L"keyset_function_combo", &CMainWnd::OnKeyFunctionSelect},
            {L"keyset_macro_over_combo", &CMainWnd::OnMacroPlayModeSelect},
            {L"macro_name_list", &CMainWnd::OnMacroSelect},
            {L"custom_eq_name_combo", &CMainWnd::ApplyCustomEq},
            {L"light_combo_WKPXmodeSelect", &CMainWnd::OnWKPXModeSelect},
            {L"light_combo_audiomodeSelect", &CMainWnd::OnAudioLightMode},
        };
        RunNamed(*this, kNamed, name);
    }
    // Two of these, "keyset_function_combo" and "keyset_macro_over_combo", are also in the table
    // above. For them the handler runs first and the key setting is applied after it.
    static const wchar_t* const kKeyCombos[] = {
        L"keyset_function_combo",   L"keyset_mousekey_combo", L"keyset_mouseswing_combo",
        L"keyset_mousewheel_combo", L"keyset_mousedpi_combo", L"keyset_media_combo",
        L"keyset_system_combo",     L"keyset_macro_combo",    L"keyset_macro_over_combo",
        L"keyset_gunkey_combo",     L"keyset_combokey_combo",
    };
    for (const wchar_t* combo : kKeyCombos)
        if (SameName(name, combo)) {
            ApplyKeySetting();
            break;
        }
}

// Leaving an edit field is what commits its text. A pending profile switch runs before that, so
// the value is applied with the newly chosen profile already in place.
void CMainWnd::OnControlKillFocus(CControlUI* sender) {
    if (!sender)
        return;
    RunPendingProfileSwitch();
    const CDuiString name = sender->GetName();
    CDuiString prefix;
    int index = 0;
    if (SplitIndexedName(name, prefix, index)) {
        if (SameName(prefix, L"zepra_DPI_edit_")) {
            // Text that is not a number reads as 0, and the result is held between 200 and 6500.
            // So "abc" and "50" become 200, "8000" becomes 6500 and "1600" stays. The corrected
            // number is written back, so field and slider show the same value.
            int value = _wtoi(sender->GetText());
            value = value < 200 ? 200 : (value > 6500 ? 6500 : value);
            sender->SetText(std::to_wstring(value).c_str());
            // The slider is found by the same index as the edit. A missing control or one of
            // another type gives null here and is skipped.
            if (CSliderUI* slider = dynamic_cast<CSliderUI*>(
                    m_pm.FindControl((L"zepra_DPI_slider_" + std::to_wstring(index)).c_str())))
                slider->SetValue(value);
            return;
        }
        if (SameName(prefix, L"DPI_edit_")) {
            OnDpiEditDone(index);
            return;
        }
    }
    static const struct {
        const wchar_t* name;
        int channel;
        // Chooses between the two colour sets, which share channel numbers: 0 is red, 1 green and
        // 2 blue in both.
        bool audio;
    } kColorEdits[] = {
        {L"deng_edit_R", 0, false},     {L"deng_edit_G", 1, false},     {L"deng_edit_B", 2, false},
        {L"deng_audioedit_R", 0, true}, {L"deng_audioedit_G", 1, true}, {L"deng_audioedit_B", 2, true},
    };
    bool matched = false;
    for (const auto& edit : kColorEdits)
        if (SameName(name, edit.name)) {
            if (edit.audio)
                OnAudioColorEdit(edit.channel);
            else
                OnLightColorEdit(edit.channel);
            matched = true;
            break;
        }
    if (!matched) {
        // Switches off the key capture that OnControlSetFocus switched on for the same edit. The
        // two have to stay paired by name, or capture would go on after the edit has lost the
        // focus.
        if (SameName(name, L"keyset_keyboard_text_edit"))
            ::SendMessageW(GetHWND(), WM_HOOK_SWITCH, 0, 0);
        else if (SameName(name, L"bullet_x_eidt") || SameName(name, L"bullet_y_eidt") ||
                 SameName(name, L"bullet_delay_eidt"))
            SaveBullet();
        else if (SameName(name, L"macro_delay"))
            SaveMacro();
    }
    // Fields of the key assignment. Their values are not handled one by one: leaving a field
    // applies the whole key setting once, and the loop then stops.
    static const wchar_t* const kKeyEdits[] = {
        L"keyset_mouseswing_num_edit",     L"keyset_mouseswing_delay_edit", L"keyset_mouseswing_speed_edit",
        L"keyset_mousewheel_num_edit",     L"keyset_mousewheel_delay_edit", L"keyset_mousewheel_speed_edit",
        L"keyset_mousefire_interval_edit", L"keyset_mousefire_num_edit",    L"keyset_macro_cycle_edit",
    };
    for (const wchar_t* edit : kKeyEdits)
        if (SameName(name, edit)) {
            ApplyKeySetting();
            break;
        }
}

// The message is sent, not posted, so capture has been switched before this handler returns. The
// last value but one is the switch: 1 here, 0 when the focus is lost.
void CMainWnd::OnControlSetFocus(TNotifyUI& msg) {
    // Capture lasts as long as the key-assignment edit has the focus.
    if (msg.pSender && SameName(msg.pSender->GetName(), L"keyset_keyboard_text_edit"))
        ::SendMessageW(GetHWND(), WM_HOOK_SWITCH, 1, 0);
}

// The whole notice is passed on, not just the control, because the menu method takes it as its
// argument.
void CMainWnd::OnItemActivate(TNotifyUI& msg) {
    if (msg.pSender && SameName(msg.pSender->GetName(), L"macro_action"))
        ShowMacroActionMenu(msg);
}

// The two palettes have separate handlers, since one sets the light colour and the other the audio
// colour.
void CMainWnd::OnColorChanged(CControlUI* sender) {
    if (!sender)
        return;
    if (SameName(sender->GetName(), L"deng_Color_Pallet"))
        OnLightPaletteColor();
    else if (SameName(sender->GetName(), L"deng_audioColor_Pallet"))
        OnAudioPaletteColor();
}

void CMainWnd::OnWindowSize(CControlUI* sender) {
    // Only the root control stands for the window's own size. Notices from controls inside it are
    // ignored.
    if (!sender || !SameName(sender->GetName(), L"root"))
        return;
    if (m_DisplayChanged) {
        // Cleared before the window is fitted, because fitting can change the size and bring this
        // handler back. With the flag still set, that call would start fitting again.
        m_DisplayChanged = 0;
        FitWindowToMonitor();
    }
}

// Passes the end of a selection in a device picture to the keyboard or the mouse handler. Both get
// the control itself, as the keyboard handler serves pictures with two different names.
void CMainWnd::OnSelectEnd(TNotifyUI& msg) {
    if (!msg.pSender)
        return;
    // The keyboard pages name their picture "keyboard_device_key_light".
    if (SameName(msg.pSender->GetName(), L"keyboard_device_key_light") ||
        SameName(msg.pSender->GetName(), L"device_key_light"))
        OnKeyboardLightSelectEnd(msg.pSender);
    else if (SameName(msg.pSender->GetName(), L"mouse_device_key_light"))
        OnMouseLightSelectEnd(msg.pSender);
}

// These three notices need no action, so their handlers are empty.
void CMainWnd::OnMouseEnterControl(CControlUI*) {}
void CMainWnd::OnMouseLeaveControl(CControlUI*) {}
void CMainWnd::OnItemClick(CControlUI*) {}

void CMainWnd::ShowSkinPicker() {
    CSkinFrame::Show(GetHWND(), m_SkinButton, GetAppDataDir());
}
static_assert(WM_LANGUAGE_CHANGED == CSmallWindow::kLanguageChangedMessage,
              "the small windows take the same notice");

// Shows the about window and returns only when it has been closed. The window object is local, so
// it has to outlive the modal loop, and the stored handle marks it as open meanwhile: a second
// request finds it and returns. A failed creation leaves the handle null, so a later request can
// try again.
void CMainWnd::ShowAboutWindow() {
    if (m_hAboutWnd)
        return;
    CAboutWnd wnd;
    if (!wnd.Create(GetHWND(), L"  ", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 800, 572)) {
        DebugLog(L"ShowAboutWindow: the about window could not be created");
        return;
    }
    // The version shown is that of the catalog's last entry, so the order of the entries matters.
    // With five entries, entry 4 is read, and the catalog must hold at least one.
    wnd.SetVersionText(g_FirmwareCatalog[g_FirmwareCatalogCount - 1].version);
    m_hAboutWnd = wnd.GetHWND();
    wnd.CenterWindow();
    wnd.ShowModal();
    // Cleared after the modal loop, or later requests would be taken for repeats of an open
    // window.
    m_hAboutWnd = nullptr;
}
