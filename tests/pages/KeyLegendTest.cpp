#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pages/PanelHost.h"
#include "pages/SkinPreview.h"
#include "pages/widgets/DeviceKeyButtonUI.h"

using namespace DuiLib;

namespace {

std::string Narrow(const std::wstring& s) {
    std::string out;
    for (wchar_t c : s) {
        if (c < 0x80) {
            out += char(c);
        } else {
            char buf[12];
            snprintf(buf, sizeof(buf), "\\u%04X", unsigned(c));
            out += buf;
        }
    }
    return out;
}

// A measure in which an ASCII character is 0.6 of the size wide, any other one a whole size,
// and each line 1.2 sizes high.
SIZE FakeMeasure(const CDuiString& text, int size) {
    const std::wstring t = text.GetData();
    double line = 0, widest = 0;
    int lines = 1;
    for (wchar_t c : t) {
        if (c == L'\n') {
            ++lines;
            line = 0;
            continue;
        }
        line += c < 0x80 ? 0.6 * size : size;
        widest = std::max(widest, line);
    }
    return {LONG(widest + 0.999), LONG(lines * 1.2 * size + 0.999)};
}

} // namespace

TEST(KeyLegend, FitsOnOneLineThenSplitsWhereACapWouldThenShrinks) {
    struct Case {
        const wchar_t* text;
        SIZE box;
        int size;
        const wchar_t* laidOut;
        bool fits;
        bool splitChinese = true;
        int lineMin = 8;
    };
    const Case cases[] = {
        {L"A", {30, 30}, 11, L"A", true},
        // A little too wide: one size smaller, still one line.
        {L"Mute", {25, 30}, 10, L"Mute", true},
        // No split point in a word: one line, as small as needed.
        {L"Mute", {20, 30}, 8, L"Mute", true},
        {L"ScrLk", {20, 30}, 11, L"Scr\nLk", true},
        {L"Vol-", {20, 30}, 11, L"Vol\n-", true},
        {L"Num Lock", {28, 30}, 11, L"Num\nLock", true},
        // Chinese splits anywhere before it shrinks, the longer half first; not allowed to split
        // inside a word, it shrinks.
        {L"\u9759\u97F3", {19, 30}, 11, L"\u9759\n\u97F3", true},
        {L"\u9759\u97F3", {19, 30}, 9, L"\u9759\u97F3", true, false},
        // Two lines may be smaller than one line is allowed to be.
        {L"\u97F3\u91CF-", {19, 30}, 9, L"\u97F3\u91CF\n-", true, false, 10},
        {L"\u8BA1\u7B97\u5668", {22, 30}, 11, L"\u8BA1\u7B97\n\u5668", true},
        // Between the script and a sign rather than inside the word, even at a smaller size.
        {L"\u97F3\u91CF+", {20, 30}, 10, L"\u97F3\u91CF\n+", true},
        // Two lines too high at every size: one line shrinks.
        {L"ScrLk", {26, 12}, 8, L"ScrLk", true},
        // Nothing fits: the smallest single line, told as not fitting.
        {L"WWWWWWWWWW", {10, 10}, 8, L"WWWWWWWWWW", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        const KeyLegendLayout layout =
            CDeviceKeyButtonUI::FitLegend(c.text, c.box, {11, 8, c.lineMin}, c.splitChinese, &FakeMeasure);
        EXPECT_EQ(c.size, layout.size);
        EXPECT_EQ(Narrow(c.laidOut), Narrow(layout.text.GetData()));
        EXPECT_EQ(c.fits, layout.fits);
        if (c.fits) {
            EXPECT_LE(layout.extent.cx, c.box.cx);
            EXPECT_LE(layout.extent.cy, c.box.cy);
        }
    }
}

namespace {

void ForEachKey(CControlUI* c, const std::function<void(CDeviceKeyButtonUI*)>& visit) {
    if (!c)
        return;
    if (auto* key = dynamic_cast<CDeviceKeyButtonUI*>(c))
        visit(key);
    auto* container = static_cast<IContainerUI*>(c->GetInterface(L"IContainer"));
    if (!container)
        return;
    for (int i = 0; i < container->GetCount(); ++i)
        ForEachKey(container->GetItemAt(i), visit);
}

// The legend without the line break (and the space it replaced).
std::wstring Joined(const std::wstring& laidOut) {
    std::wstring out;
    for (wchar_t c : laidOut)
        if (c != L'\n')
            out += c;
    return out;
}
std::wstring WithoutSpaces(const std::wstring& s) {
    std::wstring out;
    for (wchar_t c : s)
        if (c != L' ')
            out += c;
    return out;
}

} // namespace

// Every legend of every device picture, in both languages, measured as the renderer draws it,
// lies inside its cap's legend box and keeps all its characters.
TEST(KeyLegend, EveryDevicePictureLegendFitsItsCapInBothLanguages) {
    std::vector<std::wstring> files;
    const std::filesystem::path root = PanelHost::SkinFolder();
    for (const auto& e : std::filesystem::directory_iterator(root / L"XML" / L"DeviceXml"))
        if (e.path().extension() == L".xml")
            files.push_back(std::filesystem::relative(e.path(), root).wstring());
    ASSERT_FALSE(files.empty());
    int legends = 0;
    for (const wchar_t* language : {L"lan_en.xml", L"lan_cn.xml"}) {
        SCOPED_TRACE(Narrow(language));
        for (const std::wstring& file : files) {
            SCOPED_TRACE(Narrow(file));
            DevicePageHost host;
            ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage(language));
            ASSERT_NE(nullptr, host.Build(file.c_str()));
            host.PaintOnce();
            SaveSkinPreview(host, std::wstring(language) + L"_" + file);
            HDC dc = CreateCompatibleDC(nullptr);
            ForEachKey(host.Root(), [&](CDeviceKeyButtonUI* key) {
                const std::wstring text = key->GetText().GetData();
                if (WithoutSpaces(text).empty())
                    return;
                ++legends;
                SCOPED_TRACE(Narrow(key->GetName().GetData()) + " \"" + Narrow(text) + "\"");
                int font = -1;
                const KeyLegendLayout layout = key->LayoutLegend(font);
                const RECT box = key->GetLegendBox(layout.margin);
                const SIZE measured = CRenderEngine::GetTextSize(dc, &host.Manager(), layout.text, font,
                                                                 CDeviceKeyButtonUI::LegendStyle(layout));
                EXPECT_TRUE(layout.fits);
                EXPECT_LE(measured.cx, box.right - box.left);
                EXPECT_LE(measured.cy, box.bottom - box.top);
                EXPECT_EQ(Narrow(WithoutSpaces(text)), Narrow(WithoutSpaces(Joined(layout.text.GetData()))));
                // The box keeps the legend off the cap's bevel (its face starts 4 pixels in).
                const RECT cap = key->GetPos();
                EXPECT_GE(box.left - cap.left, 4);
                EXPECT_GE(cap.right - box.right, 4);
                EXPECT_GE(box.top - cap.top, 3);
                EXPECT_GE(cap.bottom - box.bottom, 3);
            });
            DeleteDC(dc);
        }
    }
    EXPECT_GT(legends, 0);
    CResourceManager::GetInstance()->LoadLanguage(L"lan_en.xml");
}

