/*
 * Keeps the profiles of one device in a JSON list file plus one JSON file per profile, and shows
 * the list in a combo whose row number doubles as the index into the list. SetPaths and
 * SetDeviceType have to come before LoadProfileList, which fills the rows and makes the first
 * selection. Operations that use a row number then go through ReadListForRows, which re-reads the
 * list and stops them when it names other profiles than the rows. Adding, deleting and renaming
 * change m_ListDocument in memory, write it, and put the earlier copy back when the write fails.
 */
#include "pages/panels/DeviceProfileUI.h"

#include <windows.h>

#include "link/files/DebugLog.h"
#include "link/files/JsonAccess.h"
#include "link/files/JsonFileHelper.h"
#include "link/files/TextConvert.h"

using namespace DuiLib;

namespace {

// TabIndex names these positions in the same order, so a tab inserted here needs its place there
// too.
const wchar_t* const kTabNames[CDeviceProfileUI::kTabCount] = {
    L"deng_Op_tab",   L"key_Op_tab",        L"macro_Op_tab", L"system_Op_tab",
    L"cursor_Op_tab", L"6533_voice_Op_tab", L"magic_Op_tab", L"Virtual7.1_Op_tab"};

// Indexes into m_Tabs. SelectTab counts from 1 instead, so kVoiceTab, which is 5, is tab number 6
// there.
enum TabIndex { kLightTab, kKeyTab, kMacroTab, kSystemTab, kCursorTab, kVoiceTab, kMagicTab, kSurroundTab };

// Applied to the file's content and also to the list in memory. An empty array passes, and
// LoadProfileList then makes the first profile. A list above the limit is refused whole rather
// than cut short.
bool IsUsableList(const Json::Value& list) {
    if (!list.isObject())
        return false;
    const Json::Value& entries = JsonAccess::Peek(list, "profilelist");
    return entries.isArray() &&
           entries.size() <= static_cast<Json::ArrayIndex>(CDeviceProfileUI::kMaxListedProfiles);
}

// Empty ids never match here, not even each other, because an empty id names no file.
bool SameId(const std::string& a, const std::string& b) {
    // The file system compares names without case, so two spellings name one file.
    return !a.empty() && lstrcmpiW(Utf8ToDuiString(a).GetData(), Utf8ToDuiString(b).GetData()) == 0;
}

// Works on whichever list it is given, so that SameProfiles can compare two; EntryText reads
// m_ListDocument alone.
std::string EntryId(const Json::Value& list, Json::ArrayIndex i) {
    return JsonAccess::ToText(
        JsonAccess::Peek(JsonAccess::PeekAt(JsonAccess::Peek(list, "profilelist"), i), "profileUUID"));
}

// Both lists name the same profiles in the same order.
bool SameProfiles(const Json::Value& a, const Json::Value& b) {
    // Only the ids count. A profile renamed by another page still passes as the same list, and the
    // row here keeps its old text until the rows are loaded again.
    const Json::ArrayIndex n = JsonAccess::Peek(a, "profilelist").size();
    if (n != JsonAccess::Peek(b, "profilelist").size())
        return false;
    for (Json::ArrayIndex i = 0; i < n; ++i) {
        const std::string ia = EntryId(a, i);
        const std::string ib = EntryId(b, i);
        // The exact comparison lets two empty ids count as equal, which SameId refuses. Without it
        // a list with an entry lacking an id would look changed even against itself.
        if (ia != ib && !SameId(ia, ib))
            return false;
    }
    return true;
}

// RepairEntryIds passes an empty id and fills in the real one afterwards.
Json::Value MakeEntry(const std::string& name, const std::string& id) {
    Json::Value entry(Json::objectValue);
    entry["profilename"] = name;
    entry["profileUUID"] = id;
    entry["profileislink"] = 0;
    entry["profilelinkmame"] = "";
    return entry;
}

bool SameNameIgnoringCase(const CDuiString& a, const CDuiString& b) {
    return lstrcmpiW(a.GetData(), b.GetData()) == 0;
}

// A profile document with the list's name and id at its root; anything that is not an object
// (an unreadable file reads as null) becomes an object holding just the two.
void StampProfile(Json::Value& document, const std::string& name, const std::string& id) {
    if (!document.isObject())
        document = Json::Value(Json::objectValue);
    document["profilename"] = name;
    document["profileUUID"] = id;
}

} // namespace

