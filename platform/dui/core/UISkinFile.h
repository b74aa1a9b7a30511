#pragma once
#include "dui/core/UIDefine.h"

#include <string>

namespace DuiLib {

// Reads a skin or resource file into text: UTF-8 (with or without BOM) or UTF-16LE with BOM.
// pstrFile is absolute or relative to the resource path; returns false when it cannot be read.
bool ReadSkinText(LPCTSTR pstrFile, std::wstring& text, std::wstring* pResolvedPath = nullptr);

} // namespace DuiLib
