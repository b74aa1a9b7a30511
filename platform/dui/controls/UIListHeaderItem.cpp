#include "dui/controls/UIListHeaderItem.h"

#include "dui/core/UIAttribute.h"
#include "dui/controls/UILabel.h"
#include "dui/core/UIManager.h"
#include "dui/render/UIRender.h"

namespace DuiLib {

CListHeaderItemUI::CListHeaderItemUI() = default;

LPCTSTR CListHeaderItemUI::GetClass() const {
    return _T("ListHeaderItemUI");
}

LPVOID CListHeaderItemUI::GetInterface(LPCTSTR pstrName) {
    if (NameCompare(pstrName, _T("ListHeaderItem")) == 0)
        return static_cast<CListHeaderItemUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

UINT CListHeaderItemUI::GetControlFlags() const {
    return IsEnabled() && m_iSepWidth != 0 ? UIFLAG_SETCURSOR : 0;
}

void CListHeaderItemUI::OnEnabledChanged() {
    CContainerUI::OnEnabledChanged();
    if (!IsEnabled())
        m_uButtonState = 0;
}

bool CListHeaderItemUI::IsDragable() const {
    return m_bDragable;
}
void CListHeaderItemUI::SetDragable(bool bDragable) {
    m_bDragable = bDragable;
    if (!m_bDragable)
        m_uButtonState &= ~UISTATE_CAPTURED;
}
int CListHeaderItemUI::GetSepWidth() const {
    return m_iSepWidth;
}
void CListHeaderItemUI::SetSepWidth(int iWidth) {
    m_iSepWidth = iWidth;
}
UINT CListHeaderItemUI::GetTextStyle() const {
    return m_uTextStyle;
}
void CListHeaderItemUI::SetTextStyle(UINT uStyle) {
    m_uTextStyle = uStyle;
    Invalidate();
}
DWORD CListHeaderItemUI::GetTextColor() const {
    return m_dwTextColor;
}
void CListHeaderItemUI::SetTextColor(DWORD dwTextColor) {
    m_dwTextColor = dwTextColor;
}
int CListHeaderItemUI::GetFont() const {
    return m_iFont;
}
void CListHeaderItemUI::SetFont(int index) {
    m_iFont = index;
}
RECT CListHeaderItemUI::GetTextPadding() const {
    return m_rcTextPadding;
}
void CListHeaderItemUI::SetTextPadding(RECT rc) {
    m_rcTextPadding = rc;
    Invalidate();
}
LPCTSTR CListHeaderItemUI::GetNormalImage() const {
    return m_images.Get(CStateImages::kNormal);
}
void CListHeaderItemUI::SetNormalImage(LPCTSTR pStrImage) {
    m_images.Set(CStateImages::kNormal, pStrImage);
    Invalidate();
}
LPCTSTR CListHeaderItemUI::GetHotImage() const {
    return m_images.Get(CStateImages::kHot);
}
void CListHeaderItemUI::SetHotImage(LPCTSTR pStrImage) {
    m_images.Set(CStateImages::kHot, pStrImage);
    Invalidate();
}
LPCTSTR CListHeaderItemUI::GetPushedImage() const {
    return m_images.Get(CStateImages::kPushed);
}
void CListHeaderItemUI::SetPushedImage(LPCTSTR pStrImage) {
    m_images.Set(CStateImages::kPushed, pStrImage);
    Invalidate();
}
LPCTSTR CListHeaderItemUI::GetSepImage() const {
    return m_sSepImage;
}
void CListHeaderItemUI::SetSepImage(LPCTSTR pStrImage) {
    m_sSepImage = pStrImage;
    Invalidate();
}

RECT CListHeaderItemUI::GetThumbRect() const {
    const int w = m_pManager != nullptr ? m_pManager->GetDPIObj()->Scale(m_iSepWidth) : m_iSepWidth;
    return {m_rcItem.right - w, m_rcItem.top, m_rcItem.right, m_rcItem.bottom};
}

void CListHeaderItemUI::DoEvent(TEventUI& event) {
    if (PassOnIgnoredMouseEvent<CContainerUI>(event))
        return;
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK: {
        if (!IsEnabled())
            return;
        RECT rcSep = GetThumbRect();
        if (m_iSepWidth > 0 && m_bDragable && ::PtInRect(&rcSep, event.ptMouse)) {
            m_uButtonState |= UISTATE_CAPTURED;
            m_ptLastMouse = event.ptMouse;
        } else {
            m_uButtonState |= UISTATE_PUSHED;
            Invalidate();
        }
        return;
    }
    case UIEVENT_BUTTONUP:
        if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
            m_uButtonState &= ~UISTATE_CAPTURED;
            if (GetParent() != nullptr)
                GetParent()->NeedParentUpdate();
        } else if ((m_uButtonState & UISTATE_PUSHED) != 0) {
            m_uButtonState &= ~UISTATE_PUSHED;
            Invalidate();
            if (::PtInRect(&m_rcItem, event.ptMouse) && m_pManager != nullptr) {
                m_pManager->SendNotify(this, DUI_MSGTYPE_HEADERCLICK);
            }
        }
        return;
    case UIEVENT_MOUSEMOVE:
        if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
            int cx = (m_rcItem.right - m_rcItem.left) + (event.ptMouse.x - m_ptLastMouse.x);
            const int cxMin =
                m_pManager != nullptr ? m_pManager->GetDPIObj()->Scale(m_iSepWidth) : m_iSepWidth;
            if (cx < cxMin)
                cx = cxMin;
            m_ptLastMouse = event.ptMouse;
            SetFixedWidth(m_pManager != nullptr ? MulDiv(cx, 96, m_pManager->GetDPIObj()->GetDPI()) : cx);
            if (GetParent() != nullptr)
                GetParent()->NeedParentUpdate();
        }
        return;
    case UIEVENT_SETCURSOR: {
        RECT rcSep = GetThumbRect();
        if (IsEnabled() && m_bDragable && ::PtInRect(&rcSep, event.ptMouse)) {
            ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
            return;
        }
        break;
    }
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        TrackHotState(event, m_uButtonState);
        break;
    default:
        break;
    }
    CContainerUI::DoEvent(event);
}

