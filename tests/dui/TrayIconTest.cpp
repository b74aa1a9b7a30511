/*
 * Creates a tray icon for a window that is never shown, replaces it with a second create and
 * deletes it, checking IsEnabled after each step.
 */
#include <gtest/gtest.h>

#include "dui/core/UIManager.h"
#include "dui/windows/UITrayIcon.h"

using namespace DuiLib;

TEST(TrayIcon, AddsAndRemovesItsIcon) {
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    HWND hWnd =
        CreateWindowExW(0, L"STATIC", L"tray", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hWnd);
    CTrayIcon tray;
    // Resource 107 is not in the test executable; the application icon stands in.
    tray.CreateTrayIcon(hWnd, 107, L"TARVIK Zerove Keyboard Voraz");
    EXPECT_TRUE(tray.IsEnabled());
    tray.CreateTrayIcon(hWnd, 107, L"again", UIMSG_TRAYICON + 5);
    EXPECT_TRUE(tray.IsEnabled()) << "a second create replaces the icon";
    tray.DeleteTrayIcon();
    EXPECT_FALSE(tray.IsEnabled());
    // Deleting when no icon is left must be harmless, so callers need not check first.
    tray.DeleteTrayIcon();
    DestroyWindow(hWnd);
}
