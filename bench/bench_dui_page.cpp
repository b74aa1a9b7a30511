// Cost of a device-picture page: building 170 image buttons from a skin, and repainting the
// page every 50 ms with every button re-tinted. Prints the numbers; run under Wine on a display.
#include <windows.h>

#include "BenchClock.h"

#include <objidl.h>

#include <algorithm>
// GDI+'s headers use min and max unqualified, which NOMINMAX takes away.
using std::max;
using std::min;
#include <gdiplus.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dui/UIlib.h"

using namespace DuiLib;

namespace {

const int kButtons = 170;
int g_frames = 100;

// The device picture's key button as the pages draw it: status images, then the light image
// tinted by the key's colour and level.
class CBenchKeyButtonUI : public CButtonUI {
public:
    void SetLight(DWORD dwColor, int iLevel, bool bLit) {
        m_dwColor = dwColor;
        m_iLevel = iLevel;
        m_bLit = bLit;
    }
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override {
        if (_wcsicmp(pstrName, L"lightimage") == 0)
            m_sLightImage = pstrValue;
        else
            CButtonUI::SetAttribute(pstrName, pstrValue);
    }
    void PaintStatusImage(HDC hDC) override {
        CButtonUI::PaintStatusImage(hDC);
        if (s_skipLight)
            return;
        CRenderEngine::DrawTintedImageString(hDC, m_pManager, m_rcItem, m_rcPaint, m_sLightImage.GetData(),
                                             m_dwColor, m_iLevel, m_bLit);
    }

    static bool s_skipLight;

private:
    CDuiString m_sLightImage;
    DWORD m_dwColor = 0xFFFFFF;
    int m_iLevel = 255;
    bool m_bLit = true;
};

bool CBenchKeyButtonUI::s_skipLight = false;

class CBenchCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(LPCTSTR pstrClass) override {
        if (_wcsicmp(pstrClass, L"KeyButton") == 0) {
            auto* p = new CBenchKeyButtonUI;
            m_buttons.push_back(p);
            return p;
        }
        return nullptr;
    }
    std::vector<CBenchKeyButtonUI*> m_buttons;
};

std::wstring PageXml(bool bImages = true) {
    std::wstring xml = L"<?xml version=\"1.0\" encoding=\"utf-8\"?><Window size=\"1000,640\">"
                       L"<VerticalLayout name=\"root\" bkcolor=\"#FF101010\">"
                       L"<TileLayout name=\"keys\" columns=\"17\" itemsize=\"56,40\" inset=\"20,20,20,20\">";
    for (int i = 0; i < kButtons; ++i) {
        wchar_t item[256];
        if (bImages)
            swprintf(item, 256,
                     L"<KeyButton name=\"key_%d\" normalimage=\"bench_key.png\" lightimage=\"bench_light.png\"/>",
                     i);
        else
            swprintf(item, 256, L"<KeyButton name=\"key_%d\"/>", i);
        xml += item;
    }
    xml += L"</TileLayout></VerticalLayout></Window>";
    return xml;
}

bool SavePng(const std::wstring& path, int cx, int cy, Gdiplus::Color fill, Gdiplus::Color edge) {
    static const CLSID kPngEncoder = {
        0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    Gdiplus::Bitmap bmp(cx, cy, PixelFormat32bppARGB);
    Gdiplus::Graphics g(&bmp);
    g.Clear(Gdiplus::Color(0, 0, 0, 0));
    Gdiplus::SolidBrush brush(fill);
    g.FillRectangle(&brush, 2, 2, cx - 4, cy - 4);
    Gdiplus::Pen pen(edge, 2.0f);
    g.DrawRectangle(&pen, 1, 1, cx - 3, cy - 3);
    return bmp.Save(path.c_str(), &kPngEncoder, nullptr) == Gdiplus::Ok;
}

class CPageWnd : public WindowImplBase {
public:
    CPageWnd(std::wstring xml, CBenchCallback* cb) : m_xml(std::move(xml)), m_cb(cb) {}
    CDuiString GetSkinFile() override { return m_xml.c_str(); }
    LPCTSTR GetWindowClassName() const override { return L"DuiBenchPageWnd"; }
    CControlUI* CreateControl(LPCTSTR pstrClass) override { return m_cb->CreateControl(pstrClass); }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) override {
        bHandled = FALSE;
        if (uMsg == WM_TIMER && wParam == 77) {
            ++m_frame;
            int frame = m_sameColours ? 1 : m_frame;
            for (size_t i = 0; i < m_cb->m_buttons.size(); ++i) {
                BYTE r = static_cast<BYTE>((i * 7 + frame * 5) & 0xFF);
                BYTE g = static_cast<BYTE>((i * 3 + frame * 11) & 0xFF);
                BYTE b = static_cast<BYTE>((i * 13 + frame * 2) & 0xFF);
                m_cb->m_buttons[i]->SetLight(RGB(r, g, b), (frame * 9 + static_cast<int>(i)) & 0xFF, true);
            }
            m_pm.GetRoot()->Invalidate();
            if (m_frame >= g_frames) {
                ::KillTimer(m_hWnd, 77);
                ::PostQuitMessage(0);
            }
            bHandled = TRUE;
        }
        return 0;
    }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg != WM_PAINT)
            return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
        // Only wall time per paint: under Wine GetThreadTimes costs tens of microseconds a call, so
        // CPU time is taken once around the whole run.
        double t0 = NowMs();
        LRESULT r = WindowImplBase::HandleMessage(uMsg, wParam, lParam);
        m_paintWallMs += NowMs() - t0;
        ++m_paints;
        return r;
    }

    bool m_sameColours = false;
    int m_frame = 0;
    int m_paints = 0;
    double m_paintWallMs = 0;

