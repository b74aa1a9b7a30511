/*
 * Keeps the state of one control and connects it to its parent and its manager. Sizes are stored
 * as they were set and scaled for the display when read, so setters and getters can work in
 * different units. A change of look asks for a repaint through Invalidate, while a change of size
 * or placement goes through NeedParentUpdate, so that the parent lays its children out again and
 * SetPos brings the result back. Events that DoEvent does not use up climb the parent chain, and
 * repaint areas are clipped along that same chain before they reach the manager. Until SetManager
 * has been called the control still stores values, but repaint and layout requests reach no
 * window.
 */
#include "dui/core/UIControl.h"

#include "dui/core/UIAttribute.h"
#include "dui/core/UIManager.h"
#include "dui/render/UIRender.h"
#include "dui/render/UIRenderClip.h"
#include "dui/core/UIResourceManager.h"

#include <cwchar>
#include <optional>
#include <vector>

namespace DuiLib {

namespace {

// Without a manager there is no scale to apply, so the value comes back as it was set; the same
// getter may return another number once the control is attached.
int ScaleBy(CPaintManagerUI* pManager, int v) { return pManager ? pManager->GetDPIObj()->Scale(v) : v; }

} // namespace

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
    if (m_pManager) {
        m_pManager->ReapObjects(this);
    }
}

CDuiString CControlUI::GetName() const { return m_sName; }

void CControlUI::SetName(LPCTSTR pstrName) { m_sName = pstrName; }

LPCTSTR CControlUI::GetClass() const { return _T("ControlUI"); }

// The pointer travels through LPVOID as a CControlUI*, so the caller must cast it back to exactly
// that type. In a class with several bases another base may lie at a different address.
LPVOID CControlUI::GetInterface(LPCTSTR pstrName) {
    if (pstrName && NameCompare(pstrName, _T("Control")) == 0) {
        return this;
    }
    return nullptr;
}

UINT CControlUI::GetControlFlags() const { return 0; }

bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

CPaintManagerUI* CControlUI::GetManager() const { return m_pManager; }

// Manager and parent are stored before Init runs, so DoInit can use both. A control with no parent
// is not initialised here even when bInit is true, and a second call with a parent and bInit runs
// Init again.
void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    m_pManager = pManager;
    m_pParent = pParent;
    if (bInit && m_pParent) {
        Init();
    }
}

CControlUI* CControlUI::GetParent() const { return m_pParent; }

// With the resource flag set, m_sText is a key that is looked up on each call, so the result can
// change without SetText being called.
CDuiString CControlUI::GetText() const {
    if (m_bResourceText) {
        return CResourceManager::GetInstance()->GetText(m_sText);
    }
    return m_sText;
}

// The comparison is with the stored string, which is the key and not the displayed text when the
// resource flag is set. Setting an equal string costs no repaint.
void CControlUI::SetText(LPCTSTR pstrText) {
    CDuiString s(pstrText);
    if (m_sText == s) {
        return;
    }
    m_sText = s;
    Invalidate();
}

bool CControlUI::IsResourceText() const { return m_bResourceText; }

// The flag also governs the tooltip and its title: once it is on, all three strings are treated as
// keys.
void CControlUI::SetResourceText(bool bResource) {
    if (m_bResourceText == bResource) {
        return;
    }
    m_bResourceText = bResource;
    Invalidate();
}

