/*
 * Runs a discovery pass in two stages that share one Result: claiming rows for present interfaces,
 * then freeing rows whose stored path no longer opens. Both stages change the table first and tell
 * the sink afterwards, so the receiver of a notice already finds the new row state. A false answer
 * from the sink sets stopped, which ends the current stage and keeps the second from starting.
 */
#include "app/discovery/DeviceScan.h"

#include "link/files/DebugLog.h"
#include "link/catalog/DeviceCatalog.h"
#include "link/hid/HidOs.h"

CDeviceScan::Result CDeviceScan::Step(IDeviceScanSink& sink, bool enumerate) {
    Result result;
    if (enumerate && !m_Table.AllConnected())
        Enumerate(sink, result);
    // A failed enumeration does not set stopped, so removals are still noticed in that pass.
    if (!result.stopped)
        CheckPresence(sink, result);
    return result;
}

void CDeviceScan::Enumerate(IDeviceScanSink& sink, Result& result) {
    if (!m_Hid.EnumPaths()) {
        result.enumerationFailed = true;
        DebugLog(L"DeviceScan: the HID interfaces could not be enumerated; trying again next pass\n");
        return;
    }
    result.enumerated = true;
    while (const wchar_t* path = m_Hid.NextPath()) {
        DeviceIdRow candidate;
        candidate.vendorId = ParseVid(path);
        candidate.productId = ParsePid(path);
        candidate.collection = ParseCol(path);
        candidate.interfaceNumber = ParseMi(path);
        candidate.path = path;
        // The keys parsed from the path are compared first, so that interfaces matching no free
        // row are never opened.
        if (!m_Table.IsKnownFreeInterface(candidate) || !m_Hid.Open(path, 1, 0, 1, 0))
            continue;
        candidate.vendorId = m_Hid.m_Attributes.VendorID;
        candidate.productId = m_Hid.m_Attributes.ProductID;
        candidate.usagePage = m_Hid.m_Caps.UsagePage;
        candidate.usage = m_Hid.m_Caps.Usage;
        unsigned index = 0;
        const bool claimed = m_Table.Claim(candidate, index);
        // Closed before the main window is told, which opens the interface for itself.
        m_Hid.Close();
        if (!claimed)
            continue;
        result.claimed.push_back(index);
        if (!sink.OnClaimed(index)) {
            result.stopped = true;
            break;
        }
    }
    // Reached after a stop as well, since the loop is left by break and not by return.
    m_Hid.FreePaths();
}

void CDeviceScan::CheckPresence(IDeviceScanSink& sink, Result& result) {
    for (const CDeviceTable::ClaimedRow& claimed : m_Table.ClaimedRows()) {
        // No access rights: only whether the interface is still there.
        HANDLE probe =
            HidOs().CreateFileW(claimed.second.GetData(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, 0);
        if (probe != INVALID_HANDLE_VALUE) {
            HidOs().CloseHandle(probe);
            continue;
        }
        // False when the row was released or claimed for another path since the snapshot was
        // taken; such a row gets no removal report.
        if (!m_Table.Free(claimed.first, claimed.second))
            continue;
        result.freed.push_back(claimed.first);
        if (!sink.OnFreed(claimed.first)) {
            result.stopped = true;
            return;
        }
    }
}
