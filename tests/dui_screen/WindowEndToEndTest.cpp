/*
 * Shows one skinned window on the real display, compares screen pixels with the expected colours,
 * then clicks a button and drags a slider with injected mouse input. The window class records
 * notifications as text, and the test pumps messages until the expected text appears. Helpers turn
 * control positions into screen positions by adding the fixed window origin, so the window must
 * stay where it was created. Pumping between input steps lets the window handle each one before
 * the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PumpMessages.h"
#include "TestSurface.h"
#include "dui/UIlib.h"

using namespace DuiLib;

namespace {

class CE2EWnd : public WindowImplBase {
public:
    CDuiString GetSkinFile() override { return L"e2e_window.xml"; }
    LPCTSTR GetWindowClassName() const override { return L"DuiTestE2EWnd"; }
    void Notify(TNotifyUI& msg) override {
        // A note reads "type:name", such as "click:red_btn", or just the type when there is no
        // sender; the wait for windowinit accepts both forms.
        if (msg.pSender)
            m_notes.push_back(std::wstring(msg.sType.GetData()) + L":" + msg.pSender->GetName().GetData());
        else
            m_notes.push_back(msg.sType.GetData());
        WindowImplBase::Notify(msg);
    }
    bool Saw(const std::wstring& note) const {
        for (const auto& n : m_notes)
            if (n == note)
                return true;
        return false;
    }
    CPaintManagerUI& Manager() { return m_pm; }
    std::vector<std::wstring> m_notes;
};

// Window origin on the screen; away from the corner where other test windows open.
const int kX = 600, kY = 400;

// Absolute mouse input runs from 0 to 65535 across the primary screen, so pixels are scaled: on a
// screen 1920 wide, x = 700 becomes 700 * 65535 / 1919 = 23905.
void MouseTo(int x, int y) {
    SetCursorPos(x, y);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = (x * 65535) / (GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = (y * 65535) / (GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(in));
}

// The event carries no position and acts where the cursor is, so MouseTo has to come first.
void MouseButton(bool down) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInput(1, &in, sizeof(in));
}

// Adding the origin is enough because the popup has no frame. A button from 10 to 90 down the
// window has its centre at 400 + 50 = 450 on the screen.
POINT Centre(CControlUI* pControl) {
    RECT rc = pControl->GetPos();
    return POINT{kX + (rc.left + rc.right) / 2, kY + (rc.top + rc.bottom) / 2};
}

// The screen's pixels as 0x00RRGGBB, read like a screenshot.
class CScreenShot {
public:
    CScreenShot(int x, int y, int cx, int cy) : m_cx(cx), m_cy(cy), m_bits(static_cast<size_t>(cx * cy)) {
        HDC hScreen = GetDC(nullptr);
        HDC hMem = CreateCompatibleDC(hScreen);
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = cx;
        // A negative height makes the bitmap top-down, so row 0 is the top line and At can index
        // with y * m_cx + x.
        bmi.bmiHeader.biHeight = -cy;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        void* pBits = nullptr;
        HBITMAP hBmp = CreateDIBSection(hScreen, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
        HGDIOBJ old = SelectObject(hMem, hBmp);
        BitBlt(hMem, 0, 0, cx, cy, hScreen, x, y, SRCCOPY);
        // GDI may batch drawing calls; the copy must be finished before the bits are read
        // directly.
        GdiFlush();
        memcpy(m_bits.data(), pBits, m_bits.size() * 4);
        // A bitmap cannot be deleted while it is selected into a device context.
        SelectObject(hMem, old);
        DeleteObject(hBmp);
        DeleteDC(hMem);
        ReleaseDC(nullptr, hScreen);
    }
    // The mask drops the unused fourth byte. Coordinates are relative to the captured area and
    // must lie inside it.
    DWORD At(int x, int y) const { return m_bits[static_cast<size_t>(y * m_cx + x)] & 0xFFFFFF; }

private:
    int m_cx, m_cy;
    std::vector<DWORD> m_bits;
};


} // namespace

// One real window on the display: real mouse input and a look at what it shows.
TEST(WindowEndToEnd, MouseClickDragAndPixels) {
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourcePath(WindowsFixtureDir().c_str());
    CE2EWnd wnd;
    // The shot reads the screen, not the window, so topmost keeps ordinary windows from covering
    // the sampled points.
    HWND hWnd = wnd.Create(nullptr, L"e2e", WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST, kX, kY, 400, 300);
    ASSERT_TRUE(hWnd);
    SetForegroundWindow(hWnd);
    ASSERT_TRUE(PumpMessagesUntil([&] { return wnd.Saw(L"windowinit:root") || wnd.Saw(L"windowinit"); }));
    // Initialisation does not mean the content is on the screen yet; this leaves time for
    // painting.
    PumpMessagesFor(200);

    // Layout: inset 10, padding 10: button 10..90, slider 100..140, box 150..290.
    CScreenShot shot(kX, kY, 400, 300);
    struct Sample {
        int x, y;
        DWORD rgb;
        const char* what;
    } samples[] = {
        {200, 50, 0xFF0000, "button"},        {200, 270, 0x0000FF, "box"},
        {5, 5, 0x102030, "root inset"},       {200, 95, 0x102030, "child padding"},
        {300, 120, 0x00FF00, "slider track"},
    };
    for (const Sample& s : samples)
        EXPECT_TRUE(NearRgb(shot.At(s.x, s.y), s.rgb, 8)) << s.what << ": " << std::hex << shot.At(s.x, s.y);

    CControlUI* pButton = wnd.Manager().FindControl(L"red_btn");
    ASSERT_TRUE(pButton);
    POINT c = Centre(pButton);
    MouseTo(c.x, c.y);
    PumpMessagesFor(50);
    MouseButton(true);
    PumpMessagesFor(50);
    MouseButton(false);
    EXPECT_TRUE(PumpMessagesUntil([&] { return wnd.Saw(L"click:red_btn"); }));

    auto* pSlider = static_cast<CSliderUI*>(wnd.Manager().FindControl(L"level_slider"));
    ASSERT_TRUE(pSlider);
    RECT rcThumb = pSlider->GetThumbRect();
    RECT rcSlider = pSlider->GetPos();
    int y = kY + (rcThumb.top + rcThumb.bottom) / 2;
    MouseTo(kX + (rcThumb.left + rcThumb.right) / 2, y);
    PumpMessagesFor(50);
    MouseButton(true);
    PumpMessagesFor(50);
    // Three quarters along the slider: with edges at 10 and 390 the offset is 10 + 380 * 3 / 4 =
    // 295.
    int targetX = kX + rcSlider.left + (rcSlider.right - rcSlider.left) * 3 / 4;
    for (int x = kX + rcThumb.right; x <= targetX; x += 20) {
        MouseTo(x, y);
        PumpMessagesFor(20);
    }
    // The 20-pixel steps can stop up to 19 pixels short, so the last move lands exactly on the
    // target before the release.
    MouseTo(targetX, y);
    PumpMessagesFor(50);
    MouseButton(false);
    EXPECT_TRUE(PumpMessagesUntil([&] { return wnd.Saw(L"valuechanged:level_slider"); }));
    // A band rather than an exact value, since thumb width and rounding can shift the result.
    EXPECT_GT(pSlider->GetValue(), 60);
    EXPECT_LT(pSlider->GetValue(), 90);
    DestroyWindow(hWnd);
}