IMPLEMENT_DUICONTROL(CDeviceProfileUI)

CDeviceProfileUI::CDeviceProfileUI() = default;

CDeviceProfileUI::~CDeviceProfileUI() = default;

SkinControlList CDeviceProfileUI::SkinControls() {
    SkinControlList list = {
        SkinControl<CComboUI>(L"device_profile_combo"),
        SkinControl<CEditUI>(L"device_profile_name_edit"),
        SkinControl<CControlUI>(L"profile_menu_layout"),
    };
    // Taken from the same array that SetManager walks, so the required tabs and the regrouped tabs
    // are the same set.
    for (const wchar_t* name : kTabNames)
        list.push_back(SkinControl<COptionUI>(name));
    return list;
}

// Options of one group under one paint manager deselect each other, so two strips with the group
// name from the skin would disturb each other. Every strip therefore gets a group of its own, the
// first one "device_page_tabs_1". The name is made once and kept when SetManager is called again.
void CDeviceProfileUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    if (m_TabGroup.IsEmpty()) {
        static int s_Strips = 0;
        m_TabGroup.Format(L"device_page_tabs_%d", ++s_Strips);
    }
    for (const wchar_t* name : kTabNames) {
        auto* tab = dynamic_cast<COptionUI*>(FindSubControl(name));
        // A tab without a group in the skin stays without one.
        if (tab && *tab->GetGroup() && m_TabGroup != tab->GetGroup())
            tab->SetGroup(m_TabGroup);
    }
    // Comes after the renaming, because an option enters its group in the manager when the manager
    // is set.
    CHorizontalLayoutUI::SetManager(pManager, pParent, bInit);
}

void CDeviceProfileUI::SetDeviceType(int type) {
    m_DeviceType = type;
}

// File names are appended to the folder as they are, so it must end with a separator: "data\"
// gives "data\ProfileList.ini", while "data" would give "dataProfileList.ini".
void CDeviceProfileUI::SetPaths(const CDuiString& folder, const CDuiString& defaultProfile) {
    m_ProfileFolder = folder;
    m_DefaultProfilePath = defaultProfile;
}

// The content is JSON in spite of the extension.
CDuiString CDeviceProfileUI::ListPath() const {
    // Without the folder the name would resolve against the process's current folder.
    return m_ProfileFolder.IsEmpty() ? CDuiString() : m_ProfileFolder + L"ProfileList.ini";
}

// An empty result means that there is no file to touch; callers holding an id from the list test
// for it before they write or delete.
CDuiString CDeviceProfileUI::ProfilePathOf(const std::string& id) const {
    if (m_ProfileFolder.IsEmpty())
        return CDuiString();
    if (!IsPlainFileName(id)) {
        DebugLogF(L"ProfileList.ini: profile id '%s' is not a plain file name; its file is not used\n",
                  Utf8ToDuiString(id).GetData());
        return CDuiString();
    }
    return m_ProfileFolder + Utf8ToDuiString(id) + L".Json";
}

// Null is returned both for a missing and for an unusable file, and m_ListFileBroken tells them
// apart. A missing file can simply be created by WriteList, while an existing one that did not
// read must first be copied aside.
Json::Value CDeviceProfileUI::ReadListFile() {
    CDuiString path = ListPath();
    Json::Value list = JsonFileHelper::ReadJsonFile(path);
    if (IsUsableList(list)) {
        m_ListFileBroken = false;
        return list;
    }
    m_ListFileBroken = JsonFileHelper::FileExists(path);
    if (m_ListFileBroken)
        DebugLogF(L"%s cannot be read as a profile list of at most %d entries\n", path.GetData(),
                  kMaxListedProfiles);
    return Json::Value();
}

