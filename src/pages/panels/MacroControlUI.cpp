/*
 * Edits a library of input macros: a list file names the macros, and one action file per macro,
 * named by its Guid, holds the events. A macro's row number is its index in the list file, so
 * adding, renaming and deleting first match the rows against the file, then write it, and only
 * then change the rows. Selecting a macro loads its events into the action list, where each row
 * carries its event as JSON text plus an edit for the delay; saving turns those rows back into a
 * file. While recording, m_Recorder answers each hook event with a plan that is applied to the
 * same rows.
 */
#include "pages/panels/MacroControlUI.h"

#include <windows.h>

#include <climits>
#include <cwctype>
#include <exception>

#include "link/files/DebugLog.h"
#include "link/files/JsonAccess.h"
#include "link/files/TextConvert.h"
#include "pages/panels/MacroTables.h"
#include "hookdll/HookProtocol.h"

using namespace DuiLib;

IMPLEMENT_DUICONTROL(CMacroControlUI)

namespace {

const wchar_t kConfigName[] = L"macro.config";
const wchar_t kMacroExtension[] = L".mac";
const wchar_t kKeyboardStyle[] = L"macro_label_keyboard_style";
const wchar_t kMouseStyle[] = L"macro_label_mouse_style";
const wchar_t kTextStyle[] = L"macro_label_text_style";
const wchar_t kDownStyle[] = L"macro_label_down_style";
const wchar_t kUpStyle[] = L"macro_label_up_style";
constexpr int kRowHeight = 30;
// Largest delay a row is built with: DelayForRow lowers greater values to it, and the row's edit
// takes it as its maximum.
constexpr uint32_t kMaxDelay = 65535;

// The C library's atoi rules on wide text: leading white space, an optional sign, the digits
// up to the first other character; no digits give 0 and overflow stops at the int limits.
int AtoiText(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && iswspace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        // Held at INT_MAX + 1 after each digit, so a text of any length cannot overflow the 64-bit
        // value. The one extra step above INT_MAX is what lets the negative side reach INT_MIN:
        // "-2147483648" stops at 2147483648 and returns INT_MIN, while "99999999999" returns
        // INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) return value > INT_MAX ? INT_MIN : static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// "Delay" as text: a string as it stands, a number as its decimal text, anything else empty.
std::wstring DelayText(const Json::Value& delay) {
    if (delay.isString()) return Utf8ToDuiString(delay.asString()).Str();
    // The whole-number tests have to come before isDouble, which JsonCpp also answers with true
    // for integers. A fraction reaches the last test and is cut, so 12.7 becomes "12".
    if (delay.isInt64()) return std::to_wstring(delay.asInt64());
    if (delay.isUInt64()) return std::to_wstring(delay.asUInt64());
    if (delay.isDouble()) return std::to_wstring(static_cast<long long>(delay.asDouble()));
    return std::wstring();
}

// Also used on whole paths, such as m_UnreadMacroFile. An empty side never matches, so an unset
// path or Guid equals nothing, not even another empty one.
bool SameGuid(const CDuiString& a, const CDuiString& b) {
    // The file system compares names without case, so two spellings name one file.
    return !a.IsEmpty() && ::lstrcmpiW(a.GetData(), b.GetData()) == 0;
}

// An "Events" member an action file may carry: absent, or an array of at most the limit of objects.
bool IsAcceptableEvents(const Json::Value& events) {
    if (events.isNull()) return true;
    if (!events.isArray() || events.size() > static_cast<Json::ArrayIndex>(CMacroControlUI::kMaxImportEvents))
        return false;
    for (const Json::Value& e : events) {
        if (!e.isObject()) return false;
    }
    return true;
}

// Applies a style of the page to a control that is not attached yet: attached controls repaint
// on every attribute, which makes building a long action list slow.
void ApplyStyle(CPaintManagerUI* pm, CControlUI* control, LPCTSTR style) {
    // Without a paint manager or a style of that name the control keeps its defaults; the row is
    // still built and stays usable.
    LPCTSTR value = pm ? pm->GetStyle(style) : nullptr;
    if (value) {
        control->SetAttributeList(value);
    } else {
        DebugLogF(L"macro editor: style %s is not defined\n", style);
    }
}

CListTextElementUI* NameRow(CListUI* list, int index) {
    return dynamic_cast<CListTextElementUI*>(list->GetItemAt(index));
}

// Lays the list out again so that scrolling sees the rows where they are now.
void RelayoutList(CListUI* list) {
    RECT rc = list->GetPos();
    // Setting the list's own rectangle again is what forces the new layout. An empty rectangle
    // means that the list has no place on the page yet, so there is nothing to lay out.
    if (rc.right > rc.left && rc.bottom > rc.top) list->SetPos(rc, false);
}

void ScrollToRow(CListUI* list, int index) {
    RelayoutList(list);
    // An index outside the list means "go to the end". Callers use this on purpose: moving a row
    // to the bottom of a list of 12 passes 12, one past the last index.
    if (index >= 0 && index < list->GetCount()) {
        list->EnsureVisible(index);
    } else {
        list->EndDown();
    }
}

} // namespace

CMacroControlUI::CMacroControlUI() = default;

LPCTSTR CMacroControlUI::GetClass() const {
    return L"MacroControlUI";
}

LPVOID CMacroControlUI::GetInterface(LPCTSTR pstrName) {
    // The interface name is "MacroControl", without the ending that GetClass returns. The cast
    // fixes the pointer type behind the LPVOID, so a caller must cast it back to CMacroControlUI.
    if (NameCompare(pstrName, L"MacroControl") == 0) return static_cast<CMacroControlUI*>(this);
    return CHorizontalLayoutUI::GetInterface(pstrName);
}

SkinControlList CMacroControlUI::SkinControls() {
    return {
        SkinControl<CListExUI>(L"macro_name_list"),       SkinControl<CListUI>(L"macro_action_list"),
        SkinControl<CEditUI>(L"macro_edit_macroname"),    SkinControl<CContainerUI>(L"macro_action_layout"),
        SkinControl<CContainerUI>(L"mouse_move_layout"),  SkinControl<CButtonUI>(L"macro_btn_export"),
        SkinControl<CButtonUI>(L"macro_btn_name_sub"),    SkinControl<CButtonUI>(L"macro_btn_name_edit"),
        SkinControl<CEditUI>(L"mouse_x_left_edit"),       SkinControl<CEditUI>(L"mouse_x_right_edit"),
        SkinControl<CEditUI>(L"mouse_y_up_edit"),         SkinControl<CEditUI>(L"mouse_y_down_edit"),
        SkinControl<COptionUI>(L"macro_check_time"),      SkinControl<CEditUI>(L"macro_fixed_time_edit"),
        SkinControl<CContainerUI>(L"macro_name_tab"),     SkinControl<CContainerUI>(L"macro_tab_macroaction_edit"),
        SkinControl<CContainerUI>(L"macro_tab_macrodelay_edit"), SkinControl<CButtonUI>(L"macro_btn_starredio"),
        SkinControl<CButtonUI>(L"macro_btn_stopredio"),
    };
}

void CMacroControlUI::DoEvent(TEventUI& event) {
    // The timer event still goes on to the base class afterwards; OnScrollTimer leaves ids other
    // than its own alone.
    if (event.Type == UIEVENT_TIMER) OnScrollTimer(static_cast<UINT>(event.wParam));
    CHorizontalLayoutUI::DoEvent(event);
}

// ---- files ----

void CMacroControlUI::SetMacroDir(const CDuiString& folder) {
    // The folder is stored with a closing separator because paths are made by plain joining:
    // "D:\lib" becomes "D:\lib\" and then "D:\lib\macro.config". An empty folder stays empty,
    // which the path methods below take as "no library".
    m_MacroDir = folder;
    if (!m_MacroDir.IsEmpty()) {
        wchar_t last = m_MacroDir.Str().back();
        if (last != L'\\' && last != L'/') m_MacroDir += L"\\";
    }
}

CDuiString CMacroControlUI::ConfigPath() const {
    // Without the folder the name would resolve against the process's current folder.
    return m_MacroDir.IsEmpty() ? CDuiString() : m_MacroDir + kConfigName;
}

CDuiString CMacroControlUI::MacroFilePath(const CDuiString& guid) const {
    if (m_MacroDir.IsEmpty() || guid.IsEmpty()) return CDuiString();
    // The Guid is text read from a file and becomes part of a path, so a value with folder parts
    // in it must not get through. Callers treat the empty result as "this macro has no file" and
    // do not touch the disk.
    if (!IsPlainFileName(guid)) {
        DebugLogF(L"macro editor: Guid '%s' is not a plain file name; its file is not used\n", guid.GetData());
        return CDuiString();
    }
    return m_MacroDir + guid + kMacroExtension;
}

// The result has three states. A missing file gives a null root that is not broken, which is a
// library still to be started. An existing file that does not parse, is no object or lists too
// many macros gives a null root marked broken. A MacroInfo that is no array keeps the root but is
// marked broken too. The mark makes WriteConfig keep a copy before it replaces the file.
CMacroControlUI::ConfigDocument CMacroControlUI::ReadConfig() {
    ConfigDocument doc;
    CDuiString path = ConfigPath();
    doc.root = m_JsonFile.ReadJsonFile(path);
    if (doc.root.isNull()) {
        doc.broken = JsonFileHelper::FileExists(path);
    } else if (!doc.root.isObject()) {
        doc.broken = true;
        doc.root = Json::Value();
    } else {
        const Json::Value& info = JsonAccess::Peek(doc.root, "MacroInfo");
        doc.broken = !info.isNull() && !info.isArray();
        if (info.isArray() && info.size() > static_cast<Json::ArrayIndex>(kMaxListedMacros)) {
            DebugLogF(L"macro editor: %s lists %u macros, more than any library holds; not read\n",
                      path.GetData(), info.size());
            doc.broken = true;
            // Has to follow the last use of info, which refers into the root being replaced here.
            doc.root = Json::Value();
        }
    }
    if (doc.broken) DebugLogF(L"macro editor: %s is not a readable macro list\n", path.GetData());
    return doc;
}

// True means that doc may be changed by row index. False means that the rows did not match the
// file and were read again, so the caller must stop without changing anything: the index it
// started from may now belong to another macro.
bool CMacroControlUI::ReadConfigForRows(ConfigDocument& doc) {
    doc = ReadConfig();
    const Json::Value& info = JsonAccess::Peek(doc.root, "MacroInfo");
    if (doc.root.isNull() || doc.broken) {
        // Nothing readable to compare with: the rows' own list is what gets written back.
        const bool broken = doc.broken;
        // m_RowsConfig is the list as last loaded or written, so its entries stand in the order of
        // the rows. The broken mark is carried over, because the bad file on disk still needs its
        // copy before the write.
        doc.root = m_RowsConfig;
        doc.broken = broken;
        return true;
    }
    CListExUI* list = m_NameList.Get(this);
    // The match goes by count and by the Guid at each place; names are not compared. Two entries
    // that swapped places keep the count but differ at the first of them, and that is enough to
    // refuse.
    bool same = list && static_cast<int>(info.size()) == list->GetCount();
    for (int i = 0; same && i < list->GetCount(); ++i) {
        CControlUI* row = list->GetItemAt(i);
        const CDuiString rowGuid = row ? row->GetUserData() : CDuiString();
        const CDuiString guid = Utf8ToDuiString(JsonAccess::ToText(JsonAccess::Peek(info[i], "Guid")));
        // The plain comparison is needed beside SameGuid for entries without a Guid: there both
        // sides are empty, which SameGuid rejects although the row and the entry do belong
        // together.
        same = rowGuid == guid || SameGuid(rowGuid, guid);
    }
    if (same)
        return true;
    // The rows came from another list (one that did not read when the page was built, say): a
    // row's place would name another macro, and keys play macros by their place.
    DebugLogF(
        L"macro editor: %s lists other macros than the rows; the rows are read again, nothing is changed\n",
        ConfigPath().GetData());
    LoadMacroList();
    // Tells a refused change that reloaded the list from other failures, which return the same
    // empty or -1 result. The public methods that change the list clear it first, so it describes
    // the latest call only.
    m_ListReloaded = true;
    return false;
}

bool CMacroControlUI::WriteConfig(const ConfigDocument& doc) {
    CDuiString path = ConfigPath();
    if (path.IsEmpty())
        return false;
    // The write below replaces the file, so a list that did not read is copied aside first. If no
    // copy can be made, the file is left alone and the change fails.
    if (doc.broken && !JsonFileHelper::KeepBadCopy(path)) {
        DebugLogF(L"macro editor: %s is left as it is\n", path.GetData());
        return false;
    }
    if (!m_JsonFile.WriteJsonFile(path, doc.root)) {
        DebugLogF(L"macro editor: cannot write %s\n", path.GetData());
        return false;
    }
    return true;
}

std::string CMacroControlUI::NewGuid() {
    std::string id = m_JsonFile.MakeTimeStampId();
    CListExUI* list = m_NameList.Get(this);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        CDuiString wide = Utf8ToDuiString(id);
        // Both places are checked because either can hold an id alone: a file may be left without
        // an entry, and a listed macro may have no file. Ids made from a time stamp can repeat
        // when asked for quickly, hence the new tries.
        bool taken = JsonFileHelper::FileExists(m_MacroDir + wide + kMacroExtension);
        for (int i = 0; list && !taken && i < list->GetCount(); ++i) {
            CControlUI* row = list->GetItemAt(i);
            taken = row && row->GetUserData() == wide;
        }
        if (!taken) break;
        id = m_JsonFile.MakeTimeStampId();
    }
    return id;
}

