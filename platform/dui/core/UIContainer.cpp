/*
 * Keeps an ordered list of child controls and carries layout, painting, searches, visibility and
 * enabled state down to them. Layout starts in SetPos or SetPosAlongAxis, which place the children
 * inside GetClientPos; the latter then lets ProcessScrollBar compare the needed size with the view
 * and, when a bar appears or goes, lay everything out again. Scrolling passes through
 * SetScrollPos, which shifts the children by the distance the bars moved. The bars are owned here
 * and kept outside the child list, so each operation handles them separately.
 */
#include "dui/core/UIContainer.h"

#include "dui/core/UIAttribute.h"
#include "dui/core/UIManager.h"
#include "dui/render/UIRenderClip.h"
#include "dui/controls/UIScrollBar.h"

#include <algorithm>
#include <cwchar>
#include <optional>

namespace DuiLib {

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
    // With the delay flag cleared, RemoveAll deletes the children at once instead of queueing them
    // with the manager. If auto-destroy is off the children stay alive; the scroll bars belong to
    // the container and go in either case.
    m_bDelayedDestroy = false;
    RemoveAll();
    delete m_pVerticalScrollBar;
    delete m_pHorizontalScrollBar;
}

LPCTSTR CContainerUI::GetClass() const { return _T("ContainerUI"); }

LPVOID CContainerUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && NameCompare(pstrName, _T("IContainer")) == 0) return static_cast<IContainerUI*>(this);
    if (pstrName && NameCompare(pstrName, _T("Container")) == 0) return static_cast<CContainerUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

CControlUI* CContainerUI::GetItemAt(int iIndex) const {
    if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return nullptr;
    return m_items[static_cast<size_t>(iIndex)];
}

// Answers -1 for anything that is not a direct child, which Remove, SetItemIndex and KeepInView
// use as their membership test. The pointer is compared but not followed, so a stale one can be
// looked up.
int CContainerUI::GetItemIndex(CControlUI* pControl) const {
    auto it = std::find(m_items.begin(), m_items.end(), pControl);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

bool CContainerUI::SetItemIndex(CControlUI* pControl, int iNewIndex) {
    int old = GetItemIndex(pControl);
    if (old < 0 || iNewIndex < 0 || iNewIndex >= GetCount()) return false;
    // iNewIndex is the position after the move: with A B C D, moving A to 2 gives B C A D. Because
    // the erase comes first, even the last index is a valid insert position.
    m_items.erase(m_items.begin() + old);
    m_items.insert(m_items.begin() + iNewIndex, pControl);
    NeedUpdate();
    return true;
}

int CContainerUI::GetCount() const { return static_cast<int>(m_items.size()); }

// The child is tied to the manager and to this parent before it joins the list, then takes on the
// container's state. A visible container asks for a new layout; a hidden one only marks the child
// hidden too.
bool CContainerUI::Add(CControlUI* pControl) {
    if (!pControl) return false;
    if (m_pManager) m_pManager->InitControls(pControl, this);
    else pControl->SetManager(nullptr, this, false);
    if (IsVisible()) NeedUpdate();
    else pControl->SetInternVisible(false);
    pControl->SetInternEnabled(IsEnabled());
    m_items.push_back(pControl);
    return true;
}

bool CContainerUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!pControl) return false;
    // An index equal to the count is accepted and appends.
    if (iIndex < 0 || iIndex > GetCount()) return false;
    if (m_pManager) m_pManager->InitControls(pControl, this);
    else pControl->SetManager(nullptr, this, false);
    if (IsVisible()) NeedUpdate();
    else pControl->SetInternVisible(false);
    pControl->SetInternEnabled(IsEnabled());
    m_items.insert(m_items.begin() + iIndex, pControl);
    return true;
}

bool CContainerUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    int i = GetItemIndex(pControl);
    if (i < 0) return false;
    return RemoveAt(i, bDoNotDestroy);
}

bool CContainerUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    CControlUI* pControl = GetItemAt(iIndex);
    if (!pControl) return false;
    // The child leaves the list before it is disposed of, so code that runs during its destruction
    // no longer finds it here. When it is not to be destroyed it stays alive for the caller and is
    // only passed to the manager's ReapObjects.
    m_items.erase(m_items.begin() + iIndex);
    NeedUpdate();
    if (!bDoNotDestroy && m_bAutoDestroy) {
        // A control removed while it handles its own event must outlive that event.
        if (m_bDelayedDestroy && m_pManager) m_pManager->AddDelayedCleanup(pControl);
        else delete pControl;
    } else if (m_pManager) {
        m_pManager->ReapObjects(pControl);
    }
    return true;
}

void CContainerUI::RemoveAll() {
    std::vector<CControlUI*> items;
    // Swapping first leaves m_items empty while the children are destroyed. A destructor that
    // calls back into the container then sees no half-deleted siblings and cannot disturb this
    // loop.
    items.swap(m_items);
    for (CControlUI* pControl : items) {
        if (m_bAutoDestroy) {
            if (m_bDelayedDestroy && m_pManager) m_pManager->AddDelayedCleanup(pControl);
            else delete pControl;
        } else if (m_pManager) {
            m_pManager->ReapObjects(pControl);
        }
    }
    if (!items.empty()) NeedUpdate();
}