// Must be passed before a row number is used as a list index. With rows A, B, C and A deleted by
// another page, row 1 is B on the screen but C in the file. On false the caller has to stop, since
// its row number no longer holds.
bool CDeviceProfileUI::ReadListForRows() {
    const Json::Value list = ReadListFile();
    // A list that did not read leaves the one in memory in force. m_LoadingRows covers the call
    // that LoadProfileList makes through SelectProfile, which would otherwise be able to start a
    // load inside a load.
    if (list.isNull() || m_LoadingRows || SameProfiles(list, m_ListDocument)) {
        TakeList(list);
        return true;
    }
    // The rows were built from another list (one that did not read at the page's start, or one
    // another page of the same folder has changed since): a row number would name another profile.
    DebugLogF(L"%s lists other profiles than the rows; the rows are read again and nothing is changed\n",
              ListPath().GetData());
    LoadProfileList();
    // Set after the load, because SelectProfile, called in there, clears the flag.
    m_ListReloaded = true;
    return false;
}

// Skips the comparison with the rows, for LoadProfileList, which is about to rebuild them.
void CDeviceProfileUI::ReadListFresh() {
    TakeList(ReadListFile());
}

// A failed read keeps the list already in memory, so a file that is unreadable for a moment does
// not empty it. The empty list is built only when memory holds nothing usable either.
void CDeviceProfileUI::TakeList(const Json::Value& list) {
    if (!list.isNull()) {
        m_ListDocument = list;
        return;
    }
    if (!IsUsableList(m_ListDocument)) {
        m_ListDocument = Json::Value(Json::objectValue);
        m_ListDocument["profilelist"] = Json::Value(Json::arrayValue);
        m_ListDocument["profileselect"] = 0;
    }
}

// On false m_ListDocument keeps its changes; a caller that wants them undone needs a copy made
// beforehand.
bool CDeviceProfileUI::WriteList() {
    CDuiString path = ListPath();
    if (path.IsEmpty())
        return false;
    // The unreadable file may still hold the user's profile names, so it is overwritten only once
    // a copy exists. The flag is cleared after a good write, which keeps later writes from copying
    // a good file.
    if (m_ListFileBroken && !JsonFileHelper::KeepBadCopy(path)) {
        DebugLogF(L"%s is left as it is: no copy of it could be kept\n", path.GetData());
        return false;
    }
    if (!JsonFileHelper::WriteJsonFile(path, m_ListDocument)) {
        DebugLogF(L"%s not written\n", path.GetData());
        return false;
    }
    m_ListFileBroken = false;
    return true;
}

// The reference points into m_ListDocument and must not be used after that document is assigned
// anew, as a rollback or a re-read does.
Json::Value& CDeviceProfileUI::Entries() {
    Json::Value& entries = JsonAccess::Slot(m_ListDocument, "profilelist");
    if (!entries.isArray())
        entries = Json::Value(Json::arrayValue);
    return entries;
}

std::string CDeviceProfileUI::EntryText(Json::ArrayIndex i, const char* key) const {
    return JsonAccess::ToText(
        JsonAccess::Peek(JsonAccess::PeekAt(JsonAccess::Peek(m_ListDocument, "profilelist"), i), key));
}

std::string CDeviceProfileUI::NewProfileId() const {
    // Ids are unique within one run, but a file of an earlier run may already carry one.
    std::string id = JsonFileHelper::MakeTimeStampId();
    // Checks the very path the new profile will be written to, so an existing profile is not
    // overwritten. The limit on tries keeps the UI thread from looping without end.
    for (int tries = 0; tries < 1000 && JsonFileHelper::FileExists(ProfilePathOf(id)); ++tries)
        id = JsonFileHelper::MakeTimeStampId();
    return id;
}

CDuiString CDeviceProfileUI::RowText(int row) {
    CComboUI* combo = m_Combo.Get(this);
    CControlUI* item = combo ? combo->GetItemAt(row) : nullptr;
    return item ? item->GetText() : CDuiString();
}

// The row given as except is skipped, so a rename may change just the case of its own name, "work"
// to "Work". With -1 no row is skipped.
bool CDeviceProfileUI::RowNameTaken(const CDuiString& name, int except) {
    CComboUI* combo = m_Combo.Get(this);
    if (!combo)
        return false;
    for (int i = 0; i < combo->GetCount(); ++i) {
        if (i != except && SameNameIgnoringCase(RowText(i), name))
            return true;
    }
    return false;
}