// ---- library ----

void CMacroControlUI::LoadMacroList() {
    if (m_MacroDir.IsEmpty()) return;
    CListExUI* list = m_NameList.Get(this);
    if (!list) return;
    // Filled from scratch, so that a second load cannot put the rows out of step with the file.
    if (list->GetCount() > 0) {
        list->RemoveAll();
        // With the rows gone nothing is selected, so this call takes its short branch: it blanks
        // the name edit and empties the action list.
        OnMacroSelected();
        EnableMacroControls(false);
    }
    m_MacroNames.clear();
    ConfigDocument doc = ReadConfig();
    // Kept even when nothing was read, so that the stored list and the rows always describe the
    // same load; ReadConfigForRows falls back on it.
    m_RowsConfig = doc.root;
    const Json::Value& info = JsonAccess::Peek(doc.root, "MacroInfo");
    if (!info.isArray()) return;
    for (const Json::Value& entry : info) {
        CDuiString name = Utf8ToDuiString(JsonAccess::ToText(JsonAccess::Peek(entry, "MacroName")));
        CDuiString guid = Utf8ToDuiString(JsonAccess::ToText(JsonAccess::Peek(entry, "Guid")));
        // An unusable Guid is only logged and its row is added all the same. Leaving it out would
        // shift the later rows against their entries in the file, and the row number is used as
        // the index there.
        if (!guid.IsEmpty() && !IsPlainFileName(guid))
            DebugLogF(L"macro editor: macro '%s' names no usable file ('%s')\n", name.GetData(), guid.GetData());
        auto* row = new CListTextElementUI;
        row->SetFixedHeight(kRowHeight);
        row->SetText(0, name.GetData());
        row->SetUserData(guid.GetData());
        list->Add(row);
        m_MacroNames.push_back(name);
    }
}

