#pragma once
#include "dui/UIlib.h"

namespace DuiLib {

// Keeps a native window over the control: moved and sized with it (without activation or a
// change of z-order) and shown or hidden with it.
class CWndUI : public CControlUI {
    DECLARE_DUICONTROL(CWndUI)
public:
    CWndUI();
    ~CWndUI() override;

    LPCTSTR GetClass() const override;
    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;

    void Attach(HWND hWnd);
    HWND Detach();
    HWND GetHostedWindow() const { return m_hWnd; }

private:
    void SyncHostedWindow();

    HWND m_hWnd = nullptr;
};

} // namespace DuiLib
