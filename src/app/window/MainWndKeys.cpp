#include "app/window/MainWnd.h"

#include <string>

#include "devices/base/OlvaneUSBDevice.h"
#include "devices/keyboard/OlvaneKeyboardDevice.h"
#include "devices/mouse/OlvaneMouseDevice.h"
#include "link/files/DebugLog.h"
#include "link/files/JsonFileHelper.h"
#include "pages/common/ControlLookup.h"
#include "pages/panels/DeviceProfileUI.h"
#include "pages/panels/KeySetControlUI.h"
#include "pages/panels/KeySetTables.h"
#include "pages/panels/MacroControlUI.h"
#include "pages/windows/MsgWnd.h"

using namespace DuiLib;

namespace {

constexpr int kKeyboardPage = 1;
constexpr int kMousePage = 2;

bool IsMacroPart(const KeyRecord& r) {
    return r.FunctionType == KEY_FUNCTION_MACRO || r.FunctionType == KEY_FUNCTION_MACRO_REPEAT;
}

// A key part that plays macro `removed` falls back to the key's default; one that plays a macro
// behind it moves down by one. True when the part was touched.
bool RenumberPart(KeyRecord& part, const KeyRecord& defaultPart, int removed) {
    if (!IsMacroPart(part) || part.Param1 < removed)
        return false;
    if (part.Param1 == removed)
        part = defaultPart;
    else
        part.Param1 = uint8_t(part.Param1 - 1);
    return true;
}

bool RenumberMacroKeys(std::vector<KeyAssignmentRecord>& records, int removed) {
    bool changed = false;
    for (KeyAssignmentRecord& r : records) {
        changed = RenumberPart(r.Assignment, r.DefaultAssignment, removed) || changed;
        changed = RenumberPart(r.FnAssignment, r.DefaultAssignment, removed) || changed;
    }
    return changed;
}

bool UsesMacro(const std::vector<KeyAssignmentRecord>& records, int macro) {
    for (const KeyAssignmentRecord& r : records)
        for (const KeyRecord* part : {&r.Assignment, &r.FnAssignment})
            if (IsMacroPart(*part) && part->Param1 == macro)
                return true;
    return false;
}

// A profile file of the strip and the name the strip shows for it.
struct ProfileFile {
    CDuiString path;
    std::wstring name;
};

// The name row i of the strip's profile combo shows; empty when there is no such row.
std::wstring ProfileNameAt(CDeviceProfileUI& strip, int i) {
    CComboUI* combo = PageLookup::Find<CComboUI>(&strip, L"device_profile_combo");
    CControlUI* row = combo ? combo->GetItemAt(i) : nullptr;
    return row ? row->GetText().GetData() : L"";
}

// The other profiles of the strip with keys that play macro `removed` or one behind it, each
// read whole and found writable; false, with the first that is not in `refused`, otherwise.
bool FindProfilesToRenumber(CDeviceProfileUI& strip, CBasicProfiledata& document, int removed,
                            std::vector<ProfileFile>& found, ProfileFile& refused) {
    const int current = strip.GetSelectedIndex();
    for (int i = 0, n = strip.GetProfileCount(); i < n; ++i) {
        const ProfileFile file{strip.GetProfilePath(i), ProfileNameAt(strip, i)};
        // A profile never saved has no keys of its own.
        if (i == current || file.path.IsEmpty() || !JsonFileHelper::FileExists(file.path))
            continue;
        bool usable = document.ReadSecondaryProfile(file.path);
        if (usable) {
            std::vector<KeyAssignmentRecord> list = document.GetSecondaryKeyList();
            if (!RenumberMacroKeys(list, removed))
                continue;
            usable = JsonFileHelper::CanReplace(file.path);
        }
        if (!usable) {
            refused = file;
            if (refused.name.empty())
                refused.name = file.path.GetData();
            return false;
        }
        found.push_back(file);
    }
    return true;
}

} // namespace

