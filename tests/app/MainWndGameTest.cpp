/*
 * Checks how the main window applies a game's temporary light mode to a device page: which modes
 * it refuses, and what it calls on the page, in which order, for one it accepts. GameDevice
 * records the calls as text in a log that the tests compare whole, while the light settings still
 * go to the base class so they can be read back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window/MainWnd.h"
#include "devices/base/OlvaneUSBDevice.h"
#include "pages/panels/LightControlUI.h"
#include "pages/PanelHost.h"

namespace {

using namespace DuiLib;

// A device page reduced to what a game event calls, with its lighting panel from the skin.
class GameDevice : public COlvaneUSBDevice {
public:
    void SetPanel(CLightControlUI* panel) { m_LightControl = panel; }
    void SetLightInfo(LightInfoRecord record) override {
        log.push_back("set " + std::to_string(record.SelectItem));
        COlvaneUSBDevice::SetLightInfo(record);
    }
    void SaveProfile() override { log.push_back("save"); }
    int ApplyProfile() override {
        log.push_back("apply");
        return 0;
    }
    // The numbers are joined without separators: slot 0, value 0, flag 1 reads "write 001". The
    // last two arguments are not logged.
    int WriteConfig(int slot, int value, int flag, int, int) override {
        log.push_back("write " + std::to_string(slot) + std::to_string(value) + std::to_string(flag));
        return 0;
    }
    std::vector<std::string> log;
};

class MainWndGame : public ::testing::Test {
protected:
    void SetUp() override {
        panel = dynamic_cast<CLightControlUI*>(host.BuildTag(L"LightSetControlUI"));
        ASSERT_NE(panel, nullptr);
        std::vector<CDuiString> names;
        std::vector<int> shown;
        for (int i = 0; i < 10; ++i) {
            CDuiString n;
            n.Format(L"mode_%d", i);
            names.push_back(n);
            shown.push_back(i == 3 ? 0 : 1);
        }
        panel->SetModeList(names, shown, 4, 4);
        device.SetPanel(panel);
        LightInfoRecord r;
        r.SelectItem = 25;
        r.Light = 2;
        // The qualified call bypasses the logging override, so each test starts with an empty log.
        device.COlvaneUSBDevice::SetLightInfo(r);
        device.SetSyncLightFlag(1);
    }

    static MainWndOptions Options() {
        MainWndOptions o;
        o.startWorkers = false;
        o.launchCompanion = false;
        return o;
    }

    // Members are destroyed in reverse order, so the window and the device go before the host that
    // built the panel.
    PanelHost host;
    CLightControlUI* panel = nullptr;
    GameDevice device;
    CMainWnd main{Options()};
};

} // namespace

TEST_F(MainWndGame, ModesOutsideTheDeviceListAreIgnored) {
    struct Case {
        const char* name;
        WPARAM kind;
        LPARAM mode;
    };
    // 0x105 has 5 in its low byte, a shown mode, so the value must be judged whole. Kind 3 carries
    // the same valid 5, leaving the kind as the only ground for refusal.
    const Case ignored[] = {
        {"past the list", 0, 30}, {"hidden row", 0, 3}, {"negative", 0, -1},
        {"high bits", 0, 0x105},  {"kind 3", 3, 5},
    };
    for (const Case& c : ignored) {
        SCOPED_TRACE(c.name);
        main.OnGameEventFor(&device, c.kind, c.mode);
        EXPECT_TRUE(device.log.empty());
        EXPECT_EQ(device.GetSyncLightFlag(), 1);
    }
    main.OnGameEventFor(nullptr, 0, 5);
}

TEST_F(MainWndGame, TemporaryModeIsSentWithoutSavingTheProfile) {
    main.OnGameEventFor(&device, 0, 5);
    EXPECT_EQ(device.log, (std::vector<std::string>{"set 5", "apply", "write 001"}));
    EXPECT_EQ(device.GetSyncLightFlag(), 0);
    EXPECT_EQ(panel->GetLightMode(), 5);
    // 25 is above 20: the restore is mode 1.
    EXPECT_EQ(device.GetLightInfo().OldLedmode, 1);
    EXPECT_EQ(device.GetLightInfo().Light, 2);

    // A second start in the burst keeps the mode of before the burst.
    main.OnGameEventFor(&device, 0, 6);
    // The selected mode was 5 by now; had the second event stored it, OldLedmode would no longer
    // be 1.
    EXPECT_EQ(device.GetLightInfo().SelectItem, 6);
    EXPECT_EQ(device.GetLightInfo().OldLedmode, 1);

    // This page is in no device list of the main window: the restore does not reach it.
    device.log.clear();
    main.RestoreGameLight();
    EXPECT_TRUE(device.log.empty());
}
