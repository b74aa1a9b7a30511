#pragma once
#include <string>

// The program's only trace channel: the debugger output (OutputDebugStringW).
void DebugLog(const wchar_t* text);
void DebugLog(const std::wstring& text);
// printf-style convenience over DebugLog.
void DebugLogF(const wchar_t* format, ...);
