/*
 * Implements a drop-down list in two halves: the combo, which paints the closed face and keeps the
 * rows and the selection, and a popup window that borrows those rows while it is open. Activate
 * opens the popup, and its WM_CREATE places the rows in a layout under a second paint manager.
 * Keys pressed there go back to the combo's DoEvent, which changes the selection through
 * SelectItem. Closing runs Restore, which returns the rows and clears the combo's m_pWindow;
 * WM_NCDESTROY then deletes the popup object. The halves hold raw pointers to each other, so
 * Restore has to run before a row or the combo is destroyed.
 */
#include "dui/controls/UICombo.h"

#include "dui/controls/UIScrollBar.h"

#include "dui/core/UIAttribute.h"
#include "dui/core/UIManager.h"
#include "dui/render/UIRender.h"
#include "dui/layout/UIVerticalLayout.h"

#include <windowsx.h>

namespace DuiLib {

namespace {
const wchar_t kComboWndClass[] = L"DuiLibComboWnd";

// Gives null for a null control and for one that does not offer "ListItem". Such a control can
// still sit in the combo and take up an index, but it gets no owner and SelectItem refuses it.
IListItemUI* AsListItem(CControlUI* p) {
    return p != nullptr ? static_cast<IListItemUI*>(p->GetInterface(_T("ListItem"))) : nullptr;
}
} // namespace

// The drop-down popup. While it is open the combo's rows live in its own paint manager; closing
// gives them back before the window goes.
class CComboWnd {
public:
    // Needs an owner that already has a paint manager. Returns null if there is no owner window or
    // if registration or creation fails. The popup deletes itself in WM_NCDESTROY, so the caller
    // must not delete what it gets.
    static CComboWnd* Open(CComboUI* pOwner);
    HWND GetHWND() const { return m_hWnd; }
    // Gives the rows back and destroys the window now; used when the combo itself goes away.
    void CloseNow();
    // The wheel over the open list scrolls it, one row a notch.
    void Scroll(bool bDown);

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnCreate();
    void Restore();

