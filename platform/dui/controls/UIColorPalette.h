#pragma once
#include "dui/core/UIControl.h"

namespace DuiLib {

// A colour picker: a field of hue (left to right) and saturation (top to bottom) at the current
// brightness, with a brightness bar below it. Pressing or dragging in the field or the bar picks a
// colour and sends "colorchanged" once for each change; SetSelectColor never notifies.
class CColorPaletteUI : public CControlUI {
public:
    CColorPaletteUI();
    ~CColorPaletteUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;

    // ARGB; the alpha byte is always 0xFF.
    DWORD GetSelectColor() const;
    void SetSelectColor(DWORD dwColor);

    int GetPalletHeight() const;
    void SetPalletHeight(int nHeight);
    int GetBarHeight() const;
    void SetBarHeight(int nHeight);
    LPCTSTR GetThumbImage() const;
    void SetThumbImage(LPCTSTR pStrImage);

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

protected:
    void OnEnabledChanged() override;
    // Both in window coordinates; empty when the control is too small to hold them.
    RECT GetPalletRect() const;
    RECT GetBarRect() const;
    // Picks from the field or the bar, whichever the drag started in, and notifies on a change.
    void PickAt(POINT pt);
    // Refills the parts of the cached bitmap that no longer match the size or the colour.
    void UpdateBitmap(int cx, int cyPallet, int cyBar);
    void FreeBitmap();
    void PaintThumb(HDC hDC, POINT pt);

    enum DragPart { kDragNone, kDragPallet, kDragBar };

    DWORD m_dwSelectColor = 0xFFFF0000;
    // Hue 0..360, saturation and brightness 0..1; hue and saturation keep their last values when
    // the colour leaves them undefined (greys, black).
    double m_fHue = 0.0;
    double m_fSaturation = 1.0;
    double m_fValue = 1.0;
    int m_nPalletHeight = 200;
    int m_nBarHeight = 10;
    CDuiString m_sThumbImage;
    DragPart m_eDrag = kDragNone;

    HBITMAP m_hBitmap = nullptr;
    DWORD* m_pBits = nullptr;
    int m_cxBitmap = 0;
    int m_cyPalletBitmap = 0;
    int m_cyBarBitmap = 0;
    double m_fPalletValue = -1.0;
    double m_fBarHue = -1.0;
    double m_fBarSaturation = -1.0;
};

} // namespace DuiLib
