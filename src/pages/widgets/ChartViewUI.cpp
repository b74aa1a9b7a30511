/*
 * Draws named values as a pie with a legend or as a row of image pillars with captions. Attributes
 * and items only change stored state and ask for a repaint; the geometry is worked out again from
 * that state at each paint, on top of what the base class has drawn. Both views count a negative
 * value as zero; the pie scales values against their sum, the histogram against the largest. The
 * pie uses GDI+ for its shapes, while pillars and text go through the engine's own drawing.
 */
#include "pages/widgets/ChartViewUI.h"

#include <algorithm>

#include <objidl.h>
#include <gdiplus.h>

#include "pages/common/GdiplusSession.h"

namespace DuiLib {

namespace {

// Slice colours as 0x00BBGGRR.
const DWORD kSliceColors[] = {0xF5963F, 0x015AFF, 0xC0F46A, 0x6AEAF5, 0x977BFC, 0x3FF5A2,
                              0xFC909D, 0xFC90D2, 0xCBB07F, 0x71C4F4, 0x85C2A2, 0x1717BD,
                              0xB317BD, 0xBD1761, 0xBD2B17, 0x4C8812, 0x127988, 0x122688};
const int kLegendWidth = 100;
const int kLegendSquare = 18;
const int kLegendRow = 22;
const int kTextBand = 25;

// Red sits in the low byte, the reverse of a GDI+ ARGB value: 0xF5963F becomes red 0x3F, green
// 0x96, blue 0xF5.
Gdiplus::Color FromBgr(DWORD bgr) {
    return Gdiplus::Color(255, static_cast<BYTE>(bgr), static_cast<BYTE>(bgr >> 8),
                          static_cast<BYTE>(bgr >> 16));
}

// This list and the branches of SetAttribute must agree. A name missing here goes to the base
// class and never reaches its branch; a name only listed here is swallowed without effect. The
// comparison is case-sensitive.
bool IsChartAttribute(LPCTSTR name) {
    static const LPCTSTR kNames[] = {_T("view"),
                                     _T("shadowimage"),
                                     _T("shadowimageheight"),
                                     _T("pillarimage"),
                                     _T("pillarimagewidth"),
                                     _T("showhtml"),
                                     _T("showtext"),
                                     _T("font")};
    for (LPCTSTR n : kNames)
        if (_tcscmp(name, n) == 0)
            return true;
    return false;
}

} // namespace

IMPLEMENT_DUICONTROL(CChartViewUI)

CChartViewUI::CChartViewUI() = default;

CChartViewUI::~CChartViewUI() = default;

void CChartViewUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    // The base would report the chart's own attributes as unknown.
    if (!IsChartAttribute(pstrName)) {
        CControlUI::SetAttribute(pstrName, pstrValue);
        return;
    }
    auto number = [&](int& target) {
        ApplyAttribute(ParseInt, _T("ChartView"), pstrName, pstrValue, [&](int n) { target = n; });
    };
    if (_tcscmp(pstrName, _T("view")) == 0) {
        // The value must match one of these spellings exactly. Another value is reported and
        // leaves the current view in place.
        if (_tcscmp(pstrValue, _T("pie")) == 0)
            m_nView = kPie;
        else if (_tcscmp(pstrValue, _T("histpgram")) == 0)
            m_nView = kHistogram;
        else
            ReportBadAttributeValue(_T("ChartView"), pstrName, pstrValue);
    } else if (_tcscmp(pstrName, _T("shadowimage")) == 0) {
        m_sShadowImage = pstrValue;
    } else if (_tcscmp(pstrName, _T("shadowimageheight")) == 0) {
        number(m_nShadowImageHeight);
    } else if (_tcscmp(pstrName, _T("pillarimage")) == 0) {
        m_sPillarImage = pstrValue;
    } else if (_tcscmp(pstrName, _T("pillarimagewidth")) == 0) {
        number(m_nPillarImageWidth);
    } else if (_tcscmp(pstrName, _T("showhtml")) == 0) {
        m_bShowHtml = _tcscmp(pstrValue, _T("true")) == 0;
    } else if (_tcscmp(pstrName, _T("showtext")) == 0) {
        // Only a lower-case "true" turns text on. Turning it off also gives the legend's or
        // captions' space back to the chart.
        m_bShowText = _tcscmp(pstrValue, _T("true")) == 0;
    } else if (_tcscmp(pstrName, _T("font")) == 0) {
        number(m_iFont);
    }
    Invalidate();
}

void CChartViewUI::AddItem(LPCTSTR name, double value) {
    m_Items.push_back({name, value});
    Invalidate();
}

void CChartViewUI::RemoveAllItems() {
    m_Items.clear();
    Invalidate();
}

bool CChartViewUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    // The base paints first so that the chart lies over the background, and its false result is
    // passed on to the caller.
    if (!CControlUI::DoPaint(hDC, rcPaint, pStopControl))
        return false;
    RECT visible;
    if (m_Items.empty() || !::IntersectRect(&visible, &rcPaint, &m_rcItem))
        return true;
    if (m_nView == kHistogram)
        PaintHistogram(hDC);
    else
        PaintPie(hDC);
    return true;
}

