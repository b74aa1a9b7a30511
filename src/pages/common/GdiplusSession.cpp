/*
 * Starts GDI+ behind a once flag, so concurrent first callers wait until the startup call has
 * returned.
 */
#include "pages/common/GdiplusSession.h"

#include <windows.h>

#include <mutex>

#include <objidl.h>
#include <gdiplus.h>

void EnsureGdiplusStarted() {
    static std::once_flag once;
    std::call_once(once, [] {
        static ULONG_PTR token = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
    });
}
