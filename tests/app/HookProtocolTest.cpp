/*
 * Follows a hooked key or mouse event from its packing into a WPARAM and LPARAM to the action and
 * key record it leads to. The encode and decode pairs must lose nothing, and decoding must also
 * refuse values that no encoder would produce, because any process can post a message. The
 * registered message numbers are then turned back into table indexes, which RouteHookMessage
 * combines with the capture mode to choose an action. The last test maps a scan code and its flags
 * to a row and from there to a key record.
 */
#include <gtest/gtest.h>

#include "app/input/HookMessages.h"
#include "app/input/KeyCapture.h"
#include "hookdll/HookProtocol.h"

using namespace HookProtocol;

TEST(HookProtocol, KeyEventsSurviveThePacking) {
    // The last row fills the key code, scan code and flags to their full width, so fields that
    // overlapped in the packing would spoil each other.
    struct Case {
        uint16_t message;
        uint8_t vk;
        uint16_t scan;
        uint8_t flags;
    } cases[] = {
        {WM_KEYDOWN, 'A', 0x1E, 0},
        {WM_KEYUP, VK_RCONTROL, 0x1D, LLKHF_EXTENDED | LLKHF_UP},
        {WM_SYSKEYDOWN, VK_TAB, 0x0F, LLKHF_ALTDOWN | LLKHF_INJECTED},
        {WM_SYSKEYUP, 0xFF, 0xFFFF, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.message << " scan " << c.scan);
        HookKeyEvent in;
        in.message = c.message;
        in.virtualKey = c.vk;
        in.scanCode = c.scan;
        in.flags = c.flags;
        WPARAM w = 0;
        LPARAM l = 0;
        EncodeKeyEvent(in, w, l);
        HookKeyEvent out;
        ASSERT_TRUE(DecodeKeyEvent(w, l, out));
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(out.virtualKey, c.vk);
        EXPECT_EQ(out.scanCode, c.scan);
        EXPECT_EQ(out.flags, c.flags);
        // Keys pressed while Alt is held arrive as WM_SYSKEYDOWN, so both down messages count as a
        // press.
        EXPECT_EQ(out.IsPress(), c.message == WM_KEYDOWN || c.message == WM_SYSKEYDOWN);
    }
}

TEST(HookProtocol, MouseEventsSurviveThePackingWithNegativeScreenPoints) {
    // Monitors left of or above the primary one have negative coordinates. A -1 is packed as
    // 0xFFFF and has to come back as -1, not as 65535.
    struct Case {
        uint16_t message;
        uint16_t xButton;
        int16_t x, y;
    } cases[] = {
        {WM_LBUTTONDOWN, 0, 0, 0},          {WM_RBUTTONUP, 0, -1, -1},
        {WM_MBUTTONDOWN, 0, -1920, 1079},   {WM_XBUTTONDOWN, XBUTTON1, 32767, -32768},
        {WM_XBUTTONUP, XBUTTON2, 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.message << " at " << c.x << "," << c.y);
        HookMouseEvent in;
        in.message = c.message;
        in.xButton = c.xButton;
        in.x = c.x;
        in.y = c.y;
        WPARAM w = 0;
        LPARAM l = 0;
        EncodeMouseEvent(in, w, l);
        HookMouseEvent out;
        ASSERT_TRUE(DecodeMouseEvent(w, l, out));
        EXPECT_EQ(out.message, c.message);
        EXPECT_EQ(out.xButton, c.xButton);
        EXPECT_EQ(out.x, c.x);
        EXPECT_EQ(out.y, c.y);
    }
}

TEST(HookProtocol, HookRecordsGiveTheirButtonAndClampedPoint) {
    MSLLHOOKSTRUCT record = {};
    // Both values lie outside 16 bits. Plain truncation would turn 70000 into 4464, a point
    // somewhere else on the screen, while clamping keeps it at the edge, 32767.
    record.pt = {70000, -70000};
    // Windows passes the X button's number in the high word of mouseData.
    record.mouseData = DWORD(XBUTTON2) << 16;
    HookMouseEvent e;
    ASSERT_TRUE(MouseEventFromHook(WM_XBUTTONDOWN, record, e));
    EXPECT_EQ(e.xButton, XBUTTON2);
    EXPECT_EQ(e.x, 32767);
    EXPECT_EQ(e.y, -32768);
    // Only the X-button messages carry a button number.
    ASSERT_TRUE(MouseEventFromHook(WM_LBUTTONUP, record, e));
    // The record still holds XBUTTON2, so the 0 shows that the message decides, not the data.
    EXPECT_EQ(e.xButton, 0);
    EXPECT_FALSE(MouseEventFromHook(WM_MOUSEMOVE, record, e));
    EXPECT_FALSE(MouseEventFromHook(WM_MOUSEWHEEL, record, e));
}

