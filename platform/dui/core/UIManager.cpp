/*
 * Runs one skinned window: it holds the control tree, turns window messages into control events,
 * lays out and paints through an offscreen bitmap, and sends notifications. Messages come first
 * through TranslateMessage, before dispatch, and then through MessageHandler, which the window
 * calls. Fonts, images, styles and default attributes are looked up in the window's own tables and
 * then in those all windows share. Handlers may destroy controls at nearly any point, so deletion
 * is usually queued and ReapObjects wipes the pointers kept here. Init must bind a window before
 * timers, painting or queued messages can work.
 */
#include "dui/core/UIManager.h"

#include "dui/core/UIAttribute.h"
#include "dui/core/UIContainer.h"
#include "dui/core/UIControl.h"
#include "dui/controls/UILabel.h"
#include "dui/controls/UIListDefine.h"
#include "dui/controls/UIListHeader.h"
#include "dui/render/UIRender.h"
#include "dui/render/UIRenderClip.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <deque>
#include <set>
#include <string>

namespace DuiLib {

namespace {

// Window timers behind control timers start far above the ids windows use for their own timers.
const UINT_PTR kFirstWindowTimerId = 0x10000;

// Gives the case-insensitive key for attribute lists, styles and image removal. Null becomes an
// empty string, so a null name and an empty one share an entry.
std::wstring Lower(LPCTSTR s) {
    std::wstring r = s ? s : L"";
    for (auto& c : r) c = static_cast<wchar_t>(towlower(c));
    return r;
}

// Maps a control's own timer number to the window timer behind it. Two controls may both use
// number 1, because the pair of control and number is the identity and uWinTimer is different for
// each entry.
struct TimerInfo {
    CControlUI* pSender;
    UINT nLocalID;
    UINT_PTR uWinTimer;
};

// The tinted copy kept for one source image, with the colour and level it was last drawn in.
// GetTintedImage compares those two to decide whether the pixels must be made again.
struct TintSlot {
    TImageInfo* pImage = nullptr;
    DWORD dwColor = 0;
    int iLevel = -1;
};

// The default colours a window may set for itself or for every window.
enum ColorKind {
    // These values index defaultColors and ownColors, and the shared initialiser lists its colours
    // in the same order: kLinkFontColor is index 2, so it starts as 0xFF0000FF. A new kind goes
    // before kColorKinds, which gives the array size, and needs its colour at the same position.
    kDisabledColor,
    kFontColor,
    kLinkFontColor,
    kLinkHoverFontColor,
    kSelectedBkColor,
    kColorKinds
};

// Resources every window shares.
struct SharedResources {
    // The font and image pointers are owned by these tables and released by Term, or one by one
    // when an entry is replaced or removed.
    std::map<int, TFontInfo*> fonts;
    TFontInfo* pDefaultFont = nullptr;
    std::map<std::wstring, TImageInfo*> images;
    std::map<std::wstring, std::wstring> defaultAttrs;
    std::map<std::wstring, std::wstring> styles;
    DWORD defaultColors[kColorKinds] = {0xFFA7A6AA, 0xFF000000, 0xFF0000FF, 0xFFD3215F, 0xFFBAE4FF};
};

// The function-local static is built on first use, so code that runs during static initialisation
// can already ask for shared resources.
SharedResources& Shared() {
    static SharedResources s;
    return s;
}

HINSTANCE g_hInstance = nullptr;
HINSTANCE g_hResourceInstance = nullptr;
CDuiString g_strResourcePath;
int g_iResourceType = UILIB_FILE;
// Managers in the order of their first Init; the destructor takes them out. The pointers are not
// owned. Loops that run handlers go over a copy, because a handler may open or close windows.
std::vector<CPaintManagerUI*> g_managers;

// Test passed to CControlUI::FindControl, with pData pointing to a POINT in client coordinates.
// PtInRect leaves out the right and bottom edges, so for a control from 0 to 10 a point at x = 10
// belongs to its neighbour.
CControlUI* CALLBACK FindFromPoint(CControlUI* pThis, LPVOID pData) {
    LPPOINT pPoint = static_cast<LPPOINT>(pData);
    return ::PtInRect(&pThis->GetPos(), *pPoint) ? pThis : nullptr;
}

// Test passed to CControlUI::FindControl, with pData being the wanted name. A control without a
// name is rejected before the comparison, so it can't match.
CControlUI* CALLBACK FindFromName(CControlUI* pThis, LPVOID pData) {
    LPCTSTR pstrName = static_cast<LPCTSTR>(pData);
    const CDuiString& name = pThis->GetName();
    if (name.IsEmpty()) return nullptr;
    return NameCompare(name, pstrName) == 0 ? pThis : nullptr;
}

// Null for a null control or one that offers no container interface, which callers take as a leaf.
IContainerUI* AsContainer(CControlUI* p) {
    return p ? static_cast<IContainerUI*>(p->GetInterface(_T("IContainer"))) : nullptr;
}

// Visits a control before its children and the children in index order; SetNextTabControl and the
// shortcut search rely on this order. The count is read again at each step, but a callback must
// not delete the control it is given, since its children are read afterwards.
template <class F> void ForEachInTree(CControlUI* p, F&& f) {
    if (!p) return;
    f(p);
    if (IContainerUI* c = AsContainer(p)) {
        for (int i = 0; i < c->GetCount(); ++i) ForEachInTree(c->GetItemAt(i), f);
    }
}

// Creates the GDI font and reads its metrics. It starts from the stock GUI font, so a null or
// empty name keeps that face. iSize stores the unscaled size, which lets RebuildFont scale it
// afresh instead of scaling a scaled value. Returns null if GDI can't create the font; otherwise
// the caller owns the result and gives it to FreeFont.
TFontInfo* MakeFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic, const CDPI& dpi,
                    HDC hdc) {
    LOGFONTW lf = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(LOGFONTW), &lf);
    if (pStrFontName && *pStrFontName) {
        wcsncpy(lf.lfFaceName, pStrFontName, LF_FACESIZE - 1);
        // wcsncpy writes no terminator when the name fills the space, so the last element is set
        // by hand and longer names are cut.
        lf.lfFaceName[LF_FACESIZE - 1] = 0;
    }
    lf.lfCharSet = DEFAULT_CHARSET;
    // A negative height asks GDI for the character height rather than the cell height. A size that
    // Scale turns into 18 gives lfHeight -18.
    lf.lfHeight = -dpi.Scale(nSize);
    lf.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = bUnderline ? TRUE : FALSE;
    lf.lfItalic = bItalic ? TRUE : FALSE;
    lf.lfQuality = CLEARTYPE_QUALITY;
    HFONT hFont = ::CreateFontIndirectW(&lf);
    if (!hFont) return nullptr;
    TFontInfo* info = new TFontInfo;
    info->hFont = hFont;
    info->sFontName = lf.lfFaceName;
    info->iSize = nSize;
    info->bBold = bBold;
    info->bUnderline = bUnderline;
    info->bItalic = bItalic;
    // Metrics can only be read with the font selected into a device context. Without one from the
    // caller, the screen's is borrowed and handed back below.
    HDC dc = hdc ? hdc : ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, hFont);
    ::GetTextMetricsW(dc, &info->tm);
    ::SelectObject(dc, old);
    if (!hdc) ::ReleaseDC(nullptr, dc);
    return info;
}

// Accepts null, so callers can pass an unset default font. The GDI handle dies here too, and any
// copy of that HFONT is then invalid.
void FreeFont(TFontInfo* f) {
    if (!f) return;
    if (f->hFont) ::DeleteObject(f->hFont);
    delete f;
}

// Painting looks every image up by name on every frame; the key is built without a formatter, and
// into a buffer the caller keeps, so that a lookup allocates nothing.
void BuildImageKey(std::wstring& key, LPCTSTR bitmap, DWORD mask) {
    key.clear();
    for (LPCTSTR p = bitmap; p && *p; ++p) {
        wchar_t c = *p;
        // Plain ASCII letters are lowered by adding 32, which spares the towlower call for common
        // names; only characters from 0x80 up need it.
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
        else if (c >= 0x80) c = static_cast<wchar_t>(towlower(c));
        key += c;
    }
    // Ends the key with a bar and the mask as eight hex digits: "Btn.PNG" with mask 0x00FF00FF
    // gives "btn.png|00FF00FF". The bar can't occur in a Windows file name, so RemoveImage can
    // match a whole name by its prefix.
    key += L'|';
    for (int shift = 28; shift >= 0; shift -= 4) key += L"0123456789ABCDEF"[(mask >> shift) & 0xF];
}

std::wstring ImageKey(LPCTSTR bitmap, DWORD mask) {
    std::wstring key;
    BuildImageKey(key, bitmap, mask);
    return key;
}

} // namespace

// The state behind one CPaintManagerUI. Pointers to controls other than pRoot and the
// delayedCleanup entries are borrowed, and ReapObjects has to clear them before a control dies. A
// new member that remembers a control needs a matching line there.
struct CPaintManagerUI::Impl {
    CDuiString sName;
    HWND hWndPaint = nullptr;
    HDC hDcPaint = nullptr;
    HDC hDcOffscreen = nullptr;
    HBITMAP hbmpOffscreen = nullptr;
    HGDIOBJ hbmpOld = nullptr;
    // The size last asked for, which may be 0 even though the bitmap is at least 1 by 1. Comparing
    // the request rather than the bitmap keeps EnsureOffscreen from rebuilding it for an unchanged
    // empty size.
    SIZE szOffscreen = {0, 0};
    HWND hwndTooltip = nullptr;

    // Kept between messages because hiding the tip needs the same tool description that showed it.
    TOOLINFOW toolTip = {};
    bool bTooltipShown = false;

    // Owned: the destructor deletes it, and AttachDialog queues it for deletion when a new root
    // takes its place.
    CControlUI* pRoot = nullptr;
    CControlUI* pFocus = nullptr;
    CControlUI* pEventHover = nullptr;
    // The control a mouse button went down on. It receives mouse moves and the button release even
    // when the pointer has left it.
    CControlUI* pEventClick = nullptr;
    // The control that got the last key press, so that the release reaches the same control if the
    // focus moved in between.
    CControlUI* pEventKey = nullptr;

    POINT ptLastMousePos = {-1, -1};
    // The window sizes and the corner size are stored unscaled and scaled by their getters, so
    // they stay right after a DPI change. The size box and caption rectangles are returned as
    // stored.
    SIZE szMinWindow = {0, 0};
    SIZE szMaxWindow = {0, 0};
    SIZE szInitWindowSize = {0, 0};
    RECT rcSizeBox = {0, 0, 0, 0};
    SIZE szRoundCorner = {0, 0};
    RECT rcCaption = {0, 0, 0, 0};
    BYTE nOpacity = 0xFF;

    // True from AttachDialog until the first layout with a non-empty client area, which then sends
    // the window-init notification once.
    bool bFirstLayout = true;
    bool bUpdateNeeded = false;
    bool bFocusNeeded = false;
    bool bMouseTracking = false;
    bool bMouseCapture = false;
    bool bUsedVirtualWnd = false;
    // True while a WM_DUI_ASYNC_NOTIFY message is on its way, so that many queued items share one
    // posted message.
    bool bPostedCleanup = false;
    std::vector<CDuiString> skinErrors;
    // The texts already reported, for a quick duplicate check; skinErrors keeps the same texts in
    // the order they came.
    std::set<std::wstring> skinErrorSet;

