/*
 * Builds the default key codes at compile time and turns them into key records. MakeTable gives
 * all UI keys an empty keyboard code first, then overwrites runs of plain keys from the usage
 * arrays and sets the remaining keys one by one. The result is published as g_KeyCodeTable, which
 * DefaultKeyRecord reads; DefaultKeyAssignment and PadKeyRecords build on that record.
 */
#include "devices/keyboard/KeyCodeTable.h"

#include <cstdint>

namespace {

constexpr int kKeyboard = KEY_FUNCTION_KEYBOARD;
constexpr int kMedia = KEY_FUNCTION_MEDIA;

// Keyboard-page usages of the runs of plain keys, in UI key order.
constexpr uint8_t kUsages0[] = {0x29, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40,
                                0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48};
// Entry i belongs to UI key 21 + i, up to key 83, so an inserted or removed entry shifts the key
// of each one after it.
constexpr uint8_t kUsages21[] = {0x35, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x2D, 0x2E,
                                 0x2A, 0x49, 0x4A, 0x4B, 0x53, 0x54, 0x55, 0x56, 0x2B, 0x14, 0x1A, 0x08, 0x15,
                                 0x17, 0x1C, 0x18, 0x0C, 0x12, 0x13, 0x2F, 0x30, 0x31, 0x4C, 0x4D, 0x4E, 0x5F,
                                 0x60, 0x61, 0x32, 0x39, 0x04, 0x16, 0x07, 0x09, 0x0A, 0x0B, 0x0D, 0x0E, 0x0F,
                                 0x33, 0x34, 0x28, 0x5C, 0x5D, 0x5E, 0x8A, 0x8B, 0x90, 0x91, 0x88};
constexpr uint8_t kUsages85[] = {0x1D, 0x1B, 0x06, 0x19, 0x05, 0x11, 0x10, 0x36, 0x37, 0x38};
constexpr uint8_t kUsages96[] = {0x52, 0x59, 0x5A, 0x5B, 0x87, 0x89, 0x64, 0x85};
constexpr uint8_t kUsages113[] = {0x50, 0x51, 0x4F, 0x62, 0x63, 0x58, 0x57};
static_assert(sizeof(kUsages0) == 16 && sizeof(kUsages21) == 63 && sizeof(kUsages85) == 10 &&
                  sizeof(kUsages96) == 8 && sizeof(kUsages113) == 7,
              "each run fills its UI keys exactly");

struct Table {
    int rows[kUiKeyCount][3];
};

constexpr void Put(Table& t, int key, int type, int p1, int p2) {
    t.rows[key][0] = type;
    t.rows[key][1] = p1;
    t.rows[key][2] = p2;
}

// N comes from the array itself, so a run covers first to first + N - 1: kUsages96 placed at 96
// ends at 103 and leaves key 104 empty.
template <size_t N> constexpr void PutRun(Table& t, int first, const uint8_t (&usages)[N]) {
    for (size_t i = 0; i < N; ++i) {
        Put(t, first + static_cast<int>(i), kKeyboard, 0, usages[i]);
    }
}

// Evaluated for a constexpr table, so a key number outside the rows stops the build.
constexpr Table MakeTable() {
    Table t{};
    // Keys without a code of their own (104, 126 to 169) are the empty keyboard key.
    for (int k = 0; k < kUiKeyCount; ++k) {
        // This pass has to come before the others, or it would wipe the codes they set.
        Put(t, k, kKeyboard, 0, 0);
    }
    PutRun(t, 0, kUsages0);
    Put(t, 16, KEY_FUNCTION_FN, 0x1B, 0);
    Put(t, 17, kMedia, 0x92, 0x01);
    Put(t, 18, kMedia, 0xE2, 0);
    Put(t, 19, kMedia, 0xEA, 0);
    Put(t, 20, kMedia, 0xE9, 0);
    PutRun(t, 21, kUsages21);
    Put(t, 84, kKeyboard, 0x02, 0); // left shift
    PutRun(t, 85, kUsages85);
    Put(t, 95, kKeyboard, 0x20, 0); // right shift
    PutRun(t, 96, kUsages96);
    Put(t, 105, kKeyboard, 0x01, 0); // left control
    Put(t, 106, kKeyboard, 0x08, 0); // left GUI
    Put(t, 107, kKeyboard, 0x04, 0); // left alt
    Put(t, 108, kKeyboard, 0, 0x2C);
    Put(t, 109, kKeyboard, 0x40, 0); // right alt
    Put(t, 110, KEY_FUNCTION_FN, 0x01, 0);
    Put(t, 111, kKeyboard, 0, 0x65);
    Put(t, 112, kKeyboard, 0x10, 0); // right control
    PutRun(t, 113, kUsages113);
    for (int m = 1; m <= 5; ++m) {
        // Fills UI keys 120 to 124; m = 3 gives key 122 the parameters 0xA2 and 3.
        Put(t, 119 + m, KEY_FUNCTION_M_KEY, 0xA2, m);
    }
    Put(t, 125, kKeyboard, 0x80, 0); // right GUI
    return t;
}

constexpr Table kTable = MakeTable();

} // namespace

const int (&g_KeyCodeTable)[kUiKeyCount][3] = kTable.rows;

KeyRecord DefaultKeyRecord(int uiKey) {
    KeyRecord r;
    if (uiKey < 0 || uiKey >= kUiKeyCount) {
        return r;
    }
    // Empty keys get their index too: UI key 130 yields KeyIndex 130 with both parameters 0.
    r.KeyIndex = static_cast<uint16_t>(uiKey);
    r.FunctionType = static_cast<uint8_t>(g_KeyCodeTable[uiKey][0]);
    r.Param1 = static_cast<uint8_t>(g_KeyCodeTable[uiKey][1]);
    r.Param2 = static_cast<uint8_t>(g_KeyCodeTable[uiKey][2]);
    return r;
}

KeyAssignmentRecord DefaultKeyAssignment(int uiKey) {
    KeyAssignmentRecord r;
    r.FnAssignment = r.Assignment = r.DefaultAssignment = DefaultKeyRecord(uiKey);
    return r;
}

std::vector<KeyAssignmentRecord> PadKeyRecords(std::vector<KeyAssignmentRecord> records) {
    // A record's position is taken as its UI key. A list of 100 records gains keys 100 to 125;
    // with 126 or more the loop does not run.
    for (int k = static_cast<int>(records.size()); k < kRealKeyCount; ++k) {
        records.push_back(DefaultKeyAssignment(k));
    }
    return records;
}