    HWND m_hWnd = nullptr;
    // Null once Restore has run; message handlers that can run after that check it first.
    CComboUI* m_pOwner = nullptr;
    CPaintManagerUI m_pm;
    CVerticalLayoutUI* m_pLayout = nullptr;
    // Closing reaches Restore more than once, from WM_CLOSE or CloseNow and again from
    // WM_NCDESTROY; this lets the first call do the work.
    bool m_bRestored = false;
};

CComboWnd* CComboWnd::Open(CComboUI* pOwner) {
    CPaintManagerUI* pOwnerManager = pOwner->GetManager();
    HWND hOwnerWnd = pOwnerManager->GetPaintWindow();
    if (hOwnerWnd == nullptr)
        return nullptr;
    // The window class is registered once per process. Finding it already registered counts as
    // success.
    static bool s_bRegistered = false;
    if (!s_bRegistered) {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &CComboWnd::WndProc;
        wc.hInstance = CPaintManagerUI::GetInstance();
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kComboWndClass;
        if (::RegisterClassExW(&wc) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return nullptr;
        s_bRegistered = true;
    }

    // Below the combo, as tall as its rows up to the drop box height; above it when the screen ends.
    const CDPI* pDPI = pOwnerManager->GetDPIObj();
    RECT rcOwner = pOwner->GetPos();
    // The drop box size is kept unscaled and scaled here. A width of 0 means the combo's own
    // width, and a height of 0 means no limit.
    SIZE szDrop = pDPI->Scale(pOwner->GetDropBoxSize());
    const int cx = szDrop.cx > 0 ? szDrop.cx : rcOwner.right - rcOwner.left;
    // The sum starts at 2 and skips hidden rows. Three visible rows of 24 give 74, which fits the
    // default limit of 150 at 100% scaling; ten rows give 242 and are cut to 150, leaving the rest
    // to the scroll bar.
    int cy = 2;
    for (int i = 0; i < pOwner->GetCount(); ++i) {
        CControlUI* p = pOwner->GetItemAt(i);
        if (!p->IsVisible())
            continue;
        cy += p->EstimateSize({cx, 0}).cy;
    }
    if (szDrop.cy > 0 && cy > szDrop.cy)
        cy = szDrop.cy;
    POINT pt = {rcOwner.left, rcOwner.bottom};
    ::ClientToScreen(hOwnerWnd, &pt);
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoW(::MonitorFromWindow(hOwnerWnd, MONITOR_DEFAULTTONEAREST), &mi);
    // Example: a combo 30 high with its bottom at screen y 1000 and a list of 100 would end at
    // 1100. If the work area ends at 1040, the top becomes 1000 - (30 + 100) = 870, so the list
    // ends at 970, where the combo begins.
    if (pt.y + cy > mi.rcWork.bottom)
        pt.y -= (rcOwner.bottom - rcOwner.top) + cy;

    auto* pWnd = new CComboWnd;
    pWnd->m_pOwner = pOwner;
    // WM_NCCREATE and WM_CREATE are sent inside this call, so the owner must be set before it. The
    // last argument is how WndProc gets the object.
    HWND hWnd = ::CreateWindowExW(WS_EX_TOOLWINDOW, kComboWndClass, L"", WS_POPUP | WS_BORDER, pt.x, pt.y, cx,
                                  cy, hOwnerWnd, nullptr, CPaintManagerUI::GetInstance(), pWnd);
    if (hWnd == nullptr) {
        delete pWnd;
        return nullptr;
    }
    ::ShowWindow(hWnd, SW_SHOW);
    ::SetFocus(hWnd);
    return pWnd;
}

// Runs inside CreateWindowExW, before Open returns, so the combo's m_pWindow is still null here.
void CComboWnd::OnCreate() {
    m_pm.Init(m_hWnd);
    CPaintManagerUI* pOwnerManager = m_pOwner->GetManager();
    // Open measured the rows under the owner's manager. Taking over its default font and DPI keeps
    // sizes that depend on them the same in the popup.
    TFontInfo* pFont = pOwnerManager->GetDefaultFontInfo();
    if (pFont != nullptr) {
        m_pm.SetDefaultFont(pFont->sFontName, pFont->iSize, pFont->bBold, pFont->bUnderline, pFont->bItalic);
    }
    m_pm.SetDPI(pOwnerManager->GetDPIObj()->GetDPI());
    m_pLayout = new CVerticalLayoutUI;
    // The combo goes on owning the rows. Without this, emptying the layout in Restore would
    // destroy them.
    m_pLayout->SetAutoDestroy(false);
    m_pLayout->SetBkColor(0xFFFFFFFF);
    m_pLayout->EnableScrollBar();
    // The popup has a paint manager of its own; its scroll bar takes the owner window's look.
    if (LPCTSTR pBarStyle = pOwnerManager->GetDefaultAttributeList(_T("VScrollBar")))
        m_pLayout->GetVerticalScrollBar()->SetAttributeList(pBarStyle);
    // Applied after the defaults above, so the drop box attributes can override the background and
    // the scroll bar.
    if (!m_pOwner->GetDropBoxAttributeList().IsEmpty())
        m_pLayout->SetAttributeList(m_pOwner->GetDropBoxAttributeList());
    // The rows are not taken out of the combo, so while the popup is open both containers list
    // them and the combo's indices stay valid.
    for (int i = 0; i < m_pOwner->GetCount(); ++i)
        m_pLayout->Add(m_pOwner->GetItemAt(i));
    m_pm.AttachDialog(m_pLayout);
}

// Undoes OnCreate: empties the layout, then puts the rows back under the combo's manager. It must
// run while the rows and the combo are still alive.
void CComboWnd::Restore() {
    if (m_bRestored)
        return;
    m_bRestored = true;
    if (m_pLayout != nullptr)
        m_pLayout->RemoveAll();
    if (m_pOwner != nullptr) {
        // Setting the combo's own manager again passes it down to the rows, which until now
        // pointed to the popup's manager.
        m_pOwner->SetManager(m_pOwner->GetManager(), m_pOwner->GetParent(), false);
        m_pOwner->m_pWindow = nullptr;
        // The face looks pressed for as long as the list is open; this is where that ends.
        m_pOwner->m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
        m_pOwner->Invalidate();
        m_pOwner = nullptr;
    }
}

void CComboWnd::Scroll(bool bDown) {
    if (m_pLayout == nullptr)
        return;
    if (bDown)
        m_pLayout->LineDown();
    else
        m_pLayout->LineUp();
}

// DestroyWindow sends WM_NCDESTROY before it returns, and that deletes this object, so nothing may
// touch a member afterwards. Unlike WM_CLOSE, this does not give the focus back to the combo.
void CComboWnd::CloseNow() {
    Restore();
    ::DestroyWindow(m_hWnd);
}

LRESULT CALLBACK CComboWnd::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CComboWnd* pWnd = nullptr;
    // WM_NCCREATE carries the pointer given to CreateWindowExW. It is stored with the window for
    // later messages; messages that come before it, or after WM_NCDESTROY, find no object and get
    // default handling.
    if (uMsg == WM_NCCREATE) {
        pWnd = static_cast<CComboWnd*>(reinterpret_cast<LPCREATESTRUCTW>(lParam)->lpCreateParams);
        pWnd->m_hWnd = hWnd;
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pWnd));
    } else {
        pWnd = reinterpret_cast<CComboWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    }
    if (pWnd == nullptr)
        return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    if (uMsg == WM_NCDESTROY) {
        // Covers a window destroyed without WM_CLOSE or CloseNow, for example along with its owner
        // window. The stored pointer is cleared before the delete so that no later message can
        // reach a dead object.
        pWnd->Restore();
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        delete pWnd;
        return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }
    return pWnd->HandleMessage(uMsg, wParam, lParam);
}