void CChartViewUI::PaintPie(HDC hDC) {
    double sum = 0.0;
    // Negative values are left out of the sum, so they cannot enlarge the other slices beyond a
    // full circle.
    for (const ChartItem& item : m_Items)
        sum += std::max(0.0, item.value);
    const int legend = m_bShowText ? kLegendWidth : 0;
    // The 8 pixels leave a margin of 4 on each side for the halo. With text, a control of 300 by
    // 200 gives min(200, 200) - 8 = 192; the pie starts 4 pixels in, and the legend squares start
    // at 4 + 192 + 12 = 208.
    const int diameter =
        std::min<int>(m_rcItem.right - m_rcItem.left - legend, m_rcItem.bottom - m_rcItem.top) - 8;
    if (sum <= 0.0 || diameter <= 0)
        return;
    // GDI+ has to be running before the first Graphics object is built.
    EnsureGdiplusStarted();
    Gdiplus::Graphics g(hDC);
    RECT clip;
    if (!::IntersectRect(&clip, &m_rcPaint, &m_rcItem))
        return;
    g.SetClip(Gdiplus::Rect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    const int left = m_rcItem.left + 4;
    const int top = m_rcItem.top + (m_rcItem.bottom - m_rcItem.top - diameter) / 2;
    Gdiplus::SolidBrush outer(Gdiplus::Color(30, 30, 30, 30));
    Gdiplus::SolidBrush inner(Gdiplus::Color(100, 100, 100, 100));
    // Two translucent discs, 4 and 1 pixels larger than the pie all round, form a soft rim. They
    // come before the slices, which cover their middle.
    g.FillEllipse(&outer, left - 4, top - 4, diameter + 8, diameter + 8);
    g.FillEllipse(&inner, left - 1, top - 1, diameter + 2, diameter + 2);
    float start = 0.0f;
    const size_t colorCount = sizeof(kSliceColors) / sizeof(kSliceColors[0]);
    for (size_t i = 0; i < m_Items.size(); ++i) {
        // Values 1, 2 and 1 sweep 90, 180 and 90 degrees. GDI+ measures clockwise from the
        // right-hand side, so the first slice runs from there to the bottom.
        const float sweep = static_cast<float>(std::max(0.0, m_Items[i].value) / sum * 360.0);
        Gdiplus::SolidBrush brush(FromBgr(kSliceColors[i % colorCount]));
        g.FillPie(&brush, left, top, diameter, diameter, start, sweep);
        start += sweep;
    }
    if (!m_bShowText)
        return;
    const int legendLeft = left + diameter + 12;
    for (size_t i = 0; i < m_Items.size(); ++i) {
        const int rowTop = m_rcItem.top + 4 + static_cast<int>(i) * kLegendRow;
        // The same index and wrap-around as for the slices keep each legend square in its slice's
        // colour. With 18 colours, item 18 repeats the colour of item 0.
        Gdiplus::SolidBrush brush(FromBgr(kSliceColors[i % colorCount]));
        g.FillRectangle(&brush, legendLeft, rowTop, kLegendSquare, kLegendSquare);
        RECT text = {legendLeft + kLegendSquare + 6, rowTop, m_rcItem.right, rowTop + kLegendSquare};
        CRenderEngine::DrawText(hDC, m_pManager, text, m_Items[i].name,
                                m_pManager ? m_pManager->GetDefaultFontColor() : 0xFF000000, m_iFont,
                                DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
}

void CChartViewUI::PaintHistogram(HDC hDC) {
    // Pillars are laid out by their width; without one there is nothing to lay out.
    if (m_nPillarImageWidth <= 0)
        return;
    double largest = 0.0;
    // Starting from 0 means that a list without positive values leaves largest at 0, which ends
    // the painting below before any division by it.
    for (const ChartItem& item : m_Items)
        largest = std::max(largest, item.value);
    const int width = m_rcItem.right - m_rcItem.left;
    const int height = m_rcItem.bottom - m_rcItem.top;
    const int band = m_bShowText ? kTextBand : 0;
    // Measured from the control's top, like the image dest rectangles; the text rectangles further
    // down are in window coordinates and therefore add m_rcItem. Height 200 with a band of 25 and
    // a shadow of 10 gives 165, so values 50 and 100 get pillars 82 and 165 high.
    const int plotBottom = height - band - m_nShadowImageHeight;
    if (!m_sShadowImage.IsEmpty() && m_nShadowImageHeight > 0) {
        CDuiString dest;
        dest.Format(_T("dest='0,%d,%d,%d'"), plotBottom, width, plotBottom + m_nShadowImageHeight);
        DrawImage(hDC, m_sShadowImage, dest);
    }
    // Tested after the shadow is drawn, so the shadow strip appears even when there are no pillars
    // to show.
    if (largest <= 0.0 || plotBottom <= 0)
        return;
    // DoPaint has already turned away an empty list, which this division relies on. Width 300 with
    // 4 items gives slots of 75, and a pillar 20 wide starts 27 into its slot. With more items
    // than pixels the slot is 0 and nothing more is drawn.
    const int slot = width / static_cast<int>(m_Items.size());
    if (slot <= 0)
        return;
    for (size_t i = 0; i < m_Items.size(); ++i) {
        const int pillar = static_cast<int>(std::max(0.0, m_Items[i].value) / largest * plotBottom);
        const int x = static_cast<int>(i) * slot + (slot - m_nPillarImageWidth) / 2;
        // An item without a pillar still keeps its slot and its caption.
        if (pillar > 0 && !m_sPillarImage.IsEmpty()) {
            CDuiString dest;
            dest.Format(_T("dest='%d,%d,%d,%d'"), x, plotBottom - pillar, x + m_nPillarImageWidth,
                        plotBottom);
            DrawImage(hDC, m_sPillarImage, dest);
        }
        if (m_bShowText) {
            RECT text = {m_rcItem.left + static_cast<int>(i) * slot, m_rcItem.bottom - band,
                         m_rcItem.left + static_cast<int>(i + 1) * slot, m_rcItem.bottom};
            CRenderEngine::DrawText(hDC, m_pManager, text, m_Items[i].name,
                                    m_pManager ? m_pManager->GetDefaultFontColor() : 0xFF000000, m_iFont,
                                    DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS);
        }
    }
}

} // namespace DuiLib
