/*
 * Pulses a button by giving it a normal image with a new fade value at each timer tick. DoEvent
 * stops the timer, moves the fade one step and starts the timer again only while m_bAnimating is
 * nonzero, so clearing that flag ends the pulse after the next tick.
 */
#include "pages/widgets/RedioMacroButtonUI.h"

namespace DuiLib {

IMPLEMENT_DUICONTROL(CRedioMacroButtonUI)

CRedioMacroButtonUI::CRedioMacroButtonUI() = default;

CRedioMacroButtonUI::~CRedioMacroButtonUI() = default;

LPCTSTR CRedioMacroButtonUI::GetClass() const {
    return _T("RedioMacroButton");
}

void CRedioMacroButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (_tcsicmp(pstrName, _T("redioimage")) == 0) {
        m_sRedioImage = pstrValue;
        return;
    }
    CButtonUI::SetAttribute(pstrName, pstrValue);
}

void CRedioMacroButtonUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER && event.wParam == kPulseTimer) {
        if (m_pManager)
            m_pManager->KillTimer(this, kPulseTimer);
        if (!m_sRedioImage.IsEmpty()) {
            // Both ends are clamped before the direction turns: falling runs 255, 235 down to 95,
            // then 80 instead of 75; rising runs 80, 100 up to 240, then 255 instead of 260.
            if (m_bRising) {
                m_nFade += 20;
                if (m_nFade >= 255) {
                    m_nFade = 255;
                    m_bRising = 0;
                }
            } else {
                m_nFade -= 20;
                if (m_nFade <= 80) {
                    m_nFade = 80;
                    m_bRising = 1;
                }
            }
            CDuiString image;
            image.Format(_T("res='%s' fade='%d'"), m_sRedioImage.GetData(), m_nFade);
            SetNormalImage(image);
            Invalidate();
        }
        if (m_bAnimating && m_pManager)
            m_pManager->SetTimer(this, kPulseTimer, 50);
        return;
    }
    CButtonUI::DoEvent(event);
}

} // namespace DuiLib
