#pragma once
#include <windows.h>

// Notices between the device pages, their tabs and the main window.

// Sent by a device to the main window: wParam = the active profile slot the device reported.
constexpr UINT WM_DEVICE_PROFILE_SLOT = 0x0D00;
// Sent by a device to the main window after a status read: wParam = status byte 4.
constexpr UINT WM_DEVICE_STATUS = 0x0D01;
// Sent by a device tab to the main window: wParam = the device's catalogue row index,
// lParam 1 linked or 0 link lost.
constexpr UINT WM_WIRELESS_LINK = 0x0D03;
