#pragma once
#include <mutex>
#include <utility>
#include <vector>

#include "dui/UIlib.h"
#include "link/catalog/DeviceIdRow.h"

// The runtime device table: one row per HID interface the program knows how to use, copied in
// order from a static table, so that an index into one is an index into the other. Only the
// connected flag and the path change: the discovery thread claims a free row for a present
// interface and frees it when the interface has gone; the UI thread reads copies, takes the
// notice of each claim and free exactly once, and releases a row whose interface it could not
// open, so that the next pass claims it again.
//
// Thread rule: every member takes the table's own lock and may be called from any thread.
// Out-of-range indexes give false, -1 or a default row.
class CDeviceTable {
public:
    // One entry of ClaimedRows: the row index and the path that claimed it.
    using ClaimedRow = std::pair<unsigned, DuiLib::CDuiString>;

    // Replaces the rows by copies of rows[0, count), all free, with no notices pending.
    void Fill(const DeviceIdRow* rows, int count);
    int Size() const;
    DeviceIdRow Row(int index) const;

    // Some row has the candidate's vendor id, product id, collection and interface number,
    // and a free row has them too, and no claimed row holds its path: the candidate is worth a
    // trial open.
    bool IsKnownFreeInterface(const DeviceIdRow& candidate) const;
    bool AllConnected() const;
    // Matches vendor id, product id, interface, collection, usage page and usage against the
    // rows; type and mode are taken from the first matching row, then the first free row with
    // the same six keys is claimed for the candidate's path. False when either finds none or a
    // claimed row already holds the path.
    bool Claim(DeviceIdRow& candidate, unsigned& index);
    // The claimed rows in index order, for the presence check.
    std::vector<ClaimedRow> ClaimedRows() const;
    // Frees a row that path still holds and leaves a removal notice; false when it does not.
    bool Free(unsigned index, const DuiLib::CDuiString& path);
    // Frees a claimed row without a notice (its interface would not open for commands).
    void Release(int index);

    bool IsClaimed(int index) const;
    // True once per claim, while the row is still claimed: the add that claim asked for.
    bool TakeAddNotice(int index);
    // True once per free, while the row is still free: the removal that free asked for.
    bool TakeRemoveNotice(int index);
    bool IsAddPending(int index) const;
    bool IsRemovePending(int index) const;

    // The row's partner names it back and is claimed: both links of the device are present.
    bool IsPartnerConnected(int index) const;
    // The row a device page of row index is found by: a receiver row (type 6 or 9) with a
    // partner gives its wired partner; any other row itself. -1 when index is out of range.
    int LookupIndex(int index) const;
    // The identity a page serving row index holds: a receiver's vendor row gives its wired
    // partner, a consumer row the vendor row of the same model (and that row's wired partner
    // when it is a receiver row). A default row when index is out of range.
    DeviceIdRow PageKey(int index) const;

private:
    struct Entry {
        DeviceIdRow row;
        bool addPending = false;
        bool removePending = false;
    };

    bool Valid(int index) const { return index >= 0 && index < static_cast<int>(m_Rows.size()); }
    static bool IsFree(const DeviceIdRow& row) { return !row.connected && row.path.IsEmpty(); }
    static bool IsReceiverType(int type) { return type == 6 || type == 9; }
    int PartnerOf(int index) const;
    // Some claimed row holds path (compared without regard to case); the caller holds the lock.
    bool HoldsPath(const DuiLib::CDuiString& path) const;

    mutable std::mutex m_Lock;
    std::vector<Entry> m_Rows;
};
