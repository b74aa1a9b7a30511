#pragma once
#include <windows.h>

#include <objidl.h>

#include <algorithm>
// GDI+'s headers use min and max unqualified, which NOMINMAX takes away.
using std::max;
using std::min;
#include <gdiplus.h>

#include <string>

#include "pages/PanelHost.h"

// When SKIN_PREVIEW_DIR names a folder, writes what the host's root paints as a PNG there,
// so that a skin can be looked at as the user will see it. Does nothing otherwise.
inline void SaveSkinPreview(PanelHost& host, std::wstring name, int cx = 1000, int cy = 640) {
    wchar_t dir[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"SKIN_PREVIEW_DIR", dir, MAX_PATH)) return;
    for (wchar_t& c : name)
        if (c == L'\\' || c == L'/') c = L'_';
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = cx;
    bi.bmiHeader.biHeight = -cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT rc = {0, 0, cx, cy};
    HBRUSH bk = CreateSolidBrush(RGB(0x12, 0x14, 0x19));
    FillRect(dc, &rc, bk);
    DeleteObject(bk);
    host.Root()->DoPaint(dc, rc, nullptr);
    SelectObject(dc, old);
    {
        static const CLSID kPng = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
        Gdiplus::Bitmap image(bmp, nullptr);
        image.Save((std::wstring(dir) + L"\\" + name + L".png").c_str(), &kPng, nullptr);
    }
    DeleteObject(bmp);
    DeleteDC(dc);
}
