/*
 * Checks the battery row and the two headset panels by building their skins into a PanelHost,
 * calling their setters and reading the named controls back. For the row, SetDeviceInfo comes
 * before UpdatePowerStatus, since the device type decides how the status bytes are shown. In those
 * bytes, index 0 is the level, 1 the charge state, 3 tells receiver from cable and 5 is the phone
 * type. The panel tests also count the notifications the host has recorded, because setting a
 * value from code must not look like a user's action.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dui/TestSurface.h"
#include "pages/panels/MagicControlUI.h"
#include "pages/panels/MpDevicePowerUI.h"
#include "pages/PanelHost.h"
#include "pages/panels/Voice6533ControlUI.h"

namespace {

using namespace DuiLib;

// Both overloads give a std::wstring, so the checks compare characters and not pointers.
std::wstring Text(const CDuiString& s) {
    return s.GetData();
}
// Null becomes an empty string: building a std::wstring from null is undefined, and an unset image
// should compare equal to L"".
std::wstring Text(LPCTSTR s) {
    return s ? s : L"";
}

// The bar holds the used part, not the charge: level 80 gives 20, level 5 gives 95, and 150 is
// first limited to 100 and gives 0. States 0, 1 and 2 pick powered.png, powering.png and
// power.png. The logo needs the receiver byte and is shown for the mouse but not for the pad. The
// bar is hidden for the mouse that charges through its receiver. The phone control changes only
// for type 3, which is why the mouse row with 9 in the last byte expects no phone image.
TEST(MpDevicePower, StatusBytesDriveBarTextLogoAndImages) {
    struct Case {
        const char* what;
        int type;
        std::vector<uint8_t> status;
        int bar;
        const wchar_t* text;
        bool logo, barShown;
        const wchar_t* charging;
        const wchar_t* phoneTip; // nullptr: the phone control is left alone
    } cases[] = {
        {"mouse through receiver, charging",
         2,
         {80, 1, 0, 1, 0, 0},
         20,
         L"80%",
         true,
         false,
         L"file='power/powering.png'",
         nullptr},
        {"keyboard wired, charging",
         1,
         {80, 1, 0, 0, 0, 0},
         20,
         L"80%",
         false,
         true,
         L"file='power/powering.png'",
         nullptr},
        {"mouse full", 2, {100, 0, 0, 1, 0, 0}, 0, L"100%", true, true, L"file='power/powered.png'", nullptr},
        {"mouse low", 2, {5, 2, 0, 0, 0, 9}, 95, L"5%", false, true, L"file='power/power.png'", nullptr},
        {"level above 100", 2, {150, 0}, 0, L"100%", false, true, L"file='power/powered.png'", nullptr},
        {"pad, unknown phone",
         3,
         {50, 0, 0, 1, 0, 9},
         50,
         L"50%",
         false,
         true,
         L"file='power/powered.png'",
         L"Phone_type_no_device"},
        {"pad, phone 1",
         3,
         {50, 0, 0, 0, 0, 1},
         50,
         L"50%",
         false,
         true,
         L"file='power/powered.png'",
         L"Phone_type_iphone"},
        {"pad, phone 2",
         3,
         {50, 0, 0, 0, 0, 2},
         50,
         L"50%",
         false,
         true,
         L"file='power/powered.png'",
         L"Phone_type_samsung"},
        {"pad, phone 3",
         3,
         {50, 0, 0, 0, 0, 3},
         50,
         L"50%",
         false,
         true,
         L"file='power/powered.png'",
         L"Phone_type_other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new host for each case: images stay on a control until they are replaced, so a phone
        // image from an earlier pad would spoil the "left alone" check.
        PanelHost host;
        auto* row = dynamic_cast<CMpDevicePowerUI*>(host.Build(L"XML\\CustomControlXML\\MpDevicePower.xml"));
        ASSERT_NE(nullptr, row);
        row->SetDeviceInfo(c.type, 0);
        // The length goes with the bytes, and a status may be short: the "level above 100" case
        // sends only level and state.
        row->UpdatePowerStatus(c.status.data(), static_cast<unsigned>(c.status.size()));
        auto* bar = host.Find<CProgressUI>(L"device_Power_progress");
        CControlUI* phone = host.Find<CControlUI>(L"device_phone_type");
        EXPECT_EQ(c.bar, bar->GetValue());
        EXPECT_EQ(std::wstring(c.text), Text(host.Find<CLabelUI>(L"device_power_value")->GetText()));
        EXPECT_EQ(c.logo, host.Find<CControlUI>(L"device_wuxian_logo")->IsVisible());
        EXPECT_EQ(c.barShown, bar->IsVisible());
        EXPECT_EQ(std::wstring(c.charging),
                  Text(host.Find<CControlUI>(L"device_power_status")->GetBkImage()));
        if (c.phoneTip) {
            EXPECT_EQ(Text(CResourceManager::GetInstance()->GetText(c.phoneTip)), Text(phone->GetToolTip()));
            // One name serves twice, as the text id of the tooltip and as the stem of the image
            // file: Phone_type_other gives power/Phone_type_other.png.
            EXPECT_EQ(L"file='power/" + std::wstring(c.phoneTip) + L".png'", Text(phone->GetBkImage()));
        } else {
            EXPECT_EQ(L"", Text(phone->GetBkImage()));
        }
    }
}

// A device on its cable that reads no battery (a wired mouse) showed a battery icon, an empty
// bar and "0%"; so did every row before its first status read.
TEST(MpDevicePower, NoBatteryIsShownUntilAReadingSaysThereIsOne) {
    PanelHost host;
    auto* row = dynamic_cast<CMpDevicePowerUI*>(host.Build(L"XML\\CustomControlXML\\MpDevicePower.xml"));
    ASSERT_NE(nullptr, row);
    row->SetDeviceInfo(2, 0);
    // One digit each for icon, bar and number, in that order, so a failure shows which of the
    // three is out of step.
    auto battery = [&] {
        std::string shown;
        for (LPCTSTR name : {L"device_power_status", L"device_Power_progress", L"device_power_value"})
            shown += host.Find<CControlUI>(name)->IsVisible() ? '1' : '0';
        return shown;
    };
    // The type is known by now but no status has come, and the type alone must not bring the
    // battery up.
    EXPECT_EQ("000", battery()) << "before any status";
    struct Step {
        const char* what;
        std::vector<uint8_t> status;
        const char* shown;
    } steps[] = {
        {"on its cable, no reading", {0, 0, 0, 0, 0, 0}, "000"},
        {"on its cable, charging", {40, 1, 0, 0, 0, 0}, "111"},
        {"on its cable again without a reading", {0, 0, 0, 0, 0, 0}, "000"},
        {"through its receiver, empty", {0, 0, 0, 1, 0, 0}, "111"},
    };
    // The steps share one row, so each starts from what the last one left. The third has to hide a
    // battery that the second showed, and the fourth shows one at level 0 because a device on its
    // receiver runs from a battery.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        row->UpdatePowerStatus(s.status.data(), static_cast<unsigned>(s.status.size()));
        EXPECT_EQ(s.shown, battery());
    }
}

// The battery icon, its bar and its number say one level: the icon's fill is the bar, so the
// charge drawn inside the icon is as long as the number says (a full-looking icon beside an
// empty bar and "0%" said three things). The charging battery's bolt lies over its bar and is
// left out here.
TEST(MpDevicePower, IconBarAndNumberShowTheSameLevel) {
    // Level 0 in state 0 is paired with the receiver, since on the cable it would mean "no
    // battery" and hide the controls. Level 0 in state 2 is shown on the cable as well.
    const struct {
        int level, state, wireless;
    } cases[] = {{0, 0, 1}, {5, 0, 1}, {30, 0, 1}, {76, 0, 1}, {100, 0, 1}, {50, 2, 0}, {0, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", state " << c.state);
        // The window has the size of the surface painted below, so control positions can be used
        // as pixel coordinates.
        PanelHost host(160, 28);
        auto* row = dynamic_cast<CMpDevicePowerUI*>(host.Build(L"XML\\CustomControlXML\\MpDevicePower.xml"));
        ASSERT_NE(nullptr, row);
        row->SetDeviceInfo(2, 0);
        const uint8_t status[] = {uint8_t(c.level), uint8_t(c.state), 0, uint8_t(c.wireless), 0, 0};
        row->UpdatePowerStatus(status, sizeof(status));
        // The battery controls are hidden when the skin is built and appear with the status, so
        // the row is laid out again before positions are read.
        host.Layout(160, 28);
        CControlUI* icon = host.Find<CControlUI>(L"device_power_status");
        auto* bar = host.Find<CProgressUI>(L"device_Power_progress");
        ASSERT_TRUE(icon && bar && icon->IsVisible() && bar->IsVisible());
        EXPECT_EQ(std::to_wstring(c.level) + L"%",
                  Text(host.Find<CLabelUI>(L"device_power_value")->GetText()));

        CTestSurface surface(160, 28);
        // A known dark background, far from the charge colour, so that pixels nobody paints are
        // not counted as charge.
        surface.Fill(0x121419);
        RECT all = {0, 0, 160, 28};
        host.Root()->DoPaint(surface.DC(), all, nullptr);
        const RECT rc = icon->GetPos();
        const RECT fill = bar->GetPos();
        // One line of pixels through the middle of the bar stands for the whole fill.
        const int y = (fill.top + fill.bottom) / 2;
        int charged = 0;
        // The scan covers the whole icon and not just the bar, so charge colour drawn outside the
        // bar is counted too and breaks the match.
        for (int x = rc.left; x < rc.right; ++x)
            charged += NearRgb(surface.At(x, y), 0x1FB8FF, 48) ? 1 : 0;
        // The bar's own value is the used part, but the pixels must show the charge. With a bar 20
        // pixels wide and level 76 that is 20 * 76 / 100 = 15 after integer division; the
        // tolerance of 1 covers the rounding.
        const int expected = (fill.right - fill.left) * c.level / 100;
        EXPECT_NEAR(expected, charged, 1) << "charge drawn in the icon, of " << fill.right - fill.left;
    }
}

// An unknown state keeps the image and the visibility of the last known one, but the level is
// still taken over.
TEST(MpDevicePower, UnknownChargeStateAndMissingControlsChangeNothing) {
    PanelHost host;
    auto* row = dynamic_cast<CMpDevicePowerUI*>(host.Build(L"XML\\CustomControlXML\\MpDevicePower.xml"));
    ASSERT_NE(nullptr, row);
    row->SetDeviceInfo(2, 0);
    const uint8_t charging[] = {60, 1, 0, 1, 0, 0};
    row->UpdatePowerStatus(charging, sizeof(charging));
    const uint8_t odd[] = {70, 7, 0, 1, 0, 0};
    row->UpdatePowerStatus(odd, sizeof(odd));
    // Still hidden from the charging status before it, in which the mouse was on its receiver.
    EXPECT_FALSE(host.Find<CProgressUI>(L"device_Power_progress")->IsVisible());
    EXPECT_EQ(L"file='power/powering.png'",
              Text(host.Find<CControlUI>(L"device_power_status")->GetBkImage()));
    // 100 - 70: the level of the odd status arrived, otherwise the bar would still stand at 40.
    EXPECT_EQ(30, host.Find<CProgressUI>(L"device_Power_progress")->GetValue());
    // Null has to be accepted both with a length that promises bytes and with none.
    row->UpdatePowerStatus(nullptr, 6);
    row->UpdatePowerStatus(nullptr, 0);
    row->ShowPowerLayout(false);
    EXPECT_FALSE(host.Find<CControlUI>(L"device_power_Layout")->IsVisible());

    // A row without the phone control shows nothing at all, even for a keyboard.
    PanelHost bare;
    // This skin has every control the row fills in except device_phone_type. A keyboard never
    // shows a phone, yet the row needs the complete set before it writes to any of them.
    auto* partial = dynamic_cast<CMpDevicePowerUI*>(bare.Build(
        L"<CMpDevicePowerUI><Progress name='device_Power_progress'/><Label name='device_power_value'/>"
        L"<Control name='device_wuxian_logo'/><Control name='device_power_status'/></CMpDevicePowerUI>"));
    ASSERT_NE(nullptr, partial);
    partial->SetDeviceInfo(1, 0);
    partial->UpdatePowerStatus(charging, sizeof(charging));
    // Level 60 would have set the bar to 40; 0 shows that the update stopped before the first
    // control.
    EXPECT_EQ(0, bare.Find<CProgressUI>(L"device_Power_progress")->GetValue());
    EXPECT_TRUE(bare.Find<CLabelUI>(L"device_power_value")->GetText().IsEmpty());
    EXPECT_EQ(L"", Text(bare.Find<CControlUI>(L"device_power_status")->GetBkImage()));
}

// Gives one digit per option, with prefix1 first. Each option from 1 to count must exist in the
// host, as the lookup result is used directly.
std::string SelectedOf(PanelHost& host, const wchar_t* prefix, int count) {
    std::string s;
    for (int i = 1; i <= count; ++i) {
        std::wstring name = prefix + std::to_wstring(i);
        s += host.Find<COptionUI>(name.c_str())->IsSelected() ? '1' : '0';
    }
    return s;
}

TEST(HeadsetPanels, NumberedGroupsSelectOneOrNoneQuietly) {
    PanelHost host;
    // Both panels are built into the same root; their options have different prefixes, so one host
    // can find them all.
    auto* magic = dynamic_cast<CMagicControlUI*>(host.Build(L"XML\\CustomControlXML\\MagicControl.xml"));
    auto* voice =
        dynamic_cast<CVoice6533ControlUI*>(host.Build(L"XML\\CustomControlXML\\Voice6533Control.xml"));
    ASSERT_NE(nullptr, magic);
    ASSERT_NE(nullptr, voice);
    struct Case {
        int n;
        const char* magic;
        const char* eq;
    } cases[] = {{3, "0010", "0010000000000"}, {1, "1000", "1000000000000"}, {13, "0000", "0000000000001"},
                 {0, "0000", "0000000000000"}, {5, "0000", "0000100000000"}, {14, "0000", "0000000000000"},
                 {-1, "0000", "0000000000000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // Something is selected first in both groups, so that "none selected" proves the old
        // choice was cleared and not that nothing happened.
        magic->SelectMagicOption(4);
        voice->SelectEqOption(7);
        // Drops what building and the selections above recorded; only the two calls under test are
        // counted.
        host.Clear();
        magic->SelectMagicOption(c.n);
        voice->SelectEqOption(c.n);
        EXPECT_EQ(c.magic, SelectedOf(host, L"magic_option_", 4));
        EXPECT_EQ(c.eq, SelectedOf(host, L"6533_eq_option_", 13));
        EXPECT_EQ(0, host.Count(L"selectchanged"));
    }
}

TEST(HeadsetPanels, SwitchesSlidersAndCustomEqualisersAreSetWithoutNotifications) {
    PanelHost host;
    auto* magic = dynamic_cast<CMagicControlUI*>(host.Build(L"XML\\CustomControlXML\\MagicControl.xml"));
    auto* voice =
        dynamic_cast<CVoice6533ControlUI*>(host.Build(L"XML\\CustomControlXML\\Voice6533Control.xml"));
    ASSERT_NE(nullptr, magic);
    ASSERT_NE(nullptr, voice);
    // Building the skins may have recorded notifications, and the zero counts at the end are about
    // the setters alone.
    host.Clear();

    magic->SetMagicEnable(true);
    EXPECT_TRUE(magic->IsMagicEnable());
    magic->SetMagicEnable(false);
    EXPECT_FALSE(magic->IsMagicEnable());
    EXPECT_FALSE(host.Find<CControlUI>(L"magic_option_layout")->IsEnabled());
    // Disabling the layout has to reach the options inside it, or they would still be drawn as
    // usable.
    EXPECT_FALSE(host.Find<COptionUI>(L"magic_option_2")->IsEnabled()) << "the presets still look usable";

    voice->EnableCustomEqOptions(false);
    EXPECT_FALSE(host.Find<CSliderUI>(L"6533_eq_hz_slider_4")->IsEnabled());
    voice->EnableCustomEqOptions(true);
    EXPECT_TRUE(host.Find<CControlUI>(L"custom_eq_option_layout")->IsEnabled());
    for (int band = 0; band < 10; ++band)
        voice->SetEqHzValue(band, band - 5);
    // Read back only after all ten bands are set, each to a different value from -5 to 4, so two
    // bands sharing a slider would be noticed.
    for (int band = 0; band < 10; ++band)
        EXPECT_EQ(band - 5, voice->GetEqHzValue(band)) << band;
    // Past the last band the answer is -1, which is also a valid value (band 4 holds it here), so
    // a caller has to check the index and not the result.
    EXPECT_EQ(-1, voice->GetEqHzValue(10));
    voice->SetMicInSelect(true);
    voice->SetMicMoniterSelect(true);
    // Switching the second option off must leave the first one on.
    voice->SetMicMoniterSelect(false);
    EXPECT_TRUE(host.Find<COptionUI>(L"6533_MicIn_option")->IsSelected());
    EXPECT_FALSE(host.Find<COptionUI>(L"6533_MicMoniter_option")->IsSelected());
    voice->SetMicInValue(80);
    voice->SetMicMoniterValue(45);
    EXPECT_EQ(80, voice->GetMicInValue());
    EXPECT_EQ(45, voice->GetMicMoniterValue());

    // The list is emptied first so that the indexes below start at 0 whatever the skin contains.
    voice->RemoveAllCustomEq();
    voice->AddCustomEqName(L"\u6447\u6eda");
    voice->AddCustomEqName(L"Voice");
    voice->AddCustomEqName(L"Third");
    EXPECT_EQ(3, voice->GetCustomEqCount());
    EXPECT_EQ(L"Voice", Text(voice->GetCustomEqNameAt(1)));
    EXPECT_TRUE(voice->GetCustomEqNameAt(3).IsEmpty());
    EXPECT_TRUE(voice->GetCustomEqNameAt(-1).IsEmpty());
    // The typed name is there to be wiped: choosing an entry empties the name field, as checked
    // two lines further on.
    voice->SetCustomEqName(L"typed");
    voice->SelectCustomEq(1);
    EXPECT_EQ(1, voice->GetCustomEqCurSel());
    EXPECT_TRUE(voice->GetCustomEqName().IsEmpty());
    voice->RemoveCustomEqAt(1);
    EXPECT_EQ(2, voice->GetCustomEqCount());
    // Removing entry 1 moves "Third" from index 2 to 1.
    EXPECT_EQ(L"Third", Text(voice->GetCustomEqNameAt(1)));
    // -1 takes the selection away and leaves the entries.
    voice->SelectCustomEq(-1);
    EXPECT_EQ(-1, voice->GetCustomEqCurSel());
    voice->RemoveAllCustomEq();
    EXPECT_EQ(0, voice->GetCustomEqCount());

    EXPECT_EQ(0, host.Count(L"selectchanged"));
    EXPECT_EQ(0, host.Count(L"itemselect"));
    EXPECT_EQ(0, host.Count(L"valuechanged"));
}

// The panels hold nothing but a label, so each setter finds no control and must do nothing. The
// getters then answer -1 for values and selections, 0 for the count and an empty string for names.
TEST(HeadsetPanels, MissingControlsGiveTheStatedDefaults) {
    PanelHost host;
    auto* voice = dynamic_cast<CVoice6533ControlUI*>(
        host.Build(L"<CVoice6533ControlUI><Label/></CVoice6533ControlUI>"));
    auto* magic = dynamic_cast<CMagicControlUI*>(host.Build(L"<CMagicControlUI><Label/></CMagicControlUI>"));
    ASSERT_NE(nullptr, voice);
    ASSERT_NE(nullptr, magic);
    voice->SetMicInValue(3);
    voice->SelectEqOption(2);
    voice->SelectCustomEq(0);
    voice->AddCustomEqName(L"x");
    voice->EnableCustomEqOptions(false);
    EXPECT_EQ(-1, voice->GetMicInValue());
    EXPECT_EQ(-1, voice->GetMicMoniterValue());
    EXPECT_EQ(-1, voice->GetEqHzValue(0));
    EXPECT_EQ(-1, voice->GetCustomEqCurSel());
    EXPECT_EQ(0, voice->GetCustomEqCount());
    EXPECT_TRUE(voice->GetCustomEqName().IsEmpty());
    EXPECT_TRUE(voice->GetCustomEqNameAt(0).IsEmpty());
    magic->SetMagicEnable(true);
    magic->SelectMagicOption(1);
    // False even right after SetMagicEnable(true): without its control the panel does not remember
    // the state.
    EXPECT_FALSE(magic->IsMagicEnable());
}

} // namespace
