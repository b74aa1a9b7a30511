/*
 * Feeds good and bad attribute texts to the parsers that turn them into rectangles, sizes,
 * numbers, colours, booleans and image descriptions. A parser returns whether the whole text was
 * valid and writes its result through a reference. Several tests fill that output with a marker
 * first, because callers can rely on their old value only if a bad text leaves it alone.
 */
#include "dui/core/UIAttribute.h"

#include <gtest/gtest.h>

using namespace DuiLib;

namespace {

struct RectCase {
    const wchar_t* text;
    bool ok;
    RECT rc;
};

TEST(AttributeParse, Rectangles) {
    // Spaces around a number and negative numbers are accepted, but there must be exactly four
    // values with commas between them; an empty place is not read as 0.
    const RectCase cases[] = {
        {L"1,2,3,4", true, {1, 2, 3, 4}},     {L" -5, 0 ,10,20 ", true, {-5, 0, 10, 20}},
        {L"1,2,3", false, {}},                {L"1,2,3,4,5", false, {}},
        {L"a,b,c,d", false, {}},              {L"", false, {}},
        {L"1,,3,4", false, {}},               {L"1;2;3;4", false, {}},
    };
    for (const RectCase& c : cases) {
        RECT rc = {7, 7, 7, 7};
        EXPECT_EQ(c.ok, ParseRect(c.text, rc)) << c.text;
        if (c.ok) {
            EXPECT_EQ(c.rc.left, rc.left) << c.text;
            EXPECT_EQ(c.rc.top, rc.top) << c.text;
            EXPECT_EQ(c.rc.right, rc.right) << c.text;
            EXPECT_EQ(c.rc.bottom, rc.bottom) << c.text;
        } else {
            EXPECT_EQ(7, rc.left) << "output kept on a bad value: " << c.text;
        }
    }
    // Left unset on purpose: a null text is refused, and the output is not looked at afterwards.
    RECT rc;
    EXPECT_FALSE(ParseRect(nullptr, rc));
}

TEST(AttributeParse, SizesAndIntegers) {
    SIZE sz = {0, 0};
    EXPECT_TRUE(ParseSize(L"800,572", sz));
    EXPECT_EQ(800, sz.cx);
    EXPECT_EQ(572, sz.cy);
    EXPECT_FALSE(ParseSize(L"800", sz));
    EXPECT_FALSE(ParseSize(L"800x572", sz));
    int n = 0;
    EXPECT_TRUE(ParseInt(L"-12", n));
    EXPECT_EQ(-12, n);
    // Trailing text makes the whole value bad; the leading 12 is not taken.
    EXPECT_FALSE(ParseInt(L"12px", n));
    EXPECT_FALSE(ParseInt(L"", n));
}

TEST(AttributeParse, Colours) {
    // Eight digits are alpha, red, green and blue, after either # or 0x. Six digits get full
    // alpha, so #102030 becomes 0xFF102030. Other lengths, such as four or nine, are refused.
    struct {
        const wchar_t* text;
        bool ok;
        DWORD value;
    } cases[] = {
        {L"#FF102030", true, 0xFF102030}, {L"#80102030", true, 0x80102030}, {L"0xFFABCDEF", true, 0xFFABCDEF},
        {L"#102030", true, 0xFF102030},   {L"#1020", false, 0},             {L"#GG102030", false, 0},
        {L"red", false, 0},               {L"#FF1020304", false, 0},        {L"", false, 0},
    };
    for (const auto& c : cases) {
        DWORD v = 0x12345678;
        EXPECT_EQ(c.ok, ParseColor(c.text, v)) << c.text;
        EXPECT_EQ(c.ok ? c.value : 0x12345678u, v) << c.text;
    }
}

TEST(AttributeParse, Booleans) {
    bool b = false;
    EXPECT_TRUE(ParseBool(L"true", b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(ParseBool(L"FALSE", b));
    EXPECT_FALSE(b);
    // Starts as true, so that a parser storing false for a bad text would be noticed.
    b = true;
    for (const wchar_t* bad : {L"1", L"yes", L"", L"truee"}) {
        EXPECT_FALSE(ParseBool(bad, b)) << bad;
        EXPECT_TRUE(b);
    }
}

TEST(AttributeParse, ImageDescriptors) {
    TDrawInfo info;
    // A text without attributes is taken as the file name as a whole, with fade at its full 255.
    ASSERT_TRUE(ParseImageDescriptor(L"btn/normal.png", nullptr, info));
    EXPECT_EQ(CDuiString(L"btn/normal.png"), info.sImageName);
    EXPECT_FALSE(info.bSource);
    EXPECT_FALSE(info.bDest);
    EXPECT_EQ(255, info.uFade);

    ASSERT_TRUE(ParseImageDescriptor(L"file='a.png' source='0,0,20,10' dest='2,2,12,12' corner='3,3,3,3' "
                                     L"mask='#FFFF00FF' fade='128' hole='true' xtiled='true' ytiled='false' hsl='true'",
                                     nullptr, info));
    EXPECT_EQ(CDuiString(L"a.png"), info.sImageName);
    EXPECT_TRUE(info.bSource);
    EXPECT_EQ(20, info.rcSource.right);
    EXPECT_TRUE(info.bDest);
    EXPECT_EQ(12, info.rcDest.bottom);
    EXPECT_EQ(3, info.rcCorner.left);
    EXPECT_EQ(0xFFFF00FFu, info.dwMask);
    EXPECT_EQ(128, info.uFade);
    EXPECT_TRUE(info.bHole);
    EXPECT_TRUE(info.bTiledX);
    EXPECT_FALSE(info.bTiledY);
    EXPECT_TRUE(info.bHSL);

    // The modifier adds to the description and overrides what both name.
    ASSERT_TRUE(ParseImageDescriptor(L"file='a.png' fade='10'", L"fade='200' dest='0,0,5,5'", info));
    EXPECT_EQ(200, info.uFade);
    EXPECT_TRUE(info.bDest);

    // One bad part refuses the whole description: three numbers for a rectangle, a fade above 255,
    // an unknown name, a missing quote or no file. In most of these a good file name comes first,
    // so the name check shows that nothing is stored before the end.
    for (const wchar_t* bad : {L"file='a.png' source='0,0,20'", L"file='a.png' fade='300'",
                               L"file='a.png' colour='1'", L"file='a.png' hsl='yes'", L"file='a.png", L"source='0,0,1,1'", L"file=a.png"}) {
        TDrawInfo kept;
        kept.sImageName = L"kept";
        EXPECT_FALSE(ParseImageDescriptor(bad, nullptr, kept)) << bad;
        EXPECT_EQ(CDuiString(L"kept"), kept.sImageName) << bad;
    }
}

} // namespace
