/*
 * Draws a text field itself while it is idle and lays a native Win32 EDIT child over it while it
 * has the focus. Focus or a mouse press opens the child through OpenNativeWindow and
 * CEditWnd::Create; from then on HandleMessage subclasses it and SyncText copies modifications
 * into m_sText. Losing the focus, being hidden or being disabled leads to CloseNativeWindow, which
 * reads the text, cuts the link, clamps numbers and posts WM_CLOSE. The two objects point at each
 * other through m_pWindow and m_pOwner, and CEditWnd deletes itself in WM_NCDESTROY, so no other
 * code may delete it.
 */
#include "dui/controls/UIEdit.h"

#include "dui/core/UIAttribute.h"
#include "dui/core/UIManager.h"
#include "dui/render/UIRender.h"

#include <cwchar>

namespace DuiLib {

namespace {
// Window property under which the CEditWnd pointer is stored; WndProc finds its object through it,
// so the same name must be used to set, get and remove it.
const wchar_t kEditProp[] = L"DuiLib.CEditWnd";
}

// The native edit window over a focused CEditUI. It outlives its owner's focus only until its
// posted WM_CLOSE arrives, so that it is never destroyed inside one of its own messages.
class CEditWnd {
public:
    static CEditWnd* Create(CEditUI* pOwner, const RECT& rc, DWORD dwStyle, HFONT hFont);
    // Cuts the way back to the control. Messages that still arrive afterwards go to the stock edit
    // procedure without touching the owner, which may already be gone.
    void Detach() { m_pOwner = nullptr; }
    HWND GetHWND() const { return m_hWnd; }
    CDuiString GetText() const;

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void SyncText();

    HWND m_hWnd = nullptr;
    WNDPROC m_pOldProc = nullptr;
    // Null once detached, so it has to be tested before use in message handling.
    CEditUI* m_pOwner = nullptr;
    // Set while SyncText reads the text, because that read sends messages through this same window
    // procedure.
    bool m_bSyncing = false;
    // Background brush handed to Windows on colour requests. It is owned here, rebuilt when the
    // colour changes and deleted in WM_NCDESTROY.
    HBRUSH m_hBkBrush = nullptr;
    DWORD m_dwBrushColor = 0;
};

namespace {
// Skin colours are 0xAARRGGBB while GDI wants 0x00BBGGRR, so red and blue swap places and alpha is
// dropped: 0xFFBAC0C5 becomes 0x00C5C0BA.
COLORREF ToColorRef(DWORD argb) {
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}
} // namespace

// Creates the hidden child, subclasses it, configures it, then shows and focuses it. Returns null
// when there is no paint window or creation fails; the object is allocated after both tests, so
// those exits have nothing to free.
CEditWnd* CEditWnd::Create(CEditUI* pOwner, const RECT& rc, DWORD dwStyle, HFONT hFont) {
    HWND hParent = pOwner->GetManager()->GetPaintWindow();
    if (hParent == nullptr)
        return nullptr;
    // Created without WS_VISIBLE, so font, limit and password character are in place before the
    // first paint. The current text goes in as the window title.
    HWND hWnd = ::CreateWindowExW(0, L"EDIT", pOwner->GetText(), WS_CHILD | dwStyle, rc.left, rc.top,
                                  rc.right - rc.left, rc.bottom - rc.top, hParent, nullptr,
                                  CPaintManagerUI::GetInstance(), nullptr);
    if (hWnd == nullptr)
        return nullptr;
    auto* pWnd = new CEditWnd;
    pWnd->m_hWnd = hWnd;
    pWnd->m_pOwner = pOwner;
    ::SetPropW(hWnd, kEditProp, pWnd);
    // The property has to be set before this call: from here on messages reach WndProc, which
    // would find no object and bypass the edit procedure.
    pWnd->m_pOldProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CEditWnd::WndProc)));
    if (hFont != nullptr)
        ::SendMessageW(hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
    ::SendMessageW(hWnd, EM_LIMITTEXT, pOwner->GetMaxChar(), 0);
    if (pOwner->IsPasswordMode())
        ::SendMessageW(hWnd, EM_SETPASSWORDCHAR, pOwner->GetPasswordChar(), 0);
    ::SendMessageW(hWnd, EM_SETMODIFY, FALSE, 0);
    ::SendMessageW(hWnd, EM_SETSEL, 0, -1);
    ::ShowWindow(hWnd, SW_SHOWNOACTIVATE);
    ::SetFocus(hWnd);
    return pWnd;
}

