/*
 * Drives the native-window side of edit, rich edit and button controls through a real host window.
 * A control is added to the host's root and laid out, then focus given through the paint manager
 * opens its native window, and characters sent there come back through GetText and the host's
 * recorded notifications. Focus has to be set before the native window is asked for, and taking
 * focus away closes it again while the text stays in the control.
 */
#include <gtest/gtest.h>

#include "ControlHost.h"
#include "dui/controls/UIButton.h"
#include "dui/controls/UIEdit.h"
#include "dui/controls/UIRichEdit.h"

using namespace DuiLib;

namespace {

// The default argument is evaluated on each call that omits it, so such a call gets a new control.
// The height is set before Layout so that the first pass already uses it.
CEditUI* MakeEdit(ControlHost& host, CEditUI* edit = new CEditUI) {
    edit->SetFixedHeight(24);
    host.Root()->Add(edit);
    host.Layout();
    return edit;
}

// SendMessageW returns after the window has handled the character, so the caller can check the
// text at once without pumping messages. The lParam of 1 is a repeat count of one.
void Type(HWND hWnd, const wchar_t* text) {
    for (const wchar_t* p = text; *p; ++p)
        SendMessageW(hWnd, WM_CHAR, *p, 1);
}

} // namespace

TEST(Edit, FocusOpensTheNativeWindowAndTypingReachesTheControl) {
    ControlHost host(true);
    CEditUI* edit = MakeEdit(host);
    host.Manager().SetFocus(edit);
    HWND hNative = edit->GetNativeWindow();
    ASSERT_NE(hNative, nullptr);
    Type(hNative, L"ab");
    EXPECT_EQ(edit->GetText(), L"ab");
    EXPECT_GE(host.Count(L"textchanged"), 1);
    Type(hNative, L"\r");
    EXPECT_EQ(host.Count(L"return"), 1);
    host.Manager().SetFocus(nullptr);
    EXPECT_EQ(edit->GetNativeWindow(), nullptr);
    EXPECT_EQ(edit->GetText(), L"ab");
}

TEST(Edit, NumberOnlyMaxCharsAndRangeShapeWhatIsTyped) {
    ControlHost host(true);
    CEditUI* edit = MakeEdit(host);
    edit->SetAttribute(L"numberonly", L"true");
    edit->SetAttribute(L"maxchar", L"6");
    edit->SetAttribute(L"maxvalue", L"65535");
    host.Manager().SetFocus(edit);
    ASSERT_NE(edit->GetNativeWindow(), nullptr);
    // The letter is refused, then 7, 0, 0, 0, 0 and 1 fill the six places and the final 2 and 3
    // are dropped. The upper limit is not applied while typing: 700001 stands until the focus
    // leaves and is then cut to 65535.
    Type(edit->GetNativeWindow(), L"7a0000123");
    EXPECT_EQ(edit->GetText(), L"700001");
    host.Manager().SetFocus(nullptr);
    EXPECT_EQ(edit->GetText(), L"65535");
}

TEST(Edit, ProgramTextIsNotReportedAsTyping) {
    ControlHost host(true);
    CEditUI* edit = MakeEdit(host);
    host.Manager().SetFocus(edit);
    edit->SetText(L"120");
    EXPECT_EQ(host.Count(L"textchanged"), 0);
    // The native window must follow the program's text even though no notification is sent.
    EXPECT_EQ(GetWindowTextLengthW(edit->GetNativeWindow()), 3);
}

TEST(RichEdit, EnterStartsANewLineAndTipStaysOutOfTheText) {
    ControlHost host(true);
    auto* box = static_cast<CRichEditUI*>(MakeEdit(host, new CRichEditUI));
    box->SetFixedHeight(80);
    box->SetTipValue(L"try here");
    // MakeEdit laid the box out at height 24, so a second pass is needed for the new height.
    host.Layout();
    host.Manager().SetFocus(box);
    ASSERT_NE(box->GetNativeWindow(), nullptr);
    Type(box->GetNativeWindow(), L"a\rb");
    EXPECT_EQ(host.Count(L"return"), 0);
    // The typed carriage return reads back as a CR LF pair.
    EXPECT_EQ(box->GetText(), L"a\r\nb");
    box->SetText(L"");
    EXPECT_EQ(box->GetText(), L"");
    EXPECT_STREQ(box->GetTipValue(), L"try here");
}