void CMacroControlUI::EnableMacroControls(bool enable) {
    CControlUI* controls[] = {m_ActionLayout.Get(this), m_MoveLayout.Get(this), m_ExportButton.Get(this),
                              m_DeleteButton.Get(this), m_RenameButton.Get(this)};
    for (CControlUI* c : controls) {
        if (c) c->SetEnabled(enable);
    }
}

CDuiString CMacroControlUI::SelectedGuid() {
    CListExUI* list = m_NameList.Get(this);
    if (!list || list->GetCurSel() < 0) return CDuiString();
    CControlUI* row = list->GetItemAt(list->GetCurSel());
    return row ? row->GetUserData() : CDuiString();
}

void CMacroControlUI::OnMacroSelected() {
    CListExUI* list = m_NameList.Get(this);
    if (!list) return;
    CEditUI* nameEdit = m_NameEdit.Get(this);
    const int selected = list->GetCurSel();
    if (selected < 0) {
        if (nameEdit) nameEdit->SetText(L" ");
        if (CListUI* actions = m_ActionList.Get(this)) actions->RemoveAll();
        return;
    }
    CDuiString guid = SelectedGuid();
    if (guid.IsEmpty()) return;
    EnableMacroControls(true);
    // Remembers whose actions the list shows. The selection cannot serve for that, since it may
    // already have moved on when LeaveUnsavedRecording asks.
    m_ShownGuid = guid;
    CDuiString path = MacroFilePath(guid);
    if (!path.IsEmpty()) {
        LoadMacroFile(path);
    } else if (CListUI* actions = m_ActionList.Get(this)) {
        // Without a usable file the list is emptied, or the actions of the macro shown before
        // would stand under this macro's name.
        actions->RemoveAll();
    }
    ConfigDocument doc = ReadConfig();
    // The name is taken from the file at the row's index rather than from the row, which also
    // drops an edited but unsaved name when CancelMacroEdit calls this method.
    const Json::Value& entry = JsonAccess::PeekAt(JsonAccess::Peek(doc.root, "MacroInfo"), selected);
    if (nameEdit) nameEdit->SetText(Utf8ToDuiString(JsonAccess::ToText(JsonAccess::Peek(entry, "MacroName"))));
}

int CMacroControlUI::GetSelectedMacroIndex() {
    CListExUI* list = m_NameList.Get(this);
    if (!list || list->GetCount() == 0) return -1;
    return list->GetCurSel();
}

bool CMacroControlUI::IsNameListed(const CDuiString& name) {
    CListExUI* list = m_NameList.Get(this);
    for (int i = 0; list && i < list->GetCount(); ++i) {
        CListTextElementUI* row = NameRow(list, i);
        if (row && NameCompare(row->GetText(0).GetData(), name.GetData()) == 0) return true;
    }
    return false;
}

CDuiString CMacroControlUI::AppendMacro(const CDuiString& name, const std::string& guid) {
    CListExUI* list = m_NameList.Get(this);
    if (!list) return CDuiString();
    const int n = list->GetCount();
    // The list file is written first, so that a failed write leaves the list as it was.
    ConfigDocument doc;
    if (!ReadConfigForRows(doc))
        return CDuiString();
    // The rows and the entries match in number at this point, so index n is the first free one:
    // with three rows the new entry becomes number 3. The reference points into doc.root and is
    // valid only while that value is not replaced.
    Json::Value& entry = JsonAccess::SlotAt(JsonAccess::Slot(doc.root, "MacroInfo"), static_cast<Json::ArrayIndex>(n));
    JsonAccess::Slot(entry, "MacroName") = WideToUtf8(name.GetData());
    JsonAccess::Slot(entry, "Guid") = guid;
    if (!WriteConfig(doc)) return CDuiString();
    // Follows the write, so that the stored list never runs ahead of the disk when the write
    // fails.
    m_RowsConfig = doc.root;

    auto* row = new CListTextElementUI;
    row->SetFixedHeight(kRowHeight);
    list->Add(row);
    row->SetText(0, name.GetData());
    row->SetUserData(Utf8ToDuiString(guid).GetData());
    // Selected without a notification, which is why OnMacroSelected is called directly afterwards
    // to load the actions and the name.
    list->SelectItem(n, false, false);
    OnMacroSelected();
    return name;
}

CDuiString CMacroControlUI::AddMacro() {
    m_ListReloaded = false;
    CListExUI* list = m_NameList.Get(this);
    if (!list || list->GetCount() >= kMaxMacros) return CDuiString();
    list->InitListCtrl();
    CDuiString name;
    // Takes the lowest free number: with macro_1 and macro_3 listed the new name is macro_2. The
    // search ends because the list is finite.
    for (int k = 1;; ++k) {
        name.Format(L"macro_%d", k);
        if (!IsNameListed(name)) break;
    }
    // AppendMacro leaves the new row selected, and the file it does not have yet leaves the action
    // list empty. The save below relies on both: SelectedGuid names the new macro, and no events
    // are written.
    CDuiString added = AppendMacro(name, NewGuid());
    // The empty action file is written at once: a key given this macro before its first save
    // would otherwise name a macro whose file is missing, and the key save refuses those.
    if (!added.IsEmpty() && !SaveMacroFile(MacroFilePath(SelectedGuid())))
        DebugLogF(L"macro editor: the action file of '%s' could not be written\n", added.GetData());
    return added;
}

CDuiString CMacroControlUI::ImportName(const CDuiString& title) {
    if (IsBlankText(title)) {
        CDuiString name;
        for (int k = 1;; ++k) {
            name.Format(L"macro_%d", k);
            if (!IsNameListed(name)) return name;
        }
    }
    // Suffixes accumulate: Fire with Fire and Fire_1 listed becomes Fire_1_2.
    CDuiString name = title;
    for (int k = 1; IsNameListed(name); ++k) {
        CDuiString suffix;
        suffix.Format(L"_%d", k);
        name += suffix;
    }
    return name;
}

