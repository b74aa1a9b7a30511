#pragma once
#include <vector>

#include "link/profiles/KeyRecord.h"

// UI key indexes number the key buttons, the colour frame and the key-record list.
constexpr int kUiKeyCount = 170;
// UI keys 0 to 125 are keys; the rest have none.
constexpr int kRealKeyCount = 126;

// The default code of each UI key index: function type, parameter 1, parameter 2 in the
// KeyRecord coding. The device key table is compared with it byte for byte.
extern const int (&g_KeyCodeTable)[kUiKeyCount][3];

// The default assignment of a UI key (key index = the UI key); all zero outside 0 to 169.
KeyRecord DefaultKeyRecord(int uiKey);
// Fn layer, normal layer and default all set to the key's default assignment.
KeyAssignmentRecord DefaultKeyAssignment(int uiKey);

// The key walk of the key tables needs a record for every real key: a shorter list is
// completed with the default assignments of the missing keys; a longer one is kept whole.
std::vector<KeyAssignmentRecord> PadKeyRecords(std::vector<KeyAssignmentRecord> records);