    std::vector<INotifyUI*> notifiers;
    std::vector<TimerInfo> timers;
    // Counts up and isn't reset, not even by Init. A late WM_TIMER from a killed timer therefore
    // finds no entry instead of reaching a newer timer.
    UINT_PTR nextWindowTimer = kFirstWindowTimerId;
    std::vector<IMessageFilterUI*> preMessageFilters;
    std::vector<IMessageFilterUI*> messageFilters;
    std::vector<ITranslateAccelerator*> translateAccelerators;
    // Controls taken out of use and waiting to be deleted once the current message is over. They
    // are owned by this list.
    std::vector<CControlUI*> delayedCleanup;
    // Messages waiting for WM_DUI_ASYNC_NOTIFY. ReapObjects sets the sender of a message to null
    // when that control goes.
    std::deque<TNotifyUI> asyncNotify;
    // Option controls by group name, matched with exact case. A group is erased along with its
    // last member, so a stored group is never empty.
    std::map<std::wstring, std::vector<CControlUI*>> optionGroups;

    std::map<int, TFontInfo*> fonts;
    TFontInfo* pDefaultFont = nullptr;
    std::map<std::wstring, TImageInfo*> images;
    // Keys of images that failed to load. GetImageEx checks here before trying the disk or
    // resource again; RemoveAllImages empties it and so allows a new attempt.
    std::set<std::wstring> failedImages;
    // Keyed by the address of the source image. An entry must go when its source is freed, or a
    // later image at the same address would be given the old tint.
    std::map<const TImageInfo*, TintSlot> tints;
    std::map<std::wstring, std::wstring> defaultAttrs;
    std::map<std::wstring, std::wstring> styles;
    // A window's own default colour, used in place of the shared one once it is set.
    DWORD defaultColors[kColorKinds] = {};
    // A separate flag rather than a special colour value, so that a window can set its own colour
    // to 0.
    bool ownColors[kColorKinds] = {};

    DWORD GetDefaultColor(ColorKind k) const {
        return ownColors[k] ? defaultColors[k] : Shared().defaultColors[k];
    }
    // A shared change shows at once in windows that haven't set this colour themselves; a window
    // with its own value keeps it.
    void SetDefaultColor(ColorKind k, DWORD dwColor, bool bShared) {
        if (bShared) {
            Shared().defaultColors[k] = dwColor;
        } else {
            defaultColors[k] = dwColor;
            ownColors[k] = true;
        }
    }

    CDPI dpi;

    // Asks for one WM_DUI_ASYNC_NOTIFY, which deletes the waiting controls and delivers the queued
    // messages. Without a window nothing is posted, and the flag stays false so that a later call
    // can still post.
    void PostCleanup() {
        if (hWndPaint && !bPostedCleanup) {
            bPostedCleanup = true;
            ::PostMessageW(hWndPaint, WM_DUI_ASYNC_NOTIFY, 0, 0);
        }
    }

    void FreeTints() {
        for (auto& t : tints) CRenderEngine::FreeImage(t.second.pImage);
        tints.clear();
    }

    // Makes the offscreen bitmap match the client area and keeps it between paints of the same
    // size. Its old content is lost when the size changes.
    void EnsureOffscreen(int cx, int cy) {
        if (hDcOffscreen && szOffscreen.cx == cx && szOffscreen.cy == cy) return;
        FreeOffscreen();
        hDcOffscreen = ::CreateCompatibleDC(hDcPaint);
        // A DIB section the render engine blends images into directly.
        hbmpOffscreen = CRenderEngine::CreateARGB32Bitmap(hDcPaint, std::max(cx, 1), std::max(cy, 1), nullptr);
        // If no DIB section can be made, an ordinary compatible bitmap takes its place. Both sides
        // are raised to at least 1, since a bitmap needs an area.
        if (!hbmpOffscreen) hbmpOffscreen = ::CreateCompatibleBitmap(hDcPaint, std::max(cx, 1), std::max(cy, 1));
        // The bitmap that was in the new context is kept, because it has to be selected back
        // before ours can be deleted.
        hbmpOld = ::SelectObject(hDcOffscreen, hbmpOffscreen);
        szOffscreen = {cx, cy};
    }

    void FreeOffscreen() {
        // GDI doesn't delete a bitmap while it is selected, so the order is: select the old one
        // back, delete ours, delete the context. The null context then tells EnsureOffscreen to
        // build anew, whatever szOffscreen still holds.
        if (!hDcOffscreen) return;
        ::SelectObject(hDcOffscreen, hbmpOld);
        CRenderEngine::DeleteARGB32Bitmap(hbmpOffscreen);
        ::DeleteDC(hDcOffscreen);
        hDcOffscreen = nullptr;
        hbmpOffscreen = nullptr;
    }
};

CPaintManagerUI::CPaintManagerUI() : m_pImpl(new Impl) { CRenderEngine::EnsureGdiplus(); }

// Timers stop first, while the window handle is known. The cleanup list is emptied before and
// after the root, because destroying the tree may queue more controls. Fonts and images go only
// after the controls that draw with them, and shared resources stay for other windows.
CPaintManagerUI::~CPaintManagerUI() {
    Impl& d = *m_pImpl;
    RemoveAllTimers();
    for (CControlUI* p : d.delayedCleanup) delete p;
    d.delayedCleanup.clear();
    delete d.pRoot;
    d.pRoot = nullptr;
    for (CControlUI* p : d.delayedCleanup) delete p;
    d.delayedCleanup.clear();
    RemoveAllFonts(false);
    FreeFont(d.pDefaultFont);
    d.FreeTints();
    RemoveAllImages(false);
    if (d.hwndTooltip) ::DestroyWindow(d.hwndTooltip);
    d.FreeOffscreen();
    if (d.hDcPaint) ::ReleaseDC(d.hWndPaint, d.hDcPaint);
    g_managers.erase(std::remove(g_managers.begin(), g_managers.end(), this), g_managers.end());
}

// Binds the manager to a window and registers it once, so it can be called again for another
// window. Timers and the paint context are released before hWndPaint changes, since both must be
// given back to the window they came from. The offscreen bitmap goes as well, because it was made
// for the old context.
void CPaintManagerUI::Init(HWND hWnd, LPCTSTR pstrName) {
    Impl& d = *m_pImpl;
    RemoveAllTimers();
    if (d.hDcPaint) ::ReleaseDC(d.hWndPaint, d.hDcPaint);
    d.FreeOffscreen();
    d.hWndPaint = hWnd;
    d.hDcPaint = hWnd ? ::GetDC(hWnd) : nullptr;
    d.sName = pstrName;
    if (std::find(g_managers.begin(), g_managers.end(), this) == g_managers.end()) g_managers.push_back(this);
}

bool CPaintManagerUI::IsUpdateNeeded() const { return m_pImpl->bUpdateNeeded; }
void CPaintManagerUI::NeedUpdate() { m_pImpl->bUpdateNeeded = true; }
// Only marks the window for repainting; the drawing happens at the next WM_PAINT. FALSE asks for
// no background erase, as painting covers the area itself.
void CPaintManagerUI::Invalidate() {
    if (m_pImpl->hWndPaint) ::InvalidateRect(m_pImpl->hWndPaint, nullptr, FALSE);
}
void CPaintManagerUI::Invalidate(RECT& rcItem) {
    if (m_pImpl->hWndPaint) ::InvalidateRect(m_pImpl->hWndPaint, &rcItem, FALSE);
}

LPCTSTR CPaintManagerUI::GetName() const { return m_pImpl->sName; }
HDC CPaintManagerUI::GetPaintDC() const { return m_pImpl->hDcPaint; }
HWND CPaintManagerUI::GetPaintWindow() const { return m_pImpl->hWndPaint; }
HWND CPaintManagerUI::GetTooltipWindow() const { return m_pImpl->hwndTooltip; }

POINT CPaintManagerUI::GetMousePos() const { return m_pImpl->ptLastMousePos; }

SIZE CPaintManagerUI::GetClientSize() const {
    RECT rc = {0, 0, 0, 0};
    if (m_pImpl->hWndPaint) ::GetClientRect(m_pImpl->hWndPaint, &rc);
    SIZE sz = {rc.right - rc.left, rc.bottom - rc.top};
    return sz;
}

SIZE CPaintManagerUI::GetInitSize() { return m_pImpl->dpi.Scale(m_pImpl->szInitWindowSize); }