// Adds only the list entry and the row, named after the file that ImportMacro last accepted; it
// writes no action file.
CDuiString CMacroControlUI::AddImportedMacro() {
    m_ListReloaded = false;
    CListExUI* list = m_NameList.Get(this);
    if (!list || list->GetCount() >= kMaxMacros) return CDuiString();
    list->InitListCtrl();
    return AppendMacro(ImportName(JsonFileHelper::FileTitle(m_ImportPath)), NewGuid());
}

// The result is read from both values. The new name with its index means success, and "IsEmpty"
// means that the edit was blank. An empty text with an index of 0 or more means that the name is
// taken, and an empty text with -1 is any other failure.
CDuiString CMacroControlUI::RenameMacro(int& index) {
    index = -1;
    m_ListReloaded = false;
    CListExUI* list = m_NameList.Get(this);
    CEditUI* nameEdit = m_NameEdit.Get(this);
    if (!list || !nameEdit || list->GetCurSel() < 0) return CDuiString();
    const int selected = list->GetCurSel();
    CDuiString name = nameEdit->GetText();
    if (IsBlankText(name)) return CDuiString(L"IsEmpty");
    // The selected row is part of the search, so confirming a name without changing it also ends
    // here as taken.
    if (IsNameListed(name)) {
        index = selected;
        return CDuiString();
    }
    CListTextElementUI* row = NameRow(list, selected);
    if (!row) return CDuiString();
    ConfigDocument doc;
    if (!ReadConfigForRows(doc))
        return CDuiString();
    Json::Value& entry =
        JsonAccess::SlotAt(JsonAccess::Slot(doc.root, "MacroInfo"), static_cast<Json::ArrayIndex>(selected));
    // Only the name in the list changes. The Guid stays, so the action file keeps its path, and
    // the name stored inside that file follows at the next save.
    JsonAccess::Slot(entry, "MacroName") = WideToUtf8(name.GetData());
    if (!WriteConfig(doc)) return CDuiString();
    m_RowsConfig = doc.root;
    row->SetText(0, name.GetData());
    index = selected;
    nameEdit->SetText(name.GetData());
    return name;
}

// Returns the index that was removed, which the caller needs to move later indexes down by one, or
// -1 when nothing was removed.
int CMacroControlUI::DeleteMacro() {
    m_ListReloaded = false;
    CListExUI* list = m_NameList.Get(this);
    if (!list || list->GetCurSel() < 0 || list->GetCount() == 0) return -1;
    const int selected = list->GetCurSel();
    CDuiString guid = SelectedGuid();

    // The entry at the row must carry the row's Guid: the keys after it are renumbered.
    ConfigDocument doc;
    if (!ReadConfigForRows(doc))
        return -1;
    Json::Value& info = JsonAccess::Slot(doc.root, "MacroInfo");
    if (!info.isArray()) info = Json::Value(Json::arrayValue);
    if (selected < static_cast<int>(info.size())) {
        Json::Value removed;
        info.removeIndex(static_cast<Json::ArrayIndex>(selected), &removed);
    }
    // Nothing is removed unless the shorter list reached the disk: later macros' indexes move.
    if (!WriteConfig(doc)) return -1;
    m_RowsConfig = doc.root;

    // Two entries can carry the same Guid and so share one action file; the file may go only with
    // the last entry that names it. The search runs over the shortened list, so the removed entry
    // does not count.
    bool stillNamed = false;
    for (const Json::Value& entry : info)
        stillNamed = stillNamed ||
                     SameGuid(guid, Utf8ToDuiString(JsonAccess::ToText(JsonAccess::Peek(entry, "Guid"))));
    CDuiString path = MacroFilePath(guid);
    if (stillNamed) {
        DebugLogF(L"macro editor: %s is kept, another macro of the list names it\n", path.GetData());
    } else if (!path.IsEmpty() && JsonFileHelper::FileExists(path) && !::DeleteFileW(path.GetData())) {
        DebugLogF(L"macro editor: cannot delete %s (%lu)\n", path.GetData(), ::GetLastError());
    }

    list->RemoveAt(selected);
    if (CListUI* actions = m_ActionList.Get(this)) actions->RemoveAll();
    if (list->GetCount() > 0) {
        list->SelectItem(0, false, false);
        OnMacroSelected();
    }
    CEditUI* nameEdit = m_NameEdit.Get(this);
    if (nameEdit) {
        // Index 0 of the shortened list is the row that was just selected. With no macros left the
        // edit is cleared further down.
        nameEdit->SetText(Utf8ToDuiString(JsonAccess::ToText(JsonAccess::Peek(JsonAccess::PeekAt(info, 0), "MacroName"))));
    }
    if (list->GetCount() == 0) {
        EnableMacroControls(false);
        if (nameEdit) nameEdit->SetText(L"");
    }
    return selected;
}

void CMacroControlUI::SaveMacro() {
    SaveSelectedMacro();
}

void CMacroControlUI::SaveSelectedMacro() {
    CDuiString path = MacroFilePath(SelectedGuid());
    if (path.IsEmpty()) return;
    SaveMacroFile(path);
}

// The path must be the file of the selected row, since the name and the Guid written into it are
// taken from that row.
bool CMacroControlUI::SaveMacroFile(const CDuiString& path) {
    CListExUI* list = m_NameList.Get(this);
    return list && WriteActions(list->GetCurSel(), path);
}

// True means that the shown macro may be left. With save set, the recording is first written to
// the macro it was made for, and a failure returns false. Without save only the mark is cleared;
// the rows stay in the list until other actions are loaded.
bool CMacroControlUI::LeaveUnsavedRecording(bool save) {
    if (!m_UnsavedRecording)
        return true;
    if (save) {
        CListExUI* list = m_NameList.Get(this);
        int row = -1;
        // The macro is searched by its Guid because the user may have selected another row
        // already. If it is no longer listed there is nowhere to save to, and the result is false.
        for (int i = 0; list && i < list->GetCount() && row < 0; ++i) {
            CControlUI* item = list->GetItemAt(i);
            if (item && SameGuid(item->GetUserData(), m_ShownGuid))
                row = i;
        }
        const CDuiString path = row >= 0 ? MacroFilePath(m_ShownGuid) : CDuiString();
        if (path.IsEmpty() || !WriteActions(row, path)) {
            // The rows stay shown with the macro they were recorded for.
            if (row >= 0)
                list->SelectItem(row, false, false);
            return false;
        }
    }
    m_UnsavedRecording = false;
    return true;
}

