#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/EmuShellHost.h"
#include "devices/mouse/OlvaneMouseDevice.h"
#include "emu/EmuBus.h"
#include "emu/EmuMouse.h"
#include "pages/widgets/DeviceKeyButtonUI.h"
#include "pages/panels/DeviceOptionUI.h"

namespace {

using namespace DuiLib;

// The mouse page as the program builds and connects it: the main window's skin and language, the
// catalogue's page, the device tab's own connect timer.
TEST(MousePage, AfterTheConnectTheAssignmentListShowsEveryButtonOfThePicture) {
    EmuBus bus;
    EmuMouse mouse(0x320F, 0x50EF);
    ASSERT_TRUE(mouse.Found());
    mouse.PlugWired(bus);
    ShellHost host;
    ASSERT_TRUE(host.Start());
    ScanIntoWindow(host.Window());
    ::ShowWindow(host.Hwnd(), SW_SHOWNOACTIVATE);

    auto mice = host.Window().GetMouseDevices();
    ASSERT_EQ(1u, mice.size());
    auto* page = dynamic_cast<COlvaneMouseDevice*>(mice[0]);
    ASSERT_NE(nullptr, page);
    auto* list = dynamic_cast<CListUI*>(
        host.Window().GetPaintManager().FindSubControlByName(page, L"device_setkeyinfo_list"));
    ASSERT_NE(nullptr, list);
    ASSERT_TRUE(ShellHost::PumpUntil([&] { return list->GetCount() > 0; }, 5000))
        << "the connect fills the list";
    // Rows are added to a list already on screen: the next paints lay them out.
    ShellHost::Pump(200);

    // Every button of the picture has its row, in the loaded language, one under the other from the
    // top of the list's box (it has no header to leave room for).
    // The rows stay disabled: a disabled row must not paint the list's default white over the page.
    EXPECT_EQ(0u, list->GetListInfo()->dwDisabledBkColor);
    const RECT box = list->GetPos();
    const RECT inset = list->GetInset();
    int shown = 0;
    for (int i = 0; i < list->GetCount(); ++i) {
        SCOPED_TRACE(i);
        CDeviceKeyButtonUI* button = page->GetKeyButton(i);
        auto* row = dynamic_cast<CContainerUI*>(list->GetItemAt(i));
        ASSERT_NE(nullptr, row);
        ASSERT_EQ(2, row->GetCount());
        if (!button || !button->IsShown())
            continue;
        EXPECT_TRUE(row->IsVisible());
        const std::wstring own = row->GetItemAt(0)->GetText().GetData();
        const std::wstring assigned = row->GetItemAt(1)->GetText().GetData();
        EXPECT_FALSE(own.empty());
        EXPECT_FALSE(assigned.empty());
        EXPECT_EQ(std::wstring::npos, own.find(L"_key_")) << "untranslated: " << own;
        EXPECT_EQ(std::wstring::npos, assigned.find(L"_key_")) << "untranslated: " << assigned;
        const RECT r = row->GetPos();
        EXPECT_EQ(box.top + inset.top + 25 * shown, r.top);
        EXPECT_EQ(25, r.bottom - r.top);
        EXPECT_GT(r.right - r.left, 300);
        const RECT label = row->GetItemAt(0)->GetPos();
        EXPECT_EQ(200, label.right - label.left);
        EXPECT_EQ(r.top, label.top);
        ++shown;
    }
    EXPECT_EQ(page->GetKeyCount(), shown) << "the skin shows every button of the mouse";
}

} // namespace
