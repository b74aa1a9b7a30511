#include <gtest/gtest.h>

#include <string>

#include "app/discovery/DeviceTable.h"
#include "app/window/MainWnd.h"
#include "link/catalog/DeviceCatalog.h"

namespace {

DeviceIdRow Candidate(uint16_t vid, uint16_t pid, uint16_t mi, uint16_t col, uint16_t usagePage,
                      uint16_t usage, const wchar_t* path) {
    DeviceIdRow row;
    row.vendorId = vid;
    row.productId = pid;
    row.interfaceNumber = mi;
    row.collection = col;
    row.usagePage = usagePage;
    row.usage = usage;
    row.path = path;
    return row;
}

class DeviceTableTest : public ::testing::Test {
protected:
    DeviceTableTest() { m_Table.Fill(g_DeviceIdTable, g_DeviceIdTableCount); }

    // Claims the row for a path made of the row's own keys; -1 when no row was claimed.
    int ClaimLike(int row, const std::wstring& path) {
        const DeviceIdRow& r = g_DeviceIdTable[row];
        DeviceIdRow c = Candidate(r.vendorId, r.productId, r.interfaceNumber, r.collection, r.usagePage,
                                  r.usage, path.c_str());
        unsigned index = 0;
        return m_Table.Claim(c, index) ? int(index) : -1;
    }