COlvaneUSBDevice* CMainWnd::ActiveKeyPage() {
    COlvaneUSBDevice* device = GetActiveDevice();
    if (!device || (device->GetDeviceType() != kKeyboardPage && device->GetDeviceType() != kMousePage))
        return nullptr;
    return device;
}

CKeySetControlUI* CMainWnd::ActiveKeySetPanel() {
    COlvaneUSBDevice* page = ActiveKeyPage();
    return page ? PageLookup::Find<CKeySetControlUI>(page, L"KeySetControlItem") : nullptr;
}

CMacroControlUI* CMainWnd::ActiveMacroPanel() {
    COlvaneUSBDevice* page = ActiveKeyPage();
    return page ? PageLookup::Find<CMacroControlUI>(page, L"MacroControlItem") : nullptr;
}

std::vector<KeyAssignmentRecord> CMainWnd::KeyRecordsOf(COlvaneUSBDevice* device) {
    if (auto* keyboard = dynamic_cast<COlvaneKeyboardDevice*>(device))
        return keyboard->GetKeyRecords();
    if (auto* mouse = dynamic_cast<COlvaneMouseDevice*>(device))
        return mouse->GetKeyRecords();
    return {};
}

CBasicProfiledata* CMainWnd::ProfileDocumentOf(COlvaneUSBDevice* device) {
    if (auto* keyboard = dynamic_cast<COlvaneKeyboardDevice*>(device))
        return &keyboard->GetProfile();
    if (auto* mouse = dynamic_cast<COlvaneMouseDevice*>(device))
        return &mouse->GetProfileDocument();
    return nullptr;
}

void CMainWnd::SetSecondaryKeyRecordsOf(COlvaneUSBDevice* device,
                                        const std::vector<KeyAssignmentRecord>& records) {
    if (auto* keyboard = dynamic_cast<COlvaneKeyboardDevice*>(device))
        keyboard->SetSecondaryKeyRecords(records);
    else if (auto* mouse = dynamic_cast<COlvaneMouseDevice*>(device))
        mouse->SetSecondaryKeyRecords(records);
}

void CMainWnd::SetKeyRecordsOf(COlvaneUSBDevice* device, const std::vector<KeyAssignmentRecord>& records) {
    if (auto* keyboard = dynamic_cast<COlvaneKeyboardDevice*>(device))
        keyboard->SetKeyRecords(records);
    else if (auto* mouse = dynamic_cast<COlvaneMouseDevice*>(device))
        mouse->SetKeyRecords(records);
}

void CMainWnd::RefreshKeyLabelsOf(COlvaneUSBDevice* device) {
    if (auto* keyboard = dynamic_cast<COlvaneKeyboardDevice*>(device))
        keyboard->RefreshKeyLabels();
    else if (auto* mouse = dynamic_cast<COlvaneMouseDevice*>(device))
        mouse->RefreshKeyList();
}

void CMainWnd::SetKeyEditState(bool lockLists, bool idle) {
    if (lockLists)
        HoldListsForEdit();
    if (CKeySetControlUI* panel = ActiveKeySetPanel())
        panel->EnableSaveButtons(!idle);
    m_KeyEditIdle = idle;
}

void CMainWnd::HoldListsForEdit() {
    // A running capture or a pending key edit holds the device bar and the profile strip, so that
    // the edit ends on the device and the profile it began on.
    const bool free = !m_DeviceHook.IsCapturing() && !m_KeyEditDevice;
    if (CControlUI* bar = m_pm.FindControl(L"device_select_layout"))
        bar->SetEnabled(free);
    if (COlvaneUSBDevice* device = GetActiveDevice())
        if (CDeviceProfileUI* strip = device->GetDeviceProfilePanel())
            strip->SetEnabled(free);
}

void CMainWnd::ForgetKeyEdit() {
    m_KeyEditDevice = nullptr;
    m_KeyEditProfile.Empty();
    m_KeyEditSnapshot.clear();
    HoldListsForEdit();
}