SIZE CListHeaderItemUI::EstimateSize(SIZE szAvailable) {
    if (m_cxyFixed.cy != 0 || m_pManager == nullptr)
        return CContainerUI::EstimateSize(szAvailable);
    SIZE sz = CContainerUI::EstimateSize(szAvailable);
    TFontInfo* pFont = m_iFont >= 0 ? m_pManager->GetFontInfo(m_iFont) : m_pManager->GetDefaultFontInfo();
    if (pFont != nullptr)
        sz.cy = pFont->tm.tmHeight + 14;
    return sz;
}

void CListHeaderItemUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (m_images.SetAttribute(pstrName, pstrValue)) {
        Invalidate();
        return;
    }
    if (SetLabelTextAttribute(m_uTextStyle, GetClass(), pstrName, pstrValue))
        return;
    if (NameCompare(pstrName, _T("dragable")) == 0) {
        ApplyAttribute(ParseBool, GetClass(), pstrName, pstrValue, [&](bool b) { SetDragable(b); });
    } else if (NameCompare(pstrName, _T("sepwidth")) == 0) {
        ApplyAttribute(ParseInt, GetClass(), pstrName, pstrValue, [&](int n) { SetSepWidth(n); });
    } else if (NameCompare(pstrName, _T("font")) == 0) {
        ApplyAttribute(ParseInt, GetClass(), pstrName, pstrValue, [&](int n) { SetFont(n); });
    } else if (NameCompare(pstrName, _T("textcolor")) == 0) {
        ApplyAttribute(ParseColor, GetClass(), pstrName, pstrValue, [&](DWORD c) { SetTextColor(c); });
    } else if (NameCompare(pstrName, _T("textpadding")) == 0) {
        ApplyAttribute(ParseRect, GetClass(), pstrName, pstrValue, [&](RECT rc) { SetTextPadding(rc); });
    } else if (NameCompare(pstrName, _T("sepimage")) == 0) {
        SetSepImage(pstrValue);
    } else {
        CContainerUI::SetAttribute(pstrName, pstrValue);
    }
}

void CListHeaderItemUI::PaintStatusImage(HDC hDC) {
    m_images.Paint(hDC, this, m_uButtonState);
    if (!m_sSepImage.IsEmpty()) {
        RECT rc = GetThumbRect();
        CDuiString sModify;
        sModify.Format(_T("dest='%d,%d,%d,%d'"), rc.left - m_rcItem.left, 0, rc.right - m_rcItem.left,
                       rc.bottom - rc.top);
        DrawImage(hDC, m_sSepImage, sModify);
    }
}

void CListHeaderItemUI::PaintText(HDC hDC) {
    if (m_pManager == nullptr)
        return;
    CDuiString sText = GetText();
    if (sText.IsEmpty())
        return;
    RECT rcPad = m_pManager->GetDPIObj()->Scale(m_rcTextPadding);
    RECT rc = {m_rcItem.left + rcPad.left, m_rcItem.top + rcPad.top, m_rcItem.right - rcPad.right,
               m_rcItem.bottom - rcPad.bottom};
    DWORD dwColor = m_dwTextColor != 0 ? m_dwTextColor : m_pManager->GetDefaultFontColor();
    CRenderEngine::DrawText(hDC, m_pManager, rc, sText, dwColor, m_iFont, m_uTextStyle);
}

} // namespace DuiLib