void CPaintManagerUI::SetInitSize(int cx, int cy) {
    Impl& d = *m_pImpl;
    d.szInitWindowSize = {cx, cy};
    // Resizes the window only while no root is attached. Later calls change just the stored size,
    // so they don't undo a size the user has chosen.
    if (!d.pRoot && d.hWndPaint) {
        SIZE sz = GetInitSize();
        ::SetWindowPos(d.hWndPaint, nullptr, 0, 0, sz.cx, sz.cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
}

RECT& CPaintManagerUI::GetSizeBox() { return m_pImpl->rcSizeBox; }
void CPaintManagerUI::SetSizeBox(RECT& rcSizeBox) { m_pImpl->rcSizeBox = rcSizeBox; }
RECT& CPaintManagerUI::GetCaptionRect() { return m_pImpl->rcCaption; }
void CPaintManagerUI::SetCaptionRect(RECT& rcCaption) { m_pImpl->rcCaption = rcCaption; }
SIZE CPaintManagerUI::GetRoundCorner() const { return m_pImpl->dpi.Scale(m_pImpl->szRoundCorner); }
void CPaintManagerUI::SetRoundCorner(int cx, int cy) { m_pImpl->szRoundCorner = {cx, cy}; }
SIZE CPaintManagerUI::GetMinInfo() const { return m_pImpl->dpi.Scale(m_pImpl->szMinWindow); }
void CPaintManagerUI::SetMinInfo(int cx, int cy) { m_pImpl->szMinWindow = {cx, cy}; }
SIZE CPaintManagerUI::GetMaxInfo() const { return m_pImpl->dpi.Scale(m_pImpl->szMaxWindow); }
void CPaintManagerUI::SetMaxInfo(int cx, int cy) { m_pImpl->szMaxWindow = {cx, cy}; }
BYTE CPaintManagerUI::GetOpacity() const { return m_pImpl->nOpacity; }

// Below 255 the window becomes a layered one with constant alpha. The style must be set before
// SetLayeredWindowAttributes, which works only on layered windows. At 255 the style is taken off
// again.
void CPaintManagerUI::SetOpacity(BYTE nOpacity) {
    Impl& d = *m_pImpl;
    d.nOpacity = nOpacity;
    if (!d.hWndPaint) return;
    LONG ex = ::GetWindowLongW(d.hWndPaint, GWL_EXSTYLE);
    if (nOpacity < 255) {
        ::SetWindowLongW(d.hWndPaint, GWL_EXSTYLE, ex | WS_EX_LAYERED);
        ::SetLayeredWindowAttributes(d.hWndPaint, 0, nOpacity, LWA_ALPHA);
    } else if (ex & WS_EX_LAYERED) {
        ::SetWindowLongW(d.hWndPaint, GWL_EXSTYLE, ex & ~WS_EX_LAYERED);
    }
}

HINSTANCE CPaintManagerUI::GetInstance() { return g_hInstance ? g_hInstance : ::GetModuleHandleW(nullptr); }

CDuiString CPaintManagerUI::GetInstancePath() {
    wchar_t path[MAX_PATH + 1] = {};
    ::GetModuleFileNameW(GetInstance(), path, MAX_PATH);
    wchar_t* slash = wcsrchr(path, L'\\');
    // Cuts after the last backslash and keeps it, so a file name can be appended directly:
    // "C:\App\Main.exe" becomes "C:\App\". GetCurrentPath returns the directory as Windows gives
    // it.
    if (slash) slash[1] = 0;
    return CDuiString(path);
}

CDuiString CPaintManagerUI::GetCurrentPath() {
    wchar_t path[MAX_PATH + 1] = {};
    ::GetCurrentDirectoryW(MAX_PATH, path);
    return CDuiString(path);
}

HINSTANCE CPaintManagerUI::GetResourceDll() { return g_hResourceInstance ? g_hResourceInstance : GetInstance(); }
const CDuiString& CPaintManagerUI::GetResourcePath() { return g_strResourcePath; }
void CPaintManagerUI::SetInstance(HINSTANCE hInst) { g_hInstance = hInst; }
void CPaintManagerUI::SetCurrentPath(LPCTSTR pStrPath) { ::SetCurrentDirectoryW(pStrPath); }
void CPaintManagerUI::SetResourceDll(HINSTANCE hInst) { g_hResourceInstance = hInst; }

// Ends the path with a separator so that file names can be appended: "skin" becomes "skin\", while
// "skin/" stays as it is. An empty path is left empty, since a lone backslash would mean the root
// of the drive.
void CPaintManagerUI::SetResourcePath(LPCTSTR pStrPath) {
    g_strResourcePath = pStrPath;
    if (g_strResourcePath.IsEmpty()) return;
    TCHAR cEnd = g_strResourcePath.GetAt(g_strResourcePath.GetLength() - 1);
    if (cEnd != _T('\\') && cEnd != _T('/')) g_strResourcePath += _T('\\');
}

void CPaintManagerUI::SetResourceType(int nType) { g_iResourceType = nType; }
int CPaintManagerUI::GetResourceType() { return g_iResourceType; }

// Frees raw memory without running a destructor, so it suits only plain memory taken from the
// global operator new.
void CPaintManagerUI::DeletePtr(void* ptr) { ::operator delete(ptr); }

CDPI* CPaintManagerUI::GetDPIObj() { return &m_pImpl->dpi; }

// Fonts are rebuilt inside their TFontInfo, so pointers to those stay valid, but the HFONT handles
// change and must be fetched again. The root is then marked for layout, since text sizes have
// changed.
void CPaintManagerUI::ResetDPIAssets() {
    Impl& d = *m_pImpl;
    for (auto& f : d.fonts) RebuildFont(f.second);
    if (d.pDefaultFont) RebuildFont(d.pDefaultFont);
    // Shared fonts serve every window at one size: the last DPI set wins, as SetAllDPI sets one for all.
    SharedResources& s = Shared();
    for (auto& f : s.fonts) RebuildFont(f.second);
    if (s.pDefaultFont) RebuildFont(s.pDefaultFont);
    if (d.pRoot) d.pRoot->NeedUpdate();
    NeedUpdate();
    Invalidate();
}

void CPaintManagerUI::RebuildFont(TFontInfo* pFontInfo) {
    if (!pFontInfo) return;
    // Made from the stored unscaled size and this window's DPI. If creation fails, the old font
    // stays in use.
    TFontInfo* fresh = MakeFont(pFontInfo->sFontName, pFontInfo->iSize, pFontInfo->bBold, pFontInfo->bUnderline,
                                pFontInfo->bItalic, m_pImpl->dpi, m_pImpl->hDcPaint);
    if (!fresh) return;
    if (pFontInfo->hFont) ::DeleteObject(pFontInfo->hFont);
    pFontInfo->hFont = fresh->hFont;
    pFontInfo->tm = fresh->tm;
    // The handle now belongs to pFontInfo, so the temporary gives it up before it is deleted.
    fresh->hFont = nullptr;
    delete fresh;
}

void CPaintManagerUI::SetDPI(int iDPI) {
    Impl& d = *m_pImpl;
    int oldScale = d.dpi.GetScale();
    d.dpi.SetScale(static_cast<UINT>(iDPI));
    int newScale = d.dpi.GetScale();
    // Nothing is rebuilt or resized for an unchanged scale, so setting the same DPI twice doesn't
    // grow the window again.
    if (oldScale == newScale) return;
    ResetDPIAssets();
    // A maximised window keeps its size, which the screen decides.
    if (d.hWndPaint && !::IsZoomed(d.hWndPaint)) {
        RECT rc;
        ::GetWindowRect(d.hWndPaint, &rc);
        // Scales the whole window by the ratio of the two scales: from 100 to 150, a width of 800
        // becomes 1200. MulDiv multiplies in 64 bits and rounds, so the product can't overflow.
        int cx = MulDiv(rc.right - rc.left, newScale, oldScale);
        int cy = MulDiv(rc.bottom - rc.top, newScale, oldScale);
        ::SetWindowPos(d.hWndPaint, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
}

void CPaintManagerUI::SetAllDPI(int iDPI) {
    // Resizing windows runs their handlers, which may change g_managers, so the loop goes over a
    // copy.
    std::vector<CPaintManagerUI*> managers = g_managers;
    for (CPaintManagerUI* p : managers) p->SetDPI(iDPI);
}

DWORD CPaintManagerUI::GetDefaultDisabledColor() const {
    return m_pImpl->GetDefaultColor(kDisabledColor);
}
void CPaintManagerUI::SetDefaultDisabledColor(DWORD dwColor, bool bShared) {
    m_pImpl->SetDefaultColor(kDisabledColor, dwColor, bShared);
}
DWORD CPaintManagerUI::GetDefaultFontColor() const {
    return m_pImpl->GetDefaultColor(kFontColor);
}
void CPaintManagerUI::SetDefaultFontColor(DWORD dwColor, bool bShared) {
    m_pImpl->SetDefaultColor(kFontColor, dwColor, bShared);
}
DWORD CPaintManagerUI::GetDefaultLinkFontColor() const {
    return m_pImpl->GetDefaultColor(kLinkFontColor);
}
void CPaintManagerUI::SetDefaultLinkFontColor(DWORD dwColor, bool bShared) {
    m_pImpl->SetDefaultColor(kLinkFontColor, dwColor, bShared);
}
DWORD CPaintManagerUI::GetDefaultLinkHoverFontColor() const {
    return m_pImpl->GetDefaultColor(kLinkHoverFontColor);
}
void CPaintManagerUI::SetDefaultLinkHoverFontColor(DWORD dwColor, bool bShared) {
    m_pImpl->SetDefaultColor(kLinkHoverFontColor, dwColor, bShared);
}
DWORD CPaintManagerUI::GetDefaultSelectedBkColor() const {
    return m_pImpl->GetDefaultColor(kSelectedBkColor);
}
void CPaintManagerUI::SetDefaultSelectedBkColor(DWORD dwColor, bool bShared) {
    m_pImpl->SetDefaultColor(kSelectedBkColor, dwColor, bShared);
}

// Gives the window's own default font, or else the shared one, which is made on first need from
// the stock face at size 12. The result belongs to the manager or the shared table and must not be
// freed by the caller.
TFontInfo* CPaintManagerUI::GetDefaultFontInfo() {
    Impl& d = *m_pImpl;
    if (d.pDefaultFont) return d.pDefaultFont;
    SharedResources& s = Shared();
    if (!s.pDefaultFont) {
        CDPI unit;
        s.pDefaultFont = MakeFont(nullptr, 12, false, false, false, unit, nullptr);
    }
    return s.pDefaultFont;
}

void CPaintManagerUI::SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic,
                                     bool bShared) {
    Impl& d = *m_pImpl;
    TFontInfo* f = MakeFont(pStrFontName, nSize, bBold, bUnderline, bItalic, d.dpi, d.hDcPaint);
    // The new font is made before the old one is freed, so a failure leaves the present default in
    // place. Afterwards, pointers to the replaced font are invalid.
    if (!f) return;
    TFontInfo*& slot = bShared ? Shared().pDefaultFont : d.pDefaultFont;
    FreeFont(slot);
    slot = f;
}

DWORD CPaintManagerUI::GetCustomFontCount(bool bShared) const {
    return static_cast<DWORD>(bShared ? Shared().fonts.size() : m_pImpl->fonts.size());
}

// Stores the font under id and replaces an earlier one, whose handle and TFontInfo die with it. On
// failure it returns null and the earlier font stays.
HFONT CPaintManagerUI::AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic,
                               bool bShared) {
    Impl& d = *m_pImpl;
    TFontInfo* f = MakeFont(pStrFontName, nSize, bBold, bUnderline, bItalic, d.dpi, d.hDcPaint);
    if (!f) return nullptr;
    auto& fonts = bShared ? Shared().fonts : d.fonts;
    auto it = fonts.find(id);
    if (it != fonts.end()) FreeFont(it->second);
    fonts[id] = f;
    return f->hFont;
}

HFONT CPaintManagerUI::GetFont(int id) {
    TFontInfo* f = GetFontInfo(id);
    // GetFontInfo falls back to the default font for an unknown id, so the stock font is used only
    // when not even a default could be made.
    return f ? f->hFont : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

// Finds an existing font by its properties, the window's own before the shared ones. The size is
// compared unscaled, as it was given to AddFont. Unlike the lookup by id, it returns null when
// nothing fits.
HFONT CPaintManagerUI::GetFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic) {
    auto match = [&](TFontInfo* f) {
        return f && f->sFontName == pStrFontName && f->iSize == nSize && f->bBold == bBold &&
               f->bUnderline == bUnderline && f->bItalic == bItalic;
    };
    for (auto& f : m_pImpl->fonts)
        if (match(f.second)) return f.second->hFont;
    for (auto& f : Shared().fonts)
        if (match(f.second)) return f.second->hFont;
    return nullptr;
}

int CPaintManagerUI::GetFontIndex(HFONT hFont, bool bShared) {
    auto& fonts = bShared ? Shared().fonts : m_pImpl->fonts;
    for (auto& f : fonts)
        if (f.second->hFont == hFont) return f.first;
    // Passing -1 on to GetFontInfo gives the default font, so a missing index is still usable
    // there.
    return -1;
}

void CPaintManagerUI::RemoveFont(int id, bool bShared) {
    auto& fonts = bShared ? Shared().fonts : m_pImpl->fonts;
    auto it = fonts.find(id);
    if (it == fonts.end()) return;
    FreeFont(it->second);
    fonts.erase(it);
}

void CPaintManagerUI::RemoveAllFonts(bool bShared) {
    auto& fonts = bShared ? Shared().fonts : m_pImpl->fonts;
    for (auto& f : fonts) FreeFont(f.second);
    fonts.clear();
}

// Looks in the window's fonts, then the shared ones, then takes the default. A negative id skips
// both tables, which makes -1 the way to ask for the default font. A window can override a shared
// font by using the same id.
TFontInfo* CPaintManagerUI::GetFontInfo(int id) {
    if (id >= 0) {
        auto it = m_pImpl->fonts.find(id);
        if (it != m_pImpl->fonts.end()) return it->second;
        auto& shared = Shared().fonts;
        auto is = shared.find(id);
        if (is != shared.end()) return is->second;
    }
    return GetDefaultFontInfo();
}

// A handle that is in neither table also leads to the default font, even if the handle itself is a
// valid GDI font.
TFontInfo* CPaintManagerUI::GetFontInfo(HFONT hFont) {
    for (auto& f : m_pImpl->fonts)
        if (f.second->hFont == hFont) return f.second;
    for (auto& f : Shared().fonts)
        if (f.second->hFont == hFont) return f.second;
    return GetDefaultFontInfo();
}

const TImageInfo* CPaintManagerUI::GetImage(LPCTSTR bitmap) {
    if (!bitmap) return nullptr;
    // Only finds images stored with mask 0 and doesn't load anything. An image added with another
    // mask has a different key and is found through GetImageEx.
    std::wstring key = ImageKey(bitmap, 0);
    auto it = m_pImpl->images.find(key);
    if (it != m_pImpl->images.end()) return it->second;
    auto& shared = Shared().images;
    auto is = shared.find(key);
    return is != shared.end() ? is->second : nullptr;
}

void CPaintManagerUI::AddSkinError(LPCTSTR pstrWhat) {
    std::wstring what = pstrWhat ? pstrWhat : L"";
    // The insert fails for a text already seen, so a problem met on every paint is kept and
    // reported once per window.
    if (!m_pImpl->skinErrorSet.insert(what).second) return;
    m_pImpl->skinErrors.push_back(CDuiString(what));
    ReportSkinError(what.c_str());
}

const std::vector<CDuiString>& CPaintManagerUI::GetSkinErrors() const { return m_pImpl->skinErrors; }

// Looks in the window's images, then the shared ones, and loads the file into the window's table
// if neither has it. The key holds only name and mask, so an image already stored is returned
// whatever type or instance is passed.
const TImageInfo* CPaintManagerUI::GetImageEx(LPCTSTR bitmap, LPCTSTR type, DWORD mask, HINSTANCE instance) {
    if (!bitmap || !*bitmap) return nullptr;
    // The buffer keeps its capacity from call to call, one per thread, so a repeated lookup
    // usually needs no memory.
    thread_local std::wstring key;
    BuildImageKey(key, bitmap, mask);
    auto it = m_pImpl->images.find(key);
    if (it != m_pImpl->images.end()) return it->second;
    auto& shared = Shared().images;
    auto is = shared.find(key);
    if (is != shared.end()) return is->second;
    // Checked only after both tables, so an image added later under a key that once failed is
    // still found.
    if (m_pImpl->failedImages.count(key)) return nullptr;
    return AddImage(bitmap, type, mask, false, instance);
}

// Loads the image even if the key is already stored, and replaces the old one only after the load
// has worked. A replaced image is freed, so pointers to it from earlier calls must not be used
// again. Returns null for an empty name or a failed load.
const TImageInfo* CPaintManagerUI::AddImage(LPCTSTR bitmap, LPCTSTR type, DWORD mask, bool bShared,
                                            HINSTANCE instance) {
    if (!bitmap || !*bitmap) return nullptr;
    std::wstring key = ImageKey(bitmap, mask);
    TImageInfo* info = CRenderEngine::LoadImage(bitmap, type, mask, instance);
    if (!info) {
        // Painting asks again on every frame; one report is enough.
        if (m_pImpl->failedImages.insert(key).second) {
            AddSkinError((L"image '" + std::wstring(bitmap) + L"' does not load").c_str());
        }
        return nullptr;
    }
    auto& images = bShared ? Shared().images : m_pImpl->images;
    auto it = images.find(key);
    if (it != images.end()) {
        m_pImpl->tints.erase(it->second);
        CRenderEngine::FreeImage(it->second);
    }
    images[key] = info;
    return info;
}

// Removes the image under all its masks: for "Btn.png" the prefix is "btn.png|", which fits
// "btn.png|00000000" and "btn.png|00FF00FF" but not "btn.png2|00000000".
bool CPaintManagerUI::RemoveImage(LPCTSTR bitmap, bool bShared) {
    auto& images = bShared ? Shared().images : m_pImpl->images;
    bool removed = false;
    std::wstring prefix = Lower(bitmap) + L"|";
    for (auto it = images.begin(); it != images.end();) {
        if (it->first.compare(0, prefix.size(), prefix) == 0) {
            // The tinted copy goes with its source, because it is keyed by the source's address.
            auto t = m_pImpl->tints.find(it->second);
            if (t != m_pImpl->tints.end()) {
                CRenderEngine::FreeImage(t->second.pImage);
                m_pImpl->tints.erase(t);
            }
            CRenderEngine::FreeImage(it->second);
            it = images.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

void CPaintManagerUI::RemoveAllImages(bool bShared) {
    auto& images = bShared ? Shared().images : m_pImpl->images;
    for (auto& i : images) {
        auto t = m_pImpl->tints.find(i.second);
        if (t != m_pImpl->tints.end()) {
            CRenderEngine::FreeImage(t->second.pImage);
            m_pImpl->tints.erase(t);
        }
        CRenderEngine::FreeImage(i.second);
    }
    images.clear();
    // Forgets failed loads too, so that images missing earlier are tried again after a change of
    // skin.
    m_pImpl->failedImages.clear();
}

// One tinted copy per source image, re-tinted in place when the colour or level differs from the
// last request: a page of key buttons shares one light image, drawn one button after another.
const TImageInfo* CPaintManagerUI::GetTintedImage(const TImageInfo* pSource, DWORD dwColor, int iLevel) {
    if (!pSource) return nullptr;
    // Creates an empty slot on the first request. If TintImage gives null, the slot stays empty
    // and the next request tries again. The returned image keeps these colours only until the same
    // source is asked for in another colour or level, so draw it before asking again.
    TintSlot& slot = m_pImpl->tints[pSource];
    if (!slot.pImage) {
        slot.pImage = CRenderEngine::TintImage(pSource, dwColor, iLevel);
        slot.dwColor = dwColor;
        slot.iLevel = iLevel;
        return slot.pImage;
    }
    if (slot.dwColor != dwColor || slot.iLevel != iLevel) {
        CRenderEngine::TintImageInto(pSource, slot.pImage, dwColor, iLevel);
        slot.dwColor = dwColor;
        slot.iLevel = iLevel;
    }
    return slot.pImage;
}

// Stores the list under the lowered control name and replaces an earlier one. A null list is
// stored as an empty one, which still hides a shared list of the same name.
void CPaintManagerUI::AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList, bool bShared) {
    auto& m = bShared ? Shared().defaultAttrs : m_pImpl->defaultAttrs;
    m[Lower(pStrControlName)] = pStrControlAttrList ? pStrControlAttrList : L"";
}

// The window's list takes the place of the shared one; they are not merged. The pointer leads into
// the table and ends when that entry is replaced or removed. Null means that neither table has the
// name.
LPCTSTR CPaintManagerUI::GetDefaultAttributeList(LPCTSTR pStrControlName) const {
    std::wstring key = Lower(pStrControlName);
    auto it = m_pImpl->defaultAttrs.find(key);
    if (it != m_pImpl->defaultAttrs.end()) return it->second.c_str();
    auto& shared = Shared().defaultAttrs;
    auto is = shared.find(key);
    return is != shared.end() ? is->second.c_str() : nullptr;
}

bool CPaintManagerUI::RemoveDefaultAttributeList(LPCTSTR pStrControlName, bool bShared) {
    auto& m = bShared ? Shared().defaultAttrs : m_pImpl->defaultAttrs;
    return m.erase(Lower(pStrControlName)) > 0;
}

void CPaintManagerUI::RemoveAllDefaultAttributeList(bool bShared) {
    (bShared ? Shared().defaultAttrs : m_pImpl->defaultAttrs).clear();
}

void CPaintManagerUI::AddStyle(LPCTSTR pName, LPCTSTR pStyle, bool bShared) {
    auto& m = bShared ? Shared().styles : m_pImpl->styles;
    m[Lower(pName)] = pStyle ? pStyle : L"";
}

// Works like GetDefaultAttributeList: the window's style wins over a shared one of that name, and
// the pointer lasts only until the entry changes.
LPCTSTR CPaintManagerUI::GetStyle(LPCTSTR pName) const {
    std::wstring key = Lower(pName);
    auto it = m_pImpl->styles.find(key);
    if (it != m_pImpl->styles.end()) return it->second.c_str();
    auto& shared = Shared().styles;
    auto is = shared.find(key);
    return is != shared.end() ? is->second.c_str() : nullptr;
}

bool CPaintManagerUI::RemoveStyle(LPCTSTR pName, bool bShared) {
    auto& m = bShared ? Shared().styles : m_pImpl->styles;
    return m.erase(Lower(pName)) > 0;
}

CControlUI* CPaintManagerUI::GetRoot() const { return m_pImpl->pRoot; }

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
    if (!m_pImpl->pRoot) return nullptr;
    return m_pImpl->pRoot->FindControl(FindFromPoint, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::FindControl(LPCTSTR pstrName) const {
    return FindSubControlByName(m_pImpl->pRoot, pstrName);
}

CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* pParent, POINT pt) const {
    if (!pParent) pParent = m_pImpl->pRoot;
    if (!pParent) return nullptr;
    return pParent->FindControl(FindFromPoint, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const {
    if (!pParent) pParent = m_pImpl->pRoot;
    if (!pParent || !pstrName || !*pstrName) return nullptr;
    // The search data is an untyped, non-const pointer; the cast is harmless because FindFromName
    // only reads the name.
    return pParent->FindControl(FindFromName, const_cast<LPTSTR>(pstrName), UIFIND_ALL);
}

// iIndex counts from 0 in tree order, with the parent itself included if its class fits. The whole
// list is built for each call, so a loop over the matches should use FindSubControlsByClass once.
CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* pParent, LPCTSTR pstrClass, int iIndex) {
    std::vector<CControlUI*> all = FindSubControlsByClass(pParent, pstrClass);
    if (iIndex < 0 || iIndex >= static_cast<int>(all.size())) return nullptr;
    return all[static_cast<size_t>(iIndex)];
}

std::vector<CControlUI*> CPaintManagerUI::FindSubControlsByClass(CControlUI* pParent, LPCTSTR pstrClass) {
    std::vector<CControlUI*> result;
    if (!pParent) pParent = m_pImpl->pRoot;
    if (!pParent || !pstrClass) return result;
    ForEachInTree(pParent, [&](CControlUI* p) {
        if (NameCompare(p->GetClass(), pstrClass) == 0) result.push_back(p);
    });
    return result;
}

// Puts a new tree into the window, which owns it from then on. The old focus is dropped first,
// while its control can still take the kill-focus event. With null the window is left without a
// tree and the result is false.
bool CPaintManagerUI::AttachDialog(CControlUI* pControl) {
    Impl& d = *m_pImpl;
    SetFocus(nullptr);
    d.pEventKey = d.pEventHover = d.pEventClick = nullptr;
    // This may run inside an event of the old tree, so that tree goes after the current message.
    if (d.pRoot) AddDelayedCleanup(d.pRoot);
    d.pRoot = pControl;
    d.bUpdateNeeded = true;
    d.bFirstLayout = true;
    d.bFocusNeeded = true;
    // Posted so that the first layout doesn't depend on a paint, which a hidden window doesn't
    // get. If a paint comes first, bFirstLayout is already false and the message does nothing.
    if (d.hWndPaint) ::PostMessageW(d.hWndPaint, WM_DUI_FIRST_LAYOUT, 0, 0);
    return InitControls(pControl);
}

bool CPaintManagerUI::InitControls(CControlUI* pControl, CControlUI* pParent) {
    if (!pControl) return false;
    // Without an explicit parent, the control keeps the one it already has.
    pControl->SetManager(this, pParent ? pParent : pControl->GetParent(), true);
    return true;
}

// Makes the manager forget a control and all its descendants: event targets, focus, timers, option
// groups and queued messages. It must run while the tree is still whole, since it walks it. No
// kill-focus or leave events are sent.
void CPaintManagerUI::ReapObjects(CControlUI* pControl) {
    if (!pControl) return;
    Impl& d = *m_pImpl;
    ForEachInTree(pControl, [&](CControlUI* p) {
        if (p == d.pEventKey) d.pEventKey = nullptr;
        if (p == d.pEventHover) d.pEventHover = nullptr;
        if (p == d.pEventClick) d.pEventClick = nullptr;
        if (p == d.pFocus) d.pFocus = nullptr;
        KillTimer(p);
        for (auto it = d.optionGroups.begin(); it != d.optionGroups.end();) {
            auto& v = it->second;
            v.erase(std::remove(v.begin(), v.end(), p), v.end());
            if (v.empty()) it = d.optionGroups.erase(it);
            else ++it;
        }
        // The message stays in the queue with a null sender, which the delivery loop skips.
        for (TNotifyUI& n : d.asyncNotify)
            if (n.pSender == p) n.pSender = nullptr;
    });
}

bool CPaintManagerUI::AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) {
    if (!pStrGroupName || !pControl) return false;
    auto& v = m_pImpl->optionGroups[pStrGroupName];
    // Adding a control twice has no effect, so a group holds it once.
    if (std::find(v.begin(), v.end(), pControl) == v.end()) v.push_back(pControl);
    return true;
}

// The pointer leads into the table. It dies when the group loses its last member, so it shouldn't
// be kept while options are added or removed.
const std::vector<CControlUI*>* CPaintManagerUI::GetOptionGroup(LPCTSTR pStrGroupName) {
    if (!pStrGroupName) return nullptr;
    auto it = m_pImpl->optionGroups.find(pStrGroupName);
    return it == m_pImpl->optionGroups.end() ? nullptr : &it->second;
}

void CPaintManagerUI::RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl) {
    if (!pStrGroupName) return;
    auto it = m_pImpl->optionGroups.find(pStrGroupName);
    if (it == m_pImpl->optionGroups.end()) return;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), pControl), v.end());
    if (v.empty()) m_pImpl->optionGroups.erase(it);
}

