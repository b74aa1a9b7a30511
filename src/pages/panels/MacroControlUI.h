#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <json/json.h>

#include "dui/UIlib.h"
#include "link/files/JsonFileHelper.h"
#include "pages/common/ControlLookup.h"
#include "pages/common/SkinContract.h"
#include "pages/panels/MacroRecorder.h"

// The macro editor of a keyboard or mouse page: the library of named macros kept in
// "macro.config" and one "<Guid>.mac" action file per macro in the device's data folder, and
// the selected macro's action list. The rows of "macro_name_list" and the files agree after
// every library operation; the action list is written back only by the save. Keys name macros by
// their place in the list, so a library operation acts only while "macro.config" lists the rows'
// Guids in the rows' order (a list that cannot be read leaves the rows' own document to be
// written back); otherwise the rows are read again, nothing changes and WasListReloaded says so.
class CMacroControlUI : public DuiLib::CHorizontalLayoutUI {
    DECLARE_DUICONTROL(CMacroControlUI)
public:
    static constexpr UINT MacroScrollTimer = 4101;
    static constexpr int kMaxMacros = 50;
    // An imported action file with more events than a recording may make is refused.
    static constexpr int kMaxImportEvents = 4000;
    // Far above real use: a list or action file larger than these is refused, not shown.
    static constexpr int kMaxListedMacros = 1000;
    // A device's macro image names its size in 16 bits, so no macro it plays holds more events.
    static constexpr int kMaxMacroFileEvents = 16384;

    CMacroControlUI();

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void DoEvent(DuiLib::TEventUI& event) override;

    static SkinControlList SkinControls();

    // Library.
    void SetMacroDir(const DuiLib::CDuiString& folder);
    const DuiLib::CDuiString& GetMacroDir() const { return m_MacroDir; }
    void LoadMacroList();
    std::vector<DuiLib::CDuiString> GetMacroNames() const { return m_MacroNames; }
    void OnMacroSelected();
    int GetSelectedMacroIndex();
    // The new macro's name, or empty when the library is full or "macro.config" cannot be written.
    DuiLib::CDuiString AddMacro();
    DuiLib::CDuiString AddImportedMacro();
    // Blank name: index -1 and "IsEmpty"; a name already listed: the selected index and empty.
    DuiLib::CDuiString RenameMacro(int& index);
    // The index removed, -1 when nothing was.
    int DeleteMacro();
    void SaveMacro();
    void SaveSelectedMacro();
    bool SaveMacroFile(const DuiLib::CDuiString& path);
    // True while the action list holds recorded rows that no save has written (a recording ended
    // without its stop button); a save of the shown macro or a load clears it.
    bool HasUnsavedRecording() const { return m_UnsavedRecording; }
    // Before another macro is shown: such rows are written into the macro they were recorded for
    // (save) or given up. False when that write failed: the rows and their macro stay shown.
    bool LeaveUnsavedRecording(bool save);
    void CancelMacroEdit();
    // The new macro's name, or empty when the file was refused or the library is full.
    DuiLib::CDuiString ImportMacro(const DuiLib::CDuiString& path);
    // False when nothing was written (no selection, never saved, destination not replaceable).
    bool ExportMacro(const DuiLib::CDuiString& path);
    // True when the last add, import, rename or delete was refused because "macro.config" no
    // longer listed the macros of the rows: the rows were read again from it, with none selected.
    bool WasListReloaded() const { return m_ListReloaded; }

    // Action list.
    void LoadMacroFile(const DuiLib::CDuiString& path);
    void MoveActionTop();
    void MoveActionBottom();
    void MoveActionUp();
    void MoveActionDown();
    void DeleteAction();
    void DeleteAllActions();
    void InsertMouseAction(int message, int parameter);
    void InsertMoveHorizontal(bool left);
    void InsertMoveVertical(bool up);
    void InsertLeftDown() { InsertMouseAction(0x0201, 0); }
    void InsertLeftUp() { InsertMouseAction(0x0202, 0); }
    void InsertRightDown() { InsertMouseAction(0x0204, 0); }
    void InsertRightUp() { InsertMouseAction(0x0205, 0); }
    void InsertMiddleDown() { InsertMouseAction(0x0207, 0); }
    void InsertMiddleUp() { InsertMouseAction(0x0208, 0); }
    void InsertForwardDown() { InsertMouseAction(0x020B, 0); }
    void InsertForwardUp() { InsertMouseAction(0x020C, 0); }
    void InsertBackDown() { InsertMouseAction(0x020B, 1); }
    void InsertBackUp() { InsertMouseAction(0x020C, 1); }
    // Runs the insertion of an item of "XML\\Menus\\macro_action_menu.xml" ("left_down" ...
    // "back_click"); false for any other name.
    bool RunActionMenuItem(LPCTSTR itemName);
    void OnScrollTimer(UINT timerId);