    CDeviceTable m_Table;
};

TEST_F(DeviceTableTest, ClaimMatchesSixKeysAndTakesTypeAndModeFromTheTable) {
    struct Case {
        const char* name;
        DeviceIdRow candidate;
        int expected; // -1: nothing claimed
        uint16_t type;
        uint16_t mode;
    };
    const Case cases[] = {
        {"wired mouse vendor collection", Candidate(0x320F, 0x50EF, 1, 4, 0xFF1C, 0x92, L"a"), 4, 2, 0},
        {"wired mouse consumer collection", Candidate(0x320F, 0x50EF, 1, 3, 0x0C, 1, L"b"), 5, 2, 255},
        {"mouse receiver", Candidate(0x320F, 0x221D, 1, 4, 0xFF1C, 0x92, L"c"), 6, 6, 0},
        {"headset without a collection number", Candidate(0x0C76, 0x1630, 3, 0, 0x0C, 1, L"d"), 10, 7, 0},
        {"usage page of another collection", Candidate(0x320F, 0x50EF, 1, 4, 0x0C, 1, L"e"), -1, 0, 0},
        {"unknown product", Candidate(0x320F, 0x9999, 1, 4, 0xFF1C, 0x92, L"f"), -1, 0, 0},
        {"other interface number", Candidate(0x320F, 0x50EF, 2, 4, 0xFF1C, 0x92, L"g"), -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDeviceTable table;
        table.Fill(g_DeviceIdTable, g_DeviceIdTableCount);
        DeviceIdRow candidate = c.candidate;
        // Type and mode the device cannot know: the table supplies them.
        candidate.deviceType = 99;
        candidate.mode = 77;
        unsigned index = 1234;
        const bool claimed = table.Claim(candidate, index);
        ASSERT_EQ(c.expected >= 0, claimed);
        if (!claimed)
            continue;
        EXPECT_EQ(unsigned(c.expected), index);
        EXPECT_EQ(c.type, candidate.deviceType);
        EXPECT_EQ(c.mode, candidate.mode);
        const DeviceIdRow row = table.Row(c.expected);
        EXPECT_EQ(1, row.connected);
        EXPECT_EQ(c.candidate.path, row.path);
        EXPECT_TRUE(table.IsClaimed(c.expected));
    }
}

TEST_F(DeviceTableTest, SameKeysClaimTheFirstFreeRowUntilNoneIsLeft) {
    // Four keyboard receiver rows share their keys (vendor and product id 0).
    EXPECT_EQ(2, ClaimLike(2, L"r1"));
    EXPECT_EQ(13, ClaimLike(2, L"r2"));
    EXPECT_EQ(17, ClaimLike(2, L"r3"));
    EXPECT_EQ(21, ClaimLike(2, L"r4"));
    EXPECT_EQ(-1, ClaimLike(2, L"r5"));
    // A freed row is the first free one again.
    ASSERT_TRUE(m_Table.Free(13, L"r2"));
    EXPECT_EQ(13, ClaimLike(2, L"r6"));
}

TEST_F(DeviceTableTest, KnownFreeInterfaceNeedsAFreeRowWithTheFourPathKeys) {
    const DeviceIdRow& pad = g_DeviceIdTable[8];
    // Usages are not known from the path: only vendor, product, interface and collection count.
    const DeviceIdRow fromPath = Candidate(pad.vendorId, pad.productId, 1, 4, 0, 0, L"p");
    EXPECT_TRUE(m_Table.IsKnownFreeInterface(fromPath));
    ASSERT_EQ(8, ClaimLike(8, L"p"));
    EXPECT_FALSE(m_Table.IsKnownFreeInterface(fromPath));
    EXPECT_FALSE(m_Table.IsKnownFreeInterface(Candidate(pad.vendorId, pad.productId, 1, 5, 0, 0, L"q")));
    ASSERT_TRUE(m_Table.Free(8, L"p"));
    EXPECT_TRUE(m_Table.IsKnownFreeInterface(fromPath));
}

TEST_F(DeviceTableTest, AllConnectedOnlyOnceEveryRowIsClaimed) {
    for (int i = 0; i < g_DeviceIdTableCount; ++i) {
        EXPECT_FALSE(m_Table.AllConnected());
        ASSERT_NE(-1, ClaimLike(i, L"path" + std::to_wstring(i)));
    }
    EXPECT_TRUE(m_Table.AllConnected());
    ASSERT_TRUE(m_Table.Free(10, L"path10"));
    EXPECT_FALSE(m_Table.AllConnected());
}

TEST_F(DeviceTableTest, NoticesAreTakenOnceAndOnlyForTheirOwnClaimOrFree) {
    EXPECT_FALSE(m_Table.TakeAddNotice(4)) << "never claimed";
    EXPECT_FALSE(m_Table.TakeRemoveNotice(4)) << "never freed";
    ASSERT_EQ(4, ClaimLike(4, L"m"));
    EXPECT_TRUE(m_Table.IsAddPending(4));
    EXPECT_TRUE(m_Table.TakeAddNotice(4));
    EXPECT_FALSE(m_Table.TakeAddNotice(4)) << "a repeated add";
    EXPECT_FALSE(m_Table.TakeRemoveNotice(4)) << "claimed, not freed";

    EXPECT_FALSE(m_Table.Free(4, L"another path"));
    EXPECT_TRUE(m_Table.IsClaimed(4));
    ASSERT_TRUE(m_Table.Free(4, L"m"));
    EXPECT_FALSE(m_Table.IsClaimed(4));
    EXPECT_TRUE(m_Table.TakeRemoveNotice(4));
    EXPECT_FALSE(m_Table.TakeRemoveNotice(4));

    // A claim freed before its add was handled has nothing left to add.
    ASSERT_EQ(4, ClaimLike(4, L"m"));
    ASSERT_TRUE(m_Table.Free(4, L"m"));
    EXPECT_FALSE(m_Table.TakeAddNotice(4));

    // A release (the interface would not open) leaves no removal behind.
    ASSERT_EQ(4, ClaimLike(4, L"m"));
    m_Table.Release(4);
    EXPECT_FALSE(m_Table.IsClaimed(4));
    EXPECT_FALSE(m_Table.TakeRemoveNotice(4));
    EXPECT_FALSE(m_Table.TakeAddNotice(4));
}

TEST_F(DeviceTableTest, PartnerIsConnectedOnlyWhenItNamesTheRowBackAndIsClaimed) {
    EXPECT_FALSE(m_Table.IsPartnerConnected(4));
    ASSERT_EQ(6, ClaimLike(6, L"receiver"));
    EXPECT_TRUE(m_Table.IsPartnerConnected(4));
    EXPECT_FALSE(m_Table.IsPartnerConnected(6)) << "the cable is not there";
    EXPECT_FALSE(m_Table.IsPartnerConnected(8)) << "the pad has no partner";
    EXPECT_FALSE(m_Table.IsPartnerConnected(-1));
    EXPECT_FALSE(m_Table.IsPartnerConnected(g_DeviceIdTableCount));
}

TEST_F(DeviceTableTest, PageKeyAndLookupRowLeadReceiverAndConsumerRowsToTheWiredVendorRow) {
    struct Case {
        int index;
        int pageKey; // the row whose copy the key equals
        int lookup;
    };
    const Case cases[] = {
        {4, 4, 4},    // wired mouse vendor row
        {5, 4, 5},    // its consumer row: the page of the vendor row
        {6, 4, 4},    // receiver vendor row: the wired partner
        {7, 4, 5},    // receiver consumer row: the receiver vendor row's partner
        {8, 8, 8},    // pad vendor row
        {9, 8, 9},    // pad consumer row
        {10, 10, 10}, // headset
        {13, 11, 11}, // a keyboard receiver row names its own wired keyboard
        {12, 11, 12},
        // Keyboard receiver consumer rows all match the first receiver vendor row by their ids.
        {14, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_TRUE(m_Table.PageKey(c.index).Equals(g_DeviceIdTable[c.pageKey]));
        EXPECT_EQ(c.lookup, m_Table.LookupIndex(c.index));
    }
    EXPECT_EQ(-1, m_Table.LookupIndex(g_DeviceIdTableCount));
    EXPECT_TRUE(m_Table.PageKey(-1).Equals(DeviceIdRow()));
}

TEST(DeviceTableLookups, CatalogAndStaticRowsAreFoundByTheirFirstMatch) {
    EXPECT_EQ(0, CMainWnd::FindCatalogRow(0x320F, 0x50EF, 2, 0));
    EXPECT_EQ(4, CMainWnd::FindCatalogRow(0x320F, 0x5064, 1, 0));
    EXPECT_EQ(-1, CMainWnd::FindCatalogRow(0x320F, 0x221D, 6, 0));
    EXPECT_EQ(4, CMainWnd::FindDeviceIdRow(0x320F, 0x50EF, 2, 0));
    EXPECT_EQ(5, CMainWnd::FindDeviceIdRow(0x320F, 0x50EF, 2, 255));
    EXPECT_EQ(2, CMainWnd::FindDeviceIdRow(0, 0, 9, 0));
    EXPECT_EQ(-1, CMainWnd::FindDeviceIdRow(0x320F, 0x50EF, 6, 0));
}

} // namespace