void CPaintManagerUI::RemoveAllOptionGroups() { m_pImpl->optionGroups.clear(); }

CControlUI* CPaintManagerUI::GetFocus() const { return m_pImpl->pFocus; }

// Moves the focus in two steps: the old control gets its event and notification, then the new one.
// The new control must belong to this manager and be visible and enabled; if not, the old one
// still loses the focus and nobody has it. bFocusWnd also brings the Windows focus to this window.
void CPaintManagerUI::SetFocus(CControlUI* pControl, bool bFocusWnd) {
    Impl& d = *m_pImpl;
    if (bFocusWnd && d.hWndPaint && pControl != d.pFocus && ::GetFocus() != d.hWndPaint) {
        ::SetFocus(d.hWndPaint);
    }
    if (pControl == d.pFocus) return;
    if (d.pFocus) {
        CControlUI* pOld = d.pFocus;
        // Cleared before the event, so that a handler which calls SetFocus itself doesn't send the
        // old control a second kill-focus event.
        d.pFocus = nullptr;
        TEventUI event;
        event.Type = UIEVENT_KILLFOCUS;
        // The sender of the kill-focus event is the control that is about to get the focus, or
        // null if there is none.
        event.pSender = pControl;
        event.dwTimestamp = ::GetTickCount();
        pOld->Event(event);
        SendNotify(pOld, DUI_MSGTYPE_KILLFOCUS);
    }
    if (!pControl) return;
    if (pControl->GetManager() == this && pControl->IsVisible() && pControl->IsEnabled()) {
        d.pFocus = pControl;
        TEventUI event;
        event.Type = UIEVENT_SETFOCUS;
        event.pSender = pControl;
        event.dwTimestamp = ::GetTickCount();
        pControl->Event(event);
        SendNotify(pControl, DUI_MSGTYPE_SETFOCUS);
    }
}