DWORD CControlUI::GetBkColor() const { return m_dwBackColor; }
void CControlUI::SetBkColor(DWORD dwBackColor) {
    if (m_dwBackColor == dwBackColor) return;
    m_dwBackColor = dwBackColor;
    Invalidate();
}
DWORD CControlUI::GetBkColor2() const { return m_dwBackColor2; }
void CControlUI::SetBkColor2(DWORD dwBackColor) {
    if (m_dwBackColor2 == dwBackColor) return;
    m_dwBackColor2 = dwBackColor;
    Invalidate();
}
DWORD CControlUI::GetBkColor3() const { return m_dwBackColor3; }
void CControlUI::SetBkColor3(DWORD dwBackColor) {
    if (m_dwBackColor3 == dwBackColor) return;
    m_dwBackColor3 = dwBackColor;
    Invalidate();
}
LPCTSTR CControlUI::GetBkImage() const { return m_sBkImage; }
void CControlUI::SetBkImage(LPCTSTR pStrImage) {
    if (m_sBkImage == pStrImage) return;
    m_sBkImage = pStrImage;
    Invalidate();
}
DWORD CControlUI::GetBorderColor() const { return m_dwBorderColor; }
void CControlUI::SetBorderColor(DWORD dwBorderColor) {
    if (m_dwBorderColor == dwBorderColor) return;
    m_dwBorderColor = dwBorderColor;
    Invalidate();
}
DWORD CControlUI::GetFocusBorderColor() const { return m_dwFocusBorderColor; }
void CControlUI::SetFocusBorderColor(DWORD dwBorderColor) {
    if (m_dwFocusBorderColor == dwBorderColor) return;
    m_dwFocusBorderColor = dwBorderColor;
    Invalidate();
}
// The getter scales but the setter stores as given, so a value read here must not be written back.
// At a scale of 200% a stored 2 reads as 4, and storing that 4 would read as 8.
int CControlUI::GetBorderSize() const { return ScaleBy(m_pManager, m_nBorderSize); }
void CControlUI::SetBorderSize(int nSize) {
    if (m_nBorderSize == nSize) return;
    m_nBorderSize = nSize;
    Invalidate();
}
// Scales a copy, so that the stored radii stay unscaled and repeated calls do not add up.
SIZE CControlUI::GetBorderRound() const {
    SIZE sz = m_cxyBorderRound;
    if (m_pManager) m_pManager->GetDPIObj()->Scale(&sz);
    return sz;
}
void CControlUI::SetBorderRound(SIZE cxyRound) {
    m_cxyBorderRound = cxyRound;
    Invalidate();
}

// Relies on m_rcPaint, which Paint and DoPaint set, so it belongs inside a paint pass; at other
// times the rectangle is left over from an earlier one.
bool CControlUI::DrawImage(HDC hDC, LPCTSTR pStrImage, LPCTSTR pStrModify) {
    return CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, pStrImage, pStrModify);
}

bool CControlUI::DrawImage(HDC hDC, LPCTSTR pStrImage, DWORD dwColor, int iLevel, bool bLit) {
    return CRenderEngine::DrawTintedImageString(hDC, m_pManager, m_rcItem, m_rcPaint, pStrImage, dwColor, iLevel,
                                                bLit);
}

const RECT& CControlUI::GetPos() const { return m_rcItem; }

// Stores the new rectangle, then repaints the union of the old and new ones so that the place the
// control left is redrawn too. Moving from (0,0,10,10) to (20,0,30,10) gives (0,0,30,10).
void CControlUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // An inverted rectangle collapses to zero size at its left or top edge: left 50 with right 30
    // becomes right 50. Width and height are therefore never negative after this call.
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    CDuiRect invalidateRc = m_rcItem;
    // A control that had no area before has nothing to erase, so the repaint starts from the new
    // rectangle alone.
    if (::IsRectEmpty(&invalidateRc)) invalidateRc = rc;
    m_rcItem = rc;
    // The position is already stored at this point, but m_bUpdateNeeded stays as it was, because
    // the flag is cleared only for a control attached to a manager.
    if (!m_pManager) return;
    m_bUpdateNeeded = false;
    if (bNeedInvalidate && IsVisible()) {
        invalidateRc.Join(m_rcItem);
        CControlUI* pParent = this;
        RECT rcTemp;
        RECT rcParent;
        // Each ancestor cuts the area down to its own rectangle. A hidden ancestor, or one the
        // area does not touch, means nothing can show on screen, so the repaint is dropped while
        // the new position stands.
        while ((pParent = pParent->GetParent()) != nullptr) {
            if (!pParent->IsVisible()) return;
            rcTemp = invalidateRc;
            rcParent = pParent->GetPos();
            if (!::IntersectRect(&invalidateRc, &rcTemp, &rcParent)) return;
        }
        m_pManager->Invalidate(invalidateRc);
    }
}