namespace {

// The bounds of the pixels brighter than the black background inside a rectangle of a painted
// 32-bit top-down surface; empty when there are none.
RECT LitBounds(const DWORD* bits, int width, const RECT& within) {
    RECT r = {within.right, within.bottom, within.left, within.top};
    for (int y = within.top; y < within.bottom; ++y) {
        for (int x = within.left; x < within.right; ++x) {
            const DWORD p = bits[y * width + x];
            if (std::max({p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF}) < 48)
                continue;
            r.left = std::min(r.left, LONG(x));
            r.top = std::min(r.top, LONG(y));
            r.right = std::max(r.right, LONG(x + 1));
            r.bottom = std::max(r.bottom, LONG(y + 1));
        }
    }
    return r;
}

} // namespace

// What the button paints, not only what it measures: the legend's pixels stay inside its box
// (a pixel of overhang allowed), centred, and a split legend shows as two lines.
TEST(KeyLegend, PaintedLegendStaysInsideItsBox) {
    struct Case {
        const wchar_t* text;
        int cx;
        bool twoLines;
    };
    const Case cases[] = {
        {L"Esc", 34, false},
        {L"ScrLk", 34, true},
        {L"\u8BA1\u7B97\u5668", 27, true},
        {L"Mute", 27, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        PanelHost host(200, 100);
        const std::wstring xml =
            L"<VerticalLayout bkcolor=\"#FF000000\"><DeviceKeyButton name=\"cap\" float=\"true\" "
            L"pos=\"20,20," +
            std::to_wstring(20 + c.cx) + L",54\" font=\"9\" textcolor=\"#FFFFFFFF\" text=\"" + c.text +
            L"\"/></VerticalLayout>";
        ASSERT_NE(nullptr, host.Build(xml.c_str()));
        auto* key = host.Find<CDeviceKeyButtonUI>(L"cap");
        ASSERT_NE(nullptr, key);

        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = 200;
        bi.bmiHeader.biHeight = -100;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(nullptr, bmp);
        HGDIOBJ old = SelectObject(dc, bmp);
        const RECT all = {0, 0, 200, 100};
        host.Root()->DoPaint(dc, all, nullptr);
        GdiFlush();

        int font = -1;
        const KeyLegendLayout layout = key->LayoutLegend(font);
        const RECT box = key->GetLegendBox(layout.margin);
        const RECT lit = LitBounds(static_cast<const DWORD*>(bits), 200, all);
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);

        ASSERT_LT(lit.left, lit.right) << "nothing drawn";
        EXPECT_GE(lit.left, box.left - 1);
        EXPECT_LE(lit.right, box.right + 1);
        EXPECT_GE(lit.top, box.top);
        EXPECT_LE(lit.bottom, box.bottom);
        // Centred: the free space on either side differs by little more than the glyphs' own
        // side bearings.
        EXPECT_LE(std::abs((lit.left - box.left) - (box.right - lit.right)), 4);
        EXPECT_LE(std::abs((lit.top - box.top) - (box.bottom - lit.bottom)), 3);
        const HFONT single = host.Manager().GetFont(font);
        TEXTMETRICW tm = {};
        HDC probe = CreateCompatibleDC(nullptr);
        HGDIOBJ was = SelectObject(probe, single);
        GetTextMetricsW(probe, &tm);
        SelectObject(probe, was);
        DeleteDC(probe);
        EXPECT_EQ(c.twoLines, lit.bottom - lit.top > tm.tmHeight) << lit.bottom - lit.top << " px high";
    }
}
