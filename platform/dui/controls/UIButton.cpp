/*
 * Turns mouse and keyboard events into button states and clicks, and paints colours, text and
 * images to match. DoEvent keeps the pushed, captured and hot flags in m_uButtonState, and the
 * paint methods read that same field to choose what to draw. Mouse clicks and the space and return
 * keys both end in Activate, which sends the click notification and then selects the bound tab
 * page. Attributes by name are tried against the button's own tables first and go on to the label
 * when none matches.
 */
#include "dui/controls/UIButton.h"

#include "dui/core/UIAttribute.h"
#include "dui/core/UIManager.h"
#include "dui/render/UIRender.h"
#include "dui/layout/UITabLayout.h"

namespace DuiLib {

CButtonUI::CButtonUI() {
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
}

LPCTSTR CButtonUI::GetClass() const {
    return _T("ButtonUI");
}

LPVOID CButtonUI::GetInterface(LPCTSTR pstrName) {
    if (NameCompare(pstrName, _T("Button")) == 0)
        return static_cast<CButtonUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

// The tab stop depends only on the keyboard setting, the cursor flag only on the enabled state.
UINT CButtonUI::GetControlFlags() const {
    return (IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0) | (IsEnabled() ? UIFLAG_SETCURSOR : 0);
}

bool CButtonUI::Activate() {
    // The base class can refuse the activation; then neither the notification nor the tab
    // selection happens.
    if (!CControlUI::Activate())
        return false;
    if (m_pManager != nullptr) {
        // The click goes out before the bound page is selected, so a handler that runs during the
        // call still finds the old page showing.
        m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
        BindTriggerTabSel();
    }
    return true;
}

void CButtonUI::OnEnabledChanged() {
    CControlUI::OnEnabledChanged();
    // Dropping all flags also ends a press in progress: the later button-up finds no captured flag
    // and does not click.
    if (!IsEnabled())
        m_uButtonState = 0;
}

// Cases that return keep the event from the label; cases that break let CLabelUI::DoEvent handle
// it as well.
void CButtonUI::DoEvent(TEventUI& event) {
    if (PassOnIgnoredMouseEvent<CLabelUI>(event))
        return;
    switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
        Invalidate();
        break;
    case UIEVENT_KEYDOWN:
        // Other keys, and these two on a disabled button, fall through to the label.
        if (IsKeyboardEnabled() && IsEnabled() && (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) {
            Activate();
            return;
        }
        break;
    case UIEVENT_BUTTONDOWN:
    // The second press of a quick double click arrives as a double-click event, so it is handled
    // as a press; otherwise every second fast click would be lost.
    case UIEVENT_DBLCLICK:
        if (::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
            // Captured means that the press began on this button and lasts until button-up; pushed
            // means that the pointer is over the button as well.
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            Invalidate();
        }
        return;
    case UIEVENT_MOUSEMOVE:
        // While the press lasts, dragging off the button releases its pushed look and dragging
        // back restores it. Without a press, moves change nothing here.
        if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
            if (::PtInRect(&m_rcItem, event.ptMouse))
                m_uButtonState |= UISTATE_PUSHED;
            else
                m_uButtonState &= ~UISTATE_PUSHED;
            Invalidate();
        }
        return;
    case UIEVENT_BUTTONUP:
        if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
            // Both flags are cleared before Activate, so code run by the click already sees a
            // button that is not pressed.
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
            // Releasing outside the button cancels the click.
            if (::PtInRect(&m_rcItem, event.ptMouse))
                Activate();
        }
        return;
    case UIEVENT_CONTEXTMENU:
        if (IsContextMenuUsed() && m_pManager != nullptr) {
            m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
        }
        return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        TrackHotState(event, m_uButtonState);
        break;
    case UIEVENT_SETCURSOR:
        ::SetCursor(::LoadCursor(nullptr, m_wCursor ? MAKEINTRESOURCE(m_wCursor) : IDC_HAND));
        return;
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

LPCTSTR CButtonUI::GetNormalImage() const {
    return m_images.Get(CStateImages::kNormal);
}
void CButtonUI::SetNormalImage(LPCTSTR pStrImage) {
    m_images.Set(CStateImages::kNormal, pStrImage);
    Invalidate();
}
LPCTSTR CButtonUI::GetHotImage() const {
    return m_images.Get(CStateImages::kHot);
}
void CButtonUI::SetHotImage(LPCTSTR pStrImage) {
    m_images.Set(CStateImages::kHot, pStrImage);
    Invalidate();
}
LPCTSTR CButtonUI::GetPushedImage() const {
    return m_images.Get(CStateImages::kPushed);
}
void CButtonUI::SetPushedImage(LPCTSTR pStrImage) {
    m_images.Set(CStateImages::kPushed, pStrImage);
    Invalidate();
}
LPCTSTR CButtonUI::GetFocusedImage() const {
    return m_images.Get(CStateImages::kFocused);
}
void CButtonUI::SetFocusedImage(LPCTSTR pStrImage) {
    m_images.Set(CStateImages::kFocused, pStrImage);
    Invalidate();
}
LPCTSTR CButtonUI::GetDisabledImage() const {
    return m_images.Get(CStateImages::kDisabled);
}
void CButtonUI::SetDisabledImage(LPCTSTR pStrImage) {
    m_images.Set(CStateImages::kDisabled, pStrImage);
    Invalidate();
}
LPCTSTR CButtonUI::GetForeImage() const {
    return m_sForeImage;
}
void CButtonUI::SetForeImage(LPCTSTR pStrImage) {
    m_sForeImage = pStrImage;
    Invalidate();
}
LPCTSTR CButtonUI::GetHotForeImage() const {
    return m_sHotForeImage;
}
void CButtonUI::SetHotForeImage(LPCTSTR pStrImage) {
    m_sHotForeImage = pStrImage;
    Invalidate();
}

void CButtonUI::SetHotBkColor(DWORD dwColor) {
    m_dwHotBkColor = dwColor;
}
DWORD CButtonUI::GetHotBkColor() const {
    return m_dwHotBkColor;
}
void CButtonUI::SetPushedBkColor(DWORD dwColor) {
    m_dwPushedBkColor = dwColor;
}
DWORD CButtonUI::GetPushedBkColor() const {
    return m_dwPushedBkColor;
}
void CButtonUI::SetDisabledBkColor(DWORD dwColor) {
    m_dwDisabledBkColor = dwColor;
}
DWORD CButtonUI::GetDisabledBkColor() const {
    return m_dwDisabledBkColor;
}
void CButtonUI::SetHotTextColor(DWORD dwColor) {
    m_dwHotTextColor = dwColor;
}
DWORD CButtonUI::GetHotTextColor() const {
    return m_dwHotTextColor;
}
void CButtonUI::SetPushedTextColor(DWORD dwColor) {
    m_dwPushedTextColor = dwColor;
}
DWORD CButtonUI::GetPushedTextColor() const {
    return m_dwPushedTextColor;
}
void CButtonUI::SetFocusedTextColor(DWORD dwColor) {
    m_dwFocusedTextColor = dwColor;
}
DWORD CButtonUI::GetFocusedTextColor() const {
    return m_dwFocusedTextColor;
}

void CButtonUI::BindTabIndex(int iTabIndex) {
    // Any negative index is stored as -1, the value that means no page is bound.
    m_iBindTabIndex = iTabIndex >= 0 ? iTabIndex : -1;
}
void CButtonUI::BindTabLayoutName(LPCTSTR pTabLayoutName) {
    // A null name becomes an empty one, which BindTriggerTabSel treats as no binding.
    m_sBindTabLayoutName = pTabLayoutName != nullptr ? pTabLayoutName : _T("");
}

void CButtonUI::BindTriggerTabSel(int iSetSelectIndex, bool bTriggerEvent) {
    if (m_pManager == nullptr || m_sBindTabLayoutName.IsEmpty())
        return;
    // An index passed by the caller wins over the bound one: with page 2 bound, a call without
    // arguments selects page 2 and a call with 0 selects page 0.
    int iIndex = iSetSelectIndex >= 0 ? iSetSelectIndex : m_iBindTabIndex;
    if (iIndex < 0)
        return;
    CControlUI* pControl = m_pManager->FindControl(m_sBindTabLayoutName);
    if (pControl == nullptr)
        return;
    // The name may belong to some other kind of control, so the control is asked for its tab
    // layout interface before the cast; without one the call does nothing.
    auto* pTab = static_cast<CTabLayoutUI*>(pControl->GetInterface(_T("TabLayout")));
    if (pTab != nullptr)
        pTab->SelectItem(iIndex, bTriggerEvent);
}

void CButtonUI::RemoveBindTabIndex() {
    // Clearing the name alone already stops the selection, since even an explicit index needs a
    // layout to act on.
    m_iBindTabIndex = -1;
    m_sBindTabLayoutName.Empty();
}
int CButtonUI::GetBindTabLayoutIndex() const {
    return m_iBindTabIndex;
}
LPCTSTR CButtonUI::GetBindTabLayoutName() const {
    return m_sBindTabLayoutName;
}

// Returns true for a name it knows, whatever becomes of the value, so that SetAttribute does not
// offer the same name to the label a second time. Matching goes from the state images to the fore
// images, the colours and last the tab binding.
bool CButtonUI::SetButtonAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    struct ImageAttr {
        LPCTSTR name;
        CDuiString CButtonUI::*member;
    };
    if (m_images.SetAttribute(pstrName, pstrValue)) {
        Invalidate();
        return true;
    }
    // Each row pairs an attribute name with the member it fills, so a further image needs only a
    // new row. The pushed fore image has no setter in this class and is set by its attribute.
    static const ImageAttr kImages[] = {
        {_T("foreimage"), &CButtonUI::m_sForeImage},
        {_T("hotforeimage"), &CButtonUI::m_sHotForeImage},
        {_T("pushedforeimage"), &CButtonUI::m_sPushedForeImage},
    };
    for (const ImageAttr& a : kImages) {
        if (NameCompare(pstrName, a.name) == 0) {
            this->*a.member = pstrValue;
            Invalidate();
            return true;
        }
    }
    struct ColorAttr {
        LPCTSTR name;
        DWORD CButtonUI::*member;
    };
    static const ColorAttr kColors[] = {
        {_T("hotbkcolor"), &CButtonUI::m_dwHotBkColor},
        {_T("pushedbkcolor"), &CButtonUI::m_dwPushedBkColor},
        {_T("disabledbkcolor"), &CButtonUI::m_dwDisabledBkColor},
        {_T("hottextcolor"), &CButtonUI::m_dwHotTextColor},
        {_T("pushedtextcolor"), &CButtonUI::m_dwPushedTextColor},
        {_T("focusedtextcolor"), &CButtonUI::m_dwFocusedTextColor},
    };
    for (const ColorAttr& a : kColors) {
        if (NameCompare(pstrName, a.name) == 0) {
            // The lambda receives the parsed colour and writes it through the member pointer of
            // the matching row.
            ApplyAttribute(ParseColor, GetClass(), pstrName, pstrValue,
                           [&](DWORD c) { this->*a.member = c; });
            return true;
        }
    }
    if (NameCompare(pstrName, _T("bindtabindex")) == 0) {
        ApplyAttribute(ParseInt, GetClass(), pstrName, pstrValue, [&](int n) { BindTabIndex(n); });
        return true;
    }
    if (NameCompare(pstrName, _T("bindtablayoutname")) == 0) {
        BindTabLayoutName(pstrValue);
        return true;
    }
    return false;
}

void CButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (SetButtonAttribute(pstrName, pstrValue))
        return;
    CLabelUI::SetAttribute(pstrName, pstrValue);
}