void CControlUI::Move(SIZE szOffset, bool bNeedInvalidate) {
    RECT rc = m_rcItem;
    ::OffsetRect(&rc, szOffset.cx, szOffset.cy);
    // Going through SetPos keeps the clipping and the union of old and new areas in one place, and
    // a derived class's SetPos also runs for a move.
    SetPos(rc, bNeedInvalidate);
}

int CControlUI::GetWidth() const { return m_rcItem.right - m_rcItem.left; }
int CControlUI::GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
int CControlUI::GetX() const { return m_rcItem.left; }
int CControlUI::GetY() const { return m_rcItem.top; }

RECT CControlUI::GetPadding() const {
    RECT rc = m_rcPadding;
    if (m_pManager) m_pManager->GetDPIObj()->Scale(&rc);
    return rc;
}
// Padding is stored unscaled, and a change is passed to the parent because it needs a new layout,
// not just a repaint.
void CControlUI::SetPadding(RECT rcPadding) {
    m_rcPadding = rcPadding;
    NeedParentUpdate();
}

SIZE CControlUI::GetFixedXY() const {
    SIZE sz = m_cXY;
    if (m_pManager) m_pManager->GetDPIObj()->Scale(&sz);
    return sz;
}
void CControlUI::SetFixedXY(SIZE szXY) {
    m_cXY = szXY;
    NeedParentUpdate();
}

int CControlUI::GetFixedWidth() const { return ScaleBy(m_pManager, m_cxyFixed.cx); }
// Negative widths are ignored and the old value stays. Zero is accepted, and even an unchanged
// value asks for a layout.
void CControlUI::SetFixedWidth(int cx) {
    if (cx < 0) return;
    m_cxyFixed.cx = cx;
    NeedParentUpdate();
}
int CControlUI::GetFixedHeight() const { return ScaleBy(m_pManager, m_cxyFixed.cy); }
void CControlUI::SetFixedHeight(int cy) {
    if (cy < 0) return;
    m_cxyFixed.cy = cy;
    NeedParentUpdate();
}
int CControlUI::GetMinWidth() const { return ScaleBy(m_pManager, m_cxyMin.cx); }
// Minimum and maximum are stored independently: neither setter adjusts or checks the other.
// Negative or unchanged values return before a layout is requested.
void CControlUI::SetMinWidth(int cx) {
    if (m_cxyMin.cx == cx || cx < 0) return;
    m_cxyMin.cx = cx;
    NeedParentUpdate();
}
int CControlUI::GetMaxWidth() const { return ScaleBy(m_pManager, m_cxyMax.cx); }
void CControlUI::SetMaxWidth(int cx) {
    if (m_cxyMax.cx == cx || cx < 0) return;
    m_cxyMax.cx = cx;
    NeedParentUpdate();
}
int CControlUI::GetMinHeight() const { return ScaleBy(m_pManager, m_cxyMin.cy); }
void CControlUI::SetMinHeight(int cy) {
    if (m_cxyMin.cy == cy || cy < 0) return;
    m_cxyMin.cy = cy;
    NeedParentUpdate();
}
int CControlUI::GetMaxHeight() const { return ScaleBy(m_pManager, m_cxyMax.cy); }
void CControlUI::SetMaxHeight(int cy) {
    if (m_cxyMax.cy == cy || cy < 0) return;
    m_cxyMax.cy = cy;
    NeedParentUpdate();
}

CDuiString CControlUI::GetToolTip() const {
    if (m_bResourceText) {
        return CResourceManager::GetInstance()->GetText(m_sToolTip);
    }
    return m_sToolTip;
}
// Writes line breaks into the stored string, so "a<n>b" becomes two lines. In resource mode the
// replacement touches the key and not the text that is later looked up.
void CControlUI::SetToolTip(LPCTSTR pstrText) {
    CDuiString s(pstrText);
    s.Replace(_T("<n>"), _T("\r\n"));
    m_sToolTip = s;
}
CDuiString CControlUI::GetUserToolTitle() const {
    if (m_bResourceText)
        return CResourceManager::GetInstance()->GetText(m_sToolTitle);
    return m_sToolTitle;
}
// A null title is stored as an empty string.
void CControlUI::SetUserToolTitle(LPCTSTR pstrTitle) { m_sToolTitle = pstrTitle ? pstrTitle : _T(""); }
CDuiString CControlUI::GetUserToolText() const { return GetToolTip(); }
void CControlUI::SetUserToolText(LPCTSTR pstrText) { SetToolTip(pstrText); }
WORD CControlUI::GetCursor() const { return m_wCursor; }
void CControlUI::SetCursor(WORD wCursor) { m_wCursor = wCursor; }
DWORD CControlUI::GetAdjustColor(DWORD dwColor) const { return dwColor; }
void CControlUI::SetToolTipWidth(int nWidth) { m_nTooltipWidth = nWidth; }
int CControlUI::GetToolTipWidth() const { return ScaleBy(m_pManager, m_nTooltipWidth); }