private:
    std::wstring m_xml;
    CBenchCallback* m_cb;
};

bool RunRepaint(const std::wstring& xml, const wchar_t* what, bool sameColours, bool skipLight) {
    CBenchKeyButtonUI::s_skipLight = skipLight;
    CBenchCallback cb;
    CPageWnd wnd(xml, &cb);
    wnd.m_sameColours = sameColours;
    if (!wnd.Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1000, 640)) {
        std::printf("the page window did not open\n");
        return false;
    }
    // Settle the first paint before measuring.
    MSG msg;
    DWORD settle = GetTickCount();
    while (GetTickCount() - settle < 300) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
    wnd.m_paints = 0;
    wnd.m_paintWallMs = 0;
    double t0 = NowMs();
    ULONGLONG cpu0 = ThreadCpu100ns();
    ULONGLONG proc0 = ProcessCpu100ns();
    ::SetTimer(wnd.GetHWND(), 77, 50, nullptr);
    CPaintManagerUI::MessageLoop();
    double wallMs = NowMs() - t0;
    double uiCpuMs = static_cast<double>(ThreadCpu100ns() - cpu0) / 10000.0;
    double procCpuMs = static_cast<double>(ProcessCpu100ns() - proc0) / 10000.0;

    std::printf("repaint every 50 ms, %ls: %d frames, %d paints in %.0f ms\n", what, wnd.m_frame,
                wnd.m_paints, wallMs);
    if (wnd.m_paints > 0)
        std::printf("  per paint: %.3f ms wall; UI thread CPU per frame (paint, tinting, timer): %.3f ms\n",
                    wnd.m_paintWallMs / wnd.m_paints, uiCpuMs / std::max(1, wnd.m_frame));
    std::printf("  UI thread CPU: %.1f ms = %.2f %% of one core (target under 5 %%)\n", uiCpuMs,
                100.0 * uiCpuMs / wallMs);
    std::printf("  process CPU: %.1f ms = %.2f %% of one core\n", procCpuMs, 100.0 * procCpuMs / wallMs);
    DestroyWindow(wnd.GetHWND());
    return true;
}

} // namespace

// Arguments: a case number (1..4, 0 for all) runs only that repaint case, with no builds, for
// profiling; a frame count makes the runs longer, as Wine counts thread CPU in 10 ms steps.
int main(int argc, char** argv) {
    int only = argc > 1 ? std::atoi(argv[1]) : 0;
    if (argc > 2) g_frames = std::max(1, std::atoi(argv[2]));
    Gdiplus::GdiplusStartupInput gsi;
    ULONG_PTR gdiplusToken = 0;
    Gdiplus::GdiplusStartup(&gdiplusToken, &gsi, nullptr);

    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    std::wstring dir = std::wstring(tmp) + L"dui_bench_page\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    if (!SavePng(dir + L"bench_key.png", 48, 32, Gdiplus::Color(255, 60, 60, 60),
                 Gdiplus::Color(255, 120, 120, 120)) ||
        !SavePng(dir + L"bench_light.png", 48, 32, Gdiplus::Color(160, 255, 255, 255),
                 Gdiplus::Color(255, 255, 255, 255))) {
        std::printf("could not write the bench images\n");
        return 1;
    }
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourcePath(dir.c_str());
    std::wstring xml = PageXml();
    if (only > 0) {
        bool ok = only == 1   ? RunRepaint(xml, L"every button re-tinted each frame (the target case)", false, false)
                  : only == 2 ? RunRepaint(xml, L"the same tints each frame (tint cache hits)", true, false)
                  : only == 3 ? RunRepaint(xml, L"no light image drawn", true, true)
                              : RunRepaint(PageXml(false), L"buttons without images (the window's own cost)", true,
                                           true);
        Gdiplus::GdiplusShutdown(gdiplusToken);
        return ok ? 0 : 1;
    }

    // Build: a fresh tree into a window's manager each time; images come from the manager's cache
    // after the first build, as on a page built a second time.
    const int kBuilds = 20;
    double buildMs = 0, firstBuildMs = 0;
    for (int i = 0; i < kBuilds; ++i) {
        HWND hWnd =
            CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        CPaintManagerUI pm;
        pm.Init(hWnd);
        CBenchCallback cb;
        CDialogBuilder builder;
        double t0 = NowMs();
        CControlUI* pRoot = builder.Create(xml.c_str(), nullptr, &cb, &pm);
        pm.AttachDialog(pRoot);
        double dt = NowMs() - t0;
        if (!pRoot || cb.m_buttons.size() != kButtons) {
            std::printf("the page did not build (%d errors)\n", builder.GetErrorCount());
            return 1;
        }
        if (i == 0)
            firstBuildMs = dt;
        buildMs += dt;
        DestroyWindow(hWnd);
    }

    std::printf("build of %d image buttons: first %.2f ms, mean %.2f ms over %d builds\n", kButtons,
                firstBuildMs, buildMs / kBuilds, kBuilds);
    if (!RunRepaint(xml, L"every button re-tinted each frame (the target case)", false, false) ||
        !RunRepaint(xml, L"the same tints each frame (tint cache hits)", true, false) ||
        !RunRepaint(xml, L"no light image drawn", true, true) ||
        !RunRepaint(PageXml(false), L"buttons without images (the window's own cost)", true, true))
        return 1;
    Gdiplus::GdiplusShutdown(gdiplusToken);
    return 0;
}