// Reads the native text, which may differ from the owner's m_sText until SyncText or
// CloseNativeWindow copies it.
CDuiString CEditWnd::GetText() const {
    int n = ::GetWindowTextLengthW(m_hWnd);
    // One extra character leaves room for the terminator that GetWindowTextW writes. The string is
    // then cut to the count actually copied, since the length reported beforehand may be larger; a
    // count of 0 gives an empty string.
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    n = ::GetWindowTextW(m_hWnd, &s[0], n + 1);
    s.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return CDuiString(s);
}

// Runs after messages have passed through the edit procedure and detects a change by the control's
// modify flag. Typing, pasting and undo are thus caught alike, without a list of the messages that
// can alter text.
void CEditWnd::SyncText() {
    if (m_pOwner == nullptr || m_bSyncing)
        return;
    // Calls the old procedure directly: SendMessage would come back through HandleMessage and
    // start SyncText again.
    if (::CallWindowProcW(m_pOldProc, m_hWnd, EM_GETMODIFY, 0, 0) == 0)
        return;
    // The flag is cleared before the text is read, so that the next modification sets it anew and
    // is noticed.
    m_bSyncing = true;
    ::CallWindowProcW(m_pOldProc, m_hWnd, EM_SETMODIFY, FALSE, 0);
    CDuiString sText = GetText();
    // Lowered before the owner is told, so that edits made by a notification handler can be
    // synchronised too.
    m_bSyncing = false;
    m_pOwner->OnNativeTextChanged(sText);
}

LRESULT CALLBACK CEditWnd::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    auto* pWnd = static_cast<CEditWnd*>(::GetPropW(hWnd, kEditProp));
    if (pWnd == nullptr)
        return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
    return pWnd->HandleMessage(uMsg, wParam, lParam);
}

// Handles Enter, focus loss, colours and teardown itself; other messages go to the stock procedure
// and then to SyncText. The cases that return early skip the synchronisation.
LRESULT CEditWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    case WM_CHAR:
        // Without ES_WANTRETURN, Enter is a command and not text. It is swallowed here, which also
        // avoids the beep a single-line edit gives for it; with the style, it falls through and
        // becomes a line break.
        if (wParam == VK_RETURN && (::GetWindowLongW(m_hWnd, GWL_STYLE) & ES_WANTRETURN) == 0) {
            if (m_pOwner != nullptr)
                m_pOwner->OnNativeReturn();
            return 0;
        }
        break;
    case WM_KILLFOCUS: {
        // The stock procedure runs first so that it can drop its caret and focus state while the
        // window is still intact.
        LRESULT lRes = ::CallWindowProcW(m_pOldProc, m_hWnd, uMsg, wParam, lParam);
        if (m_pOwner != nullptr) {
            // Fetched before CloseNativeWindow, which detaches this object and leaves m_pOwner
            // null. The object itself survives the call because its destruction is only posted.
            CPaintManagerUI* pManager = m_pOwner->GetManager();
            m_pOwner->CloseNativeWindow();
            // The window under the edit box loses the focus with it when it goes elsewhere.
            LRESULT lIgnored = 0;
            if (pManager != nullptr)
                pManager->MessageHandler(WM_KILLFOCUS, wParam, 0, lIgnored);
        }
        return lRes;
    }
    // Windows sends colour requests to the parent, so this case depends on the parent reflecting
    // them back with OCM__BASE added.
    case OCM__BASE + WM_CTLCOLOREDIT:
    case OCM__BASE + WM_CTLCOLORSTATIC: {
        // Read-only edits ask with WM_CTLCOLORSTATIC; both take the skin's colours.
        if (m_pOwner == nullptr)
            break;
        HDC hDC = reinterpret_cast<HDC>(wParam);
        const DWORD dwBk = m_pOwner->GetNativeEditBkColor();
        // The brush is kept between requests, since one is sent per repaint. The null test covers
        // the first request, where m_dwBrushColor does not yet describe a brush.
        if (m_hBkBrush == nullptr || dwBk != m_dwBrushColor) {
            if (m_hBkBrush != nullptr)
                ::DeleteObject(m_hBkBrush);
            m_hBkBrush = ::CreateSolidBrush(ToColorRef(dwBk));
            m_dwBrushColor = dwBk;
        }
        ::SetTextColor(hDC, ToColorRef(m_pOwner->GetNativeEditTextColor()));
        ::SetBkColor(hDC, ToColorRef(dwBk));
        return reinterpret_cast<LRESULT>(m_hBkBrush);
    }
    // DestroyWindow delivers WM_NCDESTROY before it returns, and that deletes this object, so no
    // member may be used after it.
    case WM_CLOSE:
        ::DestroyWindow(m_hWnd);
        return 0;
    case WM_NCDESTROY: {
        if (m_hBkBrush != nullptr)
            ::DeleteObject(m_hBkBrush);
        // Copied to locals because the last call comes after delete this.
        WNDPROC pOld = m_pOldProc;
        HWND hWnd = m_hWnd;
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pOld));
        ::RemovePropW(hWnd, kEditProp);
        // Still set when the window is destroyed without a Detach, for instance along with its
        // parent. Clearing the pointer keeps the control from using a deleted object and lets it
        // open a new window.
        if (m_pOwner != nullptr)
            m_pOwner->m_pWindow = nullptr;
        delete this;
        return ::CallWindowProcW(pOld, hWnd, uMsg, wParam, lParam);
    }
    default:
        break;
    }
    LRESULT lRes = ::CallWindowProcW(m_pOldProc, m_hWnd, uMsg, wParam, lParam);
    SyncText();
    return lRes;
}

