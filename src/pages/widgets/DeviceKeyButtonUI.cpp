#include "pages/widgets/DeviceKeyButtonUI.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace DuiLib {

IMPLEMENT_DUICONTROL(CDeviceKeyButtonUI)

namespace {

// "RRGGBB" or "AARRGGBB" in hexadecimal, with or without a leading "#".
bool IsHexColour(LPCTSTR value) {
    if (!value)
        return false;
    if (*value == L'#')
        ++value;
    size_t n = wcslen(value);
    if (n == 0 || n > 8)
        return false;
    for (size_t i = 0; i < n; ++i) {
        if (!iswxdigit(value[i]))
            return false;
    }
    return true;
}

// The legend keeps this far (skin pixels) inside the text rectangle: the cap's sides are a
// bevel, and a legend that reaches it reads as cut. The first margin leaves air between the
// legend and the cap's face; a legend that fits no other way may reach the face's edge.
constexpr int kLegendMargins[] = {5, 4};
constexpr int kLegendMarginY = 3;
// Legends shrink to this size before they may reach the face's edge, and to the smallest size
// (which the text renderer draws unhinted) only after that.
constexpr int kLegendSmallSize = 9;
constexpr int kLegendMinSize = 8;
// One line may shrink this many sizes before the legend is split in two.
constexpr int kLegendShrinkSteps = 1;
// Own font ids of the smaller legend sizes, clear of the skin's font table.
constexpr int kLegendFontIds = 9000;

enum class CharKind { Cjk, Upper, Lower, Digit, Other };

CharKind KindOf(wchar_t c) {
    if (c >= 0x2E80)
        return CharKind::Cjk;
    if (c >= L'A' && c <= L'Z')
        return CharKind::Upper;
    if (c >= L'a' && c <= L'z')
        return CharKind::Lower;
    if (c >= L'0' && c <= L'9')
        return CharKind::Digit;
    return CharKind::Other;
}

bool IsLetter(CharKind k) {
    return k == CharKind::Upper || k == CharKind::Lower;
}

// A place where a legend may be split: the second line starts at `at`; a space before it is
// dropped. A split inside a run of Chinese characters comes after the other splits.
struct LegendSplit {
    size_t at;
    bool space;
    bool insideCjk;
};

// Where a printed cap would break the legend, the most even splits first and spaces before all.
std::vector<LegendSplit> LegendSplits(const std::wstring& t) {
    std::vector<LegendSplit> splits;
    for (size_t i = 1; i + 1 <= t.size(); ++i) {
        if (t[i] == L' ' && i + 1 < t.size()) {
            splits.push_back({i, true, false});
            continue;
        }
        if (t[i - 1] == L' ')
            continue;
        const CharKind a = KindOf(t[i - 1]), b = KindOf(t[i]);
        const bool insideCjk = a == CharKind::Cjk && b == CharKind::Cjk;
        const bool camel = a == CharKind::Lower && b == CharKind::Upper;
        const bool kind = (a == CharKind::Cjk) != (b == CharKind::Cjk) || IsLetter(a) != IsLetter(b) ||
                          (a == CharKind::Digit) != (b == CharKind::Digit);
        if (insideCjk || camel || kind)
            splits.push_back({i, false, insideCjk});
    }
    const auto unevenness = [&](const LegendSplit& s) {
        const size_t first = s.at, second = t.size() - s.at - (s.space ? 1 : 0);
        return first > second ? first - second : second - first;
    };
    std::stable_sort(splits.begin(), splits.end(), [&](const LegendSplit& x, const LegendSplit& y) {
        if (x.space != y.space)
            return x.space;
        if (unevenness(x) != unevenness(y))
            return unevenness(x) < unevenness(y);
        return x.at > y.at;
    });
    return splits;
}

} // namespace

CDeviceKeyButtonUI::CDeviceKeyButtonUI() = default;

CDeviceKeyButtonUI::~CDeviceKeyButtonUI() {
    FreeLabelImage();
}

void CDeviceKeyButtonUI::FreeLabelImage() {
    if (m_pLabelImage)
        CRenderEngine::FreeImage(m_pLabelImage);
    m_pLabelImage = nullptr;
}