TEST(WindowFocus, LosingTheWindowFocusSendsKillFocusOnceAndNotAgainOnReturn) {
    ControlHost host(true);
    ControlHost other(true, 100, 100);
    auto* button = new CButtonUI;
    button->SetFixedHeight(24);
    host.Root()->Add(button);
    CEditUI* edit = MakeEdit(host);
    const struct {
        const char* name;
        CControlUI* focused;
    } cases[] = {{"button", button}, {"edit with its native window", edit}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the Win32 focus back in the host before each round, because the round before may
        // have left it elsewhere.
        SetFocus(host.Hwnd());
        host.Manager().SetFocus(c.focused);
        ASSERT_EQ(host.Manager().GetFocus(), c.focused);
        // Drops the notes made by setting up the focus, so the counts below cover just the loss
        // and the return.
        host.Clear();
        SetFocus(other.Hwnd());
        EXPECT_EQ(host.Count(L"killfocus"), 1);
        EXPECT_EQ(host.Manager().GetFocus(), nullptr);
        EXPECT_FALSE(c.focused->IsFocused());
        EXPECT_EQ(edit->GetNativeWindow(), nullptr);
        SetFocus(host.Hwnd());
        EXPECT_EQ(host.Count(L"killfocus"), 1);
        EXPECT_EQ(host.Count(L"setfocus"), 0);
    }
    // The edit box's own native window taking the focus is no loss.
    host.Manager().SetFocus(edit);
    host.Clear();
    ASSERT_NE(edit->GetNativeWindow(), nullptr);
    EXPECT_EQ(GetFocus(), edit->GetNativeWindow());
    EXPECT_EQ(host.Count(L"killfocus"), 0);
    EXPECT_EQ(host.Manager().GetFocus(), edit);
}

TEST(Edit, NativeWindowTakesTheSkinTextAndBackgroundColours) {
    const struct {
        const char* name;
        const wchar_t* attrs;
        COLORREF bk;
    } cases[] = {
        {"nativebkcolor", L"textcolor='#FF102030' bkcolor='#FF405060' nativebkcolor='#FF708090'", RGB(0x70, 0x80, 0x90)},
        {"bkcolor", L"textcolor='#FF102030' bkcolor='#FF405060'", RGB(0x40, 0x50, 0x60)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ControlHost host(true);
        CEditUI* edit = MakeEdit(host);
        // The literals cannot be changed in place, so a copy gets the double quotes that the skin
        // syntax uses.
        std::wstring list = c.attrs;
        for (wchar_t& ch : list)
            if (ch == L'\'') ch = L'"';
        edit->SetAttributeList(list.c_str());
        host.Manager().SetFocus(edit);
        HWND hNative = edit->GetNativeWindow();
        ASSERT_NE(hNative, nullptr);
        HDC dc = CreateCompatibleDC(nullptr);
        // Asks the host as a native edit asks its parent before painting: the handler sets the
        // colours on the DC and returns the background brush. The colours are written as alpha,
        // red, green, blue, so #FF708090 must arrive as RGB(0x70, 0x80, 0x90).
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(host.Hwnd(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hNative)));
        EXPECT_EQ(GetTextColor(dc), RGB(0x10, 0x20, 0x30));
        EXPECT_EQ(GetBkColor(dc), c.bk);
        LOGBRUSH lb = {};
        ASSERT_NE(0, GetObjectW(brush, sizeof(lb), &lb));
        EXPECT_EQ(lb.lbColor, c.bk);
        DeleteDC(dc);
    }
}
