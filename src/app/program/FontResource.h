#pragma once
#include <windows.h>

#include <string>
#include <vector>

// One private font from a file beside the executable, held for the program's lifetime. UI thread.
class CFontResource {
public:
    // path holds the executable's folder with its trailing backslash (empty when it cannot be
    // read), of any length.
    CFontResource();
    // path holds folder, which ends in a backslash.
    explicit CFontResource(std::wstring folder);
    // Removes the font.
    ~CFontResource();
    CFontResource(const CFontResource&) = delete;
    CFontResource& operator=(const CFontResource&) = delete;

    // Reads the file (the relative name after the folder) and registers its bytes as a font
    // private to this process; false when the file cannot be read or gives no font.
    bool Load(const wchar_t* relativeName);

    std::wstring path;
    HANDLE font = nullptr;
    // Set by LoadFonts when this file holds the same bytes as an earlier one: the earlier one's
    // registration serves both names and this object holds none of its own.
    const CFontResource* sameAs = nullptr;

private:
    // Appends relativeName to path and reads the whole file; false when it cannot be read.
    bool ReadFile(const wchar_t* relativeName, std::vector<char>& bytes);
    // Registers the bytes as a private font; false when they give none.
    bool Register(const std::vector<char>& bytes);
    friend size_t LoadFonts(CFontResource* fonts, const wchar_t* const* names, size_t count);
};

// Loads fonts[i] from names[i] (relative to that object's folder), in order. The platform keeps a
// copy of every registered face, so a file whose bytes are those of an earlier file of the list
// (one face under two names) is not registered again: its object keeps its path and points
// sameAs at the earlier one, which must live as long. A file that cannot be read or gives no
// font leaves its object without a font. Returns how many faces were registered. UI thread.
size_t LoadFonts(CFontResource* fonts, const wchar_t* const* names, size_t count);