    // One action row for an event; userData becomes the row's user data.
    DuiLib::CListContainerElementUI* BuildActionRow(const Json::Value& event, const DuiLib::CDuiString& userData);

    // Delay text by the C library's atoi rules, as an unsigned number capped at 65535.
    static uint32_t DelayForRow(const Json::Value& delay);

    // Recording: every recorder takes a hook message's wParam and lParam as they came (the packed
    // event of HookProtocol.h) and adds or changes at most one action row. UI thread only.
    // Starts a recording in delay mode 1 (recorded), 2 (fixed delay) or 3 (none); locks the controls.
    void BeginRecord(int delayMode);
    // Ends it: unlocks the controls.
    void EndRecord();
    bool IsFixedDelayChecked();
    // "macro_fixed_time_edit" into m_FixedDelay, capped at 65535; the edit then shows the value used.
    void ReadFixedDelay();
    void SetRecordControlsEnabled(bool enabled);
    void RecordKeyEvent(WPARAM wParam, LPARAM lParam) { RecordKey(CMacroRecorder::kAppend, wParam, lParam); }
    void RecordKeyEventPrevious(WPARAM wParam, LPARAM lParam) { RecordKey(CMacroRecorder::kBefore, wParam, lParam); }
    void RecordKeyEventLater(WPARAM wParam, LPARAM lParam) { RecordKey(CMacroRecorder::kAfter, wParam, lParam); }
    void RecordKeyEventSingle(WPARAM wParam, LPARAM lParam) { RecordKey(CMacroRecorder::kReplace, wParam, lParam); }
    void RecordMouseEvent(WPARAM wParam, LPARAM lParam) { RecordMouse(CMacroRecorder::kAppend, wParam, lParam); }
    void RecordMouseEventPrevious(WPARAM wParam, LPARAM lParam) {
        RecordMouse(CMacroRecorder::kBefore, wParam, lParam);
    }
    void RecordMouseEventLater(WPARAM wParam, LPARAM lParam) { RecordMouse(CMacroRecorder::kAfter, wParam, lParam); }
    void RecordMouseEventSingle(WPARAM wParam, LPARAM lParam) {
        RecordMouse(CMacroRecorder::kReplace, wParam, lParam);
    }
    // The millisecond tick the recorded delays follow; GetTickCount unless a test gives another.
    void SetClock(std::function<uint32_t()> clock) { m_Clock = std::move(clock); }

    // Recording state, driven by the recorders.
    int32_t m_MacroRedioTime = 0;
    int32_t m_HasPrevEvent = 0;
    uint32_t m_FixedDelay = 50;
    uint32_t m_LastTick = 0;

private:
    struct ConfigDocument {
        Json::Value root;
        bool broken = false; // the file exists but is not a readable list
    };

    ConfigDocument ReadConfig();
    // The list a library operation changes: the file when it lists the rows' Guids, the rows' own
    // document when the file cannot be read. False, with the rows read again, when the file lists
    // other macros.
    bool ReadConfigForRows(ConfigDocument& doc);
    // Writes the list back; a broken file is kept as "macro.config.bad" first.
    bool WriteConfig(const ConfigDocument& doc);
    DuiLib::CDuiString ConfigPath() const;
    // The action file of a Guid, or empty (with a trace) when the Guid is not a plain name.
    DuiLib::CDuiString MacroFilePath(const DuiLib::CDuiString& guid) const;
    std::string NewGuid();
    bool IsNameListed(const DuiLib::CDuiString& name);
    DuiLib::CDuiString ImportName(const DuiLib::CDuiString& title);
    DuiLib::CDuiString AppendMacro(const DuiLib::CDuiString& name, const std::string& guid);
    void EnableMacroControls(bool enable);
    DuiLib::CDuiString SelectedGuid();
    // The action rows as the file of name-list row nameIndex under path; false when nothing was
    // written.
    bool WriteActions(int nameIndex, const DuiLib::CDuiString& path);
    // Moves the selected action row from s to target, then scrolls to show scrollTo (-1: top,
    // an index past the end: the end).
    void MoveAction(int from, int to, int scrollTo);

