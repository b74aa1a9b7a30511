#pragma once
#include <windows.h>

#include <cstdint>

// What the key-capture hook and the hook library deliver to the capture's target window, shared
// by both sides: the registered message names, the capture modes and the packing of one event
// into the message's wParam and lParam. A message carries the event's values, never a pointer,
// so that a forged message from another process can do no more than one key press would.
// Header only; every function is pure and may run on any thread.
namespace HookProtocol {

constexpr int kHookMessageCount = 24;

// Position of each name in the registration order.
enum HookMessageIndex {
    kKeySingleKey,
    kKeyHitKey,
    kKeyKbMacro,
    kKeyMsMacro,
    kKeyKbMacroSingle,
    kKeyKbMacroPrevious,
    kKeyKbMacroLater,
    kMouSingleKey,
    kMouHitKey,
    kMouKbMacro,
    kMouMsMacro,
    kKeyMsMacroSingle,
    kKeyMsMacroPrevious,
    kKeyMsMacroLater,
    kMouseRButtonDown,
    kMouseLButtonUp,
    kMouseLButtonDown,
    kMouseRButtonUp,
    kMouseRButtonDownAgain,
    kMouseMove,
    kGameStart,
    kGameEnd,
    kGameKill,
    kGameDeath,
};

// Row 19 carries the name of row 15, so both register as the same message.
inline constexpr const wchar_t* kHookMessageNames[kHookMessageCount] = {
    L"WM_HOOK_KEY_SINGLEKEY_MSG",
    L"WM_HOOK_KEY_HITKEY_MSG",
    L"WM_HOOK_KEY_KBMACRO_MSG",
    L"WM_HOOK_KEY_MSMACRO_MSG",
    L"WM_HOOK_KEY_KBMACROSINGLE_MSG",
    L"WM_HOOK_KEY_KBMACROPREVIOUS_MSG",
    L"WM_HOOK_KEY_KBMACROLATER_MSG",
    L"WM_HOOK_MOU_SINGLEKEY_MSG",
    L"WM_HOOK_MOU_HITKEY_MSG",
    L"WM_HOOK_MOU_KBMACRO_MSG",
    L"WM_HOOK_MOU_MSMACRO_MSG",
    L"WM_HOOK_KEY_MSMACROSINGLE_MSG",
    L"WM_HOOK_KEY_MSMACROPREVIOUS_MSG",
    L"WM_HOOK_KEY_MSMACROLATER_MSG",
    L"UWM_MOUSERBUTTONDOWN_USER_MSG",
    L"UWM_MOUSELBUTTONUP_USER_MSG",
    L"UWM_MOUSELBUTTONDOWN_USER_MSG",
    L"UWM_MOUSERBUTTONUP_USER_MSG",
    L"UWM_MOUSERBUTTONDOWN_USER_MSG",
    L"UWM_MOUSEMOVE_USER_MSG",
    L"Game_Start",
    L"Game_End",
    L"Game_Kill",
    L"Game_Death",
};

// Capture modes; one at a time.
enum CaptureMode {
    kModeNone = 0,
    kModeSingleKey = 1,
    kModeHitKey = 2,
    kModeMacro = 4,
    kModeMacroPrevious = 8,
    kModeMacroLater = 16,
    kModeMacroSingle = 32,
    kModeMouSingleKey = 256,
    kModeMouHitKey = 512,
    kModeMouKbMacro = 1024,
};

// The message the keyboard hook sends for a key event in mode; -1 when the mode sends none.
constexpr int KeyboardMessageIndex(int mode) {
    switch (mode) {
    case kModeSingleKey:
        return kKeySingleKey;
    case kModeHitKey:
        return kKeyHitKey;
    case kModeMacro:
        return kKeyKbMacro;
    case kModeMacroPrevious:
        return kKeyKbMacroPrevious;
    case kModeMacroLater:
        return kKeyKbMacroLater;
    case kModeMacroSingle:
        return kKeyKbMacroSingle;
    case kModeMouSingleKey:
        return kMouSingleKey;
    case kModeMouHitKey:
        return kMouHitKey;
    case kModeMouKbMacro:
        return kMouKbMacro;
    default:
        return -1;
    }
}

// The message the hook library sends for a mouse button event in mode; -1 when it sends none.
constexpr int MouseMessageIndex(int mode) {
    switch (mode) {
    case kModeMacro:
        return kKeyMsMacro;
    case kModeMacroPrevious:
        return kKeyMsMacroPrevious;
    case kModeMacroLater:
        return kKeyMsMacroLater;
    case kModeMacroSingle:
        return kKeyMsMacroSingle;
    default:
        return -1;
    }
}

// One key event of the low-level keyboard hook.
struct HookKeyEvent {
    uint16_t message = 0;   // WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or WM_SYSKEYUP
    uint8_t virtualKey = 0; // the key's virtual-key code
    uint16_t scanCode = 0;  // the hardware scan code (set 1 make code without its E0 prefix)
    uint8_t flags = 0;      // the hook's LLKHF_ flags; bit 0 is the extended-key flag