bool CMacroControlUI::WriteActions(int nameIndex, const CDuiString& path) {
    CListExUI* list = m_NameList.Get(this);
    if (!list || nameIndex < 0)
        return false;
    CListTextElementUI* nameRow = NameRow(list, nameIndex);
    CDuiString guid = nameRow ? nameRow->GetUserData() : CDuiString();
    if (!nameRow || guid.IsEmpty()) return false;

    Json::Value file(Json::objectValue);
    file["MacroName"] = WideToUtf8(nameRow->GetText(0).GetData());
    file["Guid"] = WideToUtf8(guid.GetData());
    Json::Value events(Json::arrayValue);
    CListUI* actions = m_ActionList.Get(this);
    for (int i = 0; actions && i < actions->GetCount(); ++i) {
        auto* row = dynamic_cast<CContainerUI*>(actions->GetItemAt(i));
        if (!row) continue;
        // Child 2 is the delay edit, by the order in which BuildActionRow adds the children.
        auto* delayEdit = dynamic_cast<CEditUI*>(row->GetItemAt(2));
        std::wstring delayText = delayEdit ? delayEdit->GetText().Str() : std::wstring(L"0");
        if (delayText.empty()) {
            delayText = L"0";
            // An empty text can only come from a real edit, as a missing one gave "0" above, so
            // the pointer is valid here. The user sees the 0 that is saved.
            delayEdit->SetText(L"0");
        }
        // Going through a number brings the text into one form: "007" is stored as "7". The file
        // keeps delays as strings, and DelayText reads those back.
        std::string delay = std::to_string(AtoiText(delayText));

        // A row without a readable event is left out; the rows after it still are saved.
        Json::Value event;
        const CDuiString& text = row->GetUserData();
        if (text.IsEmpty() || !JsonFileHelper::ParseJsonText(WideToUtf8(text.GetData()), event) ||
            !event.isObject()) {
            DebugLogF(L"macro editor: action row %d holds no event; not saved\n", i);
            continue;
        }
        // The edit decides the delay, since the user types there while the event text in the row
        // still holds the older value.
        event["Delay"] = delay;
        events.append(event);
        // The row's event text is brought up to date as well, because MoveAction rebuilds a row
        // from that text and not from its edit.
        row->SetUserData(Utf8ToDuiString(JsonFileHelper::StyledText(event)).GetData());
    }
    // A macro without actions gets no "Events" member at all; LoadMacroFile takes its absence as
    // an empty macro, not as an unreadable one.
    if (!events.empty()) file["Events"] = events;
    file["Version"] = 64;
    // A file shown in part (or not at all) would lose the rest to this write.
    const bool overUnread = SameGuid(m_UnreadMacroFile, path) && JsonFileHelper::FileExists(path);
    if (overUnread && !JsonFileHelper::KeepBadCopy(path)) {
        DebugLogF(L"macro editor: %s did not read whole and no copy could be kept; not saved\n",
                  path.GetData());
        return false;
    }
    if (!m_JsonFile.WriteJsonFile(path, file)) {
        DebugLogF(L"macro editor: cannot write %s\n", path.GetData());
        return false;
    }
    // The file now holds just what the list shows, so the next save needs no copy.
    if (SameGuid(m_UnreadMacroFile, path))
        m_UnreadMacroFile = CDuiString();
    // A recording counts as saved only if the macro written is the one whose actions are shown.
    if (SameGuid(guid, m_ShownGuid))
        m_UnsavedRecording = false;
    return true;
}

void CMacroControlUI::CancelMacroEdit() {
    OnMacroSelected();
}

CDuiString CMacroControlUI::ImportMacro(const CDuiString& path) {
    m_ListReloaded = false;
    if (path.IsEmpty()) return CDuiString();
    CListExUI* list = m_NameList.Get(this);
    if (!list || list->GetCount() >= kMaxMacros || m_MacroDir.IsEmpty()) return CDuiString();

    // The file is checked whole before anything is added, and exactly what was checked is copied.
    std::string bytes;
    if (!JsonFileHelper::ReadWholeFile(path, bytes)) {
        DebugLogF(L"macro editor: cannot read %s; nothing imported\n", path.GetData());
        return CDuiString();
    }
    Json::Value root;
    if (!JsonFileHelper::ParseJsonText(bytes, root) || !root.isObject() ||
        !IsAcceptableEvents(JsonAccess::Peek(root, "Events"))) {
        DebugLogF(L"macro editor: %s is not a macro file; nothing imported\n", path.GetData());
        return CDuiString();
    }

    // Set only after the checks, so a refused file does not change the name that AddImportedMacro
    // would use.
    m_ImportPath = path;
    list->InitListCtrl();
    CDuiString name = ImportName(JsonFileHelper::FileTitle(path));
    std::string guid = NewGuid();
    CDuiString target = MacroFilePath(Utf8ToDuiString(guid));
    // The action file goes out before the list entry, so that a failure in between cannot leave an
    // entry without a file. The bytes are unchanged, so any names inside still belong to the
    // source; the library goes by the file name and the list entry instead.
    if (target.IsEmpty() || !JsonFileHelper::WriteFileReplacing(target, bytes)) {
        DebugLogF(L"macro editor: cannot write %s; nothing imported\n", target.GetData());
        return CDuiString();
    }
    CDuiString added = AppendMacro(name, guid);
    // Without an entry nothing refers to the new file, so it is taken back. On success it was
    // already loaded and shown when AppendMacro selected its row.
    if (added.IsEmpty()) ::DeleteFileW(target.GetData());
    return added;
}

// Copies the file on disk, so changes in the action list are exported only after a save.
bool CMacroControlUI::ExportMacro(const CDuiString& path) {
    if (path.IsEmpty()) return false;
    CDuiString source = MacroFilePath(SelectedGuid());
    if (source.IsEmpty()) return false;
    if (!JsonFileHelper::FileExists(source)) {
        DebugLogF(L"macro editor: %s was never saved; nothing exported\n", source.GetData());
        return false;
    }
    if (!JsonFileHelper::CopyFileReplacing(source, path)) {
        DebugLogF(L"macro editor: cannot export to %s\n", path.GetData());
        return false;
    }
    return true;
}

// ---- action list ----

uint32_t CMacroControlUI::DelayForRow(const Json::Value& delay) {
    // The unsigned cast sends negative numbers to the top of the range, where the limit catches
    // them: "-1" becomes 4294967295 and then 65535, just as 70000 becomes 65535. Text without
    // digits gives 0.
    uint32_t value = static_cast<uint32_t>(AtoiText(DelayText(delay)));
    return value > kMaxDelay ? kMaxDelay : value;
}