    // Recording.
    void RecordKey(int family, WPARAM wParam, LPARAM lParam);
    void RecordMouse(int family, WPARAM wParam, LPARAM lParam);
    CMacroRecorder::ListState RecordListState(int family);
    void ApplyRecordPlan(int family, const CMacroRecorder::Plan& plan);
    // Selects the row the last appended event asked for, if any is waiting.
    void SelectRecordedRow();
    int m_PendingSelect = -1;
    bool m_ScrollTimerArmed = false;
    // The stop button's rectangle on the screen; empty when the button or the window is missing.
    RECT StopButtonOnScreen();
    uint32_t Now() const { return m_Clock ? m_Clock() : GetTickCount(); }
    CMacroRecorder m_Recorder;
    std::function<uint32_t()> m_Clock;
    CachedControl<DuiLib::COptionUI> m_FixedDelayOption{L"macro_check_time"};
    CachedControl<DuiLib::CEditUI> m_FixedDelayEdit{L"macro_fixed_time_edit"};
    CachedControl<DuiLib::CContainerUI> m_NameTab{L"macro_name_tab"};
    CachedControl<DuiLib::CContainerUI> m_ActionEditRow{L"macro_tab_macroaction_edit"};
    CachedControl<DuiLib::CContainerUI> m_DelayEditRow{L"macro_tab_macrodelay_edit"};
    CachedControl<DuiLib::CButtonUI> m_StartButton{L"macro_btn_starredio"};
    CachedControl<DuiLib::CButtonUI> m_StopButton{L"macro_btn_stopredio"};

    DuiLib::CDuiString m_MacroDir;
    JsonFileHelper m_JsonFile;
    // The list the rows were built from, as last read or written.
    Json::Value m_RowsConfig;
    bool m_ListReloaded = false;
    std::vector<DuiLib::CDuiString> m_MacroNames;
    DuiLib::CDuiString m_ImportPath;
    // The macro whose actions the action list shows, and whether a recording changed them unsaved.
    DuiLib::CDuiString m_ShownGuid;
    bool m_UnsavedRecording = false;
    // The action file last loaded when it did not read whole; the next save over it keeps it
    // as "<name>.bad" first.
    DuiLib::CDuiString m_UnreadMacroFile;

    CachedControl<DuiLib::CListExUI> m_NameList{L"macro_name_list"};
    CachedControl<DuiLib::CListUI> m_ActionList{L"macro_action_list"};
    CachedControl<DuiLib::CEditUI> m_NameEdit{L"macro_edit_macroname"};
    CachedControl<DuiLib::CContainerUI> m_ActionLayout{L"macro_action_layout"};
    CachedControl<DuiLib::CContainerUI> m_MoveLayout{L"mouse_move_layout"};
    CachedControl<DuiLib::CButtonUI> m_ExportButton{L"macro_btn_export"};
    CachedControl<DuiLib::CButtonUI> m_DeleteButton{L"macro_btn_name_sub"};
    CachedControl<DuiLib::CButtonUI> m_RenameButton{L"macro_btn_name_edit"};
    CachedControl<DuiLib::CEditUI> m_MoveLeftEdit{L"mouse_x_left_edit"};
    CachedControl<DuiLib::CEditUI> m_MoveRightEdit{L"mouse_x_right_edit"};
    CachedControl<DuiLib::CEditUI> m_MoveUpEdit{L"mouse_y_up_edit"};
    CachedControl<DuiLib::CEditUI> m_MoveDownEdit{L"mouse_y_down_edit"};
};