void CPaintManagerUI::SetFocusNeeded(CControlUI* pControl) {
    if (m_pImpl->hWndPaint) ::SetFocus(m_pImpl->hWndPaint);
    if (!pControl) return;
    // Lets SetFocus pass its check for an unchanged focus, so the control gets its set-focus event
    // even if it already had the focus.
    m_pImpl->pFocus = nullptr;
    SetFocus(pControl);
    m_pImpl->bFocusNeeded = false;
}

// Collects the visible, enabled tab stops in tree order and moves one on, wrapping at both ends:
// with three stops, forward from the third leads to the first. If the focused control isn't among
// them, forward starts at the first and backward at the last. Returns false if there are no stops.
bool CPaintManagerUI::SetNextTabControl(bool bForward) {
    Impl& d = *m_pImpl;
    std::vector<CControlUI*> stops;
    ForEachInTree(d.pRoot, [&](CControlUI* p) {
        if ((p->GetControlFlags() & UIFLAG_TABSTOP) && p->IsVisible() && p->IsEnabled() && p->IsKeyboardEnabled())
            stops.push_back(p);
    });
    if (stops.empty()) return false;
    auto it = std::find(stops.begin(), stops.end(), d.pFocus);
    CControlUI* next;
    if (it == stops.end()) {
        next = bForward ? stops.front() : stops.back();
    } else if (bForward) {
        next = (it + 1 == stops.end()) ? stops.front() : *(it + 1);
    } else {
        next = (it == stops.begin()) ? stops.back() : *(it - 1);
    }
    SetFocus(next);
    return true;
}

CControlUI* CPaintManagerUI::GetHotControl() const { return m_pImpl->pEventHover; }

// Starts a timer for the pair of control and nTimerID, or restarts it if it runs already. Numbers
// need to differ only within one control. Returns false without a window, so timers can't be set
// before Init.
bool CPaintManagerUI::SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse) {
    Impl& d = *m_pImpl;
    if (!pControl || !d.hWndPaint) return false;
    for (TimerInfo& t : d.timers) {
        if (t.pSender == pControl && t.nLocalID == nTimerID) {
            // Setting an existing window timer again restarts it with the new period.
            return ::SetTimer(d.hWndPaint, t.uWinTimer, uElapse, nullptr) != 0;
        }
    }
    UINT_PTR id = d.nextWindowTimer++;
    if (!::SetTimer(d.hWndPaint, id, uElapse, nullptr)) return false;
    d.timers.push_back({pControl, nTimerID, id});
    return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* pControl, UINT nTimerID) {
    Impl& d = *m_pImpl;
    for (auto it = d.timers.begin(); it != d.timers.end(); ++it) {
        if (it->pSender == pControl && it->nLocalID == nTimerID) {
            // The window timer is stopped along with its entry; an entry erased alone would leave
            // Windows sending messages nobody claims.
            if (d.hWndPaint) ::KillTimer(d.hWndPaint, it->uWinTimer);
            d.timers.erase(it);
            return true;
        }
    }
    return false;
}

void CPaintManagerUI::KillTimer(CControlUI* pControl) {
    Impl& d = *m_pImpl;
    // Erasing moves the iterator on by itself, so it is advanced only for entries that stay.
    // ReapObjects relies on this to stop all timers of a dying control.
    for (auto it = d.timers.begin(); it != d.timers.end();) {
        if (it->pSender == pControl) {
            if (d.hWndPaint) ::KillTimer(d.hWndPaint, it->uWinTimer);
            it = d.timers.erase(it);
        } else {
            ++it;
        }
    }
}

void CPaintManagerUI::RemoveAllTimers() {
    Impl& d = *m_pImpl;
    for (TimerInfo& t : d.timers)
        if (d.hWndPaint) ::KillTimer(d.hWndPaint, t.uWinTimer);
    d.timers.clear();
}

void CPaintManagerUI::SetCapture() {
    if (m_pImpl->hWndPaint) ::SetCapture(m_pImpl->hWndPaint);
    m_pImpl->bMouseCapture = true;
}

void CPaintManagerUI::ReleaseCapture() {
    // ReleaseCapture in Windows ends the capture of whichever window in the thread holds it, so it
    // is called only if this manager took the capture.
    if (m_pImpl->bMouseCapture) ::ReleaseCapture();
    m_pImpl->bMouseCapture = false;
}

bool CPaintManagerUI::IsCaptured() { return m_pImpl->bMouseCapture; }

bool CPaintManagerUI::AddNotifier(INotifyUI* pNotifier) {
    auto& v = m_pImpl->notifiers;
    // Refuses null and duplicates, so a notifier hears each message once and one RemoveNotifier is
    // enough.
    if (!pNotifier || std::find(v.begin(), v.end(), pNotifier) != v.end()) return false;
    v.push_back(pNotifier);
    return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* pNotifier) {
    auto& v = m_pImpl->notifiers;
    auto it = std::find(v.begin(), v.end(), pNotifier);
    if (it == v.end()) return false;
    v.erase(it);
    return true;
}

// Fills in mouse position, time and virtual window, and then delivers at once or queues a copy.
// Queued messages keep the values from this moment. Without a window an asynchronous message is
// delivered directly, as there is nothing to post to.
void CPaintManagerUI::SendNotify(TNotifyUI& Msg, bool bAsync) {
    Impl& d = *m_pImpl;
    Msg.ptMouse = d.ptLastMousePos;
    Msg.dwTimestamp = ::GetTickCount();
    if (d.bUsedVirtualWnd && Msg.pSender) Msg.sVirtualWnd = Msg.pSender->GetVirtualWnd();
    if (bAsync && d.hWndPaint) {
        d.asyncNotify.push_back(Msg);
        d.PostCleanup();
        return;
    }
    // A notifier may remove itself or others while handling the message.
    std::vector<INotifyUI*> notifiers = d.notifiers;
    for (INotifyUI* p : notifiers) {
        // The copy keeps the loop valid, and this lookup in the live list skips a notifier that an
        // earlier one has removed and perhaps deleted.
        if (std::find(d.notifiers.begin(), d.notifiers.end(), p) != d.notifiers.end()) p->Notify(Msg);
    }
}