// Builds a detached row, which belongs to the caller until it is added to the list. The event
// supplies what is shown, while userData is stored as it is; they are separate so that a row whose
// text does not parse can be rebuilt without losing that text.
CListContainerElementUI* CMacroControlUI::BuildActionRow(const Json::Value& event, const CDuiString& userData) {
    auto* row = new CListContainerElementUI;
    row->SetName(L"macro_action");
    row->SetChildVAlign(DT_VCENTER);
    row->SetFixedHeight(kRowHeight);
    CPaintManagerUI* pm = GetManager();
    auto* keyLabel = new CLabelUI;
    auto* arrowLabel = new CLabelUI;
    auto* delayEdit = new CEditUI;
    // The order of the three children is fixed: WriteActions and ApplyRecordPlan fetch the delay
    // edit as child 2.
    row->Add(keyLabel);
    row->Add(arrowLabel);
    row->Add(delayEdit);

    const int type = JsonAccess::ToInt(JsonAccess::Peek(event, "Type"));
    const int button = JsonAccess::ToInt(JsonAccess::Peek(event, "Button"));
    // Anything but exactly "down", a missing action included, counts as up.
    const bool down = JsonAccess::ToText(JsonAccess::Peek(event, "Action")) == "down";
    // Moves show their distance where buttons and keys show their direction.
    const bool isMove = type >= 2 && type <= 5;
    ApplyStyle(pm, arrowLabel, isMove ? kTextStyle : down ? kDownStyle : kUpStyle);
    // The distance is shown for types 4 and 5, where Button holds the number of steps and not a
    // button.
    if (type == 4 || type == 5) arrowLabel->SetText(std::to_wstring(button).c_str());
    if (type == 9 || type == 10) {
        ApplyStyle(pm, keyLabel, kKeyboardStyle);
    } else if (type == 1 || isMove) {
        ApplyStyle(pm, keyLabel, kMouseStyle);
    }
    LPCTSTR textId = MacroKeyTextId(type, button, down);
    if (textId) keyLabel->SetText(textId);

    ApplyStyle(pm, delayEdit, kTextStyle);
    delayEdit->SetName(L"macro_delay");
    delayEdit->SetBkColor(0x00444444);
    delayEdit->SetNativeEditBkColor(0xFF2A2F3A);
    delayEdit->SetFixedHeight(25);
    delayEdit->SetMaxChar(6);
    delayEdit->SetNumberOnly(true);
    delayEdit->SetMinValue(0);
    delayEdit->SetMaxValue(static_cast<int>(kMaxDelay));
    delayEdit->SetText(std::to_wstring(DelayForRow(JsonAccess::Peek(event, "Delay"))).c_str());

    row->SetUserData(userData.GetData());
    // The manager is attached last, after every style and text is set, so that none of those calls
    // makes the row repaint.
    row->SetManager(pm, nullptr, false);
    return row;
}

void CMacroControlUI::LoadMacroFile(const CDuiString& path) {
    CListUI* actions = m_ActionList.Get(this);
    if (!actions) return;
    actions->RemoveAll();
    // A macro opens at its first row, wherever the list was scrolled to before.
    actions->HomeUp();
    // Both marks describe the rows shown before. They are cleared ahead of reading, and the unread
    // mark is set again below if this file does not read whole.
    m_UnreadMacroFile = CDuiString();
    m_UnsavedRecording = false;
    Json::Value root = m_JsonFile.ReadJsonFile(path);
    const Json::Value& events = JsonAccess::Peek(root, "Events");
    // Stays true only if the list ends up showing everything the file holds; each event or file
    // left out below clears it.
    bool whole = root.isObject() && (events.isNull() || events.isArray());
    if (events.isArray() && events.size() > static_cast<Json::ArrayIndex>(kMaxMacroFileEvents)) {
        DebugLogF(L"macro editor: %s holds %u events, more than a device holds; not shown\n", path.GetData(),
                  events.size());
        whole = false;
    }
    if (whole && events.isArray()) {
        for (const Json::Value& event : events) {
            if (!event.isObject()) {
                DebugLogF(L"macro editor: %s holds an event that is not an object; left out\n",
                          path.GetData());
                whole = false;
                continue;
            }
            actions->Add(BuildActionRow(event, Utf8ToDuiString(JsonFileHelper::StyledText(event))));
        }
    }
    // A missing file is not marked: there is nothing on disk that a later save could lose. For an
    // existing one the path is remembered, and WriteActions keeps a copy before it replaces the
    // file.
    if (!whole && JsonFileHelper::FileExists(path)) {
        if (!root.isObject() || (!events.isNull() && !events.isArray()))
            DebugLogF(L"macro editor: %s is not a readable macro file\n", path.GetData());
        m_UnreadMacroFile = path;
    }
}

// The index in "to" is the row's final place, counted after the row was taken out. Moving row 1
// down passes 2: the old row 2 has slipped to 1 by then, so the moved row lands right after it. A
// negative scrollTo shows the top of the list.
void CMacroControlUI::MoveAction(int from, int to, int scrollTo) {
    CListUI* actions = m_ActionList.Get(this);
    if (!actions) return;
    CControlUI* row = actions->GetItemAt(from);
    if (!row) return;
    // Copied before RemoveAt, because the row may be destroyed there and its text with it.
    CDuiString text = row->GetUserData();
    actions->RemoveAt(from);
    Json::Value event;
    // A text that is no event gives a row without labels, but the row still moves and keeps its
    // text.
    if (!JsonFileHelper::ParseJsonText(WideToUtf8(text.GetData()), event) || !event.isObject())
        event = Json::Value();
    actions->AddAt(BuildActionRow(event, text), to);
    actions->SelectItem(to, false, false);
    if (scrollTo < 0) {
        RelayoutList(actions);
        actions->HomeUp();
    } else {
        ScrollToRow(actions, scrollTo);
    }
}

void CMacroControlUI::MoveActionTop() {
    CListUI* actions = m_ActionList.Get(this);
    if (!actions) return;
    const int s = actions->GetCurSel();
    if (s <= 0) return;
    MoveAction(s, 0, -1);
}

void CMacroControlUI::MoveActionBottom() {
    CListUI* actions = m_ActionList.Get(this);
    if (!actions) return;
    const int s = actions->GetCurSel();
    const int n = actions->GetCount();
    if (s < 0 || s == n - 1) return;
    // The target n - 1 is the end of the list once the row has been taken out, and n as the scroll
    // index lies past the last row, which scrolls to the end.
    MoveAction(s, n - 1, n);
}

void CMacroControlUI::MoveActionUp() {
    CListUI* actions = m_ActionList.Get(this);
    if (!actions) return;
    const int s = actions->GetCurSel();
    const int n = actions->GetCount();
    if (s <= 0) return;
    // Six rows below the moved one stay in view, so that the user sees where it goes next.
    MoveAction(s, s - 1, s + 5 < n ? s + 5 : n);
}

void CMacroControlUI::MoveActionDown() {
    CListUI* actions = m_ActionList.Get(this);
    if (!actions) return;
    const int s = actions->GetCurSel();
    const int n = actions->GetCount();
    if (s < 0 || s == n - 1) return;
    // With row 10 of 30 the row goes to 11 and row 17 is brought into view, six rows below it.
    // With only 15 rows 17 would lie outside, so 15 is passed and the list scrolls to its end.
    MoveAction(s, s + 1, s + 7 < n ? s + 7 : n);
}

void CMacroControlUI::DeleteAction() {
    CListUI* actions = m_ActionList.Get(this);
    if (!actions) return;
    const int s = actions->GetCurSel();
    if (s < 0) return;
    actions->RemoveAt(s);
    // Leaves nothing selected, so a second delete does nothing until the user picks a row.
    actions->UnSelectAllItems();
}

void CMacroControlUI::DeleteAllActions() {
    CListUI* actions = m_ActionList.Get(this);
    if (actions) actions->RemoveAll();
}

