/*
 * Holds the vocabulary shared by controls, the paint manager and the skin builder: event numbers,
 * flag bits, notification names, geometry helpers and plain records. Input reaches a control as a
 * TEventUI whose Type is an EVENTTYPE_UI value, while a TNotifyUI carries a notification to an
 * INotifyUI with its type as text. The records start from member defaults and the interfaces are
 * the points where a program plugs in its own code.
 */
#pragma once
#include <windows.h>
#include <tchar.h>

#include "dui/core/UIString.h"

namespace DuiLib {

// Forward declarations are enough because only pointers are used here; UIControl.h includes this
// header, so including it back would make a cycle.
class CControlUI;
class CPaintManagerUI;

// Events the paint manager delivers to controls, in the library's numbering (the timer event is 27:
// controls compare event types by number).
enum EVENTTYPE_UI {
    UIEVENT__FIRST = 1,
    UIEVENT__KEYBEGIN,
    UIEVENT_KEYDOWN,
    UIEVENT_KEYUP,
    UIEVENT_CHAR,
    UIEVENT_SYSKEY,
    UIEVENT__KEYEND,
    // The names with a double underscore are bounds, not events. A mouse event is strictly between
    // this one (8) and UIEVENT__MOUSEEND (22), so the context menu and the wheel count as mouse
    // input and the focus events do not.
    UIEVENT__MOUSEBEGIN,
    UIEVENT_MOUSEMOVE,
    UIEVENT_MOUSELEAVE,
    UIEVENT_MOUSEENTER,
    UIEVENT_MOUSEHOVER,
    UIEVENT_BUTTONDOWN,
    UIEVENT_BUTTONUP,
    UIEVENT_RBUTTONDOWN,
    UIEVENT_RBUTTONUP,
    UIEVENT_MBUTTONDOWN,
    UIEVENT_MBUTTONUP,
    UIEVENT_DBLCLICK,
    UIEVENT_CONTEXTMENU,
    UIEVENT_SCROLLWHEEL,
    UIEVENT__MOUSEEND,
    UIEVENT_KILLFOCUS,
    UIEVENT_SETFOCUS,
    UIEVENT_WINDOWSIZE,
    UIEVENT_SETCURSOR,
    UIEVENT_TIMER,
    UIEVENT_NOTIFY,
    UIEVENT_COMMAND,
    UIEVENT__LAST,
};
// Stops the build when a value is added or removed ahead of the timer; shifts after it are not
// caught.
static_assert(UIEVENT_TIMER == 27, "event numbers are the library's");

// Control flags (GetControlFlags).
// The paint manager reflects a native child's notifications (WM_COMMAND, WM_CTLCOLOR...) back to
// the child as OCM__BASE + the message.
#ifndef OCM__BASE
#define OCM__BASE (WM_USER + 0x1c00)
#endif

#define UIFLAG_TABSTOP 0x00000001
#define UIFLAG_SETCURSOR 0x00000002
#define UIFLAG_WANTRETURN 0x00000004

// Flags of FindControl.
#define UIFIND_ALL 0x00000000
// The find flags are single bits to be combined with |. UIFIND_ALL is zero, so it means that no
// bit is set and cannot be tested with &.
#define UIFIND_VISIBLE 0x00000001
#define UIFIND_ENABLED 0x00000002
#define UIFIND_HITTEST 0x00000004
#define UIFIND_UPDATETEST 0x00000008
#define UIFIND_TOP_FIRST 0x00000010
#define UIFIND_ME_FIRST 0x80000000

// Control states used when painting status images.
#define UISTATE_FOCUSED 0x00000001
#define UISTATE_SELECTED 0x00000002
#define UISTATE_DISABLED 0x00000004
#define UISTATE_HOT 0x00000008
#define UISTATE_PUSHED 0x00000010
#define UISTATE_READONLY 0x00000020
#define UISTATE_CAPTURED 0x00000040

// Notification types.
#define DUI_MSGTYPE_MENU (_T("menu"))
#define DUI_MSGTYPE_LINK (_T("link"))
#define DUI_MSGTYPE_TIMER (_T("timer"))
#define DUI_MSGTYPE_CLICK (_T("click"))
#define DUI_MSGTYPE_DBCLICK (_T("dbclick"))
#define DUI_MSGTYPE_RETURN (_T("return"))
#define DUI_MSGTYPE_SCROLL (_T("scroll"))
#define DUI_MSGTYPE_DROPDOWN (_T("dropdown"))
#define DUI_MSGTYPE_SETFOCUS (_T("setfocus"))
#define DUI_MSGTYPE_KILLFOCUS (_T("killfocus"))
#define DUI_MSGTYPE_ITEMCLICK (_T("itemclick"))
#define DUI_MSGTYPE_TABSELECT (_T("tabselect"))
#define DUI_MSGTYPE_ITEMSELECT (_T("itemselect"))
#define DUI_MSGTYPE_ITEMACTIVATE (_T("itemactivate"))
#define DUI_MSGTYPE_WINDOWINIT (_T("windowinit"))
#define DUI_MSGTYPE_SELECTCHANGED (_T("selectchanged"))
#define DUI_MSGTYPE_TEXTCHANGED (_T("textchanged"))
#define DUI_MSGTYPE_VALUECHANGED (_T("valuechanged"))
// Receivers see the text, not the macro name, and here the two differ in word order.
#define DUI_MSGTYPE_VALUECHANGED_MOVE (_T("movevaluechanged"))
#define DUI_MSGTYPE_COLORCHANGED (_T("colorchanged"))
#define DUI_MSGTYPE_WINDOWSIZE (_T("windowsize"))
#define DUI_MSGTYPE_CHECKCLICK (_T("checkclick"))
#define DUI_MSGTYPE_HEADERCLICK (_T("headerclick"))
#define DUI_MSGTYPE_MOUSEENTER (_T("mouseenter"))
#define DUI_MSGTYPE_MOUSELEAVE (_T("mouseleave"))

class CDuiRect : public tagRECT {
public:
    CDuiRect() { left = top = right = bottom = 0; }
    CDuiRect(const RECT& src) { left = src.left, top = src.top, right = src.right, bottom = src.bottom; }
    CDuiRect(int iLeft, int iTop, int iRight, int iBottom) {
        left = iLeft, top = iTop, right = iRight, bottom = iBottom;
    }
    int GetWidth() const { return right - left; }
    int GetHeight() const { return bottom - top; }
    void Empty() { left = top = right = bottom = 0; }
    // True only for four zeros, which is not the same as having no area: {5,5,5,5} has width 0 but
    // is not null.
    bool IsNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
    // Grows this rectangle to cover rc as well. Zeros count as real coordinates, so joining
    // {10,10,20,20} to a default rectangle gives {0,0,20,20}.
    void Join(const RECT& rc) {
        if (rc.left < left) left = rc.left;
        if (rc.top < top) top = rc.top;
        if (rc.right > right) right = rc.right;
        if (rc.bottom > bottom) bottom = rc.bottom;
    }
    void Offset(int cx, int cy) { ::OffsetRect(this, cx, cy); }
    // Moves both opposite edges, so cx = 2 makes the rectangle 4 wider.
    void Inflate(int cx, int cy) { ::InflateRect(this, cx, cy); }
    void Deflate(int cx, int cy) { ::InflateRect(this, -cx, -cy); }
};

class CDuiSize : public tagSIZE {
public:
    CDuiSize() { cx = cy = 0; }
    CDuiSize(const SIZE& src) { cx = src.cx, cy = src.cy; }
    CDuiSize(int x, int y) { cx = x, cy = y; }
};

class CDuiPoint : public tagPOINT {
public:
    CDuiPoint() { x = y = 0; }
    CDuiPoint(const POINT& src) { x = src.x, y = src.y; }
    CDuiPoint(int iX, int iY) { x = iX, y = iY; }
    // Unpacks a mouse message's coordinates. The casts to short keep the sign: a low word of
    // 0xFFFB is x = -5, as happens on a monitor left of the primary one.
    CDuiPoint(LPARAM lParam) { x = (short)LOWORD(lParam), y = (short)HIWORD(lParam); }
};

// A skin or resource given either by name (file, res.xml id or XML text) or by numeric resource id.
class STRINGorID {
public:
    STRINGorID(LPCTSTR lpString) : m_lpstr(lpString) {}
    // The id is stored in the pointer value itself, so m_lpstr must pass an IS_INTRESOURCE test
    // before it is read as a string.
    STRINGorID(UINT nID) : m_lpstr(MAKEINTRESOURCE(nID)) {}
    LPCTSTR m_lpstr;
};

typedef struct tagTEventUI {
    int Type = 0;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse = {0, 0};
    TCHAR chKey = 0;
    WORD wKeyState = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
} TEventUI;

typedef struct tagTNotifyUI {
    CDuiString sType;
    CDuiString sVirtualWnd;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse = {0, 0};
    WPARAM wParam = 0;
    LPARAM lParam = 0;
} TNotifyUI;

typedef struct tagTFontInfo {
    // A bare handle: the struct has no destructor, so copies share the font and dropping a copy
    // does not free it.
    HFONT hFont = nullptr;
    CDuiString sFontName;
    int iSize = 0;
    bool bBold = false;
    bool bUnderline = false;
    bool bItalic = false;
    TEXTMETRIC tm = {};
} TFontInfo;

// A decoded image: a 32-bit top-down DIB section with premultiplied alpha.
typedef struct tagTImageInfo {
    HBITMAP hBitmap = nullptr;
    // Points into the memory of hBitmap's DIB section, so it is valid only until that bitmap is
    // deleted.
    LPBYTE pBits = nullptr;
    int nX = 0;
    int nY = 0;
    bool bAlpha = false;
    CDuiString sResType;
    DWORD dwMask = 0;
} TImageInfo;

// A parsed image descriptor: "file='a.png' source='0,0,10,10' corner='2,2,2,2' ..." or a bare file name.
typedef struct tagTDrawInfo {
    CDuiString sDrawString;
    CDuiString sDrawModify;
    CDuiString sImageName;
    CDuiString sResType;
    RECT rcDest = {0, 0, 0, 0};
    // Tells a given rcDest from the all-zero default; bSource does the same for rcSource.
    bool bDest = false;
    RECT rcSource = {0, 0, 0, 0};
    bool bSource = false;
    RECT rcCorner = {0, 0, 0, 0};
    DWORD dwMask = 0;
    BYTE uFade = 255;
    bool bHole = false;
    // Follow the window's hue/saturation/lightness adjustment; no skin sets one, so it draws as is.
    bool bHSL = false;
    bool bTiledX = false;
    bool bTiledY = false;
    // Assigning a fresh object brings back the member defaults, so uFade returns to 255; zeroing
    // the memory would not do that and would damage the strings.
    void Clear() { *this = tagTDrawInfo(); }
} TDrawInfo;

class INotifyUI {
public:
    virtual ~INotifyUI() = default;
    virtual void Notify(TNotifyUI& msg) = 0;
};

class IMessageFilterUI {
public:
    virtual ~IMessageFilterUI() = default;
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;
};

class ITranslateAccelerator {
public:
    virtual ~ITranslateAccelerator() = default;
    virtual LRESULT TranslateAccelerator(MSG* pMsg) = 0;
};

class IDialogBuilderCallback {
public:
    virtual ~IDialogBuilderCallback() = default;
    // The builder asks this last, for element names that neither the built-in controls nor the
    // factory know. The result must come from new, as the builder may delete it; null makes the
    // element be reported as unknown.
    virtual CControlUI* CreateControl(LPCTSTR pstrClass) = 0;
};

typedef CControlUI*(CALLBACK* FINDCONTROLPROC)(CControlUI*, LPVOID);

} // namespace DuiLib