    bool IsPress() const { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN; }
    bool IsExtended() const { return (flags & LLKHF_EXTENDED) != 0; }
};

constexpr bool IsKeyMessage(uint32_t message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

// wParam: the keyboard message. lParam: virtual key in bits 0-7, scan code in bits 8-23, flags
// in bits 24-31 (the parts of the hook record that fit; time and extra information stay behind).
inline void EncodeKeyEvent(const HookKeyEvent& e, WPARAM& wParam, LPARAM& lParam) {
    wParam = WPARAM(e.message);
    lParam = LPARAM(uint32_t(e.virtualKey) | uint32_t(e.scanCode) << 8 | uint32_t(e.flags) << 24);
}

inline HookKeyEvent KeyEventFromHook(WPARAM message, const KBDLLHOOKSTRUCT& record) {
    HookKeyEvent e;
    e.message = uint16_t(message);
    e.virtualKey = uint8_t(record.vkCode);
    e.scanCode = uint16_t(record.scanCode);
    e.flags = uint8_t(record.flags);
    return e;
}

// False (out untouched) unless wParam is one of the four keyboard messages; every lParam
// names some key.
inline bool DecodeKeyEvent(WPARAM wParam, LPARAM lParam, HookKeyEvent& out) {
    const uint32_t message = uint32_t(wParam);
    if (!IsKeyMessage(message))
        return false;
    const uint32_t packed = uint32_t(lParam);
    out.message = uint16_t(message);
    out.virtualKey = uint8_t(packed & 0xFF);
    out.scanCode = uint16_t((packed >> 8) & 0xFFFF);
    out.flags = uint8_t(packed >> 24);
    return true;
}

// One mouse button event of the hook library.
struct HookMouseEvent {
    uint16_t message = 0; // WM_LBUTTONDOWN ... WM_XBUTTONUP
    uint16_t xButton = 0; // XBUTTON1 or XBUTTON2 for the X-button messages, else 0
    int16_t x = 0;        // cursor position in screen coordinates
    int16_t y = 0;

    bool IsPress() const {
        return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
               message == WM_XBUTTONDOWN;
    }
};

constexpr bool IsMouseButtonMessage(uint32_t message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
        return true;
    default:
        return false;
    }
}

// Screen coordinates beyond 16 bits are clamped; no virtual screen reaches them.
constexpr int16_t ClampCoordinate(long v) {
    return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// wParam: the mouse message in bits 0-15, the X-button number in bits 16-31. lParam: x in bits
// 0-15 and y in bits 16-31, both signed.
inline void EncodeMouseEvent(const HookMouseEvent& e, WPARAM& wParam, LPARAM& lParam) {
    wParam = WPARAM(uint32_t(e.message) | uint32_t(e.xButton) << 16);
    lParam = LPARAM(uint32_t(uint16_t(e.x)) | uint32_t(uint16_t(e.y)) << 16);
}

// The event of a WM_MOUSE_LL record; false for messages other than the button messages.
inline bool MouseEventFromHook(WPARAM message, const MSLLHOOKSTRUCT& record, HookMouseEvent& out) {
    if (!IsMouseButtonMessage(uint32_t(message)))
        return false;
    out.message = uint16_t(message);
    out.xButton = (message == WM_XBUTTONDOWN || message == WM_XBUTTONUP) ? HIWORD(record.mouseData) : 0;
    out.x = ClampCoordinate(record.pt.x);
    out.y = ClampCoordinate(record.pt.y);
    return true;
}

// False (out untouched) unless wParam holds a button message whose X-button number is 1 or 2
// for the X-button messages and 0 for the others.
inline bool DecodeMouseEvent(WPARAM wParam, LPARAM lParam, HookMouseEvent& out) {
    const uint32_t packed = uint32_t(wParam);
    const uint32_t message = packed & 0xFFFF;
    const uint32_t xButton = packed >> 16;
    if (!IsMouseButtonMessage(message))
        return false;
    const bool isX = message == WM_XBUTTONDOWN || message == WM_XBUTTONUP;
    if (isX ? (xButton != XBUTTON1 && xButton != XBUTTON2) : xButton != 0)
        return false;
    const uint32_t point = uint32_t(lParam);
    out.message = uint16_t(message);
    out.xButton = uint16_t(xButton);
    out.x = int16_t(uint16_t(point & 0xFFFF));
    out.y = int16_t(uint16_t(point >> 16));
    return true;
}

} // namespace HookProtocol
