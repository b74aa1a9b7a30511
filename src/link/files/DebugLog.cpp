/*
 * Sends trace text to the debugger, skipping null text or a null format.
 */
#include "link/files/DebugLog.h"

#include <windows.h>

#include <cstdarg>
#include <cwchar>

void DebugLog(const wchar_t* text) {
    if (text) {
        OutputDebugStringW(text);
    }
}

void DebugLog(const std::wstring& text) { OutputDebugStringW(text.c_str()); }

void DebugLogF(const wchar_t* format, ...) {
    if (!format) {
        return;
    }
    wchar_t buffer[2048];
    va_list args;
    va_start(args, format);
    // Text that fills all 2047 characters or is cut there gets no terminator from _vsnwprintf; the
    // reserved last element supplies it.
    int n = _vsnwprintf(buffer, sizeof(buffer) / sizeof(buffer[0]) - 1, format, args);
    va_end(args);
    buffer[sizeof(buffer) / sizeof(buffer[0]) - 1] = 0;
    if (n < 0) {
        buffer[sizeof(buffer) / sizeof(buffer[0]) - 1] = 0;
    }
    OutputDebugStringW(buffer);
}
