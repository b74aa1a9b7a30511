#pragma once
#include <atomic>
#include <cstdint>

#include "link/hid/HidOs.h"
#include "link/hid/HidReportItem.h"

// One HID interface (a top-level collection of a USB device): lists the
// interface paths present, opens one, learns its attributes and capabilities,
// builds the item table of each report kind and moves reports with overlapped
// I/O that ends on completion, time-out or cancel. It has no lock of its own:
// one thread may wait in ReadReport while another calls Close or Open, which
// end that wait and return once it is over, however long the cancelled transfer
// takes to end (the destructor does the same); everything else is the caller's
// to serialise.
class CHidDevice {
public:
    CHidDevice();
    ~CHidDevice();
    CHidDevice(const CHidDevice&) = delete;
    CHidDevice& operator=(const CHidDevice&) = delete;

    // Fills the path list with every present HID interface and resets the
    // iterator; false (and an empty list) when the enumeration failed. Members
    // the platform fails to list are skipped; after 64 such failures in a row
    // the list ends with the paths gathered before them.
    bool EnumPaths();
    // The next path of the list, owned by this object; nullptr after the last.
    const wchar_t* NextPath();
    void FreePaths();

    // A path longer than MAX_PATH - 1 characters is refused: false, the object closed.
    bool Open(const wchar_t* path, int read, int write, int overlapped, int exclusive);
    void Close();
    // Ends the transfers waiting on another thread as Close does, and returns once they are
    // over; the interface stays open. A transfer that starts after the call is not ended.
    void CancelTransfers();
    // A cancelled transfer that has not ended after this long (3 s unless set) is traced once,
    // with the interface's path; the wait for it goes on. Any thread.
    static void SetCancelTraceDelay(DWORD ms);

    // One report each; 1 when it completed, 0 on time-out, cancel or error.
    int ReadReport(void* buffer, DWORD length, DWORD* bytesRead, DWORD timeoutMs);
    // Drops the input reports already waiting on the open interface; false when closed.
    bool FlushInput();
    int WriteReport(const void* buffer, DWORD length, DWORD* bytesWritten, DWORD timeoutMs);

    const wchar_t* GetPath() const { return m_Path; }
    bool IsOpen() const { return m_Handle != nullptr; }

private:
    wchar_t** m_Paths;
    int m_PathCount; // the capacity while an enumeration runs
    int m_PathIndex;

    int m_ReadAccess;
    int m_WriteAccess;
    int m_Overlapped;
    int m_Exclusive;

public:
    // Read directly by the users from a successful Open until Close or the next Open.
    HANDLE m_Handle; // 0 when closed

private:
    wchar_t m_Path[MAX_PATH];

public:
    PHIDP_PREPARSED_DATA m_PreparsedData;
    HIDP_CAPS m_Caps;
    HIDD_ATTRIBUTES m_Attributes;

    uint8_t* m_InputReport; // m_Caps.InputReportByteLength bytes
    HidReportItem* m_InputItems;
    int m_InputItemCount;

private:
    HIDP_BUTTON_CAPS* m_InputButtonCaps;
    HIDP_VALUE_CAPS* m_InputValueCaps;

public:
    uint8_t* m_OutputReport;
    HidReportItem* m_OutputItems;
    int m_OutputItemCount;

private:
    HIDP_BUTTON_CAPS* m_OutputButtonCaps;
    HIDP_VALUE_CAPS* m_OutputValueCaps;

public:
    uint8_t* m_FeatureReport;
    HidReportItem* m_FeatureItems;
    int m_FeatureItemCount;

private:
    HIDP_BUTTON_CAPS* m_FeatureButtonCaps;
    HIDP_VALUE_CAPS* m_FeatureValueCaps;

    // Button capabilities actually filled per kind: their items lead each table.
    USHORT m_ButtonCapCount[3];

    HANDLE m_ReadDone;
    HANDLE m_WriteDone;
    HANDLE m_Cancel;
    // Set by each transfer as it ends, for a Close waiting on another thread.
    HANDLE m_TransferEnded;
    // Read by Close on another thread; cleared only once the transfer has ended.
    std::atomic<LONG> m_ReadPending;
    std::atomic<LONG> m_WritePending;
    // Set once the slow end of a cancelled transfer was traced; cleared as a transfer starts.
    std::atomic<bool> m_CancelWaitTraced{false};

    struct ReportKind {
        uint8_t*& report;
        HidReportItem*& items;
        int& itemCount;
        HIDP_BUTTON_CAPS*& buttonCaps;
        HIDP_VALUE_CAPS*& valueCaps;
    };
    ReportKind Kind(int index);
    bool Reopen();
    bool LoadReportInfo();
    bool LoadReportKind(int index, USHORT reportLength, USHORT buttonCapCount, USHORT valueCapCount);
    void FreeReportInfo();
    void CancelPending();
    int Transfer(bool write, void* buffer, DWORD length, DWORD* transferred, DWORD timeoutMs);
};

// Decodes one report (its first byte is the report id) into the items of
// that id: usages within each button item's range, raw and scaled values.
// False only when a value could not be read; later items are then untouched.
bool DecodeHidReport(const uint8_t* report, uint16_t length, int reportKind, HidReportItem* items,
                     int itemCount, PHIDP_PREPARSED_DATA preparsed);