void CMainWnd::DropKeyEditOf(COlvaneUSBDevice* device) {
    if (!device || device != m_KeyEditDevice)
        return;
    if (device->GetProfilePath() == m_KeyEditProfile)
        SetKeyRecordsOf(device, m_KeyEditSnapshot);
    ForgetKeyEdit();
    SetKeyEditState(false, true);
}

void CMainWnd::ApplyKeySetting() {
    COlvaneUSBDevice* page = ActiveKeyPage();
    CKeySetControlUI* panel = ActiveKeySetPanel();
    if (page && panel) {
        // The records as the edit found them, for a cancel.
        if (m_KeyEditDevice != page || m_KeyEditProfile != page->GetProfilePath()) {
            m_KeyEditDevice = page;
            m_KeyEditProfile = page->GetProfilePath();
            m_KeyEditSnapshot = KeyRecordsOf(page);
        }
        if (auto* keyboard = dynamic_cast<COlvaneKeyboardDevice*>(page)) {
            keyboard->SetSelectedKeyRecord(panel->GetKeyboardKeyValue(keyboard->GetFnKeysetFlag() != 0));
            keyboard->RefreshKeyLabels();
        } else if (auto* mouse = dynamic_cast<COlvaneMouseDevice*>(page)) {
            mouse->SetSelectedKeyRecord(panel->GetMouseKeyValue());
            mouse->RefreshKeyList();
        }
    }
    SetKeyEditState(true, false);
}

void CMainWnd::RestoreDefaultKey() {
    COlvaneUSBDevice* page = ActiveKeyPage();
    CKeySetControlUI* panel = ActiveKeySetPanel();
    if (page && panel) {
        panel->ShowDefaultKey();
        // A keyboard takes the default at once; a mouse with its next "key_butt_keysave".
        if (page->GetDeviceType() == kKeyboardPage) {
            ApplyKeySetting();
            SaveKeySettings();
            return;
        }
    }
    SetKeyEditState(false, false);
}

void CMainWnd::CancelKeyEdit() {
    COlvaneUSBDevice* page = ActiveKeyPage();
    // The records are put back only into the profile they came from.
    if (page && page == m_KeyEditDevice && IsStillActiveDevice(page) &&
        page->GetProfilePath() == m_KeyEditProfile) {
        SetKeyRecordsOf(page, m_KeyEditSnapshot);
        RefreshKeyLabelsOf(page);
        const int key = page->GetSelectedKey();
        if (key >= 0)
            page->SelectKey(key);
    } else if (CKeySetControlUI* panel = ActiveKeySetPanel()) {
        panel->ShowCurrentKey();
    }
    ForgetKeyEdit();
    SetKeyEditState(false, true);
}

int CMainWnd::WriteKeyMacros(COlvaneUSBDevice* device) {
    return device->WriteMacros(device->GetUsedMacros());
}

void CMainWnd::SaveKeySettings() {
    COlvaneUSBDevice* page = ActiveKeyPage();
    if (!page) {
        SetKeyEditState(false, true);
        return;
    }
    int result = WriteKeyMacros(page);
    if (result > 0) {
        // The selected key gives up its new assignment and the image is built once more; a
        // second overflow cannot be helped by this key and ends the save with nothing written.
        ShowMacroOverflow(result);
        if (!IsStillActiveDevice(page))
            return;
        if (CKeySetControlUI* panel = ActiveKeySetPanel())
            panel->ShowDefaultKey();
        ApplyKeySetting();
        result = WriteKeyMacros(page);
        if (result > 0) {
            DebugLogF(L"SaveKeySettings: the macros still exceed the memory by %d events; nothing written",
                      result);
            return;
        }
    }
    if (result == -1) {
        // The key table must not name macros the device does not hold: the edit stays pending.
        ShowMainMessage(L"message_text_7", 0);
        return;
    }
    // A table the device did not take leaves the edit pending and the profile as it was saved.
    if (!WriteProfileKeyTableOf(page))
        return;
    // The edit joins the profile document here and nowhere else: other saves keep the saved keys.
    SetKeyRecordsOf(page, KeyRecordsOf(page));
    page->SaveProfile();
    if (auto* keyboard = dynamic_cast<COlvaneKeyboardDevice*>(page))
        keyboard->MarkChangedKeys();
    else if (auto* mouse = dynamic_cast<COlvaneMouseDevice*>(page))
        mouse->MarkChangedKeys();
    ForgetKeyEdit();
    SetKeyEditState(false, true);
}

