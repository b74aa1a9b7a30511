#pragma once
#include <vector>

#include "dui/UIlib.h"

namespace DuiLib {

struct ChartItem {
    CDuiString name;
    double value = 0.0;
};

// A pie or histogram ("view" = "pie" or "histpgram") of named values, drawn after the
// control's own painting. Without items, or with a pillar width of 0 in the histogram, only
// the control's background shows.
class CChartViewUI : public CControlUI {
    DECLARE_DUICONTROL(CChartViewUI)
public:
    enum View { kPie = 0, kHistogram = 1 };

    CChartViewUI();
    ~CChartViewUI() override;

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;

    void AddItem(LPCTSTR name, double value);
    void RemoveAllItems();
    int GetView() const { return m_nView; }
    int GetPillarImageWidth() const { return m_nPillarImageWidth; }

private:
    void PaintPie(HDC hDC);
    void PaintHistogram(HDC hDC);

    std::vector<ChartItem> m_Items;
    int m_nView = kPie;
    CDuiString m_sShadowImage;
    int m_nShadowImageHeight = 0;
    CDuiString m_sPillarImage;
    int m_nPillarImageWidth = 0;
    bool m_bShowHtml = false;
    bool m_bShowText = true;
    int m_iFont = -1;
};

} // namespace DuiLib
