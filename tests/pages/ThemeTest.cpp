/*
 * Builds tiny layouts from XML strings and reads the error list of the PanelHost that built them.
 * The first test makes one element per table row, with or without a style; the second paints a
 * control whose image file does not exist and expects that to be reported.
 */
#include <string>

#include <gtest/gtest.h>

#include "pages/PanelHost.h"

// Every default list and named style of the theme is applied to the classes that use it; the
// layer must understand each attribute they name.
TEST(Theme, EveryDefaultAndStyleAppliesWithoutAReportedError) {
    // A null style leaves the attribute out, so the row tests the defaults of the class alone.
    const struct {
        const wchar_t* tag;
        const wchar_t* style;
    } uses[] = {
        {L"Label", nullptr},
        {L"Text", nullptr},
        {L"Button", nullptr},
        {L"Option", nullptr},
        {L"CheckBox", nullptr},
        {L"Edit", nullptr},
        {L"Combo", nullptr},
        {L"Slider", nullptr},
        {L"Progress", nullptr},
        {L"List", nullptr},
        {L"ListEx", nullptr},
        {L"VerticalLayout", L"panel_style"},
        {L"HorizontalLayout", L"card_style"},
        {L"VerticalLayout", L"card_style"},
        {L"Control", L"divider_style"},
        {L"Label", L"title_style"},
        {L"Label", L"caption_style"},
        {L"Label", L"text_style"},
        {L"Label", L"muted_style"},
        {L"Label", L"value_style"},
        {L"Button", L"btn_accent_style"},
        {L"Button", L"btn_danger_style"},
        {L"Button", L"btn_flat_style"},
        {L"Button", L"swatch_style"},
        {L"Option", L"tab_style"},
        {L"Option", L"segment_style"},
        {L"Option", L"radio_style"},
        {L"Option", L"check_style"},
        {L"CheckBox", L"check_style"},
        {L"CheckBox", L"switch_style"},
        {L"Option", L"switch_style"},
    };
    PanelHost host;
    // A host with no layout yet must already be without errors; otherwise a fault in the theme
    // itself would show up under each row below.
    ASSERT_TRUE(host.Errors().empty()) << std::string(host.ErrorText().begin(), host.ErrorText().end());
    for (const auto& use : uses) {
        std::wstring xml = std::wstring(L"<VerticalLayout><") + use.tag;
        if (use.style)
            xml += std::wstring(L" style=\"") + use.style + L"\"";
        xml += L"/></VerticalLayout>";
        SCOPED_TRACE(std::string(xml.begin(), xml.end()));
        // A new host per row starts with an empty error list, so an error belongs to the element
        // named in the trace.
        PanelHost one;
        ASSERT_NE(nullptr, one.Build(xml.c_str()));
        const std::wstring errors = one.ErrorText();
        EXPECT_TRUE(errors.empty()) << std::string(errors.begin(), errors.end());
    }
}

TEST(Theme, APaintedSkinNamingAMissingImageIsAnError) {
    PanelHost host;
    host.Build(L"<VerticalLayout><Control bkimage=\"file='common/no_such_image.png'\"/></VerticalLayout>");
    host.PaintOnce();
    host.PaintOnce();
    // Two paints and one error: the same missing image is not reported again on the next paint.
    ASSERT_EQ(1u, host.Errors().size());
    // Find returns -1 when the text is absent, so 0 or more means the message contains it.
    EXPECT_GE(host.Errors()[0].Find(L"no_such_image.png' does not load"), 0);
}