void CDeviceProfileUI::AppendRow(const CDuiString& name) {
    CComboUI* combo = m_Combo.Get(this);
    if (!combo)
        return;
    // The combo owns the row once it is added. Text and user data both carry the name, and
    // RenameProfile has to update the two together.
    CListLabelElementUI* row = new CListLabelElementUI;
    row->SetFixedHeight(30);
    row->SetText(name);
    row->SetUserData(name);
    combo->Add(row);
}

// False can also mean that the rows are filled and a profile is selected but some file was not
// written.
bool CDeviceProfileUI::LoadProfileList() {
    CComboUI* combo = m_Combo.Get(this);
    // Without the combo there is no selection to store, so no file is touched.
    if (!combo) {
        DebugLog(L"LoadProfileList: no device_profile_combo; nothing loaded\n");
        return false;
    }
    if (m_ProfileFolder.IsEmpty()) {
        DebugLog(L"LoadProfileList: the device has no data folder; no profile is read or made\n");
        return false;
    }
    // There is no return between here and the reset below; one added there would have to clear the
    // flag, or ReadListForRows would stop comparing.
    m_LoadingRows = true;
    bool written = true;
    ReadListFresh();
    if (Entries().empty()) {
        std::string id = NewProfileId();
        Json::Value entries(Json::arrayValue);
        entries.append(MakeEntry("Profile1", id));
        m_ListDocument["profilelist"] = entries;
        m_ListDocument["profileselect"] = 0;
        written = WriteList();
        Json::Value profile = JsonFileHelper::ReadJsonFile(m_DefaultProfilePath);
        if (!profile.isObject())
            DebugLogF(L"default profile %s unreadable\n", m_DefaultProfilePath.GetData());
        // With an unreadable default the first profile still gets a file, holding only its name
        // and id.
        StampProfile(profile, "Profile1", id);
        // The write stands left of the && so that it runs even when the list could not be written.
        // The SelectProfile call below is placed the same way.
        written = JsonFileHelper::WriteJsonFile(ProfilePathOf(id), profile) && written;
    }

    // Filled from scratch, so that a second load cannot put the rows out of step with the list.
    combo->RemoveAll();
    const Json::Value& entries = Entries();
    for (Json::ArrayIndex i = 0; i < entries.size(); ++i) {
        // Only reported here. SelectProfile, called further down, replaces such ids through
        // RepairEntryIds.
        if (!IsPlainFileName(EntryText(i, "profileUUID"))) {
            DebugLogF(L"ProfileList.ini: entry %u has an id that is not a plain file name\n", i);
        }
        AppendRow(Utf8ToDuiString(EntryText(i, "profilename")));
    }

    // With three rows 0 to 2 are accepted; a stored 3 or -1 falls back to 0.
    int select = JsonAccess::ToInt(JsonAccess::Peek(m_ListDocument, "profileselect"));
    if (select < 0 || select >= combo->GetCount()) {
        DebugLogF(L"ProfileList.ini: profileselect %d is outside the list; the first profile is taken\n",
                  select);
        select = 0;
    }
    written = SelectProfile(select, false) && written;
    m_LoadingRows = false;

    // Despite its name it also shows tabs, when visible is true. Tabs that are not found are
    // passed over.
    auto hide = [this](std::initializer_list<TabIndex> tabs, bool visible) {
        for (TabIndex t : tabs) {
            if (COptionUI* tab = m_Tabs[t].Get(this))
                tab->SetVisible(visible);
        }
    };
    // A type without a case, such as 2, leaves the tabs as they are. Nothing here brings back a
    // tab hidden for another type, so the type has to be settled before the first load.
    switch (m_DeviceType) {
    case 1:
        hide({kCursorTab}, false);
        break;
    case 3:
    case 5:
        hide({kCursorTab, kMacroTab, kSystemTab, kKeyTab}, false);
        break;
    case 4:
        hide({kCursorTab, kMacroTab, kKeyTab}, false);
        break;
    case 7:
        hide({kCursorTab, kMacroTab, kSystemTab, kKeyTab}, false);
        hide({kVoiceTab, kMagicTab, kSurroundTab}, true);
        break;
    default:
        break;
    }
    return written;
}

