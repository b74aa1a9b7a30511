#pragma once
#include <string>

#include <json/json.h>

#include "dui/UIlib.h"
#include "pages/common/ControlLookup.h"
#include "pages/common/SkinContract.h"

// The profile strip of a device page: the profile combo, the name edit, the fold-out profile
// menu and the eight page tabs. It owns the device folder's "ProfileList.ini" and creates,
// copies, imports, exports, renames, resets and deletes the profile files named by their ids;
// of a profile's content it knows only "profilename", "profileUUID" and, for the headset, the
// custom equalisers that survive a reset.
//
// Combo rows and "profilelist" entries stand in the same order; the combo's selection is the
// index into the list. The list document is the one the rows were built from. Every change
// reads the list file afresh and acts only when it still lists the rows' profiles, by id and in
// order (a list that cannot be read leaves the rows' document to be written back); otherwise the
// rows are read again from the file, nothing is changed and WasListReloaded tells so. Without a
// profile folder (the user's folder is unknown) no file is read or written.
class CDeviceProfileUI : public DuiLib::CHorizontalLayoutUI {
    DECLARE_DUICONTROL(CDeviceProfileUI)
public:
    // Rows the profile menu's Add stops at; Copy and Import are not limited.
    static const int kMaxAddedProfiles = 50;
    static const int kTabCount = 8;
    // Far above real use: a list with more entries is refused as unreadable.
    static const int kMaxListedProfiles = 1000;

    CDeviceProfileUI();
    ~CDeviceProfileUI() override;

    static SkinControlList SkinControls();

    void SetDeviceType(int type);
    // folder ends with a path separator; defaultProfile is copied for new and reset profiles.
    void SetPaths(const DuiLib::CDuiString& folder, const DuiLib::CDuiString& defaultProfile);

    // Reads the list (creating "Profile1" when there is none), fills the combo, selects the
    // entry "profileselect" and hides the tabs the device type has no use for. False when a
    // file that had to be written could not be.
    bool LoadProfileList();
    // Selects row index (a notification only with notify), makes it current and stores it as
    // "profileselect"; an entry whose id names no plain file gets a fresh id and a profile file
    // from the default first. False for an index outside the rows or when the list was not written.
    bool SelectProfile(int index, bool notify);

    int GetSelectedIndex();
    DuiLib::CDuiString GetNameEditText();
    void SetNameEditText(const DuiLib::CDuiString& text);
    void ShowProfileMenu(bool show);
    bool IsProfileMenuVisible();

    // Re-reads the list for GetProfilePath; the number of its entries.
    int GetProfileCount();
    // The file of entry i of that read; empty for an entry whose id cannot name a file.
    DuiLib::CDuiString GetProfilePath(int i) const;

    // Each true when the list and the new or changed profile file were written.
    bool AddProfile();
    bool DeleteProfile();
    bool CopyProfile();
    bool ImportProfileAsNew(const DuiLib::CDuiString& path);
    bool ExportProfile(const DuiLib::CDuiString& path);
    // 1 renamed, 0 the name is another profile's, 2 a blank name, -1 nothing changed (no
    // selection, no combo, or the list could not be written).
    int RenameProfile(const DuiLib::CDuiString& name);
    bool ResetProfile();
    // True when the last operation above (or SelectProfile) was refused because "ProfileList.ini"
    // no longer listed the profiles of the rows: the rows were read again from it and the current
    // profile is the one it selects, which the device has not taken yet.
    bool WasListReloaded() const { return m_ListReloaded; }

    // Selects page tab n (1 to 8) and clears the others, without notification.
    void SelectTab(int n);
    DuiLib::CDuiString GetCurrentProfileUUID() const;

    // Every page's strip comes from one skin and the pages share the main window's paint manager,
    // so the page tabs join a group of this strip's own before the strip joins the window.
    void SetManager(DuiLib::CPaintManagerUI* pManager, DuiLib::CControlUI* pParent, bool bInit = true) override;

private:
    DuiLib::CDuiString m_TabGroup;
    DuiLib::CDuiString ListPath() const;
    // The file of a profile id, or empty (with a trace) when the id is not a plain file name.
    DuiLib::CDuiString ProfilePathOf(const std::string& id) const;
    // Reads "ProfileList.ini": a usable list, or null. A file that is there but unusable is
    // noted, so that the next write keeps it as "<name>.bad".
    Json::Value ReadListFile();
    // Reads the list into the list document; an unusable file leaves the last good read.
    void ReadListFresh();
    // A usable list becomes the list document; null leaves the last good one (or an empty list).
    void TakeList(const Json::Value& list);
    // Before an operation on the rows: reads the list and takes it when it lists the rows'
    // profiles (an unusable file leaves the rows' document). Otherwise reloads the rows from the
    // file, notes it for WasListReloaded and returns false.
    bool ReadListForRows();
    bool WriteList();
    // Gives each entry whose id is not a plain file name a fresh id and a profile file made from
    // the default, so that no device is handed a path shared with others. True when one changed.
    bool RepairEntryIds();
    Json::Value& Entries();
    std::string EntryText(Json::ArrayIndex i, const char* key) const;
    std::string NewProfileId() const;

    bool RowNameTaken(const DuiLib::CDuiString& name, int except);
    void AppendRow(const DuiLib::CDuiString& name);
    DuiLib::CDuiString RowText(int row);
    // Writes document (with name and id set at its root) as the profile file of a new entry,
    // then appends the entry and the combo row; nothing is left behind when a write fails.
    bool AddProfileFromDocument(const DuiLib::CDuiString& name, Json::Value document);

    int m_DeviceType = 0;
    DuiLib::CDuiString m_ProfileFolder;
    DuiLib::CDuiString m_DefaultProfilePath;
    DuiLib::CDuiString m_CurrentProfileUUID;
    Json::Value m_ListDocument;
    bool m_ListFileBroken = false;
    bool m_ListReloaded = false;
    // Set while the rows are filled from the list just read: they stand for it by construction.
    bool m_LoadingRows = false;
    Json::Value m_ScratchList;

    CachedControl<DuiLib::CComboUI> m_Combo{L"device_profile_combo"};
    CachedControl<DuiLib::CEditUI> m_NameEdit{L"device_profile_name_edit"};
    CachedControl<DuiLib::CControlUI> m_MenuLayout{L"profile_menu_layout"};
    CachedControl<DuiLib::COptionUI> m_Tabs[kTabCount] = {
        CachedControl<DuiLib::COptionUI>(L"deng_Op_tab"),
        CachedControl<DuiLib::COptionUI>(L"key_Op_tab"),
        CachedControl<DuiLib::COptionUI>(L"macro_Op_tab"),
        CachedControl<DuiLib::COptionUI>(L"system_Op_tab"),
        CachedControl<DuiLib::COptionUI>(L"cursor_Op_tab"),
        CachedControl<DuiLib::COptionUI>(L"6533_voice_Op_tab"),
        CachedControl<DuiLib::COptionUI>(L"magic_Op_tab"),
        CachedControl<DuiLib::COptionUI>(L"Virtual7.1_Op_tab")};
};
