/*
 * Turns a mouse drag over the panel into a selection of its key buttons. A press arms the drag and
 * stores its start, moves stretch the band, and the release tests the children against it. The
 * flags stay on the keys, where a handler of the notification can read them.
 */
#include "pages/widgets/SelectPanelUI.h"

#include <algorithm>
#include <cwchar>

#include "pages/widgets/DeviceKeyButtonUI.h"

namespace DuiLib {

IMPLEMENT_DUICONTROL(CSelectPanelUI)

CSelectPanelUI::CSelectPanelUI() = default;

CSelectPanelUI::~CSelectPanelUI() = default;

LPCTSTR CSelectPanelUI::GetClass() const {
    return L"SelectPanel";
}

LPVOID CSelectPanelUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && NameCompare(pstrName, L"SelectPanel") == 0)
        return this;
    return CVerticalLayoutUI::GetInterface(pstrName);
}

void CSelectPanelUI::DoEvent(TEventUI& event) {
    CVerticalLayoutUI::DoEvent(event);
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
        if (IsEnabled()) {
            m_iArmed = 1;
            m_ptStart = event.ptMouse;
        }
        break;
    case UIEVENT_MOUSEMOVE:
        // Only a move after the press starts a drag, so a plain click leaves the band and the
        // selection alone.
        if (m_iArmed)
            m_bDragging = true;
        if (m_bDragging) {
            m_ptCurrent = event.ptMouse;
            // Sorting the corners lets a drag run in any direction: from (50, 40) to (10, 90)
            // gives 10, 40, 50, 90.
            m_rcBand.left = std::min(m_ptStart.x, m_ptCurrent.x);
            m_rcBand.right = std::max(m_ptStart.x, m_ptCurrent.x);
            m_rcBand.top = std::min(m_ptStart.y, m_ptCurrent.y);
            m_rcBand.bottom = std::max(m_ptStart.y, m_ptCurrent.y);
            NeedUpdate();
        }
        break;
    case UIEVENT_BUTTONUP:
        m_iArmed = 0;
        if (m_bDragging) {
            m_bDragging = false;
            for (int i = 0; i < GetCount(); ++i) {
                CControlUI* child = GetItemAt(i);
                // Exactly this class: key buttons nested in other containers are not the picture's keys.
                if (!child || wcscmp(child->GetClass(), L"DeviceKeyButton") != 0)
                    continue;
                auto* key = static_cast<CDeviceKeyButtonUI*>(child->GetInterface(L"DeviceKeyButton"));
                if (!key)
                    continue;
                RECT meet;
                const RECT& pos = key->GetPos();
                // Keys outside the band are set to 0, so a new drag replaces the old selection.
                // Touching edges do not count, and a band without width or height meets nothing.
                key->SetKeySelected(::IntersectRect(&meet, &m_rcBand, &pos) ? 1 : 0);
            }
            NeedUpdate();
            // Sent last, when all the flags are final.
            if (m_pManager)
                m_pManager->SendNotify(this, L"click_select_end");
        }
        break;
    default:
        break;
    }
}

bool CSelectPanelUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    return CVerticalLayoutUI::DoPaint(hDC, rcPaint, pStopControl);
}

} // namespace DuiLib