// Takes a Windows mouse message number and turns it into an event row below the selected one. The
// parameter matters for two kinds only: it picks one of the two extra buttons, or for a move the
// direction, with 0 left, 1 right, 2 up and 3 down.
void CMacroControlUI::InsertMouseAction(int message, int parameter) {
    CListUI* actions = m_ActionList.Get(this);
    if (!actions) return;
    int type = 1;
    int button = 0;
    bool down = false;
    switch (message) {
    case 0x0201:
    case 0x0202:
    case 0x0204:
    case 0x0205:
    case 0x0207:
    case 0x0208:
        // The first six table entries answer for the six messages above. The extra buttons share
        // one message pair, so they are told apart by the parameter instead.
        for (size_t i = 0; i < 6; ++i) {
            if (MouseActionTable[i].Message() == message) {
                button = MouseActionTable[i].ButtonBit();
                down = MouseActionTable[i].IsPress();
            }
        }
        break;
    case 0x020B:
    case 0x020C:
        button = MouseButtonTable[parameter == 0 ? 3 : 4].ButtonBit();
        down = message == 0x020B;
        break;
    case 0x0200: {
        CEditUI* edit = nullptr;
        switch (parameter) {
        case 0: edit = m_MoveLeftEdit.Get(this); break;
        case 1: edit = m_MoveRightEdit.Get(this); break;
        case 2: edit = m_MoveUpEdit.Get(this); break;
        case 3: edit = m_MoveDownEdit.Get(this); break;
        default: break;
        }
        if (!edit) return;
        // A move uses the event fields in its own way: the type gives the axis, "down" stands for
        // left or up, and Button holds the distance. Up with "12" in its edit becomes type 5,
        // "down", 12.
        type = parameter < 2 ? 4 : 5;
        down = parameter == 0 || parameter == 2;
        // Only the low byte of the distance is kept, so 300 becomes 44.
        button = AtoiText(edit->GetText().Str()) & 0xFF;
        break;
    }
    default:
        DebugLogF(L"macro editor: no mouse action for message 0x%04X\n", message);
        return;
    }

    Json::Value event(Json::objectValue);
    event["Action"] = down ? "down" : "up";
    event["Button"] = button;
    event["Type"] = type;
    event["Delay"] = std::to_string(m_FixedDelay);

    // The new row goes below the selected one. Without a selection the first row counts as
    // selected, which gives index 1, and an empty list gives 0.
    const int selected = actions->GetCurSel() < 0 ? 0 : actions->GetCurSel();
    const int index = actions->GetCount() == 0 ? 0 : selected + 1;
    actions->UnSelectAllItems();
    actions->AddAt(BuildActionRow(event, Utf8ToDuiString(JsonFileHelper::StyledText(event))), index);
    actions->SelectItem(index, true, false);
    RelayoutList(actions);
    actions->LineDown();
}

void CMacroControlUI::InsertMoveHorizontal(bool left) {
    InsertMouseAction(0x0200, left ? 0 : 1);
}

void CMacroControlUI::InsertMoveVertical(bool up) {
    InsertMouseAction(0x0200, up ? 2 : 3);
}

bool CMacroControlUI::RunActionMenuItem(LPCTSTR itemName) {
    if (!itemName) return false;
    struct MenuItem {
        LPCTSTR name;
        void (CMacroControlUI::*first)();
        void (CMacroControlUI::*second)();
    };
    static const MenuItem items[] = {
        {L"left_down", &CMacroControlUI::InsertLeftDown, nullptr},
        {L"left_up", &CMacroControlUI::InsertLeftUp, nullptr},
        {L"right_down", &CMacroControlUI::InsertRightDown, nullptr},
        {L"right_up", &CMacroControlUI::InsertRightUp, nullptr},
        {L"middle_down", &CMacroControlUI::InsertMiddleDown, nullptr},
        {L"middle_up", &CMacroControlUI::InsertMiddleUp, nullptr},
        {L"forward_down", &CMacroControlUI::InsertForwardDown, nullptr},
        {L"forward_up", &CMacroControlUI::InsertForwardUp, nullptr},
        {L"back_down", &CMacroControlUI::InsertBackDown, nullptr},
        {L"back_up", &CMacroControlUI::InsertBackUp, nullptr},
        {L"left_click", &CMacroControlUI::InsertLeftDown, &CMacroControlUI::InsertLeftUp},
        {L"right_click", &CMacroControlUI::InsertRightDown, &CMacroControlUI::InsertRightUp},
        {L"middle_click", &CMacroControlUI::InsertMiddleDown, &CMacroControlUI::InsertMiddleUp},
        {L"forward_click", &CMacroControlUI::InsertForwardDown, &CMacroControlUI::InsertForwardUp},
        {L"back_click", &CMacroControlUI::InsertBackDown, &CMacroControlUI::InsertBackUp},
    };
    for (const MenuItem& item : items) {
        if (NameCompare(item.name, itemName) != 0) continue;
        (this->*item.first)();
        // The press has to go first. InsertMouseAction selects the row it adds and inserts below
        // the selection, so two inserts in a row stand in the order of the calls.
        if (item.second) (this->*item.second)();
        return true;
    }
    return false;
}

void CMacroControlUI::OnScrollTimer(UINT timerId) {
    if (timerId != MacroScrollTimer) return;
    // The timer is stopped at its first tick and the flag cleared, so one arming gives one scroll
    // and the next recorded event can arm it again.
    if (CPaintManagerUI* pm = GetManager()) pm->KillTimer(this, timerId);
    m_ScrollTimerArmed = false;
    CListUI* actions = m_ActionList.Get(this);
    // Has to come before the scroll, which goes to whatever row is selected.
    SelectRecordedRow();
    if (actions && actions->GetCurSel() >= 0) ScrollToRow(actions, actions->GetCurSel());
}

// ---- recording ----

void CMacroControlUI::BeginRecord(int delayMode) {
    m_MacroRedioTime = delayMode;
    // Only this mode reads the edit; otherwise the value from the last reading is passed on. It
    // has to be read before Begin, which receives it.
    if (delayMode == CMacroRecorder::kFixedDelay)
        ReadFixedDelay();
    m_Recorder.Begin(delayMode, Now(), m_FixedDelay);
    m_LastTick = m_Recorder.GetLastTick();
    SetRecordControlsEnabled(false);
}

void CMacroControlUI::EndRecord() {
    // Selects the last appended row at once instead of leaving it to a timer tick that may still
    // be waiting.
    SelectRecordedRow();
    SetRecordControlsEnabled(true);
}

void CMacroControlUI::SelectRecordedRow() {
    CListUI* actions = m_ActionList.Get(this);
    if (m_PendingSelect >= 0 && actions)
        actions->SelectItem(m_PendingSelect, true, false);
    // Cleared even if there was no list to select in, so an old row number cannot be applied to
    // later rows.
    m_PendingSelect = -1;
}

bool CMacroControlUI::IsFixedDelayChecked() {
    COptionUI* option = m_FixedDelayOption.Get(this);
    return option && option->IsSelected();
}

