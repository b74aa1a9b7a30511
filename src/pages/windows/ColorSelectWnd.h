#pragma once
#include <cstdint>

#include "pages/windows/ColorOptionFile.h"
#include "pages/common/SkinContract.h"
#include "pages/windows/SmallWindow.h"

// The modal colour picker ("PalletDialog.xml"): a colour palette, 20 preset colours, 20 user
// colour slots kept in the palette file, and red, green and blue edits. Lives on its launcher's
// stack; ShowModal returns 1 when "okbtn" accepted (GetResultColor holds the colour), 2 when the
// skin has no palette, 0 when closed or cancelled. UI thread only.
class CColorSelectWnd : public CSmallWindow {
public:
    static constexpr DWORD kWhite = 0xFFFFFFFF;

    // Folders of the palette file (the per-user data folder) and of its default copy (the
    // default-data folder), each ending in a backslash; the main window owns both.
    CColorSelectWnd(const DuiLib::CDuiString& dataFolder, const DuiLib::CDuiString& defaultFolder);

    LPCTSTR GetWindowClassName() const override { return L"ColorSelectWnd"; }
    void OnFinalMessage(HWND) override {}
    ~CColorSelectWnd() override = default;
    void InitWindow() override;
    void OnClick(DuiLib::TNotifyUI& msg) override;
    DuiLib::CDuiString GetSkinFile() override { return L"PalletDialog.xml"; }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void OnSelectChanged(DuiLib::TNotifyUI& msg);
    void OnCheckClick(DuiLib::TNotifyUI& msg);
    void OnItemSelect(DuiLib::TNotifyUI& msg);
    void OnKillFocus(DuiLib::TNotifyUI& msg);
    void OnWindowInit(DuiLib::TNotifyUI& msg);
    // "colorchanged" from "Pallet" before the message map.
    void Notify(DuiLib::TNotifyUI& msg) override;
    DUI_DECLARE_MESSAGE_MAP()

    // The DPI rule of the small windows, applied to this window only.
    void SetDPI(int dpi);
    // The colour to edit (ARGB): shown, selected on the palette and written into the edits.
    void SetColor(DWORD colour);
    DWORD GetResultColor() const { return m_ResultColor; }
    DWORD GetCurrentColor() const { return m_Color; }
    // The seven-colour option usable and shown, or disabled, hidden and deselected.
    void EnableSevenColor(bool enable);
    void SetSevenColor(bool on);
    // The background colour of "color_show_btn"; 0 when the skin has none.
    DWORD GetShowColor();
    int GetPresetIndex() const { return m_PresetIndex; }
    int GetCollectIndex() const { return m_CollectIndex; }
    const CColorOptionFile& File() const { return m_File; }

    static SkinControlList SkinControls();

private:
    void LoadPresetColors();
    void LoadCollectColors();
    void SavePresetColors();
    void SaveCollectColors();
    void UpdateCollectColor();
    // Red, green and blue of the colour into the three edits.
    void ShowChannels(DWORD colour);
    void SelectOnPallet(DWORD colour);
    DuiLib::COptionUI* CollectOption(int slot);

    DuiLib::CColorPaletteUI* m_pPallet = nullptr;
    CColorOptionFile m_File;
    DWORD m_Color = 0;
    DWORD m_ResultColor = 0;
    int m_PresetIndex = 4;
    int m_CollectIndex = 0;
    bool m_SevenColor = false;
};