KeyLegendLayout CDeviceKeyButtonUI::FitLegend(const CDuiString& text, SIZE box, const LegendSizes& sizes,
                                              bool splitChinese, const LegendMeasure& measure) {
    KeyLegendLayout layout;
    layout.text = text;
    layout.size = sizes.full;
    if (text.IsEmpty() || !measure)
        return layout;
    const int splitMin = std::min(sizes.splitMin, sizes.full);
    const int lineMin = std::min(sizes.lineMin, sizes.full);
    const auto inside = [&](SIZE e) { return e.cx <= box.cx && e.cy <= box.cy; };
    const auto tryLine = [&](const CDuiString& t, int size) {
        const SIZE e = measure(t, size);
        if (!inside(e))
            return false;
        layout.size = size;
        layout.text = t;
        layout.extent = e;
        layout.fits = true;
        return true;
    };
    const int shrunk = std::max(lineMin, sizes.full - kLegendShrinkSteps);
    for (int size = sizes.full; size >= shrunk; --size)
        if (tryLine(text, size))
            return layout;
    const std::wstring t = text.GetData();
    const std::vector<LegendSplit> splits = LegendSplits(t);
    const auto trySplits = [&](bool insideCjk) {
        for (int size = sizes.full; size >= splitMin; --size) {
            for (const LegendSplit& s : splits) {
                if (s.insideCjk != insideCjk)
                    continue;
                const std::wstring lines = t.substr(0, s.at) + L"\n" + t.substr(s.at + (s.space ? 1 : 0));
                if (tryLine(lines.c_str(), size))
                    return true;
            }
        }
        return false;
    };
    if (trySplits(false) || (splitChinese && trySplits(true)))
        return layout;
    for (int size = shrunk - 1; size >= lineMin; --size)
        if (tryLine(text, size))
            return layout;
    layout.size = lineMin;
    layout.text = text;
    layout.extent = measure(text, lineMin);
    return layout;
}

UINT CDeviceKeyButtonUI::LegendStyle(const KeyLegendLayout& layout) {
    const bool twoLines = wcschr(layout.text.GetData(), L'\n') != nullptr;
    return twoLines ? DT_CENTER | DT_NOCLIP : DT_SINGLELINE | DT_CENTER | DT_NOCLIP;
}

RECT CDeviceKeyButtonUI::GetLegendBox(int margin) const {
    RECT rc = GetTextRect();
    const int mx = m_pManager ? m_pManager->GetDPIObj()->Scale(margin) : margin;
    const int my = m_pManager ? m_pManager->GetDPIObj()->Scale(kLegendMarginY) : kLegendMarginY;
    rc.left += mx;
    rc.right -= mx;
    rc.top += my;
    rc.bottom -= my;
    if (rc.right < rc.left)
        rc.left = rc.right = (rc.left + rc.right) / 2;
    if (rc.bottom < rc.top)
        rc.top = rc.bottom = (rc.top + rc.bottom) / 2;
    return rc;
}

int CDeviceKeyButtonUI::FontIdForSize(int size) {
    TFontInfo* base = m_pManager ? m_pManager->GetFontInfo(m_iFont) : nullptr;
    if (!base || size == base->iSize)
        return m_iFont;
    if (HFONT have =
            m_pManager->GetFont(base->sFontName, size, base->bBold, base->bUnderline, base->bItalic)) {
        int id = m_pManager->GetFontIndex(have, false);
        if (id < 0)
            id = m_pManager->GetFontIndex(have, true);
        if (id >= 0)
            return id;
    }
    const int id = kLegendFontIds + size;
    if (!m_pManager->AddFont(id, base->sFontName, size, base->bBold, base->bUnderline, base->bItalic, false))
        return m_iFont;
    return id;
}