void CContainerUI::DoEvent(TEventUI& event) {
    if (PassOnIgnoredMouseEvent<CControlUI>(event))
        return;
    if (event.Type == UIEVENT_SETFOCUS) {
        m_bFocused = true;
        return;
    }
    if (event.Type == UIEVENT_KILLFOCUS) {
        m_bFocused = false;
        return;
    }
    // The vertical bar has priority for the wheel: the horizontal one is driven by it only when no
    // vertical bar is both shown and enabled. Wheel codes other than the two line steps go on to
    // the base class.
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible() && m_pVerticalScrollBar->IsEnabled()) {
        if (event.Type == UIEVENT_SCROLLWHEEL) {
            // Scrolling by wheel ends the hold EnsureVisible placed on a child; otherwise the next
            // layout would pull the view back to it.
            m_pKeepInView = nullptr;
            switch (LOWORD(event.wParam)) {
            case SB_LINEUP: LineUp(); return;
            case SB_LINEDOWN: LineDown(); return;
            default: break;
            }
        }
    } else if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible() &&
               m_pHorizontalScrollBar->IsEnabled()) {
        if (event.Type == UIEVENT_SCROLLWHEEL) {
            m_pKeepInView = nullptr;
            switch (LOWORD(event.wParam)) {
            case SB_LINEUP: LineLeft(); return;
            case SB_LINEDOWN: LineRight(); return;
            default: break;
            }
        }
    }
    CControlUI::DoEvent(event);
}

// The base call has to come first, because the children are given the resulting IsVisible() and
// not the argument.
void CContainerUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible) return;
    CControlUI::SetVisible(bVisible);
    for (CControlUI* p : m_items) p->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool bVisible) {
    CControlUI::SetInternVisible(bVisible);
    if (m_items.empty()) return;
    for (CControlUI* p : m_items) p->SetInternVisible(IsVisible());
}

void CContainerUI::OnEnabledChanged() {
    CControlUI::OnEnabledChanged();
    // Read after the base has handled the change, then passed to bars and children alike, so that
    // nested containers can carry it further down.
    bool bEnabled = IsEnabled();
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetInternEnabled(bEnabled);
    if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetInternEnabled(bEnabled);
    for (CControlUI* p : m_items) p->SetInternEnabled(bEnabled);
}

// The children are not told. FindControl consults this setting for the container itself during hit
// tests, and SetMouseChildEnabled is the switch that covers the children.
void CContainerUI::SetMouseEnabled(bool bEnable) {
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetMouseEnabled(bEnable);
    if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetMouseEnabled(bEnable);
    CControlUI::SetMouseEnabled(bEnable);
}

RECT CContainerUI::GetInset() const {
    // The member keeps the unscaled value and only a copy is scaled, so repeated reads do not
    // compound and a change of scale needs no rewrite. GetChildPadding and GetScrollStepSize
    // follow the same rule.
    RECT rc = m_rcInset;
    if (m_pManager) m_pManager->GetDPIObj()->Scale(&rc);
    return rc;
}
void CContainerUI::SetInset(RECT rcInset) {
    m_rcInset = rcInset;
    NeedUpdate();
}
int CContainerUI::GetChildPadding() const {
    return m_pManager ? m_pManager->GetDPIObj()->Scale(m_iChildPadding) : m_iChildPadding;
}
void CContainerUI::SetChildPadding(int iPadding) {
    m_iChildPadding = iPadding;
    NeedUpdate();
}
UINT CContainerUI::GetChildAlign() const { return m_iChildAlign; }
void CContainerUI::SetChildAlign(UINT iAlign) {
    m_iChildAlign = iAlign;
    NeedUpdate();
}
UINT CContainerUI::GetChildVAlign() const { return m_iChildVAlign; }
void CContainerUI::SetChildVAlign(UINT iVAlign) {
    m_iChildVAlign = iVAlign;
    NeedUpdate();
}
bool CContainerUI::IsAutoDestroy() const { return m_bAutoDestroy; }
void CContainerUI::SetAutoDestroy(bool bAuto) { m_bAutoDestroy = bAuto; }
bool CContainerUI::IsDelayedDestroy() const { return m_bDelayedDestroy; }
// The delay takes effect only while a manager is set, since the manager holds the queue; without
// one a removed child is deleted directly.
void CContainerUI::SetDelayedDestroy(bool bDelayed) { m_bDelayedDestroy = bDelayed; }
bool CContainerUI::IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
void CContainerUI::SetMouseChildEnabled(bool bEnable) { m_bMouseChildEnabled = bEnable; }

// The start index is itself a candidate, and the walk ends at the first visible, enabled child
// that is a list item, or with -1. An index out of range is pulled in: among 10 children, -5
// starts at 0 and 99 starts at 9.
int CContainerUI::FindSelectable(int iIndex, bool bForward) const {
    if (m_items.empty()) return -1;
    int n = GetCount();
    iIndex = std::max(0, std::min(iIndex, n - 1));
    if (bForward) {
        for (int i = iIndex; i < n; ++i) {
            CControlUI* p = m_items[static_cast<size_t>(i)];
            if (p->GetInterface(_T("ListItem")) && p->IsVisible() && p->IsEnabled()) return i;
        }
        return -1;
    }
    for (int i = iIndex; i >= 0; --i) {
        CControlUI* p = m_items[static_cast<size_t>(i)];
        if (p->GetInterface(_T("ListItem")) && p->IsVisible() && p->IsEnabled()) return i;
    }
    return -1;
}

