/*
 * Turns the device catalog into rows, encodes them as one fixed-size block and sends it to the
 * window with the tool's title.
 */
#include "app/window/MainWnd.h"

#include "link/catalog/DeviceCatalog.h"

std::vector<WorkToolBlock::Row> CMainWnd::CatalogWorkToolRows() {
    std::vector<WorkToolBlock::Row> rows;
    for (int i = 0; i < g_DeviceCatalogCount; ++i)
        rows.push_back(
            {g_DeviceCatalog[i].vendorId, g_DeviceCatalog[i].productId, g_DeviceCatalog[i].deviceType});
    return rows;
}

bool CMainWnd::SendDeviceListToWindow(HWND from, const wchar_t* toolTitle) {
    HWND tool = FindWindowW(nullptr, toolTitle);
    if (!tool)
        return false;
    WorkToolBlock::Block block = WorkToolBlock::Encode(CatalogWorkToolRows());
    COPYDATASTRUCT cds = {};
    cds.dwData = WorkToolBlock::kCopyDataKind;
    cds.cbData = DWORD(block.size());
    // The pointer refers to the local block, which works because the send below waits for the
    // receiver.
    cds.lpData = block.data();
    DWORD_PTR result = 0;
    // True means the message was handled within 1500 ms; the receiver's own answer in result is
    // not looked at.
    return SendMessageTimeoutW(tool, WM_COPYDATA, WPARAM(from), LPARAM(&cds), SMTO_ABORTIFHUNG, 1500,
                               &result) != 0;
}

void CMainWnd::SendDeviceListToWorkTool() {
    SendDeviceListToWindow(GetHWND(), WorkToolBlock::kToolTitle);
}
