#pragma once
#include <vector>

#include "link/catalog/DeviceCatalog.h"
#include "pages/common/SkinContract.h"
#include "pages/windows/SmallWindow.h"

namespace DuiLib {
class CUpdateInfoListItemUI;
}

// The settings window (skin "setwnd.xml"): the language choice, sent at once to the owner, and
// the date of the first opening kept in "updatetime.config". Its update page (rows, status,
// progress) is driven by nothing that downloads: no rows are added and no worker is started, so
// the check it shows ends when the window opens, with nothing to update.
// Lives on the launcher's stack. UI thread only.
class CSetWnd : public CSmallWindow {
public:
    static constexpr UINT kUpdateIsLatestMessage = 0x0C16;

    // Folders of "updatetime.config" (the per-user data folder) and of "Language.config" (the
    // default data), each ending in a backslash.
    CSetWnd(const DuiLib::CDuiString& dataFolder, const DuiLib::CDuiString& defaultFolder);
    ~CSetWnd() override;

    LPCTSTR GetWindowClassName() const override { return L"SetWnd"; }
    void OnFinalMessage(HWND) override {}
    void InitWindow() override;
    void OnClick(DuiLib::TNotifyUI& msg) override;
    DuiLib::CDuiString GetSkinFile() override { return L"setwnd.xml"; }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void OnSelectChanged(DuiLib::TNotifyUI& msg);
    void OnItemSelect(DuiLib::TNotifyUI& msg);
    void OnWindowInit(DuiLib::TNotifyUI& msg);
    DUI_DECLARE_MESSAGE_MAP()

    // The DPI rule of the small windows ("SET_WND DPI SET ERROR"); applied to this window only.
    void SetDPI(int dpi);
    SIZE GetWindowSize();
    // The owner that receives the language choice, and the current language's position in
    // "Language.config".
    void SetOwner(HWND owner, int languageIndex);
    void SetUpdateList(const std::vector<FirmwareCatalogRow>& rows) { m_UpdateList = rows; }
    // The registered update-progress message the owner forwards (0: none).
    void SetProgressMessage(UINT message) { m_ProgressMessage = message; }
    int GetLanguageIndex() const { return m_LanguageIndex; }
    const DuiLib::CDuiString& GetFirstOpenDate() const { return m_FirstOpenDate; }
    int GetUpdateStatus() const { return m_UpdateStatus; }

    // 0 to 4: the status line (ring or image, text); 4 also tells the owner the program is up to
    // date. Other values are only stored.
    void SetUpdateStatus(int status);
    // Acts on the current row: 1 finished, 2 failed unless marked, 3 failed, 4 progress value.
    void OnUpdateProgress(int code, int value);
    // Rows waiting for an update (state 1 or 2) and checked go to state 3; the other rows' check
    // boxes are disabled.
    void MarkSelectedForDownload();
    // Signals and closes the workers' events; no thread is ever started, so none is waited for.
    void StopWorkers();

    // Today as "year-month-day" without leading zeros.
    static DuiLib::CDuiString FormatDate(const SYSTEMTIME& day);
    // The date of the first opening kept in the folder's "updatetime.config"; today, stored there,
    // when the file holds none (a file that cannot be read, or would not be written back whole,
    // is kept as "<name>.bad" first). Without a folder nothing is read or written: today.
    static DuiLib::CDuiString ReadFirstOpenDate(const DuiLib::CDuiString& dataFolder);
    static SkinControlList SkinControls();

protected:
    void OnCloseRequest() override { StopWorkers(); }

private:
    struct WorkerSlot {
        HANDLE stopEvent = nullptr;
        HANDLE thread = nullptr;
    };
    void LoadLanguageList();
    void LoadFirstOpenDate();
    int RowCount();
    DuiLib::CUpdateInfoListItemUI* RowAt(int i);
    void ShowOnUpdateTab(int page);

    DuiLib::CDuiString m_DataFolder;
    DuiLib::CDuiString m_DefaultFolder;
    WorkerSlot m_Workers[3];
    std::vector<FirmwareCatalogRow> m_UpdateList;
    DuiLib::CListUI* m_pUpdateList = nullptr;
    DuiLib::CUpdateInfoListItemUI* m_pCurrentRow = nullptr;
    int m_RowCount = 0;
    DuiLib::CComboUI* m_pLanguageCombo = nullptr;
    HWND m_Owner = nullptr;
    int m_LanguageIndex = -1;
    UINT m_ProgressMessage = 0;
    DuiLib::CDuiString m_FirstOpenDate;
    int m_UpdateStatus = 0;
    int m_FailureMark = -1;
};
