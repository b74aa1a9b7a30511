#pragma once
#include "pages/common/AudioLightInfo.h"
#include "pages/common/SkinContract.h"
#include "pages/windows/SmallWindow.h"

// The music-group window (skin "music.xml"): edits a copy of the sound-reactive lighting record,
// which group is active (the style byte, 0 to 3), the four group names and each group's red,
// green and blue levels (0 to 9). "okbtn" ends the modal loop with 1, "closebtn" and the system
// close with 0; the record holds what the handlers stored, read it with GetAudioLightInfo after
// the loop. Lives on the launcher's stack. UI thread only.
class MusicWnd : public CSmallWindow {
public:
    MusicWnd() = default;
    LPCTSTR GetWindowClassName() const override { return L"MusicWnd"; }
    void OnFinalMessage(HWND) override {}
    ~MusicWnd() override = default;
    void InitWindow() override;
    void OnClick(DuiLib::TNotifyUI& msg) override;
    DuiLib::CDuiString GetSkinFile() override { return L"music.xml"; }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void OnSelectChanged(DuiLib::TNotifyUI& msg);
    void OnItemSelect(DuiLib::TNotifyUI& msg);
    void OnValueChanged(DuiLib::TNotifyUI& msg);
    void OnWindowInit(DuiLib::TNotifyUI& msg);
    // "killfocus" of a name edit first, then the library's handling.
    void Notify(DuiLib::TNotifyUI& msg) override;
    DUI_DECLARE_MESSAGE_MAP()

    // The DPI rule of the small windows ("SET_WND DPI SET ERROR"); applied to this window only.
    void SetDPI(int dpi);
    void SetAudioLightInfo(AudioLightInfo info) { m_Info = info; }
    AudioLightInfo GetAudioLightInfo() const { return m_Info; }
    // 0 to 3 for the first selected group tab; 0 when none is, or (traced) when a tab is missing.
    int GetSelectedGroup();
    // Sets the three sliders; a missing slider is traced and nothing is set.
    void SetGroupSliders(int red, int green, int blue);

    // "第一组" ... "第四组" for groups 0 to 3; empty for any other index.
    static DuiLib::CDuiString DefaultGroupName(int group);
    static SkinControlList SkinControls();

private:
    void OnNameKillFocus(DuiLib::TNotifyUI& msg);
    void FindGroupControls();
    void ShowGroup(int group);

    AudioLightInfo m_Info;
    DuiLib::COptionUI* m_pTabs[4] = {};
    DuiLib::CSliderUI* m_pSliders[3] = {};
};
