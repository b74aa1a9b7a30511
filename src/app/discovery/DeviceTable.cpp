/*
 * Keeps which interface path holds which row, together with two pending flags per row that carry
 * claims and frees from one thread to another. A claim sets the path and the add flag; a free
 * clears the path and sets the remove flag; taking a notice clears its flag. Setting one flag
 * clears the other, so a row never has both notices pending. The partner and page lookups read the
 * same rows but change nothing. Public members lock once and use unlocked private helpers, because
 * the mutex is not recursive.
 */
#include "app/discovery/DeviceTable.h"

namespace {

// Compares just the four keys that can be read from a path, before the interface is opened.
bool SamePathKeys(const DeviceIdRow& a, const DeviceIdRow& b) {
    return a.vendorId == b.vendorId && a.productId == b.productId && a.collection == b.collection &&
           a.interfaceNumber == b.interfaceNumber;
}

bool SameClaimKeys(const DeviceIdRow& a, const DeviceIdRow& b) {
    return SamePathKeys(a, b) && a.usagePage == b.usagePage && a.usage == b.usage;
}

} // namespace

void CDeviceTable::Fill(const DeviceIdRow* rows, int count) {
    std::lock_guard<std::mutex> hold(m_Lock);
    m_Rows.clear();
    // A null rows pointer or a count of zero or less leaves the table empty.
    for (int i = 0; rows && i < count; ++i) {
        Entry entry;
        entry.row = rows[i];
        entry.row.connected = 0;
        entry.row.path = L"";
        m_Rows.push_back(entry);
    }
}

int CDeviceTable::Size() const {
    std::lock_guard<std::mutex> hold(m_Lock);
    return static_cast<int>(m_Rows.size());
}

DeviceIdRow CDeviceTable::Row(int index) const {
    std::lock_guard<std::mutex> hold(m_Lock);
    return Valid(index) ? m_Rows[index].row : DeviceIdRow();
}

bool CDeviceTable::HoldsPath(const DuiLib::CDuiString& path) const {
    for (const Entry& entry : m_Rows)
        if (entry.row.connected && !path.IsEmpty() && entry.row.path.CompareNoCase(path) == 0)
            return true;
    return false;
}

// Only a hint, as the lock is released on return; Claim repeats the path and free-row checks under
// its own lock.
bool CDeviceTable::IsKnownFreeInterface(const DeviceIdRow& candidate) const {
    std::lock_guard<std::mutex> hold(m_Lock);
    if (HoldsPath(candidate.path))
        return false;
    for (const Entry& entry : m_Rows)
        if (IsFree(entry.row) && SamePathKeys(entry.row, candidate))
            return true;
    return false;
}

// True for an empty table too, in which case a pass skips the enumeration.
bool CDeviceTable::AllConnected() const {
    std::lock_guard<std::mutex> hold(m_Lock);
    for (const Entry& entry : m_Rows)
        if (IsFree(entry.row))
            return false;
    return true;
}

bool CDeviceTable::Claim(DeviceIdRow& candidate, unsigned& index) {
    std::lock_guard<std::mutex> hold(m_Lock);
    // The receiver rows of several models carry the same keys: an interface that serves one row
    // already must not take the next as well (one device, one tab).
    if (HoldsPath(candidate.path))
        return false;
    // The first match counts even when it is claimed already. If rows 3 and 7 share all six keys
    // and row 3 is taken, the candidate gets the type and mode of row 3 while index becomes 7.
    const Entry* known = nullptr;
    for (const Entry& entry : m_Rows)
        if (SameClaimKeys(entry.row, candidate)) {
            known = &entry;
            break;
        }
    if (!known)
        return false;
    candidate.deviceType = known->row.deviceType;
    candidate.mode = known->row.mode;
    for (size_t i = 0; i < m_Rows.size(); ++i) {
        Entry& entry = m_Rows[i];
        if (!IsFree(entry.row) || !SameClaimKeys(entry.row, candidate))
            continue;
        entry.row.connected = 1;
        entry.row.path = candidate.path;
        entry.addPending = true;
        entry.removePending = false;
        index = static_cast<unsigned>(i);
        return true;
    }
    return false;
}

// Returns copies, so the caller can probe the paths without holding the lock during system calls.
std::vector<CDeviceTable::ClaimedRow> CDeviceTable::ClaimedRows() const {
    std::lock_guard<std::mutex> hold(m_Lock);
    std::vector<ClaimedRow> claimed;
    for (size_t i = 0; i < m_Rows.size(); ++i)
        if (m_Rows[i].row.connected)
            claimed.emplace_back(static_cast<unsigned>(i), m_Rows[i].row.path);
    return claimed;
}

