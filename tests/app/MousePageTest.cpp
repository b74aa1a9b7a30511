#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include <json/json.h>

#include "app/EmuShellHost.h"
#include "devices/mouse/MouseDpiScale.h"
#include "devices/mouse/OlvaneMouseDevice.h"
#include "dui/render/UIRender.h"
#include "emu/CommandLog.h"
#include "emu/EmuBus.h"
#include "emu/EmuMouse.h"
#include "link/files/JsonFileHelper.h"
#include "link/hid/HidCommandPacket.h"
#include "pages/widgets/DeviceKeyButtonUI.h"
#include "pages/panels/DeviceOptionUI.h"

namespace {

using namespace DuiLib;

// One discovery pass into the shown window; the page of the one mouse plugged in, or nullptr when
// there is not exactly one.
COlvaneMouseDevice* ScannedMousePage(ShellHost& host) {
    ScanIntoWindow(host.Window());
    ::ShowWindow(host.Hwnd(), SW_SHOWNOACTIVATE);
    auto mice = host.Window().GetMouseDevices();
    return mice.size() == 1 ? dynamic_cast<COlvaneMouseDevice*>(mice[0]) : nullptr;
}

// The mouse page as the program builds and connects it: the main window's skin and language, the
// catalogue's page, the device tab's own connect timer.
TEST(MousePage, AfterTheConnectTheAssignmentListShowsEveryButtonOfThePicture) {
    EmuBus bus;
    EmuMouse mouse(0x320F, 0x50EF);
    ASSERT_TRUE(mouse.Found());
    mouse.PlugWired(bus);
    ShellHost host;
    ASSERT_TRUE(host.Start());
    COlvaneMouseDevice* page = ScannedMousePage(host);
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

// The DPI page of a mouse that reports no DPI scale and of one whose sensor reports its scale (as
// the test build's mouse does): without a scale the stages keep their positions, their sliders and
// edits are disabled under a hint that fits in every language, and nothing typed or dragged is
// stored or sent; with one, 1600 typed gives the position that shows 1600 on the mouse and in the
// profile.
TEST(MousePage, DpiStagesAreSetOnlyThroughTheScaleTheMouseReports) {
    for (const bool scaled : {false, true}) {
        SCOPED_TRACE(scaled ? "the sensor's scale" : "no scale");
        EmuBus bus;
        EmuMouse mouse(0x320F, 0x50EF);
        ASSERT_TRUE(mouse.Found());
        if (scaled)
            mouse.ReportSensorScale();
        mouse.PlugWired(bus);
        ShellHost host;
        ASSERT_TRUE(host.Start());
        COlvaneMouseDevice* page = ScannedMousePage(host);
        ASSERT_NE(nullptr, page);
        ConnectAndSelect(page);
        ASSERT_EQ(page, host.Window().GetActiveDevice());
        page->ShowFunctionPage(4);
        ShellHost::Pump(200);
        CPaintManagerUI& pm = host.Window().GetPaintManager();
        auto find = [&](const wchar_t* name) { return pm.FindSubControlByName(page, name); };
        auto* edit = dynamic_cast<CEditUI*>(find(L"DPI_edit_1"));
        auto* slider = dynamic_cast<CSliderUI*>(find(L"DPI_slider_1"));
        auto* hint = dynamic_cast<CLabelUI*>(find(L"DPI_scale_hint"));
        ASSERT_TRUE(edit && slider && hint);
        const auto storedPosition = [&](int stage) {
            const Json::Value profile = JsonFileHelper::ReadJsonFile(page->GetProfilePath());
            return profile["Device"][0]["DPIStages"]["StageDPIs"][stage]["StageDPIX"].asInt();
        };
        const int before = storedPosition(1);
        ASSERT_EQ(7, before) << "the default profile's second stage";
        for (int stage = 0; stage < COlvaneMouseDevice::kDpiStageCount; ++stage) {
            SCOPED_TRACE(stage);
            EXPECT_EQ(scaled, find((L"DPI_slider_" + std::to_wstring(stage)).c_str())->IsEnabled());
            EXPECT_EQ(scaled, find((L"DPI_edit_" + std::to_wstring(stage)).c_str())->IsEnabled());
        }
        EXPECT_EQ(!scaled, hint->IsVisible());
        mouse.Wired().ClearReceived();

        edit->SetText(L"1600");
        pm.SendNotify(edit, DUI_MSGTYPE_KILLFOCUS);
        slider->SetValue(slider->GetValue() + 2);
        pm.SendNotify(slider, DUI_MSGTYPE_VALUECHANGED);
        slider->SetValue(slider->GetValue() - 2);
        pm.SendNotify(slider, DUI_MSGTYPE_VALUECHANGED);
        if (!scaled) {
            EXPECT_EQ(before, storedPosition(1));
            EXPECT_EQ("", CommandLog(mouse.Wired().GetReceived()).Text());
            EXPECT_STREQ(L"", edit->GetText().GetData()) << "no DPI is shown as 0";

            // Choosing the active stage still works, and the stages go to the mouse as stored.
            auto* select = dynamic_cast<COptionUI*>(find(L"DPI_select_check_3"));
            ASSERT_NE(nullptr, select);
            select->Selected(true, false);
            pm.SendNotify(select, DUI_MSGTYPE_SELECTCHANGED);
            const MouseFirmware::ParsedRecord sent = mouse.Wired().ParseRecord(0);
            EXPECT_EQ(3, sent.activeStage);
            const unsigned defaults[] = {3, 7, 15, 23, 31};
            for (int stage = 0; stage < COlvaneMouseDevice::kDpiStageCount; ++stage) {
                EXPECT_EQ(defaults[stage], sent.stages[size_t(stage)].x) << stage;
                EXPECT_EQ(int(defaults[stage]), storedPosition(stage)) << stage;
            }

            // The hint fits its place in every language, and its place is inside every control that
            // holds it (nothing cuts it off).
            const RECT box = hint->GetPos();
            for (CControlUI* holder = hint->GetParent(); holder; holder = holder->GetParent()) {
                const RECT outer = holder->GetPos();
                EXPECT_TRUE(box.left >= outer.left && box.top >= outer.top && box.right <= outer.right &&
                            box.bottom <= outer.bottom)
                    << "outside "
                    << std::string(holder->GetClass(), holder->GetClass() + wcslen(holder->GetClass()));
            }
            for (const wchar_t* language : {L"lan_cn.xml", L"lan_en.xml"}) {
                SCOPED_TRACE(std::string(language, language + wcslen(language)));
                ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(language));
                HDC dc = ::CreateCompatibleDC(nullptr);
                const SIZE text = CRenderEngine::GetTextSize(dc, &pm, hint->GetText().GetData(),
                                                             hint->GetFont(), DT_SINGLELINE);
                ::DeleteDC(dc);
                EXPECT_GT(text.cx, 0);
                EXPECT_LE(text.cx, box.right - box.left);
                EXPECT_LE(text.cy, box.bottom - box.top);
            }
            continue;
        }
        const MouseDpiScale scale = MouseDpiScale::FromInfo(page->GetDeviceInfo());
        const int position = storedPosition(1);
        EXPECT_EQ(1600, scale.PositionToDpi(position));
        EXPECT_EQ(position, page->GetDpiSlider(1));
        EXPECT_STREQ(L"1600", edit->GetText().GetData());
        EXPECT_EQ(unsigned(position), mouse.Wired().ParseRecord(0).stages[1].x);
        EXPECT_EQ(3u, CommandLog(mouse.Wired().GetReceived()).Count(CMD_WRITE_CONFIG));
    }
}

} // namespace