KeyLegendLayout CDeviceKeyButtonUI::LayoutLegend(int& font) {
    font = -1;
    TFontInfo* base = m_pManager ? m_pManager->GetFontInfo(m_iFont) : nullptr;
    if (!base)
        return KeyLegendLayout{};
    HDC dc = ::CreateCompatibleDC(nullptr);
    const LegendMeasure measure = [&](const CDuiString& t, int size) {
        KeyLegendLayout probe;
        probe.text = t;
        return CRenderEngine::GetTextSize(dc, m_pManager, t, FontIdForSize(size), LegendStyle(probe));
    };
    // A split between the words of a legend reads better than one inside a Chinese word, and
    // either better than a legend that reaches the face's edge or the smallest size; Chinese
    // glyphs blur below the full size sooner than Latin ones, so they split before they shrink.
    const std::wstring text = GetText().GetData();
    const bool chinese =
        std::any_of(text.begin(), text.end(), [](wchar_t c) { return KindOf(c) == CharKind::Cjk; });
    // A Chinese legend keeps to one size below the full one, in one line or two, and reaches the
    // face's edge rather than shrinking further.
    const int full = base->iSize;
    const int small = chinese ? full - kLegendShrinkSteps : kLegendSmallSize;
    struct Try {
        int margin;
        LegendSizes sizes;
        bool splitChinese;
    };
    const Try tries[] = {{kLegendMargins[0], {full, small, small}, false},
                         {kLegendMargins[1], {full, small, small}, false},
                         {kLegendMargins[0], {full, small, small}, true},
                         {kLegendMargins[1], {full, small, small}, true},
                         {kLegendMargins[1], {full, kLegendMinSize, kLegendMinSize}, true}};
    KeyLegendLayout layout;
    for (const Try& t : tries) {
        // Sizes are skin pixels and the box is window pixels: the fonts are made at the window's DPI.
        const RECT box = GetLegendBox(t.margin);
        const SIZE space = {box.right - box.left, box.bottom - box.top};
        layout = FitLegend(GetText(), space, t.sizes, t.splitChinese, measure);
        layout.margin = t.margin;
        if (layout.fits)
            break;
    }
    ::DeleteDC(dc);
    font = FontIdForSize(layout.size);
    return layout;
}

void CDeviceKeyButtonUI::DrawTextIn(HDC hDC, DWORD dwColor) {
    if (!m_pManager)
        return;
    const CDuiString text = GetText();
    if (text.IsEmpty())
        return;
    // The image spans the whole text rectangle so that glyphs overhanging their measured width
    // are not cut; the fit keeps the measured text inside the legend box.
    const RECT area = GetTextRect();
    const int cx = area.right - area.left, cy = area.bottom - area.top;
    if (cx <= 0 || cy <= 0)
        return;
    HFONT font = m_pManager->GetFont(m_iFont);
    if (!m_pLabelImage || m_szLabelBox.cx != cx || m_szLabelBox.cy != cy || m_sLabelText != text ||
        m_dwLabelColour != dwColor || m_hLabelFont != font || m_uLabelStyle != m_uTextStyle) {
        FreeLabelImage();
        int fitFont = m_iFont;
        const KeyLegendLayout layout = LayoutLegend(fitFont);
        const int textCy = std::min(cy, std::max(1, int(layout.extent.cy)));
        const int top = (cy - textCy) / 2;
        m_pLabelImage = CRenderEngine::CreateTextImage(m_pManager, cx, textCy, layout.text, dwColor, fitFont,
                                                       LegendStyle(layout));
        m_rcLabel = {0, top, cx, top + textCy};
        m_szLabelBox = {cx, cy};
        m_sLabelText = text;
        m_dwLabelColour = dwColor;
        m_hLabelFont = font;
        m_uLabelStyle = m_uTextStyle;
    }
    if (!m_pLabelImage) {
        CButtonUI::DrawTextIn(hDC, dwColor);
        return;
    }
    const RECT dest = {area.left, area.top + m_rcLabel.top, area.right, area.top + m_rcLabel.bottom};
    const RECT part = {0, 0, m_pLabelImage->nX, m_pLabelImage->nY};
    const RECT corners = {0, 0, 0, 0};
    CRenderEngine::DrawImage(hDC, m_pLabelImage->hBitmap, dest, m_rcPaint, part, corners, true);
}

LPCTSTR CDeviceKeyButtonUI::GetClass() const {
    return L"DeviceKeyButton";
}

LPVOID CDeviceKeyButtonUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && NameCompare(pstrName, L"DeviceKeyButton") == 0)
        return this;
    return CButtonUI::GetInterface(pstrName);
}