bool CDeviceTable::Free(unsigned index, const DuiLib::CDuiString& path) {
    std::lock_guard<std::mutex> hold(m_Lock);
    if (!Valid(static_cast<int>(index)))
        return false;
    Entry& entry = m_Rows[index];
    // The path must still be the one the caller probed: a row released and claimed again for
    // another interface in the meantime keeps its new claim.
    if (!entry.row.connected || entry.row.path != path)
        return false;
    entry.row.connected = 0;
    entry.row.path = L"";
    // An add not yet taken is dropped, so the receiver sees only the removal.
    entry.addPending = false;
    entry.removePending = true;
    return true;
}

// Both flags are cleared, so neither an earlier add nor a removal is delivered for the row
// afterwards.
void CDeviceTable::Release(int index) {
    std::lock_guard<std::mutex> hold(m_Lock);
    if (!Valid(index))
        return;
    Entry& entry = m_Rows[index];
    entry.row.connected = 0;
    entry.row.path = L"";
    entry.addPending = false;
    entry.removePending = false;
}

bool CDeviceTable::IsClaimed(int index) const {
    std::lock_guard<std::mutex> hold(m_Lock);
    return Valid(index) && m_Rows[index].row.connected && !m_Rows[index].row.path.IsEmpty();
}

bool CDeviceTable::TakeAddNotice(int index) {
    std::lock_guard<std::mutex> hold(m_Lock);
    if (!Valid(index))
        return false;
    Entry& entry = m_Rows[index];
    const bool take = entry.addPending && entry.row.connected && !entry.row.path.IsEmpty();
    // Cleared whether or not the notice is valid, so a second call for the same claim returns
    // false.
    entry.addPending = false;
    return take;
}

bool CDeviceTable::TakeRemoveNotice(int index) {
    std::lock_guard<std::mutex> hold(m_Lock);
    if (!Valid(index))
        return false;
    Entry& entry = m_Rows[index];
    // A row claimed again before its removal was taken is not free, and Claim has cleared the flag
    // as well.
    const bool take = entry.removePending && IsFree(entry.row);
    entry.removePending = false;
    return take;
}

bool CDeviceTable::IsAddPending(int index) const {
    std::lock_guard<std::mutex> hold(m_Lock);
    return Valid(index) && m_Rows[index].addPending;
}

bool CDeviceTable::IsRemovePending(int index) const {
    std::lock_guard<std::mutex> hold(m_Lock);
    return Valid(index) && m_Rows[index].removePending;
}

// The caller holds the lock and has checked index, which is used here unchecked. Gives -1 when the
// row has no partner or its partner index lies outside the table.
int CDeviceTable::PartnerOf(int index) const {
    const DeviceIdRow& row = m_Rows[index].row;
    return row.hasPartner && Valid(row.partnerIndex) ? row.partnerIndex : -1;
}

bool CDeviceTable::IsPartnerConnected(int index) const {
    std::lock_guard<std::mutex> hold(m_Lock);
    if (!Valid(index))
        return false;
    const int partner = PartnerOf(index);
    if (partner < 0)
        return false;
    const DeviceIdRow& other = m_Rows[partner].row;
    // The link must run both ways: if row 2 names row 5, row 5 must name row 2, or the answer is
    // false even with row 5 connected.
    return other.partnerIndex == index && other.connected && !other.path.IsEmpty();
}

int CDeviceTable::LookupIndex(int index) const {
    std::lock_guard<std::mutex> hold(m_Lock);
    if (!Valid(index))
        return -1;
    const int partner = IsReceiverType(m_Rows[index].row.deviceType) ? PartnerOf(index) : -1;
    return partner >= 0 ? partner : index;
}

DeviceIdRow CDeviceTable::PageKey(int index) const {
    std::lock_guard<std::mutex> hold(m_Lock);
    if (!Valid(index))
        return DeviceIdRow();
    const DeviceIdRow& row = m_Rows[index].row;
    // Mode 0 rows resolve through their own partner, mode 255 rows first look for a mode 0 row of
    // the same model, and rows of other modes stand for themselves.
    if (row.mode == 0) {
        const int partner = IsReceiverType(row.deviceType) ? PartnerOf(index) : -1;
        if (partner >= 0 && m_Rows[partner].row.partnerIndex == index)
            return m_Rows[partner].row;
        return row;
    }
    if (row.mode != 255)
        return row;
    // The first row with the same vendor id, product id and type and mode 0 decides. For a
    // receiver type with a valid partner, that partner is returned; without a match the row itself
    // is.
    for (size_t i = 0; i < m_Rows.size(); ++i) {
        const DeviceIdRow& vendor = m_Rows[i].row;
        if (vendor.productId != row.productId || vendor.vendorId != row.vendorId ||
            vendor.deviceType != row.deviceType || vendor.mode != 0)
            continue;
        const int partner = IsReceiverType(vendor.deviceType) ? PartnerOf(static_cast<int>(i)) : -1;
        return partner >= 0 ? m_Rows[partner].row : vendor;
    }
    return row;
}