void CMacroControlUI::ReadFixedDelay() {
    CEditUI* edit = m_FixedDelayEdit.Get(this);
    if (!edit)
        return;
    uint32_t value = CMacroRecorder::ParseDelayText(edit->GetText().Str());
    // An unchanged value leaves the edit as the user typed it. A new one is limited and written
    // back, so the edit shows the delay that is really used.
    if (value == m_FixedDelay)
        return;
    if (value > CMacroRecorder::kMaxDelay)
        value = CMacroRecorder::kMaxDelay;
    edit->SetText(std::to_wstring(value).c_str());
    m_FixedDelay = value;
}

// Locks the page while recording: the macro list and the action list stop taking the mouse, so no
// click can change the macro or the row that recorded events refer to. The start and stop buttons
// swap, so one of them is shown at a time.
void CMacroControlUI::SetRecordControlsEnabled(bool enabled) {
    if (CContainerUI* tab = m_NameTab.Get(this)) {
        tab->SetMouseEnabled(enabled);
        tab->SetMouseChildEnabled(enabled);
    }
    if (CListUI* actions = m_ActionList.Get(this)) {
        actions->SetMouseEnabled(enabled);
        actions->SetMouseChildEnabled(enabled);
    }
    CButtonUI* stop = m_StopButton.Get(this);
    // The rows' controls are locked one by one: the stop button may share a row and must stay live.
    for (CContainerUI* row : {m_ActionEditRow.Get(this), m_DelayEditRow.Get(this)}) {
        for (int i = 0; row && i < row->GetCount(); ++i) {
            CControlUI* child = row->GetItemAt(i);
            if (child != stop)
                child->SetEnabled(enabled);
        }
    }
    if (CButtonUI* start = m_StartButton.Get(this))
        start->SetVisible(enabled);
    if (stop)
        stop->SetVisible(!enabled);
}

// Gives the recorder a picture of the list, so that it can plan without touching any control. The
// selected event is parsed only when replacing, the one case that needs it, and a row that does
// not parse gives an empty object.
CMacroRecorder::ListState CMacroControlUI::RecordListState(int family) {
    CMacroRecorder::ListState state;
    CListUI* actions = m_ActionList.Get(this);
    if (!actions)
        return state;
    state.count = actions->GetCount();
    state.selected = actions->GetCurSel();
    if (family == CMacroRecorder::kReplace && state.selected >= 0) {
        CControlUI* row = actions->GetItemAt(state.selected);
        if (!row || !JsonFileHelper::ParseJsonText(WideToUtf8(row->GetUserData().GetData()), state.selectedEvent) ||
            !state.selectedEvent.isObject())
            state.selectedEvent = Json::Value(Json::objectValue);
    }
    return state;
}

RECT CMacroControlUI::StopButtonOnScreen() {
    RECT r = {};
    CButtonUI* stop = m_StopButton.Get(this);
    CPaintManagerUI* pm = GetManager();
    RECT window = {};
    if (!stop || !pm || !::GetWindowRect(pm->GetPaintWindow(), &window))
        return r;
    // The control's position is relative to the window, so the window's corner is added: a window
    // at (100, 50) and an 80 by 24 button at (20, 30) give (120, 80) to (200, 104). On failure the
    // rectangle stays empty and contains no point.
    const RECT pos = stop->GetPos();
    r.left = window.left + pos.left;
    r.top = window.top + pos.top;
    r.right = r.left + (pos.right - pos.left);
    r.bottom = r.top + (pos.bottom - pos.top);
    return r;
}

void CMacroControlUI::RecordKey(int family, WPARAM wParam, LPARAM lParam) {
    HookProtocol::HookKeyEvent event;
    // An event that does not decode is dropped before the recorder sees it, so it cannot affect
    // the timing of the next one.
    if (!m_ActionList.Get(this) || !HookProtocol::DecodeKeyEvent(wParam, lParam, event))
        return;
    ApplyRecordPlan(family, m_Recorder.RecordKey(family, event, RecordListState(family), Now()));
}

void CMacroControlUI::RecordMouse(int family, WPARAM wParam, LPARAM lParam) {
    HookProtocol::HookMouseEvent event;
    if (!m_ActionList.Get(this) || !HookProtocol::DecodeMouseEvent(wParam, lParam, event))
        return;
    ApplyRecordPlan(family, m_Recorder.RecordMouse(family, event, StopButtonOnScreen(), RecordListState(family), Now()));
}

void CMacroControlUI::ApplyRecordPlan(int family, const CMacroRecorder::Plan& plan) {
    CListUI* actions = m_ActionList.Get(this);
    if (plan.drop || !actions)
        return;
    // Set only once the plan is sure to change a row; dropped events leave the mark alone.
    m_UnsavedRecording = true;
    const CDuiString text = Utf8ToDuiString(JsonFileHelper::StyledText(plan.event));
    if (plan.replace) {
        // Taking the row out can move the selection, so it is noted first and restored once the
        // new row stands in the same place.
        const int selected = actions->GetCurSel();
        actions->RemoveAt(plan.row);
        actions->AddAt(BuildActionRow(plan.event, text), plan.row);
        actions->SelectItem(selected, false, false);
        return;
    }
    actions->AddAt(BuildActionRow(plan.event, text), plan.row);
    // Looked up after the insert, so aboveRow counts with the new row already in the list.
    if (CControlUI* above = plan.aboveRow >= 0 ? actions->GetItemAt(plan.aboveRow) : nullptr) {
        // A row whose data is no event object keeps it: there is no event to give the delay to.
        Json::Value event;
        if (JsonFileHelper::ParseJsonText(WideToUtf8(above->GetUserData().GetData()), event) && event.isObject()) {
            // The delay goes into both the event text and the edit: saving reads the edit, while
            // moving a row reads the text, and the two must agree.
            event["Delay"] = std::to_string(plan.aboveDelay);
            above->SetUserData(Utf8ToDuiString(JsonFileHelper::StyledText(event)).GetData());
            if (auto* row = dynamic_cast<CContainerUI*>(above))
                if (auto* delay = dynamic_cast<CEditUI*>(row->GetItemAt(2)))
                    delay->SetText(std::to_wstring(plan.aboveDelay).c_str());
        } else {
            DebugLogF(L"macro editor: action row %d holds no event; its delay stays\n", plan.aboveRow);
        }
    }
    m_HasPrevEvent = m_Recorder.HasPreviousEvent() ? 1 : 0;
    m_LastTick = m_Recorder.GetLastTick();
    // Selected with the focus, quietly (an activation notice would open the row's menu). An
    // appended row is selected with the scroll shortly after: selecting scrolls the list, which
    // costs more than the row itself while events stream in, and appending needs no selection.
    if (plan.select >= 0 && family == CMacroRecorder::kAppend) {
        m_PendingSelect = plan.select;
    } else if (plan.select >= 0) {
        // A row selected at once cancels a waiting one, or the next timer tick would take the
        // selection back to the older row.
        m_PendingSelect = -1;
        actions->SelectItem(plan.select, true, false);
    }
    // Armed once for a burst of events (each arming is a call into the window system): the list
    // follows the recording every 50 ms and once more after its last event.
    if (plan.scroll && !m_ScrollTimerArmed)
        if (CPaintManagerUI* pm = GetManager())
            m_ScrollTimerArmed = pm->SetTimer(this, MacroScrollTimer, 50);
}