// Takes the scaled inset and the thickness of the bars now shown off the item rectangle. A width
// of 0 to 200 with insets of 5 and a vertical bar of 10 leaves 5 to 185. The result changes as
// soon as a bar appears or goes, so a rectangle fetched earlier must not be reused after that.
RECT CContainerUI::GetClientPos() const {
    RECT rc = m_rcItem;
    RECT inset = GetInset();
    rc.left += inset.left;
    rc.top += inset.top;
    rc.right -= inset.right;
    rc.bottom -= inset.bottom;
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) rc.right -= m_pVerticalScrollBar->GetFixedWidth();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        rc.bottom -= m_pHorizontalScrollBar->GetFixedHeight();
    return rc;
}

void CContainerUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // The base goes first because GetClientPos works from m_rcItem. Each non-float child then gets
    // the whole client area less its own padding, so siblings lie on top of one another here;
    // SetPosAlongAxis is the variant that lines them up.
    CControlUI::SetPos(rc, bNeedInvalidate);
    if (m_items.empty()) return;
    rc = GetClientPos();
    for (size_t it = 0; it < m_items.size(); ++it) {
        CControlUI* pControl = m_items[it];
        if (!pControl->IsVisible()) continue;
        if (pControl->IsFloat()) {
            SetFloatPos(static_cast<int>(it));
        } else {
            RECT rcCtrl = rc;
            RECT pad = pControl->GetPadding();
            rcCtrl.left += pad.left;
            rcCtrl.top += pad.top;
            rcCtrl.right -= pad.right;
            rcCtrl.bottom -= pad.bottom;
            pControl->SetPos(rcCtrl, false);
        }
    }
}

void CContainerUI::Move(SIZE szOffset, bool bNeedInvalidate) {
    // The move is a SetPos at the new place, which lays the children and the scroll bars out there;
    // moving them once more would shift every nested container's contents twice.
    CControlUI::Move(szOffset, bNeedInvalidate);
}

// A false result means pStopControl was reached and the caller has to stop as well; true means
// carry on, even when nothing needed painting. Children are painted in list order and the bars
// after them, so later ones cover earlier ones.
bool CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    RECT rcTemp;
    if (!::IntersectRect(&rcTemp, &rcPaint, &m_rcItem)) return true;
    CRenderClip clip(hDC, rcTemp);
    if (!CControlUI::DoPaint(hDC, rcTemp, pStopControl)) return false;
    if (!m_items.empty()) {
        RECT rc = GetClientPos();
        RECT rcClient;
        // Kept as a flag instead of an early exit: when only the inset or bar strips need painting
        // the client part is empty, yet float children and bars may still have to be drawn.
        bool clientVisible = ::IntersectRect(&rcClient, &rcTemp, &rc) != FALSE;
        // Every non-float child paints clipped to the client area: the clip is set once for a run of
        // them and lifted for a float child, not saved and restored around each child.
        std::optional<CRenderClip> clientClip;
        for (CControlUI* pControl : m_items) {
            if (pControl == pStopControl) return false;
            if (!pControl->IsVisible()) continue;
            const RECT& rcItem = pControl->GetPos();
            RECT rcChild;
            if (pControl->IsFloat()) {
                // Float children are placed against the item rectangle, so they may lie over the
                // inset or a bar strip, and rcTemp is their only limit.
                if (!::IntersectRect(&rcChild, &rcTemp, &rcItem)) continue;
                clientClip.reset();
                if (!pControl->Paint(hDC, rcTemp, pStopControl)) return false;
            } else {
                if (!clientVisible || !::IntersectRect(&rcChild, &rcClient, &rcItem)) continue;
                if (!clientClip) clientClip.emplace(hDC, rcClient);
                if (!pControl->Paint(hDC, rcClient, pStopControl)) return false;
            }
        }
    }
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) {
        if (m_pVerticalScrollBar == pStopControl) return false;
        m_pVerticalScrollBar->Paint(hDC, rcTemp, pStopControl);
    }
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) {
        if (m_pHorizontalScrollBar == pStopControl) return false;
        m_pHorizontalScrollBar->Paint(hDC, rcTemp, pStopControl);
    }
    return true;
}

void CContainerUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    auto is = [pstrName](LPCTSTR n) { return NameCompare(pstrName, n) == 0; };
    // Each branch returns through this before its setter runs, so a malformed value is reported
    // and the earlier setting stays in force.
    auto bad = [&]() { ReportBadAttributeValue(GetClass(), pstrName, pstrValue); };
    RECT rc;
    int n;
    bool b;
    UINT u;
    if (is(_T("inset"))) {
        if (!ParseRect(pstrValue, rc)) return bad();
        SetInset(rc);
    } else if (is(_T("mousechild"))) {
        if (!ParseBool(pstrValue, b)) return bad();
        SetMouseChildEnabled(b);
    } else if (is(_T("vscrollbar")) || is(_T("hscrollbar"))) {
        if (!ParseBool(pstrValue, b)) return bad();
        // EnableScrollBar takes the wanted state of both bars, so the present state of the other
        // one is passed along; a plain false would delete it.
        if (is(_T("vscrollbar"))) EnableScrollBar(b, m_pHorizontalScrollBar != nullptr);
        else EnableScrollBar(m_pVerticalScrollBar != nullptr, b);
    } else if (is(_T("vscrollbarstyle"))) {
        m_sVerticalScrollBarStyle = pstrValue;
        EnableScrollBar(true, m_pHorizontalScrollBar != nullptr);
        // EnableScrollBar applies the stored style only to a bar it has just created, so this call
        // is what reaches a bar that already existed.
        if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetAttributeList(pstrValue);
    } else if (is(_T("hscrollbarstyle"))) {
        m_sHorizontalScrollBarStyle = pstrValue;
        EnableScrollBar(m_pVerticalScrollBar != nullptr, true);
        if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetAttributeList(pstrValue);
    } else if (is(_T("childpadding"))) {
        if (!ParseInt(pstrValue, n)) return bad();
        SetChildPadding(n);
    } else if (is(_T("childalign"))) {
        if (!ParseAlign(pstrValue, u)) return bad();
        SetChildAlign(u);
    } else if (is(_T("childvalign"))) {
        if (!ParseVAlign(pstrValue, u)) return bad();
        SetChildVAlign(u);
    } else if (is(_T("scrollstepsize"))) {
        if (!ParseInt(pstrValue, n)) return bad();
        SetScrollStepSize(n);
    } else {
        CControlUI::SetAttribute(pstrName, pstrValue);
    }
}

void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    // Children and bars get this container as their parent; pParent is the container's own.
    for (CControlUI* p : m_items) p->SetManager(pManager, this, bInit);
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetManager(pManager, this, bInit);
    if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetManager(pManager, this, bInit);
    CControlUI::SetManager(pManager, pParent, bInit);
}

// The search asks the container first if UIFIND_ME_FIRST is set, then the bars, then the children,
// and otherwise the container last. With UIFIND_HITTEST pData must point to a POINT, because it is
// dereferenced as one here.
CControlUI* CContainerUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
    if ((uFlags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
    if ((uFlags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
    if ((uFlags & UIFIND_HITTEST) != 0 && !::PtInRect(&m_rcItem, *static_cast<LPPOINT>(pData))) return nullptr;
    CControlUI* pResult = nullptr;
    if ((uFlags & UIFIND_ME_FIRST) != 0) {
        // A container with the mouse disabled does not answer a hit test itself, but its bars and
        // children are still searched.
        if ((uFlags & UIFIND_HITTEST) == 0 || IsMouseEnabled()) pResult = Proc(this, pData);
        if (pResult) return pResult;
    }
    if (m_pVerticalScrollBar) pResult = m_pVerticalScrollBar->FindControl(Proc, pData, uFlags);
    if (pResult) return pResult;
    if (m_pHorizontalScrollBar) pResult = m_pHorizontalScrollBar->FindControl(Proc, pData, uFlags);
    if (pResult) return pResult;
    // With child mouse input off, the container answers in place of its children. The bars were
    // searched above, so they keep receiving the mouse.
    if ((uFlags & UIFIND_HITTEST) != 0 && !m_bMouseChildEnabled) {
        return IsMouseEnabled() ? Proc(this, pData) : nullptr;
    }
    RECT rc = GetClientPos();
    auto visit = [&](CControlUI* pControl) -> CControlUI* {
        // A non-float child scrolled partly out of view still has a rectangle that extends under
        // the inset or a bar. The client test stops it from being hit there, while float children
        // may be hit anywhere in the container.
        if ((uFlags & UIFIND_HITTEST) != 0 && !pControl->IsFloat() &&
            !::PtInRect(&rc, *static_cast<LPPOINT>(pData))) {
            return nullptr;
        }
        return pControl->FindControl(Proc, pData, uFlags);
    };
    // Hit tests go from the last child, which is painted on top, to the first.
    if ((uFlags & (UIFIND_TOP_FIRST | UIFIND_HITTEST)) != 0) {
        for (auto it = m_items.rbegin(); it != m_items.rend() && !pResult; ++it) pResult = visit(*it);
    } else {
        for (auto it = m_items.begin(); it != m_items.end() && !pResult; ++it) pResult = visit(*it);
    }
    if (!pResult && (uFlags & UIFIND_ME_FIRST) == 0) {
        if ((uFlags & UIFIND_HITTEST) == 0 || IsMouseEnabled()) pResult = Proc(this, pData);
    }
    return pResult;
}

namespace {

CControlUI* CALLBACK FindByName(CControlUI* pThis, LPVOID pData) {
    LPCTSTR pstrName = static_cast<LPCTSTR>(pData);
    return pThis->GetName() == pstrName ? pThis : nullptr;
}

} // namespace

// The container itself is not considered, only its children and what their own FindControl
// reaches; the first match in list order wins.
CControlUI* CContainerUI::FindSubControl(LPCTSTR pstrSubControlName) {
    if (!pstrSubControlName) return nullptr;
    for (CControlUI* p : m_items) {
        CControlUI* r = p->FindControl(FindByName, const_cast<LPTSTR>(pstrSubControlName), UIFIND_ALL);
        if (r) return r;
    }
    return nullptr;
}

// A hidden bar counts as 0, so whatever position it still holds does not shift the layout.
SIZE CContainerUI::GetScrollPos() const {
    SIZE sz = {0, 0};
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) sz.cy = m_pVerticalScrollBar->GetScrollPos();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        sz.cx = m_pHorizontalScrollBar->GetScrollPos();
    return sz;
}

SIZE CContainerUI::GetScrollRange() const {
    SIZE sz = {0, 0};
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) sz.cy = m_pVerticalScrollBar->GetScrollRange();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        sz.cx = m_pHorizontalScrollBar->GetScrollRange();
    return sz;
}

// The distance is taken from the position read back from each bar, because the bar may settle on
// another value than the one asked for. If the vertical bar goes from 30 to 50, cy is 20 and the
// children move by -20. Float children stay where they are.
void CContainerUI::SetScrollPos(SIZE szPos, bool bMsg) {
    int cx = 0, cy = 0;
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) {
        int iLastScrollPos = m_pVerticalScrollBar->GetScrollPos();
        m_pVerticalScrollBar->SetScrollPos(szPos.cy);
        cy = m_pVerticalScrollBar->GetScrollPos() - iLastScrollPos;
    }
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) {
        int iLastScrollPos = m_pHorizontalScrollBar->GetScrollPos();
        m_pHorizontalScrollBar->SetScrollPos(szPos.cx);
        cx = m_pHorizontalScrollBar->GetScrollPos() - iLastScrollPos;
    }
    // Without real movement there is neither a repaint nor a notification, for instance at the end
    // of the range.
    if (cx == 0 && cy == 0) return;
    SIZE offset = {-cx, -cy};
    for (CControlUI* p : m_items) {
        if (p->IsVisible() && !p->IsFloat()) p->Move(offset, false);
    }
    Invalidate();
    // The notification carries the distances moved, not the new positions.
    if (bMsg && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_SCROLL, static_cast<WPARAM>(cx), cy);
}