TCHAR CControlUI::GetShortcut() const { return m_chShortcut; }
void CControlUI::SetShortcut(TCHAR ch) { m_chShortcut = ch; }
bool CControlUI::IsContextMenuUsed() const { return m_bMenuUsed; }
void CControlUI::SetContextMenuUsed(bool bMenuUsed) { m_bMenuUsed = bMenuUsed; }

const CDuiString& CControlUI::GetUserData() const { return m_sUserData; }
void CControlUI::SetUserData(LPCTSTR pstrText) { m_sUserData = pstrText; }
UINT_PTR CControlUI::GetTag() const { return m_pTag; }
void CControlUI::SetTag(UINT_PTR pTag) { m_pTag = pTag; }

// Two independent flags must both be set. Ancestors are not consulted, so a control inside a
// hidden parent can still report itself visible.
bool CControlUI::IsVisible() const { return m_bVisible && m_bInternVisible; }

void CControlUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible) return;
    // The effective state is taken before the flag changes. If the internal flag already hides the
    // control, changing this one makes no visible difference and no layout is requested.
    bool v = IsVisible();
    m_bVisible = bVisible;
    if (m_bFocused) m_bFocused = false;
    // A control being hidden gives up the manager's focus, so that the focus does not stay on
    // something that cannot be seen.
    if (!bVisible && m_pManager && m_pManager->GetFocus() == this) {
        m_pManager->SetFocus(nullptr);
    }
    if (IsVisible() != v) {
        NeedParentUpdate();
    }
}

// Changes the second visibility flag without asking for a layout or repaint, unlike SetVisible.
// Focus is still released on hiding.
void CControlUI::SetInternVisible(bool bVisible) {
    m_bInternVisible = bVisible;
    if (!bVisible && m_pManager && m_pManager->GetFocus() == this) {
        m_pManager->SetFocus(nullptr);
    }
}

bool CControlUI::IsEnabled() const { return m_bEnabled && m_bInternEnabled; }
// OnEnabledChanged runs only when the combined state changes. With the internal flag off,
// SetEnabled(false) just stores the flag, and the control stays disabled when the internal flag
// comes back on.
void CControlUI::SetEnabled(bool bEnabled) {
    if (m_bEnabled == bEnabled) return;
    bool was = IsEnabled();
    m_bEnabled = bEnabled;
    if (IsEnabled() != was) OnEnabledChanged();
}
void CControlUI::SetInternEnabled(bool bEnabled) {
    if (m_bInternEnabled == bEnabled) return;
    bool was = IsEnabled();
    m_bInternEnabled = bEnabled;
    if (IsEnabled() != was) OnEnabledChanged();
}
// Runs after the flags have changed, so IsEnabled already gives the new state; a control that has
// just become disabled lets go of the focus before it repaints.
void CControlUI::OnEnabledChanged() {
    if (!IsEnabled() && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr, false);
    Invalidate();
}
bool CControlUI::IsMouseEnabled() const { return m_bMouseEnabled; }
void CControlUI::SetMouseEnabled(bool bEnabled) { m_bMouseEnabled = bEnabled; }
bool CControlUI::IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
void CControlUI::SetKeyboardEnabled(bool bEnabled) { m_bKeyboardEnabled = bEnabled; }
bool CControlUI::IsFocused() const { return m_bFocused; }
// Only asks the manager; m_bFocused is not touched here but in DoEvent, when the focus event
// arrives.
void CControlUI::SetFocus() {
    if (m_pManager) m_pManager->SetFocus(this);
}
bool CControlUI::IsFloat() const { return m_bFloat; }
void CControlUI::SetFloat(bool bFloat) {
    if (m_bFloat == bFloat) return;
    m_bFloat = bFloat;
    NeedParentUpdate();
}