// Selects the row, takes over its id and stores the selection in the list file. When only that
// last write fails the result is false although the selection has already changed.
bool CDeviceProfileUI::SelectProfile(int index, bool notify) {
    m_ListReloaded = false;
    CComboUI* combo = m_Combo.Get(this);
    if (!combo)
        return false;
    if (index < 0 || index >= combo->GetCount()) {
        DebugLogF(L"SelectProfile: no profile %d of %d\n", index, combo->GetCount());
        return false;
    }
    if (!ReadListForRows())
        return false;
    combo->SelectItem1(index, true, notify);
    SetNameEditText(RowText(index));

    // Must run before the id is read below, so that a replaced id is the one handed on. Its result
    // is not needed, because the list is written at the end in any case.
    RepairEntryIds();
    m_ListDocument["profileselect"] = index;
    std::string id = EntryText(static_cast<Json::ArrayIndex>(index), "profileUUID");
    // The device builds its profile path from this id, so an id that names no plain file is not
    // handed on.
    m_CurrentProfileUUID = IsPlainFileName(id) ? Utf8ToDuiString(id) : CDuiString();
    if (m_CurrentProfileUUID.IsEmpty())
        DebugLogF(L"SelectProfile: profile %d has no usable id\n", index);
    return WriteList();
}

// Gives each entry with an unusable id a new id and a file made from the default profile; the old
// id leads to no path, so there is no earlier content to take over. Only m_ListDocument is
// changed, and the caller has to write the list.
bool CDeviceProfileUI::RepairEntryIds() {
    bool changed = false;
    Json::Value& entries = Entries();
    for (Json::ArrayIndex i = 0; i < entries.size(); ++i) {
        const std::string oldId = EntryText(i, "profileUUID");
        if (IsPlainFileName(oldId))
            continue;
        std::string name = EntryText(i, "profilename");
        // An entry that is no object has no name to keep, so it is named by its position: the one
        // at index 2 becomes "Profile3". Object entries keep their other fields.
        if (!entries[i].isObject()) {
            name = "Profile" + std::to_string(i + 1);
            entries[i] = MakeEntry(name, "");
        }
        const std::string id = NewProfileId();
        DebugLogF(L"ProfileList.ini: entry %u had the id '%s', which names no plain file; it becomes %s\n", i,
                  Utf8ToDuiString(oldId).GetData(), Utf8ToDuiString(id).GetData());
        Json::Value profile = JsonFileHelper::ReadJsonFile(m_DefaultProfilePath);
        StampProfile(profile, name, id);
        if (!JsonFileHelper::WriteJsonFile(ProfilePathOf(id), profile))
            DebugLogF(L"ProfileList.ini: no profile file for entry %u\n", i);
        entries[i]["profileUUID"] = id;
        changed = true;
    }
    return changed;
}

// -1 stands for a missing combo as well as for no selection, so callers need just one test.
int CDeviceProfileUI::GetSelectedIndex() {
    CComboUI* combo = m_Combo.Get(this);
    return combo ? combo->GetCurSel() : -1;
}

CDuiString CDeviceProfileUI::GetNameEditText() {
    CEditUI* edit = m_NameEdit.Get(this);
    return edit ? edit->GetText() : CDuiString();
}

void CDeviceProfileUI::SetNameEditText(const CDuiString& text) {
    if (CEditUI* edit = m_NameEdit.Get(this))
        edit->SetText(text);
}

void CDeviceProfileUI::ShowProfileMenu(bool show) {
    if (CControlUI* menu = m_MenuLayout.Get(this))
        menu->SetVisible(show);
}

bool CDeviceProfileUI::IsProfileMenuVisible() {
    CControlUI* menu = m_MenuLayout.Get(this);
    return menu && menu->IsVisible();
}

// Reads into m_ScratchList, which leaves m_ListDocument and its match with the rows alone.
// GetProfilePath takes its ids from this copy, so a caller asks for the count first and then for
// the paths 0 to count - 1.
int CDeviceProfileUI::GetProfileCount() {
    m_ScratchList = JsonFileHelper::ReadJsonFile(ListPath());
    return IsUsableList(m_ScratchList) ? static_cast<int>(m_ScratchList["profilelist"].size()) : 0;
}