// What another process may post: every value either names one plain event or is refused.
TEST(HookProtocol, ForgedValuesDecodeToOneEventOrNothing) {
    // No row is accepted by both decoders, as the key and mouse messages are separate sets. The
    // low word of wParam holds the message and, for the mouse, the high word holds the button. So
    // 3 in the high word is refused even with a valid X-button message, and a left button must
    // have 0 there. A pointer in lParam is harmless to a key message because it is read as packed
    // numbers and never followed.
    struct Case {
        const char* what;
        WPARAM w;
        LPARAM l;
        bool key;   // DecodeKeyEvent accepts
        bool mouse; // DecodeMouseEvent accepts
    } cases[] = {
        {"a stack pointer as lParam", WM_KEYDOWN, LPARAM(0x0012FF40), true, false},
        {"a pointer as wParam", WPARAM(0x0012FF40), 0, false, false},
        {"zero", 0, 0, false, false},
        {"a character message", WM_CHAR, 'a', false, false},
        {"a key message with high bits", WM_KEYDOWN | 0x10000, 0, false, false},
        {"all ones", WPARAM(~0u), LPARAM(~0u), false, false},
        {"a move", WM_MOUSEMOVE, 0, false, false},
        {"a double click", WM_LBUTTONDBLCLK, 0, false, false},
        {"a left button with a button number", WM_LBUTTONDOWN | (1u << 16), 0, false, false},
        {"an X button without its number", WM_XBUTTONDOWN, 0, false, false},
        {"an X button numbered 3", WM_XBUTTONUP | (3u << 16), 0, false, false},
        {"an X button numbered 2", WM_XBUTTONUP | (2u << 16), LPARAM(~0u), false, true},
        {"a right button anywhere", WM_RBUTTONDOWN, LPARAM(0x7FFF8000), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HookKeyEvent key;
        // A marker value: a decoder that wrote its output before refusing the input would
        // overwrite it.
        key.virtualKey = 0x42;
        EXPECT_EQ(DecodeKeyEvent(c.w, c.l, key), c.key);
        if (!c.key) {
            EXPECT_EQ(key.virtualKey, 0x42) << "a refused value leaves the event alone";
        }
        HookMouseEvent mouse;
        EXPECT_EQ(DecodeMouseEvent(c.w, c.l, mouse), c.mouse);
    }
}

TEST(HookMessages, TwentyFourNamesWithTheRepeatedRowSharingItsNumber) {
    // The table gets its numbers here. Without them the comparisons below would mean nothing, so a
    // failure ends the test.
    ASSERT_TRUE(RegisterHookMessages());
    for (int i = 0; i < kHookMessageCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(HookMessage(i), 0u);
        // Windows returns the same number each time a name is registered, so registering it again
        // is a way to look it up.
        EXPECT_EQ(HookMessage(i), RegisterWindowMessageW(kHookMessageNames[i]));
        for (int j = 0; j < i; ++j)
            if (!(i == kMouseRButtonDownAgain && j == kMouseRButtonDown)) {
                EXPECT_NE(HookMessage(i), HookMessage(j)) << "rows " << j << " and " << i;
            }
    }
    EXPECT_EQ(HookMessage(kMouseRButtonDownAgain), HookMessage(kMouseRButtonDown));
    // Two rows hold this number, so the search back cannot tell them apart and gives the first.
    EXPECT_EQ(HookMessageIndexOf(HookMessage(kMouseRButtonDownAgain)), int(kMouseRButtonDown));
    EXPECT_EQ(WM_HOOK_KEY_MSMACROLATER_MSG, HookMessage(kKeyMsMacroLater));
    // WM_NULL is 0, which is also what HookMessage returns for a bad index, so it must not match a
    // row. Registered numbers start at 0xC000 and cannot collide with system messages such as
    // WM_KEYDOWN.
    EXPECT_EQ(HookMessageIndexOf(WM_NULL), -1);
    EXPECT_EQ(HookMessageIndexOf(WM_KEYDOWN), -1);
    // One below and one past the table: both give 0 instead of reading outside it.
    EXPECT_EQ(HookMessage(-1), 0u);
    EXPECT_EQ(HookMessage(kHookMessageCount), 0u);
}

// Which message the main window acts on during which capture.
TEST(HookMessages, RouteActsOnlyDuringTheCaptureThatSendsTheMessage) {
    // The family depends on the capture and is the same for key and mouse macros: 4 for the plain
    // macro, 8 for previous, 16 for later and 32 for single. It is 0 where nothing is done and for
    // game events, which act with or without a capture. Some messages, such as kKeyHitKey, do
    // nothing even in the mode of their own name.
    struct Case {
        int index;
        int mode;
        HookAction action;
        int family;
    } cases[] = {
        {kKeySingleKey, kModeSingleKey, HookAction::KeySingle, 1},
        {kKeySingleKey, kModeNone, HookAction::None, 0},
        {kKeySingleKey, kModeMacro, HookAction::None, 0},
        {kKeyHitKey, kModeHitKey, HookAction::None, 0},
        {kKeyKbMacro, kModeMacro, HookAction::KbMacro, 4},
        {kKeyKbMacro, kModeMacroLater, HookAction::None, 0},
        {kKeyKbMacroPrevious, kModeMacroPrevious, HookAction::KbMacro, 8},
        {kKeyKbMacroLater, kModeMacroLater, HookAction::KbMacro, 16},
        {kKeyKbMacroSingle, kModeMacroSingle, HookAction::KbMacro, 32},
        {kKeyKbMacroSingle, kModeSingleKey, HookAction::None, 0},
        {kKeyMsMacro, kModeMacro, HookAction::MsMacro, 4},
        {kKeyMsMacro, kModeNone, HookAction::None, 0},
        {kKeyMsMacroPrevious, kModeMacroPrevious, HookAction::MsMacro, 8},
        {kKeyMsMacroLater, kModeMacroLater, HookAction::MsMacro, 16},
        {kKeyMsMacroSingle, kModeMacroSingle, HookAction::MsMacro, 32},
        {kKeyMsMacroSingle, kModeMacro, HookAction::None, 0},
        {kMouSingleKey, kModeMouSingleKey, HookAction::None, 0},
        {kMouKbMacro, kModeMouKbMacro, HookAction::None, 0},
        {kMouMsMacro, kModeMacro, HookAction::None, 0},
        {kMouseRButtonDown, kModeMacro, HookAction::None, 0},
        {kMouseMove, kModeMacro, HookAction::None, 0},
        {kGameStart, kModeNone, HookAction::GameEvent, 0},
        {kGameDeath, kModeMacro, HookAction::GameEvent, 0},
        {-1, kModeMacro, HookAction::None, 0},
        {kHookMessageCount, kModeMacro, HookAction::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " mode " << c.mode);
        const HookRoute r = RouteHookMessage(c.index, c.mode);
        EXPECT_EQ(int(r.action), int(c.action));
        EXPECT_EQ(r.family, c.family);
    }
}

TEST(KeyCapture, ScanCodeAndExtendedFlagNameTheKey) {
    // In the modifier rows below, the modifier byte is 1 shifted left by the row: row 5 gives
    // 0x20. Left and right share a check, row modulo 4 plus 1, so rows 1 and 5 both give 2. Plain
    // keys leave the modifier at 0 and carry a usage instead. Scan code 0x11E must be refused,
    // because cut to one byte it would become 0x1E, the A key.
    struct Case {
        uint16_t scan;
        uint8_t flags;
        int row;   // -1: not a recordable key
        int check; // modifier check, -1 for a plain key
        uint8_t modifier, usage;
    } cases[] = {
        {0x1D, 0, 0, 1, 0x01, 0},                // left Ctrl
        {0x1D, LLKHF_EXTENDED, 4, 1, 0x10, 0},   // right Ctrl
        {0x2A, 0, 1, 2, 0x02, 0},                // left Shift
        {0x36, LLKHF_EXTENDED, 5, 2, 0x20, 0},   // right Shift is reported extended
        {0x5C, LLKHF_EXTENDED, 7, 4, 0x80, 0},   // right Windows
        {0x1E, LLKHF_INJECTED, 8, -1, 0, 0x04},  // A, whatever other flags it carries
        {0x45, 0, 75, -1, 0, 0x48},              // Pause
        {0x45, LLKHF_EXTENDED, 86, -1, 0, 0x53}, // Num Lock
        {0x5B, 0, -1, -1, 0, 0},                 // Windows without its E0
        {0x11E, 0, -1, -1, 0, 0},                // beyond one byte
        {0, 0, -1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scan " << c.scan << " flags " << int(c.flags));
        HookKeyEvent e;
        e.message = WM_KEYDOWN;
        e.scanCode = c.scan;
        e.flags = c.flags;
        const int row = FindCapturedKeyRow(e);
        EXPECT_EQ(row, c.row);
        // The result is -1 for a plain key and for no key alike, so only the row tells the two
        // apart.
        EXPECT_EQ(ModifierCheckForRow(row), c.check);
        KeyRecord record;
        // Row -1 must be refused here; the record is looked at only when a row was found.
        ASSERT_EQ(CapturedKeyRecord(row, record), c.row >= 0);
        if (c.row >= 0) {
            EXPECT_EQ(record.FunctionType, 0x20);
            EXPECT_EQ(record.Param1, c.modifier);
            EXPECT_EQ(record.Param2, c.usage);
            EXPECT_EQ(record.KeyIndex, 0);
        }
    }
}