LRESULT CComboWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    case WM_CREATE:
        OnCreate();
        return 0;
    case WM_CLOSE: {
        // Restore sets m_pOwner to null, so the pointer is kept here for the focus call.
        // DestroyWindow then deletes this object, which is why the case returns without using a
        // member.
        CComboUI* pOwner = m_pOwner;
        Restore();
        if (pOwner != nullptr)
            pOwner->SetFocus();
        ::DestroyWindow(m_hWnd);
        return 0;
    }
    case WM_KILLFOCUS:
        // wParam is the window gaining the focus. The close is posted, not done here, so the focus
        // change and the message in progress finish before the object is deleted.
        if (reinterpret_cast<HWND>(wParam) != m_hWnd)
            ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        break;
    case WM_KEYDOWN:
        // Both keys just close the list. Arrow keys have already changed the combo's selection by
        // then, so Escape does not bring the earlier row back.
        if (wParam == VK_ESCAPE || wParam == VK_RETURN) {
            ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
            return 0;
        }
        // The popup has the keyboard focus, so other keys are passed to the combo, which moves the
        // selection as it does when closed.
        if (m_pOwner != nullptr) {
            TEventUI event;
            event.Type = UIEVENT_KEYDOWN;
            event.chKey = static_cast<TCHAR>(wParam);
            event.pSender = m_pOwner;
            event.dwTimestamp = ::GetTickCount();
            m_pOwner->DoEvent(event);
            return 0;
        }
        break;
    case WM_LBUTTONUP: {
        LRESULT lRes = 0;
        // The manager handles the click first, while the rows still belong to it; the close is
        // posted and comes later.
        m_pm.MessageHandler(uMsg, wParam, lParam, lRes);
        // A click on a row chooses it and closes the popup; one on the scroll bar does not.
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        CControlUI* pControl = m_pm.FindControl(pt);
        if (pControl != nullptr && _tcscmp(pControl->GetClass(), _T("ScrollBarUI")) != 0) {
            ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        }
        return lRes;
    }
    default:
        break;
    }
    LRESULT lRes = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes))
        return lRes;
    return ::DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
}

CComboUI::CComboUI() {
    m_ListInfo.uTextStyle = DT_VCENTER | DT_SINGLELINE;
    m_rcTextPadding = {4, 0, 4, 0};
}

// Restore calls back into the combo, so the popup has to close here, while the combo's members and
// rows still exist.
CComboUI::~CComboUI() {
    if (m_pWindow != nullptr)
        m_pWindow->CloseNow();
}

LPCTSTR CComboUI::GetClass() const {
    return _T("ComboUI");
}

