#pragma once
#include "dui/UIlib.h"

namespace DuiLib {

// A button that can pulse its "redioimage" as its normal image (fade 80..255 in steps of 20,
// every 50 ms on its timer 100) while animating. Nothing starts the pulse.
class CRedioMacroButtonUI : public CButtonUI {
    DECLARE_DUICONTROL(CRedioMacroButtonUI)
public:
    static const UINT kPulseTimer = 100;

    CRedioMacroButtonUI();
    ~CRedioMacroButtonUI() override;

    LPCTSTR GetClass() const override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void DoEvent(TEventUI& event) override;

    int GetFadeLevel() const { return m_nFade; }

private:
    CDuiString m_sRedioImage;
    int m_nFade = 255;
    int m_bRising = 0;
    int m_bAnimating = 0;
};

} // namespace DuiLib