CDuiString CDeviceProfileUI::GetProfilePath(int i) const {
    const Json::Value& entries = JsonAccess::Peek(m_ScratchList, "profilelist");
    if (i < 0 || !entries.isArray() || static_cast<Json::ArrayIndex>(i) >= entries.size())
        return CDuiString();
    std::string id = JsonAccess::ToText(JsonAccess::Peek(JsonAccess::PeekAt(entries, i), "profileUUID"));
    return ProfilePathOf(id);
}

// The common end of adding, copying and importing. The profile file is written first, then the
// list, then the row is added, so the list does not come to name a file that failed to be written.
// The new profile is not selected.
bool CDeviceProfileUI::AddProfileFromDocument(const CDuiString& name, Json::Value document) {
    if (!ReadListForRows())
        return false;
    std::string id = NewProfileId();
    CDuiString path = ProfilePathOf(id);
    std::string utf8Name = WideToUtf8(name.GetData());
    // Overwrites the name and id a copied or imported document brought along; otherwise it would
    // still carry those of its source.
    StampProfile(document, utf8Name, id);
    if (path.IsEmpty() || !JsonFileHelper::WriteJsonFile(path, document))
        return false;

    Json::Value before = m_ListDocument;
    Entries().append(MakeEntry(utf8Name, id));
    if (!WriteList()) {
        m_ListDocument = before;
        // The list does not name the new file, so it would stay behind as an orphan.
        DeleteFileW(path.GetData());
        return false;
    }
    AppendRow(name);
    return true;
}

bool CDeviceProfileUI::AddProfile() {
    m_ListReloaded = false;
    CComboUI* combo = m_Combo.Get(this);
    if (!combo || combo->GetCount() >= kMaxAddedProfiles)
        return false;
    CDuiString name;
    // Takes the first free number, so a gap is filled again. Case does not count: the "Profile1"
    // of a first start blocks "profile1", and the first added profile is "profile2".
    for (int n = 1;; ++n) {
        name.Format(L"profile%d", n);
        if (!RowNameTaken(name, -1))
            break;
    }
    Json::Value profile = JsonFileHelper::ReadJsonFile(m_DefaultProfilePath);
    if (!profile.isObject())
        DebugLogF(L"default profile %s unreadable\n", m_DefaultProfilePath.GetData());
    return AddProfileFromDocument(name, profile);
}

// The last remaining profile cannot be deleted. Once the list is written the result is true, even
// when the profile's file could not be removed.
bool CDeviceProfileUI::DeleteProfile() {
    m_ListReloaded = false;
    CComboUI* combo = m_Combo.Get(this);
    if (!combo)
        return false;
    const int selected = combo->GetCurSel();
    if (selected < 0 || combo->GetCount() < 2)
        return false;

    if (!ReadListForRows())
        return false;
    Json::Value before = m_ListDocument;
    Json::Value& entries = Entries();
    if (static_cast<Json::ArrayIndex>(selected) >= entries.size()) {
        DebugLogF(L"DeleteProfile: row %d has no list entry\n", selected);
        return false;
    }
    // Read before the removal, after which this index belongs to the next entry.
    std::string id = EntryText(static_cast<Json::ArrayIndex>(selected), "profileUUID");
    Json::Value removed;
    entries.removeIndex(static_cast<Json::ArrayIndex>(selected), &removed);
    // Deleting row 2 stores 1; deleting row 0 stores 0, which is then the former row 1.
    m_ListDocument["profileselect"] = selected > 0 ? selected - 1 : 0;
    // The list goes first: a profile file deleted under a list that still names it would be lost.
    if (!WriteList()) {
        m_ListDocument = before;
        return false;
    }
    // Two entries can carry the same id, also in different case, and then share one file. It goes
    // only with the last entry naming it.
    bool stillNamed = false;
    for (Json::ArrayIndex i = 0; i < Entries().size(); ++i)
        stillNamed = stillNamed || SameId(id, EntryText(i, "profileUUID"));
    CDuiString path = ProfilePathOf(id);
    if (stillNamed) {
        DebugLogF(L"DeleteProfile: %s is kept, another profile of the list names it\n", path.GetData());
    } else if (!path.IsEmpty() && JsonFileHelper::FileExists(path) && !DeleteFileW(path.GetData())) {
        DebugLogF(L"DeleteProfile: %s could not be deleted (%lu)\n", path.GetData(), GetLastError());
    }
    // The combo selects the row taking the removed one's place and reports it like a user's choice.
    combo->RemoveAt(selected);
    return true;
}

