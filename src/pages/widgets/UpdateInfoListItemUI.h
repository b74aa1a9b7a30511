#pragma once
#include "dui/UIlib.h"
#include "pages/common/ControlLookup.h"
#include "pages/widgets/HotFrameListRowUI.h"

namespace DuiLib {

// One row of the settings window's update list: a check box with the device's name, the new and
// the installed revision, a status text and the progress parts. Its state (0 to 8) sets the
// status text, which parts show, whether the check box is usable and its text colours. Draws a
// one-pixel frame while hot and not checked. UI thread only.
class CUpdateInfoListItemUI : public CHotFrameListRowUI {
    DECLARE_DUICONTROL(CUpdateInfoListItemUI)
public:
    CUpdateInfoListItemUI();
    ~CUpdateInfoListItemUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    // "updateRev", hidden when text is empty.
    void SetNewRevision(const CDuiString& text);
    CDuiString GetNewRevision();
    void SetOldRevision(const CDuiString& text);
    // A language text id for "update_status_text".
    void SetStatusText(LPCTSTR textId);
    // "update_status_ing" and "update_progress_value" together; the progress starts again at 0.
    void ShowProgress(bool show);
    void ShowStatusOk(bool show);
    // A state equal to the current one changes nothing; 0 to 8 follow the state table, a state
    // above 8 is only stored.
    void SetUpdateState(int state);
    int GetUpdateState() const { return m_State; }
    // "update_progress_value" shows the percent followed by "%".
    void SetProgress(int percent);
    int GetProgress() const { return m_Progress; }
    bool IsChecked();
    void SetChecked(bool checked);
    void EnableCheck(bool enable);
    void SetCheckTextColor(DWORD colour);
    void SetCheckDisabledTextColor(DWORD colour);
    void SetCheckSelectedTextColor(DWORD colour);

protected:
    bool FrameHeldBack() override { return IsChecked(); }

private:
    CachedControl<COptionUI> m_Check{L"check_name_select"};
    CachedControl<CLabelUI> m_NewRevision{L"updateRev"};
    CachedControl<CLabelUI> m_OldRevision{L"OldRev"};
    CachedControl<CLabelUI> m_StatusText{L"update_status_text"};
    CachedControl<CControlUI> m_StatusOk{L"update_status_ok"};
    CachedControl<CControlUI> m_StatusRunning{L"update_status_ing"};
    CachedControl<CLabelUI> m_ProgressValue{L"update_progress_value"};
    int m_State = 0;
    int m_Progress = 0;
};

} // namespace DuiLib