void CMainWnd::OnKeyFunctionSelect() {
    CKeySetControlUI* panel = ActiveKeySetPanel();
    if (!panel)
        return;
    const int item = panel->GetFunctionItem(panel->GetFunctionSel());
    panel->SelectFunctionPage(item);
    if (item == KEYSET_ITEM_KEYBOARD) {
        panel->SetKeyboardText(L"");
        panel->SelectComboKeyCheck(-1);
    }
}

void CMainWnd::OnMacroPlayModeSelect() {
    if (CKeySetControlUI* panel = ActiveKeySetPanel())
        panel->ShowMacroCycle(panel->GetPlayModeSel() == kKeySetRepeatPlayMode);
}

void CMainWnd::SelectComboKey(int n) {
    if (CKeySetControlUI* panel = ActiveKeySetPanel())
        panel->SelectComboKeyCheck(n);
    ApplyKeySetting();
}

void CMainWnd::ToggleFnLayer() {
    auto* keyboard = dynamic_cast<COlvaneKeyboardDevice*>(ActiveKeyPage());
    if (!keyboard)
        return;
    keyboard->SetFnKeysetFlag(keyboard->GetFnKeysetFlag() ? 0 : 1);
    keyboard->SaveProfile();
    keyboard->RefreshPage();
}

void CMainWnd::StartMacroRecord() {
    CMacroControlUI* editor = ActiveMacroPanel();
    BeginMacroRecord(editor && editor->IsFixedDelayChecked() ? 2 : 1, 4);
}

void CMainWnd::BeginMacroRecord(int delayMode, int hookType) {
    m_RecordingPage = nullptr;
    if (CMacroControlUI* editor = ActiveMacroPanel())
        editor->BeginRecord(delayMode);
    EnableInputCapture(hookType, true, true, true);
}

void CMainWnd::StopMacroRecord() {
    if (CMacroControlUI* editor = ActiveMacroPanel())
        editor->EndRecord();
    EnableInputCapture(4, false, true, true);
    m_RecordingPage = nullptr;
    m_RecordingEditor = nullptr;
    SaveMacro();
}

void CMainWnd::AddMacro() {
    COlvaneUSBDevice* page = ActiveKeyPage();
    if (ShowMainMessage(L"message_text_28", 1) != 1 || !page || !IsStillActiveDevice(page))
        return;
    CMacroControlUI* editor = ActiveMacroPanel();
    if (!editor)
        return;
    const CDuiString name = editor->AddMacro();
    if (name.IsEmpty()) {
        FollowReloadedMacros(page, editor);
        return;
    }
    if (CKeySetControlUI* panel = ActiveKeySetPanel())
        panel->AddMacroItem(name.GetData());
    page->LoadNameLists();
}

void CMainWnd::RenameMacro() {
    COlvaneUSBDevice* page = ActiveKeyPage();
    CMacroControlUI* editor = ActiveMacroPanel();
    if (!page || !editor)
        return;
    int index = -1;
    const bool selected = editor->GetSelectedMacroIndex() >= 0;
    const CDuiString name = editor->RenameMacro(index);
    if (index < 0) {
        // No index and no blank-name answer: the library could not be written.
        if (!FollowReloadedMacros(page, editor) && selected && name.IsEmpty())
            ShowMainMessage(L"rename_failed_text", 0);
        return;
    }
    if (name.IsEmpty()) {
        ShowMainMessage(L"message_text_5", 0);
        return;
    }
    if (CKeySetControlUI* panel = ActiveKeySetPanel())
        panel->RenameMacroItem(index, name.GetData());
    page->LoadNameLists();
    RefreshKeyLabelsOf(page);
}