// The result travels as a void pointer, so each cast must match the type the caller will cast back
// to. With two base classes the IListOwnerUI part can have a different address from the combo
// itself.
LPVOID CComboUI::GetInterface(LPCTSTR pstrName) {
    if (NameCompare(pstrName, _T("Combo")) == 0)
        return static_cast<CComboUI*>(this);
    if (NameCompare(pstrName, _T("IListOwner")) == 0)
        return static_cast<IListOwnerUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

UINT CComboUI::GetControlFlags() const {
    return IsEnabled() ? UIFLAG_TABSTOP : 0;
}

void CComboUI::DoInit() {
    CContainerUI::DoInit();
    ReindexFrom(0);
}

// With a row selected the combo's text is that row's text; with none it is the control's own text,
// which can serve as a prompt.
CDuiString CComboUI::GetText() const {
    if (m_iCurSel < 0)
        return CContainerUI::GetText();
    CControlUI* p = GetItemAt(m_iCurSel);
    return p != nullptr ? p->GetText() : CDuiString();
}

void CComboUI::OnEnabledChanged() {
    CContainerUI::OnEnabledChanged();
    if (!IsEnabled()) {
        // Clears the hot bit too, which Restore leaves alone.
        m_uButtonState = 0;
        CloseDropWindow();
    }
}

// Keeps each row's stored index equal to its place in the combo. Callers pass the first place that
// changed; a negative start counts as 0, and controls that are not list items are skipped.
void CComboUI::ReindexFrom(int iStart) {
    for (int i = iStart < 0 ? 0 : iStart; i < GetCount(); ++i) {
        IListItemUI* pItem = AsListItem(GetItemAt(i));
        if (pItem != nullptr) {
            pItem->SetOwner(this);
            pItem->SetIndex(i);
        }
    }
}

bool CComboUI::SetItemIndex(CControlUI* pControl, int iNewIndex) {
    // The selected row is remembered by pointer because the move can shift its index, whether it
    // is the row being moved or one that is passed over.
    CControlUI* pSelected = GetItemAt(m_iCurSel);
    if (!CContainerUI::SetItemIndex(pControl, iNewIndex))
        return false;
    ReindexFrom(0);
    if (pSelected != nullptr)
        m_iCurSel = GetItemIndex(pSelected);
    return true;
}

bool CComboUI::Add(CControlUI* pControl) {
    if (!CContainerUI::Add(pControl))
        return false;
    // A row added at the end shifts no other, so it alone needs an index and the selection stays
    // as it is.
    IListItemUI* pItem = AsListItem(pControl);
    if (pItem != nullptr) {
        pItem->SetOwner(this);
        pItem->SetIndex(GetCount() - 1);
    }
    return true;
}

bool CComboUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!CContainerUI::AddAt(pControl, iIndex))
        return false;
    ReindexFrom(iIndex);
    // The selected row moved down by one: with row 2 selected, inserting at 1 makes it row 3. No
    // notification is sent, since the same row stays selected.
    if (m_iCurSel >= iIndex)
        ++m_iCurSel;
    return true;
}

bool CComboUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    const int iIndex = GetItemIndex(pControl);
    if (iIndex < 0)
        return false;
    // Goes through RemoveAt so that closing the popup, reindexing and repairing the selection
    // happen in one place.
    return RemoveAt(iIndex, bDoNotDestroy);
}

bool CComboUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    // The open popup lays the rows out in its own manager; they go back before one goes away.
    if (GetItemAt(iIndex) != nullptr)
        CloseDropWindow();
    if (!CContainerUI::RemoveAt(iIndex, bDoNotDestroy))
        return false;
    ReindexFrom(iIndex);
    if (iIndex == m_iCurSel) {
        const int iOld = m_iCurSel;
        // Must be cleared before SelectItem. The row that moved up can have the same index as the
        // removed one, and SelectItem would return early for an unchanged index without marking
        // the new row.
        m_iCurSel = -1;
        int iNew = FindSelectable(iOld, false);
        if (iNew < 0)
            iNew = FindSelectable(iOld, true);
        if (iNew >= 0)
            SelectItem(iNew);
        else
            Invalidate();
    } else if (iIndex < m_iCurSel) {
        // A row above the selected one went away: with row 3 selected, removing row 1 leaves the
        // same row selected as 2.
        --m_iCurSel;
    }
    return true;
}

void CComboUI::RemoveAll() {
    CloseDropWindow();
    // The selection is dropped without a notification, before the rows go.
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
    Invalidate();
}

// Returns true if the popup is already open, if there is no manager and even if the popup could
// not be created; false comes just from the base class refusing. GetDropWindow tells whether a
// list is open.
bool CComboUI::Activate() {
    if (!CControlUI::Activate())
        return false;
    if (m_pWindow != nullptr || m_pManager == nullptr)
        return true;
    m_pWindow = CComboWnd::Open(this);
    // Sent once the popup exists, so a handler can already use GetDropWindow.
    if (m_pWindow != nullptr)
        m_pManager->SendNotify(this, DUI_MSGTYPE_DROPDOWN);
    Invalidate();
    return true;
}

