/*
 * Checks how CStateImages keeps one image per control state and picks one for a combination of
 * state flags. It then checks that attributes and named methods of the button and the slider reach
 * such images.
 */
#include <gtest/gtest.h>

#include "dui/controls/UIButton.h"
#include "dui/controls/UISlider.h"
#include "dui/controls/UIStateImages.h"

using namespace DuiLib;

TEST(StateImages, PickTakesTheMostSpecificStateThatHasAnImage) {
    CStateImages all;
    // Each attribute name doubles as its value, so the picked string tells which slot it came
    // from.
    for (const wchar_t* name :
         {L"normalimage", L"hotimage", L"pushedimage", L"focusedimage", L"disabledimage"})
        ASSERT_TRUE(all.SetAttribute(name, name));
    CStateImages onlyNormal;
    onlyNormal.Set(CStateImages::kNormal, L"normalimage");
    // The cases fix the order disabled, pushed, hot, focused, normal. A state without an image is
    // passed over, so a disabled and hot control with only a normal image gets that one.
    const struct {
        UINT state;
        const CStateImages* images;
        const wchar_t* picked;
    } cases[] = {
        {0, &all, L"normalimage"},
        {UISTATE_HOT, &all, L"hotimage"},
        {UISTATE_HOT | UISTATE_PUSHED, &all, L"pushedimage"},
        {UISTATE_FOCUSED | UISTATE_HOT, &all, L"hotimage"},
        {UISTATE_FOCUSED, &all, L"focusedimage"},
        {UISTATE_DISABLED | UISTATE_PUSHED | UISTATE_HOT, &all, L"disabledimage"},
        {UISTATE_DISABLED | UISTATE_HOT, &onlyNormal, L"normalimage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(c.images->Pick(c.state), c.picked);
    }
    EXPECT_TRUE(CStateImages().Pick(UISTATE_HOT).IsEmpty());
}

TEST(StateImages, AttributesByNameWithAPartPrefixAndTheControlsMethods) {
    CStateImages thumb;
    // With a part prefix, "thumbimage" means the normal image and case is ignored. A name without
    // the prefix, or a prefixed one that is no image such as "thumbsize", is refused with false.
    EXPECT_TRUE(thumb.SetAttribute(L"thumbimage", L"a", L"thumb"));
    EXPECT_TRUE(thumb.SetAttribute(L"ThumbHotImage", L"b", L"thumb"));
    EXPECT_FALSE(thumb.SetAttribute(L"hotimage", L"c", L"thumb"));
    EXPECT_FALSE(thumb.SetAttribute(L"thumbsize", L"4,4", L"thumb"));
    EXPECT_EQ(thumb.Get(CStateImages::kNormal), L"a");
    EXPECT_EQ(thumb.Get(CStateImages::kHot), L"b");

    CButtonUI button;
    button.SetAttribute(L"hotimage", L"file='h.png'");
    button.SetDisabledImage(L"file='d.png'");
    EXPECT_STREQ(button.GetHotImage(), L"file='h.png'");
    EXPECT_STREQ(button.GetDisabledImage(), L"file='d.png'");
    CSliderUI slider;
    // The slider takes the prefixed name itself, and the getter reads the same slot.
    slider.SetAttribute(L"thumbpushedimage", L"file='p.png'");
    EXPECT_STREQ(slider.GetThumbPushedImage(), L"file='p.png'");
}