void CContainerUI::SetScrollStepSize(int nSize) {
    // Zero and negative steps are ignored and the former step stays.
    if (nSize > 0) m_nScrollStepSize = nSize;
}
int CContainerUI::GetScrollStepSize() const {
    return m_pManager ? m_pManager->GetDPIObj()->Scale(m_nScrollStepSize) : m_nScrollStepSize;
}

namespace {
int DefaultLine(CPaintManagerUI* pManager, int step) {
    // The fallback for a step that is not positive is the default font's height plus 8, so 24 for
    // a height of 16, or 8 when no usable font is found.
    if (step > 0) return step;
    int cy = 8;
    if (pManager) {
        TFontInfo* f = pManager->GetDefaultFontInfo();
        if (f && f->tm.tmHeight > 0) cy = f->tm.tmHeight + 8;
    }
    return cy;
}
} // namespace

// The line, page and end commands below all work alike: they read both positions, change one axis
// and leave the limits to the bar that SetScrollPos calls.
void CContainerUI::LineUp() {
    SIZE sz = GetScrollPos();
    sz.cy -= DefaultLine(m_pManager, GetScrollStepSize());
    SetScrollPos(sz);
}
void CContainerUI::LineDown() {
    SIZE sz = GetScrollPos();
    sz.cy += DefaultLine(m_pManager, GetScrollStepSize());
    SetScrollPos(sz);
}
void CContainerUI::PageUp() {
    SIZE sz = GetScrollPos();
    RECT rc = GetClientPos();
    // At least 1, because insets larger than the control would make the height zero or negative,
    // and a negative page would scroll the wrong way.
    sz.cy -= std::max<LONG>(rc.bottom - rc.top, 1);
    SetScrollPos(sz);
}
void CContainerUI::PageDown() {
    SIZE sz = GetScrollPos();
    RECT rc = GetClientPos();
    sz.cy += std::max<LONG>(rc.bottom - rc.top, 1);
    SetScrollPos(sz);
}
void CContainerUI::HomeUp() {
    SIZE sz = GetScrollPos();
    sz.cy = 0;
    SetScrollPos(sz);
}
void CContainerUI::EndDown() {
    SIZE sz = GetScrollPos();
    // The range is the largest position, not the content length: ProcessScrollBar sets it to the
    // needed size minus the view.
    sz.cy = GetScrollRange().cy;
    SetScrollPos(sz);
}
void CContainerUI::LineLeft() {
    SIZE sz = GetScrollPos();
    sz.cx -= DefaultLine(m_pManager, GetScrollStepSize());
    SetScrollPos(sz);
}
void CContainerUI::LineRight() {
    SIZE sz = GetScrollPos();
    sz.cx += DefaultLine(m_pManager, GetScrollStepSize());
    SetScrollPos(sz);
}
void CContainerUI::PageLeft() {
    SIZE sz = GetScrollPos();
    RECT rc = GetClientPos();
    sz.cx -= std::max<LONG>(rc.right - rc.left, 1);
    SetScrollPos(sz);
}
void CContainerUI::PageRight() {
    SIZE sz = GetScrollPos();
    RECT rc = GetClientPos();
    sz.cx += std::max<LONG>(rc.right - rc.left, 1);
    SetScrollPos(sz);
}
void CContainerUI::HomeLeft() {
    SIZE sz = GetScrollPos();
    sz.cx = 0;
    SetScrollPos(sz);
}
void CContainerUI::EndRight() {
    SIZE sz = GetScrollPos();
    sz.cx = GetScrollRange().cx;
    SetScrollPos(sz);
}

void CContainerUI::EnsureVisible(CControlUI* pChild) {
    if (!pChild || (!m_pVerticalScrollBar && !m_pHorizontalScrollBar)) return;
    m_pKeepInView = pChild;
    // While a layout is pending the child's rectangle is out of date, so scrolling waits for the
    // KeepInView call at the end of SetPosAlongAxis.
    if (!IsUpdateNeeded()) KeepInView();
}

