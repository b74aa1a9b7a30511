/*
 * Holds the constant tables of supported devices and reads out of HID interface paths the numbers
 * that the id table lists. Position carries meaning: a catalog row and the page row at the same
 * index describe one model, and partnerIndex is a row number within the id table itself. The path
 * functions are one marker search with different markers. The installed version is independent of
 * the tables and comes from the registry.
 */
#include "link/catalog/DeviceCatalog.h"

#include <windows.h>

#include <cwchar>
#include <cwctype>

#include "link/files/TextConvert.h"

using DuiLib::CDuiString;

namespace {

// Also the name of the uninstall key that GetInstalledVersion opens; if the two names part, the
// version reads as 0.
const wchar_t kWindowTitle[] = L"TARVIK Zerove Keyboard Voraz";
const wchar_t kOptionXml[] = L"XML\\CustomControlXML\\DeviceOption.xml";
const wchar_t kTabLayout[] = L"tab_header_device";
const wchar_t kPowerContainer[] = L"device_power_switch";

DeviceCatalogRow CatalogRow(int index, const wchar_t* name, int kindCode, int lightListIndex, int vendorId,
                            int productId, int deviceType) {
    // The values are assigned by position, so this order must follow the fields of
    // DeviceCatalogRow. The index fills both rowIndex and rowIndex2, and mode starts at 0.
    return {kOptionXml, kTabLayout,     kPowerContainer, name,      index,      index,
            kindCode,   lightListIndex, vendorId,        productId, deviceType, 0};
}

FirmwareCatalogRow FirmwareRow(int kindNumber, const wchar_t* chip, const wchar_t* model,
                               const wchar_t* secondModel, const wchar_t* version) {
    return {kindNumber, 1, 0, L"ZEPRA", chip, model, secondModel, version};
}

// Stops at the first match of marker and reads up to the first character that is not a hexadecimal
// digit: "vid_320f&pid_50ef" with "vid_" gives 0x320F, ended by the '&'. Later matches are not
// tried, even when no digit follows the first.
uint16_t ParseAfter(const wchar_t* path, const wchar_t* marker) {
    // A null path gives the same 0 as a missing marker or a real number 0, so callers cannot tell
    // these apart.
    if (!path)
        return 0;
    const size_t markerLength = wcslen(marker);
    for (const wchar_t* at = path; *at; ++at) {
        if (_wcsnicmp(at, marker, markerLength) != 0)
            continue;
        unsigned value = 0;
        for (const wchar_t* digit = at + markerLength; iswxdigit(*digit); ++digit) {
            const wchar_t c = *digit;
            // Both letter cases count: 'F' becomes 'f' - 'a' + 10 = 15.
            const unsigned nibble = c <= L'9' ? c - L'0' : (towlower(c) - L'a' + 10);
            // Each digit shifts the earlier ones up by four bits; the cast below keeps the last
            // four digits, so "12345" gives 0x2345.
            value = (value << 4) | nibble;
        }
        return static_cast<uint16_t>(value);
    }
    return 0;
}

} // namespace

// The first argument repeats the row's own position and must be renumbered when rows move; the
// page table needs the same change.
const DeviceCatalogRow g_DeviceCatalog[] = {
    CatalogRow(0, L"mouse", 0, 1, 0x320F, 0x50EF, 2),    CatalogRow(1, L"keyboard", -1, 0, 0x320F, 0x0000, 1),
    CatalogRow(2, L"MousePad", 1, 2, 0x320F, 0x1004, 3), CatalogRow(3, L"HD", -1, 3, 0x0C76, 0x1630, 7),
    CatalogRow(4, L"LQ317", -1, 0, 0x320F, 0x5064, 1),   CatalogRow(5, L"LQ314", -1, 0, 0x320F, 0x5056, 1),
    CatalogRow(6, L"LQ316", -1, 0, 0x320F, 0x5055, 1),
};
// The element count can be taken only here, where the array's size is known; the header declares
// the array without one.
const int g_DeviceCatalogCount = sizeof(g_DeviceCatalog) / sizeof(g_DeviceCatalog[0]);

// Matched to g_DeviceCatalog by position alone: row 2 is the mouse pad in both. Rows 1 and 4 share
// one page file.
const DevicePageRow g_DevicePageTable[] = {
    {15, 11, 1, -1, L"XML\\DeviceXml\\mousedevice.xml", L"zepra_light"},
    {170, 170, 0, -1, L"XML\\DeviceXml\\keyboarddevice.xml", L"zepra_light"},
    {15, 0, 0, -1, L"XML\\DeviceXml\\mousepaddevice.xml", L"zepra_light"},
    {13, 0, 0, -1, L"XML\\DeviceXml\\hs6533device.xml", L"zepra_light"},
    {170, 170, 0, -1, L"XML\\DeviceXml\\keyboarddevice.xml", L"zepra_light"},
    {170, 170, 0, -1, L"XML\\DeviceXml\\keyboarddevice_LQ314.xml", L"zepra_light"},
    {170, 170, 0, -1, L"XML\\DeviceXml\\keyboarddevice_LQ316.xml", L"zepra_light"},
};
const int g_DevicePageTableCount = sizeof(g_DevicePageTable) / sizeof(g_DevicePageTable[0]);