bool CDeviceProfileUI::CopyProfile() {
    m_ListReloaded = false;
    CComboUI* combo = m_Combo.Get(this);
    const int selected = combo ? combo->GetCurSel() : -1;
    if (selected < 0)
        return false;
    // A copy of "Game" is "Game copy", and the next one "Game copy copy".
    CDuiString name = RowText(selected) + L" copy";
    while (RowNameTaken(name, -1))
        name += L" copy";

    if (!ReadListForRows())
        return false;
    CDuiString source = ProfilePathOf(EntryText(static_cast<Json::ArrayIndex>(selected), "profileUUID"));
    Json::Value profile = source.IsEmpty() ? Json::Value() : JsonFileHelper::ReadJsonFile(source);
    // Must be tested before AddProfileFromDocument, whose stamping would turn an unreadable source
    // into a profile with nothing but a name and an id.
    if (!profile.isObject()) {
        DebugLogF(L"CopyProfile: profile %d cannot be read; no copy made\n", selected);
        return false;
    }
    return AddProfileFromDocument(name, profile);
}

bool CDeviceProfileUI::ImportProfileAsNew(const CDuiString& path) {
    m_ListReloaded = false;
    if (!m_Combo.Get(this))
        return false;
    Json::Value profile = JsonFileHelper::ReadJsonFile(path);
    if (!profile.isObject()) {
        DebugLogF(L"ImportProfileAsNew: %s is not a profile document\n", path.GetData());
        return false;
    }
    CDuiString name = JsonFileHelper::FileTitle(path);
    if (IsBlankText(name))
        name = L"profile";
    // The suffixes add up: if "Game" is taken "Game(1)" is tried, and if that is taken too,
    // "Game(1)(2)".
    for (int n = 1; RowNameTaken(name, -1); ++n) {
        CDuiString suffix;
        suffix.Format(L"(%d)", n);
        name += suffix;
    }
    return AddProfileFromDocument(name, profile);
}

// Writes the stored file's document with its name and id as they are; ImportProfileAsNew replaces
// both when it is read back.
bool CDeviceProfileUI::ExportProfile(const CDuiString& path) {
    m_ListReloaded = false;
    const int selected = GetSelectedIndex();
    if (selected < 0 || !ReadListForRows())
        return false;
    CDuiString source = ProfilePathOf(EntryText(static_cast<Json::ArrayIndex>(selected), "profileUUID"));
    Json::Value profile = source.IsEmpty() ? Json::Value() : JsonFileHelper::ReadJsonFile(source);
    if (profile.isNull()) {
        DebugLogF(L"ExportProfile: profile %d cannot be read; nothing written to %s\n", selected,
                  path.GetData());
        return false;
    }
    return JsonFileHelper::WriteJsonFile(path, profile);
}

// Returns 2 for a blank name, 0 for a name another row has, -1 when nothing is selected or the
// list could not be changed, and 1 once the list holds the new name. It stays 1 when the profile's
// own file cannot be updated, since the rows take their names from the list.
int CDeviceProfileUI::RenameProfile(const CDuiString& name) {
    m_ListReloaded = false;
    if (IsBlankText(name))
        return 2;
    CComboUI* combo = m_Combo.Get(this);
    const int selected = combo ? combo->GetCurSel() : -1;
    if (selected < 0)
        return -1;
    if (RowNameTaken(name, selected))
        return 0;

    if (!ReadListForRows())
        return -1;
    Json::Value before = m_ListDocument;
    Json::Value& entries = Entries();
    if (static_cast<Json::ArrayIndex>(selected) >= entries.size()) {
        DebugLogF(L"RenameProfile: row %d has no list entry\n", selected);
        return -1;
    }
    std::string utf8Name = WideToUtf8(name.GetData());
    JsonAccess::Slot(entries[static_cast<Json::ArrayIndex>(selected)], "profilename") = utf8Name;
    // The row and the edit are touched only after this write, so a failure leaves screen, memory
    // and file with the old name.
    if (!WriteList()) {
        m_ListDocument = before;
        return -1;
    }
    if (CControlUI* row = combo->GetItemAt(selected)) {
        row->SetText(name);
        row->SetUserData(name);
    }
    SetNameEditText(name);
    combo->NeedUpdate();

    std::string id = EntryText(static_cast<Json::ArrayIndex>(selected), "profileUUID");
    CDuiString path = ProfilePathOf(id);
    if (path.IsEmpty())
        return 1;
    Json::Value profile = JsonFileHelper::ReadJsonFile(path);
    // What did not read as a profile is replaced below by a document with just name and id, so a
    // copy has to be kept first.
    if (!profile.isObject() && !JsonFileHelper::KeepBadCopy(path))
        return 1;
    if (profile.isObject()) {
        profile["profilename"] = utf8Name;
    } else {
        StampProfile(profile, utf8Name, id);
    }
    if (!JsonFileHelper::WriteJsonFile(path, profile))
        DebugLogF(L"RenameProfile: %s keeps its old name\n", path.GetData());
    return 1;
}