void CContainerUI::KeepInView() {
    // The child stays chosen for later layouts (a sibling shown or hidden changes the range)
    // until another is chosen or the user scrolls.
    CControlUI* pChild = m_pKeepInView;
    // A child that has left the container is recognised by pointer alone, before anything is read
    // from it.
    if (!pChild || GetItemIndex(pChild) < 0) {
        m_pKeepInView = nullptr;
        return;
    }
    // A hidden child keeps its hold and is brought into view by a later layout once it is shown.
    if (!pChild->IsVisible()) return;
    const RECT rcClient = GetClientPos();
    const RECT rcChild = pChild->GetPos();
    SIZE sz = GetScrollPos();
    const SIZE before = sz;
    // A child before the view comes to its start, one past it to its end (its start staying in
    // view when it is larger than the view).
    auto into = [](LONG& pos, LONG lo, LONG hi, LONG childLo, LONG childHi) {
        // With a view of 0 to 100, a child at 120 to 150 scrolls by min(50, 120) = 50 and ends
        // flush with the far edge. A child at 20 to 180 scrolls by min(80, 20) = 20, which puts
        // its start at the near edge.
        if (childLo < lo) pos -= lo - childLo;
        else if (childHi > hi) pos += std::min<LONG>(childHi - hi, childLo - lo);
    };
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        into(sz.cx, rcClient.left, rcClient.right, rcChild.left, rcChild.right);
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible())
        into(sz.cy, rcClient.top, rcClient.bottom, rcChild.top, rcChild.bottom);
    // Skipping an unchanged position avoids needless work, as this runs after every axis layout
    // while a child is held.
    if (sz.cx != before.cx || sz.cy != before.cy) SetScrollPos(sz);
}

// The arguments describe the wanted end state of both bars. A missing bar is created, an unwanted
// one deleted, and one already in the wanted state keeps its position and style.
void CContainerUI::EnableScrollBar(bool bEnableVertical, bool bEnableHorizontal) {
    if (bEnableVertical && !m_pVerticalScrollBar) {
        m_pVerticalScrollBar = new CScrollBarUI;
        m_pVerticalScrollBar->SetOwner(this);
        m_pVerticalScrollBar->SetManager(m_pManager, nullptr, false);
        // A new bar starts hidden and takes no room until ProcessScrollBar finds content that does
        // not fit.
        m_pVerticalScrollBar->SetVisible(false);
        m_pVerticalScrollBar->SetInternEnabled(IsEnabled());
        if (!m_sVerticalScrollBarStyle.IsEmpty()) m_pVerticalScrollBar->SetAttributeList(m_sVerticalScrollBarStyle);
    } else if (!bEnableVertical && m_pVerticalScrollBar) {
        delete m_pVerticalScrollBar;
        m_pVerticalScrollBar = nullptr;
    }
    if (bEnableHorizontal && !m_pHorizontalScrollBar) {
        m_pHorizontalScrollBar = new CScrollBarUI;
        m_pHorizontalScrollBar->SetHorizontal(true);
        m_pHorizontalScrollBar->SetOwner(this);
        m_pHorizontalScrollBar->SetManager(m_pManager, nullptr, false);
        m_pHorizontalScrollBar->SetVisible(false);
        m_pHorizontalScrollBar->SetInternEnabled(IsEnabled());
        if (!m_sHorizontalScrollBarStyle.IsEmpty())
            m_pHorizontalScrollBar->SetAttributeList(m_sHorizontalScrollBarStyle);
    } else if (!bEnableHorizontal && m_pHorizontalScrollBar) {
        delete m_pHorizontalScrollBar;
        m_pHorizontalScrollBar = nullptr;
    }
    NeedUpdate();
}

CScrollBarUI* CContainerUI::GetVerticalScrollBar() const { return m_pVerticalScrollBar; }
CScrollBarUI* CContainerUI::GetHorizontalScrollBar() const { return m_pHorizontalScrollBar; }

// Float children are placed from the item rectangle, not the client area, so inset and scroll
// position do not affect them.
void CContainerUI::SetFloatPos(int iIndex) {
    CControlUI* pControl = GetItemAt(iIndex);
    if (!pControl || !pControl->IsVisible() || !pControl->IsFloat()) return;
    SIZE szXY = pControl->GetFixedXY();
    SIZE sz = {pControl->GetFixedWidth(), pControl->GetFixedHeight()};
    RECT rcCtrl;
    // A negative offset counts from the far edge. With the container's right edge at 300, a width
    // of 50 and an offset of -10, right becomes 290 and left 240. The vertical axis works the same
    // way.
    if (szXY.cx >= 0) {
        rcCtrl.left = m_rcItem.left + szXY.cx;
        rcCtrl.right = rcCtrl.left + sz.cx;
    } else {
        rcCtrl.right = m_rcItem.right + szXY.cx;
        rcCtrl.left = rcCtrl.right - sz.cx;
    }
    if (szXY.cy >= 0) {
        rcCtrl.top = m_rcItem.top + szXY.cy;
        rcCtrl.bottom = rcCtrl.top + sz.cy;
    } else {
        rcCtrl.bottom = m_rcItem.bottom + szXY.cy;
        rcCtrl.top = rcCtrl.bottom - sz.cy;
    }
    pControl->SetPos(rcCtrl, false);
}

