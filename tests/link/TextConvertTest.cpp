#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "link/files/TextConvert.h"

using DuiLib::CDuiString;

TEST(TextConvert, Utf8RoundTripKeepsNonAsciiText) {
    const wchar_t* texts[] = {L"", L"Profile1", L"我的配置", L"Grüße — ½ € ✓", L"摇滚 Rock 🎸"};
    for (const wchar_t* text : texts) {
        std::string utf8 = WideToUtf8(text);
        EXPECT_EQ(std::wstring(text), Utf8ToDuiString(utf8).Str());
    }
    EXPECT_EQ("\xE6\x88\x91", WideToUtf8(L"我"));
    EXPECT_EQ(L"\x6211", Utf8ToDuiString("\xE6\x88\x91").Str());
}

TEST(TextConvert, NullAndInvalidInputDoNotFail) {
    EXPECT_TRUE(Utf8ToDuiString(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_EQ("", WideToUtf8(static_cast<const wchar_t*>(nullptr)));
    EXPECT_EQ(nullptr, WideToAnsi(nullptr));
    // A lone continuation byte becomes the replacement character, the rest survives.
    EXPECT_EQ(L"a\xFFFD" L"b", Utf8ToDuiString("a\x80" "b").Str());
}

TEST(TextConvert, WideToAnsiGivesTerminatedCopy) {
    char* text = WideToAnsi(L"Keyboard.json");
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("Keyboard.json", text);
    delete[] text;
    char* empty = WideToAnsi(L"");
    ASSERT_NE(nullptr, empty);
    EXPECT_STREQ("", empty);
    delete[] empty;
}

TEST(TextConvert, RemoveCharReturnsNewTerminator) {
    char text[] = "1.2.3.0";
    char* end = RemoveChar(text, '.');
    EXPECT_STREQ("1230", text);
    EXPECT_EQ(text + 4, end);
    char none[] = "abc";
    EXPECT_EQ(none + 3, RemoveChar(none, 'x'));
    EXPECT_STREQ("abc", none);
}

TEST(TextConvert, IsBlankText) {
    struct Case {
        const wchar_t* text;
        bool blank;
    } cases[] = {{L"", true}, {L"   ", true}, {L" \t\t ", true}, {L"\r\n", true}, {L" a ", false}, {L"我", false},
                 {L"\t.\t", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.blank, IsBlankText(CDuiString(c.text))) << "'" << WideToUtf8(c.text) << "'";
    }
}

TEST(TextConvert, FormatHex8) {
    EXPECT_EQ("00000000", FormatHex8(0));
    EXPECT_EQ("FFFFFFFF", FormatHex8(0xFFFFFFFFu));
    EXPECT_EQ("0000001A", FormatHex8(0x1A));
    EXPECT_EQ("DEADBEEF", FormatHex8(0xDEADBEEFu));
    EXPECT_EQ("80000001", FormatHex8(0x80000001u));
}

TEST(TextConvert, SplitIndexedName) {
    struct Case {
        const wchar_t* name;
        const wchar_t* prefix;
        int index;
    } cases[] = {
        {L"key_12", L"key_", 12},           {L"DPI_slider_3", L"DPI_slider_", 3}, {L"light_", L"light_", 0},
        {L"polling_rate_option_x", L"polling_rate_option_", 0}, {L"key_7abc", L"key_", 7}, {L"_5", L"_", 5},
    };
    for (const Case& c : cases) {
        CDuiString prefix;
        int index = -1;
        EXPECT_TRUE(SplitIndexedName(CDuiString(c.name), prefix, index)) << WideToUtf8(c.name);
        EXPECT_EQ(std::wstring(c.prefix), prefix.Str()) << WideToUtf8(c.name);
        EXPECT_EQ(c.index, index) << WideToUtf8(c.name);
    }

    CDuiString prefix(L"unchanged");
    int index = 42;
    EXPECT_FALSE(SplitIndexedName(CDuiString(L"winlockflag"), prefix, index));
    EXPECT_EQ(std::wstring(L"unchanged"), prefix.Str());
    EXPECT_EQ(42, index);
}

TEST(TextConvert, StepCyclicWrapsAtBothBounds) {
    struct Case {
        bool up;
        uint8_t count, current, step, next;
    } cases[] = {
        {true, 5, 0, 1, 1},  {true, 5, 3, 1, 4},  {true, 5, 4, 1, 0},    {true, 5, 3, 2, 0},
        {false, 5, 4, 1, 3}, {false, 5, 1, 1, 0}, {false, 5, 0, 1, 4},   {false, 5, 1, 2, 3},
        {true, 255, 254, 1, 0}, {false, 255, 0, 1, 254}, {true, 1, 0, 1, 0}, {false, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.next, StepCyclic(c.up, c.count, c.current, c.step))
            << (c.up ? "up" : "down") << " count " << int(c.count) << " from " << int(c.current) << " by "
            << int(c.step);
    }
}

TEST(TextConvert, ZeroBytes) {
    unsigned char buffer[6] = {1, 2, 3, 4, 5, 6};
    ZeroBytes(buffer + 1, 4);
    const unsigned char expected[6] = {1, 0, 0, 0, 0, 6};
    EXPECT_EQ(0, memcmp(expected, buffer, sizeof(buffer)));
    ZeroBytes(nullptr, 4);
}

TEST(TextConvert, IsPlainFileName) {
    struct Case {
        const wchar_t* name;
        bool plain;
    } cases[] = {{L"2026_03_07_09_05_01_042", true}, {L"seq-1_A", true}, {L"", false},  {L"..", false},
                 {L"..\\evil", false},               {L"a/b", false},     {L"C:x", false}, {L"name.light", false},
                 {L"my light", false},               {L"灯", false},      {L"CON", false},
                 {L"nul", false},                    {L"com1", false},    {L"Lpt9", false},
                 {L"COM", true},                     {L"COM10", true},    {L"CONSOLE", true},
                 {L"aux_1", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.plain, IsPlainFileName(CDuiString(c.name))) << WideToUtf8(c.name);
        EXPECT_EQ(c.plain, IsPlainFileName(WideToUtf8(c.name))) << WideToUtf8(c.name);
    }
}
