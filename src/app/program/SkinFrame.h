#pragma once
#include <functional>

#include "app/program/SkinObserver.h"
#include "dui/UIlib.h"

// The background picker: a popup (skin "skin.xml") under the anchor control of the owner window.
// A choice is broadcast to the skin receivers (BroadcastSkinChanged); image tiles and the reset
// are also noted in "main.ini" of the data folder. The popup closes when the user clicks outside
// it (on the owner or anywhere that deactivates the owner); one is open at a time. It deletes
// itself when its window ends. UI thread only.
class CSkinFrame : public DuiLib::CWindowWnd, public DuiLib::INotifyUI, public DuiLib::IMessageFilterUI {
public:
    // Asks for an image file; true with the chosen path, false when the user cancels.
    using FileChooser = std::function<bool(DuiLib::CDuiString& path)>;

    // Opens the picker under anchor (a control of the owner's window; null keeps the system's
    // default position), closing one that is open. dataFolder is the per-user data folder that
    // holds "main.ini". Returns the new picker, or nullptr when its window cannot be created.
    static CSkinFrame* Show(HWND owner, DuiLib::CControlUI* anchor, const DuiLib::CDuiString& dataFolder);
    // The open picker, or nullptr.
    static CSkinFrame* Current();

    // The image file dialog; tests put a stand-in here.
    void SetFileChooser(FileChooser chooser) { m_ChooseFile = std::move(chooser); }
    DuiLib::CPaintManagerUI& GetManager() { return m_pm; }
    // The click of a control of the picker, by the sender's name.
    void OnClick(DuiLib::CControlUI* sender);

    void Notify(DuiLib::TNotifyUI& msg) override;
    // Watches the owner's messages: a click on the owner or its deactivation closes the picker.
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

protected:
    LPCTSTR GetWindowClassName() const override { return L"UISkinFrame"; }
    UINT GetClassStyle() const override { return CS_DBLCLKS; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    CSkinFrame(HWND owner, DuiLib::CControlUI* anchor, const DuiLib::CDuiString& dataFolder);
    ~CSkinFrame() override = default;
    LRESULT OnCreate();
    void PlaceUnderAnchor();
    void WriteMainIni(int flags, LPCTSTR image);
    void CloseSoon();

    DuiLib::CPaintManagerUI m_pm;
    HWND m_hOwner;
    DuiLib::CControlUI* m_pAnchor;
    DuiLib::CPaintManagerUI* m_pOwnerManager = nullptr;
    DuiLib::CDuiString m_DataFolder;
    FileChooser m_ChooseFile;
    bool m_InDialog = false;
    bool m_Closing = false;
};