void CButtonUI::PaintBkColor(HDC hDC) {
    DWORD dwColor = 0;
    // Disabled comes before pushed and pushed before hot, and only the first state that applies is
    // looked at. A pushed button without a pushed colour therefore shows the label's background,
    // even if a hot colour is set.
    if (!IsEnabled())
        dwColor = m_dwDisabledBkColor;
    else if ((m_uButtonState & UISTATE_PUSHED) != 0)
        dwColor = m_dwPushedBkColor;
    else if ((m_uButtonState & UISTATE_HOT) != 0)
        dwColor = m_dwHotBkColor;
    // A colour of 0 counts as not set.
    if (dwColor != 0) {
        CRenderEngine::DrawColor(hDC, m_rcItem, dwColor);
        return;
    }
    CLabelUI::PaintBkColor(hDC);
}

void CButtonUI::PaintText(HDC hDC) {
    if (m_pManager == nullptr)
        return;
    // The focus events only ask for a repaint; the focused flag itself is brought up to date here.
    if (IsFocused())
        m_uButtonState |= UISTATE_FOCUSED;
    else
        m_uButtonState &= ~UISTATE_FOCUSED;
    DWORD dwColor = 0;
    if (!IsEnabled())
        dwColor = m_dwDisabledTextColor != 0 ? m_dwDisabledTextColor : m_pManager->GetDefaultDisabledColor();
    else if ((m_uButtonState & UISTATE_PUSHED) != 0)
        dwColor = m_dwPushedTextColor;
    else if ((m_uButtonState & UISTATE_HOT) != 0)
        dwColor = m_dwHotTextColor;
    else if ((m_uButtonState & UISTATE_FOCUSED) != 0)
        dwColor = m_dwFocusedTextColor;
    // A state without its own colour uses the normal text colour, and if that is 0 too, the
    // manager's default.
    if (dwColor == 0)
        dwColor = m_dwTextColor != 0 ? m_dwTextColor : m_pManager->GetDefaultFontColor();
    DrawTextIn(hDC, dwColor);
}