// The flags filter this control first and Proc has the final word. With UIFIND_HITTEST pData must
// point to a POINT, because it is read as one here before being handed to Proc. PtInRect excludes
// the right and bottom edges, so neighbours sharing an edge do not both match.
CControlUI* CControlUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
    if ((uFlags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
    if ((uFlags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
    if ((uFlags & UIFIND_HITTEST) != 0 &&
        (!m_bMouseEnabled || !::PtInRect(&m_rcItem, *static_cast<LPPOINT>(pData)))) {
        return nullptr;
    }
    return Proc(this, pData);
}

void CControlUI::Invalidate() {
    if (!IsVisible()) return;
    // A child not laid out yet covers nothing on screen; the container it joined has asked for the
    // repaint. Skipping it spares a window-system call per attribute while a skin is built.
    if (::IsRectEmpty(&m_rcItem) && GetParent() != nullptr) return;
    RECT invalidateRc = m_rcItem;
    CControlUI* pParent = this;
    RECT rcTemp;
    RECT rcParent;
    // Clips to every ancestor, so a control at (0,0,100,100) in a parent at (0,0,60,60) repaints
    // only the parent's area. Unlike the loop in SetPos, this one does not check whether the
    // ancestors are visible.
    while ((pParent = pParent->GetParent()) != nullptr) {
        rcTemp = invalidateRc;
        rcParent = pParent->GetPos();
        if (!::IntersectRect(&invalidateRc, &rcTemp, &rcParent)) return;
    }
    if (m_pManager) m_pManager->Invalidate(invalidateRc);
}

bool CControlUI::IsUpdateNeeded() const { return m_bUpdateNeeded; }

// Marks the control for layout and tells the manager; SetPos clears the mark. A hidden control
// ignores the request.
void CControlUI::NeedUpdate() {
    if (!IsVisible()) return;
    m_bUpdateNeeded = true;
    Invalidate();
    if (m_pManager) m_pManager->NeedUpdate();
}

// The parent decides where a child goes, so the parent is the one marked for layout. A control
// without a parent marks itself.
void CControlUI::NeedParentUpdate() {
    if (GetParent()) {
        GetParent()->NeedUpdate();
        GetParent()->Invalidate();
    } else {
        NeedUpdate();
    }
    // NeedUpdate returns early on a hidden control, so the manager is told here as well. Hiding a
    // root control depends on this line, because its own NeedUpdate then does nothing.
    if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::Init() { DoInit(); }

void CControlUI::DoInit() {}

void CControlUI::Event(TEventUI& event) { DoEvent(event); }

// The caller owns the state bits, and this only switches the hot bit. Entering needs an enabled
// control, but leaving clears the bit regardless, so a control disabled under the pointer does not
// stay hot.
void CControlUI::TrackHotState(const TEventUI& event, UINT& uButtonState, bool bCanBeHot) {
    if (event.Type == UIEVENT_MOUSEENTER) {
        if (bCanBeHot && IsEnabled()) {
            uButtonState |= UISTATE_HOT;
            Invalidate();
        }
    } else if (event.Type == UIEVENT_MOUSELEAVE) {
        if ((uButtonState & UISTATE_HOT) != 0) {
            uButtonState &= ~UISTATE_HOT;
            Invalidate();
        }
    }
}

// A branch that returns uses the event up; whatever reaches the end goes to the parent with
// pSender unchanged, so a parent can tell its own events from those of a descendant.
void CControlUI::DoEvent(TEventUI& event) {
    // The cursor is loaded without a module handle, so m_wCursor must be the number of a system
    // cursor; 0 selects the arrow.
    if (event.Type == UIEVENT_SETCURSOR) {
        ::SetCursor(::LoadCursor(nullptr, m_wCursor ? MAKEINTRESOURCE(m_wCursor) : IDC_ARROW));
        return;
    }
    if (event.Type == UIEVENT_SETFOCUS) {
        m_bFocused = true;
        Invalidate();
        return;
    }
    if (event.Type == UIEVENT_KILLFOCUS) {
        m_bFocused = false;
        Invalidate();
        return;
    }
    if (event.Type == UIEVENT_TIMER) {
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
        return;
    }
    if (event.Type == UIEVENT_CONTEXTMENU) {
        // A control that has no menu lets the event climb, so the nearest ancestor that does use
        // one sends the notification, with itself as the sender.
        if (IsContextMenuUsed()) {
            if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
            return;
        }
    }
    // Reported once, by the control the pointer entered or left, not again by each parent
    // the event bubbles through.
    if (m_pManager && event.pSender == this) {
        if (event.Type == UIEVENT_MOUSEENTER)
            m_pManager->SendNotify(this, DUI_MSGTYPE_MOUSEENTER, event.wParam, event.lParam);
        else if (event.Type == UIEVENT_MOUSELEAVE)
            m_pManager->SendNotify(this, DUI_MSGTYPE_MOUSELEAVE, event.wParam, event.lParam);
    }
    // Calls the parent's DoEvent directly, so a bubbling event does not pass through the parent's
    // Event.
    if (m_pParent) m_pParent->DoEvent(event);
}

// Turns a text attribute into a call of the matching setter. The value is parsed first, and a bad
// one is reported and leaves the property as it was. Numbers are passed on unscaled, since the
// getters do the scaling.
void CControlUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    auto is = [pstrName](LPCTSTR n) { return NameCompare(pstrName, n) == 0; };
    auto bad = [&]() { ReportBadAttributeValue(GetClass(), pstrName, pstrValue); };
    RECT rc;
    SIZE sz;
    DWORD clr;
    bool b;
    int n;
    if (is(_T("pos"))) {
        if (!ParseRect(pstrValue, rc)) return bad();
        // A negative left or top makes the opposite edge the stored coordinate. Left 10 and right
        // 110 give x 10 and width 100; left -110 and right -10 give x -10, also with width 100.
        SIZE szXY = {rc.left >= 0 ? rc.left : rc.right, rc.top >= 0 ? rc.top : rc.bottom};
        SetFixedXY(szXY);
        SetFixedWidth(rc.right - rc.left);
        SetFixedHeight(rc.bottom - rc.top);
    } else if (is(_T("padding"))) {
        if (!ParseRect(pstrValue, rc)) return bad();
        SetPadding(rc);
    } else if (is(_T("bkcolor")) || is(_T("bkcolor1"))) {
        if (!ParseColor(pstrValue, clr)) return bad();
        SetBkColor(clr);
    } else if (is(_T("bkcolor2"))) {
        if (!ParseColor(pstrValue, clr)) return bad();
        SetBkColor2(clr);
    } else if (is(_T("bkcolor3"))) {
        if (!ParseColor(pstrValue, clr)) return bad();
        SetBkColor3(clr);
    } else if (is(_T("bordercolor"))) {
        if (!ParseColor(pstrValue, clr)) return bad();
        SetBorderColor(clr);
    } else if (is(_T("focusbordercolor"))) {
        if (!ParseColor(pstrValue, clr)) return bad();
        SetFocusBorderColor(clr);
    } else if (is(_T("bordersize"))) {
        if (!ParseInt(pstrValue, n) || n < 0) return bad();
        SetBorderSize(n);
    } else if (is(_T("borderround"))) {
        if (!ParseSize(pstrValue, sz)) return bad();
        SetBorderRound(sz);
    } else if (is(_T("bkimage"))) {
        SetBkImage(pstrValue);
    } else if (is(_T("width")) || is(_T("height")) || is(_T("minwidth")) || is(_T("minheight")) ||
               is(_T("maxwidth")) || is(_T("maxheight"))) {
        if (!ParseInt(pstrValue, n) || n < 0) return bad();
        if (is(_T("width"))) SetFixedWidth(n);
        else if (is(_T("height"))) SetFixedHeight(n);
        else if (is(_T("minwidth"))) SetMinWidth(n);
        else if (is(_T("minheight"))) SetMinHeight(n);
        else if (is(_T("maxwidth"))) SetMaxWidth(n);
        else SetMaxHeight(n);
    } else if (is(_T("name"))) {
        SetName(pstrValue);
    } else if (is(_T("text"))) {
        SetText(pstrValue);
    } else if (is(_T("resourcetext"))) {
        if (!ParseBool(pstrValue, b)) return bad();
        SetResourceText(b);
    } else if (is(_T("tooltip"))) {
        SetToolTip(pstrValue);
    } else if (is(_T("tooltipwidth"))) {
        if (!ParseInt(pstrValue, n)) return bad();
        SetToolTipWidth(n);
    } else if (is(_T("userdata"))) {
        SetUserData(pstrValue);
    } else if (is(_T("tag"))) {
        if (!ParseInt(pstrValue, n)) return bad();
        // A negative number is sign-extended, so -1 becomes the largest UINT_PTR value.
        SetTag(static_cast<UINT_PTR>(n));
    } else if (is(_T("enabled")) || is(_T("mouse")) || is(_T("keyboard")) || is(_T("visible")) ||
               is(_T("float")) || is(_T("menu"))) {
        if (!ParseBool(pstrValue, b)) return bad();
        if (is(_T("enabled"))) SetEnabled(b);
        else if (is(_T("mouse"))) SetMouseEnabled(b);
        else if (is(_T("keyboard"))) SetKeyboardEnabled(b);
        else if (is(_T("visible"))) SetVisible(b);
        else if (is(_T("float"))) SetFloat(b);
        else SetContextMenuUsed(b);
    } else if (is(_T("shortcut"))) {
        // Only the first character counts; an empty value stores 0.
        SetShortcut(pstrValue[0]);
    } else if (is(_T("virtualwnd"))) {
        SetVirtualWnd(pstrValue);
    } else if (is(_T("style"))) {
        // Styles are looked up in the manager, so the control must be attached before this
        // attribute is applied; otherwise it is reported as a bad value. The style's pairs come
        // back through SetAttribute, and attributes set later override them.
        LPCTSTR pStyle = m_pManager ? m_pManager->GetStyle(pstrValue) : nullptr;
        if (!pStyle) return bad();
        SetAttributeList(pStyle);
    } else {
        ReportUnknownAttribute(GetClass(), pstrName, pstrValue);
    }
}

// Each pair is applied as soon as it has been read, so an error further on does not undo the
// earlier ones. For width="10" height=20 the width is set, then the unquoted 20 is reported and
// parsing stops.
void CControlUI::SetAttributeList(LPCTSTR pstrList) {
    if (!pstrList) return;
    // name="value" or name='value' pairs; a quote inside a value is written as the other quote.
    const wchar_t* p = pstrList;
    while (*p) {
        while (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n') ++p;
        if (!*p) break;
        std::wstring name;
        while (*p && *p != L'=' && *p != L' ') name += *p++;
        while (*p == L' ') ++p;
        if (*p != L'=') {
            ReportSkinError((L"malformed attribute list '" + std::wstring(pstrList) + L"'").c_str());
            return;
        }
        ++p;
        while (*p == L' ') ++p;
        // The opening quote is remembered because only the same character closes the value, which
        // lets the other kind appear inside it.
        wchar_t quote = *p;
        if (quote != L'"' && quote != L'\'') {
            ReportSkinError((L"malformed attribute list '" + std::wstring(pstrList) + L"'").c_str());
            return;
        }
        ++p;
        std::wstring value;
        while (*p && *p != quote) value += *p++;
        // The text ended before the closing quote, so the partial value is dropped rather than
        // applied.
        if (*p != quote) {
            ReportSkinError((L"malformed attribute list '" + std::wstring(pstrList) + L"'").c_str());
            return;
        }
        ++p;
        SetAttribute(name.c_str(), value.c_str());
    }
}

// The available size is ignored, and the result is the fixed size after scaling, with 0 for a
// dimension that was not set.
SIZE CControlUI::EstimateSize(SIZE /*szAvailable*/) {
    SIZE sz = {GetFixedWidth(), GetFixedHeight()};
    return sz;
}

// False means that the stop control was reached and not drawn. A control outside the paint area
// returns true, so that having nothing to draw is not mistaken for a stop.
bool CControlUI::Paint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    if (pStopControl == this) return false;
    if (!::IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return true;
    return DoPaint(hDC, m_rcPaint, pStopControl);
}

// Draws from back to front: colour, image, status image, then text. The rectangle is stored again
// because DoPaint can be called without Paint, and the drawing steps read m_rcPaint.
bool CControlUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* /*pStopControl*/) {
    m_rcPaint = rcPaint;
    SIZE round = GetBorderRound();
    {
        // The clip is created only if one of the radii is positive. The enclosing block ends its
        // life before PaintBorder, so the border is drawn after the clip object is gone and lies
        // on top of the content.
        std::optional<CRenderClip> roundClip;
        if (round.cx > 0 || round.cy > 0) roundClip.emplace(hDC, m_rcItem, round.cx, round.cy);
        PaintBkColor(hDC);
        PaintBkImage(hDC);
        PaintStatusImage(hDC);
        PaintText(hDC);
    }
    PaintBorder(hDC);
    return true;
}

void CControlUI::PaintBkColor(HDC hDC) {
    // The first colour switches the whole background: when it is 0 the second and third are
    // ignored. The third counts only if the second is set as well.
    if (m_dwBackColor == 0) return;
    if (m_dwBackColor2 != 0) {
        if (m_dwBackColor3 != 0) {
            RECT rc = m_rcItem;
            // Three colours are drawn as two gradients that meet at the middle in the second
            // colour. With top 0 and bottom 101 the halves are 0 to 50 and 50 to 101, so the odd
            // pixel goes to the lower half and no gap is left.
            rc.bottom = (rc.bottom + rc.top) / 2;
            CRenderEngine::DrawGradient(hDC, rc, m_dwBackColor, m_dwBackColor2, true, 8);
            rc.top = rc.bottom;
            rc.bottom = m_rcItem.bottom;
            CRenderEngine::DrawGradient(hDC, rc, m_dwBackColor2, m_dwBackColor3, true, 8);
        } else {
            // Gradients are given the whole control rectangle, not the part being repainted,
            // because the colour at each point depends on the full extent. A plain colour does
            // not, so it fills only m_rcPaint.
            CRenderEngine::DrawGradient(hDC, m_rcItem, m_dwBackColor, m_dwBackColor2, true, 16);
        }
    } else {
        CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwBackColor);
    }
}

void CControlUI::PaintBkImage(HDC hDC) {
    if (m_sBkImage.IsEmpty()) return;
    DrawImage(hDC, m_sBkImage);
}

void CControlUI::PaintStatusImage(HDC /*hDC*/) {}

void CControlUI::PaintText(HDC /*hDC*/) {}

// The base control has no shown text, so it returns false and leaves the argument untouched.
bool CControlUI::GetShownText(TShownText& /*shown*/) {
    return false;
}

void CControlUI::PaintBorder(HDC hDC) {
    int nBorderSize = GetBorderSize();
    if (nBorderSize <= 0) return;
    // The focus colour replaces the normal one only when it is set; otherwise a focused control
    // keeps its usual border. If the chosen colour is 0, no border is drawn.
    DWORD color = (IsFocused() && m_dwFocusBorderColor != 0) ? m_dwFocusBorderColor : m_dwBorderColor;
    if (color == 0) return;
    SIZE round = GetBorderRound();
    if (round.cx > 0 || round.cy > 0) {
        CRenderEngine::DrawRoundRect(hDC, m_rcItem, round.cx, round.cy, nBorderSize, color);
    } else {
        CRenderEngine::DrawRect(hDC, m_rcItem, nBorderSize, color);
    }
}

void CControlUI::DoPostPaint(HDC /*hDC*/, const RECT& /*rcPaint*/) {}

void CControlUI::SetVirtualWnd(LPCTSTR pstrValue) {
    m_sVirtualWnd = pstrValue;
    if (m_pManager) m_pManager->UsedVirtualWnd(true);
}

// An empty name is inherited: the search climbs to the nearest ancestor that has one, and the
// result is empty if none does. Setting it on a container therefore covers descendants without a
// name of their own.
CDuiString CControlUI::GetVirtualWnd() const {
    if (!m_sVirtualWnd.IsEmpty()) return m_sVirtualWnd;
    if (m_pParent) return m_pParent->GetVirtualWnd();
    return CDuiString();
}

} // namespace DuiLib