HWND CComboUI::GetDropWindow() const {
    return m_pWindow != nullptr ? m_pWindow->GetHWND() : nullptr;
}

void CComboUI::CloseDropWindow() {
    // Restore, called by CloseNow, sets m_pWindow to null.
    if (m_pWindow != nullptr)
        m_pWindow->CloseNow();
}

int CComboUI::GetFont() const {
    return m_iFont;
}
void CComboUI::SetFont(int index) {
    m_iFont = index;
    Invalidate();
}
DWORD CComboUI::GetTextColor() const {
    return m_dwTextColor;
}
void CComboUI::SetTextColor(DWORD dwColor) {
    m_dwTextColor = dwColor;
    Invalidate();
}
DWORD CComboUI::GetDisabledTextColor() const {
    return m_dwDisabledTextColor;
}
void CComboUI::SetDisabledTextColor(DWORD dwColor) {
    m_dwDisabledTextColor = dwColor;
    Invalidate();
}

TListInfoUI* CComboUI::GetListInfo() {
    return &m_ListInfo;
}
int CComboUI::GetCurSel() const {
    return m_iCurSel;
}

// Unselects the old row before it checks the new index. With five rows and row 2 selected,
// SelectItem(9) therefore leaves nothing selected, returns false and sends no notification.
// Choosing the row that is already selected returns true, also without one.
bool CComboUI::SelectItem(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
    if (iIndex == m_iCurSel)
        return true;
    const int iOldSel = m_iCurSel;
    if (m_iCurSel >= 0) {
        IListItemUI* pOld = AsListItem(GetItemAt(m_iCurSel));
        if (pOld != nullptr)
            pOld->Select(false);
        m_iCurSel = -1;
    }
    Invalidate();
    if (iIndex < 0 || iIndex >= GetCount())
        return false;
    CControlUI* pControl = GetItemAt(iIndex);
    IListItemUI* pItem = AsListItem(pControl);
    // Hidden rows keep their index and may be chosen by the program, not by the user.
    if (pItem == nullptr || !pItem->Select(true))
        return false;
    m_iCurSel = iIndex;
    // While the popup is open it holds the focus, and losing it would make it close.
    if (bTakeFocus && m_pWindow == nullptr)
        SetFocus();
    // The previous index is -1 when nothing was selected before.
    if (bTriggerEvent && m_pManager != nullptr)
        m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, m_iCurSel, iOldSel);
    return true;
}

bool CComboUI::SelectMultiItem(int iIndex, bool bTakeFocus) {
    return SelectItem(iIndex, bTakeFocus);
}

bool CComboUI::SelectItem1(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
    return SelectItem(iIndex, bTakeFocus, bTriggerEvent);
}

// Works for the selected row alone. Asking to unselect the others is refused, since a single
// selection has none. SelectItem(-1) returns false by design, so its result is not used.
bool CComboUI::UnSelectItem(int iIndex, bool bOthers) {
    if (bOthers || iIndex != m_iCurSel)
        return false;
    SelectItem(-1, false, false);
    return true;
}

bool CComboUI::IsMultiSelect() const {
    return false;
}

CDuiString CComboUI::GetDropBoxAttributeList() const {
    return m_sDropBoxAttributes;
}
// Read when the popup is created, so a change made while it is open shows at the next opening.
void CComboUI::SetDropBoxAttributeList(LPCTSTR pstrList) {
    m_sDropBoxAttributes = pstrList;
}
SIZE CComboUI::GetDropBoxSize() const {
    return m_szDropBox;
}
void CComboUI::SetDropBoxSize(SIZE szDropBox) {
    m_szDropBox = szDropBox;
}
RECT CComboUI::GetTextPadding() const {
    return m_rcTextPadding;
}
void CComboUI::SetTextPadding(RECT rc) {
    m_rcTextPadding = rc;
    Invalidate();
}
LPCTSTR CComboUI::GetNormalImage() const {
    return m_images.Get(CStateImages::kNormal);
}
void CComboUI::SetNormalImage(LPCTSTR pStrImage) {
    m_images.Set(CStateImages::kNormal, pStrImage);
    Invalidate();
}
LPCTSTR CComboUI::GetHotImage() const {
    return m_images.Get(CStateImages::kHot);
}
void CComboUI::SetHotImage(LPCTSTR pStrImage) {
    m_images.Set(CStateImages::kHot, pStrImage);
    Invalidate();
}
LPCTSTR CComboUI::GetPushedImage() const {
    return m_images.Get(CStateImages::kPushed);
}
void CComboUI::SetPushedImage(LPCTSTR pStrImage) {
    m_images.Set(CStateImages::kPushed, pStrImage);
    Invalidate();
}
LPCTSTR CComboUI::GetFocusedImage() const {
    return m_images.Get(CStateImages::kFocused);
}
void CComboUI::SetFocusedImage(LPCTSTR pStrImage) {
    m_images.Set(CStateImages::kFocused, pStrImage);
    Invalidate();
}
LPCTSTR CComboUI::GetDisabledImage() const {
    return m_images.Get(CStateImages::kDisabled);
}
void CComboUI::SetDisabledImage(LPCTSTR pStrImage) {
    m_images.Set(CStateImages::kDisabled, pStrImage);
    Invalidate();
}

void CComboUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // The rows are laid out by the popup only.
    CControlUI::SetPos(rc, bNeedInvalidate);
}

// Skips the container's version, which would shift the rows as well; while the list is open their
// positions belong to the popup.
void CComboUI::Move(SIZE szOffset, bool bNeedInvalidate) {
    CControlUI::Move(szOffset, bNeedInvalidate);
}

SIZE CComboUI::EstimateSize(SIZE szAvailable) {
    if (m_cxyFixed.cy != 0 || m_pManager == nullptr)
        return CControlUI::EstimateSize(szAvailable);
    SIZE sz = CControlUI::EstimateSize(szAvailable);
    TFontInfo* pFont = m_pManager->GetDefaultFontInfo();
    // Without a fixed height the face is the default font's height plus 12, so a 16 pixel font
    // gives 28. The combo's own font setting does not enter into it.
    if (pFont != nullptr)
        sz.cy = pFont->tm.tmHeight + 12;
    return sz;
}

CControlUI* CComboUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
    // For hit tests the combo is one control: its rows' rectangles belong to the popup.
    if ((uFlags & UIFIND_HITTEST) != 0)
        return CControlUI::FindControl(Proc, pData, uFlags);
    // Searches that are not hit tests, such as by name, still reach the rows.
    return CContainerUI::FindControl(Proc, pData, uFlags);
}

// Also receives the keys forwarded by the popup. Cases that break go on to CControlUI::DoEvent,
// while those that return keep the event from it.
void CComboUI::DoEvent(TEventUI& event) {
    if (PassOnIgnoredMouseEvent<CControlUI>(event))
        return;
    switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
        Invalidate();
        break;
    case UIEVENT_BUTTONDOWN:
        if (IsEnabled()) {
            Activate();
            // Releasing the button clears the captured bit but not the pushed one, which lasts
            // until Restore.
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
        }
        return;
    case UIEVENT_BUTTONUP:
        if ((m_uButtonState & UISTATE_CAPTURED) != 0) {
            m_uButtonState &= ~UISTATE_CAPTURED;
            Invalidate();
        }
        return;
    case UIEVENT_MOUSEMOVE:
    case UIEVENT_CONTEXTMENU:
        return;
    case UIEVENT_KEYDOWN:
        switch (event.chKey) {
        case VK_F4:
            Activate();
            return;
        case VK_UP:
            SelectItem(FindSelectable(m_iCurSel - 1, false));
            return;
        case VK_DOWN:
            SelectItem(FindSelectable(m_iCurSel + 1, true));
            return;
        // Page Up and Page Down move one step, like the arrow keys.
        case VK_PRIOR:
            SelectItem(FindSelectable(m_iCurSel - 1, false));
            return;
        case VK_NEXT:
            SelectItem(FindSelectable(m_iCurSel + 1, true));
            return;
        case VK_HOME:
            SelectItem(FindSelectable(0, false));
            return;
        case VK_END:
            SelectItem(FindSelectable(GetCount() - 1, true));
            return;
        default:
            break;
        }
        break;
    case UIEVENT_SCROLLWHEEL:
        // The rows of the open list hand their events to the combo.
        if (m_pWindow != nullptr) {
            m_pWindow->Scroll(LOWORD(event.wParam) == SB_LINEDOWN);
            return;
        }
        if (IsEnabled()) {
            const bool bDown = LOWORD(event.wParam) == SB_LINEDOWN;
            // The search starts beside the selected row: from row 2 a notch down starts at 3, and
            // with nothing selected it starts at 0. A negative result is ignored, because passing
            // -1 to SelectItem would clear the selection.
            const int iNew = FindSelectable(m_iCurSel + (bDown ? 1 : -1), bDown);
            if (iNew >= 0)
                SelectItem(iNew);
        }
        return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        TrackHotState(event, m_uButtonState, ::PtInRect(&m_rcItem, event.ptMouse) != FALSE);
        break;
    default:
        break;
    }
    CControlUI::DoEvent(event);
}