void CPaintManagerUI::SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam, LPARAM lParam,
                                 bool bAsync) {
    TNotifyUI Msg;
    Msg.pSender = pControl;
    Msg.sType = pstrMessage;
    Msg.wParam = wParam;
    Msg.lParam = lParam;
    SendNotify(Msg, bAsync);
}

void CPaintManagerUI::UsedVirtualWnd(bool bUsed) { m_pImpl->bUsedVirtualWnd = bUsed; }

bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* pFilter) {
    auto& v = m_pImpl->preMessageFilters;
    if (!pFilter || std::find(v.begin(), v.end(), pFilter) != v.end()) return false;
    v.push_back(pFilter);
    return true;
}

bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* pFilter) {
    auto& v = m_pImpl->preMessageFilters;
    auto it = std::find(v.begin(), v.end(), pFilter);
    if (it == v.end()) return false;
    v.erase(it);
    return true;
}

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* pFilter) {
    auto& v = m_pImpl->messageFilters;
    if (!pFilter || std::find(v.begin(), v.end(), pFilter) != v.end()) return false;
    v.push_back(pFilter);
    return true;
}

bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* pFilter) {
    auto& v = m_pImpl->messageFilters;
    auto it = std::find(v.begin(), v.end(), pFilter);
    if (it == v.end()) return false;
    v.erase(it);
    return true;
}

bool CPaintManagerUI::AddDelayedCleanup(CControlUI* pControl) {
    if (!pControl) return false;
    // Runs now rather than at deletion, so the control gets no further timer, mouse or key events
    // from this manager while it waits.
    ReapObjects(pControl);
    auto& v = m_pImpl->delayedCleanup;
    // The duplicate check matters, since each entry is deleted once per place in the list.
    if (std::find(v.begin(), v.end(), pControl) == v.end()) v.push_back(pControl);
    m_pImpl->PostCleanup();
    return true;
}

bool CPaintManagerUI::AddTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator) {
    auto& v = m_pImpl->translateAccelerators;
    if (!pTranslateAccelerator || std::find(v.begin(), v.end(), pTranslateAccelerator) != v.end()) return false;
    v.push_back(pTranslateAccelerator);
    return true;
}

bool CPaintManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator) {
    auto& v = m_pImpl->translateAccelerators;
    auto it = std::find(v.begin(), v.end(), pTranslateAccelerator);
    if (it == v.end()) return false;
    v.erase(it);
    return true;
}

bool CPaintManagerUI::TranslateAccelerator(LPMSG pMsg) {
    std::vector<ITranslateAccelerator*> v = m_pImpl->translateAccelerators;
    // The first accelerator that answers S_OK takes the message, and those added later don't see
    // it.
    for (ITranslateAccelerator* p : v) {
        if (p->TranslateAccelerator(pMsg) == S_OK) return true;
    }
    return false;
}

// Sees a message before it is dispatched. True means it is used up and won't be dispatched; false
// lets it go on to the window. Filters come first, in the order they were added, and the first
// that handles it ends the search.
bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    Impl& d = *m_pImpl;
    std::vector<IMessageFilterUI*> filters = d.preMessageFilters;
    for (IMessageFilterUI* f : filters) {
        bool bHandled = false;
        LRESULT lResult = f->MessageHandler(uMsg, wParam, lParam, bHandled);
        if (bHandled) {
            lRes = lResult;
            return true;
        }
    }
    switch (uMsg) {
    case WM_KEYDOWN:
        if (wParam == VK_TAB) {
            // A focused control with this flag keeps the Tab key for itself, so the key goes on to
            // it as an ordinary key press.
            if (d.pFocus && d.pFocus->IsVisible() && d.pFocus->IsEnabled() &&
                (d.pFocus->GetControlFlags() & UIFLAG_WANTRETURN) != 0) {
                return false;
            }
            // GetKeyState is negative while a key is down, so plain Tab moves forward and
            // Shift+Tab backward.
            SetNextTabControl(::GetKeyState(VK_SHIFT) >= 0);
            return true;
        }
        break;
    case WM_SYSCHAR: {
        // Both sides are raised to upper case, so Alt+s finds a control with shortcut 'S'. The
        // first fit in tree order wins, and controls that are hidden or disabled are passed over.
        TCHAR ch = static_cast<TCHAR>(towupper(static_cast<wint_t>(wParam)));
        CControlUI* found = nullptr;
        ForEachInTree(d.pRoot, [&](CControlUI* p) {
            if (!found && p->GetShortcut() && static_cast<TCHAR>(towupper(p->GetShortcut())) == ch &&
                p->IsVisible() && p->IsEnabled()) {
                found = p;
            }
        });
        if (found) {
            found->SetFocus();
            found->Activate();
            return true;
        }
        break;
    }
    case WM_SYSKEYDOWN:
        // The focused control is told of the key, but the message isn't used up, so system keys
        // such as Alt+F4 keep working.
        if (d.pFocus) {
            TEventUI event;
            event.Type = UIEVENT_SYSKEY;
            event.chKey = static_cast<TCHAR>(wParam);
            event.ptMouse = d.ptLastMousePos;
            event.wKeyState = 0;
            event.dwTimestamp = ::GetTickCount();
            d.pFocus->Event(event);
        }
        break;
    default: break;
    }
    return false;
}

namespace {

// Walks down to the topmost controls that asked for layout and lays each out in the rectangle it
// already has. SetPos takes care of what is below, so the walk stops there. Hidden branches are
// skipped and keep their request until they are shown.
void LayoutPending(CControlUI* p) {
    if (!p || !p->IsVisible()) return;
    if (p->IsUpdateNeeded()) {
        p->SetPos(p->GetPos(), true);
        return;
    }
    // A list's container interface counts its rows; the controls it lays out are its header and body.
    if (auto* list = static_cast<IListUI*>(p->GetInterface(_T("IList")))) {
        LayoutPending(list->GetHeader());
        LayoutPending(list->GetList());
        return;
    }
    if (IContainerUI* c = AsContainer(p)) {
        for (int i = 0; i < c->GetCount(); ++i) LayoutPending(c->GetItemAt(i));
    }
}

} // namespace

// Lays out the whole tree if the root asks for it, otherwise only the parts that do. Requires a
// root. Returns false if the window-init handler destroyed the window or removed the root, and the
// caller must then not paint.
bool CPaintManagerUI::LayOut(const RECT& rcClient) {
    Impl& d = *m_pImpl;
    // Cleared before the work, so that a request made during layout is kept; WM_PAINT checks the
    // flag again at its end.
    d.bUpdateNeeded = false;
    // An empty client area, as in a minimised window, is skipped. The first layout and its
    // window-init notification then wait for a real size.
    if (::IsRectEmpty(&rcClient)) return true;
    if (d.pRoot->IsUpdateNeeded()) d.pRoot->SetPos(rcClient, true);
    else LayoutPending(d.pRoot);
    if (d.bFirstLayout) {
        // Cleared before sending, so that a paint caused by the handler can't send the
        // notification a second time.
        d.bFirstLayout = false;
        SendNotify(d.pRoot, DUI_MSGTYPE_WINDOWINIT, 0, 0, false);
        if (!::IsWindow(d.hWndPaint) || !d.pRoot) return false;
    }
    return true;
}

