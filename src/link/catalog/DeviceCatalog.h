#pragma once
#include <cstdint>

#include "link/catalog/DeviceCatalogRow.h"
#include "link/catalog/DeviceIdRow.h"
#include "link/catalog/DevicePageRow.h"
#include "link/catalog/FirmwareCatalogRow.h"

// The fixed set of supported devices. g_DevicePageTable has the same index as
// g_DeviceCatalog; every keyboard and mouse appears in g_DeviceIdTable as a
// vendor collection (col 4) and a consumer collection (col 3), wired and
// receiver rows naming each other as partners.
extern const DeviceCatalogRow g_DeviceCatalog[];
extern const int g_DeviceCatalogCount;
extern const DevicePageRow g_DevicePageTable[];
extern const int g_DevicePageTableCount;
extern const FirmwareCatalogRow g_FirmwareCatalog[];
extern const int g_FirmwareCatalogCount;
extern const DeviceIdRow g_DeviceIdTable[];
extern const int g_DeviceIdTableCount;

// The hexadecimal number after "vid_", "pid_", "&mi_" or "&col" in a HID
// interface path (markers matched without regard to case), low 16 bits; 0 when
// the marker is missing or not followed by a hexadecimal digit.
uint16_t ParseVid(const wchar_t* path);
uint16_t ParsePid(const wchar_t* path);
uint16_t ParseMi(const wchar_t* path);
uint16_t ParseCol(const wchar_t* path);

// The installed program's "DisplayVersion" (current user's uninstall entry)
// with its dots removed, read as a decimal number: "1.0.5" gives 105; 0 when
// the value is missing or does not start with a digit.
int GetInstalledVersion();
