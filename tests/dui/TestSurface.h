#pragma once
#include <windows.h>

#include <algorithm>

// A top-down 32-bit DIB section selected into a memory DC, for drawing tests that read the
// pixels back.
class CTestSurface {
public:
    CTestSurface(int cx, int cy) : m_cx(cx), m_cy(cy) {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = cx;
        bmi.bmiHeader.biHeight = -cy;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_hBitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_pBits = static_cast<DWORD*>(bits);
        m_hDC = ::CreateCompatibleDC(nullptr);
        m_hOld = ::SelectObject(m_hDC, m_hBitmap);
    }
    ~CTestSurface() {
        ::SelectObject(m_hDC, m_hOld);
        ::DeleteDC(m_hDC);
        ::DeleteObject(m_hBitmap);
    }
    CTestSurface(const CTestSurface&) = delete;
    CTestSurface& operator=(const CTestSurface&) = delete;

    HDC DC() const { return m_hDC; }
    // Every pixel set to 0x00RRGGBB.
    void Fill(DWORD rgb) { std::fill(m_pBits, m_pBits + m_cx * m_cy, rgb); }
    // 0x00RRGGBB at (x, y), once GDI has finished drawing.
    DWORD At(int x, int y) const {
        ::GdiFlush();
        return m_pBits[y * m_cx + x] & 0xFFFFFF;
    }

private:
    int m_cx, m_cy;
    HBITMAP m_hBitmap;
    HDC m_hDC;
    HGDIOBJ m_hOld;
    DWORD* m_pBits;
};

// Two 0x00RRGGBB colours whose channels differ by at most tol each.
inline bool NearRgb(DWORD a, DWORD b, int tol) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tol || d < -tol)
            return false;
    }
    return true;
}