// The order decides who gets a name: state images first, then the shared list settings, then the
// combo's own names, and the container for the rest. A name taken at one stage does not reach the
// next.
void CComboUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (m_images.SetAttribute(pstrName, pstrValue)) {
        Invalidate();
        return;
    }
    if (SetListInfoAttribute(m_ListInfo, GetClass(), pstrName, pstrValue))
        return;
    if (NameCompare(pstrName, _T("textpadding")) == 0) {
        ApplyAttribute(ParseRect, GetClass(), pstrName, pstrValue, [&](RECT rc) { SetTextPadding(rc); });
    } else if (NameCompare(pstrName, _T("font")) == 0) {
        ApplyAttribute(ParseInt, GetClass(), pstrName, pstrValue, [&](int n) { SetFont(n); });
    } else if (NameCompare(pstrName, _T("textcolor")) == 0) {
        ApplyAttribute(ParseColor, GetClass(), pstrName, pstrValue, [&](DWORD c) { SetTextColor(c); });
    } else if (NameCompare(pstrName, _T("disabledtextcolor")) == 0) {
        ApplyAttribute(ParseColor, GetClass(), pstrName, pstrValue, [&](DWORD c) { SetDisabledTextColor(c); });
    } else if (NameCompare(pstrName, _T("dropboxsize")) == 0) {
        ApplyAttribute(ParseSize, GetClass(), pstrName, pstrValue, [&](SIZE sz) { SetDropBoxSize(sz); });
    } else if (NameCompare(pstrName, _T("dropbox")) == 0) {
        SetDropBoxAttributeList(pstrValue);
    } else {
        CContainerUI::SetAttribute(pstrName, pstrValue);
    }
}

bool CComboUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    // Paints the combo as a plain control. The container's version would go on to draw the rows,
    // whose rectangles belong to the popup.
    return CControlUI::DoPaint(hDC, rcPaint, pStopControl);
}

void CComboUI::PaintStatusImage(HDC hDC) {
    m_images.Paint(hDC, this, CStateImages::StateOf(this, m_uButtonState));
}

void CComboUI::PaintText(HDC hDC) {
    if (m_pManager == nullptr)
        return;
    TShownText shown;
    if (!GetShownText(shown))
        return;
    DWORD dwColor = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
    // A colour of 0 means unset and falls back to the rows' colour, so 0 itself cannot be chosen
    // for the face.
    if (dwColor == 0)
        dwColor = IsEnabled() ? m_ListInfo.dwTextColor : m_ListInfo.dwDisabledTextColor;
    CRenderEngine::DrawText(hDC, m_pManager, shown.rc, shown.text, dwColor, shown.font, shown.style);
}

// Works out the text, rectangle, font and style that PaintText draws with. Returns false for empty
// text, although the other fields are filled by then.
bool CComboUI::GetShownText(TShownText& shown) {
    if (m_pManager == nullptr)
        return false;
    shown.text = GetText();
    // The padding is kept unscaled: at 150% the default 4 on the left becomes 6, so a face
    // starting at x 10 has its text start at 16.
    RECT rcPad = m_pManager->GetDPIObj()->Scale(m_rcTextPadding);
    shown.rc = {m_rcItem.left + rcPad.left, m_rcItem.top + rcPad.top, m_rcItem.right - rcPad.right,
                m_rcItem.bottom - rcPad.bottom};
    shown.font = m_iFont >= 0 ? m_iFont : m_ListInfo.nFont;
    // The single-line flag is added whatever style the list settings hold, so the face stays on
    // one line.
    shown.style = DT_SINGLELINE | m_ListInfo.uTextStyle;
    return !shown.text.IsEmpty();
}

} // namespace DuiLib
