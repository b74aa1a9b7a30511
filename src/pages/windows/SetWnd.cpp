/*
 * Runs the settings window: it fills the language combo from a JSON file, keeps the date of the
 * first opening in another, and shows an update status with a list of rows. InitWindow finds the
 * controls, then OnWindowInit loads the data and sets the status. A language choice is sent to the
 * owner window, and the language message coming back refreshes the texts. Row states decide which
 * check boxes and buttons are usable. SetOwner has to be called before the window is initialised,
 * since the language list selects the index it stores.
 */
#include "pages/windows/SetWnd.h"

#include <json/json.h>

#include "link/files/DebugLog.h"
#include "link/files/JsonAccess.h"
#include "link/files/JsonFileHelper.h"
#include "link/files/TextConvert.h"
#include "pages/common/ControlLookup.h"
#include "pages/widgets/UpdateInfoListItemUI.h"

using namespace DuiLib;

DUI_BEGIN_MESSAGE_MAP(CSetWnd, WindowImplBase)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, OnClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, OnSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, OnItemSelect)
DUI_ON_MSGTYPE(DUI_MSGTYPE_WINDOWINIT, OnWindowInit)
DUI_END_MESSAGE_MAP()

namespace {

// Applied without moving the window in InitWindow, and again when "set_in_update_wnd_btn" is
// clicked.
constexpr int kWidth = 630;
constexpr int kHeight = 500;

// A null control matches no name, so handlers can pass msg.pSender without testing it first.
bool IsName(CControlUI* control, const wchar_t* name) {
    return control && _wcsicmp(control->GetName().GetData(), name) == 0;
}

} // namespace

CSetWnd::CSetWnd(const CDuiString& dataFolder, const CDuiString& defaultFolder)
    : m_DataFolder(dataFolder), m_DefaultFolder(defaultFolder) {}

CSetWnd::~CSetWnd() {
    // Covers a window that is destroyed without a close request. After an earlier StopWorkers the
    // handles are null and this does nothing.
    StopWorkers();
}

