/*
 * Builds a list row's content from a skin file and turns input on the row into list selection and
 * notifications. DoInit replaces the children and keeps pointers to three controls among them;
 * Notify later recognises the edit by its pointer. DoEvent handles mouse, Enter and timer events
 * itself and hands what is left to the owning list, or to the layout base when there is no owner.
 */
#include "pages/widgets/ComboEditContainerElementUI.h"

#include "pages/common/ControlLookup.h"

namespace DuiLib {

IMPLEMENT_DUICONTROL(CComboEditContainerElementUI)

CComboEditContainerElementUI::CComboEditContainerElementUI() {
    // The row replaces its children itself; they go at once, not after the window is gone.
    SetDelayedDestroy(false);
}

CComboEditContainerElementUI::~CComboEditContainerElementUI() {
    RemoveAll();
}

SkinControlList CComboEditContainerElementUI::SkinControls() {
    // These names and types must stay in step with the lookups in DoInit.
    return {SkinControl<CLabelUI>(_T("text1")), SkinControl<CLabelUI>(_T("text2")),
            SkinControl<CEditUI>(_T("delay_edit"))};
}

LPCTSTR CComboEditContainerElementUI::GetClass() const {
    return _T("ComboEditContainerElement");
}

LPVOID CComboEditContainerElementUI::GetInterface(LPCTSTR pstrName) {
    if (_tcsicmp(pstrName, _T("ComboEditContainerElement")) == 0)
        return this;
    return CListContainerElementUI::GetInterface(pstrName);
}

UINT CComboEditContainerElementUI::GetControlFlags() const {
    return CListContainerElementUI::GetControlFlags();
}

void CComboEditContainerElementUI::DoInit() {
    // Without a manager nothing is built and the control pointers are left as they were, null on a
    // new row.
    if (!m_pManager)
        return;
    CDialogBuilder builder;
    CControlUI* built = builder.Create(_T("XML\\CustomControlXML\\ComboEditElementItem.xml"), nullptr,
                                       nullptr, m_pManager, nullptr);
    // Drops the children of an earlier DoInit so that a second call does not stack two sets. The
    // pointers are looked up again below because the old ones referred to those children. If the
    // build failed, the row stays empty.
    RemoveAll();
    if (built)
        Add(built);
    // Inside the row, so that several rows in one window each find their own controls.
    m_pText1 = PageLookup::Find<CLabelUI>(this, _T("text1"));
    m_pText2 = PageLookup::Find<CLabelUI>(this, _T("text2"));
    m_pDelayEdit = PageLookup::Find<CEditUI>(this, _T("delay_edit"));
}

void CComboEditContainerElementUI::DoEvent(TEventUI& event) {
    if (ForwardWhenMouseDisabled(event))
        return;
    switch (event.Type) {
    case UIEVENT_DBLCLICK:
        if (IsEnabled()) {
            Activate();
            Invalidate();
        }
        return;
    case UIEVENT_KEYDOWN:
        // On a disabled row Enter falls through to the owner.
        if (IsEnabled() && event.chKey == VK_RETURN) {
            Activate();
            Invalidate();
            if (m_pManager)
                m_pManager->SendNotify(this, DUI_MSGTYPE_RETURN);
            return;
        }
        break;
    case UIEVENT_BUTTONDOWN:
        if (IsEnabled() && m_pOwner) {
            // Ctrl toggles this row and leaves the other selected rows alone; a plain press goes
            // through SelectItem instead.
            if ((event.wKeyState & MK_CONTROL) != 0) {
                if (m_bSelected)
                    m_pOwner->UnSelectItem(m_iIndex);
                else
                    m_pOwner->SelectMultiItem(m_iIndex, true);
            } else {
                m_pOwner->SelectItem(m_iIndex, true);
            }
        }
        return;
    case UIEVENT_BUTTONUP:
        // Selection is made on the press and the click is reported on the release, so a listener
        // finds the row already selected.
        if (IsEnabled() && m_pManager)
            m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMCLICK);
        return;
    case UIEVENT_MOUSEMOVE:
        return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        TrackHotState(event, m_uButtonState);
        return;
    case UIEVENT_TIMER:
        if (m_pManager)
            m_pManager->SendNotify(this, DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
        return;
    case UIEVENT_CONTEXTMENU:
        if (IsContextMenuUsed()) {
            if (m_pManager)
                m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
            return;
        }
        break;
    default:
        break;
    }
    // Keys other than Enter and the mouse wheel get here, so the list can still navigate and
    // scroll while the row has the input.
    if (m_pOwner)
        m_pOwner->DoEvent(event);
    else
        CHorizontalLayoutUI::DoEvent(event);
}

void CComboEditContainerElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    // The row takes its look from its list; images of its own are not used.
    if (_tcsicmp(pstrName, _T("normalimage")) == 0 || _tcsicmp(pstrName, _T("hotimage")) == 0 ||
        _tcsicmp(pstrName, _T("selectedimage")) == 0)
        return;
    CListContainerElementUI::SetAttribute(pstrName, pstrValue);
}

void CComboEditContainerElementUI::PaintStatusImage(HDC) {}

void CComboEditContainerElementUI::Notify(TNotifyUI& msg) {
    // A selection change counts from any sender, "return" only from the delay edit. The null test
    // keeps a message without a sender from matching an m_pDelayEdit that is not set.
    if (msg.sType == DUI_MSGTYPE_SELECTCHANGED)
        m_sLastNotify = msg.sType;
    else if (msg.sType == DUI_MSGTYPE_RETURN && msg.pSender && msg.pSender == m_pDelayEdit)
        m_sLastNotify = msg.sType;
}

} // namespace DuiLib