void CMainWnd::DeleteMacro() {
    COlvaneUSBDevice* page = ActiveKeyPage();
    if (!page || ShowMainMessage(L"message_text_4", 1) != 1 || !IsStillActiveDevice(page))
        return;
    CMacroControlUI* editor = ActiveMacroPanel();
    CBasicProfiledata* document = ProfileDocumentOf(page);
    const int m = editor ? editor->GetSelectedMacroIndex() : -1;
    if (m < 0 || !document)
        return;
    if (UsesMacro(KeyRecordsOf(page), m) &&
        (ShowMainMessage(L"message_text_2", 1) != 1 || !IsStillActiveDevice(page)))
        return;

    // The keys as saved, which the file and the device hold: a pending edit lives in memory only,
    // and a cancel goes back to them.
    const bool editPending = m_KeyEditDevice == page && m_KeyEditProfile == page->GetProfilePath();
    std::vector<KeyAssignmentRecord> saved = editPending ? m_KeyEditSnapshot : KeyRecordsOf(page);
    CDeviceProfileUI* strip = page->GetDeviceProfilePanel();
    const ProfileFile current{page->GetProfilePath(),
                              strip ? ProfileNameAt(*strip, strip->GetSelectedIndex()) : std::wstring()};

    // Every file to be renumbered reads and can be written before the library changes.
    std::vector<ProfileFile> others;
    ProfileFile refused;
    std::vector<KeyAssignmentRecord> probe = saved;
    if (strip && !FindProfilesToRenumber(*strip, *document, m, others, refused)) {
        ShowMainMessageWith(L"macro_delete_profile_text", refused.name);
        return;
    }
    if (RenumberMacroKeys(probe, m) && !JsonFileHelper::CanReplace(current.path)) {
        ShowMainMessageWith(L"macro_delete_profile_text", current.name);
        return;
    }

    // The library first: the keys are renumbered only for a macro that is really gone.
    const int removed = editor->DeleteMacro();
    if (removed < 0) {
        if (!FollowReloadedMacros(page, editor))
            ShowMainMessage(L"macro_delete_failed", 0);
        return;
    }
    std::wstring unwritten;
    for (const ProfileFile& other : others) {
        bool written = document->ReadSecondaryProfile(other.path);
        if (written) {
            std::vector<KeyAssignmentRecord> list = document->GetSecondaryKeyList();
            RenumberMacroKeys(list, removed);
            SetSecondaryKeyRecordsOf(page, list);
            written = document->SaveSecondary(other.path);
        }
        if (!written && unwritten.empty())
            unwritten = other.name;
    }
    const bool savedChanged = RenumberMacroKeys(saved, removed);
    std::vector<KeyAssignmentRecord> memory = KeyRecordsOf(page);
    const bool memoryChanged = editPending ? RenumberMacroKeys(memory, removed) : savedChanged;
    if (editPending)
        m_KeyEditSnapshot = saved;
    if (savedChanged) {
        SetKeyRecordsOf(page, saved);
        if (!document->SaveProfile() && unwritten.empty())
            unwritten = current.name;
    }
    if (CKeySetControlUI* panel = ActiveKeySetPanel())
        panel->RemoveMacroItem(removed);
    page->LoadNameLists();
    if (!unwritten.empty())
        ShowMainMessageWith(L"macro_renumber_failed_text", unwritten);

    // The device gets the keys as saved; a pending edit goes with its own save.
    bool sent = true;
    if (savedChanged && IsStillActiveDevice(page)) {
        sent = WriteUsedMacros(page);
        if (sent)
            page->WriteProfileKeyTable(0);
    }
    if (editPending && memoryChanged && m_KeyEditDevice == page) {
        SetKeyRecordsOf(page, memory);
        document->SetKeyList(saved);
    }
    if (memoryChanged || savedChanged) {
        RefreshKeyLabelsOf(page);
        // A device that did not take the keys waits for the next "key_butt_prosave".
        SetKeyEditState(false, sent && !editPending);
    }
}