void CSetWnd::InitWindow() {
    FindTitleBarControls();
    // The casts give null when a control is missing or of another type; the code that uses these
    // members tests for that.
    m_pUpdateList = dynamic_cast<CListUI*>(m_pm.FindControl(L"device_update_list_info"));
    m_pLanguageCombo = dynamic_cast<CComboUI*>(m_pm.FindControl(L"Language_combox_info"));
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSetWnd::SetDPI(int dpi) {
    if (RequestDpi(dpi, L"SET_WND DPI SET ERROR"))
        ApplyDpi(m_Dpi);
}

SIZE CSetWnd::GetWindowSize() {
    // Starts at zero, so a failed GetWindowRect gives a size of 0 by 0. The result is the outer
    // window size, frame included.
    RECT r = {};
    ::GetWindowRect(m_hWnd, &r);
    return {r.right - r.left, r.bottom - r.top};
}

void CSetWnd::SetOwner(HWND owner, int languageIndex) {
    m_Owner = owner;
    m_LanguageIndex = languageIndex;
}

void CSetWnd::OnWindowInit(TNotifyUI&) {
    // The date is loaded before the status is set because status 4 shows m_FirstOpenDate in its
    // text.
    LoadLanguageList();
    for (WorkerSlot& slot : m_Workers)
        if (!slot.stopEvent)
            slot.stopEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    LoadFirstOpenDate();
    // Nothing here fetches a list of updates, so the check ends as it starts: no row is listed
    // and there is nothing to update.
    SetUpdateStatus(2);
}

void CSetWnd::LoadLanguageList() {
    if (!m_pLanguageCombo)
        return;
    const Json::Value list = JsonFileHelper::ReadJsonFile(m_DefaultFolder + L"Language.config");
    const Json::Value& languages = JsonAccess::Peek(list, "Language");
    // A missing or malformed list leaves the combo empty, and no language is selected.
    if (!languages.isArray()) {
        DebugLog(L"SetWnd: Language.config holds no language list");
        return;
    }
    for (Json::ArrayIndex i = 0; i < languages.size(); ++i) {
        auto* item = new CListLabelElementUI;
        // The file holds text ids, not finished words, so each item is marked as resource text.
        // Items are added in file order, which makes the combo's index the position in
        // "Language.config".
        item->SetResourceText(true);
        item->SetText(Utf8ToDuiString(JsonAccess::ToText(JsonAccess::Peek(languages[i], "Language_text"))));
        m_pLanguageCombo->Add(item);
    }
    // Selected last, because the index refers to items that must already be in the combo.
    m_pLanguageCombo->SelectItem(m_LanguageIndex, true, false);
}

void CSetWnd::LoadFirstOpenDate() {
    m_FirstOpenDate = ReadFirstOpenDate(m_DataFolder);
}

// Reads the stored date and returns it if there is one. Otherwise it puts today into the document,
// secures a copy of the old file if the rewrite would lose something, and writes the result.
// Failures are logged and today is returned all the same, so the caller has a date to show in each
// case.
CDuiString CSetWnd::ReadFirstOpenDate(const CDuiString& dataFolder) {
    SYSTEMTIME today = {};
    ::GetLocalTime(&today);
    // Without the user's folder the file would be one of the process's current folder.
    if (dataFolder.IsEmpty()) {
        DebugLog(L"SetWnd: no per-user data folder; the first opening's date is not kept");
        return FormatDate(today);
    }
    const CDuiString path = dataFolder + L"updatetime.config";
    // A document whose root is neither null nor an object, such as an array, is reset to null and
    // then handled like a file that could not be read.
    Json::Value document = JsonFileHelper::ReadJsonFile(path);
    if (!document.isNull() && !document.isObject())
        document = Json::Value();
    const Json::Value& stored = JsonAccess::Peek(JsonAccess::Peek(document, "updatelasttime"), "value");
    // A string is returned as it stands, with no check that it is a date, and the file is not
    // rewritten. A value of another type, such as a number, counts as no date.
    if (stored.isString())
        return Utf8ToDuiString(stored.asString());
    const CDuiString date = FormatDate(today);
    // Starts from the document that was read, so its other members survive the rewrite.
    Json::Value updated = document.isObject() ? document : Json::Value(Json::objectValue);
    // Indexing adds a null member when the name is absent, so this test covers both a missing
    // entry and one of the wrong type. Assigning "value" below needs an object here.
    if (!updated["updatelasttime"].isObject())
        updated["updatelasttime"] = Json::Value(Json::objectValue);
    updated["updatelasttime"]["value"] = WideToUtf8(date.GetData());
    // The writer drops what it cannot spell (a member name holding a zero character, say): what
    // would not come back whole stays beside the new file.
    bool whole = false;
    try {
        Json::Value reread;
        // Writes the new document to text and parses it again; only an equal result counts as
        // whole. A null document means nothing usable was read, so an existing file then gets its
        // copy.
        whole = !document.isNull() &&
                JsonFileHelper::ParseJsonText(JsonFileHelper::StyledText(updated), reread) &&
                reread == updated;
    } catch (const std::exception&) {
        whole = false;
    }
    // The order of the tests matters: a missing file needs no copy, a whole one needs none either,
    // and KeepBadCopy runs only for what remains. If the copy fails, returning here keeps the old
    // content from being overwritten.
    if (JsonFileHelper::FileExists(path) && !whole && !JsonFileHelper::KeepBadCopy(path)) {
        DebugLog(L"SetWnd: updatetime.config is unreadable and could not be kept; left as it is");
        return date;
    }
    if (!JsonFileHelper::WriteJsonFile(path, updated))
        DebugLog(L"SetWnd: updatetime.config could not be written");
    return date;
}

CDuiString CSetWnd::FormatDate(const SYSTEMTIME& day) {
    CDuiString text;
    text.Format(L"%d-%d-%d", int(day.wYear), int(day.wMonth), int(day.wDay));
    return text;
}

void CSetWnd::OnItemSelect(TNotifyUI& msg) {
    if (!IsName(msg.pSender, L"Language_combox_info") || !m_Owner || !m_pLanguageCombo)
        return;
    // Stored before the message goes out, so GetLanguageIndex is already up to date if the owner
    // asks while handling it. SendMessage returns only after the owner has finished. Without an
    // owner the choice is not stored.
    m_LanguageIndex = m_pLanguageCombo->GetCurSel();
    ::SendMessageW(m_Owner, kLanguageChangedMessage, WPARAM(m_LanguageIndex), 0);
}

void CSetWnd::OnClick(TNotifyUI& msg) {
    // The title bar buttons get the first chance at the click; what they take goes no further.
    if (OnTitleBarClick(msg.pSender) || !msg.pSender)
        return;
    if (IsName(msg.pSender, L"homepage_btn"))
        return; // no home page is opened from here
    if (IsName(msg.pSender, L"set_in_update_wnd_btn")) {
        if (CControlUI* tip = m_pm.FindControl(L"update_tishi_layout"))
            tip->SetVisible(false);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (IsName(msg.pSender, L"update_fw_and_ap")) {
        ShowOnUpdateTab(1);
    } else if (IsName(msg.pSender, L"update_OK_btn")) {
        // The rows are marked while their check boxes still show the user's choice. The button is
        // then disabled so the same selection is not started twice.
        MarkSelectedForDownload();
        if (CControlUI* update = m_pm.FindControl(L"update_fw_and_ap"))
            update->SetEnabled(false);
        ShowOnUpdateTab(0);
    }
}

void CSetWnd::ShowOnUpdateTab(int page) {
    if (auto* tabs = dynamic_cast<CTabLayoutUI*>(m_pm.FindControl(L"get_update_tab_layout")))
        tabs->SelectItem(page);
}

void CSetWnd::OnSelectChanged(TNotifyUI& msg) {
    if (!IsName(msg.pSender, L"check_name_select"))
        return;
    bool any = false;
    // Stops at the first checked row, since one is enough to show and enable the update button.
    for (int i = 0, n = RowCount(); i < n && !any; ++i)
        if (CUpdateInfoListItemUI* row = RowAt(i))
            any = row->IsChecked();
    if (CControlUI* update = m_pm.FindControl(L"update_fw_and_ap")) {
        update->SetEnabled(any);
        update->SetVisible(any);
    }
}

int CSetWnd::RowCount() {
    // A missing list counts as empty, so the loops over the rows need no test of their own.
    return m_pUpdateList ? m_pUpdateList->GetCount() : 0;
}

CUpdateInfoListItemUI* CSetWnd::RowAt(int i) {
    // Gives null for an item of another type as well as for a missing list, so callers test each
    // row.
    return m_pUpdateList ? dynamic_cast<CUpdateInfoListItemUI*>(m_pUpdateList->GetItemAt(i)) : nullptr;
}

void CSetWnd::MarkSelectedForDownload() {
    for (int i = 0, n = RowCount(); i < n; ++i) {
        CUpdateInfoListItemUI* row = RowAt(i);
        if (!row)
            continue;
        const int state = row->GetUpdateState();
        // A checked row in state 2 moves to 3. An unchecked row in state 2, or a checked one in
        // state 7, keeps its state and has its check box disabled.
        if ((state == 1 || state == 2) && row->IsChecked())
            row->SetUpdateState(3);
        else
            row->EnableCheck(false);
    }
}

void CSetWnd::SetUpdateStatus(int status) {
    m_UpdateStatus = status;
    // The value is stored before this test, so GetUpdateStatus also reports values that leave the
    // display alone.
    if (status < 0 || status > 4)
        return;
    CControlUI* ring = m_pm.FindControl(L"update_status_ring");
    CControlUI* image = m_pm.FindControl(L"update_status_image");
    CControlUI* text = m_pm.FindControl(L"Update_Status_text");
    if (ring)
        ring->SetVisible(status == 0);
    if (image)
        image->SetVisible(status != 0);
    static const wchar_t* const kTexts[4] = {L"GetUpdateInfoText", L"HaveUpdateInfoText", L"NoUpdateInfoText",
                                             L"ISUpdateINGText"};
    // kTexts has entries for 0 to 3 only, so this test also keeps the index in range. Status 4
    // builds its text below.
    if (status < 4) {
        if (text) {
            text->SetResourceText(true);
            text->SetText(kTexts[status]);
        }
        return;
    }
    if (text) {
        // The text is already translated and has the date appended, so it is no longer an id. The
        // flag must be cleared or the label would treat the whole string as one.
        text->SetResourceText(false);
        text->SetText(CResourceManager::GetInstance()->GetText(L"UpdateIsLastText") + m_FirstOpenDate);
    }
    if (m_Owner)
        ::SendMessageW(m_Owner, kUpdateIsLatestMessage, 0, 0);
}

void CSetWnd::OnUpdateProgress(int code, int value) {
    CUpdateInfoListItemUI* row = m_pCurrentRow;
    if (!row)
        return;
    switch (code) {
    case 1: {
        // The new revision is copied to the old one before it is cleared; the other order would
        // lose it.
        row->SetOldRevision(row->GetNewRevision());
        row->SetNewRevision(CDuiString());
        row->SetUpdateState(7);
        row->SetChecked(false);
        m_FailureMark = 0;
        // While another checked row is not in state 7, the status stays as it is. With rows A, B
        // and C, A finishing while B is checked ends here. When B finishes and C is unchecked in
        // state 1, C can be checked again and the status becomes 1; with C in state 7 it becomes
        // 4.
        for (int i = 0, n = RowCount(); i < n; ++i)
            if (CUpdateInfoListItemUI* other = RowAt(i))
                if (other->IsChecked() && other->GetUpdateState() != 7)
                    return;
        bool pending = false;
        for (int i = 0, n = RowCount(); i < n; ++i)
            if (CUpdateInfoListItemUI* other = RowAt(i))
                if (other->GetUpdateState() != 7) {
                    other->EnableCheck(true);
                    pending = true;
                }
        SetUpdateStatus(pending ? 1 : 4);
        break;
    }
    case 2:
        // The mark starts at -1, code 1 sets it to 0 and code 3 sets it back to -1. So code 2
        // right after code 1 leaves the finished row alone, while after code 3 it sets state 8.
        if (m_FailureMark != 0 && m_FailureMark != 1)
            row->SetUpdateState(8);
        break;
    case 3:
        m_FailureMark = -1;
        row->SetUpdateState(8);
        break;
    case 4:
        row->SetProgress(value);
        break;
    default:
        break;
    }
}

void CSetWnd::StopWorkers() {
    // No worker thread is ever started here; a thread is never terminated, only told to stop.
    for (WorkerSlot& slot : m_Workers) {
        // Each event is signalled before its handle is closed, and the handle is then cleared.
        // That makes repeated calls harmless, which matters because closing and destruction both
        // come here.
        if (slot.stopEvent) {
            ::SetEvent(slot.stopEvent);
            ::CloseHandle(slot.stopEvent);
            slot.stopEvent = nullptr;
        }
        if (slot.thread) {
            ::CloseHandle(slot.thread);
            slot.thread = nullptr;
        }
    }
}

LRESULT CSetWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
    bHandled = FALSE;
    // Zero stands for no registered message and is also the value of WM_NULL, so it has to be
    // excluded before comparing.
    if (m_ProgressMessage && uMsg == m_ProgressMessage) {
        OnUpdateProgress(int(wParam), int(lParam));
        SendMessage(WM_CLOSE, 0, 0);
        bHandled = TRUE;
        return 0;
    }
    if (uMsg == WM_CLOSE) {
        for (int i = 0; i < m_RowCount && i < RowCount(); ++i) {
            CUpdateInfoListItemUI* row = RowAt(i);
            const int state = row ? row->GetUpdateState() : 1;
            if (state != 1 && state != 2 && state != 7 && state != 8) {
                bHandled = TRUE; // an update is under way: the window stays
                return 0;
            }
        }
        // bHandled is still FALSE here, so the library carries on and closes the window once the
        // events are released.
        StopWorkers();
        return 0;
    }
    if (uMsg == WM_DPICHANGED) {
        OnDpiChanged(wParam, lParam);
    } else if (uMsg == kLanguageChangedMessage) {
        // The text of status 4 is a finished string, not an id, so it has to be built again in the
        // new language. This also sends kUpdateIsLatestMessage to the owner once more.
        if (m_UpdateStatus == 4)
            SetUpdateStatus(4);
        RefreshTexts();
    }
    return 0;
}

// These types agree with the casts in InitWindow and ShowOnUpdateTab. Controls that are only
// shown, hidden or enabled through the base type are listed as CControlUI where no particular
// class is needed.
SkinControlList CSetWnd::SkinControls() {
    return {
        SkinControl<CButtonUI>(L"closebtn"),
        SkinControl<CButtonUI>(L"minbtn"),
        SkinControl<CButtonUI>(L"laterbtn"),
        SkinControl<CButtonUI>(L"homepage_btn"),
        SkinControl<CComboUI>(L"Language_combox_info"),
        SkinControl<CListUI>(L"device_update_list_info"),
        SkinControl<CTabLayoutUI>(L"get_update_tab_layout"),
        SkinControl<CButtonUI>(L"update_fw_and_ap"),
        SkinControl<CButtonUI>(L"update_OK_btn"),
        SkinControl<CButtonUI>(L"set_in_update_wnd_btn"),
        SkinControl<CControlUI>(L"update_tishi_layout"),
        SkinControl<CControlUI>(L"update_status_ring"),
        SkinControl<CControlUI>(L"update_status_image"),
        SkinControl<CLabelUI>(L"Update_Status_text"),
    };
}