void CDeviceKeyButtonUI::DoInit() {}

void CDeviceKeyButtonUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_DBLCLICK && IsMouseEnabled() && IsEnabled() &&
        ::PtInRect(&m_rcItem, event.ptMouse)) {
        m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        if (m_pManager)
            m_pManager->SendNotify(this, L"dbclick");
        Invalidate();
        return;
    }
    CButtonUI::DoEvent(event);
}

void CDeviceKeyButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameCompare(pstrName, L"lightimage") == 0) {
        SetLightImage(pstrValue);
    } else if (NameCompare(pstrName, L"keysetimage") == 0) {
        SetKeySetImage(pstrValue);
    } else if (NameCompare(pstrName, L"keyunsetimage") == 0) {
        SetKeyUnsetImage(pstrValue);
    } else if (NameCompare(pstrName, L"gmnametextcolor") == 0) {
        // Older device skins name a text colour the picture does not draw; it is accepted and unused.
        if (!IsHexColour(pstrValue))
            ReportBadAttributeValue(GetClass(), pstrName, pstrValue);
    } else {
        CButtonUI::SetAttribute(pstrName, pstrValue);
    }
}

void CDeviceKeyButtonUI::PaintBkColor(HDC hDC) {
    CButtonUI::PaintBkColor(hDC);
}

void CDeviceKeyButtonUI::PaintStatusImage(HDC hDC) {
    m_uButtonState = CStateImages::StateOf(this, m_uButtonState);
    const CDuiString& face = m_images.Pick(m_uButtonState);
    const bool plain = m_sForeImage.IsEmpty() && m_sHotForeImage.IsEmpty() && m_sPushedForeImage.IsEmpty();
    // A lit key repaints on every frame of an effect: its face and light are blended as one image.
    if (m_bLit && !m_sLightImage.IsEmpty() && plain && !face.IsEmpty()) {
        CRenderEngine::DrawLitImageString(hDC, m_pManager, m_rcItem, m_rcPaint, face, m_sLightImage,
                                          m_dwLightColour, m_iLightLevel);
    } else {
        CButtonUI::PaintStatusImage(hDC);
        if (m_bLit && !m_sLightImage.IsEmpty())
            DrawImage(hDC, m_sLightImage, m_dwLightColour, m_iLightLevel, m_bLit);
    }
    if (m_iKeyUnsetFlag == 0 && !m_sKeyUnsetImage.IsEmpty())
        DrawImage(hDC, m_sKeyUnsetImage);
    if (m_iKeySetFlag == 0 && !m_sKeySetImage.IsEmpty())
        DrawImage(hDC, m_sKeySetImage);
}

void CDeviceKeyButtonUI::SetLightImage(LPCTSTR image) {
    m_sLightImage = image ? image : L"";
    Invalidate();
}

void CDeviceKeyButtonUI::SetKeySetImage(LPCTSTR image) {
    m_sKeySetImage = image ? image : L"";
    Invalidate();
}

void CDeviceKeyButtonUI::SetKeyUnsetImage(LPCTSTR image) {
    m_sKeyUnsetImage = image ? image : L"";
    Invalidate();
}

bool CDeviceKeyButtonUI::SetLight(DWORD colour, int level, bool lit) {
    if (colour == m_dwLightColour && level == m_iLightLevel && lit == m_bLit)
        return false;
    const bool shows = (m_bLit || lit) && !m_sLightImage.IsEmpty();
    m_dwLightColour = colour;
    m_iLightLevel = level;
    m_bLit = lit;
    return shows;
}

void CDeviceKeyButtonUI::SetFlag(int& member, int flag) {
    if (member == flag)
        return;
    member = flag;
    Invalidate();
}

void CDeviceKeyButtonUI::SetKeySetFlag(int flag) {
    SetFlag(m_iKeySetFlag, flag);
}

void CDeviceKeyButtonUI::SetKeyUnsetFlag(int flag) {
    SetFlag(m_iKeyUnsetFlag, flag);
}

void CDeviceKeyButtonUI::SetEditingFlag(int flag) {
    SetFlag(m_iEditingFlag, flag);
}

} // namespace DuiLib