// rc is the client area the children were just laid out in. Content 500 high in a view of 300
// shows the vertical bar with a range of 200; content that fits exactly needs no bar.
void CContainerUI::ProcessScrollBar(RECT rc, int cxRequired, int cyRequired) {
    // The second layout at the end can come back here, and without this test it could show and
    // hide bars in endless recursion.
    if (m_bScrollProcess) return;
    bool relayout = false;
    if (m_pVerticalScrollBar) {
        int height = rc.bottom - rc.top;
        if (cyRequired > height) {
            if (!m_pVerticalScrollBar->IsVisible()) {
                m_pVerticalScrollBar->SetVisible(true);
                relayout = true;
            }
            m_pVerticalScrollBar->SetScrollRange(cyRequired - height);
            int w = m_pVerticalScrollBar->GetFixedWidth();
            // The bar's edge comes from the item rectangle because rc.right is not a steady
            // reference: it already excludes a bar that was visible, but not one shown in this
            // very call.
            LONG right = m_rcItem.right - GetInset().right;
            RECT rcBar = {right - w, rc.top, right, rc.bottom};
            m_pVerticalScrollBar->SetPos(rcBar, false);
        } else if (m_pVerticalScrollBar->IsVisible()) {
            // The position goes back to 0, so content that fits is laid out unscrolled and a bar
            // shown again later begins at the start.
            m_pVerticalScrollBar->SetScrollPos(0);
            m_pVerticalScrollBar->SetScrollRange(0);
            m_pVerticalScrollBar->SetVisible(false);
        m_pVerticalScrollBar->SetInternEnabled(IsEnabled());
            relayout = true;
        }
    }
    if (m_pHorizontalScrollBar) {
        int width = rc.right - rc.left;
        if (cxRequired > width) {
            if (!m_pHorizontalScrollBar->IsVisible()) {
                m_pHorizontalScrollBar->SetVisible(true);
                relayout = true;
            }
            m_pHorizontalScrollBar->SetScrollRange(cxRequired - width);
            int h = m_pHorizontalScrollBar->GetFixedHeight();
            // As with the vertical bar, the edge is measured from the item rectangle, since rc
            // excludes only a bar that was already shown.
            LONG bottom = m_rcItem.bottom - GetInset().bottom;
            RECT rcBar = {rc.left, bottom - h, rc.right, bottom};
            m_pHorizontalScrollBar->SetPos(rcBar, false);
        } else if (m_pHorizontalScrollBar->IsVisible()) {
            m_pHorizontalScrollBar->SetScrollPos(0);
            m_pHorizontalScrollBar->SetScrollRange(0);
            m_pHorizontalScrollBar->SetVisible(false);
        m_pHorizontalScrollBar->SetInternEnabled(IsEnabled());
            relayout = true;
        }
    }
    if (relayout) {
        // Showing or hiding a bar changes the client width, so lay the children out once more.
        m_bScrollProcess = true;
        SetPos(m_rcItem, false);
        m_bScrollProcess = false;
    }
}

namespace {

// The upper limit is applied last and wins when the two conflict: 50 with limits 80 and 60 gives
// 60.
LONG ClampExtent(LONG v, LONG lo, LONG hi) { return std::min<LONG>(std::max<LONG>(v, lo), hi); }

// How far a child of `size` moves inside `room` for an alignment; `center` and `end` are the DT_ flags
// that centre it or push it to the far end on that axis.
int AlignOffset(UINT align, UINT center, UINT end, int room, int size) {
    // A child that fills or exceeds the room stays at the near edge, so the offset is never
    // negative. Otherwise a size of 80 in a room of 200 moves by 60 when centred and by 120 at the
    // far end.
    if (size >= room) return 0;
    if (align == center) return (room - size) / 2;
    if (align == end) return room - size;
    return 0;
}

} // namespace

