#pragma once
#include <vector>

#include "app/discovery/DeviceTable.h"
#include "link/hid/HidDevice.h"

// Where a discovery pass reports what it changed, at the moment it changes it. Each call returns
// whether the pass may go on (false ends it at once, e.g. because the thread must stop).
class IDeviceScanSink {
public:
    virtual bool OnClaimed(unsigned index) = 0;
    virtual bool OnFreed(unsigned index) = 0;

protected:
    ~IDeviceScanSink() = default;
};

// One discovery pass over the HID seam: unless every row is claimed, it enumerates the present
// interfaces, opens each candidate whose path keys match a free row read-only (shared, so that
// an interface another program holds still opens), takes its ids and usages from the interface
// itself and claims a row for it; then it checks each claimed path for presence and frees the
// rows whose interface has gone. The discovery thread runs one Step per period.
//
// Thread rule: one thread at a time per object (the enumeration object is not shared); the
// table takes its own lock.
class CDeviceScan {
public:
    struct Result {
        bool enumerated = false;        // the enumeration ran
        bool enumerationFailed = false; // it could not be set up (tried again next pass)
        bool stopped = false;           // the sink ended the pass
        std::vector<unsigned> claimed;
        std::vector<unsigned> freed;
    };

    explicit CDeviceScan(CDeviceTable& table) : m_Table(table) {}
    CDeviceScan(const CDeviceScan&) = delete;
    CDeviceScan& operator=(const CDeviceScan&) = delete;

    // enumerate false skips the enumeration (only the presence check runs).
    Result Step(IDeviceScanSink& sink, bool enumerate = true);

private:
    void Enumerate(IDeviceScanSink& sink, Result& result);
    void CheckPresence(IDeviceScanSink& sink, Result& result);

    CDeviceTable& m_Table;
    CHidDevice m_Hid;
};
