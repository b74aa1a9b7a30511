#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "dui/UIlib.h"

// JSON files hold UTF-8; the UI library holds wide strings. Every text that crosses
// over goes through these two.
DuiLib::CDuiString Utf8ToDuiString(const char* utf8);
DuiLib::CDuiString Utf8ToDuiString(const std::string& utf8);
std::string WideToUtf8(const wchar_t* text);
std::string WideToUtf8(const std::wstring& text);

// Text in the ANSI code page, allocated with new[]; the caller releases it with delete[].
// Null for null input.
char* WideToAnsi(const wchar_t* text);

// Removes every occurrence of ch in place; returns a pointer to the new terminator.
char* RemoveChar(char* text, char ch);

bool IsBlankText(const DuiLib::CDuiString& text);

// Exactly eight upper-case hexadecimal digits, leading zeros kept.
std::string FormatHex8(uint32_t value);

// "key_12" gives "key_" and 12. False, outputs untouched, when the name has no underscore.
bool SplitIndexedName(const DuiLib::CDuiString& name, DuiLib::CDuiString& prefix, int& index);

// The next value of a counter that runs over 0 .. count-1 and wraps at both ends.
uint8_t StepCyclic(bool up, uint8_t count, uint8_t current, uint8_t step);

void ZeroBytes(void* buffer, size_t count);

// True for a name made only of letters, digits, '_' and '-' that is not one of the
// device names CON, PRN, AUX, NUL, COM0-9, LPT0-9: the only ids from files that may
// become part of a path.
bool IsPlainFileName(const DuiLib::CDuiString& name);
bool IsPlainFileName(const std::string& name);
