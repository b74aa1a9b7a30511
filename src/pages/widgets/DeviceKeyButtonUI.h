#pragma once
#include <functional>

#include "dui/UIlib.h"

namespace DuiLib {

// How a key's legend is set inside its cap: the font size (skin pixels), the text with a line
// break where it is split in two, its measured extent and the margin (skin pixels) it keeps from
// the sides of the text rectangle.
struct KeyLegendLayout {
    int size = 0;
    int margin = 0;
    CDuiString text;
    SIZE extent = {0, 0};
    bool fits = false;
};

// A key cap or LED zone of the device picture. Over its button images it draws its light image
// tinted with the key's colour while lit, then the key-unset and key-set marks while their flags
// are 0. Colours are packed red | green << 8 | blue << 16. Its legend is centred in the cap and
// fitted inside it (smaller, or in two lines), whatever the language.
class CDeviceKeyButtonUI : public CButtonUI {
    DECLARE_DUICONTROL(CDeviceKeyButtonUI)
public:
    CDeviceKeyButtonUI();
    ~CDeviceKeyButtonUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;
    void DoInit() override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkColor(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;

    void SetLightImage(LPCTSTR image);
    void SetKeySetImage(LPCTSTR image);
    void SetKeyUnsetImage(LPCTSTR image);
    LPCTSTR GetLightImage() const { return m_sLightImage; }
    LPCTSTR GetKeySetImage() const { return m_sKeySetImage; }
    LPCTSTR GetKeyUnsetImage() const { return m_sKeyUnsetImage; }

    // Stores the light for the next paint; true when that changes what the button shows, so that
    // the caller repaints it (a picture repaints its changed lights together, in one invalidation).
    bool SetLight(DWORD colour, int level, bool lit);
    DWORD GetLightColour() const { return m_dwLightColour; }
    int GetLightLevel() const { return m_iLightLevel; }
    bool IsLit() const { return m_bLit; }

    // Each repaints the button only when the value changes.
    void SetKeySetFlag(int flag);
    void SetKeyUnsetFlag(int flag);
    void SetEditingFlag(int flag);
    int GetKeySetFlag() const { return m_iKeySetFlag; }
    int GetKeyUnsetFlag() const { return m_iKeyUnsetFlag; }
    int GetEditingFlag() const { return m_iEditingFlag; }

    // Set by the picture's rubber band; no repaint.
    void SetKeySelected(int selected) { m_iSelected = selected; }
    int IsKeySelected() const { return m_iSelected; }

    // The button's own visibility flag (the skin's "visible"), whatever its parents show.
    bool IsShown() const { return m_bVisible; }

    // The extent of a text (lines split at '\n') in the button's font face at a size.
    using LegendMeasure = std::function<SIZE(const CDuiString& text, int size)>;
    // The font sizes (skin pixels) a legend may take: its full size, the smallest for a legend in
    // two lines and the smallest for one line.
    struct LegendSizes {
        int full;
        int splitMin;
        int lineMin;
    };
    // Sets a legend inside a box: one line at the full size or one smaller, else two lines split
    // where a printed cap would split them (a space, a change of case, of script or from letters
    // to digits), else (when `splitChinese`) two lines split between Chinese characters, else one
    // line down to its smallest size. `fits` is false when even that overflows; the layout is
    // then the smallest single line.
    static KeyLegendLayout FitLegend(const CDuiString& text, SIZE box, const LegendSizes& sizes,
                                     bool splitChinese, const LegendMeasure& measure);
    // The legend's box: the text rectangle less a side margin (skin pixels) and a fixed one at
    // the top and bottom, which keep the legend off the cap's edge.
    RECT GetLegendBox(int margin) const;
    // The current text fitted to its cap in the button's font: with the wider margin while a
    // readable size fits, else with the narrow one. `font` receives the id of the manager's font
    // at the chosen size (-1 without a manager).
    KeyLegendLayout LayoutLegend(int& font);
    // The text style that draws a layout as LayoutLegend measured it.
    static UINT LegendStyle(const KeyLegendLayout& layout);

protected:
    // The label is drawn once into an image and blended from there on every later paint.
    void DrawTextIn(HDC hDC, DWORD dwColor) override;

private:
    void SetFlag(int& member, int flag);
    void FreeLabelImage();

    CDuiString m_sLightImage;
    CDuiString m_sKeySetImage;
    CDuiString m_sKeyUnsetImage;
    bool m_bLit = false;
    DWORD m_dwLightColour = 255;
    int m_iLightLevel = 200;
    int m_iKeySetFlag = 1;
    int m_iKeyUnsetFlag = 1;
    int m_iEditingFlag = 0;
    int m_iSelected = 0;

    // The manager's font id for the button's face at a size, added when the manager has none.
    int FontIdForSize(int size);

    // What the label image was drawn from.
    TImageInfo* m_pLabelImage = nullptr;
    SIZE m_szLabelBox = {0, 0};    // the text rectangle's size
    RECT m_rcLabel = {0, 0, 0, 0}; // where the image lies in the text rectangle
    CDuiString m_sLabelText;
    DWORD m_dwLabelColour = 0;
    HFONT m_hLabelFont = nullptr;
    UINT m_uLabelStyle = 0;
};

} // namespace DuiLib