// Has one row more than g_DeviceCatalog, the closing kind 0 row with chip "ALL", so the two counts
// are not interchangeable.
const FirmwareCatalogRow g_FirmwareCatalog[] = {
    FirmwareRow(1, L"Test", L"Test", L"Test", L""),
    FirmwareRow(1, L"Test", L"Test", L"Test", L""),
    FirmwareRow(2, L"Test", L"Test", L"Test", L""),
    FirmwareRow(1, L"Test", L"Test", L"Test", L""),
    FirmwareRow(1, L"PX42Q18C", L"R5073", L"R5073", L""),
    FirmwareRow(1, L"PX42Q18C", L"JN604", L"JN604", L""),
    FirmwareRow(1, L"PX42Q18C", L"JN609", L"JN609", L""),
    FirmwareRow(0, L"ALL", L"Drovak Tamen Wired", L"AP", L"V1001"),
};
const int g_FirmwareCatalogCount = sizeof(g_FirmwareCatalog) / sizeof(g_FirmwareCatalog[0]);

// vendor id, product id, interface, collection, type, mode, connected, usage page, usage,
// has partner, partner
const DeviceIdRow g_DeviceIdTable[] = {
    {0x320F, 0x0000, 1, 4, 1, 0, 0, 0xFF1C, 0x92, 1, 2},
    {0x320F, 0x0000, 1, 3, 1, 255, 0, 0x000C, 0x01, 1, 3},
    {0x0000, 0x0000, 1, 4, 9, 0, 0, 0xFF1C, 0x92, 1, 0},
    {0x0000, 0x0000, 1, 3, 9, 255, 0, 0x000C, 0x01, 1, 1},
    {0x320F, 0x50EF, 1, 4, 2, 0, 0, 0xFF1C, 0x92, 1, 6},
    {0x320F, 0x50EF, 1, 3, 2, 255, 0, 0x000C, 0x01, 1, 7},
    {0x320F, 0x221D, 1, 4, 6, 0, 0, 0xFF1C, 0x92, 1, 4},
    {0x320F, 0x221D, 1, 3, 6, 255, 0, 0x000C, 0x01, 1, 5},
    {0x320F, 0x1004, 1, 4, 3, 0, 0, 0xFF1C, 0x92, 0, 0},
    {0x320F, 0x1004, 1, 3, 3, 255, 0, 0x000C, 0x01, 0, 0},
    {0x0C76, 0x1630, 3, 0, 7, 0, 0, 0x000C, 0x01, 0, 0},
    {0x320F, 0x5064, 1, 4, 1, 0, 0, 0xFF1C, 0x92, 1, 13},
    {0x320F, 0x5064, 1, 3, 1, 255, 0, 0x000C, 0x01, 1, 14},
    {0x0000, 0x0000, 1, 4, 9, 0, 0, 0xFF1C, 0x92, 1, 11},
    {0x0000, 0x0000, 1, 3, 9, 255, 0, 0x000C, 0x01, 1, 12},
    {0x320F, 0x5056, 1, 4, 1, 0, 0, 0xFF1C, 0x92, 1, 17},
    {0x320F, 0x5056, 1, 3, 1, 255, 0, 0x000C, 0x01, 1, 18},
    {0x0000, 0x0000, 1, 4, 9, 0, 0, 0xFF1C, 0x92, 1, 15},
    {0x0000, 0x0000, 1, 3, 9, 255, 0, 0x000C, 0x01, 1, 16},
    {0x320F, 0x5055, 1, 4, 1, 0, 0, 0xFF1C, 0x92, 1, 21},
    {0x320F, 0x5055, 1, 3, 1, 255, 0, 0x000C, 0x01, 1, 22},
    {0x0000, 0x0000, 1, 4, 9, 0, 0, 0xFF1C, 0x92, 1, 19},
    {0x0000, 0x0000, 1, 3, 9, 255, 0, 0x000C, 0x01, 1, 20},
};
// Partner numbers count rows from 0: rows 19 and 21 name each other. Inserting a row shifts the
// partners of those behind it. Rows without a partner also hold partnerIndex 0, a valid row, so
// hasPartner has to be tested first.
const int g_DeviceIdTableCount = sizeof(g_DeviceIdTable) / sizeof(g_DeviceIdTable[0]);

uint16_t ParseVid(const wchar_t* path) {
    return ParseAfter(path, L"vid_");
}
uint16_t ParsePid(const wchar_t* path) {
    return ParseAfter(path, L"pid_");
}
uint16_t ParseMi(const wchar_t* path) {
    return ParseAfter(path, L"&mi_");
}
// A path without "&col" gives 0, which is also the collection number in the headset's row.
uint16_t ParseCol(const wchar_t* path) {
    return ParseAfter(path, L"&col");
}

int GetInstalledVersion() {
    CDuiString key;
    key.Format(L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%s", kWindowTitle);
    wchar_t text[260] = {};
    // RegGetValueW takes the size in bytes, not characters: 520 here. A longer value makes the
    // call fail and so reads as version 0.
    DWORD size = sizeof(text);
    if (RegGetValueW(HKEY_CURRENT_USER, key.GetData(), L"DisplayVersion", RRF_RT_ANY, nullptr, text, &size) !=
        ERROR_SUCCESS)
        text[0] = 0;
    // Data of a non-string type comes back unterminated.
    text[259] = 0;
    // The narrow copy belongs to this function: it is edited in place, converted back, and
    // released with delete[] only after that.
    char* ansi = WideToAnsi(text);
    if (!ansi)
        return 0;
    RemoveChar(ansi, '.');
    const CDuiString version = Utf8ToDuiString(ansi);
    delete[] ansi;
    return _wtoi(version.GetData());
}
