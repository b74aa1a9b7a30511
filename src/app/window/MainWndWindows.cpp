/*
 * Lets the user pick the colour of one DPI stage of the active mouse. ShowPalette blocks while the
 * palette is open, with m_hPaletteWnd set so that a second call returns at once. A confirmed
 * colour goes into the mouse's colour and stage list, then into the saved profile and the device.
 */
#include "app/window/MainWnd.h"

#include "devices/mouse/OlvaneMouseDevice.h"
#include "link/files/DebugLog.h"
#include "pages/windows/ColorSelectWnd.h"

using namespace DuiLib;

void CMainWnd::ShowPalette(int stage) {
    if (m_hPaletteWnd)
        return;
    COlvaneUSBDevice* device = GetActiveDevice();
    auto* mouse = dynamic_cast<COlvaneMouseDevice*>(device);
    if (!device || device->GetDeviceType() != 2 || !mouse || stage < 0 ||
        stage >= COlvaneMouseDevice::kDpiStageCount) {
        m_hPaletteWnd = nullptr;
        return;
    }
    const DWORD colour = mouse->GetDpiColor(stage);

    const CDuiString dataDir = GetAppDataDir();
    if (dataDir.IsEmpty()) {
        DebugLog(L"ShowPalette: no per-user data folder for the palette file");
        m_hPaletteWnd = nullptr;
        return;
    }
    CColorSelectWnd palette(dataDir, GetDefaultDataDir());
    if (!palette.Create(m_hWnd, L"PalletDialog", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 800, 572))
        return;
    palette.SetDPI(m_Dpi);
    m_hPaletteWnd = palette.GetHWND();
    palette.SetColor(colour);
    palette.EnableSevenColor(false);
    palette.CenterWindow();
    const UINT result = palette.ShowModal();
    m_hPaletteWnd = nullptr;
    // The mouse may have gone, or another page been selected, while the palette was open.
    if (result != 1 || GetActiveDevice() != device || !IsDeviceAttached(device))
        return;

    const DWORD chosen = palette.GetResultColor();
    mouse->SetDpiColor(stage, chosen);
    std::vector<DpiStage> stages = mouse->GetDpiStages();
    // The stage list can be shorter than the stage number: stage 3 with two entries grows it to
    // four.
    if (stages.size() < size_t(stage) + 1)
        stages.resize(size_t(stage) + 1);
    // Red is the high byte of the colour: 0xFF8000 splits into 255, 128 and 0.
    stages[size_t(stage)].StageColorR = uint8_t(chosen >> 16);
    stages[size_t(stage)].StageColorG = uint8_t(chosen >> 8);
    stages[size_t(stage)].StageColorB = uint8_t(chosen);
    mouse->SetDpiStages(stages);
    mouse->SaveProfile();
    mouse->WriteConfig(0, 0, 1, g_ScreenWidth, g_ScreenHeight);
}