// Handles a window message after the filters have had their turn. True means it is done and lRes
// is the answer; false asks the window to go on with its default processing, which many cases need
// even after sending an event.
bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    Impl& d = *m_pImpl;
    if (!d.hWndPaint) return false;

    std::vector<IMessageFilterUI*> filters = d.messageFilters;
    for (IMessageFilterUI* f : filters) {
        bool bHandled = false;
        LRESULT lResult = f->MessageHandler(uMsg, wParam, lParam, bHandled);
        if (bHandled) {
            lRes = lResult;
            return true;
        }
    }

    // Builds an event from the current message. The low word of wParam holds the key flags for
    // mouse messages; for key messages it is the key code, so those cases set wKeyState to 0
    // themselves.
    auto makeEvent = [&](int type, CControlUI* pSender) {
        TEventUI event;
        event.Type = type;
        event.pSender = pSender;
        event.wParam = wParam;
        event.lParam = lParam;
        event.ptMouse = d.ptLastMousePos;
        event.wKeyState = static_cast<WORD>(wParam);
        event.dwTimestamp = ::GetTickCount();
        return event;
    };

    switch (uMsg) {
    case WM_DUI_FIRST_LAYOUT: {
        if (d.pRoot && d.bFirstLayout) {
            RECT rcClient = {0, 0, 0, 0};
            ::GetClientRect(d.hWndPaint, &rcClient);
            LayOut(rcClient);
        }
        return true;
    }
    case WM_DUI_ASYNC_NOTIFY: {
        // Reset before anything is deleted or delivered, so that work queued by a destructor or
        // handler posts a new message.
        d.bPostedCleanup = false;
        std::vector<CControlUI*> cleanup;
        // Swapped out first, because deleting a control may queue others; those land in the
        // emptied list and wait for the next message.
        cleanup.swap(d.delayedCleanup);
        for (CControlUI* p : cleanup) delete p;
        while (!d.asyncNotify.empty()) {
            // Copied and taken off the queue before delivery, since a notifier may queue more or
            // run a message loop of its own. Messages added meanwhile are delivered in this same
            // loop.
            TNotifyUI msg = d.asyncNotify.front();
            d.asyncNotify.pop_front();
            // A control destroyed since the message was queued sends nothing.
            if (!msg.pSender) continue;
            std::vector<INotifyUI*> notifiers = d.notifiers;
            for (INotifyUI* p : notifiers) {
                if (std::find(d.notifiers.begin(), d.notifiers.end(), p) != d.notifiers.end()) p->Notify(msg);
            }
        }
        return true;
    }
    case WM_CLOSE: {
        // Ends a hover and a press before the window closes, so controls don't stay in those
        // states if closing is refused. Each pointer is cleared before its event, in case the
        // handler comes back here.
        if (d.pEventHover) {
            TEventUI event = makeEvent(UIEVENT_MOUSELEAVE, d.pEventHover);
            CControlUI* p = d.pEventHover;
            d.pEventHover = nullptr;
            p->Event(event);
        }
        if (d.pEventClick) {
            TEventUI event = makeEvent(UIEVENT_BUTTONUP, d.pEventClick);
            CControlUI* p = d.pEventClick;
            d.pEventClick = nullptr;
            p->Event(event);
        }
        SetFocus(nullptr);
        break;
    }
    case WM_SHOWWINDOW: {
        // A window hidden under the pointer (the close button hides the main window to the tray)
        // gets no leave message; its hot control would still be lit when it is shown again.
        if (!wParam && d.pEventHover) {
            CControlUI* p = d.pEventHover;
            d.pEventHover = nullptr;
            TEventUI event = makeEvent(UIEVENT_MOUSELEAVE, p);
            p->Event(event);
        }
        // The next mouse move then asks Windows for hover and leave messages again.
        d.bMouseTracking = false;
        break;
    }
    case WM_KILLFOCUS: {
        // Focus going to our own native children or popups (an edit box, a drop-down) stays ours;
        // going anywhere else takes it from the focused control, which gets it back only by a new
        // SetFocus.
        // GetParent walks child windows to their parent and popups to their owner.
        for (HWND h = reinterpret_cast<HWND>(wParam); h != nullptr; h = ::GetParent(h)) {
            if (h == d.hWndPaint) return false;
        }
        // With bFocusWnd false, SetFocus doesn't call the Windows function, which would pull back
        // the focus the window is just losing.
        if (d.pFocus) SetFocus(nullptr, false);
        break;
    }
    case WM_ERASEBKGND:
        // Claims the background is erased. WM_PAINT copies a finished picture over the area, and
        // erasing before it would flicker.
        lRes = 1;
        return true;
    case WM_PAINT: {
        if (!d.pRoot) {
            // BeginPaint and EndPaint are needed even without a tree: they validate the area, and
            // without them Windows would keep sending WM_PAINT.
            PAINTSTRUCT ps;
            HDC hdc = ::BeginPaint(d.hWndPaint, &ps);
            CRenderEngine::DrawColor(hdc, ps.rcPaint, 0xFF000000);
            ::EndPaint(d.hWndPaint, &ps);
            return true;
        }
        RECT rcClient = {0, 0, 0, 0};
        ::GetClientRect(d.hWndPaint, &rcClient);
        // Layout comes before BeginPaint, so the areas it invalidates belong to this paint and not
        // to another one after it.
        if (d.bUpdateNeeded && !LayOut(rcClient)) return true;
        // Without a focus, the first tab stop takes it once; moving it on every paint would walk the
        // tree and hand the focus round the page frame by frame.
        if (d.bFocusNeeded && (d.pFocus || SetNextTabControl())) d.bFocusNeeded = false;
        PAINTSTRUCT ps;
        HDC hdc = ::BeginPaint(d.hWndPaint, &ps);
        if (!::IsRectEmpty(&ps.rcPaint)) {
            d.EnsureOffscreen(rcClient.right - rcClient.left, rcClient.bottom - rcClient.top);
            {
                // The block ends the clip before the picture is copied to the window. Only the
                // invalid rectangle is drawn and copied.
                CRenderClip clip = CRenderClip::BeginSurface(d.hDcOffscreen, ps.rcPaint);
                d.pRoot->Paint(d.hDcOffscreen, ps.rcPaint, nullptr);
            }
            ::BitBlt(hdc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                     ps.rcPaint.bottom - ps.rcPaint.top, d.hDcOffscreen, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
        }
        ::EndPaint(d.hWndPaint, &ps);
        // A layout requested while painting is done on the next paint.
        if (d.bUpdateNeeded) ::InvalidateRect(d.hWndPaint, nullptr, FALSE);
        return true;
    }
    case WM_PRINTCLIENT: {
        if (!d.pRoot) break;
        RECT rcClient;
        ::GetClientRect(d.hWndPaint, &rcClient);
        HDC hDC = reinterpret_cast<HDC>(wParam);
        // Controls change the context while painting; saving and restoring it gives it back to the
        // caller as it was.
        int save = ::SaveDC(hDC);
        d.pRoot->Paint(hDC, rcClient, nullptr);
        ::RestoreDC(hDC, save);
        return true;
    }
    case WM_GETMINMAXINFO: {
        LPMINMAXINFO lpMMI = reinterpret_cast<LPMINMAXINFO>(lParam);
        SIZE mn = GetMinInfo(), mx = GetMaxInfo();
        // A limit of 0 or less means none is set, and the value Windows filled in stays.
        if (mn.cx > 0) lpMMI->ptMinTrackSize.x = mn.cx;
        if (mn.cy > 0) lpMMI->ptMinTrackSize.y = mn.cy;
        if (mx.cx > 0) lpMMI->ptMaxTrackSize.x = mx.cx;
        if (mx.cy > 0) lpMMI->ptMaxTrackSize.y = mx.cy;
        break;
    }
    case WM_SIZE: {
        if (d.pFocus) {
            TEventUI event = makeEvent(UIEVENT_WINDOWSIZE, d.pFocus);
            d.pFocus->Event(event);
        }
        // The root is marked because its own rectangle changes; LayOut then gives it the new
        // client area. This happens at the next paint, so the size notification below reaches
        // handlers while the controls still have their old positions.
        if (d.pRoot) d.pRoot->NeedUpdate();
        NeedUpdate();
        Invalidate();
        if (d.pRoot) SendNotify(d.pRoot, DUI_MSGTYPE_WINDOWSIZE, wParam, lParam, false);
        return true;
    }
    case WM_TIMER: {
        // Turns the window timer's id back into the control and its own number. The loop must end
        // right after the event, because the handler may set or kill timers and so change the list
        // being walked. An id not found here is left to the window.
        for (const TimerInfo& t : d.timers) {
            if (t.uWinTimer == wParam) {
                CControlUI* pSender = t.pSender;
                TEventUI event = makeEvent(UIEVENT_TIMER, pSender);
                event.wParam = t.nLocalID;
                event.lParam = lParam;
                pSender->Event(event);
                return true;
            }
        }
        break;
    }
    case WM_MOUSEHOVER: {
        // Windows ends hover tracking once it has sent this message, so the next move has to ask
        // for it again.
        d.bMouseTracking = false;
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        CControlUI* pHover = FindControl(pt);
        if (!pHover) break;
        if (d.pEventHover) {
            TEventUI event = makeEvent(UIEVENT_MOUSEHOVER, d.pEventHover);
            event.ptMouse = pt;
            d.pEventHover->Event(event);
        }
        CDuiString sToolTip = pHover->GetToolTip();
        if (sToolTip.IsEmpty()) return true;
        // The tool description holds only a pointer to the text and is used again after this
        // message, so the text needs a static home. A member of the local sToolTip would be gone
        // by then.
        static std::wstring s_tip;
        s_tip = sToolTip.Str();
        // One tool stands for the whole window and is described anew for each control, instead of
        // one tool per control.
        d.toolTip = {};
        d.toolTip.cbSize = sizeof(TOOLINFOW);
        d.toolTip.uFlags = TTF_IDISHWND;
        d.toolTip.hwnd = d.hWndPaint;
        d.toolTip.uId = reinterpret_cast<UINT_PTR>(d.hWndPaint);
        d.toolTip.hinst = GetInstance();
        d.toolTip.lpszText = const_cast<LPWSTR>(s_tip.c_str());
        d.toolTip.rect = pHover->GetPos();
        // The tip window is created at the first tip and then reused; the colours and font set
        // here therefore stay for its lifetime.
        if (!d.hwndTooltip) {
            d.hwndTooltip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP | TTS_NOANIMATE | TTS_NOFADE,
                                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                              d.hWndPaint, nullptr, GetInstance(), nullptr);
            if (d.hwndTooltip) {
                ::SendMessageW(d.hwndTooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&d.toolTip));
                // The tip in the window's own look: the colours of its "ToolTip" default and its
                // default font.
                if (LPCTSTR pLook = GetDefaultAttributeList(_T("ToolTip"))) {
                    // A throwaway label reads the attribute list, so the tip understands the same
                    // colour attributes as a label in a skin. A colour of 0 counts as not set.
                    CLabelUI look;
                    look.SetAttributeList(pLook);
                    // Colours here are alpha, red, green, blue from the top byte down, while a
                    // COLORREF has red lowest: 0xFFD3215F becomes 0x005F21D3, and the alpha is
                    // dropped.
                    auto rgb = [](DWORD c) { return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); };
                    if (look.GetBkColor() != 0)
                        ::SendMessageW(d.hwndTooltip, TTM_SETTIPBKCOLOR, rgb(look.GetBkColor()), 0);
                    if (look.GetTextColor() != 0)
                        ::SendMessageW(d.hwndTooltip, TTM_SETTIPTEXTCOLOR, rgb(look.GetTextColor()), 0);
                }
                ::SendMessageW(d.hwndTooltip, WM_SETFONT, reinterpret_cast<WPARAM>(GetFont(-1)), FALSE);
            }
        }
        if (d.hwndTooltip) {
            // Any title, even an empty one, takes a band of its own above the text.
            CDuiString sTitle = pHover->GetUserToolTitle();
            ::SendMessageW(d.hwndTooltip, TTM_SETTITLEW, TTI_NONE,
                           reinterpret_cast<LPARAM>(sTitle.IsEmpty() ? nullptr : sTitle.GetData()));
            ::SendMessageW(d.hwndTooltip, TTM_SETMAXTIPWIDTH, 0, pHover->GetToolTipWidth());
            ::SendMessageW(d.hwndTooltip, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&d.toolTip));
            ::SendMessageW(d.hwndTooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&d.toolTip));
            d.bTooltipShown = true;
        }
        return true;
    }
    case WM_MOUSELEAVE: {
        if (d.hwndTooltip && d.bTooltipShown) {
            ::SendMessageW(d.hwndTooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&d.toolTip));
            d.bTooltipShown = false;
        }
        // The hover message ends only the hover tracking: a leave after it still unlights the
        // hot control.
        if (d.bMouseTracking || d.pEventHover) {
            // A move to a point outside every control sends the hot control its leave event.
            ::SendMessageW(d.hWndPaint, WM_MOUSEMOVE, 0, static_cast<LPARAM>(-1));
        }
        d.bMouseTracking = false;
        break;
    }
    case WM_MOUSEMOVE: {
        // Asks for one hover and one leave message. Tracking is per request, so the flag avoids
        // asking again on every move.
        if (!d.bMouseTracking) {
            TRACKMOUSEEVENT tme = {};
            tme.cbSize = sizeof(TRACKMOUSEEVENT);
            tme.dwFlags = TME_HOVER | TME_LEAVE;
            tme.hwndTrack = d.hWndPaint;
            // The hover time follows the tip window's own initial delay once it exists; until then
            // it is 400 milliseconds.
            tme.dwHoverTime = d.hwndTooltip ? static_cast<DWORD>(::SendMessageW(d.hwndTooltip, TTM_GETDELAYTIME,
                                                                               TTDT_INITIAL, 0))
                                            : 400;
            ::TrackMouseEvent(&tme);
            // The -1 value is the move WM_MOUSELEAVE sends. It doesn't count as tracking, so the
            // next real move asks again.
            d.bMouseTracking = lParam != static_cast<LPARAM>(-1);
        }
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        d.ptLastMousePos = pt;
        // For that -1 move no control is looked up, so the hot control gets its leave event and no
        // other is entered.
        CControlUI* pNewHover = lParam == static_cast<LPARAM>(-1) ? nullptr : FindControl(pt);
        if (pNewHover && pNewHover->GetManager() != this) break;
        // The old control is left before the new one is entered, and the tip that belonged to it
        // is hidden.
        if (pNewHover != d.pEventHover && d.pEventHover) {
            CControlUI* pOld = d.pEventHover;
            d.pEventHover = nullptr;
            TEventUI event = makeEvent(UIEVENT_MOUSELEAVE, pOld);
            event.ptMouse = pt;
            pOld->Event(event);
            if (d.hwndTooltip && d.bTooltipShown) {
                ::SendMessageW(d.hwndTooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&d.toolTip));
                d.bTooltipShown = false;
            }
        }
        if (pNewHover != d.pEventHover && pNewHover) {
            d.pEventHover = pNewHover;
            TEventUI event = makeEvent(UIEVENT_MOUSEENTER, pNewHover);
            event.ptMouse = pt;
            pNewHover->Event(event);
        }
        // While a button is down, moves go to the pressed control wherever the pointer is, so a
        // drag can leave its bounds. The hot control gets them otherwise.
        CControlUI* target = d.pEventClick ? d.pEventClick : d.pEventHover;
        if (target) {
            TEventUI event = makeEvent(UIEVENT_MOUSEMOVE, target);
            event.ptMouse = pt;
            target->Event(event);
        }
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        ::SetFocus(d.hWndPaint);
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        d.ptLastMousePos = pt;
        CControlUI* pControl = FindControl(pt);
        if (!pControl || pControl->GetManager() != this) break;
        // Set before the focus changes, because ReapObjects clears this pointer if a focus handler
        // destroys the control; the check after SetCapture depends on that.
        d.pEventClick = pControl;
        pControl->SetFocus();
        // Capture brings the release to this window even if the button is let go outside it.
        SetCapture();
        // The focus handlers may have destroyed the control.
        if (d.pEventClick != pControl) break;
        TEventUI event = makeEvent(uMsg == WM_LBUTTONDOWN ? UIEVENT_BUTTONDOWN : UIEVENT_DBLCLICK, pControl);
        event.ptMouse = pt;
        pControl->Event(event);
        break;
    }
    case WM_LBUTTONUP: {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        d.ptLastMousePos = pt;
        if (!d.pEventClick) {
            ReleaseCapture();
            break;
        }
        ReleaseCapture();
        CControlUI* pClick = d.pEventClick;
        // Cleared before the event, so a handler that opens a dialog or destroys the control
        // leaves no press behind. The control gets the release even if the pointer is no longer
        // over it and has to compare ptMouse itself.
        d.pEventClick = nullptr;
        TEventUI event = makeEvent(UIEVENT_BUTTONUP, pClick);
        event.ptMouse = pt;
        pClick->Event(event);
        break;
    }
    case WM_RBUTTONDOWN: {
        ::SetFocus(d.hWndPaint);
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        d.ptLastMousePos = pt;
        CControlUI* pControl = FindControl(pt);
        if (!pControl || pControl->GetManager() != this) break;
        pControl->SetFocus();
        SetCapture();
        d.pEventClick = pControl;
        TEventUI event = makeEvent(UIEVENT_RBUTTONDOWN, pControl);
        event.ptMouse = pt;
        pControl->Event(event);
        break;
    }
    case WM_RBUTTONUP: {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        d.ptLastMousePos = pt;
        // Keeps pEventClick, since the context menu message that default processing makes from
        // this one needs it. Leaving the switch with break, and so returning false, is what lets
        // that message come.
        if (d.pEventClick) {
            TEventUI event = makeEvent(UIEVENT_RBUTTONUP, d.pEventClick);
            event.ptMouse = pt;
            d.pEventClick->Event(event);
        }
        ReleaseCapture();
        break;
    }
    case WM_CONTEXTMENU: {
        // This message and the wheel message carry screen coordinates, unlike the button messages,
        // so they are converted before use.
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ScreenToClient(d.hWndPaint, &pt);
        d.ptLastMousePos = pt;
        // Only a press on a control leads to a menu event; a menu asked for with no pressed
        // control goes to default processing.
        if (!d.pEventClick) break;
        ReleaseCapture();
        CControlUI* pClick = d.pEventClick;
        d.pEventClick = nullptr;
        TEventUI event = makeEvent(UIEVENT_CONTEXTMENU, pClick);
        event.ptMouse = pt;
        // The event's lParam carries the control in place of the message's screen position; the
        // position is in ptMouse.
        event.lParam = reinterpret_cast<LPARAM>(pClick);
        pClick->Event(event);
        break;
    }
    case WM_MOUSEWHEEL: {
        POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ScreenToClient(d.hWndPaint, &pt);
        d.ptLastMousePos = pt;
        // The wheel goes to the control under the pointer, not to the one with the focus.
        CControlUI* pControl = FindControl(pt);
        if (!pControl || pControl->GetManager() != this) break;
        // The distance is a signed 16-bit value in the high word, so the cast to short is needed:
        // 0xFF88 is -120, which scrolls down. Without it the value would read as 65416 and scroll
        // up.
        int zDelta = static_cast<short>(HIWORD(wParam));
        TEventUI event = makeEvent(UIEVENT_SCROLLWHEEL, pControl);
        event.ptMouse = pt;
        event.wParam = MAKEWPARAM(zDelta < 0 ? SB_LINEDOWN : SB_LINEUP, 0);
        event.wKeyState = LOWORD(wParam);
        pControl->Event(event);
        // What lies under the cursor may have scrolled away.
        ::SendMessageW(d.hWndPaint, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        return true;
    }
    case WM_CHAR: {
        if (!d.pFocus) break;
        TEventUI event = makeEvent(UIEVENT_CHAR, d.pFocus);
        event.chKey = static_cast<TCHAR>(wParam);
        event.wKeyState = 0;
        d.pFocus->Event(event);
        break;
    }
    case WM_KEYDOWN: {
        if (!d.pFocus) break;
        TEventUI event = makeEvent(UIEVENT_KEYDOWN, d.pFocus);
        event.chKey = static_cast<TCHAR>(wParam);
        event.wKeyState = 0;
        // Stored before the event, so that the release finds this control even if the handler
        // moves the focus.
        d.pEventKey = d.pFocus;
        d.pFocus->Event(event);
        break;
    }
    case WM_KEYUP: {
        if (!d.pEventKey) break;
        TEventUI event = makeEvent(UIEVENT_KEYUP, d.pEventKey);
        event.chKey = static_cast<TCHAR>(wParam);
        event.wKeyState = 0;
        // A release goes to the control that got the press, and only once; without a recorded
        // press it is ignored.
        CControlUI* p = d.pEventKey;
        d.pEventKey = nullptr;
        p->Event(event);
        break;
    }
    case WM_SETCURSOR: {
        if (LOWORD(lParam) != HTCLIENT) break;
        // During a drag the cursor stays as the pressed control set it, whatever lies under the
        // pointer.
        if (d.bMouseCapture) return true;
        POINT pt;
        ::GetCursorPos(&pt);
        ::ScreenToClient(d.hWndPaint, &pt);
        CControlUI* pControl = FindControl(pt);
        // Only controls with this flag choose their cursor; for others the default processing sets
        // the window's.
        if (!pControl || (pControl->GetControlFlags() & UIFLAG_SETCURSOR) == 0) break;
        TEventUI event = makeEvent(UIEVENT_SETCURSOR, pControl);
        event.ptMouse = pt;
        pControl->Event(event);
        return true;
    }
    case WM_NOTIFY: {
        LPNMHDR lpNMHDR = reinterpret_cast<LPNMHDR>(lParam);
        // Sent back to the native control with OCM__BASE added, so that its own class can handle
        // it: WM_NOTIFY, 0x004E, arrives as 0x204E.
        if (lpNMHDR) lRes = ::SendMessageW(lpNMHDR->hwndFrom, OCM__BASE + uMsg, wParam, lParam);
        return true;
    }
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        // Native child windows (edit boxes) get their notifications reflected back to themselves.
        if (lParam == 0) break;
        HWND hWndChild = reinterpret_cast<HWND>(lParam);
        lRes = ::SendMessageW(hWndChild, OCM__BASE + uMsg, wParam, lParam);
        return true;
    }
    default: break;
    }
    return false;
}