// Lines the children up in a row or a column in two passes. The first adds up the fixed sizes and
// counts the children without one; the second shares the remaining space among those, places each
// child and measures what was really used, which then decides about the scroll bar.
void CContainerUI::SetPosAlongAxis(bool bHorizontal) {
    RECT rc = GetClientPos();
    if (m_items.empty()) {
        // Requiring nothing hides any bar left over from earlier children.
        ProcessScrollBar(rc, 0, 0);
        return;
    }
    const bool h = bHorizontal;
    // along and across return references into a SIZE, so one body can read and write either axis.
    // In a row along is the width and across the height; in a column it is the reverse.
    auto along = [h](SIZE& sz) -> LONG& { return h ? sz.cx : sz.cy; };
    auto across = [h](SIZE& sz) -> LONG& { return h ? sz.cy : sz.cx; };
    auto clampAlong = [h](CControlUI* p, LONG v) {
        return h ? ClampExtent(v, p->GetMinWidth(), p->GetMaxWidth())
                 : ClampExtent(v, p->GetMinHeight(), p->GetMaxHeight());
    };
    auto clampAcross = [h](CControlUI* p, LONG v) {
        return h ? ClampExtent(v, p->GetMinHeight(), p->GetMaxHeight())
                 : ClampExtent(v, p->GetMinWidth(), p->GetMaxWidth());
    };
    auto padAlong = [h](const RECT& pad) { return h ? pad.left + pad.right : pad.top + pad.bottom; };
    auto padAcross = [h](const RECT& pad) { return h ? pad.top + pad.bottom : pad.left + pad.right; };

    SIZE szAvailable = {rc.right - rc.left, rc.bottom - rc.top};
    // The scroll bar across the axis lets the children be as long as its whole range that way.
    CScrollBarUI* pCrossBar = h ? m_pVerticalScrollBar : m_pHorizontalScrollBar;
    if (pCrossBar && pCrossBar->IsVisible()) across(szAvailable) += pCrossBar->GetScrollRange();
    const int available = along(szAvailable);

    const int padding = GetChildPadding();
    int nAdjustables = 0;
    int fixed = 0;
    int nEstimateNum = 0;
    for (CControlUI* pControl : m_items) {
        if (!pControl->IsVisible() || pControl->IsFloat()) continue;
        SIZE sz = pControl->EstimateSize(szAvailable);
        // An estimate of 0 along the axis marks a child that takes a share of the free space. Its
        // padding still counts as fixed.
        if (along(sz) == 0) nAdjustables++;
        else along(sz) = clampAlong(pControl, along(sz));
        fixed += along(sz) + padAlong(pControl->GetPadding());
        nEstimateNum++;
    }
    // Gaps lie only between the children counted above, so three children with a padding of 5 add
    // 10.
    if (nEstimateNum > 1) fixed += (nEstimateNum - 1) * padding;

    int expand = 0;
    // With 400 available, 200 fixed and two adjustable children, each gets 100. If the fixed part
    // is already too large, the share is 0 and not negative.
    if (nAdjustables > 0) expand = std::max<LONG>(0, (available - fixed) / nAdjustables);

    // The container's own bars: a list answers GetScrollPos for its body, which must not move the
    // list's header and body themselves.
    SIZE scroll = CContainerUI::GetScrollPos();
    // Positions start shifted back by the scroll offset, so a layout done while scrolled keeps the
    // children where scrolling had put them.
    int posAlong = h ? rc.left - scroll.cx : rc.top - scroll.cy;
    const int posAcross = h ? rc.top - scroll.cy : rc.left - scroll.cx;
    // An adjustable child takes up the free space, which leaves nothing to align; the group is
    // moved only when all sizes are fixed.
    if (nAdjustables == 0)
        posAlong += h ? AlignOffset(m_iChildAlign, DT_CENTER, DT_RIGHT, available, fixed)
                      : AlignOffset(m_iChildVAlign, DT_VCENTER, DT_BOTTOM, available, fixed);
    const int remaining = available - fixed;
    int iAdjustable = 0;
    int needed = 0;
    for (size_t it = 0; it < m_items.size(); ++it) {
        CControlUI* pControl = m_items[it];
        if (!pControl->IsVisible()) continue;
        if (pControl->IsFloat()) {
            SetFloatPos(static_cast<int>(it));
            continue;
        }
        RECT pad = pControl->GetPadding();
        // The first pass kept only sums, so each size is estimated again with the same argument.
        // Both passes must agree on which children are adjustable, or the count used for the last
        // share would be off.
        SIZE sz = pControl->EstimateSize(szAvailable);
        if (along(sz) == 0) {
            iAdjustable++;
            // For 100 shared by three children the share is 33, and the last one gets 33 + 100 -
            // 99 = 34.
            along(sz) = expand;
            // The last adjustable child takes the rounding remainder.
            if (iAdjustable == nAdjustables) along(sz) = std::max(0, expand + remaining - expand * nAdjustables);
        }
        // Limits are applied after sharing and the difference is not given to the other children.
        // A minimum of 50 against a share of 33 therefore makes the whole row longer than planned.
        along(sz) = clampAlong(pControl, along(sz));
        int acrossAvail = across(szAvailable) - padAcross(pad);
        // Labels, edits and combos estimate a text-high size; in a row only a fixed height counts.
        if (h) sz.cy = pControl->GetFixedHeight();
        // A child without a size across the axis fills the room left by its padding, still subject
        // to its limits.
        if (across(sz) <= 0) across(sz) = std::max(0, acrossAvail);
        across(sz) = clampAcross(pControl, across(sz));
        // a runs along the axis and c across it; the near-side padding is added here, and both
        // sides' padding enters the advance to the next child.
        int a = posAlong + (h ? pad.left : pad.top);
        int c = posAcross + (h ? pad.top : pad.left);
        c += h ? AlignOffset(m_iChildVAlign, DT_VCENTER, DT_BOTTOM, acrossAvail, across(sz))
               : AlignOffset(m_iChildAlign, DT_CENTER, DT_RIGHT, acrossAvail, across(sz));
        RECT rcCtrl = h ? RECT{a, c, a + sz.cx, c + sz.cy} : RECT{c, a, c + sz.cx, a + sz.cy};
        pControl->SetPos(rcCtrl, false);
        posAlong += along(sz) + padding + padAlong(pad);
        // Summed from the final sizes and not taken from fixed, because shares and limits are
        // known only now.
        needed += along(sz) + padAlong(pad);
    }
    if (nEstimateNum > 1) needed += (nEstimateNum - 1) * padding;
    ProcessScrollBar(rc, h ? needed : 0, h ? 0 : needed);
    // This comes last, when the children have their places and the bars their new range.
    if (m_pKeepInView) KeepInView();
}

} // namespace DuiLib
