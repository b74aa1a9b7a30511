/*
 * Draws a button's picture and a delete mark over the base class's status images, and gives a
 * click on that mark a notification of its own. Skin attributes fill the image strings, DoEvent
 * chooses the delete image for the pointer's position, and PaintStatusImage draws it. Both take
 * the rectangle from DeleteZone, so the drawn mark and its hit area coincide.
 */
#include "pages/widgets/HandImgButtonUI.h"

namespace DuiLib {

IMPLEMENT_DUICONTROL(CHandImgButtonUI)

CHandImgButtonUI::CHandImgButtonUI() = default;

CHandImgButtonUI::~CHandImgButtonUI() = default;

LPCTSTR CHandImgButtonUI::GetClass() const {
    return _T("HandImgButton");
}

void CHandImgButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (_tcsicmp(pstrName, _T("handimage")) == 0) {
        m_sHandImage = pstrValue;
        Invalidate();
    } else if (_tcsicmp(pstrName, _T("deletenormalimage")) == 0) {
        m_sDeleteNormalImage = pstrValue;
        // The current image starts as the normal one, so the mark can be painted before any mouse
        // event has chosen between the two.
        m_sDeleteImage = m_sDeleteNormalImage;
    } else if (_tcsicmp(pstrName, _T("deletehotimage")) == 0) {
        m_sDeleteHotImage = pstrValue;
    } else {
        CButtonUI::SetAttribute(pstrName, pstrValue);
    }
}

RECT CHandImgButtonUI::DeleteZone() const {
    // Without a manager there is no DPI scale and sizes stay as written: an item ending at (200,
    // 100) then gets the zone 170, 71, 190, 91.
    auto scale = [this](int n) { return m_pManager ? m_pManager->GetDPIObj()->Scale(n) : n; };
    RECT rc;
    rc.left = m_rcItem.right - scale(30);
    rc.top = m_rcItem.bottom - scale(29);
    rc.right = rc.left + scale(20);
    rc.bottom = rc.top + scale(20);
    return rc;
}

void CHandImgButtonUI::PaintStatusImage(HDC hDC) {
    CButtonUI::PaintStatusImage(hDC);
    if (!m_sHandImage.IsEmpty())
        DrawImage(hDC, m_sHandImage);
    if (!m_bDeleteZoneOff && !m_sDeleteImage.IsEmpty()) {
        RECT zone = DeleteZone();
        CDuiString dest;
        // The zone is in the coordinates of m_rcItem; subtracting its corner makes dest relative
        // to the control.
        dest.Format(_T("dest='%ld,%ld,%ld,%ld'"), zone.left - m_rcItem.left, zone.top - m_rcItem.top,
                    zone.right - m_rcItem.left, zone.bottom - m_rcItem.top);
        DrawImage(hDC, m_sDeleteImage, dest);
    }
}

void CHandImgButtonUI::DoEvent(TEventUI& event) {
    if ((event.Type == UIEVENT_MOUSEENTER || event.Type == UIEVENT_MOUSELEAVE) && IsEnabled() && m_pManager)
        m_pManager->SendNotify(this, event.Type == UIEVENT_MOUSEENTER ? _T("msenter") : _T("msleave"));
    if (!m_bDeleteZoneOff && IsEnabled()) {
        RECT zone = DeleteZone();
        const bool inZone = ::PtInRect(&zone, event.ptMouse) != 0;
        if (event.Type == UIEVENT_MOUSEMOVE || event.Type == UIEVENT_MOUSEENTER) {
            const CDuiString& want =
                inZone && !m_sDeleteHotImage.IsEmpty() ? m_sDeleteHotImage : m_sDeleteNormalImage;
            if (m_sDeleteImage != want) {
                m_sDeleteImage = want;
                Invalidate();
            }
        }
        // The captured bit means the press began on this button. Returning keeps the release from
        // the base class, so both state bits must be cleared here.
        if (event.Type == UIEVENT_BUTTONUP && inZone && (m_uButtonState & UISTATE_CAPTURED) != 0) {
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
            if (m_pManager)
                m_pManager->SendNotify(this, _T("click_handdelete"));
            return;
        }
    }
    CButtonUI::DoEvent(event);
}

} // namespace DuiLib