CEditUI::CEditUI() {
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    m_rcTextPadding = {4, 3, 4, 3};
}

// Detaches first, because DestroyWindow sends focus and teardown messages at once and they must
// not call into a control that is being destroyed. The CEditWnd is freed inside DestroyWindow, so
// it is not deleted here.
CEditUI::~CEditUI() {
    if (m_pWindow != nullptr) {
        m_pWindow->Detach();
        ::DestroyWindow(m_pWindow->GetHWND());
        m_pWindow = nullptr;
    }
}

LPCTSTR CEditUI::GetClass() const {
    return _T("EditUI");
}

LPVOID CEditUI::GetInterface(LPCTSTR pstrName) {
    if (NameCompare(pstrName, _T("Edit")) == 0)
        return static_cast<CEditUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

UINT CEditUI::GetControlFlags() const {
    return IsEnabled() ? UIFLAG_SETCURSOR | UIFLAG_TABSTOP : 0;
}

// Virtual so that a derived edit can add ES_MULTILINE or ES_WANTRETURN; OpenNativeWindow, SetPos
// and the Enter handling act on those styles.
DWORD CEditUI::GetEditStyle() const {
    return ES_AUTOHSCROLL | ES_LEFT;
}

HWND CEditUI::GetNativeWindow() const {
    return m_pWindow != nullptr ? m_pWindow->GetHWND() : nullptr;
}

// Does nothing when a window is already open, so callers need not check. If Create fails,
// m_pWindow stays null and the control goes on drawing its own text.
void CEditUI::OpenNativeWindow() {
    if (m_pWindow != nullptr || m_pManager == nullptr || !IsEnabled())
        return;
    RECT rc = GetTextRect();
    HFONT hFont = nullptr;
    TFontInfo* pFont = m_iFont >= 0 ? m_pManager->GetFontInfo(m_iFont) : m_pManager->GetDefaultFontInfo();
    if (pFont != nullptr)
        hFont = pFont->hFont;
    // A single-line native edit is as tall as its font, centred where the text is drawn.
    if ((GetEditStyle() & ES_MULTILINE) == 0 && pFont != nullptr) {
        // With a font height of 16, cy is 18; a text area from 10 to 40 then gives top (10 + 40 -
        // 18) / 2 = 16 and bottom 34. An area no taller than cy is used as it is.
        const int cy = pFont->tm.tmHeight + 2;
        if (rc.bottom - rc.top > cy) {
            rc.top = (rc.top + rc.bottom - cy) / 2;
            rc.bottom = rc.top + cy;
        }
    }
    DWORD dwStyle = GetEditStyle();
    if (m_bReadOnly)
        dwStyle |= ES_READONLY;
    if (m_bNumberOnly)
        dwStyle |= ES_NUMBER;
    if (m_bPasswordMode)
        dwStyle |= ES_PASSWORD;
    m_pWindow = CEditWnd::Create(this, rc, dwStyle, hFont);
    Invalidate();
}

// Returns the text changed only if it is a whole decimal number in a number-only edit with a
// range. With limits 10 and 100, "7" becomes "10", "250" becomes "100" and "050" becomes "50",
// since the value is printed anew. Empty text and the untouched default range come back as they
// were.
CDuiString CEditUI::ClampToRange(const CDuiString& sText) const {
    if (!m_bNumberOnly || sText.IsEmpty() || (m_nMinValue == INT_MIN && m_nMaxValue == INT_MAX))
        return sText;
    const wchar_t* p = sText.GetData();
    wchar_t* pEnd = nullptr;
    // Parsed as long long, so a value beyond int is still compared correctly and then brought to a
    // bound; wcstoll itself saturates on longer input.
    long long v = std::wcstoll(p, &pEnd, 10);
    // ES_NUMBER does not stop pasted letters, so text without digits or with a tail such as "12a"
    // is left alone.
    if (pEnd == p || *pEnd != L'\0')
        return sText;
    if (v < m_nMinValue)
        v = m_nMinValue;
    if (v > m_nMaxValue)
        v = m_nMaxValue;
    CDuiString s;
    s.Format(_T("%d"), static_cast<int>(v));
    return s;
}

// Ends an editing session; a second call finds m_pWindow null and returns. The window is hidden
// now but destroyed later through the message queue, because this can run inside its own
// WM_KILLFOCUS.
void CEditUI::CloseNativeWindow() {
    if (m_pWindow == nullptr)
        return;
    CEditWnd* pWnd = m_pWindow;
    // Cleared first so that focus changes and notifications raised below cannot close the same
    // window twice.
    m_pWindow = nullptr;
    // The text must be read before the window goes; clamping waits until here because a half-typed
    // number may be out of range: with a minimum of 10, "5" could be the start of "50".
    CDuiString sTyped = pWnd->GetText();
    pWnd->Detach();
    ::ShowWindow(pWnd->GetHWND(), SW_HIDE);
    ::PostMessageW(pWnd->GetHWND(), WM_CLOSE, 0, 0);
    CDuiString sFinal = ClampToRange(sTyped);
    // Typing has normally been copied already, so this notifies mainly when clamping changed the
    // value.
    if (sFinal != m_sText) {
        m_sText = sFinal;
        if (m_pManager != nullptr)
            m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
    }
    Invalidate();
}

// Writes m_sText directly instead of calling SetText, which would push the text back into the
// native window and disturb the caret. Equal text is dropped, so no redundant notification is
// sent.
void CEditUI::OnNativeTextChanged(const CDuiString& sText) {
    if (sText == m_sText)
        return;
    m_sText = sText;
    if (m_pManager != nullptr)
        m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
}

void CEditUI::OnNativeReturn() {
    if (m_pManager != nullptr)
        m_pManager->SendNotify(this, DUI_MSGTYPE_RETURN);
}

void CEditUI::OnEnabledChanged() {
    CLabelUI::OnEnabledChanged();
    // Typing must stop at once in a disabled edit, and the hot state is cleared so that it does
    // not reappear on enabling.
    if (!IsEnabled()) {
        CloseNativeWindow();
        m_uButtonState = 0;
    }
}

// The native window is given the stored m_sText rather than the argument, so both sides hold the
// same string.
void CEditUI::SetText(LPCTSTR pstrText) {
    CLabelUI::SetText(pstrText);
    if (m_pWindow != nullptr)
        ::SetWindowTextW(m_pWindow->GetHWND(), m_sText);
}

// The limit restrains what the user types, not text set by code. Zero makes the native edit use
// its own maximum instead of refusing input.
void CEditUI::SetMaxChar(UINT uMax) {
    m_uMaxChar = uMax;
    if (m_pWindow != nullptr)
        ::SendMessageW(m_pWindow->GetHWND(), EM_LIMITTEXT, uMax, 0);
}
UINT CEditUI::GetMaxChar() const {
    return m_uMaxChar;
}

void CEditUI::SetReadOnly(bool bReadOnly) {
    m_bReadOnly = bReadOnly;
    if (m_pWindow != nullptr)
        ::SendMessageW(m_pWindow->GetHWND(), EM_SETREADONLY, bReadOnly, 0);
    Invalidate();
}
bool CEditUI::IsReadOnly() const {
    return m_bReadOnly;
}

void CEditUI::SetPasswordMode(bool bPasswordMode) {
    m_bPasswordMode = bPasswordMode;
    Invalidate();
}
bool CEditUI::IsPasswordMode() const {
    return m_bPasswordMode;
}
void CEditUI::SetPasswordChar(TCHAR cPasswordChar) {
    m_cPasswordChar = cPasswordChar;
    Invalidate();
}
TCHAR CEditUI::GetPasswordChar() const {
    return m_cPasswordChar;
}

void CEditUI::SetNumberOnly(bool bNumberOnly) {
    m_bNumberOnly = bNumberOnly;
    if (m_pWindow != nullptr) {
        HWND hWnd = m_pWindow->GetHWND();
        // ES_NUMBER can be switched on a live edit through its style bits, unlike read-only, which
        // needs EM_SETREADONLY.
        LONG style = ::GetWindowLongW(hWnd, GWL_STYLE);
        ::SetWindowLongW(hWnd, GWL_STYLE, bNumberOnly ? (style | ES_NUMBER) : (style & ~ES_NUMBER));
    }
}
bool CEditUI::IsNumberOnly() const {
    return m_bNumberOnly;
}

void CEditUI::SetMinValue(int nMin) {
    m_nMinValue = nMin;
}
int CEditUI::GetMinValue() const {
    return m_nMinValue;
}
void CEditUI::SetMaxValue(int nMax) {
    m_nMaxValue = nMax;
}
int CEditUI::GetMaxValue() const {
    return m_nMaxValue;
}

void CEditUI::SetTipValue(LPCTSTR pStrTipValue) {
    m_sTipValue = pStrTipValue != nullptr ? pStrTipValue : _T("");
    Invalidate();
}
LPCTSTR CEditUI::GetTipValue() const {
    return m_sTipValue;
}
void CEditUI::SetTipValueColor(DWORD dwColor) {
    m_dwTipValueColor = dwColor;
    Invalidate();
}
DWORD CEditUI::GetTipValueColor() const {
    return m_dwTipValueColor;
}

LPCTSTR CEditUI::GetNormalImage() const {
    return m_images.Get(CStateImages::kNormal);
}
void CEditUI::SetNormalImage(LPCTSTR pStrImage) {
    m_images.Set(CStateImages::kNormal, pStrImage);
    Invalidate();
}
LPCTSTR CEditUI::GetHotImage() const {
    return m_images.Get(CStateImages::kHot);
}
void CEditUI::SetHotImage(LPCTSTR pStrImage) {
    m_images.Set(CStateImages::kHot, pStrImage);
    Invalidate();
}
LPCTSTR CEditUI::GetFocusedImage() const {
    return m_images.Get(CStateImages::kFocused);
}
void CEditUI::SetFocusedImage(LPCTSTR pStrImage) {
    m_images.Set(CStateImages::kFocused, pStrImage);
    Invalidate();
}
LPCTSTR CEditUI::GetDisabledImage() const {
    return m_images.Get(CStateImages::kDisabled);
}
void CEditUI::SetDisabledImage(LPCTSTR pStrImage) {
    m_images.Set(CStateImages::kDisabled, pStrImage);
    Invalidate();
}
void CEditUI::SetNativeEditBkColor(DWORD dwBkColor) {
    m_dwEditBkColor = dwBkColor;
}
// A colour of 0 means not set: the edit's own colour comes first, then the control's background,
// then opaque white.
DWORD CEditUI::GetNativeEditBkColor() const {
    if (m_dwEditBkColor != 0)
        return m_dwEditBkColor;
    return m_dwBackColor != 0 ? m_dwBackColor : 0xFFFFFFFF;
}
DWORD CEditUI::GetNativeEditTextColor() const {
    if (m_dwTextColor != 0)
        return m_dwTextColor;
    return m_pManager != nullptr ? m_pManager->GetDefaultFontColor() : 0xFF000000;
}

// Keeps an open native window over the text area after layout.
void CEditUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CLabelUI::SetPos(rc, bNeedInvalidate);
    if (m_pWindow != nullptr) {
        RECT rcText = GetTextRect();
        RECT rcWnd;
        ::GetWindowRect(m_pWindow->GetHWND(), &rcWnd);
        // A single-line edit keeps its height and is centred again: an 18 high window in an area
        // from 10 to 50 goes to top 21. GetWindowRect gives screen coordinates, so just the height
        // is taken from it. A multi-line edit fills the area.
        const int cy =
            ((GetEditStyle() & ES_MULTILINE) == 0) ? rcWnd.bottom - rcWnd.top : rcText.bottom - rcText.top;
        const int top =
            ((GetEditStyle() & ES_MULTILINE) == 0) ? (rcText.top + rcText.bottom - cy) / 2 : rcText.top;
        ::SetWindowPos(m_pWindow->GetHWND(), nullptr, rcText.left, top, rcText.right - rcText.left, cy,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CEditUI::Move(SIZE szOffset, bool bNeedInvalidate) {
    CLabelUI::Move(szOffset, bNeedInvalidate);
    // Runs the placement again on the stored rectangle so that the native window follows the
    // control.
    if (m_pWindow != nullptr)
        SetPos(m_rcItem, false);
}

void CEditUI::SetVisible(bool bVisible) {
    CLabelUI::SetVisible(bVisible);
    if (!IsVisible())
        CloseNativeWindow();
}

void CEditUI::SetInternVisible(bool bVisible) {
    CLabelUI::SetInternVisible(bVisible);
    if (!IsVisible())
        CloseNativeWindow();
}

// Adds 8 to the font height where a label adds 4. At font height 16 that is 24; less the default
// padding of 3 above and below, unscaled, 18 remain, the height OpenNativeWindow asks for.
SIZE CEditUI::EstimateSize(SIZE szAvailable) {
    SIZE sz = CLabelUI::EstimateSize(szAvailable);
    if (m_cxyFixed.cy == 0 && m_pManager != nullptr) {
        TFontInfo* pFont = m_iFont >= 0 ? m_pManager->GetFontInfo(m_iFont) : m_pManager->GetDefaultFontInfo();
        if (pFont != nullptr)
            sz.cy = pFont->tm.tmHeight + 8;
    }
    return sz;
}

void CEditUI::DoEvent(TEventUI& event) {
    if (PassOnIgnoredMouseEvent<CLabelUI>(event))
        return;
    switch (event.Type) {
    case UIEVENT_SETCURSOR:
        if (IsEnabled()) {
            ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
            return;
        }
        break;
    case UIEVENT_SETFOCUS:
        // The base handles the focus first; opening the native window then moves the system focus
        // to the child.
        CLabelUI::DoEvent(event);
        OpenNativeWindow();
        return;
    case UIEVENT_KILLFOCUS:
        CloseNativeWindow();
        break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
    case UIEVENT_RBUTTONDOWN:
        if (IsEnabled()) {
            // A press on an edit that already has the focus gets no focus event, so the window is
            // opened directly; that does nothing if it is already open.
            if (!IsFocused())
                SetFocus();
            else
                OpenNativeWindow();
        }
        return;
    case UIEVENT_MOUSEMOVE:
    case UIEVENT_BUTTONUP:
    case UIEVENT_RBUTTONUP:
    case UIEVENT_CONTEXTMENU:
        return;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        TrackHotState(event, m_uButtonState);
        break;
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

// Tries state images, then the boolean and integer tables, then the single names, and leaves the
// rest to the label. A new boolean or integer attribute needs just a table row and a setter.
void CEditUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (m_images.SetAttribute(pstrName, pstrValue)) {
        Invalidate();
        return;
    }
    struct BoolAttr {
        LPCTSTR name;
        void (CEditUI::*set)(bool);
    };
    static const BoolAttr kBools[] = {{_T("readonly"), &CEditUI::SetReadOnly},
                                      {_T("numberonly"), &CEditUI::SetNumberOnly},
                                      {_T("password"), &CEditUI::SetPasswordMode}};
    for (const BoolAttr& a : kBools) {
        if (NameCompare(pstrName, a.name) != 0)
            continue;
        ApplyAttribute(ParseBool, GetClass(), pstrName, pstrValue, [&](bool b) { (this->*a.set)(b); });
        return;
    }
    struct IntAttr {
        LPCTSTR name;
        void (CEditUI::*set)(int);
    };
    static const IntAttr kInts[] = {{_T("minvalue"), &CEditUI::SetMinValue},
                                    {_T("maxvalue"), &CEditUI::SetMaxValue}};
    for (const IntAttr& a : kInts) {
        if (NameCompare(pstrName, a.name) != 0)
            continue;
        ApplyAttribute(ParseInt, GetClass(), pstrName, pstrValue, [&](int n) { (this->*a.set)(n); });
        return;
    }
    if (NameCompare(pstrName, _T("maxchar")) == 0) {
        // Negative values are refused before the cast, since -1 would turn into a limit of
        // 4294967295.
        ApplyAttribute(ParseInt, GetClass(), pstrName, pstrValue, [](int n) { return n >= 0; },
                       [&](int n) { SetMaxChar(static_cast<UINT>(n)); });
    } else if (NameCompare(pstrName, _T("passwordchar")) == 0) {
        if (pstrValue[0] != 0)
            SetPasswordChar(pstrValue[0]);
        else
            ReportBadAttributeValue(GetClass(), pstrName, pstrValue);
    } else if (NameCompare(pstrName, _T("tipvalue")) == 0) {
        SetTipValue(pstrValue);
    } else if (NameCompare(pstrName, _T("tipvaluecolor")) == 0) {
        ApplyAttribute(ParseColor, GetClass(), pstrName, pstrValue, [&](DWORD c) { SetTipValueColor(c); });
    } else if (NameCompare(pstrName, _T("nativebkcolor")) == 0) {
        ApplyAttribute(ParseColor, GetClass(), pstrName, pstrValue,
                       [&](DWORD c) { SetNativeEditBkColor(c); });
    } else {
        CLabelUI::SetAttribute(pstrName, pstrValue);
    }
}

void CEditUI::PaintStatusImage(HDC hDC) {
    // A focused edit shows its focus image even under the pointer.
    UINT uState = CStateImages::StateOf(this, m_uButtonState);
    if ((uState & UISTATE_FOCUSED) != 0)
        uState &= ~UISTATE_HOT;
    m_images.Paint(hDC, this, uState);
}

void CEditUI::PaintText(HDC hDC) {
    // The native window draws the text while it is open.
    if (m_pWindow != nullptr || m_pManager == nullptr)
        return;
    TShownText shown;
    if (!GetShownText(shown))
        return;
    DWORD dwColor = m_dwTextColor != 0 ? m_dwTextColor : m_pManager->GetDefaultFontColor();
    if (!IsEnabled()) {
        dwColor = m_dwDisabledTextColor != 0 ? m_dwDisabledTextColor : m_pManager->GetDefaultDisabledColor();
    }
    // Tested last, so a tip keeps its own colour even in a disabled edit.
    if (GetText().IsEmpty())
        dwColor = m_dwTipValueColor;
    CRenderEngine::DrawText(hDC, m_pManager, shown.rc, shown.text, dwColor, shown.font, shown.style);
}

// Password masking puts one mask character per stored character, so "abc" shows as "***". The tip
// is tested first and therefore stays readable in password mode. False means there is nothing to
// draw.
bool CEditUI::GetShownText(TShownText& shown) {
    shown.text = GetText();
    if (shown.text.IsEmpty())
        shown.text = m_sTipValue;
    else if (m_bPasswordMode)
        shown.text = CDuiString(std::wstring(static_cast<size_t>(shown.text.GetLength()), m_cPasswordChar));
    shown.rc = GetTextRect();
    shown.font = m_iFont;
    shown.style = m_uTextStyle;
    return !shown.text.IsEmpty();
}

} // namespace DuiLib
