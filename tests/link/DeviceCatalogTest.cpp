/*
 * Checks the constant device tables against one another, the parsers that pull numbers out of a
 * HID path, the comparison and copying of id rows, and the version number read from the registry.
 * The table tests read the shared global rows in place and change nothing but local copies, so
 * they can run in any order. The version tests go through the real registry of the current user:
 * the fixture writes the value the reader looks for and deletes the key after each test.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>

#include "link/catalog/DeviceCatalog.h"

namespace {

TEST(DeviceCatalog, TablesHoldTheirCounts) {
    // The counts are written out as numbers, so a row added to or lost from a table fails here
    // until the new count is confirmed.
    EXPECT_EQ(7, g_DeviceCatalogCount);
    EXPECT_EQ(7, g_DevicePageTableCount);
    EXPECT_EQ(8, g_FirmwareCatalogCount);
    EXPECT_EQ(23, g_DeviceIdTableCount);
    // Reading the last row through its count ties the count to the table's real end: one too small
    // would land on another version.
    EXPECT_EQ(L"V1001", std::wstring(g_FirmwareCatalog[g_FirmwareCatalogCount - 1].version));
}

TEST(DeviceCatalog, PartnerRowsPointAtEachOther) {
    // Allowed device type pairs, in both directions, because the loop reaches a pair once from
    // either end: type 1 goes with 9, and type 2 with 6.
    const std::set<std::pair<int, int>> wiredAndReceiver = {{1, 9}, {9, 1}, {2, 6}, {6, 2}};
    for (int i = 0; i < g_DeviceIdTableCount; ++i) {
        const DeviceIdRow& row = g_DeviceIdTable[i];
        EXPECT_EQ(0, row.connected) << i;
        EXPECT_TRUE(row.path.IsEmpty()) << i;
        if (!row.hasPartner)
            continue;
        // ASSERT, not EXPECT: the next line indexes the table with this number.
        ASSERT_LT(row.partnerIndex, g_DeviceIdTableCount) << i;
        const DeviceIdRow& partner = g_DeviceIdTable[row.partnerIndex];
        EXPECT_EQ(1, partner.hasPartner) << i;
        // The link must lead back to where it started: if row 11 names row 13, row 13 has to name
        // row 11.
        EXPECT_EQ(i, partner.partnerIndex) << i;
        EXPECT_EQ(row.collection, partner.collection) << i;
        EXPECT_EQ(row.mode, partner.mode) << i;
        EXPECT_EQ(1u, wiredAndReceiver.count({row.deviceType, partner.deviceType})) << i;
    }
}

TEST(DeviceCatalog, EveryModelIsReachableThroughTheIdTable) {
    for (int m = 0; m < g_DeviceCatalogCount; ++m) {
        const DeviceCatalogRow& model = g_DeviceCatalog[m];
        bool found = false;
        for (int i = 0; i < g_DeviceIdTableCount; ++i) {
            const DeviceIdRow& row = g_DeviceIdTable[i];
            // A row for the same ids in another mode does not count; a model needs one with mode
            // 0.
            found = found || (row.vendorId == model.vendorId && row.productId == model.productId &&
                              row.deviceType == model.deviceType && row.mode == 0);
        }
        EXPECT_TRUE(found) << m;
        // A find result of 0 means the path starts with this folder. The page table is read with
        // the catalogue's index, so both tables must keep the same row order.
        EXPECT_EQ(0, std::wstring(g_DevicePageTable[m].devicePageXml).find(L"XML\\DeviceXml\\")) << m;
    }
    // Only the mouse reports a power status.
    for (int m = 0; m < g_DevicePageTableCount; ++m)
        EXPECT_EQ(g_DeviceCatalog[m].deviceType == 2 ? 1 : 0, g_DevicePageTable[m].powerStatusFlag) << m;
}

TEST(DeviceCatalog, PathParsers) {
    struct Case {
        const wchar_t* path;
        uint16_t vid, pid, mi, col;
    };
    // A part that is absent or has no hex digits gives 0, so 0 also stands for "not found". Upper
    // and lower case read alike. Five digits keep their low 16 bits: vid_1320F is read as 0x320F.
    const Case cases[] = {
        {L"\\\\?\\hid#vid_320f&pid_50ef&mi_01&col04#7&1a2b3c4d&0&0003#{4d1e55b2-f16f-11cf-88cb-001111000030}",
         0x320F, 0x50EF, 1, 4},
        {L"\\\\?\\HID#VID_320F&PID_50EF&MI_01&Col04#7&1A2B3C4D&0&0003#{4D1E55B2-F16F-11CF-88CB-001111000030}",
         0x320F, 0x50EF, 1, 4},
        {L"\\\\?\\hid#vid_0c76&pid_1630&mi_03#8&2f&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}", 0x0C76,
         0x1630, 3, 0},
        {L"\\\\?\\usb#root_hub#4&1&0#{f18a0e88-c30c-11d0-8815-00a0c906bed8}", 0, 0, 0, 0},
        {L"hid#vid_zz&pid_&mi_g1&col#x", 0, 0, 0, 0},
        {L"hid#vid_1320F&pid_50EF#x", 0x320F, 0x50EF, 0, 0},
        {L"", 0, 0, 0, 0},
        {nullptr, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A std::wstring must not be built from a null pointer, so the null case gets a printable
        // name.
        const std::wstring name = c.path ? c.path : L"(null)";
        EXPECT_EQ(c.vid, ParseVid(c.path)) << name.c_str();
        EXPECT_EQ(c.pid, ParsePid(c.path)) << name.c_str();
        EXPECT_EQ(c.mi, ParseMi(c.path)) << name.c_str();
        EXPECT_EQ(c.col, ParseCol(c.path)) << name.c_str();
    }
}

TEST(DeviceCatalog, EqualsComparesTheIdentifyingNumbersOnly) {
    const DeviceIdRow& base = g_DeviceIdTable[4];
    DeviceIdRow other(base);
    // These four fields describe the current connection, not the model, so changing them all must
    // leave the rows equal.
    other.connected = 1;
    other.hasPartner = 0;
    other.partnerIndex = 9;
    other.path = L"\\\\?\\hid#vid_320f&pid_50ef&mi_01&col04#x";
    EXPECT_TRUE(base.Equals(other));
    EXPECT_FALSE(base.Equals(g_DeviceIdTable[5])) << "vendor and consumer collection";

    // Pointers to members let the loop change one identifying field at a time, which shows that
    // none of the eight is left out of the comparison.
    uint16_t DeviceIdRow::*const identifying[] = {&DeviceIdRow::vendorId,        &DeviceIdRow::productId,
                                                  &DeviceIdRow::interfaceNumber, &DeviceIdRow::collection,
                                                  &DeviceIdRow::deviceType,      &DeviceIdRow::mode,
                                                  &DeviceIdRow::usagePage,       &DeviceIdRow::usage};
    for (auto field : identifying) {
        DeviceIdRow changed(base);
        // The sum is an int and is cut back to 16 bits; even 0xFFFF, which wraps to 0, ends up
        // different.
        changed.*field = static_cast<uint16_t>(changed.*field + 1);
        EXPECT_FALSE(base.Equals(changed));
    }
}

TEST(DeviceCatalog, RowCopiesCarryThePath) {
    DeviceIdRow row;
    EXPECT_EQ(0, row.vendorId);
    EXPECT_TRUE(row.path.IsEmpty());
    // Row 11 has the non-zero partner index 13, so a copy that dropped the field would show.
    DeviceIdRow source(g_DeviceIdTable[11]);
    source.connected = 1;
    source.path = L"\\\\?\\hid#vid_320f&pid_5064&mi_01&col04#y";
    // Assignment and the copy constructor are separate code paths, so the row goes through both,
    // one after the other.
    row = source;
    DeviceIdRow copy(row);
    for (const DeviceIdRow* r : {&row, &copy}) {
        EXPECT_TRUE(r->Equals(source));
        // Equals ignores the connection fields, so they are compared one by one.
        EXPECT_EQ(1, r->connected);
        EXPECT_EQ(13, r->partnerIndex);
        EXPECT_EQ(source.path, r->path);
    }
}

class InstalledVersionTest : public ::testing::Test {
protected:
    static constexpr const wchar_t* kKey =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TARVIK Zerove Keyboard Voraz";
    // The result is not looked at, because a test may already have deleted the key itself.
    void TearDown() override { RegDeleteKeyW(HKEY_CURRENT_USER, kKey); }
    static void Write(const wchar_t* text) {
        HKEY key;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE,
                                                 nullptr, &key, nullptr));
        // The size is in bytes and includes the terminating zero: "1.0.5" takes (5 + 1) * 2 = 12.
        RegSetValueExW(key, L"DisplayVersion", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
};

TEST_F(InstalledVersionTest, DotsAreDroppedAndTheDigitsRead) {
    struct Case {
        const wchar_t* text;
        int version;
    };
    // The dots go first and the leading digits are read after that: "1.0.5" becomes "105", "3.2
    // beta" becomes "32 beta" and gives 32, and "V1" starts with a letter and gives 0.
    for (const Case& c :
         {Case{L"1.0.5", 105}, Case{L"2.10", 210}, Case{L"V1", 0}, Case{L"", 0}, Case{L"3.2 beta", 32}}) {
        Write(c.text);
        EXPECT_EQ(c.version, GetInstalledVersion()) << std::wstring(c.text).c_str();
    }
    // Without the key the reader has nothing to open and must answer 0, the same as for text
    // without leading digits.
    RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
    EXPECT_EQ(0, GetInstalledVersion()) << "missing value";
}

} // namespace
