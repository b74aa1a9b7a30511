/*
 * Gives a list row its own activation, hover, context menu and background handling, and leaves
 * other events to the row base. DoEvent passes m_uButtonState to TrackHotState, and DrawItemBk
 * reads the hot bit there to decide on the frame.
 */
#include "pages/widgets/HotFrameListRowUI.h"

namespace DuiLib {

bool CHotFrameListRowUI::Activate() {
    // The row base would send "itemactivate" too; it goes out once.
    if (!CHorizontalLayoutUI::Activate())
        return false;
    if (m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMACTIVATE);
    return true;
}

void CHotFrameListRowUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        TrackHotState(event, m_uButtonState);
        return;
    case UIEVENT_CONTEXTMENU:
        if (IsContextMenuUsed() && m_pManager)
            m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
        return;
    default:
        break;
    }
    CListContainerElementUI::DoEvent(event);
}

void CHotFrameListRowUI::DrawItemBk(HDC hDC, const RECT& rcItem) {
    CListContainerElementUI::DrawItemBk(hDC, rcItem);
    const TListInfoUI* info = m_pOwner ? m_pOwner->GetListInfo() : nullptr;
    // Drawn after the base background, which could otherwise cover it. A row without an owner or
    // list info gets no frame.
    if (!FrameHeldBack() && (m_uButtonState & UISTATE_HOT) != 0 && info && !info->sHotImage.IsEmpty())
        CRenderEngine::DrawRect(hDC, rcItem, 1, info->dwSelectedBkColor);
}

} // namespace DuiLib