void CMainWnd::SaveMacro() {
    if (CMacroControlUI* editor = ActiveMacroPanel())
        editor->SaveMacro();
}

void CMainWnd::CancelMacroEdit() {
    if (CMacroControlUI* editor = ActiveMacroPanel())
        editor->CancelMacroEdit();
}

void CMainWnd::OnMacroSelect() {
    COlvaneUSBDevice* page = ActiveKeyPage();
    CMacroControlUI* editor = ActiveMacroPanel();
    if (!editor)
        return;
    // A recording that ended without its stop button left its rows unsaved: the user says whether
    // they go into their own macro before another one is shown.
    if (editor->HasUnsavedRecording()) {
        const bool save = ShowMainMessage(L"macro_record_unsaved_text", 1) == 1;
        if (!IsStillActiveDevice(page))
            return;
        if (!editor->LeaveUnsavedRecording(save)) {
            ShowMainMessage(L"macro_save_failed_text", 0);
            return;
        }
    }
    editor->OnMacroSelected();
}

void CMainWnd::RunMacroEdit(void (CMacroControlUI::*edit)()) {
    if (CMacroControlUI* editor = ActiveMacroPanel()) {
        (editor->*edit)();
        editor->SaveMacro();
    }
}

void CMainWnd::MoveMacroActionUp() {
    RunMacroEdit(&CMacroControlUI::MoveActionUp);
}
void CMainWnd::MoveMacroActionDown() {
    RunMacroEdit(&CMacroControlUI::MoveActionDown);
}
void CMainWnd::MoveMacroActionTop() {
    RunMacroEdit(&CMacroControlUI::MoveActionTop);
}
void CMainWnd::MoveMacroActionBottom() {
    RunMacroEdit(&CMacroControlUI::MoveActionBottom);
}
void CMainWnd::DeleteMacroAction() {
    RunMacroEdit(&CMacroControlUI::DeleteAction);
}
void CMainWnd::DeleteAllMacroActions() {
    RunMacroEdit(&CMacroControlUI::DeleteAllActions);
}

void CMainWnd::InsertMacroMoveHorizontal(bool left) {
    if (CMacroControlUI* editor = ActiveMacroPanel())
        editor->InsertMoveHorizontal(left);
}

void CMainWnd::InsertMacroMoveVertical(bool up) {
    if (CMacroControlUI* editor = ActiveMacroPanel())
        editor->InsertMoveVertical(up);
}

void CMainWnd::BeginMacroRecordFromMenu(int delayMode, int captureMode, bool unlockFirst) {
    COlvaneUSBDevice* page = ActiveKeyPage();
    if (!page)
        return;
    CMacroControlUI* editor = ActiveMacroPanel();
    const bool fixed = editor && editor->IsFixedDelayChecked();
    if (delayMode == 0)
        delayMode = fixed ? 2 : 1;
    if (unlockFirst && fixed)
        SetKeyEditState(true, true);
    BeginMacroRecord(delayMode, captureMode);
}

void CMainWnd::InsertMacroMouseEvent(LPCTSTR button, bool down) {
    CMacroControlUI* editor = ActiveMacroPanel();
    if (!editor || !button)
        return;
    const CDuiString item = CDuiString(button) + (down ? L"_down" : L"_up");
    if (!editor->RunActionMenuItem(item))
        DebugLogF(L"macro menu: no mouse event %s", item.GetData());
}

void CMainWnd::RefreshMacroList() {
    SaveMacro();
    SetKeyEditState(false, false);
}
