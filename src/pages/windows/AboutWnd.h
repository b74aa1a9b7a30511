#pragma once
#include "pages/common/SkinContract.h"
#include "pages/windows/SmallWindow.h"

// The about window (skin "AboutWnd.xml"): the program's version line under the title bar. Every
// way of closing it ends the modal loop with 0. Lives on the launcher's stack. UI thread only.
class CAboutWnd : public CSmallWindow {
public:
    CAboutWnd() = default;
    LPCTSTR GetWindowClassName() const override { return L"AboutWnd"; }
    void OnFinalMessage(HWND) override {}
    ~CAboutWnd() override = default;
    void InitWindow() override;
    void OnClick(DuiLib::TNotifyUI& msg) override;
    DuiLib::CDuiString GetSkinFile() override { return L"AboutWnd.xml"; }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void OnSelectChanged(DuiLib::TNotifyUI& msg);
    void OnItemSelect(DuiLib::TNotifyUI& msg);
    void Notify(DuiLib::TNotifyUI& msg) override;
    DUI_DECLARE_MESSAGE_MAP()

    // "software_ver_label" shows the translated "software_rev_text" directly followed by version.
    void SetVersionText(DuiLib::CDuiString version);

    static SkinControlList SkinControls();
};
