/*
 * Checks CDuiString and NameCompare, mostly at the edges: positions outside the text, empty or
 * null input, and results longer than a small buffer.
 */
#include <gtest/gtest.h>

#include "dui/core/UIString.h"

using DuiLib::CDuiString;

TEST(DuiString, SlicesClampToTheText) {
    CDuiString s(L"key_12");
    EXPECT_EQ(s.Left(4), L"key_");
    EXPECT_EQ(s.Mid(4), L"12");
    EXPECT_EQ(s.Mid(4, 100), L"12");
    EXPECT_EQ(s.Mid(100), L"");
    EXPECT_EQ(s.Right(2), L"12");
    EXPECT_EQ(s.Right(100), L"key_12");
    // A negative count acts as zero, and reading past the end gives 0.
    EXPECT_EQ(s.Left(-1), L"");
    EXPECT_EQ(s.GetAt(99), 0);
}

TEST(DuiString, FindReplaceAndCase) {
    CDuiString s(L"a.b.c");
    EXPECT_EQ(s.Find(L'.'), 1);
    // The search starts at index 2 and so skips the first dot, but the result still counts from
    // the start of the string.
    EXPECT_EQ(s.Find(L'.', 2), 3);
    EXPECT_EQ(s.Find(L"c"), 4);
    EXPECT_EQ(s.Find(L'z'), -1);
    EXPECT_EQ(s.ReverseFind(L'.'), 3);
    EXPECT_EQ(s.Replace(L".", L""), 2);
    EXPECT_EQ(s, L"abc");
    // An empty search text matches nothing, so the string stays as it is and the count is 0.
    EXPECT_EQ(s.Replace(L"", L"x"), 0);
    EXPECT_EQ(s.CompareNoCase(L"ABC"), 0);
    s.MakeUpper();
    EXPECT_EQ(s, L"ABC");
}

TEST(DuiString, FormatGrowsPastItsFirstBuffer) {
    CDuiString s;
    s.Format(L"%s%d", L"DPI_slider_", 3);
    EXPECT_EQ(s, L"DPI_slider_3");
    std::wstring longText(5000, L'x');
    s.Format(L"[%s]", longText.c_str());
    // 5000 letters and the two brackets make 5002.
    EXPECT_EQ(s.GetLength(), 5002);
    CDuiString n(static_cast<LPCTSTR>(nullptr));
    EXPECT_TRUE(n.IsEmpty());
}

TEST(UIString, NameCompareOrdersAsTheRuntimeDoes) {
    const wchar_t* names[] = {L"", L"a", L"A", L"normalImage", L"normalimage", L"NORMALIMAGEX", L"hot_image",
                              L"hot[image", L"Z", L"\u00c4pfel", L"\u00e4pfel", L"b\u00c4", L"B\u00e4"};
    // Only the sign is compared, because _wcsicmp promises no particular magnitude. The loops try
    // all 169 ordered pairs, including each name against itself.
    auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    for (const wchar_t* a : names) {
        for (const wchar_t* b : names) {
            SCOPED_TRACE(testing::Message() << "'" << a << "' vs '" << b << "'");
            EXPECT_EQ(sign(_wcsicmp(a, b)), sign(DuiLib::NameCompare(a, b)));
        }
    }
}