void CPaintManagerUI::MessageLoop() {
    MSG msg = {};
    // GetMessage gives 0 for WM_QUIT and -1 for an error, so testing for more than 0 ends the loop
    // in both cases.
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

// Offers a message to the accelerators and pre-message filters of the window it is for. True means
// it is used up and the loop must not dispatch it. A program with its own message loop has to call
// this, or Tab and shortcuts won't work.
bool CPaintManagerUI::TranslateMessage(const LPMSG pMsg) {
    if (!pMsg || !pMsg->hwnd) return false;
    LRESULT lRes = 0;
    std::vector<CPaintManagerUI*> managers = g_managers;
    LONG style = ::GetWindowLongW(pMsg->hwnd, GWL_STYLE);
    if ((style & WS_CHILD) != 0) {
        // Messages of native child windows also go through the filters of the windows holding them.
        for (CPaintManagerUI* pT : managers) {
            // A filter called earlier in this loop may have closed a window, so each manager in
            // the copy is checked against the live list before it is used.
            if (std::find(g_managers.begin(), g_managers.end(), pT) == g_managers.end()) continue;
            HWND hWnd = pT->GetPaintWindow();
            if (!hWnd) continue;
            // Starts at the message's own window and goes up its parents, so a manager bound to a
            // child window is found as well as those around it. If a manager doesn't use up the
            // message, the outer loop goes on to the next.
            for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
                if (h == hWnd) {
                    if (pT->TranslateAccelerator(pMsg)) return true;
                    if (pT->PreMessageHandler(pMsg->message, pMsg->wParam, pMsg->lParam, lRes)) return true;
                    break;
                }
            }
        }
        return false;
    }
    for (CPaintManagerUI* pT : managers) {
        if (pMsg->hwnd == pT->GetPaintWindow()) {
            if (pT->TranslateAccelerator(pMsg)) return true;
            // A top-level window is looked up by its handle alone, and the first match decides the
            // result.
            return pT->PreMessageHandler(pMsg->message, pMsg->wParam, pMsg->lParam, lRes);
        }
    }
    return false;
}

// Frees the shared fonts and images and clears the shared lists, so it belongs after the last use
// of any pointer from them. The null default font lets GetDefaultFontInfo make a new one if it is
// asked again. Shared colours keep their values.
void CPaintManagerUI::Term() {
    SharedResources& s = Shared();
    for (auto& f : s.fonts) FreeFont(f.second);
    s.fonts.clear();
    FreeFont(s.pDefaultFont);
    s.pDefaultFont = nullptr;
    for (auto& i : s.images) CRenderEngine::FreeImage(i.second);
    s.images.clear();
    s.defaultAttrs.clear();
    s.styles.clear();
}

int CPaintManagerUI::GetPaintManagerCount() { return static_cast<int>(g_managers.size()); }

// Returns the first match in the order of Init, so windows that share a name hide those registered
// later.
CPaintManagerUI* CPaintManagerUI::GetPaintManager(LPCTSTR pstrName) {
    if (!pstrName) return nullptr;
    for (CPaintManagerUI* p : g_managers)
        if (NameCompare(p->GetName(), pstrName) == 0) return p;
    return nullptr;
}

// An index stays valid only until a manager is destroyed, since those after it move down by one.
CPaintManagerUI* CPaintManagerUI::GetPaintManagerAt(int iIndex) {
    if (iIndex < 0 || iIndex >= static_cast<int>(g_managers.size())) return nullptr;
    return g_managers[static_cast<size_t>(iIndex)];
}

} // namespace DuiLib
