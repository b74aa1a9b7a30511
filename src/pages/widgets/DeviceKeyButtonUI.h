#pragma once
#include "dui/UIlib.h"

namespace DuiLib {

// A key cap or LED zone of the device picture. Over its button images it draws its light image
// tinted with the key's colour while lit, then the key-unset and key-set marks while their flags
// are 0. Colours are packed red | green << 8 | blue << 16.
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

    // What the label image was drawn from.
    TImageInfo* m_pLabelImage = nullptr;
    CDuiString m_sLabelText;
    DWORD m_dwLabelColour = 0;
    HFONT m_hLabelFont = nullptr;
    UINT m_uLabelStyle = 0;
};

} // namespace DuiLib
