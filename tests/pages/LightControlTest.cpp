/*
 * Checks a lighting panel by feeding it device types, modes and colour records, then reading both
 * its getters and the state of its named child controls. The fixture builds the panel from its
 * skin and fills the mode list, because a mode is a row index in that list. The layout test is
 * table driven: it scrambles the controls before each case, so a control the panel leaves alone
 * can be told from one it sets. Later tests cover the colour records in both directions, a skin
 * with most controls missing, and two copies of a panel living in one window.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pages/panels/LightControlUI.h"
#include "pages/PanelHost.h"

namespace {

using namespace DuiLib;

// Cuts each wide character down to a char, which keeps plain ASCII such as control names readable
// in failure messages. Other characters may come out wrong, so the result is for ASCII text and
// messages.
std::string Narrow(const CDuiString& s) {
    std::wstring w = s.GetData();
    return std::string(w.begin(), w.end());
}

// The panel built from its own skin through the composite tag, as the main window builds it.
class LightPanel : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal assertion in SetUp also keeps the test body from running, so the tests use the
        // panel without checking it again.
        panel = dynamic_cast<CLightControlUI*>(host.BuildTag(L"LightSetControlUI"));
        ASSERT_NE(nullptr, panel) << Narrow(CDuiString(host.ErrorText().c_str()));
        std::vector<CDuiString> names;
        // Forty rows give indexes 0 to 39, enough for the highest mode in the layout table, 35.
        // All of them are visible, and brightness and speed both get a maximum of 4.
        for (int i = 0; i < 40; ++i) {
            CDuiString n;
            n.Format(L"mode_%d", i);
            names.push_back(n);
        }
        panel->SetModeList(names, std::vector<int>(names.size(), 1), 4, 4);
    }

    template <class T> T* Get(LPCTSTR name) {
        // The failed expectation names the missing control but does not stop the test, and the
        // null is still returned. Callers use the result directly, so pass names that the skin
        // really holds, with the right control type.
        T* c = host.Find<T>(name);
        EXPECT_NE(nullptr, c) << Narrow(CDuiString(name));
        return c;
    }
    // The group's own state as the layout set it; a disabled outer card disables it on screen as well.
    bool Enabled(LPCTSTR name) { return Get<CControlUI>(name)->IsOwnEnabled(); }
    bool Shown(LPCTSTR name) { return Get<CControlUI>(name)->IsVisible(); }

    // The sound and receiver combos need rows before an index can be selected in them. Fill at
    // least one row more than the highest index a test uses: index 4 needs five rows.
    static void Fill(CComboUI* combo, int rows) {
        for (int i = 0; i < rows; ++i) {
            auto* item = new CListLabelElementUI;
            item->SetText(L"row");
            combo->Add(item);
        }
    }

    PanelHost host;
    // A plain pointer into the control tree that the host built; the fixture does not delete it.
    CLightControlUI* panel = nullptr;
};

} // namespace

TEST_F(LightPanel, ModeLayoutsFollowDeviceTypeAndMode) {
    // groups: lighteffect, 7colour, colour, palette, direction, brightness, speed ('E' enabled).
    // shown: speed layout, preset layout, custom layout, sound-mode layout, same-mode button.
    // Before every case the panel is put in the opposite state, so a value a row does not set
    // shows up as the scrambled one.
    struct Case {
        int type;
        int mode;
        // One character for each entry of the groups array below, in the same order. "E----EE"
        // means that the effect group, brightness and speed are enabled and the four groups
        // between them are disabled.
        const char* groups;
        // One character for each entry of the second name array, '1' for visible. "10001" shows
        // the speed layout and the same-mode button and hides the three layouts between them.
        const char* shown;
        bool colorCard;
        // Expected page of the colour tab: keyboard mode 29 and mouse mode 11 select page 1, along
        // with the sound-mode layout.
        int page;
        const wchar_t* leftText; // nullptr: left as it was
    };
    const wchar_t* r2l = L"light_set_right_to_left_text";
    const wchar_t* d2u = L"light_set_down_to_up_text";
    const Case cases[] = {
        {1, 1, "EEEEEEE", "10000", true, 0, r2l},
        {1, 3, "EEEEEEE", "10000", true, 0, L"light_set_clockwise_text"},
        {1, 4, "E----EE", "10001", false, 0, r2l},
        {1, 5, "EEEE-EE", "10001", true, 0, r2l},
        {1, 6, "EEEE-E-", "10001", true, 0, r2l},
        {1, 10, "EEEE-EE", "10000", true, 0, r2l},
        {1, 11, "E----EE", "10000", false, 0, r2l},
        {1, 12, "E---EEE", "10000", true, 0, d2u},
        {1, 16, "EEEE-E-", "10000", true, 0, r2l},
        {1, 17, "E----EE", "01000", false, 0, r2l},
        {1, 18, "E---EE-", "10000", false, 0, L"light_set_outside_to_inside_text"},
        {1, 20, "E-EE-E-", "00100", true, 0, r2l},
        {1, 21, "E------", "10001", true, 0, r2l},
        {1, 27, "E----EE", "10000", true, 0, r2l},
        {1, 29, "EEEEEE-", "00010", true, 1, r2l},
        {1, 30, "E----E-", "10000", false, 0, r2l},
        {1, 32, "EEEEEEE", "10000", true, 0, L"light_set_up_to_down_text"},
        {1, 0, "E------", "10000", true, 0, r2l},
        {1, 24, "E------", "10000", true, 0, r2l},
        {1, 35, "E------", "10000", true, 0, r2l},
        // The mouse leaves the preset and custom layouts and the colour card alone.
        {2, 0, "EEEEEEE", "11100", false, 0, d2u},
        {2, 1, "E----EE", "11100", false, 0, d2u},
        {2, 3, "E-EE-E-", "11100", false, 0, d2u},
        {2, 7, "E----EE", "11100", false, 0, d2u},
        {2, 11, "EEEEEE-", "01110", false, 1, d2u},
        {2, 9, "E------", "11100", false, 0, d2u},
        // Pad and headset touch only the groups, the direction group and the same-mode button.
        {3, 0, "EEEEEEE", "01110", false, 1, nullptr},
        {3, 1, "E----EE", "01111", false, 1, nullptr},
        {3, 2, "EEEE-EE", "01111", false, 1, nullptr},
        {3, 3, "E-EE-E-", "01111", false, 1, nullptr},
        {3, 8, "E------", "01111", false, 1, nullptr},
        {3, 5, "E------", "01110", false, 1, nullptr},
        {7, 4, "EEEE-EE", "01111", false, 1, nullptr},
        {4, 3, "E-EE-E-", "01111", false, 1, nullptr},
        // Type 5 never touches the direction group or the same-mode button.
        {5, 0, "EEEE-EE", "01111", false, 1, nullptr},
        {5, 1, "E-EE-E-", "01111", false, 1, nullptr},
        {5, 4, "E----EE", "01111", false, 1, nullptr},
        {5, 5, "E------", "01111", false, 1, nullptr},
        // Receiver-side type codes have no table.
        {9, 1, "-------", "01111", false, 1, nullptr},
    };
    const wchar_t* groups[] = {L"lighteffect_layout", L"deng_7color_check", L"deng_color_layout",
                               L"colorpallet_layout", L"deng_fx_layout",    L"deng_light_layout",
                               L"deng_speed_layout"};
    const wchar_t* shown[] = {L"deng_speed_layout", L"light_combo_WKPXmodeSelectLayout",
                              L"lightcustom_layout", L"light_combo_AudiomodeSelectLayout", L"deng_same_mode"};
    // With the flag on for the whole table, the last character of the shown column depends on the
    // device type and mode alone.
    panel->SetSameModeAllowed(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " mode " << c.mode);
        for (const wchar_t* g : groups)
            Get<CControlUI>(g)->SetEnabled(false);
        // This is the "01111" that untouched controls keep. For mouse mode 0 the expected "11100"
        // therefore means that the speed layout was turned on, the sound layout and same-mode
        // button were turned off, and the preset and custom layouts kept their scrambled state.
        const bool scrambledShown[] = {false, true, true, true, true};
        for (size_t i = 0; i < 5; ++i)
            Get<CControlUI>(shown[i])->SetVisible(scrambledShown[i]);
        Get<CControlUI>(L"light_color_layout")->SetEnabled(false);
        // Starting on page 1 makes a switch to page 0 visible. For types 3 and up the table
        // expects page 1 because the panel leaves the tab alone.
        Get<CTabLayoutUI>(L"light_color_tablayout")->SelectItem(1, false);
        Get<COptionUI>(L"deng_FXL_check")->SetText(L"scrambled");
        // Drops whatever the scrambling raised, so the count at the end of the case covers the two
        // panel calls and the reads after them.
        host.Clear();

        // The type goes in first because the same mode number gives another layout on another
        // device: mode 1 enables all seven groups for type 1, but three for type 2.
        panel->SetDeviceType(c.type);
        panel->SetLightMode(c.mode);

        EXPECT_EQ(c.mode, panel->GetLightMode());
        for (size_t i = 0; i < 7; ++i)
            EXPECT_EQ(c.groups[i] == 'E', Enabled(groups[i])) << Narrow(CDuiString(groups[i]));
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(c.shown[i] == '1', Shown(shown[i])) << Narrow(CDuiString(shown[i]));
        EXPECT_EQ(c.colorCard, Enabled(L"light_color_layout"));
        EXPECT_EQ(c.page, Get<CTabLayoutUI>(L"light_color_tablayout")->GetCurSel());
        CDuiString leftText = Get<COptionUI>(L"deng_FXL_check")->GetText();
        // The table holds text ids, so the expected caption is looked up through the resource
        // manager and does not depend on the wording. A null entry expects the scrambled caption
        // to be still there.
        EXPECT_STREQ(c.leftText ? CResourceManager::GetInstance()->GetText(c.leftText).GetData()
                                : L"scrambled",
                     leftText.GetData());
        EXPECT_EQ(0u, host.Notes().size()) << "the panel's own updates raise no notification";
    }
}

TEST_F(LightPanel, SameModeButtonNeedsTheFlagAndASameModeRow) {
    // Mode 4 is a same-mode row for the keyboard and mode 1 is not. The button must follow a
    // change of the flag at once, without the mode being set again, as well as a change of mode.
    panel->SetDeviceType(1);
    panel->SetLightMode(4);
    EXPECT_FALSE(Shown(L"deng_same_mode"));
    panel->SetSameModeAllowed(true);
    EXPECT_TRUE(Shown(L"deng_same_mode"));
    panel->SetLightMode(1);
    EXPECT_FALSE(Shown(L"deng_same_mode"));
    panel->SetLightMode(4);
    panel->SetSameModeAllowed(false);
    EXPECT_FALSE(Shown(L"deng_same_mode"));
}

TEST_F(LightPanel, SetLightInfoShowsTheRecord) {
    // The record below selects index 4 in this combo, so it needs five rows.
    Fill(Get<CComboUI>(L"light_combo_WKPXmodeSelect"), 5);
    struct Case {
        uint8_t r, g, b;
        uint8_t fx;
        // Expected colour with the alpha byte forced to FF: 0x12, 0x34, 0x56 becomes 0xFF123456.
        // The palette and the colour button must both show it.
        DWORD argb;
        bool left;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 0xFF000000, true}, // opaque black, not a transparent 0
        {255, 0, 0, 0, 0xFFFF0000, false},
        {0x12, 0x34, 0x56, 2, 0xFF123456, true}, // any non-zero direction is the first one
    };
    panel->SetDeviceType(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
        LightInfoRecord info;
        // Keyboard mode 6 is the "EEEE-E-" row of the layout table, so the speed value is still
        // stored in its slider while the speed group is disabled.
        info.SelectItem = 6;
        info.Light = 3;
        info.Speed = 2;
        info.Fx = c.fx;
        // Tied to the expected direction so that the seven-colour choice is tested both on and off
        // without another column.
        info.MultiColor = c.left ? 1 : 0;
        info.Red = c.r;
        info.Green = c.g;
        info.Blue = c.b;
        info.WKPXLedMode = 4;
        host.Clear();
        panel->SetLightInfo(info);

        EXPECT_EQ(6, panel->GetLightMode());
        EXPECT_EQ(3, panel->GetBrightness());
        EXPECT_EQ(2, panel->GetSpeed());
        EXPECT_STREQ(L"3", Get<CLabelUI>(L"deng_light_value")->GetText().GetData());
        EXPECT_EQ(std::to_string(c.r), Narrow(panel->GetRedText()));
        EXPECT_EQ(std::to_string(c.g), Narrow(panel->GetGreenText()));
        EXPECT_EQ(std::to_string(c.b), Narrow(panel->GetBlueText()));
        EXPECT_EQ(c.argb, panel->GetPaletteColor());
        EXPECT_EQ(c.argb, Get<CButtonUI>(L"deng_colordp_btn")->GetBkColor());
        EXPECT_EQ(c.left, panel->IsSevenColor());
        EXPECT_EQ(4, panel->GetWKPXMode());
        EXPECT_EQ(c.left, Get<COptionUI>(L"deng_FXL_check")->IsSelected());
        EXPECT_EQ(!c.left, Get<COptionUI>(L"deng_FXR_check")->IsSelected());
        EXPECT_FALSE(Enabled(L"deng_speed_layout")) << "keyboard mode 6 has no speed";
        EXPECT_EQ(0u, host.Notes().size());
    }
    // The preset swatches are read by number.
    EXPECT_EQ(0xFFFF0000, panel->GetColorOptionColor(1));
    // Swatch numbers start at 1, and one past the last gives 0. That cannot be taken for black,
    // which is 0xFF000000 here.
    EXPECT_EQ(0u, panel->GetColorOptionColor(CLightControlUI::kPresetColorCount + 1));
    EXPECT_EQ(0xFF0000FF, panel->GetLightAudioColor(6));
}

TEST_F(LightPanel, SetModeListKeepsHiddenRowsAtTheirIndex) {
    std::vector<CDuiString> names = {L"light_mode_label", L"light_speed_label", L"light_color_caption"};
    // A mode number is a row index, so the row with flag 0 is hidden and not removed. If it were
    // removed, the third name would move to index 1 and mode 2 would point at nothing.
    panel->SetModeList(names, {1, 0, 1}, 4, 3);
    auto* combo = Get<CComboUI>(L"light_combo_modeSelect");
    ASSERT_EQ(3, combo->GetCount());
    EXPECT_TRUE(combo->GetItemAt(0)->IsVisible());
    EXPECT_FALSE(combo->GetItemAt(1)->IsVisible());
    EXPECT_TRUE(combo->GetItemAt(2)->IsVisible());
    EXPECT_STREQ(L"Colour", combo->GetItemAt(2)->GetText().GetData()) << "names are text ids";
    EXPECT_STREQ(L"light_color_caption", combo->GetItemAt(2)->GetUserData().GetData());
    panel->SetLightMode(2);
    EXPECT_EQ(2, panel->GetLightMode());
    panel->SetLightMode(1);
    EXPECT_EQ(1, panel->GetLightMode()) << "the program may show a mode the user cannot pick";

    // Values above the maximum are cut to it. The limits given above differ, 4 for brightness and
    // 3 for speed, so swapping them would fail here.
    panel->SetBrightness(9);
    panel->SetSpeed(9);
    EXPECT_EQ(4, panel->GetBrightness());
    EXPECT_EQ(3, panel->GetSpeed());
    // A user's drag shows in the value label.
    auto* speed = Get<CSliderUI>(L"deng_speed_slider");
    // Setting the value does not stand for a drag by itself, so the move notification is sent by
    // hand. The label must then read the slider's new value.
    speed->SetValue(1);
    host.Manager().SendNotify(speed, DUI_MSGTYPE_VALUECHANGED_MOVE);
    EXPECT_STREQ(L"1", Get<CLabelUI>(L"deng_speed_value")->GetText().GetData());
}

TEST_F(LightPanel, SoundColourTargetFollowsTheOptions) {
    Fill(Get<CComboUI>(L"light_combo_audiomodeSelect"), 4);
    auto* bk = Get<COptionUI>(L"audio_BkColor_check");
    auto* fg = Get<COptionUI>(L"audio_FgColor_check");
    // With one option selected the flag follows it; both selected flips it; neither keeps it.
    struct Case {
        // ColorTypeFlags going in, where 0 means the background triple and 1 the foreground
        // triple; the last field is the flag expected back.
        uint8_t before;
        bool bk, fg;
        uint8_t after;
    };
    const Case cases[] = {
        {0, true, false, 0}, {0, false, true, 1}, {1, true, false, 0},  {1, false, true, 1},
        {0, true, true, 1},  {1, true, true, 0},  {0, false, false, 0}, {1, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "before " << int(c.before) << " bk " << c.bk << " fg " << c.fg);
        AudioLightColors colors;
        colors.AudioMode = 2;
        // Six different bytes, so a value written to the wrong triple or the wrong channel shows
        // up.
        colors.BkColorR = 1, colors.BkColorG = 2, colors.BkColorB = 3;
        colors.FgColorR = 4, colors.FgColorG = 5, colors.FgColorB = 6;
        colors.SevenColorFlags = 1;
        colors.ColorTypeFlags = c.before;
        panel->SetAudioLightInfo(colors);
        // The options are set after the record is shown, because showing it selects one of them
        // from the flag and would undo the case's choice.
        bk->Selected(c.bk, false);
        fg->Selected(c.fg, false);
        Get<CButtonUI>(L"deng_audiocolordp_btn")->SetBkColor(0xFFA0B0C0);

        // Reading back settles the flag first and then writes the button colour into the triple it
        // names. With before 1 and both options selected the flag becomes 0, so the background
        // turns into A0 B0 C0 and the foreground keeps its 4.
        AudioLightColors got = panel->GetAudioLightInfo(true);
        EXPECT_EQ(c.after, got.ColorTypeFlags);
        EXPECT_EQ(2, got.AudioMode);
        // The pointer starts at the red byte and is indexed up to 2, so the red, green and blue
        // members of a triple must stay next to each other in that order.
        const uint8_t* changed = c.after ? &got.FgColorR : &got.BkColorR;
        const uint8_t* kept = c.after ? &got.BkColorR : &got.FgColorR;
        EXPECT_EQ(0xA0, changed[0]);
        EXPECT_EQ(0xB0, changed[1]);
        EXPECT_EQ(0xC0, changed[2]);
        EXPECT_EQ(c.after ? 1 : 4, kept[0]) << "the other triple is untouched";
    }
}

TEST_F(LightPanel, SetAudioLightInfoShowsTheActiveTriple) {
    Fill(Get<CComboUI>(L"light_combo_audiomodeSelect"), 4);
    AudioLightColors colors;
    colors.AudioMode = 1;
    colors.BkColorR = 10, colors.BkColorG = 20, colors.BkColorB = 30;
    // The flag below makes this the active triple, so 255, 0, 0 must appear in the text fields,
    // the palette and the button as 0xFFFF0000.
    colors.FgColorR = 255, colors.FgColorG = 0, colors.FgColorB = 0;
    colors.SevenColorFlags = 1;
    colors.ColorTypeFlags = 1;
    panel->SetAudioLightInfo(colors);
    EXPECT_FALSE(Get<COptionUI>(L"audio_BkColor_check")->IsSelected());
    EXPECT_TRUE(Get<COptionUI>(L"audio_FgColor_check")->IsSelected());
    EXPECT_TRUE(Enabled(L"deng_7audiocolor_check"));
    EXPECT_TRUE(Get<COptionUI>(L"deng_7audiocolor_check")->IsSelected());
    EXPECT_STREQ(L"255", panel->GetAudioRgbText(0).GetData());
    // Channels are numbered 0 to 2 for red, green and blue; an index past them gives an empty
    // text.
    EXPECT_STREQ(L"", panel->GetAudioRgbText(3).GetData());
    EXPECT_EQ(0xFFFF0000, panel->GetAudioPaletteColor());
    EXPECT_EQ(0xFFFF0000, Get<CButtonUI>(L"deng_audiocolordp_btn")->GetBkColor());
    EXPECT_TRUE(Enabled(L"light_audiocolor_layout"));
    EXPECT_TRUE(Enabled(L"audiocolorpallet_layout"));

    // The background: one plain colour, the seven-colour choice disabled but kept; style 3 has no colours.
    colors.ColorTypeFlags = 0;
    // Style 3 needs the fourth of the rows filled above. The background 10, 20, 30 is 0A, 14, 1E
    // in hex, hence 0xFF0A141E below.
    colors.AudioMode = 3;
    panel->SetAudioLightInfo(colors);
    EXPECT_TRUE(Get<COptionUI>(L"audio_BkColor_check")->IsSelected());
    EXPECT_FALSE(Get<COptionUI>(L"audio_FgColor_check")->IsSelected());
    EXPECT_FALSE(Enabled(L"deng_7audiocolor_check"));
    // The check stays selected while disabled, so switching back to the foreground does not lose
    // the stored choice.
    EXPECT_TRUE(Get<COptionUI>(L"deng_7audiocolor_check")->IsSelected());
    EXPECT_STREQ(L"30", panel->GetAudioRgbText(2).GetData());
    EXPECT_EQ(0xFF0A141E, panel->GetAudioPaletteColor());
    EXPECT_FALSE(Enabled(L"light_audiocolor_layout"));
    EXPECT_FALSE(Enabled(L"audiocolorpallet_layout"));
    EXPECT_EQ(3, Get<CComboUI>(L"light_combo_audiomodeSelect")->GetCurSel());
}

// A skin that holds only the sound-style combo and its colour button: every operation whose
// control is missing does nothing, getters give their defaults, nothing crashes.
TEST(LightPanelPartialSkin, MissingControlsMakeOperationsDoNothing) {
    PanelHost host;
    auto* panel = dynamic_cast<CLightControlUI*>(
        host.Build(L"<CLightControlUI name=\"LightControlItem\"><Combo name=\"light_combo_audiomodeSelect\"/>"
                   L"<Button name=\"deng_audiocolordp_btn\"/></CLightControlUI>"));
    const std::wstring errors = host.ErrorText();
    ASSERT_NE(nullptr, panel) << std::string(errors.begin(), errors.end());

    LightInfoRecord info;
    info.SelectItem = 4;
    info.Red = 200;
    panel->SetModeList({L"a", L"b"}, {1, 1}, 4, 4);
    // Runs the calls for every device type that has rows in the layout table. Mode 29 is passed
    // straight to the layout because on a keyboard it also reaches the sound layout and the second
    // tab page.
    for (int type : {1, 2, 3, 4, 5, 7}) {
        panel->SetDeviceType(type);
        panel->SetLightInfo(info);
        panel->SetSameModeAllowed(true);
        panel->UpdateModeLayout(type, 29);
    }
    panel->SetCustomMode(1);
    panel->SetRedText(L"1");
    panel->SetPaletteColor(0xFF112233);
    panel->SetColorButtonColor(0xFF112233);
    panel->SetDirection(1);
    panel->ShowSameMode(true);
    // Defaults depend on the kind of control: -1 for a combo, 0 for a slider, empty for a text,
    // and opaque black for a palette. A missing swatch gives 0.
    EXPECT_EQ(-1, panel->GetLightMode());
    EXPECT_EQ(-1, panel->GetCustomMode());
    EXPECT_EQ(-1, panel->GetWKPXMode());
    EXPECT_EQ(0, panel->GetBrightness());
    EXPECT_EQ(0, panel->GetSpeed());
    EXPECT_STREQ(L"", panel->GetRedText().GetData());
    EXPECT_EQ(0xFF000000, panel->GetPaletteColor());
    EXPECT_EQ(0u, panel->GetColorOptionColor(1));
    EXPECT_FALSE(panel->IsSevenColor());
    EXPECT_EQ(0u, panel->GetLightAudioColor(1));
    EXPECT_EQ(0xFF000000, panel->GetAudioPaletteColor());
    EXPECT_STREQ(L"", panel->GetAudioRgbText(0).GetData());

    // The record is stored and what exists is shown; the getter stops at the first missing control
    // and hands back the stored copy unchanged.
    AudioLightColors colors;
    colors.AudioMode = 2;
    // Green 0x80 with the other channels at zero and the foreground active gives 0xFF008000 on the
    // button.
    colors.FgColorG = 0x80;
    colors.ColorTypeFlags = 1;
    panel->SetAudioLightInfo(colors);
    EXPECT_EQ(0xFF008000, host.Find<CButtonUI>(L"deng_audiocolordp_btn")->GetBkColor());
    // White differs from the stored colour, so a getter that copied the button into the record
    // would fail the comparison below.
    host.Find<CButtonUI>(L"deng_audiocolordp_btn")->SetBkColor(0xFFFFFFFF);
    EXPECT_EQ(colors, panel->GetAudioLightInfo(true));
    // Drawing must also cope with the missing controls, which the calls above do not exercise.
    host.PaintOnce();
}

// Every device page builds its own lighting and macro panels from one skin into one window: the
// direction each shows is its own record's, and each keeps its own delay-mode choice, whatever
// the other copies show.
TEST(PanelCopies, EachCopyShowsItsOwnDirectionAndDelayMode) {
    const struct {
        int first, second; // Fx of the first and the second copy, in the order they are shown
    } cases[] = {{0, 1}, {1, 0}, {0, 0}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Fx " << c.first << " then " << c.second);
        PanelHost host;
        auto* a = dynamic_cast<CLightControlUI*>(host.BuildTag(L"LightSetControlUI"));
        auto* b = dynamic_cast<CLightControlUI*>(host.BuildTag(L"LightSetControlUI"));
        ASSERT_TRUE(a && b && a != b);
        // Both copies are set before either is checked, so a second call that disturbed the first
        // copy would be caught. The table runs equal and opposite directions in both orders.
        a->SetDirection(c.first);
        b->SetDirection(c.second);
        for (const auto& shown : {std::make_pair(a, c.first), std::make_pair(b, c.second)}) {
            // Both copies hold controls with the same names, so the search starts from the panel
            // itself and not from the whole window.
            auto* left =
                dynamic_cast<COptionUI*>(host.Manager().FindSubControlByName(shown.first, L"deng_FXL_check"));
            auto* right =
                dynamic_cast<COptionUI*>(host.Manager().FindSubControlByName(shown.first, L"deng_FXR_check"));
            ASSERT_TRUE(left && right);
            // A non-zero direction selects the left option and zero the right one. Both are
            // checked, so a copy with neither or both selected fails.
            EXPECT_EQ(shown.second != 0, left->IsSelected());
            EXPECT_EQ(shown.second == 0, right->IsSelected());
        }
    }
    PanelHost host;
    CControlUI* first = host.BuildTag(L"MacroSetControlUI");
    // The second copy is built before the first is checked, because building it must not clear the
    // first one's selection.
    CControlUI* second = host.BuildTag(L"MacroSetControlUI");
    ASSERT_TRUE(first && second);
    for (CControlUI* panel : {first, second}) {
        auto* recorded =
            dynamic_cast<COptionUI*>(host.Manager().FindSubControlByName(panel, L"macro_option_recordtime"));
        ASSERT_NE(nullptr, recorded);
        EXPECT_TRUE(recorded->IsSelected()) << "each copy starts with the recorded delays";
    }
}
