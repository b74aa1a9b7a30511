#pragma once
#include "pages/common/SkinContract.h"
#include "pages/windows/SmallWindow.h"

// The program's message box (skin "XML_MSG"): a title, a message and "confirm_btn" (result 1)
// with "cancel_btn" (result 0). Lives on the heap and deletes itself when its window ends; the
// caller never touches it after the modal loop returns. UI thread only.
class CMsgWnd : public CSmallWindow {
public:
    LPCTSTR GetWindowClassName() const override { return L"MsgWnd"; }
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(DuiLib::TNotifyUI& msg) override;
    DuiLib::CDuiString GetSkinFile() override { return L"XML_MSG"; }
    // The message box leaves every system command to the library (a system close ends the
    // modal loop with 0).
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    DUI_DECLARE_MESSAGE_MAP()

    // A null or empty title keeps the skin's title.
    void SetTitle(LPCTSTR title);
    // A null or empty text keeps the skin's text and its resource-text flag; otherwise the flag
    // (non-zero: text is a language text id) is set before the text.
    void SetText(LPCTSTR text, int resourceText);
    // 0: confirm only; 1: confirm and cancel; anything else changes nothing.
    void SetButtons(int mode);
    // The DPI rule of the small windows; the value is applied to every window of the process.
    void SetDPI(int dpi);

    static SkinControlList SkinControls();

private:
    ~CMsgWnd() override = default;
    friend CMsgWnd* CreateMessageBox(HWND, LPCTSTR, LPCTSTR, int, int, int);
    CMsgWnd() = default;
};

// Creates the message box window owned by parent (may be null) and sets it up; not yet shown.
// nullptr when the window cannot be created.
CMsgWnd* CreateMessageBox(HWND parent, LPCTSTR title, LPCTSTR text, int dpi, int resourceText, int buttons);
// Shows a message box modally: button mode 0 confirm only, 1 confirm and cancel; text is a language
// text id when resourceText is non-zero. Returns 1 when the user confirmed, 0 otherwise (also
// when the box cannot be created).
UINT ShowMessageBox(HWND parent, LPCTSTR title, LPCTSTR text, int dpi, int resourceText, int buttons);