// Puts the default content into the selected profile's file. Name, id and list entry stay, so the
// list is not written.
bool CDeviceProfileUI::ResetProfile() {
    m_ListReloaded = false;
    const int selected = GetSelectedIndex();
    if (selected < 0 || !ReadListForRows())
        return false;
    const Json::ArrayIndex at = static_cast<Json::ArrayIndex>(selected);
    std::string id = EntryText(at, "profileUUID");
    CDuiString path = ProfilePathOf(id);
    if (path.IsEmpty())
        return false;

    Json::Value profile = JsonFileHelper::ReadJsonFile(m_DefaultProfilePath);
    if (!profile.isObject()) {
        // Writing the two names alone over the profile would lose it for nothing.
        DebugLogF(L"ResetProfile: default profile %s unreadable; %s left as it is\n",
                  m_DefaultProfilePath.GetData(), path.GetData());
        return false;
    }
    // Replaces the default file's own name and id, so that the profile keeps its identity in the
    // list.
    StampProfile(profile, EntryText(at, "profilename"), id);

    // Read before the file is overwritten, both for the values kept below and to find out whether
    // a copy must be set aside.
    Json::Value old = JsonFileHelper::ReadJsonFile(path);
    if (m_DeviceType == 7) {
        // The user's custom equalisers survive a reset.
        const Json::Value& oldDevice = JsonAccess::PeekAt(JsonAccess::Peek(old, "Device"), 0);
        for (const char* key : {"CustomEQNameInfo", "CustomEQHzValueInfo"}) {
            // Each key is carried over on its own: if the old profile has only CustomEQNameInfo,
            // the default's CustomEQHzValueInfo stays. A null is not copied, as it would wipe out
            // the default's value.
            const Json::Value& kept = JsonAccess::Peek(oldDevice, key);
            if (!kept.isNull())
                JsonAccess::Slot(JsonAccess::SlotAt(JsonAccess::Slot(profile, "Device"), 0), key) = kept;
        }
    }
    if (!old.isObject() && !JsonFileHelper::KeepBadCopy(path))
        return false;
    return JsonFileHelper::WriteJsonFile(path, profile);
}

// Counts from 1, so 1 is kLightTab and kTabCount the last. All tabs are looked up before any is
// changed; if one is missing the selection stays as it was.
void CDeviceProfileUI::SelectTab(int n) {
    COptionUI* tabs[kTabCount];
    for (int i = 0; i < kTabCount; ++i) {
        tabs[i] = m_Tabs[i].Get(this);
        if (!tabs[i])
            return;
    }
    if (n < 1 || n > kTabCount) {
        DebugLogF(L"SelectTab: no tab %d\n", n);
        return;
    }
    for (int i = 0; i < kTabCount; ++i) {
        // The other tabs are cleared first and the wanted one is selected last. The second
        // argument, false, keeps these changes from being reported like a click.
        if (i != n - 1)
            tabs[i]->Selected(false, false);
    }
    tabs[n - 1]->Selected(true, false);
}

// The id taken over by the last SelectProfile that got past its checks; empty before the first one
// and when that profile had no usable id.
CDuiString CDeviceProfileUI::GetCurrentProfileUUID() const {
    return m_CurrentProfileUUID;
}