void CButtonUI::PaintStatusImage(HDC hDC) {
    // The state is stored back, so that PaintForeImage below works from the same flags as the
    // state image. The fore image is drawn second and so lies on top.
    m_uButtonState = CStateImages::StateOf(this, m_uButtonState);
    m_images.Paint(hDC, this, m_uButtonState);
    PaintForeImage(hDC);
}

void CButtonUI::PaintForeImage(HDC hDC) {
    if (!IsEnabled()) {
        // A disabled button's icon is faded, so that the button no longer looks active.
        if (!m_sForeImage.IsEmpty()) {
            // The fade setting can only be added to the descriptor form, so a bare name is wrapped
            // first: ok.png becomes file='ok.png' fade='80'. A string that already holds file=
            // just gets the setting appended.
            CDuiString faded =
                m_sForeImage.Find(_T("file=")) >= 0 ? m_sForeImage : _T("file='") + m_sForeImage + _T("'");
            faded += _T(" fade='80'");
            DrawImage(hDC, faded);
        }
        return;
    }
    // Unlike the colours, the images fall back step by step: a pushed button without a pushed
    // image takes the hot one if it is also hot, and otherwise the normal one.
    if ((m_uButtonState & UISTATE_PUSHED) != 0 && !m_sPushedForeImage.IsEmpty())
        DrawImage(hDC, m_sPushedForeImage);
    else if ((m_uButtonState & UISTATE_HOT) != 0 && !m_sHotForeImage.IsEmpty())
        DrawImage(hDC, m_sHotForeImage);
    else if (!m_sForeImage.IsEmpty())
        DrawImage(hDC, m_sForeImage);
}

} // namespace DuiLib
